/*
 * Checks THitsDisplayClass, which turns a covering's block ranks into one hit profile per category
 * m and shows it as a grid, as clipboard text and as folded rows. Each profile is the count of
 * blocks sharing 0..m points with a draw, together with how many draws give that profile. Show(m,
 * fold) computes a category's store only once, reporting progress through OnProgress, and later
 * calls only refold or re-sort the stored profiles. The helpers read grid rows, folded rows and
 * store contents, and BruteProfiles recomputes the profiles independently so the two can be
 * compared.
 */
#include <gtest/gtest.h>

#include "ErrorTextU.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ErrorsU.h"
#include "core/nCkU.h"
#include "coverage/HitsDisplayU.h"

using namespace corvina;
using corvina::testutil::ErrorOf;

namespace {

// Reads one grid row left to right by calling CellText for every column from 0 to ColCount() - 1.
std::vector<std::string> Row(const THitsDisplayClass& hits, int row) {
    std::vector<std::string> cells;
    for (int col = 0; col < hits.ColCount(); ++col) cells.push_back(hits.CellText(col, row));
    return cells;
}

// FoldedRows is indexed from 1, so this collects each shown row's draw count in display order.
std::vector<int32_t> RowDraws(const THitsDisplayClass& hits) {
    std::vector<int32_t> draws;
    for (int i = 1; i <= hits.FoldedRows.Count(); ++i)
        draws.push_back(hits.FoldedRows.GetRecord(i)->Draws);
    return draws;
}

// Independent profiles: draws as bit patterns, common points counted per block point;
// ordered best divisions first (levels 12 down to 1, larger first).
std::vector<std::pair<std::vector<int>, int>>
BruteProfiles(const std::vector<std::vector<int>>& blocks,
              const std::vector<std::vector<bool>>& draws) {
    // Maps each distinct profile to its number of draws, so equal profiles from different draws
    // are counted under one key.
    std::map<std::vector<int>, int> counts;
    for (const auto& d : draws) {
        // Holds 13 levels for 0..12 common points, which covers every block size up to 12.
        std::vector<int> hits(13, 0);
        for (const auto& b : blocks) {
            int common = 0;
            // The draw is indexed by point value, so this adds 1 for each block point the draw
            // contains.
            for (int p : b) common += d[p];
            ++hits[common];
        }
        ++counts[hits];
    }
    std::vector<std::pair<std::vector<int>, int>> out(counts.begin(), counts.end());
    // Reverses the profile and drops level 0, so comparing keys looks at the highest level first.
    // For example, a profile with one block at level 3 sorts ahead of any profile with none there.
    auto key = [](const std::vector<int>& h) { return std::vector<int>(h.rbegin(), h.rend() - 1); };
    std::sort(out.begin(), out.end(),
              [&](const auto& a, const auto& b) { return key(a.first) > key(b.first); });
    return out;
}

// Reads category m's store from record 1 to Count(). The tests expect this order to equal
// BruteProfiles' best-first order.
std::vector<std::pair<std::vector<int>, int>> StoreContents(THitsDisplayClass& hits, int m) {
    std::vector<std::pair<std::vector<int>, int>> out;
    const THitProfileStore* store = hits.ProfileStore(m);
    for (int i = 1; i <= store->Count(); ++i) {
        const THitProfile* p = store->GetRecord(i);
        out.emplace_back(std::vector<int>(p->Hits.begin(), p->Hits.end()), p->Draws);
    }
    return out;
}

// Gives 128 flags indexed by point value, which is enough for any int8_t point up to 127.
std::vector<bool> Bits(const std::vector<int8_t>& points) {
    std::vector<bool> bits(128, false);
    for (int8_t p : points) bits[p] = true;
    return bits;
}

} // namespace

// One block {1,2,3}, v = 5, k = 3, category 3: 1 draw with 3 hits, 6 with 2, 3 with 1.
TEST(HitsDisplay, SingleBlockExample) {
    // The only block has rank 0, which is {1,2,3} for v = 5 and k = 3. Category 3 has C(5,3) = 10
    // draws: 1 holds all three points, 3*2 = 6 hold two, and 3 hold one.
    THitsDisplayClass hits(5, 3, 6, false, [] { return std::vector<int32_t>{0}; });
    std::vector<std::pair<int32_t, int32_t>> progress;
    hits.OnProgress = [&](int32_t done, int32_t total) { progress.emplace_back(done, total); };
    hits.Show(3, 3);

    ASSERT_EQ(hits.ProfileStore(3)->Count(), 3);
    // Expects one report per draw, 1..10 of 10, followed by a closing (0, 0).
    EXPECT_EQ(progress.size(), 11u);
    EXPECT_EQ(progress.front(), std::make_pair(1, 10));
    EXPECT_EQ(progress[9], std::make_pair(10, 10));
    EXPECT_EQ(progress.back(), std::make_pair(0, 0));
    EXPECT_TRUE(hits.GridVisible());
    // There are 8 columns: the label, levels 3..0, Total, % and Sum %. There are 6 rows: the
    // heading, three profiles, the 0H row and the 0% row.
    EXPECT_EQ(hits.ColCount(), 8);
    EXPECT_EQ(hits.RowCount(), 6);

    using V = std::vector<std::string>;
    EXPECT_EQ(Row(hits, 0), (V{"", "3", "2", "1", "0", "Total", "%", "Sum %"}));
    EXPECT_EQ(Row(hits, 1), (V{"", "1", "0", "0", "0", "1", "  10.00%", "  10.00%"}));
    EXPECT_EQ(Row(hits, 2), (V{"", "0", "1", "0", "0", "6", "  60.00%", "  70.00%"}));
    EXPECT_EQ(Row(hits, 3), (V{"", "0", "0", "1", "0", "3", "  30.00%", " 100.00%"}));
    // Counts are cumulative: a 0H cell counts the draws in which no block reaches that level or
    // more. No block reaches 3 in 10 - 1 = 9 draws, and none reaches 2 in the 3 draws with one
    // hit. The Total is the category's draw count.
    EXPECT_EQ(Row(hits, 4), (V{"0H", "9", "3", "0", "0", "10", "", ""}));
    EXPECT_EQ(Row(hits, 5), (V{"0%", "  90.00%", "  30.00%", "   0.00%", "   0.00%", "", "", ""}));
    // Both row 6 and row -1 lie outside rows 0..5, so each raises the grid error.
    EXPECT_EQ(ErrorOf([&] { hits.CellText(0, 6); }), "SG-Error 1");
    EXPECT_EQ(ErrorOf([&] { hits.CellText(0, -1); }), "SG-Error 1");

    // The rule is 72 dashes, eight fields of width 9. In the clipboard text every cell is
    // right-aligned in 9 characters, so a percentage gets one more leading space than in the grid.
    const std::string rule = std::string(72, '-') + "\r\n";
    const std::string clip = hits.ClipboardText();
    // Splits the text at the 0H row, the first line whose label field ends in "0H".
    EXPECT_EQ(clip.substr(0, clip.find("       0H")),
              "Details information on 3 hits\r\n" + rule +
                  "                 3        2        1        0    Total        %    Sum %\r\n" +
                  rule +
                  "                 1        0        0        0        1   10.00%   10.00%\r\n"
                  "                 0        1        0        0        6   60.00%   70.00%\r\n"
                  "                 0        0        1        0        3   30.00%  100.00%\r\n");
    EXPECT_EQ(clip.substr(clip.find("       0H")),
              "       0H        9        3        0        0       10                  \r\n"
              "       0%   90.00%   30.00%    0.00%    0.00%                           \r\n");

    // Fold 12 keeps rows with different best divisions apart.
    hits.Show(3, 12);
    // All three profiles have different best divisions, so they stay three rows in best-first
    // order.
    EXPECT_EQ(RowDraws(hits), (std::vector<int32_t>{1, 6, 3}));
    // Orders the rows by draw count, largest first.
    hits.SortOnOccurrence();
    EXPECT_EQ(RowDraws(hits), (std::vector<int32_t>{6, 3, 1}));
    // The Sum % of the second row now adds the 6 and 3 draws: 9 of 10 draws is 90%.
    EXPECT_EQ(hits.CellText(7, 2), "  90.00%");
    // Sorting on the winning division again is a new show.
    hits.Show(3, 12);
    // Showing again restores the profile order from the stored profiles without recounting, so no
    // further progress is reported.
    EXPECT_EQ(RowDraws(hits), (std::vector<int32_t>{1, 6, 3}));
    EXPECT_EQ(progress.size(), 11u); // computed once
}

TEST(HitsDisplay, ProfilesMatchBruteForce) {
    struct Case {
        int v, k, blocks;
        std::vector<int> categories;
        int blockPoints = 0; // the blocks use points 1..blockPoints only (0: all)
    } cases[] = {{10, 4, 12, {1, 2, 3, 4, 5, 6}},
                 {9, 3, 1, {2, 3}},
                 {70, 3, 25, {2}},
                 {70, 3, 25, {2}, 64}, // draws above 64, blocks below
                 {13, 6, 9, {6}}};
    for (const auto& c : cases) {
        // Blocks drawn from 1..blockPoints leave the higher points to the draws alone.
        const int pointsUsed = c.blockPoints > 0 ? c.blockPoints : c.v;
        std::mt19937 gen(static_cast<unsigned>(c.v));
        // The random rank picks a block among points 1..pointsUsed, and it is then ranked again
        // over all v points, which is the numbering the display uses.
        std::uniform_int_distribution<int32_t> pick(0, Binomial(pointsUsed, c.k) - 1);
        std::vector<int32_t> ranks;
        std::vector<std::vector<int>> blocks;
        for (int i = 0; i < c.blocks; ++i) {
            std::vector<int8_t> p(c.k);
            BlockFromRank(pick(gen), pointsUsed, p);
            ranks.push_back(BlockRank(p, c.v));
            blocks.emplace_back(p.begin(), p.end());
        }
        // Profiles built with and without masks must agree.
        for (bool masks : {false, true}) {
            THitsDisplayClass hits(c.v, c.k, 1, false, [&] { return ranks; });
            hits.UseMasks = masks;
            for (int m : c.categories) {
                std::vector<std::vector<bool>> draws;
                // Starting from m zeros, NextCombination steps through every m-subset of 1..v; the
                // total check below confirms that all C(v, m) draws were seen.
                std::vector<int8_t> d(m, 0);
                while (NextCombination(d, c.v)) draws.push_back(Bits(d));
                hits.Show(m, 3);
                EXPECT_EQ(StoreContents(hits, m), BruteProfiles(blocks, draws))
                    << c.v << " " << c.k << " m=" << m << " masks=" << masks;
                int64_t total = 0;
                for (const auto& r : StoreContents(hits, m)) total += r.second;
                // Each draw falls into exactly one profile, so the store's draws add up to C(v,
                // m).
                EXPECT_EQ(total, Binomial(c.v, m));
            }
        }
    }
}

TEST(HitsDisplay, FilteredUsesTheAllowedBlocks) {
    const int v = 10, k = 4;
    // These five ranks are the covering, and the blocks are rebuilt from them for the brute-force
    // count.
    const std::vector<int32_t> best = {0, 17, 93, 150, 201};
    std::vector<std::vector<int>> blocks;
    for (int32_t r : best) {
        std::vector<int8_t> p(k);
        BlockFromRank(r, v, p);
        blocks.emplace_back(p.begin(), p.end());
    }
    TIntArray allowed;
    std::vector<std::vector<bool>> draws;
    // Every seventh rank from 3 below C(10,4) = 210 gives 30 allowed blocks, and these are the
    // only draws counted.
    for (int32_t r = 3; r < Binomial(v, k); r += 7) {
        allowed.push_back(r);
        std::vector<int8_t> p(k);
        BlockFromRank(r, v, p);
        draws.push_back(Bits(p));
    }
    // Filtered mode given an allowed list takes its draws from that list, and the caption and
    // clipboard heading say "(Filtered)".
    THitsDisplayClass hits(
        v, k, 3, true, [&] { return best; }, allowed);
    EXPECT_EQ(hits.Caption(), "Detailed Hits Analysis (Filtered)");
    hits.Show(k, 3);
    EXPECT_EQ(StoreContents(hits, k), BruteProfiles(blocks, draws));
    EXPECT_EQ(hits.DrawCount(k), static_cast<int32_t>(allowed.size()));
    // Column k + 2 is Total, and row RowCount() - 2 is the 0H row, so this shows the 30 allowed
    // draws.
    EXPECT_EQ(hits.CellText(k + 2, hits.RowCount() - 2), std::to_string(allowed.size()));
    EXPECT_EQ(hits.ClipboardText().substr(0, 45),
              "Details information on 4 hits (Filtered)\r\n---");

    // In filtered mode the category has to equal k.
    EXPECT_EQ(ErrorOf([&] { hits.Show(3, 3); }), "Filtered analysis : m <> k");
    EXPECT_EQ(ErrorOf([&] { THitsDisplayClass(v, k, 3, true, [&] { return best; }); }),
              "Error : No mother covering or guide filters have been defined.");
}

// Profiles given directly (levels 4..0, in profile order) to check the folding rules.
TEST(HitsDisplay, FoldingRules) {
    // Each level list gives levels 4, 3, 2, 1 and 0 in that order, and the profiles are listed
    // best first.
    const std::vector<std::pair<std::array<int, 5>, int>> profiles = {
        {{1, 1, 0, 2, 6}, 4}, // P0
        {{1, 0, 3, 2, 5}, 5}, // P1
        {{1, 0, 1, 4, 5}, 3}, // P2
        {{0, 2, 1, 1, 7}, 7}, // P3
        {{0, 2, 0, 3, 6}, 3}, // P4
        {{0, 0, 2, 1, 8}, 2}, // P5
        {{0, 0, 2, 0, 9}, 2}, // P6
        {{0, 0, 1, 5, 5}, 7}, // P7
        {{0, 0, 0, 3, 8}, 1}, // P8
    };
    // With no rank supplier the category is filled directly below, and Show folds what is stored.
    THitsDisplayClass hits(10, 4, 4, false, nullptr);
    for (const auto& [levels, draws] : profiles) {
        auto p = std::make_unique<THitProfile>();
        // Puts the list into Hits by level, so Hits[4] takes the first entry.
        for (int j = 0; j <= 4; ++j) p->Hits[4 - j] = levels[j];
        p->Draws = draws;
        hits.ProfileStore(4)->AddRecord(std::move(p));
    }
    struct Case {
        int fold;
        std::vector<int32_t> draws;
    } cases[] = {
        {0, {4, 5, 3, 7, 3, 2, 2, 7, 1}}, {-5, {4, 5, 3, 7, 3, 2, 2, 7, 1}},
        {1, {4, 5, 3, 7, 3, 4, 7, 1}},    {2, {4, 8, 10, 4, 7, 1}},
        {3, {12, 10, 4, 7, 1}},           {12, {12, 10, 4, 7, 1}},
        {40, {12, 10, 4, 7, 1}},
    };
    // Fold 0 and negative folds show all 9 profiles. At fold 1 only P5 and P6 merge (2+2 = 4);
    // they agree from level 4 down to 2. Fold 2 also merges P1 and P2 (5+3) and P3 and P4 (7+3).
    // From fold 3 on, P0..P2 become one row of 12. P5/P6 and P7 stay apart, since they share best
    // level 2 but have 2 and 1 blocks there, so folds 3, 12 and 40 give the same rows.
    for (const auto& c : cases) {
        hits.Show(4, c.fold);
        EXPECT_EQ(RowDraws(hits), c.draws) << "fold " << c.fold;
    }

    using V = std::vector<std::string>;
    hits.Show(4, 1);
    // A merged row shows a range where its profiles differ. The 4 draws are 4/210 = 1.90%, and the
    // rows up to here total 26/210 = 12.38%.
    EXPECT_EQ(Row(hits, 6), (V{"", "0", "0", "2", "0 - 1", "8 - 9", "4", "   1.90%", "  12.38%"}));
    hits.Show(4, 3);
    // P0..P2 merged: 12/210 = 5.71%.
    EXPECT_EQ(Row(hits, 1),
              (V{"", "1", "0 - 1", "0 - 3", "2 - 4", "5 - 6", "12", "   5.71%", "   5.71%"}));
    // P3 and P4 merged: 10/210 = 4.76%, and with the row above 22/210 = 10.48%.
    EXPECT_EQ(Row(hits, 2),
              (V{"", "0", "2", "0 - 1", "1 - 3", "6 - 7", "10", "   4.76%", "  10.48%"}));
    // Draws in which no block reaches 4, 3, 2, 1, 0 matches.
    EXPECT_EQ(Row(hits, 6), (V{"0H", "22", "12", "1", "0", "0", "210", "", ""}));

    // Occurrence order: equal counts by the better profile first.
    hits.Show(4, 0);
    hits.SortOnOccurrence();
    std::vector<int32_t> level1;
    for (int i = 1; i <= hits.FoldedRows.Count(); ++i)
        level1.push_back(hits.FoldedRows.GetRecord(i)->High[1]);
    // Ties keep the better profile first: P3 before P7 at 7, P2 before P4 at 3, and P5 before P6
    // at 2.
    EXPECT_EQ(RowDraws(hits), (std::vector<int32_t>{7, 7, 5, 4, 3, 3, 2, 2, 1}));
    EXPECT_EQ(level1,
              (std::vector<int32_t>{1, 5, 2, 2, 4, 3, 1, 0, 3})); // P3 P7 P1 P0 P2 P4 P5 P6 P8
    // Column 8 is Sum % and row 9 the last profile: all 34 stored draws out of C(10,4) = 210.
    EXPECT_EQ(hits.CellText(8, 9), "  16.19%");                   // all 34 draws of 210
}

TEST(HitsDisplay, StoppingLeavesTheCategoryUncomputed) {
    THitsDisplayClass hits(5, 3, 3, false, [] { return std::vector<int32_t>{0}; });
    std::vector<std::pair<int32_t, int32_t>> progress;
    // Runs during the computation: a nested Show must be ignored, and at the third draw a stop is
    // requested.
    hits.OnProgress = [&](int32_t done, int32_t total) {
        progress.emplace_back(done, total);
        if (total == 0) return; // the closing report: idle again
        EXPECT_TRUE(hits.Busy());
        hits.Show(2, 3); // a nested show while busy is ignored
        if (done == 3) hits.StopRequested = true;
    };
    hits.Show(3, 3);
    // The stopped category stays empty and the grid hidden, while StopRequested is cleared and the
    // closing (0, 0) still arrives.
    EXPECT_TRUE(hits.ProfileStore(3)->IsEmpty());
    EXPECT_TRUE(hits.ProfileStore(2)->IsEmpty());
    EXPECT_FALSE(hits.GridVisible());
    EXPECT_FALSE(hits.StopRequested);
    EXPECT_FALSE(hits.Busy());
    EXPECT_EQ(progress,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {2, 10}, {3, 10}, {0, 0}}));

    hits.OnProgress = nullptr;
    hits.Show(3, 3);
    // With no callback the next Show computes fully and gives the 1, 6, 3 rows.
    EXPECT_EQ(RowDraws(hits), (std::vector<int32_t>{1, 6, 3}));
}

TEST(HitsDisplay, EdgeCategories) {
    // Category 10 with v = 49: C(49, 10) cannot be ranked; nothing is computed.
    int progressCalls = 0;
    THitsDisplayClass big(49, 6, 6, false, [] { return std::vector<int32_t>{0}; });
    big.OnProgress = [&](int32_t, int32_t) { ++progressCalls; };
    // Nothing is computed, no progress is reported and no error is raised.
    big.Show(10, 3);
    EXPECT_FALSE(big.GridVisible());
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(big.Caption(), "Detailed Hits Analysis");
    // Both category 0 and category 13 raise.
    EXPECT_EQ(ErrorOf([&] { big.Show(0, 3); }), "DisplayDetails - error Hit request 0");
    EXPECT_EQ(ErrorOf([&] { big.Show(13, 3); }), "DisplayDetails - error Hit request 13");

    // An empty covering: one profile with no hits at all; no draw reaches any level.
    THitsDisplayClass empty(6, 3, 2, false, [] { return std::vector<int32_t>{}; });
    // With no blocks, all C(6,2) = 15 draws share one profile.
    empty.Show(2, 3);
    EXPECT_EQ(RowDraws(empty), std::vector<int32_t>{15});
    EXPECT_EQ(Row(empty, 2),
              (std::vector<std::string>{"0H", "15", "15", "15", "15", "15", "", ""}));

    // The position is done/total as a percent, with halves rounded to even; a zero total gives -1.
    EXPECT_EQ(HitsProgressPosition(0, 0), -1);
    EXPECT_EQ(HitsProgressPosition(1, 8), 12); // 12.5 rounds to even
    EXPECT_EQ(HitsProgressPosition(3, 40), 8); // 7.5 rounds to even
    EXPECT_EQ(HitsProgressPosition(10, 10), 100);
}
