#pragma once
// The bias schedule: the step the bias grows by while the search is stuck, and the
// factor it shrinks by after each applied move.

namespace corvina {

struct TBiasSchedule {
    double Step = 0;
    double Decay = 0;
};

// The sliders' schedule: expansion P (-999..1000) scales the step, tension Q
// (-1000..1000) sets the decay; v, k and b are the covering's.
TBiasSchedule SliderBiasSchedule(int expansion, int tension, int v, int k, int b);

// The schedule corvina-cli uses when no schedule is given. The step is a share of
// the gain of one m-subset of the main requirement, so the search runs equally cool
// whichever criterion weighs the gains: AutoBiasScale times the number of m-subsets
// one exchanged point gains per block of the covering (at least 1, at most 10). Where
// one move changes many subsets for so few blocks the landscape is rugged and needs
// the hotter search. The decay is the sliders' middle one (0.98).
constexpr double AutoBiasScale = 0.0007;
double AutoBiasFactor(int onePointGain, int blocks);
TBiasSchedule AutoBiasSchedule(double subsetGain, int onePointGain, int blocks);

// The gain of one m-subset of the main requirement: its priority (0..100) as a
// share, divided by the gain of one point exchanged when the criterion is
// proportional.
double SubsetGain(int priority, bool proportional, int onePointGain);

} // namespace corvina
