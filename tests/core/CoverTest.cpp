/*
 * Tests TCoverClass, which holds a list of blocks for the parameters v and k, each named by a rank
 * below PossibleBlockCount. It also keeps a sorted copy of those ranks, the best covering. Blocks
 * can be stored to and restored from that copy, filled at random from a seeded generator, and
 * cleared. The last test checks that BestSnapshot reads a whole copy while StoreBest writes it
 * from another thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/AdditivePRNGU.h"
#include "core/CoverU.h"

using namespace corvina;

namespace {
// Lists the ranks in block order, from 1 to BlockCount(), unlike BestRanks, which the tests show
// sorted.
std::vector<int32_t> BlockRanks(const TCoverClass& c) {
    std::vector<int32_t> r;
    for (int pos = 1; pos <= c.BlockCount(); ++pos) r.push_back(c.Block(pos)->Rank);
    return r;
}
} // namespace

TEST(CoverStore, AddStoreRestore) {
    TCoverClass cover;
    ASSERT_TRUE(cover.SetBlockParameters(10, 3));
    EXPECT_FALSE(cover.ContainsRank(0));
    cover.AddBlock(-1);
    // Ranks below 0 or at PossibleBlockCount are ignored, so no block is added.
    cover.AddBlock(cover.Params.PossibleBlockCount);
    EXPECT_EQ(cover.BlockCount(), 0);

    cover.AddBlock(7);
    cover.AddBlock(3);
    // The blocks were made for v = 10, k = 3: other parameters are refused now.
    EXPECT_FALSE(cover.SetBlockParameters(11, 3));
    EXPECT_FALSE(cover.SetBlockParameters(10, 4));
    EXPECT_TRUE(cover.SetBlockParameters(10, 3));
    // 120 is C(10, 3).
    EXPECT_EQ(cover.Params.PossibleBlockCount, 120);
    EXPECT_EQ(cover.BestRanks().Values(), (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(BlockRanks(cover), (std::vector<int32_t>{7, 3}));
    EXPECT_TRUE(cover.ContainsRank(3));
    EXPECT_FALSE(cover.BestHasDuplicates());

    cover.Block(1)->ResetFromRank(50); // the optimizer moves away from the best
    // Restoring puts the blocks back in the sorted order of the best ranks, {3, 7}.
    cover.RestoreBest();
    EXPECT_EQ(BlockRanks(cover), (std::vector<int32_t>{3, 7}));

    cover.AddBlock(7);
    EXPECT_TRUE(cover.BestHasDuplicates());
    cover.RemoveBlock(3, false);
    EXPECT_EQ(cover.BestRanks().Count(), 3); // not updated
    // With true the best ranks follow the blocks that are left. The result is {7}, not the {7, 7}
    // that dropping one entry of {3, 7, 7} would give.
    cover.RemoveBlock(1, true);
    EXPECT_EQ(cover.BestRanks().Values(), (std::vector<int32_t>{7}));
}

TEST(CoverStore, RestoreErrors) {
    TCoverClass cover;
    ASSERT_TRUE(cover.SetBlockParameters(10, 3));
    EXPECT_NO_THROW(cover.RestoreBest()); // both empty

    cover.AddBlock(1);
    cover.AddBlock(2);
    // A block the best covering does not hold: one block stays unmatched.
    cover.Blocks.AddRecord(std::make_unique<TCoveringBlock>(cover.Params, 3));
    // The block added through Blocks directly skipped the best ranks, which stay {1, 2} against
    // three blocks.
    try {
        cover.RestoreBest();
        FAIL();
    } catch (const ECorvinaError& e) {
        EXPECT_STREQ(e.what(), "Covering - Error restoring best covering");
    }
    // Extra best ranks are ignored.
    cover.StoreBest();
    // StoreBest made the best {1, 2, 3}. Removing block 3 without an update leaves two blocks
    // facing three best ranks.
    cover.RemoveBlock(3, false);
    EXPECT_EQ(cover.BestRanks().Count(), 3);
    EXPECT_NO_THROW(cover.RestoreBest());
}

TEST(CoverStore, CreateRandomAndClear) {
    TCoverClass a, b;
    ASSERT_TRUE(a.SetBlockParameters(20, 5));
    ASSERT_TRUE(b.SetBlockParameters(20, 5));
    TtdAdditiveGenerator ga(99), gb(99);
    a.CreateRandom(0, ga);
    EXPECT_EQ(a.BlockCount(), 0);
    EXPECT_TRUE(a.BestRanks().IsEmpty());
    a.CreateRandom(50, ga);
    b.CreateRandom(50, gb);
    // Equal seeds give equal generators, so both coverings get the same ranks in the same order.
    EXPECT_EQ(BlockRanks(a), BlockRanks(b)); // same seed, same covering
    EXPECT_EQ(a.BestRanks().Count(), 50);
    for (int32_t r : BlockRanks(a)) {
        EXPECT_GE(r, 0);
        EXPECT_LT(r, a.Params.PossibleBlockCount);
    }
    a.ClearAll();
    EXPECT_EQ(a.BlockCount(), 0);
    EXPECT_TRUE(a.BestRanks().IsEmpty());
}

// The owner stores two different coverings in turn while another thread takes
// snapshots: every snapshot is one of them whole, never a mix or a part.
TEST(CoverStore, BestSnapshotIsWholeUnderConcurrentStoreBest) {
    TCoverClass cover;
    ASSERT_TRUE(cover.SetBlockParameters(20, 5));
    TtdAdditiveGenerator random(7);
    cover.CreateRandom(400, random);
    const std::vector<int32_t> rankA = BlockRanks(cover);
    std::vector<int32_t> rankB = rankA;
    // The first 200 ranks are replaced at random. The assertion below makes sure the two sorted
    // lists differ, so that each snapshot can be told apart.
    for (int i = 0; i < 200; ++i) rankB[i] = random.AsInteger(cover.Params.PossibleBlockCount);
    auto sorted = [](std::vector<int32_t> r) {
        std::sort(r.begin(), r.end());
        return r;
    };
    const std::vector<int32_t> bestA = sorted(rankA), bestB = sorted(rankB);
    ASSERT_NE(bestA, bestB);

    std::atomic<bool> done{false};
    std::atomic<int> snapshots{0};
    // These counters are written only by the reader and read after join, which orders the
    // accesses.
    int torn = 0, seenA = 0, seenB = 0;
    std::thread reader([&] {
        while (!done) {
            const std::vector<int32_t> snap = cover.BestSnapshot();
            seenA += snap == bestA;
            seenB += snap == bestB;
            torn += snap != bestA && snap != bestB;
            ++snapshots;
        }
    });
    // The loop runs past 200 rounds until the reader has taken at least two snapshots, so the
    // checks cannot pass on none.
    for (int round = 0; round < 200 || snapshots < 2; ++round) {
        const std::vector<int32_t>& ranks = round % 2 ? rankA : rankB;
        for (int pos = 1; pos <= cover.BlockCount(); ++pos)
            cover.Block(pos)->ResetFromRank(ranks[pos - 1]);
        // Stores the current blocks as best while the reader may be inside BestSnapshot.
        cover.StoreBest();
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(seenA + seenB, 0);
}
