#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>

#include "ErrorTextU.h"
#include "OptimizerRig.h"
#include "core/nCkU.h"

using namespace corvina;
using corvina::fake::TRig;
using corvina::testutil::ErrorOf;
using corvina::testutil::TTempDir;

namespace {

const char* const NoBlocksText =
    "The defined guidance filters do not allow any blocks (mutually exclusive settings).";

// Selects exactly these lottery numbers on the "My numbers" tab.
void SelectNumbers(TMainSettings& s, const std::vector<int>& numbers) {
    s.Selected.assign(101, false);
    for (int n : numbers) s.Selected[n] = true;
}

TShortIntArray Points(int32_t rank, int v, int k) {
    TShortIntArray p(static_cast<size_t>(k));
    BlockFromRank(rank, v, p);
    return p;
}

// The block's lottery numbers under a selection of exactly v numbers.
std::vector<int> Mapped(const TShortIntArray& points, const std::vector<int>& numbers) {
    std::vector<int> out;
    for (int8_t p : points) out.push_back(numbers[p - 1]);
    return out;
}

int SumOf(const std::vector<int>& x) {
    int s = 0;
    for (int n : x) s += n;
    return s;
}

int OddOf(const std::vector<int>& x) {
    return static_cast<int>(std::count_if(x.begin(), x.end(), [](int n) { return n % 2 == 1; }));
}

int CommonOf(const TShortIntArray& a, const TShortIntArray& b) {
    int c = 0;
    for (int8_t x : a) c += static_cast<int>(std::count(b.begin(), b.end(), x));
    return c;
}

// A rig whose filter settings know its v, k and ball count, as the main window tells them.
struct TGuideRig : TRig {
    TGuideRig(int v, int k, int t, int m, int b, int balls) : TRig(v, k, t, m, b) {
        p.Settings.Balls = balls;
        p.FilterSettings.SetParameters(v, k, balls, m, t);
    }
};

} // namespace

// Every block of C(v, k), judged here from its mapped numbers, against the list the
// optimizer builds: guide filters of four kinds under a "My numbers" mapping.
TEST(GuideMode, AllowedListEqualsBruteForce) {
    const std::vector<int> numbers = {2, 5, 7, 11, 13, 20, 21, 30, 40, 49};
    TGuideRig rig(10, 4, 2, 2, 5, 49);
    SelectNumbers(rig.p.Settings, numbers);
    TFilterSettings& f = rig.p.FilterSettings;
    f.Sums.Enabled = f.Sums.Guide = true;
    f.Sums.From = 40;
    f.Sums.To = 90;
    f.Odd.Enabled = f.Odd.Guide = true;
    f.Odd.From = 1;
    f.Odd.To = 3;
    f.Groups.Enabled = true; // numbers 20..49: at most two of them
    for (int n : {20, 21, 30, 40, 49}) f.GroupEdit.Numbers[n] = true;
    f.GroupNumbersChanged();
    f.GroupEdit.Guide = true;
    f.GroupEdit.From = 0;
    f.GroupEdit.To = 2;
    f.Positions.Enabled = true; // the smallest number is at most 11
    f.PositionEdit.Guide = true;
    f.PositionEdit.Pos = 1;
    f.PositionEdit.From = 1;
    f.PositionEdit.To = 11;
    // A normal filter does not restrict the list.
    f.Consecutive.Enabled = true;
    f.Consecutive.Values.assign(5, false);

    std::vector<int32_t> start = {0, 1, 2, 3, 4};
    rig.Prepare(start);

    TIntArray expected;
    for (int32_t r = 0; r < Binomial(10, 4); ++r) {
        const std::vector<int> x = Mapped(Points(r, 10, 4), numbers);
        const int high =
            static_cast<int>(std::count_if(x.begin(), x.end(), [](int n) { return n >= 20; }));
        if (SumOf(x) >= 40 && SumOf(x) <= 90 && OddOf(x) >= 1 && OddOf(x) <= 3 && high <= 2 &&
            x[0] <= 11)
            expected.push_back(r);
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), 210u);
    EXPECT_EQ(rig.p.Anneal.AllowedBlocks, expected);
    EXPECT_EQ(rig.p.Anneal.BuildAllowedBlocks(true), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(rig.p.Anneal.AllowedBlocks, expected); // counting leaves the list alone
}

TEST(GuideMode, IndividualValuesOfSetsAndSums) {
    // Sums only 10 or 14 (values from the lowest sum, 1 + 2 + 3 = 6); distance between
    // the first and third number 3 or 5.
    TGuideRig rig(8, 3, 1, 1, 3, 8);
    SelectNumbers(rig.p.Settings, {1, 2, 3, 4, 5, 6, 7, 8});
    TFilterSettings& f = rig.p.FilterSettings;
    f.Sums.Enabled = f.Sums.Guide = true;
    f.Sums.Values.assign(22 - 6 + 1, false);
    f.Sums.Values[10 - 6] = f.Sums.Values[14 - 6] = true;
    f.Distances.Enabled = true;
    f.DistanceEdit.Guide = true;
    f.DistanceEdit.Pos1 = 1;
    f.DistanceEdit.Pos2 = 3;
    f.DistanceEdit.From = 1;
    f.DistanceEdit.To = 7;
    f.CommitDistance();
    TDistanceRecord& d = *f.Distances.Sets.GetRecord(1);
    d.Values.assign(7, false); // distance 1 + i
    d.Values[3 - 1] = d.Values[5 - 1] = true;
    rig.Prepare({0, 1, 2});
    TIntArray expected;
    for (int32_t r = 0; r < Binomial(8, 3); ++r) {
        const TShortIntArray x = Points(r, 8, 3);
        const int sum = x[0] + x[1] + x[2], dist = x[2] - x[0];
        if ((sum == 10 || sum == 14) && (dist == 3 || dist == 5)) expected.push_back(r);
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(rig.p.Anneal.AllowedBlocks, expected);
}

TEST(GuideMode, NeighbourTable) {
    // k = 2, v = 4, all six blocks: {1,2} neighbours {1,3}, {1,4}, {2,3}, {2,4}.
    const TIntArray all = {0, 1, 2, 3, 4, 5};
    const TIntArray table = BuildNeighbourTable(all, 4, 2);
    ASSERT_EQ(table.size(), 6u * 8);
    EXPECT_EQ(TIntArray(table.begin(), table.begin() + 8), (TIntArray{4, 1, 2, 3, 4, 0, 0, 0}));
    EXPECT_EQ(TIntArray(table.begin() + 5 * 8, table.end()), (TIntArray{4, 1, 2, 3, 4, 0, 0, 0}));

    // A random list against the merge-walk definition, row layout included.
    std::mt19937 gen(5);
    const int v = 11, k = 4;
    TIntArray list;
    for (int32_t r = 0; r < Binomial(v, k); ++r)
        if (gen() % 3 == 0) list.push_back(r);
    const TIntArray got = BuildNeighbourTable(list, v, k);
    const size_t row = static_cast<size_t>(v) * k;
    ASSERT_EQ(got.size(), list.size() * row);
    for (size_t i = 0; i < list.size(); ++i) {
        TIntArray expected(row, 0);
        for (size_t j = 0; j < list.size(); ++j)
            if (j != i && CommonPointCount(Points(list[i], v, k), Points(list[j], v, k)) == k - 1)
                expected[++expected[0]] = static_cast<int32_t>(j);
        ASSERT_EQ(TIntArray(got.begin() + i * row, got.begin() + (i + 1) * row), expected) << i;
    }
}

TEST(GuideMode, NeighbourTableOnlyWithinTheFocusLimit) {
    TGuideRig rig(9, 3, 1, 1, 4, 49);
    TFilterSettings& f = rig.p.FilterSettings;
    f.Odd.Enabled = f.Odd.Guide = true;
    f.Odd.From = 0;
    f.Odd.To = 3; // every block
    rig.p.Options.MaxMotherBlocksFocus = 84;
    rig.Prepare({0, 1, 2, 3});
    EXPECT_EQ(rig.p.Anneal.AllowedBlocks.size(), 84u);
    EXPECT_EQ(rig.p.Anneal.Neighbours.size(), 84u * 9 * 3);
    rig.p.Options.MaxMotherBlocksFocus = 83;
    rig.p.Anneal.PrepareEngines();
    EXPECT_EQ(rig.p.Anneal.AllowedBlocks.size(), 84u);
    EXPECT_TRUE(rig.p.Anneal.Neighbours.empty());
}

TEST(GuideMode, MutuallyExclusiveGuidesRefuseTheRun) {
    // One odd number of three makes an odd sum; only even sums are allowed.
    TGuideRig rig(12, 3, 2, 2, 4, 12);
    TFilterSettings& f = rig.p.FilterSettings;
    f.Odd.Enabled = f.Odd.Guide = true;
    f.Odd.From = f.Odd.To = 1;
    f.Sums.Enabled = f.Sums.Guide = true;
    f.Sums.Values.assign(33 - 6 + 1, false);
    for (int sum = 6; sum <= 33; sum += 2) f.Sums.Values[sum - 6] = true;
    EXPECT_EQ(ErrorOf([&] { rig.p.Env.SetRunState(rsRunning); }), NoBlocksText);
    EXPECT_EQ(rig.p.Env.RunState(), rsCleared);
    EXPECT_FALSE(rig.p.Anneal.Running);
    EXPECT_FALSE(rig.host.TimerEnabled(rig.p.Anneal.ReportTimer));
    EXPECT_TRUE(rig.p.Anneal.AllowedBlocks.empty());
}

TEST(GuideMode, NoGuideLeavesTheCoveringAlone) {
    TGuideRig rig(10, 3, 2, 2, 4, 49);
    rig.p.FilterSettings.Sums.Enabled = true; // scoring only
    rig.p.FilterSettings.Sums.From = 6;
    rig.p.FilterSettings.Sums.To = 12;
    const std::vector<int32_t> start = {7, 50, 3, 119};
    rig.Prepare(start);
    EXPECT_EQ(rig.p.Anneal.BuildAllowedBlocks(false), 0);
    EXPECT_TRUE(rig.p.Anneal.AllowedBlocks.empty());
    EXPECT_TRUE(rig.p.Anneal.Neighbours.empty());
    EXPECT_EQ(rig.CurrentRanks(), start);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(rig.p.Cover.Block(i)->GuideIndex, -1);
}

TEST(GuideMode, FitReplacesBlocksOutsideTheList) {
    // Sums 6..9 of three points out of 10: the blocks {1,2,3} .. {1,2,6}, {1,3,4},
    // {1,3,5}, {2,3,4}.
    TGuideRig rig(10, 3, 2, 2, 4, 49);
    TFilterSettings& f = rig.p.FilterSettings;
    f.Sums.Enabled = f.Sums.Guide = true;
    f.Sums.From = 6;
    f.Sums.To = 9;
    const int32_t inside = BlockRank(TShortIntArray{1, 3, 5}, 10);
    const int32_t outside = BlockRank(TShortIntArray{4, 5, 6}, 10);
    rig.Prepare({outside, inside, outside, 0});
    const TIntArray& list = rig.p.Anneal.AllowedBlocks;
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(rig.p.Cover.Block(2)->Rank, inside);
    EXPECT_EQ(rig.p.Cover.Block(4)->Rank, 0);
    for (int i = 1; i <= 4; ++i) {
        const TCoveringBlock& b = *rig.p.Cover.Block(i);
        ASSERT_GE(b.GuideIndex, 0);
        ASSERT_LT(b.GuideIndex, 7);
        EXPECT_EQ(list[b.GuideIndex], b.Rank);
    }
    std::vector<int32_t> current = rig.CurrentRanks();
    std::sort(current.begin(), current.end());
    EXPECT_EQ(rig.p.Cover.BestSnapshot(), current); // stored as best
}

TEST(GuideMode, StopDuringTheEnumeration) {
    TGuideRig rig(25, 6, 2, 2, 8, 49); // 177100 blocks: three chunks
    TFilterSettings& f = rig.p.FilterSettings;
    f.Odd.Enabled = f.Odd.Guide = true;
    f.Odd.From = 2;
    f.Odd.To = 4;
    std::vector<int64_t> seen;
    rig.p.Anneal.OnGuideEnumeration = [&](int64_t done, int64_t total) {
        EXPECT_EQ(total, 177100);
        seen.push_back(done);
        return done < 100000;
    };
    EXPECT_EQ(ErrorOf([&] { rig.p.Env.SetRunState(rsRunning); }),
              "The preparation of the run was stopped.");
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 65536, 131072}));
    EXPECT_EQ(rig.p.Env.RunState(), rsCleared);
    EXPECT_FALSE(rig.p.Anneal.Running);
    EXPECT_EQ(rig.host.ProcessCalls, 0); // no move was tried
    EXPECT_TRUE(rig.p.Anneal.AllowedBlocks.empty());

    // Not stopped, the same settings start a run.
    rig.p.Anneal.OnGuideEnumeration = [&](int64_t done, int64_t) {
        seen.push_back(done);
        return true;
    };
    rig.PauseAfter(50);
    EXPECT_TRUE(rig.p.Env.SetRunState(rsRunning));
    EXPECT_EQ(rig.p.Env.RunState(), rsPaused);
    EXPECT_EQ(seen.back(), 177100);
    EXPECT_GT(rig.p.Anneal.AllowedBlocks.size(), 0u);
}

// With a neighbour table every applied move puts a block in place of one that
// differs from it in one point; without one it may jump anywhere in the list.
TEST(GuideMode, MovesDrawFromTheNeighbourRow) {
    for (const bool focused : {true, false}) {
        TGuideRig rig(12, 4, 2, 3, 6, 49);
        TFilterSettings& f = rig.p.FilterSettings;
        f.Sums.Enabled = f.Sums.Guide = true;
        f.Sums.From = 18;
        f.Sums.To = 30;
        rig.p.Options.MaxMotherBlocksFocus = focused ? 10000 : 0;
        int neighbourMoves = 0, jumps = 0;
        std::vector<int32_t> last;
        rig.host.OnProcess = [&](long n) {
            if (rig.p.Env.RunState() != rsRunning) return;
            const std::vector<int32_t> now = rig.CurrentRanks();
            if (last.size() == now.size())
                for (size_t i = 0; i < now.size(); ++i)
                    if (now[i] != last[i]) {
                        const bool oneapart =
                            CommonOf(Points(now[i], 12, 4), Points(last[i], 12, 4)) == 3;
                        (oneapart ? neighbourMoves : jumps) += 1;
                    }
            last = now;
            if (n >= 20000) rig.p.Env.SetRunState(rsPaused);
        };
        ASSERT_TRUE(rig.p.Env.SetRunState(rsRunning));
        EXPECT_EQ(focused, !rig.p.Anneal.Neighbours.empty());
        EXPECT_GT(neighbourMoves + jumps, 10);
        if (focused) {
            EXPECT_EQ(jumps, 0);
        } else {
            EXPECT_GT(jumps, 0);
        }
    }
}

// A run with a guide Sums filter and a scoring Odd/Even filter: every block of the
// best covering has an allowed sum of its lottery numbers, the pass counts agree
// with a count made here, and the odd/even fit is reached.
TEST(GuideMode, EndToEndGuideAndScoringFilter) {
    const std::vector<int> numbers = {3, 4, 9, 10, 15, 16, 22, 23, 28, 31, 35, 40, 44, 47};
    TGuideRig rig(14, 5, 2, 2, 10, 49);
    SelectNumbers(rig.p.Settings, numbers);
    rig.p.Settings.ImprovementMode = 0;
    TFilterSettings& f = rig.p.FilterSettings;
    f.CovMainPriority = 1; // a block that fits the filter outweighs two pairs covered
    f.Sums.Enabled = f.Sums.Guide = true;
    f.Sums.From = 90;
    f.Sums.To = 120;
    f.Odd.Enabled = true;
    f.Odd.Priority = 80;
    f.Odd.From = f.Odd.To = 2;
    rig.PauseAfter(20000);
    ASSERT_TRUE(rig.p.Env.SetRunState(rsRunning));
    ASSERT_EQ(rig.p.Env.RunState(), rsPaused);

    int passOdd = 0;
    const std::vector<int32_t> best = rig.p.Cover.BestSnapshot();
    ASSERT_EQ(best.size(), 10u);
    for (int32_t r : best) {
        const std::vector<int> x = Mapped(Points(r, 14, 5), numbers);
        EXPECT_GE(SumOf(x), 90) << r;
        EXPECT_LE(SumOf(x), 120) << r;
        passOdd += OddOf(x) == 2;
    }
    EXPECT_EQ(rig.p.Filters.BestPassAll, passOdd);
    EXPECT_EQ(passOdd, 10);
    // One normal filter: its line alone, then the guide filters by name.
    const std::string& fit = rig.host.LastReport.FilterFit;
    EXPECT_EQ(fit.rfind("Non-Guide Filters fit : O/E - ", 0), 0u) << fit;
    EXPECT_NE(fit.find(" [10 - 100.00%]\n\rGuide Filters active : 1\n\r  Sum"), std::string::npos)
        << fit;
}

TEST(GuideMode, FullConstructionWritesThePassingBlocks) {
    TTempDir dir;
    TGuideRig rig(9, 3, 1, 1, 1, 49);
    TFilterSettings& f = rig.p.FilterSettings;
    f.Sums.Enabled = f.Sums.Guide = true;
    f.Sums.From = 10;
    f.Sums.To = 12;
    int expected = 0;
    std::string text;
    for (int32_t r = 0; r < Binomial(9, 3); ++r) {
        const TShortIntArray x = Points(r, 9, 3);
        if (x[0] + x[1] + x[2] < 10 || x[0] + x[1] + x[2] > 12) continue;
        ++expected;
        text += BlockToText(x, " ") + "\r\n";
    }
    rig.host.SaveAnswers = {{true, dir.Str() + "/full", 1}, {true, dir.Str() + "/full", 2}};
    ASSERT_TRUE(rig.p.Env.SetRunState(rsFullConstruction));
    EXPECT_EQ(rig.host.LastSaveProposal, "Filtered-0309-" + std::to_string(expected));
    EXPECT_EQ(testutil::ReadAll(dir.Path / "full.txt"), text);
    ASSERT_TRUE(rig.p.Env.SetRunState(rsFullConstruction));
    const std::string cvc = testutil::ReadAll(dir.Path / "full.cvc");
    ASSERT_EQ(cvc.size(), 16u + 4 * expected);
    EXPECT_EQ(static_cast<uint8_t>(cvc[12]), expected); // the header counts those blocks
    EXPECT_EQ(rig.p.Env.RunState(), rsCleared);
}
