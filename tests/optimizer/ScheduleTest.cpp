#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "OptimizerRig.h"
#include "optimizer/AnnealScheduleU.h"

using namespace corvina;
using corvina::fake::TRig;

// The automatic step is the same share of one m-subset's gain under either criterion:
// absolute gains count subsets times the priority share, proportional ones divide that
// by the gain of one exchanged point, C(k-1, t-1) C(v-k-1, m-t). The share grows with
// that gain per block, between 1 and 10 times the base scale, and shrinks on large
// coverings.
TEST(BiasSchedule, AutomaticStepFollowsTheDesign) {
    struct TCase {
        int v, k, t, m, b, priority;
        bool proportional;
        double subsetGain, factor;
    } cases[] = {
        {10, 5, 4, 4, 51, 50, false, 0.5, 1},       // one-point gain 4
        {10, 5, 4, 4, 51, 50, true, 0.5 / 4, 1},    //
        {13, 5, 4, 6, 24, 50, true, 0.5 / 84, 3.5}, // 84 per 24 blocks
        {13, 5, 4, 6, 24, 50, false, 0.5, 3.5},     //
        // Above 100 blocks the square root of 100 / b cools the step.
        {20, 6, 4, 5, 178, 80, true, 0.8 / 130, std::sqrt(100.0 / 178)}, // 130 per 178
        {20, 6, 4, 5, 120, 80, false, 0.8, 130.0 / 120 * std::sqrt(100.0 / 120)},
        {20, 6, 4, 5, 10, 80, false, 0.8, 10}, // 13: capped
        {9, 3, 2, 2, 12, 100, true, 1.0 / 2, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "c(" << c.v << "," << c.k << "," << c.t << "," << c.m
                                        << ") b=" << c.b << " " << c.proportional);
        TRig rig(c.v, c.k, c.t, c.m, c.b);
        rig.p.Settings.ImprovementMode = c.proportional ? 1 : 0;
        rig.p.FilterSettings.CovMainPriority = c.priority;
        rig.p.Anneal.AutoSchedule = true;
        rig.PauseAfter(1);
        rig.p.Env.SetRunState(rsRunning);
        const double step = AutoBiasScale * c.factor * c.subsetGain * 0.02;
        EXPECT_NEAR(rig.p.Anneal.BiasStep, step, step * 1e-12);
        EXPECT_EQ(rig.p.Anneal.BiasDecay, 0.98);
        // Nothing left of the sliders in it.
        EXPECT_EQ(rig.p.Settings.VarBias, -999);
    }
}

// The desktop program starts with the sliders in the middle and no automatic schedule.
TEST(BiasSchedule, DesktopDefaultsAreTheSliders) {
    fake::TFakeHost host;
    TProgram p(host, "", 1);
    EXPECT_FALSE(p.Anneal.AutoSchedule);
    EXPECT_EQ(p.Settings.VarBias, 0);
    EXPECT_EQ(p.Settings.BiasMultiplier, 0);
    const TBiasSchedule s = SliderBiasSchedule(0, 0, 10, 5, 51);
    EXPECT_DOUBLE_EQ(s.Step, 1.0 / (10 * 5 * 51));
    EXPECT_DOUBLE_EQ(s.Decay, 0.98);
}

// A tight covering the sliders' default runs too hot for: the automatic schedule
// completes it within the same number of candidates (a fixed seed, so the outcome is
// fixed too).
TEST(BiasSchedule, AutomaticScheduleCompletesWhereTheSlidersDefaultDoesNot) {
    for (const bool automatic : {true, false}) {
        TRig rig(10, 5, 4, 4, 52);
        rig.p.Settings.VarBias = 0;
        rig.p.Anneal.AutoSchedule = automatic;
        rig.PauseAfter(2000000, true);
        rig.p.Env.SetRunState(rsRunning);
        EXPECT_EQ(rig.Main().BestCovered == rig.Main().Data->MSubsetTotal, automatic)
            << "automatic " << automatic << ": " << rig.Main().BestCovered << " covered";
    }
}

// The reheat rule on its own: no rung before the floor of AutoStallSweeps sweeps of the
// covering's exchange pairs, then after twice the candidates the best took; an
// improvement starts the wait again, and the steps run 1, 2, 0.5, 4 and round again.
TEST(BiasSchedule, StallsMoveTheStepAlongTheLadder) {
    TStallWatch w;
    w.Reset(1000);
    const int64_t pairs = 50;
    const int64_t floor = AutoStallSweeps * pairs;
    ASSERT_LT(floor, 20000); // the improvement below must outweigh the floor
    EXPECT_FALSE(w.NextRung(1000 + floor, pairs));
    EXPECT_TRUE(w.NextRung(1001 + floor, pairs));
    EXPECT_EQ(w.Rung(), 1);
    EXPECT_FALSE(w.NextRung(1001 + 2 * floor, pairs)); // a new rung waits a whole floor too
    w.Improved(21000);                                 // 20 000 after the start: waits 40 000
    EXPECT_FALSE(w.NextRung(61000, pairs));
    EXPECT_TRUE(w.NextRung(61001, pairs));
    EXPECT_EQ(w.Changes(), 2);
    const double ladder[] = {1, 2, 0.5, 4, 1, 2};
    for (int rung = 0; rung < 6; ++rung) EXPECT_EQ(AutoStepFactor(rung), ladder[rung]);
    w.Reset(70000);
    EXPECT_EQ(w.Rung(), 0);
    EXPECT_EQ(w.Changes(), 2); // the run's count goes on
    EXPECT_FALSE(w.NextRung(70000 + floor, pairs));
    // A second chain begins further on and wraps round to the design's step.
    w.SetFirstRung(3);
    w.Reset(80000);
    EXPECT_EQ(w.Rung(), 3);
    EXPECT_TRUE(w.NextRung(80001 + floor, pairs));
    EXPECT_EQ(AutoStepFactor(w.Rung()), 1);
}

// Far from the requirement a rung lasts AutoFarSweeps sweeps of the exchange pairs
// at most, however often the best improves; near it only the stall wait counts.
TEST(BiasSchedule, FarFromTheRequirementARungEndsSooner) {
    const int64_t pairs = 50;
    const int64_t span = AutoFarSweeps * pairs;
    const int64_t every = 500;
    ASSERT_LT(every, AutoStallSweeps * pairs); // improvements this often keep the wait going
    for (const double shortfall : {AutoFarShortfall + 1, AutoFarShortfall}) {
        SCOPED_TRACE(shortfall);
        const bool far = shortfall > AutoFarShortfall;
        TStallWatch w;
        w.Reset(1000);
        for (int64_t e = 1000; e <= 1000 + span; e += every) {
            w.Improved(e);
            EXPECT_FALSE(w.NextRung(e, pairs, shortfall));
        }
        w.Improved(1001 + span);
        EXPECT_EQ(w.NextRung(1001 + span, pairs, shortfall), far);
        EXPECT_EQ(w.Rung(), far ? 1 : 0);
        // The new rung gets a whole span of its own.
        w.Improved(1000 + 2 * span);
        EXPECT_FALSE(w.NextRung(1000 + 2 * span, pairs, shortfall));
    }
}

// A start is abandoned once its best has not improved for AutoFreshPatience times the
// candidates it took to reach it, and never before AutoFreshSweeps sweeps of the pairs.
TEST(BiasSchedule, AStuckStartIsAbandoned) {
    const int64_t pairs = 50;
    const int64_t floor = AutoFreshSweeps * pairs;
    const auto patience = static_cast<int64_t>(AutoFreshPatience);
    TStallWatch w;
    w.Reset(1000);
    w.Improved(1100); // an early best: the floor decides
    EXPECT_FALSE(w.Abandoned(1100 + floor, pairs));
    EXPECT_TRUE(w.Abandoned(1101 + floor, pairs));
    w.Improved(1000 + floor); // a late best: the patience decides
    const int64_t wait = patience * floor;
    EXPECT_FALSE(w.Abandoned(1000 + floor + wait, pairs));
    EXPECT_TRUE(w.Abandoned(1001 + floor + wait, pairs));
    // A new start counts from itself, whatever the run took before.
    w.Reset(1000 + 100 * floor);
    EXPECT_FALSE(w.Abandoned(1000 + 101 * floor, pairs));
    EXPECT_TRUE(w.Abandoned(1001 + 101 * floor, pairs));
}

// A covering two blocks short of the best known stalls at once: the run starts afresh
// from random blocks again and again, and keeps the best covering of all its starts,
// with exact counts for it and for the current blocks.
TEST(BiasSchedule, FreshStartsKeepTheBestCovering) {
    TRig rig(9, 3, 2, 2, 10); // every pair needs 12 blocks
    TAnnealEngineClass& a = rig.p.Anneal;
    a.AutoSchedule = true;
    int32_t bestSeen = 0;
    std::vector<int32_t> bestRanks;
    a.OnBestChanged = [&] {
        if (rig.Main().BestCovered <= bestSeen) return;
        bestSeen = rig.Main().BestCovered;
        bestRanks = rig.p.Cover.BestSnapshot();
    };
    rig.host.OnProcess = [&](long n) {
        if (rig.p.Env.RunState() == rsRunning && (a.FreshStarts >= 5 || n >= 2000000))
            rig.p.Env.SetRunState(rsPaused);
    };
    rig.p.Env.SetRunState(rsRunning);
    ASSERT_GE(a.FreshStarts, 5);
    EXPECT_LT(a.StartMargin, 0); // the current start has not caught up with the best
    // The reheats measure this start, not the best covering of an earlier one.
    EXPECT_GT(a.RequirementShortfall(), rig.Main().Data->MSubsetTotal - bestSeen);
    std::vector<int32_t> current = rig.CurrentRanks();
    std::sort(current.begin(), current.end());
    EXPECT_NE(current, bestRanks);
    EXPECT_EQ(rig.Main().BestCovered, bestSeen);
    EXPECT_EQ(rig.p.Cover.BestSnapshot(), bestRanks);
    const std::vector<int32_t> counts = rig.Main().CountsCopy();
    const int32_t covered = rig.Main().Covered;
    rig.p.Engines.RecountAll();
    EXPECT_EQ(rig.Main().CountsCopy(), counts);
    EXPECT_EQ(rig.Main().Covered, covered);
    a.RevertToBest();
    rig.p.Engines.RecountAll();
    EXPECT_EQ(rig.Main().Covered, bestSeen);
}

// A covering below the best known stalls: the automatic schedule reheats and its
// step is always a rung of the design's own step, while the sliders' step never
// moves. A pause and a resume start again from the design's step.
TEST(BiasSchedule, OnlyTheAutomaticScheduleReheats) {
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        TRig rig(10, 5, 4, 4, 45);
        rig.p.Anneal.AutoSchedule = automatic;
        rig.PauseAfter(20000);
        rig.p.Env.SetRunState(rsRunning);
        const double base = rig.p.Anneal.BiasStep;
        ASSERT_GT(base, 0);
        rig.PauseAfter(3000000);
        rig.p.Env.SetRunState(rsRunning);
        const TAnnealEngineClass& a = rig.p.Anneal;
        if (automatic) {
            EXPECT_GT(a.Stall.Changes(), 1);
            EXPECT_EQ(a.AutoBaseStep, base);
            EXPECT_EQ(a.BiasStep, base * AutoStepFactor(a.Stall.Rung()));
        } else {
            EXPECT_EQ(a.Stall.Changes(), 0);
            EXPECT_EQ(a.BiasStep, base);
        }
        rig.PauseAfter(1);
        rig.p.Env.SetRunState(rsRunning);
        EXPECT_EQ(a.Stall.Rung(), 0);
        EXPECT_EQ(a.BiasStep, base);
    }
}

// The step of a rugged design follows how far the current covering strays below the
// best, a window of moves at a time, and never leaves the band between the design's
// step without its ruggedness and with it.
TEST(BiasSchedule, GapControlKeepsTheStepWithinTheRuggedness) {
    // Inactive where the ruggedness leaves nothing to choose, or on lotto scale.
    for (const double rugged : {0.5, 1.0, 10.5, 700.0}) {
        TGapControl g(1.0, rugged);
        EXPECT_FALSE(g.Active()) << rugged;
        for (int i = 0; i < 5 * AutoGapWindow; ++i) EXPECT_EQ(g.Applied(1.0, 100, true), 1.0);
    }
    const double low = 0.25;
    TGapControl g(1.0, 4); // the step without the ruggedness: 0.25
    ASSERT_TRUE(g.Active());
    double step = 1.0;
    const auto window = [&](double gap, bool adjust) {
        for (int i = 1; i < AutoGapWindow; ++i)
            ASSERT_EQ(g.Applied(step, gap, adjust), step) << "before the window is full";
        step = g.Applied(step, gap, adjust);
    };
    window(AutoGapTarget + 1, true);
    EXPECT_DOUBLE_EQ(step, AutoGapShrink);
    for (int i = 0; i < 20; ++i) window(50, true);
    EXPECT_DOUBLE_EQ(step, low);
    // Away from the design's rung the window counts but the step stays, and the next
    // window starts empty: a calm window after a wild one grows the step.
    window(50, false);
    EXPECT_DOUBLE_EQ(step, low);
    window(0, true);
    EXPECT_DOUBLE_EQ(step, low / AutoGapShrink);
    // At the target and below, and with gaps below zero counted as none, it grows back
    // to the cap and no further.
    window(AutoGapTarget, true);
    EXPECT_DOUBLE_EQ(step, low / AutoGapShrink / AutoGapShrink);
    for (int i = 0; i < 20; ++i) window(-5, true);
    EXPECT_DOUBLE_EQ(step, 1.0);
}

// A run on a rugged design moves its step below the design's and keeps it within the
// band; the reheats multiply the moved step.
TEST(BiasSchedule, RuggedDesignsMoveTheirStep) {
    TRig rig(13, 5, 4, 6, 18); // one-point gain 84 per 18 blocks; 24 are needed
    TAnnealEngineClass& a = rig.p.Anneal;
    a.AutoSchedule = true;
    rig.PauseAfter(1);
    rig.p.Env.SetRunState(rsRunning);
    const double cap = a.AutoBaseStep;
    ASSERT_GT(cap, 0);
    // The step in use is always the moved step times the rung's factor.
    long strays = 0;
    rig.host.OnProcess = [&](long n) {
        if (a.BiasStep != a.AutoBaseStep * AutoStepFactor(a.Stall.Rung())) ++strays;
        if (rig.p.Env.RunState() == rsRunning &&
            (a.AppliedMoves >= 40 * AutoGapWindow || n >= 5000000))
            rig.p.Env.SetRunState(rsPaused);
    };
    rig.p.Env.SetRunState(rsRunning);
    ASSERT_GE(a.AppliedMoves, 40 * AutoGapWindow);
    EXPECT_LT(a.AutoBaseStep, cap);
    EXPECT_GE(a.AutoBaseStep, cap / (84.0 / 18) * (1 - 1e-12));
    EXPECT_EQ(strays, 0);
}

// Focused moves only under the automatic schedule, on a plain covering of one
// requirement, while the current covering lacks few m-subsets; the counts stay exact
// through them. A second requirement or the sliders never focus.
TEST(BiasSchedule, FocusedMovesOnlyNearTheRequirementOfAPlainCovering) {
    struct TCase {
        bool automatic, second;
        bool focuses;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "automatic " << c.automatic << " second " << c.second);
        TRig rig(12, 6, 5, 5, 132);
        TAnnealEngineClass& a = rig.p.Anneal;
        a.AutoSchedule = c.automatic;
        if (c.second) {
            rig.p.FilterSettings.CovAdd = true;
            rig.p.FilterSettings.tAdd = 4;
            rig.p.FilterSettings.mAdd = 4;
        }
        long allowed = 0, far = 0;
        rig.host.OnProcess = [&](long n) {
            if (rig.p.Env.RunState() != rsRunning) return;
            if (a.FocusAllowed()) {
                ++allowed;
                if (rig.Main().UncoveredCount() > FocusShortfall(132)) ++far;
            }
            if (n >= 300000 || rig.Main().BestCovered == rig.Main().Data->MSubsetTotal)
                rig.p.Env.SetRunState(rsPaused);
        };
        rig.p.Env.SetRunState(rsRunning);
        EXPECT_EQ(allowed > 0, c.focuses) << allowed;
        EXPECT_EQ(far, 0);
        EXPECT_EQ(rig.Main().TracksUncovered(), c.focuses);
        const std::vector<int32_t> counts = rig.Main().CountsCopy();
        rig.p.Engines.RecountAll();
        EXPECT_EQ(rig.Main().CountsCopy(), counts);
    }
}
