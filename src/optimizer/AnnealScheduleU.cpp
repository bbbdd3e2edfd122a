#include "AnnealScheduleU.h"

namespace corvina {

TBiasSchedule SliderBiasSchedule(int expansion, int tension, int v, int k, int b) {
    TBiasSchedule s;
    const double vkb = static_cast<double>(v) * k * (b < 1 ? 1 : b);
    s.Step = (expansion / 1000.0 + 1) / vkb;
    s.Decay = tension / 1000.0 * 0.02 + 0.98;
    if (s.Decay >= 1) s.Decay = 1 - s.Step;
    return s;
}

// The bias settles where the stuck samples' steps balance the decay; with the step
// at scale * gain * (1 - decay) it stays near a small multiple of the scale times
// the gain of one subset. 0.001 completed every design of the oracle sweep
// (bench/README.md) without freezing; smaller steps freeze designs with t < m.
TBiasSchedule AutoBiasSchedule(double subsetGain) {
    TBiasSchedule s;
    s.Decay = 0.98;
    s.Step = AutoBiasScale * subsetGain * (1 - s.Decay);
    return s;
}

double SubsetGain(int priority, bool proportional, int onePointGain) {
    const double share = priority / 100.0;
    return proportional && onePointGain > 0 ? share / onePointGain : share;
}

} // namespace corvina
