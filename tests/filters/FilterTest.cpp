/*
 * Checks TFilterUnit from filter creation to scoring. It covers the value and the pass result of
 * each filter kind on points mapped through the "My numbers", the failures on bad values or files,
 * the filter names, the consecutive pattern tables and history filters read from draw files. It
 * also checks the weights and the pass counts that feed the energy. The calls follow a fixed
 * order: InitFilters, then AttachCovering and CreateFilter, then ResetCounts and RefreshWeights.
 * Only after that do FilterDeltaEnergy, AcceptTrial and StoreBestCounts give counts that match a
 * full recount of the covering.
 */
#include <gtest/gtest.h>

#include "ErrorTextU.h"

#include <random>

#include "core/CoverU.h"
#include "core/CoveringBlockU.h"
#include "core/nCkU.h"
#include "files/FilesTestUtil.h"
#include "filters/FilterU.h"

using namespace corvina;
using corvina::testutil::ErrorOf;
using namespace corvina::testing;

namespace {

// Builds first, first+step, … as int8_t. For example, Numbers(2, 49, 2) gives 2..98, which still
// fits the signed byte range.
TShortIntArray Numbers(int first, int count, int step) {
    TShortIntArray n;
    for (int i = 0; i < count; ++i) n.push_back(static_cast<int8_t>(first + i * step));
    return n;
}

// Gathers the few fields most tests set. The allowed set is moved in, and every other field keeps
// its default.
TFilterParams Params(uint8_t kind, TBooleanArray allowed, bool guide = false) {
    TFilterParams p;
    p.Kind = kind;
    p.Allowed = std::move(allowed);
    p.Guide = guide;
    return p;
}

// Rank of a block of the 12-number space, for the tests built with SetBlockParameters(12, 4).
// AddBlock and ResetFromRank take ranks, not points.
int32_t RankOf(const TShortIntArray& points) {
    return BlockRank(points, 12);
}

} // namespace

// One row per example: the filter, the "My numbers" (1..49 or the even 2..98), the
// points, the value of the mapped block and whether it passes.
TEST(FilterKinds, ValueAndPassOnMappedNumbers) {
    // length is the size of the allowed array, and from..to are the allowed values. group is used
    // only by fkGroup, while pos1 and pos2 are used only by fkDistance and fkPosition.
    struct Row {
        const char* what;
        uint8_t kind;
        int length, from, to;
        bool evenNumbers;
        TShortIntArray points;
        int value;
        bool passes;
        TShortIntArray group = {};
        int pos1 = 0, pos2 = 0;
    };
    const std::vector<Row> rows = {
        {"sum 21 in 21..25", fkSum, SumAllowedLength, 21, 25, false, {1, 2, 3, 4, 5, 6}, 21, true},
        {"same points map to 42",
         fkSum,
         SumAllowedLength,
         21,
         25,
         true,
         {1, 2, 3, 4, 5, 6},
         42,
         false},
        {"highest numbers",
         fkSum,
         SumAllowedLength,
         270,
         280,
         false,
         {44, 45, 46, 47, 48, 49},
         279,
         true},
        {"three odd", fkOddEven, 7, 3, 3, false, {1, 2, 3, 4, 5, 6}, 3, true},
        {"even numbers have no odd", fkOddEven, 7, 3, 3, true, {1, 2, 3, 4, 5, 6}, 0, false},
        {"pattern 6", fkConsecutive, 11, 10, 10, false, {1, 2, 3, 4, 5, 6}, 10, true},
        {"pattern 111111", fkConsecutive, 11, 10, 10, false, {1, 3, 5, 7, 9, 11}, 0, false},
        {"even map breaks runs", fkConsecutive, 11, 0, 0, true, {1, 2, 3, 4, 5, 6}, 0, true},
        {"pattern 222", fkConsecutive, 11, 3, 3, false, {1, 2, 4, 5, 7, 8}, 3, true},
        {"pattern 321", fkConsecutive, 11, 5, 5, false, {3, 4, 5, 9, 10, 20}, 5, true},
        {"two in group", fkGroup, 7, 0, 1, false, {1, 2, 3, 4, 5, 6}, 2, false, {2, 3, 40}},
        {"group of lottery numbers",
         fkGroup,
         7,
         0,
         1,
         true,
         {1, 2, 3, 4, 5, 6},
         4,
         false,
         {2, 3, 4, 6, 12}},
        {"spread 1..6", fkDistance, 49, 1, 48, false, {3, 7, 9, 20, 30, 41}, 38, true, {}, 1, 6},
        {"spread mapped", fkDistance, 49, 1, 48, true, {3, 7, 9, 20, 30, 41}, 76, false, {}, 1, 6},
        {"distance 2..3", fkDistance, 49, 2, 2, false, {3, 7, 9, 20, 30, 41}, 2, true, {}, 2, 3},
        {"position 1 at 5", fkPosition, 50, 1, 5, false, {5, 7, 9, 20, 30, 41}, 5, true, {}, 1},
        {"position 1 at 6", fkPosition, 50, 1, 5, false, {6, 7, 9, 20, 30, 41}, 6, false, {}, 1},
        {"position 1 mapped", fkPosition, 50, 1, 5, true, {3, 7, 9, 20, 30, 41}, 6, false, {}, 1},
        {"position 6", fkPosition, 50, 41, 41, false, {3, 7, 9, 20, 30, 41}, 41, true, {}, 6},
    };
    // plain maps point i to i, and even maps it to 2i. So the points 1..6 become 2, 4, …, 12,
    // whose sum is 42 and which hold no odd number.
    const TShortIntArray plain = Numbers(1, 49, 1), even = Numbers(2, 49, 2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TFilterUnit unit;
        // The unit is set up again for each row, so filters from earlier rows never mix in. The
        // last argument turns the proportional weights off.
        unit.InitFilters(49, 6, r.evenNumbers ? &even : &plain, false);
        // Each row can fail the pass check in either of two ways. The value may lie outside
        // from..to, or, as with the mapped spread of 76, it may lie beyond the allowed array of
        // length 49.
        TFilterParams p = Params(r.kind, AllowedRange(r.length, r.from, r.to));
        p.GroupNumbers = r.group;
        p.Pos1 = r.pos1;
        p.Pos2 = r.pos2;
        const TFilterClass& f = unit.CreateFilter(p);
        // FilterValue is given points that are already mapped, while Passes gets the raw points
        // and must do the mapping itself.
        EXPECT_EQ(unit.FilterValue(f, MapPoints(r.points, unit.NumbersMap())), r.value);
        EXPECT_EQ(unit.Passes(f, r.points), r.passes);
    }
}

// Each value here is out of reach: position 7 in a block of 6, distance position 0, and a sum of
// 21 against an allowed array of 20 entries. Each must give a plain failure.
TEST(FilterKinds, ValuesOutsideTheAllowedSetFailSafely) {
    TFilterUnit unit;
    unit.InitFilters(49, 6, nullptr, false);
    // Positions outside the block and an allowed set too short for the value.
    TFilterParams position = Params(fkPosition, TBooleanArray(50, true));
    position.Pos1 = 7;
    TFilterParams distance = Params(fkDistance, TBooleanArray(49, true));
    distance.Pos1 = 0;
    distance.Pos2 = 2;
    const TFilterClass& pos = unit.CreateFilter(position);
    const TFilterClass& dist = unit.CreateFilter(distance);
    const TFilterClass& sum = unit.CreateFilter(Params(fkSum, TBooleanArray(20, true)));
    const TShortIntArray block{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(unit.Passes(pos, block));
    EXPECT_FALSE(unit.Passes(dist, block));
    EXPECT_FALSE(unit.Passes(sum, block));
}

// The pattern table was made for blocks of 6, so a block of 5 has no pattern to look up and the
// expected error is raised.
TEST(FilterKinds, ConsecutiveOfAnotherBlockSizeIsAnInternalError) {
    TFilterUnit unit;
    unit.InitFilters(49, 6, nullptr, false);
    const TFilterClass& f = unit.CreateFilter(Params(fkConsecutive, TBooleanArray(11, true)));
    EXPECT_EQ(ErrorOf([&] {
                  unit.Passes(f, TShortIntArray{1, 2, 3, 4, 5});
              }),
              "Filter class internal error : consecutive index not found");
}

// The fixed names are found through names[kind], which assumes that fkSum..fkConsecutive are the
// values 0..2. The set kinds add " #" and their SetIndex.
TEST(FilterKinds, Names) {
    TFilterUnit unit;
    unit.InitFilters(49, 6, nullptr, false);
    const std::vector<std::pair<TFilterParams, std::string>> cases = [] {
        std::vector<std::pair<TFilterParams, std::string>> c;
        const char* names[] = {"Sum", "O/E", "Consecutive"};
        for (uint8_t kind = fkSum; kind <= fkConsecutive; ++kind)
            c.push_back({Params(kind, {}), names[kind]});
        TFilterParams group = Params(fkGroup, {});
        group.SetIndex = 1;
        c.push_back({group, "Group #1"});
        TFilterParams distance = Params(fkDistance, {});
        distance.SetIndex = 2;
        c.push_back({distance, "Distance #2"});
        TFilterParams position = Params(fkPosition, {});
        position.SetIndex = 12;
        c.push_back({position, "Position #12"});
        return c;
    }();
    for (const auto& [params, name] : cases)
        EXPECT_EQ(unit.FilterName(unit.CreateFilter(params)), name);
    // A history filter loads its draw file when it is created, so even a name check needs a real
    // file.
    TFilterParams history = Params(fkHistory, {}, true);
    history.FileName = DataFile("history_6of49.txt");
    EXPECT_EQ(unit.FilterName(unit.CreateFilter(history)), "History Compare");
}

// The lengths are the partition counts of 1..12. Each entry holds the number of parts in p[0],
// followed by the parts in non-increasing order that sum to k. For example, the entry for 3 = 2 +
// 1 is {2, 2, 1}.
TEST(ConsecutivePatterns, EveryPartitionOnceInAscendingOrder) {
    const int lengths[] = {1, 2, 3, 5, 7, 11, 15, 22, 30, 42, 56, 77};
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        const TArrayOfShortIntArray table = MakeConsecutivePatterns(k);
        ASSERT_EQ(static_cast<int>(table.size()), lengths[k - 1]);
        for (size_t e = 0; e < table.size(); ++e) {
            const TShortIntArray& p = table[e];
            ASSERT_EQ(static_cast<int>(p.size()), p[0] + 1);
            int sum = 0;
            for (int i = 1; i <= p[0]; ++i) {
                EXPECT_GE(p[i], 1);
                if (i > 1) {
                    EXPECT_LE(p[i], p[i - 1]);
                }
                sum += p[i];
            }
            EXPECT_EQ(sum, k);
            // Comparing from index 1 skips the part count, so the order is decided by the parts
            // alone.
            if (e > 0) { // strictly ascending, so no partition twice
                EXPECT_TRUE(std::lexicographical_compare(
                    table[e - 1].begin() + 1, table[e - 1].end(), p.begin() + 1, p.end()));
            }
        }
        // The first partition is all ones. For k = 4 that is {4, 1, 1, 1, 1}, and the last one is
        // the single part {1, 4}.
        TShortIntArray ones(static_cast<size_t>(k) + 1, 1);
        ones[0] = static_cast<int8_t>(k);
        EXPECT_EQ(table.front(), ones);
        EXPECT_EQ(table.back(), (TShortIntArray{1, static_cast<int8_t>(k)}));
    }
    // Sizes outside 1..12 give no table.
    EXPECT_TRUE(MakeConsecutivePatterns(0).empty());
    EXPECT_TRUE(MakeConsecutivePatterns(13).empty());
}

TEST(ConsecutivePatterns, Texts) {
    TFilterUnit unit;
    unit.InitFilters(49, 6, nullptr, false);
    std::vector<std::string> six;
    // There is one text per partition, with each part written as a digit, in the same ascending
    // order as the table.
    for (int i = 0; i < unit.PatternCount(); ++i) six.push_back(unit.PatternText(i));
    EXPECT_EQ(six, (std::vector<std::string>{"111111", "21111", "2211", "222", "3111", "321", "33",
                                             "411", "42", "51", "6"}));
    EXPECT_EQ(unit.PatternText(-1), "");
    EXPECT_EQ(unit.PatternText(11), "");

    // Parts above 9 are written as letters, 10 as A, 11 as B and 12 as C. Index 76 is the last of
    // the 77 partitions of 12, and index 75 is the partition 11 + 1.
    unit.InitFilters(99, 12, nullptr, false);
    EXPECT_EQ(unit.PatternText(76), "C");
    EXPECT_EQ(unit.PatternText(1), "21111111111");
    EXPECT_EQ(unit.PatternText(75), "B1");
    unit.InitFilters(99, 11, nullptr, false);
    EXPECT_EQ(unit.PatternText(unit.PatternCount() - 1), "B");
    unit.InitFilters(99, 10, nullptr, false);
    EXPECT_EQ(unit.PatternText(unit.PatternCount() - 1), "A");
}

TEST(HistoryCompare, JudgesEveryDrawOfTheFile) {
    TFilterUnit unit;
    unit.InitFilters(49, 6, nullptr, false);
    // Allowed holds 0..2 common numbers. A block fails once any one draw shares more numbers with
    // it, as the "three" and "lastDraw" cases below show.
    TFilterParams p = Params(fkHistory, AllowedRange(7, 0, 2), true);
    p.FileName = DataFile("history_6of49.txt");
    const TFilterClass& upTo2 = unit.CreateFilter(p);
    p.Allowed = AllowedRange(7, 0, 3);
    const TFilterClass& upTo3 = unit.CreateFilter(p);
    // The file holds three draws, and each filter loads its own copy of them.
    ASSERT_EQ(upTo2.Loader()->DrawCount(), 3);

    const TShortIntArray drawn{3, 17, 22, 35, 41, 48};   // the first draw itself
    const TShortIntArray three{1, 2, 3, 4, 17, 22};      // 3 in common with the first draw
    const TShortIntArray one{1, 2, 3, 4, 5, 6};          // 1 with the first, 1 with the third
    const TShortIntArray lastDraw{5, 9, 12, 18, 22, 30}; // 5 with the third draw only
    EXPECT_FALSE(unit.Passes(upTo2, drawn));
    EXPECT_FALSE(unit.Passes(upTo2, three));
    EXPECT_TRUE(unit.Passes(upTo3, three));
    EXPECT_TRUE(unit.Passes(upTo2, one));
    EXPECT_FALSE(unit.Passes(upTo3, lastDraw));
    // History filters are guides.
    EXPECT_EQ(unit.Guides().size(), 2u);
    EXPECT_TRUE(unit.Normals().empty());
    EXPECT_TRUE(unit.PassesGuideFilters(one));
    EXPECT_FALSE(unit.PassesGuideFilters(three));
}

TEST(HistoryCompare, EmptyFilePassesEverything) {
    TTempDir dir;
    // Blank lines and a line without numbers add no draw.
    WriteAll(dir.File("empty.txt"), "\n\nno numbers here\n");
    TFilterUnit unit;
    unit.InitFilters(49, 6, nullptr, false);
    TFilterParams p = Params(fkHistory, AllowedRange(7, 0, 0), true);
    p.FileName = dir.File("empty.txt");
    const TFilterClass& f = unit.CreateFilter(p);
    EXPECT_EQ(f.Loader()->DrawCount(), 0);
    // With no draw to compare, even a filter that allows only 0 common numbers passes every block.
    EXPECT_TRUE(unit.Passes(f, TShortIntArray{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(unit.Passes(f, TShortIntArray{44, 45, 46, 47, 48, 49}));
}

// Draw files list the numbers in the order they were drawn.
TEST(HistoryCompare, UnsortedDrawsCountEveryCommonNumber) {
    TTempDir dir;
    // Here 48, 3 and 17 match the first block below. Putting 49 in place of 48 leaves 2 matches.
    WriteAll(dir.File("drawn.txt"), "48 3 35 17 41 22\n");
    TFilterUnit unit;
    unit.InitFilters(49, 6, nullptr, false);
    TFilterParams p = Params(fkHistory, AllowedRange(7, 0, 2), true);
    p.FileName = dir.File("drawn.txt");
    const TFilterClass& f = unit.CreateFilter(p);
    EXPECT_FALSE(unit.Passes(f, TShortIntArray{1, 2, 3, 17, 40, 48})); // 3 in common
    EXPECT_TRUE(unit.Passes(f, TShortIntArray{1, 2, 3, 17, 40, 49}));  // 2 in common
}

TEST(HistoryCompare, FileErrors) {
    TTempDir dir;
    WriteAll(dir.File("big.txt"), "1 2 3 4 5 6\n3 100 5\n");
    TFilterUnit unit;
    unit.InitFilters(49, 6, nullptr, false);
    TFilterParams p = Params(fkHistory, AllowedRange(7, 0, 6), true);
    p.FileName = dir.File("missing.txt");
    // A missing file and a folder give the same message.
    EXPECT_EQ(ErrorOf([&] { unit.CreateFilter(p); }),
              "File " + dir.File("missing.txt") + " could not be found");
    p.FileName = dir.Str(); // a folder is no draw file either
    EXPECT_EQ(ErrorOf([&] { unit.CreateFilter(p); }), "File " + dir.Str() + " could not be found");
    p.FileName = dir.File("big.txt");
    // The limit is 99 even though the game was set up with 49 numbers.
    EXPECT_EQ(ErrorOf([&] { unit.CreateFilter(p); }), "Found a number (100) bigger than 99.");
    EXPECT_EQ(unit.FilterCount(), 0); // a failed creation registers nothing
}

// Weight is PriorityPercent / 100. With proportional weights, EffectiveWeight is also divided by
// the 10 blocks of the covering: 0.5 / 10 = 0.05.
TEST(FilterWeights, PriorityOverHundredAndProportionalToBlocks) {
    TCoverClass cover;
    ASSERT_TRUE(cover.SetBlockParameters(49, 6));
    for (int r = 0; r < 10; ++r) cover.AddBlock(r * 1000);
    for (bool proportional : {false, true}) {
        TFilterUnit unit;
        unit.InitFilters(49, 6, nullptr, proportional);
        unit.AttachCovering(&cover);
        EXPECT_EQ(unit.WeightSum(), 0);
        TFilterParams normal = Params(fkSum, AllowedRange(SumAllowedLength, 0, 200));
        normal.PriorityPercent = 50;
        TFilterClass& f = unit.CreateFilter(normal);
        TFilterParams guide = Params(fkOddEven, AllowedRange(7, 0, 6), true);
        guide.PriorityPercent = 100;
        unit.CreateFilter(guide);
        EXPECT_EQ(f.Params.Weight, 0); // until refreshed
        unit.RefreshWeights();
        EXPECT_DOUBLE_EQ(f.Params.Weight, 0.5);
        EXPECT_DOUBLE_EQ(f.Params.EffectiveWeight, proportional ? 0.05 : 0.5);
        // WeightSum adds only the normal filters. The guide's 100 % is left out.
        EXPECT_DOUBLE_EQ(unit.WeightSum(), proportional ? 0.05 : 0.5); // guides don't count
    }
}

// With only a guide filter there is no normal filter, so the energy and the improvement stay at 0.
TEST(FilterCounts, NoNormalFilterAddsNothing) {
    TCoverClass cover;
    ASSERT_TRUE(cover.SetBlockParameters(12, 4));
    cover.AddBlock(0);
    TFilterUnit unit;
    unit.InitFilters(12, 4, nullptr, false);
    unit.AttachCovering(&cover);
    unit.CreateFilter(Params(fkOddEven, AllowedRange(5, 2, 2), true));
    unit.ResetCounts();
    unit.RefreshWeights();
    EXPECT_FALSE(unit.HasScoringFilters());
    EXPECT_EQ(unit.FilterDeltaEnergy(1, TShortIntArray{1, 3, 5, 7}), 0);
    EXPECT_EQ(unit.ImprovementTerm(), 0);
    EXPECT_EQ(unit.CurrentPassAll, 1); // every block passes an empty set of filters
}

TEST(FilterCounts, AllPassChangeIsWhatEntersTheEnergy) {
    TCoverClass cover;
    ASSERT_TRUE(cover.SetBlockParameters(12, 4));
    // The block mixed fails O/E and passes the sum filter. sumFails, with a sum of 42, passes O/E
    // and fails the sum filter.
    const TShortIntArray mixed{1, 2, 3, 5};    // 3 odd: fails O/E 2, passes sum 0..20
    const TShortIntArray bothPass{1, 2, 3, 4}; // 2 odd, sum 10
    const TShortIntArray oeFails{1, 3, 5, 9};  // 4 odd, sum 18
    const TShortIntArray sumFails{9, 10, 11, 12};
    cover.AddBlock(RankOf(mixed));
    TFilterUnit unit;
    unit.InitFilters(12, 4, nullptr, false);
    unit.AttachCovering(&cover);
    TFilterParams oe = Params(fkOddEven, AllowedRange(5, 2, 2));
    oe.PriorityPercent = 30;
    TFilterParams sum = Params(fkSum, AllowedRange(SumAllowedLength, 0, 20));
    sum.PriorityPercent = 40;
    TFilterClass& fOE = unit.CreateFilter(oe);
    TFilterClass& fSum = unit.CreateFilter(sum);
    unit.ResetCounts();
    unit.RefreshWeights();
    // After ResetCounts the single counts are -1 until first needed, which marks them as not
    // counted yet.
    EXPECT_EQ(fOE.CurrentCount, -1);
    // mixed passes no full set and bothPass passes both filters, so pass-all goes from 0 to 1. The
    // energy change is 1 × (0.3 + 0.4) = 0.7.
    EXPECT_DOUBLE_EQ(unit.FilterDeltaEnergy(1, bothPass), 0.7);
    EXPECT_EQ(unit.TrialPassAll, 1);
    EXPECT_EQ(fOE.TrialCount, 1);
    EXPECT_EQ(fSum.TrialCount, 1);
    // Both failing: single counts change, the energy does not.
    EXPECT_EQ(unit.FilterDeltaEnergy(1, sumFails), 0);
    EXPECT_EQ(fOE.TrialCount, 1);
    EXPECT_EQ(fSum.TrialCount, 0);
    // AcceptTrial takes the last judged trial, so bothPass is judged again first.
    unit.FilterDeltaEnergy(1, bothPass);
    unit.AcceptTrial();
    // AcceptTrial changes only the counts. The covering block is replaced by hand so that later
    // judging of block 1 sees bothPass.
    cover.Block(1)->ResetFromRank(RankOf(bothPass));
    // 0.7 × (current 1 − best 0).
    EXPECT_DOUBLE_EQ(unit.ImprovementTerm(), 0.7);
    unit.StoreBestCounts();
    // oeFails has 4 odd numbers, so pass-all would go from 1 to 0. The improvement follows this
    // trial against the stored best: 0.7 × (0 − 1).
    EXPECT_DOUBLE_EQ(unit.FilterDeltaEnergy(1, oeFails), -0.7);
    EXPECT_DOUBLE_EQ(unit.ImprovementTerm(), -0.7);
    EXPECT_EQ(unit.BestCount(fOE), 1);
}

// Random replacements, accepted or not, keep every count equal to a recount.
TEST(FilterCounts, StayExactUnderRandomMoves) {
    // The fixed seed makes the 400 moves repeat the same way on every run.
    const int v = 12, k = 4;
    TCoverClass cover;
    ASSERT_TRUE(cover.SetBlockParameters(v, k));
    std::mt19937 random(7);
    const int32_t blocks = Binomial(v, k);
    for (int i = 0; i < 15; ++i) cover.AddBlock(static_cast<int32_t>(random() % blocks));
    const TShortIntArray numbers{3, 5, 8, 9, 10, 11, 20, 21, 22, 30, 33, 40};
    TFilterUnit unit;
    // Twelve My numbers for 12 points give a full map, so filters judge the mapped values. The
    // weights are also proportional here.
    unit.InitFilters(v, k, &numbers, true);
    unit.AttachCovering(&cover);
    TFilterParams sum = Params(fkSum, AllowedRange(SumAllowedLength, 40, 80));
    TFilterParams oe = Params(fkOddEven, AllowedRange(5, 1, 3));
    TFilterParams cons = Params(fkConsecutive, AllowedRange(5, 0, 2));
    TFilterParams group = Params(fkGroup, AllowedRange(5, 1, 4));
    group.GroupNumbers = {8, 9, 10, 30};
    TFilterParams guide = Params(fkPosition, AllowedRange(41, 1, 8), true);
    guide.Pos1 = 1;
    for (TFilterParams* p : {&sum, &oe, &cons, &group, &guide}) unit.CreateFilter(*p);
    unit.ResetCounts();
    unit.RefreshWeights();
    const double weightSum = unit.WeightSum();
    ASSERT_GT(weightSum, 0);

    // Only normal filters count toward passing all, and the guide is ignored.
    auto passesAll = [&](std::span<const int8_t> points) {
        for (const TFilterClass* f : unit.Normals())
            if (!unit.Passes(*f, points)) return false;
        return true;
    };
    // With a filter, counts the blocks that pass it. With nullptr, counts the blocks that pass
    // every normal filter.
    auto recount = [&](const TFilterClass* f) {
        int n = 0;
        for (int pos = 1; pos <= cover.BlockCount(); ++pos)
            n += (f ? unit.Passes(*f, cover.Block(pos)->Points)
                    : passesAll(cover.Block(pos)->Points))
                     ? 1
                     : 0;
        return n;
    };
    int accepted = 0, improved = 0;
    int32_t bestAll = unit.BestPassAll;
    for (int move = 0; move < 400; ++move) {
        const int j = 1 + static_cast<int>(random() % cover.BlockCount());
        TShortIntArray points(k);
        BlockFromRank(static_cast<int32_t>(random() % blocks), v, points);
        // Only the change in pass-all enters the energy, with each block weighted by the whole
        // weight sum.
        const int expected =
            (passesAll(points) ? 1 : 0) - (passesAll(cover.Block(j)->Points) ? 1 : 0);
        ASSERT_DOUBLE_EQ(unit.FilterDeltaEnergy(j, points), weightSum * expected);
        ASSERT_EQ(unit.TrialPassAll, unit.CurrentPassAll + expected);
        // About half the moves are left as trials and never accepted, so a pending trial must not
        // spoil the next one.
        if (random() % 2 == 0) continue;
        // Other candidates were judged in between: judge the accepted move again.
        TShortIntArray other(k);
        BlockFromRank(static_cast<int32_t>(random() % blocks), v, other);
        unit.FilterDeltaEnergy(j, other);
        unit.FilterDeltaEnergy(j, points);
        unit.AcceptTrial();
        cover.Block(j)->ResetFromRank(BlockRank(points, v));
        ++accepted;
        // Every count must match a full recount of the covering after the block is written back.
        ASSERT_EQ(unit.CurrentPassAll, recount(nullptr));
        for (TFilterClass* f : unit.Normals()) {
            ASSERT_EQ(f->CurrentCount, recount(f)) << unit.FilterName(*f);
            // Once accepted, the trial counts equal the current counts.
            ASSERT_EQ(unit.TrialCount(*f), f->CurrentCount);
        }
        // The best pass-all is followed locally, so the improvement term can be checked as
        // weightSum × (current − best).
        ASSERT_DOUBLE_EQ(unit.ImprovementTerm(), weightSum * (unit.CurrentPassAll - bestAll));
        if (unit.ImprovementTerm() > 0) {
            unit.StoreBestCounts();
            bestAll = unit.CurrentPassAll;
            ++improved;
            for (TFilterClass* f : unit.Normals()) ASSERT_EQ(unit.BestCount(*f), f->CurrentCount);
        }
        // ResetCounts recounts pass-all and the best value, but leaves the single counts at -1
        // until a filter is judged again.
        if (accepted % 50 == 0) { // a reset counts lazily again
            unit.ResetCounts();
            bestAll = unit.BestPassAll;
            ASSERT_EQ(unit.CurrentPassAll, recount(nullptr));
            for (const TFilterClass* f : unit.Normals()) ASSERT_EQ(f->CurrentCount, -1);
        }
    }
    EXPECT_GT(accepted, 100);
    EXPECT_GT(improved, 0);
    // Four normal filters, since the position filter was made a guide.
    EXPECT_EQ(unit.Normals().size(), 4u);
}

TEST(FilterKinds, PointsStandForThemselvesWithoutACompleteSelection) {
    const TShortIntArray few{10, 20, 30};
    const TShortIntArray unsorted{40, 10, 30, 20, 50, 60, 70};
    TFilterUnit unit;
    // With no list, or with fewer numbers than v = 7, the map stays empty and points keep their
    // own values. The points 1..6 then sum to 21.
    for (const TShortIntArray* numbers : {static_cast<const TShortIntArray*>(nullptr), &few}) {
        unit.InitFilters(7, 6, numbers, false);
        EXPECT_TRUE(unit.NumbersMap().empty());
        const TFilterClass& f =
            unit.CreateFilter(Params(fkSum, AllowedRange(SumAllowedLength, 21, 21)));
        EXPECT_TRUE(unit.Passes(f, TShortIntArray{1, 2, 3, 4, 5, 6}));
    }
    // The list is sorted for the map, so point 1 stands for 10. Point 8 is beyond the 7 numbers
    // and raises an error.
    unit.InitFilters(7, 6, &unsorted, false); // the map is ascending
    TFilterParams first = Params(fkPosition, AllowedRange(71, 10, 10));
    first.Pos1 = 1;
    const TFilterClass& f = unit.CreateFilter(first);
    EXPECT_TRUE(unit.Passes(f, TShortIntArray{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ErrorOf([&] {
                  unit.Passes(f, TShortIntArray{1, 2, 3, 4, 5, 8});
              }),
              "Point 8 has no selected number.");
}
