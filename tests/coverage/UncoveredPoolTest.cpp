#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/AdditivePRNGU.h"
#include "core/CoverU.h"
#include "core/nCkU.h"
#include "coverage/CoverEngineU.h"

using namespace corvina;

namespace {

// Every m-subset below L is listed, and a draw only ever gives one below L.
void CheckPool(TCoverEngineClass& e, TtdAdditiveGenerator& g) {
    auto pick = [&](int32_t n) { return g.AsInteger(n); };
    e.DrawUncovered(pick); // lists them if the list was dropped
    std::set<int32_t> lacking;
    for (int32_t r = 0; r < e.Data->MSubsetTotal; ++r)
        if (e.CountOf(r) < e.Data->LBase) {
            lacking.insert(r);
            ASSERT_TRUE(e.UncoveredPool().Lists(r)) << "rank " << r;
        }
    ASSERT_EQ(static_cast<int32_t>(lacking.size()), e.UncoveredCount());
    // Subsets covered again are dropped before they outnumber the lacking ones.
    EXPECT_LE(e.UncoveredPool().Size(), 2 * lacking.size() + 1024);
    std::set<int32_t> drawn;
    for (size_t i = 0; i < 20 * lacking.size() + 1; ++i) {
        const int32_t r = e.DrawUncovered(pick);
        if (lacking.empty()) {
            ASSERT_EQ(r, -1);
            return;
        }
        ASSERT_TRUE(lacking.count(r)) << "rank " << r << " is covered";
        drawn.insert(r);
    }
    // Uniform draws reach every one of a few lacking subsets.
    if (lacking.size() <= 8) {
        EXPECT_EQ(drawn, lacking);
    }
}

} // namespace

// The listed m-subsets follow every way the counts change: the list merge (t = m),
// the exchange walk's one-point exchanges and its merge of other moves on narrow
// counts, base coverage above 1, recounts, and the compaction of a long list. Turning
// tracking on lists what the counts lack at that moment; off, nothing is drawn.
TEST(UncoveredPool, ListsEveryLackingSubsetThroughEveryMove) {
    struct TCase {
        int v, k, t, m, L, blocks;
        TCoverEngineClass::TExchangeChoice choice;
    } cases[] = {
        {10, 5, 4, 4, 1, 40, TCoverEngineClass::ecNever},
        {9, 3, 2, 2, 2, 22, TCoverEngineClass::ecNever},
        {11, 5, 3, 5, 1, 12, TCoverEngineClass::ecAlways},
        {10, 4, 2, 3, 2, 16, TCoverEngineClass::ecAlways},
        // Thousands of subsets lost and covered again: the list is compacted.
        {18, 6, 3, 6, 1, 8, TCoverEngineClass::ecAlways},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "c(" << c.v << "," << c.k << "," << c.t << "," << c.m
                                        << ") L" << c.L << " choice " << c.choice);
        TCoverClass cover;
        TCoverEngines engines{cover};
        TtdAdditiveGenerator g{5};
        ASSERT_TRUE(cover.SetBlockParameters(c.v, c.k));
        cover.CreateRandom(c.blocks, g);
        auto& e = engines.CreateEngine(c.v, c.k, c.t, c.m, c.L, 1.0);
        e.ExchangeChoice = c.choice;
        e.CreateSpeedup(0, true, false);
        engines.RecountAll();
        EXPECT_EQ(e.DrawUncovered([](int32_t) { return 0; }), -1); // not tracked
        e.TrackUncovered(true);
        CheckPool(e, g);
        for (int i = 0; i < 300; ++i) {
            const int pos = 1 + g.AsInteger(cover.BlockCount());
            const TCoveringBlock& block = *cover.Block(pos);
            TShortIntArray to(block.Points.begin(), block.Points.end());
            if (g.AsFloat() < 0.7) { // one point exchanged
                to[static_cast<size_t>(g.AsInteger(c.k))] =
                    block.Complement[1 + g.AsInteger(block.Complement[0])];
                std::sort(to.begin(), to.end());
            } else {
                BlockFromRank(g.AsInteger(cover.Params.PossibleBlockCount), c.v, c.k, to.data());
            }
            const int32_t rank = BlockRank(to.data(), c.v, c.k);
            engines.EvaluateMove(block.Rank, rank, pos);
            engines.ApplyMove();
            cover.Block(pos)->ResetFromRank(rank);
            if (i % 10 == 0) CheckPool(e, g);
            if (testing::Test::HasFatalFailure()) return;
        }
        CheckPool(e, g);
        // A recount of other blocks lists afresh.
        cover.CreateRandom(c.blocks, g);
        engines.RecountAll();
        CheckPool(e, g);
        e.TrackUncovered(false);
        EXPECT_EQ(e.DrawUncovered([](int32_t) { return 0; }), -1);
        EXPECT_EQ(e.UncoveredPool().Size(), 0u);
    }
}

// A complete covering has nothing to draw, and the subsets it loses are drawn at
// once: the four triples of four points cover every pair twice.
TEST(UncoveredPool, CompleteCoveringDrawsNothingUntilASubsetIsLost) {
    TCoverClass cover;
    TCoverEngines engines{cover};
    ASSERT_TRUE(cover.SetBlockParameters(4, 3));
    TtdAdditiveGenerator g{1};
    cover.CreateRandom(4, g);
    for (int pos = 1; pos <= 4; ++pos) cover.Block(pos)->ResetFromRank(pos - 1);
    auto& e = engines.CreateEngine(4, 3, 2, 2, 2, 1.0);
    e.CreateSpeedup(0, true, false);
    engines.RecountAll();
    e.TrackUncovered(true);
    auto pick = [&](int32_t n) { return g.AsInteger(n); };
    EXPECT_EQ(e.DrawUncovered(pick), -1);
    // {1,2,3} becomes a second {1,2,4}: {1,3} and {2,3} are left with one block each.
    const int8_t a[] = {1, 2, 3}, b[] = {1, 2, 4}, p13[] = {1, 3}, p23[] = {2, 3};
    const int32_t from = BlockRank(a, 4, 3), to = BlockRank(b, 4, 3);
    const int pos = cover.Block(1)->Rank == from ? 1 : cover.Block(2)->Rank == from ? 2 : 3;
    ASSERT_EQ(cover.Block(pos)->Rank, from);
    engines.EvaluateMove(from, to, pos);
    engines.ApplyMove();
    cover.Block(pos)->ResetFromRank(to);
    std::set<int32_t> drawn;
    for (int i = 0; i < 40; ++i) drawn.insert(e.DrawUncovered(pick));
    EXPECT_EQ(drawn, (std::set<int32_t>{BlockRank(p13, 4, 2), BlockRank(p23, 4, 2)}));
    // Covered again: dropped when drawn.
    engines.EvaluateMove(to, from, pos);
    engines.ApplyMove();
    cover.Block(pos)->ResetFromRank(from);
    EXPECT_EQ(e.DrawUncovered(pick), -1);
    EXPECT_EQ(e.UncoveredPool().Size(), 0u);
}

// A covering lacking more than the limit drops its list after a move, so a lotto-scale
// covering far from complete holds no list of millions; the next draw lists again.
TEST(UncoveredPool, FarFromCompleteTheListIsDroppedUntilTheNextDraw) {
    TCoverClass cover;
    TCoverEngines engines{cover};
    TtdAdditiveGenerator g{3};
    ASSERT_TRUE(cover.SetBlockParameters(18, 6));
    cover.CreateRandom(2, g);
    auto& e = engines.CreateEngine(18, 6, 3, 6, 1, 1.0);
    e.CreateSpeedup(0, true, false);
    engines.RecountAll();
    ASSERT_GT(e.UncoveredCount(), TCoverEngineClass::UncoveredListLimit);
    e.TrackUncovered(true);
    EXPECT_FALSE(e.ListsUncovered());
    auto pick = [&](int32_t n) { return g.AsInteger(n); };
    const int32_t r = e.DrawUncovered(pick);
    EXPECT_TRUE(e.ListsUncovered());
    EXPECT_LT(e.CountOf(r), 1);
    EXPECT_EQ(e.UncoveredPool().Size(), static_cast<size_t>(e.UncoveredCount()));
    const TCoveringBlock& block = *cover.Block(1);
    const int32_t to = block.Rank == 0 ? 1 : 0;
    engines.EvaluateMove(block.Rank, to, 1);
    engines.ApplyMove();
    cover.Block(1)->ResetFromRank(to);
    EXPECT_FALSE(e.ListsUncovered());
    EXPECT_EQ(e.UncoveredPool().Size(), 0u);
    CheckPool(e, g);
    EXPECT_TRUE(e.ListsUncovered());
    // A recount drops the list too.
    engines.RecountAll();
    EXPECT_FALSE(e.ListsUncovered());
}
