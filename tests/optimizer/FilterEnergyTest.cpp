#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "OptimizerRig.h"
#include "core/nCkU.h"

using namespace corvina;
using corvina::fake::TRig;

namespace {

const std::vector<int> MyNumbers = {2, 3, 5, 8, 9, 12, 17, 21, 26, 30, 33, 38, 41, 45};

struct TEnergyRig : TRig {
    TEnergyRig(int v, int k, int t, int m, int b) : TRig(v, k, t, m, b) {
        p.Settings.Balls = 49;
        p.FilterSettings.SetParameters(v, k, 49, m, t);
    }
};

// The lottery numbers of a rank under MyNumbers.
std::vector<int> Numbers(int32_t rank) {
    TShortIntArray points(5);
    BlockFromRank(rank, 14, points);
    std::vector<int> x;
    for (int8_t q : points) x.push_back(MyNumbers[q - 1]);
    return x;
}

// The three normal filters of the count test, judged here.
bool SumPasses(const std::vector<int>& x) {
    int s = 0;
    for (int n : x) s += n;
    return s >= 70 && s <= 110;
}
bool OddPasses(const std::vector<int>& x) {
    const int odd =
        static_cast<int>(std::count_if(x.begin(), x.end(), [](int n) { return n & 1; }));
    return odd >= 2 && odd <= 3;
}
bool GroupPasses(const std::vector<int>& x) {
    const int in = static_cast<int>(
        std::count_if(x.begin(), x.end(), [](int n) { return n == 3 || n == 21 || n == 41; }));
    return in == 1;
}

} // namespace

// Under a run of moves accepted almost at random, the incremental counts of the
// normal filters always equal a count made afresh over the current and the best
// covering.
TEST(FilterEnergy, CountsExactUnderRandomMoves) {
    TEnergyRig rig(14, 5, 2, 3, 12);
    rig.p.Settings.Selected.assign(101, false);
    for (int n : MyNumbers) rig.p.Settings.Selected[n] = true;
    rig.p.Settings.VarBias = 1000; // a high bias: most moves are taken
    TFilterSettings& f = rig.p.FilterSettings;
    f.Sums.Enabled = true;
    f.Sums.From = 70;
    f.Sums.To = 110;
    f.Odd.Enabled = true;
    f.Odd.From = 2;
    f.Odd.To = 3;
    f.Groups.Enabled = true;
    for (int n : {3, 21, 41}) f.GroupEdit.Numbers[n] = true;
    f.GroupNumbersChanged();
    f.GroupEdit.From = f.GroupEdit.To = 1;

    long checks = 0;
    rig.host.OnProcess = [&](long n) {
        if (rig.p.Env.RunState() != rsRunning) return;
        TFilterUnit& unit = rig.p.Filters;
        ASSERT_EQ(unit.Normals().size(), 3u);
        int all = 0, sums = 0, odd = 0, group = 0;
        for (int32_t r : rig.CurrentRanks()) {
            const std::vector<int> x = Numbers(r);
            sums += SumPasses(x);
            odd += OddPasses(x);
            group += GroupPasses(x);
            all += SumPasses(x) && OddPasses(x) && GroupPasses(x);
        }
        ASSERT_EQ(unit.CurrentPassAll, all) << n;
        const int expected[3] = {sums, odd, group};
        for (int i = 0; i < 3; ++i)
            if (unit.Normals()[i]->CurrentCount >= 0) {
                ASSERT_EQ(unit.Normals()[i]->CurrentCount, expected[i]) << n;
            }
        int bestAll = 0;
        for (int32_t r : rig.p.Cover.BestSnapshot()) {
            const std::vector<int> x = Numbers(r);
            bestAll += SumPasses(x) && OddPasses(x) && GroupPasses(x);
        }
        ASSERT_EQ(unit.BestPassAll, bestAll) << n;
        ++checks;
        if (n >= 6000) rig.p.Env.SetRunState(rsPaused);
    };
    ASSERT_TRUE(rig.p.Env.SetRunState(rsRunning));
    EXPECT_GT(rig.p.Anneal.AppliedMoves, 500);
    EXPECT_GT(checks, 5000);
}

// The weights of the normal filters enter the total weight: priority / 100 with
// "Absolute", divided by the blocks with "Proportional".
TEST(FilterEnergy, TotalWeightIncludesTheFilters) {
    for (const int mode : {0, 1}) {
        TEnergyRig rig(10, 3, 2, 2, 8);
        rig.p.Settings.ImprovementMode = mode;
        TFilterSettings& f = rig.p.FilterSettings;
        f.Sums.Enabled = f.Odd.Enabled = true;
        f.Sums.Priority = 40;
        f.Odd.Priority = 30;
        f.Sums.From = 6;
        f.Sums.To = 27;
        f.Odd.To = 3;
        f.Consecutive.Enabled = f.Consecutive.Guide = true; // a guide weighs nothing
        f.Consecutive.Values.assign(3, true);
        rig.PauseAfter(1);
        ASSERT_TRUE(rig.p.Env.SetRunState(rsRunning));
        const double engines = rig.p.Engines.WeightSum();
        if (mode == 0) {
            EXPECT_DOUBLE_EQ(engines, 0.5);
        }
        EXPECT_DOUBLE_EQ(rig.p.Anneal.TotalWeight, engines + (mode == 0 ? 0.7 : 0.7 / 8)) << mode;
        EXPECT_TRUE(rig.p.Anneal.HasScoringFilters);
        // Two normal filters: the summary line, then each filter indented by two blanks.
        TFilterUnit& u = rig.p.Filters;
        TFilterClass& sums = *u.Normals()[0];
        TFilterClass& odd = *u.Normals()[1];
        char expected[400];
        std::snprintf(expected, sizeof expected,
                      "Non-Guide Filters fit : %2d ( %d - %2.2f%% )\n\r  Sum - %d [%d - %2.2f%%]"
                      "\n\r  O/E - %d [%d - %2.2f%%]\n\rGuide Filters active : 1\n\r  "
                      "Consecutive",
                      u.TrialPassAll, u.BestPassAll, u.BestPassAll * 100.0 / 8, u.TrialCount(sums),
                      u.BestCount(sums), u.BestCount(sums) * 100.0 / 8, u.TrialCount(odd),
                      u.BestCount(odd), u.BestCount(odd) * 100.0 / 8);
        EXPECT_EQ(rig.host.LastReport.FilterFit, expected);
        EXPECT_EQ(u.BestPassAll, 8); // every sum and every odd count is allowed
    }
}

// A set's priority edited during a pause is stored by the resume's validation and
// weighs from that resume on.
TEST(FilterEnergy, SetPriorityChangedInAPauseCountsAtTheResume) {
    TEnergyRig rig(10, 3, 2, 2, 8);
    rig.p.Settings.ImprovementMode = 0;
    TFilterSettings& f = rig.p.FilterSettings;
    f.Groups.Enabled = true;
    for (int n : {1, 2, 3}) f.GroupEdit.Numbers[n] = true;
    f.GroupNumbersChanged();
    f.GroupEdit.To = 1;
    rig.PauseAfter(1);
    ASSERT_TRUE(rig.p.Env.SetRunState(rsRunning));
    ASSERT_EQ(rig.p.Filters.Normals().size(), 1u);
    EXPECT_DOUBLE_EQ(rig.p.Filters.Normals()[0]->Params.Weight, 0.5);
    f.GroupEdit.Priority = 100;
    rig.PauseAfter(1);
    ASSERT_TRUE(rig.p.Env.SetRunState(rsRunning));
    EXPECT_DOUBLE_EQ(rig.p.Filters.Normals()[0]->Params.Weight, 1.0);
    EXPECT_DOUBLE_EQ(rig.p.Anneal.TotalWeight, rig.p.Engines.WeightSum() + 1.0);
}

// With the coverage weighing nothing, only the filter term of the gains and of the
// improvement can move the search: it must still reach blocks of three odd numbers.
TEST(FilterEnergy, ScoringFilterAloneDrivesTheSearch) {
    TEnergyRig rig(12, 3, 2, 2, 6);
    rig.p.Settings.ImprovementMode = 0;
    TFilterSettings& f = rig.p.FilterSettings;
    f.CovMainPriority = 0;
    f.Odd.Enabled = true;
    f.Odd.Priority = 100;
    f.Odd.From = f.Odd.To = 3;
    const std::vector<int32_t> start = {0, 1, 2, 3, 4, 5}; // {1,2,3} .. {1,2,8}: none all odd
    rig.Prepare(start);
    rig.PauseAfter(20000);
    rig.p.Env.SetRunState(rsRunning);
    ASSERT_EQ(rig.p.Env.RunState(), rsPaused);
    for (int32_t r : rig.p.Cover.BestSnapshot()) {
        TShortIntArray x(3);
        BlockFromRank(r, 12, x);
        EXPECT_TRUE(x[0] % 2 == 1 && x[1] % 2 == 1 && x[2] % 2 == 1) << r;
    }
    EXPECT_EQ(rig.p.Filters.BestPassAll, 6);
    EXPECT_GT(rig.p.Anneal.Improvements, 0);
}
