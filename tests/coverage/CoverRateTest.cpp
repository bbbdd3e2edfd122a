/*
 * Checks the counting of coverage rates: for a covering of k-point blocks on points 1..v, how many
 * m-subsets are met in at least t points by at least L blocks. A recursive brute-force count is
 * the reference. CoverRatesPass is compared with it directly, both with and without masks.
 * TCoverRatesThread is then driven through its usual sequence: Prepare sets L, SetRange sets the m
 * range and the smallest t, SetOnCell and SetOnFinished receive rows and the end, and Start and
 * Wait run one pass per m. Further cases cover failing or oversized runs, stopping, snapshots read
 * while another thread stores, and the row and clipboard texts.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/CoverU.h"
#include "core/nCkU.h"
#include "coverage/CoverRateU.h"

using namespace corvina;

namespace {

using Blocks = std::vector<TShortIntArray>;

// Independent count: subsets as bit patterns of v bits, common points by testing
// each block point against the pattern.
std::array<int32_t, 13> BruteRates(int v, int m, int L, const Blocks& blocks) {
    // Indexed by t (up to 12): counts[t] is the number of m-subsets that at least L blocks meet in
    // at least t points.
    std::array<int32_t, 13> counts{};
    std::vector<int> subset;
    // Enumerate m-subsets of 1..v recursively.
    std::function<void(int)> walk = [&](int next) {
        if (static_cast<int>(subset.size()) == m) {
            // A block sharing c points with the subset adds one to atLeast[0..c]; for example c =
            // 2 bumps entries 0, 1 and 2, so atLeast[0] is simply the block count.
            std::array<int, 13> atLeast{};
            for (const auto& block : blocks) {
                int common = 0;
                for (int8_t p : block)
                    for (int s : subset) common += (p == s);
                for (int t = 0; t <= common; ++t) ++atLeast[t];
            }
            // Stops at m, since no block can share more points than the subset has; counts[0] gets
            // every subset once there are at least L blocks.
            for (int t = 0; t <= m; ++t)
                if (atLeast[t] >= L) ++counts[t];
            return;
        }
        // Points are chosen ascending from next, so each subset is built exactly once; for v = 4,
        // m = 2 this gives {1,2}, {1,3}, ..., {3,4}.
        for (int p = next; p <= v; ++p) {
            subset.push_back(p);
            walk(p + 1);
            subset.pop_back();
        }
    };
    walk(1);
    return counts;
}

Blocks RandomBlocks(int v, int k, int count, unsigned seed) {
    // A fixed seed makes the blocks repeatable; ranks are drawn uniformly, so the same block may
    // appear more than once.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int32_t> pick(0, Binomial(v, k) - 1);
    Blocks blocks;
    for (int i = 0; i < count; ++i) {
        TShortIntArray points(k);
        BlockFromRank(pick(gen), v, points);
        blocks.push_back(points);
    }
    return blocks;
}

// Turns blocks into the rank list that TCoverRatesThread's snapshot callback returns.
std::vector<int32_t> Ranks(const Blocks& blocks, int v) {
    std::vector<int32_t> ranks;
    for (const auto& b : blocks) ranks.push_back(BlockRank(b, v));
    return ranks;
}

} // namespace

// Both ways of counting common points agree with the brute force, across the
// 64-point boundary of the masks, with duplicates, and for any L.
TEST(CoverRates, PassMatchesBruteForce) {
    struct Case {
        int v, k, m, L, blocks;
    } cases[] = {
        {9, 3, 3, 1, 6},    {9, 3, 3, 2, 12},  {9, 4, 2, 3, 10},  {10, 4, 6, 1, 8},
        {10, 4, 6, 4, 30},  {11, 5, 5, 1, 20}, {12, 6, 1, 9, 25}, {70, 3, 2, 1, 200},
        {99, 5, 2, 2, 300}, {8, 3, 4, 1, 0},   {8, 3, 3, 5, 4},   {12, 4, 4, 1, 495},
    };
    // Includes an empty covering ({8,3,4,1,0}), L above the block count ({8,3,3,5,4}: every count
    // is 0, even at t = 0), m = 1, v of 70 and 99, and 495 draws on C(12,4) = 495 ranks.
    for (const auto& c : cases) {
        const Blocks blocks = RandomBlocks(c.v, c.k, c.blocks, static_cast<unsigned>(c.v * c.m));
        const auto expected = BruteRates(c.v, c.m, c.L, blocks);
        // The same pass is run once for each way of counting common points.
        for (bool masks : {false, true}) {
            std::array<int32_t, 13> results{};
            // Starting at -1 shows that the pass stores the number of tested subsets instead of
            // adding to it; adding would end one short of C(v, m).
            std::atomic<int32_t> tested{-1};
            EXPECT_TRUE(
                CoverRatesPass(c.v, c.m, c.L, blocks, results, tested, std::stop_token(), masks));
            EXPECT_EQ(results, expected) << c.v << " " << c.k << " " << c.m << " " << c.L;
            EXPECT_EQ(tested.load(), Binomial(c.v, c.m));
        }
    }
    // Subsets above point 64 against blocks below it.
    const Blocks low = RandomBlocks(64, 4, 40, 8);
    std::array<int32_t, 13> results{};
    std::atomic<int32_t> tested{0};
    EXPECT_TRUE(CoverRatesPass(80, 3, 2, low, results, tested, std::stop_token()));
    EXPECT_EQ(results, BruteRates(80, 3, 2, low));
}

// The thread emits rows ordered by m and, within each m, by t; every value is checked against the
// brute force and against Results.
TEST(CoverRates, RowOrderAndValues) {
    // m from 2 to 7, min t 2, k = 6: every (t, m) with 2 <= t <= min(6, m), not (6, 6).
    const int v = 9, k = 6;
    const Blocks blocks = RandomBlocks(v, k, 7, 3);
    TCoverRatesThread thread(v, k, [&] { return Ranks(blocks, v); });
    // Prepare(2) sets L = 2; SetRange(2, 7, 2) asks for m from 2 to 7 with t from 2.
    thread.Prepare(2);
    thread.SetRange(2, 7, 2);
    std::vector<TCoverRateCell> cells;
    std::vector<std::string> statusInCell;
    std::vector<TCoverRatesEnd> ends;
    // The status is read inside the callback, so it shows the text of the pass that has just
    // finished (100.00%).
    thread.SetOnCell([&](const TCoverRateCell& cell) {
        cells.push_back(cell);
        statusInCell.push_back(thread.StatusText());
    });
    thread.SetOnFinished([&](TCoverRatesEnd end) { ends.push_back(end); });
    EXPECT_EQ(thread.StatusText(), "Finished");
    thread.Start();
    thread.Wait();

    std::vector<std::pair<int, int>> order;
    for (const auto& c : cells) order.emplace_back(c.t, c.m);
    // Nineteen rows: one for m = 2, two for m = 3, three for m = 4, four for m = 5, four for m = 6
    // (t = 6 is dropped because t = m = k) and five for m = 7.
    const std::vector<std::pair<int, int>> expected = {
        {2, 2}, {2, 3}, {3, 3}, {2, 4}, {3, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5},
        {2, 6}, {3, 6}, {4, 6}, {5, 6}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}};
    EXPECT_EQ(order, expected);
    for (const auto& c : cells) {
        // Every m-subset of 1..v is tested, whatever its coverage.
        EXPECT_EQ(c.Tested, Binomial(v, c.m));
        EXPECT_EQ(c.Covered, BruteRates(v, c.m, 2, blocks)[c.t]) << c.t << " " << c.m;
        EXPECT_EQ(c.Covered, thread.Results(c.t, c.m));
    }
    EXPECT_EQ(statusInCell.front(), "Computing x if 2 (L=2) : 100.00%");
    EXPECT_EQ(statusInCell.back(), "Computing x if 7 (L=2) : 100.00%");
    EXPECT_EQ(ends, std::vector<TCoverRatesEnd>{TCoverRatesEnd::Complete});
    EXPECT_EQ(thread.StatusText(), "Finished");
}

// No subset can reach L, whether there are no blocks at L = 1 or only 5 blocks at L = 6, so every
// row is 0.
TEST(CoverRates, EmptyCoveringAndLargeL) {
    const int v = 10, k = 4;
    const Blocks blocks = RandomBlocks(v, k, 5, 11);
    struct Case {
        Blocks blocks;
        int L;
    } cases[] = {{{}, 1}, {blocks, 6}};
    for (const auto& c : cases) {
        TCoverRatesThread thread(v, k, [&] { return Ranks(c.blocks, v); });
        thread.Prepare(c.L);
        thread.SetRange(1, 6, 1);
        int rows = 0;
        thread.SetOnCell([&](const TCoverRateCell& cell) {
            ++rows;
            EXPECT_EQ(cell.Covered, 0) << cell.t << " " << cell.m;
        });
        thread.Start();
        thread.Wait();
        // With m from 1 to 6 and k = 4, t runs up to min(4, m), which gives 1 + 2 + 3 + 4 + 4 + 4
        // rows; (4, 4) is then left out.
        EXPECT_EQ(rows, 1 + 2 + 3 + 3 + 4 + 4); // (4, 4) is not a row
    }
}

// A run whose best covering cannot be read ends as failed, not finished: the
// snapshot throws (out of memory or another error) or holds ranks that are no blocks
// of this v and k. The failure hits the second pass: the first pass's row stays, no
// later row follows. The next run starts clean.
TEST(CoverRates, FailedSnapshotEndsTheRunAsFailed) {
    const int v = 10, k = 4;
    const Blocks blocks = RandomBlocks(v, k, 6, 2);
    // Each entry pairs a label with a snapshot that either throws or returns ranks that are
    // invalid for v = 10, k = 4.
    const std::vector<std::pair<const char*, std::function<std::vector<int32_t>()>>> failures = {
        {"out of memory", []() -> std::vector<int32_t> { throw std::bad_alloc(); }},
        {"error", []() -> std::vector<int32_t> { throw std::runtime_error("lock"); }},
        {"rank past the last block",
         [&] {
             std::vector<int32_t> r = Ranks(blocks, v);
             // Ranks run from 0, so C(v, k) is one past the last block.
             r.push_back(Binomial(v, k));
             return r;
         }},
        {"negative rank",
         [] {
             return std::vector<int32_t>{3, -1};
         }},
        {"ranks of a larger v",
         [] {
             // 494 is a valid rank for v = 12, but it is past C(10, 4) - 1 = 209.
             return std::vector<int32_t>{0, Binomial(12, 4) - 1};
         }},
    };
    for (const auto& [name, failure] : failures) {
        int calls = 0;
        // calls keeps counting across both runs, so only the second read ever fails; the m = 2
        // pass succeeds, the m = 3 pass fails, and the rerun reads good ranks throughout.
        TCoverRatesThread thread(v, k, [&] { return ++calls == 2 ? failure() : Ranks(blocks, v); });
        thread.Prepare(1);
        thread.SetRange(2, 4, 2);
        std::vector<std::pair<int, int>> cells;
        std::vector<TCoverRatesEnd> ends;
        thread.SetOnCell([&](const TCoverRateCell& cell) { cells.emplace_back(cell.t, cell.m); });
        thread.SetOnFinished([&](TCoverRatesEnd end) { ends.push_back(end); });
        thread.Start();
        thread.Wait();
        EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{2, 2}})) << name;
        EXPECT_EQ(ends, std::vector<TCoverRatesEnd>{TCoverRatesEnd::Failed}) << name;
        EXPECT_TRUE(thread.Failed()) << name;
        EXPECT_EQ(thread.StatusText(), "Failed") << name;
        // The row written before the failure keeps its value.
        EXPECT_EQ(thread.Results(2, 2), BruteRates(v, 2, 1, blocks)[2]) << name;

        cells.clear();
        ends.clear();
        thread.Start();
        thread.Wait();
        // SetRange(2, 4, 2) gives (2,2), (2,3), (3,3), (2,4) and (3,4).
        EXPECT_EQ(cells.size(), 1u + 2u + 2u) << name; // (4, 4) is not a row
        EXPECT_EQ(ends, std::vector<TCoverRatesEnd>{TCoverRatesEnd::Complete}) << name;
        EXPECT_FALSE(thread.Failed()) << name;
        EXPECT_EQ(thread.StatusText(), "Finished") << name;
    }

    // Without a way to read the best covering nothing can be computed.
    TCoverRatesThread thread(v, k, nullptr);
    std::vector<TCoverRatesEnd> ends;
    thread.SetOnFinished([&](TCoverRatesEnd end) { ends.push_back(end); });
    thread.Start();
    thread.Wait();
    EXPECT_EQ(ends, std::vector<TCoverRatesEnd>{TCoverRatesEnd::Failed});
    EXPECT_EQ(thread.StatusText(), "Failed");
}

TEST(CoverRates, TooLargeForTheTablesEndsTheRun) {
    // C(99, 7) does not fit: nothing is written for m = 7 and the run ends there.
    TCoverRatesThread thread(99, 6, [] { return std::vector<int32_t>{0, 1, 2}; });
    thread.Prepare(1);
    thread.SetRange(7, 9, 2);
    int rows = 0;
    std::vector<TCoverRatesEnd> ends;
    thread.SetOnCell([&](const TCoverRateCell&) { ++rows; });
    thread.SetOnFinished([&](TCoverRatesEnd end) { ends.push_back(end); });
    thread.Start();
    thread.Wait();
    // No rows are emitted, yet the run ends as Complete; m = 7 rows hold -1 and m = 8 rows, never
    // reached, stay 0.
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(ends, std::vector<TCoverRatesEnd>{TCoverRatesEnd::Complete});
    EXPECT_EQ(thread.Results(2, 7), -1);
    EXPECT_EQ(thread.Results(6, 7), -1);
    EXPECT_EQ(thread.Results(2, 8), 0);
    // A row whose Covered is -1, as left for m = 7, produces no texts.
    EXPECT_TRUE(CoverRateRowTexts({2, 7, 0, -1}).empty());
}

// With v = 10 and k = 3, m is clamped to 1..12, mTo is raised to mFrom, and tMin is kept between 0
// and mTo. For example, (5, 3, 9) becomes (5, 5, 5), (14, 3, 2) becomes (12, 12, 2) and (2, 4, -3)
// becomes (2, 4, 0).
TEST(CoverRates, SetRangeClamps) {
    struct Case {
        int mFrom, mTo, tMin, MFrom, MTo, TMin;
    } cases[] = {
        {2, 7, 2, 2, 7, 2}, {0, 0, 5, 1, 1, 1},   {14, 3, 2, 12, 12, 2},
        {5, 3, 9, 5, 5, 5}, {3, 20, 1, 3, 12, 1}, {2, 4, -3, 2, 4, 0},
    };
    for (const auto& c : cases) {
        TCoverRatesThread thread(10, 3, nullptr);
        EXPECT_TRUE(thread.SetRange(c.mFrom, c.mTo, c.tMin));
        EXPECT_EQ(thread.MFrom(), c.MFrom);
        EXPECT_EQ(thread.MTo(), c.MTo);
        EXPECT_EQ(thread.TMin(), c.TMin);
    }
}

// The worker is held at the start of the second pass, asked to end, then released:
// the pass must end at its first block comparison. Terminate keeps the finish
// callback; Stop removes both callbacks. While the worker runs, its settings refuse
// to change.
TEST(CoverRates, StoppingEndsAfterTheCurrentBlockComparison) {
    const int v = 12, k = 4;
    const Blocks blocks = RandomBlocks(v, k, 30, 5);
    for (bool useStop : {false, true})
        for (bool masks : {false, true}) {
            // entered tells the test that the worker is inside the second pass's snapshot read;
            // release holds it there.
            std::promise<void> entered, release;
            std::shared_future<void> released = release.get_future().share();
            int calls = 0;
            TCoverRatesThread thread(v, k, [&] {
                if (++calls == 2) {
                    entered.set_value();
                    released.wait();
                }
                return Ranks(blocks, v);
            });
            ASSERT_TRUE(thread.SetUseMasks(masks));
            thread.Prepare(1);
            thread.SetRange(2, 5, 2);
            std::vector<int> cellMs;
            std::vector<TCoverRatesEnd> ends;
            thread.SetOnCell([&](const TCoverRateCell& cell) { cellMs.push_back(cell.m); });
            thread.SetOnFinished([&](TCoverRatesEnd end) { ends.push_back(end); });
            thread.Start();
            // From here on the worker is parked at m = 3 with nothing counted yet, so the status
            // shows 0.00%.
            entered.get_future().wait();
            EXPECT_EQ(thread.StatusText(), "Computing x if 3 (L=1) : 0.00%");
            // While the worker runs, every setter returns false and the earlier values stay in
            // place.
            EXPECT_FALSE(thread.Prepare(7));
            EXPECT_FALSE(thread.SetRange(1, 9, 1));
            EXPECT_FALSE(thread.SetUseMasks(!masks));
            EXPECT_EQ(thread.L(), 1);
            EXPECT_EQ(thread.MFrom(), 2);
            EXPECT_EQ(thread.MTo(), 5);
            EXPECT_EQ(thread.TMin(), 2);
            EXPECT_EQ(thread.UseMasks(), masks);
            if (useStop)
                thread.Stop();
            else
                thread.Terminate();
            // The stop is requested before the worker is released, so the pass sees it at its
            // first block comparison; Tested is therefore 1.
            release.set_value();
            thread.Wait();
            EXPECT_EQ(cellMs, std::vector<int>{2}); // the first pass's row only
            EXPECT_EQ(thread.Tested(), 1);
            // Stop removed the finish callback, so nothing is reported; Terminate keeps it and
            // reports Stopped.
            EXPECT_EQ(ends, useStop ? std::vector<TCoverRatesEnd>{}
                                    : std::vector<TCoverRatesEnd>{TCoverRatesEnd::Stopped});
            EXPECT_EQ(thread.StatusText(), "Finished");
            // Once the run has ended, the settings are accepted again.
            EXPECT_TRUE(thread.Prepare(7));
            EXPECT_EQ(thread.L(), 7);
        }
}

// A writer stores two different coverings in turn while passes run. Every pass must
// see one of them whole: its rows equal the brute force of A or of B. A torn copy
// (part of a covering, or ranks of both) gives other counts at some level L.
TEST(CoverRates, SnapshotIsConsistentUnderConcurrentStoreBest) {
    // C(12, 4) = 495, so ranks 0..494 are valid; B differs from A only in its first 300 blocks.
    const int v = 12, k = 4, mTo = 5, changed = 300;
    std::vector<int32_t> rankA(2500), rankB;
    std::mt19937 gen(1);
    for (auto& r : rankA) r = std::uniform_int_distribution<int32_t>(0, 494)(gen);
    rankB = rankA;
    // Drawing B's changed ranks from 0..60 piles those blocks onto low ranks, which moves the
    // counts away from A's.
    for (int i = 0; i < changed; ++i) rankB[i] = std::uniform_int_distribution<int32_t>(0, 60)(gen);
    auto toBlocks = [&](const std::vector<int32_t>& ranks) {
        Blocks blocks;
        for (int32_t r : ranks) {
            TShortIntArray p(k);
            BlockFromRank(r, v, p);
            blocks.push_back(p);
        }
        return blocks;
    };
    // Expected rows for every L at once: per m, per m-subset, the number of blocks
    // meeting it in at least t points.
    auto levels = [&](const Blocks& blocks, int m) {
        std::vector<std::array<int, 13>> perSubset;
        // Bit p - 1 of s stands for point p; subsets appear in mask order rather than rank order,
        // which does not matter because the rows only sum over them.
        for (unsigned s = 0; s < (1u << v); ++s) {
            if (__builtin_popcount(s) != m) continue;
            std::array<int, 13> atLeast{};
            for (const auto& b : blocks) {
                int common = 0;
                for (int8_t p : b) common += (s >> (p - 1)) & 1;
                for (int t = 0; t <= common; ++t) ++atLeast[t];
            }
            perSubset.push_back(atLeast);
        }
        return perSubset;
    };
    const Blocks blocksA = toBlocks(rankA), blocksB = toBlocks(rankB);
    std::map<int, std::vector<std::array<int, 13>>> levelsA, levelsB;
    for (int m = 1; m <= mTo; ++m) {
        levelsA[m] = levels(blocksA, m);
        levelsB[m] = levels(blocksB, m);
    }
    auto rowsFor = [&](const std::vector<std::array<int, 13>>& perSubset, int m, int L) {
        std::vector<int32_t> row;
        for (int t = 1; t <= std::min(k, m); ++t) {
            // Leaves out t = m = k, as the thread's rows do.
            if (t == m && m == k) continue;
            int32_t covered = 0;
            for (const auto& atLeast : perSubset) covered += atLeast[t] >= L;
            row.push_back(covered);
        }
        return row;
    };

    TCoverClass cover;
    ASSERT_TRUE(cover.SetBlockParameters(v, k));
    // The covering starts as A, and StoreBest saves the copy that the thread reads.
    for (int32_t r : rankA)
        cover.Blocks.AddRecord(std::make_unique<TCoveringBlock>(cover.Params, r));
    cover.StoreBest();
    std::atomic<bool> done{false};
    std::atomic<int> stores{0};
    // The writer rewrites the first 300 positions, alternating B, A, B, ..., and stores after each
    // full rewrite.
    std::thread writer([&] {
        bool useA = false;
        while (!done) {
            const auto& ranks = useA ? rankA : rankB;
            for (int pos = 1; pos <= changed; ++pos)
                cover.Block(pos)->ResetFromRank(ranks[pos - 1]);
            cover.StoreBest();
            ++stores;
            useA = !useA;
        }
    });

    // L values range from 1 to 1000 against 2500 blocks, so at some levels A's and B's rows
    // differ.
    const int Ls[] = {1, 40, 150, 400, 700, 1000};
    int passes = 0, distinguishable = 0;
    for (int run = 0; run < 24; ++run) {
        const int L = Ls[run % 6];
        // Built from the covering itself, the thread reads its stored best copy once per pass, so
        // each m is checked on its own.
        TCoverRatesThread thread(cover);
        thread.Prepare(L);
        thread.SetRange(1, mTo, 1);
        std::map<int, std::vector<int32_t>> rows;
        thread.SetOnCell([&](const TCoverRateCell& cell) { rows[cell.m].push_back(cell.Covered); });
        thread.Start();
        thread.Wait();
        for (const auto& [m, covered] : rows) {
            const auto a = rowsFor(levelsA[m], m, L), b = rowsFor(levelsB[m], m, L);
            EXPECT_TRUE(covered == a || covered == b) << "m = " << m << ", L = " << L;
            distinguishable += a != b;
            ++passes;
        }
    }
    done = true;
    writer.join();
    EXPECT_EQ(passes, 24 * mTo);
    // At least a quarter of the checks must have distinguishable rows; otherwise the A-or-B test
    // would prove little.
    EXPECT_GE(distinguishable, passes / 4); // the two coverings tell apart
    // More than one store shows that the writer really ran during the passes.
    EXPECT_GT(stores.load(), 1);
}

TEST(CoverRates, RowTextsAndClipboard) {
    EXPECT_EQ(CoverageCaption(49, 6), "Coverage of 49, 6, t if m");
    // The fields are t, m, Tested and Covered. Uncovered is 13983816 - 13983000 = 816; Covered% is
    // 13983000 / 13983816 = 99.99416% and Uncovered% is 0.00584%, each padded to ten characters.
    const std::vector<std::string> row = CoverRateRowTexts({3, 6, 13983816, 13983000});
    const std::vector<std::string> expected = {"3",          "6",   "13983816",  "13983000",
                                               " 99.99416%", "816", "  0.00584%"};
    EXPECT_EQ(row, expected);
    // With nothing uncovered, the percentage reads 0.00000%.
    EXPECT_EQ(CoverRateRowTexts({2, 2, 10, 10})[6], "  0.00000%");

    // Lines end in CRLF. A rule of dashes sits above and below the header, t and m are three
    // characters wide, and each later column is twelve, all right-aligned.
    const std::string text = CoverRatesClipboardText({CoverRateHeader(), row});
    const std::string rule =
        "------  ----------  ----------  ----------  ----------  ----------\r\n";
    EXPECT_EQ(text,
              rule + "  t  m      Tested     Covered    Covered%   Uncovered  Uncovered%\r\n" +
                  rule + "  3  6    13983816    13983000   99.99416%         816    0.00584%\r\n");
}
