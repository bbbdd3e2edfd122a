/*
 * Derives the annealing bias schedule (the step the bias grows by and the decay it shrinks by),
 * either from the two sliders or automatically from the design's one-point gain and block count.
 * The automatic step is later multiplied by AutoStepFactor of the rung TStallWatch reports.
 * TStallWatch decides from evaluation counts when to change rungs or abandon a start. TGapControl
 * nudges the step within [step / ruggedness, step].
 */
#include "AnnealScheduleU.h"

#include <algorithm>
#include <cmath>

namespace corvina {

TBiasSchedule SliderBiasSchedule(int expansion, int tension, int v, int k, int b) {
    TBiasSchedule s;
    // A block count below 1 counts as 1, so the division below never sees zero blocks.
    const double vkb = static_cast<double>(v) * k * (b < 1 ? 1 : b);
    // Expansion 0 with v = 10, k = 5 and b = 20 gives a step of 1 / 1000.
    s.Step = (expansion / 1000.0 + 1) / vkb;
    s.Decay = tension / 1000.0 * 0.02 + 0.98;
    // Tension 1000 would give a decay of exactly 1, so the bias would never shrink; it is pulled
    // just below 1 by the step.
    if (s.Decay >= 1) s.Decay = 1 - s.Step;
    return s;
}

double GainPerBlock(int onePointGain, int blocks) {
    return static_cast<double>(onePointGain) / (blocks < 1 ? 1 : blocks);
}

double AutoBiasFactor(int onePointGain, int blocks) {
    const double ratio = GainPerBlock(onePointGain, blocks);
    // The ruggedness is clamped to [1, 10].
    const double rugged = ratio < 1 ? 1 : ratio > 10 ? 10 : ratio;
    // 400 blocks multiply the factor by sqrt(100 / 400) = 0.5.
    return blocks > AutoCoolBlocks
               ? rugged * std::sqrt(static_cast<double>(AutoCoolBlocks) / blocks)
               : rugged;
}

// The bias settles where the stuck samples' steps balance the decay, so the step is
// scaled by 1 - decay. The scale and the factor were fitted to the oracle sweep
// (bench/README.md): the best fixed scale ran from 0.0003 (c(18,7,5,5), 689 blocks)
// and 0.0005 (c(20,6,4,5), 178 blocks) to 0.003-0.006 (c(13,5,4,6), 24 blocks;
// c(30,4,2,3), 43 blocks).
TBiasSchedule AutoBiasSchedule(double subsetGain, int onePointGain, int blocks) {
    TBiasSchedule s;
    s.Decay = 0.98;
    s.Step = AutoBiasScale * AutoBiasFactor(onePointGain, blocks) * subsetGain * (1 - s.Decay);
    return s;
}

double AutoStepFactor(int rung) {
    static constexpr double Factors[] = {1, 2, 0.5, 4};
    // Successive rungs cycle through 1, 2, 0.5 and 4 times the base step.
    return Factors[static_cast<unsigned>(rung) % 4];
}

void TStallWatch::Reset(int64_t evaluations) {
    Start = RungStart = LastImprovement = evaluations;
    FRung = FirstRung;
}

void TStallWatch::StartAgain(int64_t evaluations) {
    Start = RungStart = LastImprovement = evaluations;
}

bool TStallWatch::NextRung(int64_t evaluations, int64_t pairs, double shortfall) {
    // The wait counts from the later of the last improvement and the rung's start.
    const int64_t since = evaluations - std::max(LastImprovement, RungStart);
    const double budget =
        std::max(static_cast<double>(AutoStallSweeps) * static_cast<double>(pairs),
                 AutoStallPatience * static_cast<double>(LastImprovement - Start));
    const bool far = shortfall > AutoFarShortfall &&
                     static_cast<double>(evaluations - RungStart) >
                         static_cast<double>(AutoFarSweeps) * static_cast<double>(pairs);
    if (static_cast<double>(since) <= budget && !far) return false;
    ++FRung;
    ++FChanges;
    RungStart = evaluations;
    return true;
}

bool TStallWatch::Abandoned(int64_t evaluations, int64_t pairs) const {
    const double since = static_cast<double>(evaluations - LastImprovement);
    return since > static_cast<double>(AutoFreshSweeps) * static_cast<double>(pairs) &&
           since > AutoFreshPatience * static_cast<double>(LastImprovement - Start);
}

TGapControl::TGapControl(double cap, double ruggedness) {
    // Outside this range, Floor and Cap stay 0 and Active() is false.
    if (ruggedness <= 1 || ruggedness > 10 || !(cap > 0)) return;
    Floor = cap / ruggedness;
    Cap = cap;
}

double TGapControl::Applied(double step, double gap, bool adjust) {
    if (!Active()) return step;
    Sum += gap > 0 ? gap : 0;
    // Gaps are summed until the window fills; only then is the step considered.
    if (++Moves < AutoGapWindow) return step;
    const double mean = Sum / Moves;
    Sum = 0;
    Moves = 0;
    if (!adjust) return step;
    // The step moves by a factor of 0.85 and stays within [Floor, Cap].
    return mean > AutoGapTarget ? std::max(Floor, step * AutoGapShrink)
                                : std::min(Cap, step / AutoGapShrink);
}

double SubsetGain(int priority, bool proportional, int onePointGain) {
    const double share = priority / 100.0;
    return proportional && onePointGain > 0 ? share / onePointGain : share;
}

} // namespace corvina
