#pragma once
#include <algorithm>
#include <cstdint>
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
// the hotter search. Above AutoCoolBlocks blocks the step shrinks with the square root
// of the blocks: a large covering's few uncovered subsets hide among many blocks, and
// a hotter search keeps uncovering more than it mends (c(18,7,5,5) with 689 blocks
// wants a third of the step of c(13,6,4,4) with 66). The decay is the sliders' middle
// one (0.98).
constexpr double AutoBiasScale = 0.0007;
constexpr int AutoCoolBlocks = 100;
// The ruggedness: m-subsets one exchanged point gains per block of the covering.
double GainPerBlock(int onePointGain, int blocks);
double AutoBiasFactor(int onePointGain, int blocks);
TBiasSchedule AutoBiasSchedule(double subsetGain, int onePointGain, int blocks);

// Reheats of the automatic schedule. No single step suits every design (perfect
// designs such as c(14,4,3,3) with 91 blocks want two to four times the step that
// c(15,5,3,3) with 58 blocks wants), so when the best covering has not improved for
// twice the candidates it took to reach it, and for at least AutoStallSweeps times
// the block-exchange pairs of the covering, the step moves on to the next of
// 1, 2, 0.5 and 4 times the design's step, in turn. A hotter step shakes the covering
// loose; the cooler ones let it settle again. The desktop's sliders never change.
// While the best covering still lacks more than AutoFarShortfall m-subsets of the
// requirement, a rung also ends after AutoFarSweeps times the pairs: a step too cool
// for the design descends slowly but improves often enough that the wait never runs
// out (c(17,4,3,4) with 78 blocks took 40 M candidates to get within 3 m-subsets on
// the design's step, and reaches the target from twice it).
constexpr double AutoStallPatience = 2;
constexpr int64_t AutoStallSweeps = 30;
constexpr int64_t AutoFarSweeps = 300;
constexpr double AutoFarShortfall = 10;
double AutoStepFactor(int rung);

// Fresh starts of the automatic schedule. Some starts end in a trap that no step of
// the ladder leaves (c(29,6,2,2) with 30 blocks: 5 of 12 seeds still lacked 2 pairs
// after 60 M candidates, while the other 7 finished within 2.1 M). When the best
// covering of the current start has not improved for AutoFreshPatience times the
// candidates it took to reach it, and for at least AutoFreshSweeps times the pairs (a
// whole turn of the ladder at its shortest wait), the search begins again from random
// blocks on the same step. The best covering found so far is kept, and is the run's
// result unless a later start beats it; the waits follow the new start's own best. A
// shorter patience cut off starts that were slow but sound (c(15,5,3,3) with 57
// blocks, c(24,3,2,2) with 96).
constexpr double AutoFreshPatience = 32;
constexpr int64_t AutoFreshSweeps = 120;

class TStallWatch {
  public:
    // The rung every run, restart from the best and new block count begins on (0 for
    // one chain; parallel chains begin on different rungs so that they try different
    // steps at the same moment).
    void SetFirstRung(int rung) { FirstRung = rung; }
    int GetFirstRung() const { return FirstRung; }
    // A run, a restart from the best or a new block count at `evaluations`.
    void Reset(int64_t evaluations);
    // A fresh start from random blocks at `evaluations`: the wait and the best begin
    // again, on the same rung (the step did not trap the start; the covering did).
    void StartAgain(int64_t evaluations);
    void Improved(int64_t evaluations) { LastImprovement = evaluations; }
    // True when the search has stalled long enough for the next rung, or has spent
    // long enough on this one far from the requirement; the next rung then starts.
    // `pairs` is the number of block-exchange pairs of the covering, b k (v - k);
    // `shortfall` the m-subsets the best covering still lacks.
    bool NextRung(int64_t evaluations, int64_t pairs, double shortfall = 0);
    // True when this start has been stuck long enough to begin afresh.
    bool Abandoned(int64_t evaluations, int64_t pairs) const;
    int Rung() const { return FRung; }
    int Changes() const { return FChanges; }

  private:
    int64_t Start = 0, RungStart = 0, LastImprovement = 0;
    int FirstRung = 0;
    int FRung = 0;
    int FChanges = 0; // over the whole run, for its summary
};

// Where one exchanged point gains more m-subsets than the covering has blocks (its
// ruggedness, the gain per block, above 1), the factor bounds the step rather than
// sets it: designs alike in it want steps ten times apart (c(13,5,4,6) with 24
// blocks the whole factor, c(18,8,5,6) with 90 blocks a quarter of it). How far the
// current covering strays below the best tells them apart: at the best fixed scale
// of every such design measured it strayed 2 to 4.5 m-subsets on average, and the
// scales at which it strayed beyond 6 failed. So on the design's own rung, after
// every AutoGapWindow applied moves the step shrinks by AutoGapShrink when the
// current covering lacked more than AutoGapTarget m-subsets of its start's best on
// average, and grows back by as much otherwise, between the step without the
// ruggedness and the step with it. Above a ruggedness of 10 (lotto-scale designs,
// where one move changes hundreds of subsets and the ceiling already binds) the
// step stays put.
constexpr int AutoGapWindow = 200;
constexpr double AutoGapTarget = 3;
constexpr double AutoGapShrink = 0.85;

// Focused moves of the automatic schedule. A random exchange seldom touches the few
// m-subsets a nearly complete covering lacks, so while the current covering lacks at
// most FocusShortfall of them, AutoFocusShare of the moves draws one, a block that
// meets it in t - 1 points, and the exchanges that make the block cover it, each of
// the block's other points in turn while each beats the best so far; the acceptance
// test is the same. On the twelve-seed set of bench/README.md it cut the candidates to
// the target four- to thirteenfold on c(24,3,2,2) with 96 blocks, c(25,6,3,3) with 168
// and c(21,4,2,2) with 37, which had wanted a cooler step than the rule's. Trying one
// of the block's points only, c(13,5,4,4) with 160 blocks took 19.74 M candidates (40
// of 48 seeds) against 12.24 M (44 of 48).
// Focused from the start, one seed of c(12,6,5,5) with 132 blocks stuck 57 m-subsets
// short: far from the requirement the random exchanges do better. So does a covering
// of few blocks lacking more than a quarter as many m-subsets as it has blocks
// (c(14,5,3,4) with 20 blocks: 0.25 M candidates focused from 10 lacking, 0.10 M not
// focused, 0.11 M from 5). A large covering hides its lacking subsets among many
// blocks, and focuses from a twentieth of its blocks lacking (c(22,5,4,4) with 1698
// blocks: 3.63 M candidates against 6.73 M from 10, 16 seeds).
constexpr double AutoFocusShare = 0.5;
constexpr int32_t AutoFocusShortfall = 10;
constexpr int32_t AutoFocusBlocksPerSubset = 4;
constexpr int32_t AutoFocusLargeBlocksPerSubset = 20;
inline int32_t FocusShortfall(int blocks) {
    return std::max(std::min(AutoFocusShortfall, blocks / AutoFocusBlocksPerSubset),
                    blocks / AutoFocusLargeBlocksPerSubset);
}

class TGapControl {
  public:
    // Inactive: the step never moves.
    TGapControl() = default;
    // `cap`: the design's step with its ruggedness; `ruggedness`: the m-subsets one
    // exchanged point gains per block, unbounded. Active for 1 < ruggedness <= 10.
    TGapControl(double cap, double ruggedness);
    bool Active() const { return Floor < Cap; }
    // One applied move that left the current covering `gap` m-subsets short of the
    // best of its start; `adjust` is false away from the design's own rung, where the
    // window still counts but the step stays. Returns the step (changed or not).
    double Applied(double step, double gap, bool adjust);

  private:
    double Floor = 0, Cap = 0, Sum = 0;
    int Moves = 0;
};

// The gain of one m-subset of the main requirement: its priority (0..100) as a
// share, divided by the gain of one point exchanged when the criterion is
// proportional.
double SubsetGain(int priority, bool proportional, int onePointGain);

} // namespace corvina
