// The exchange walk: the m-subsets a one-point exchange changes, the deltas it gives
// and the narrow counts it keeps, all against brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/AdditivePRNGU.h"
#include "core/CoverU.h"
#include "core/nCkU.h"
#include "coverage/CoverEngineU.h"

using namespace corvina;

namespace {

// Every m-subset sharing at least t points with the block, by rank.
std::vector<int32_t> BruteCovered(const int8_t* block, int v, int k, int t, int m) {
    std::vector<int32_t> out;
    TShortIntArray s(m, 0);
    for (int32_t rank = 0; NextCombination(s, v, 1); ++rank) {
        int common = 0;
        for (int8_t x : s) common += std::count(block, block + k, x) > 0;
        if (common >= t) out.push_back(rank);
    }
    return out;
}

std::vector<int32_t> Minus(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    std::vector<int32_t> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

struct TDesign {
    int v, k, t, m, LBase, blocks;
};

// A random block with one point exchanged: (old points, new points, out, in).
struct TExchange {
    TShortIntArray from, to;
    int out, in;
};

TExchange RandomExchange(int v, int k, TtdAdditiveGenerator& g) {
    TExchange x{TShortIntArray(k), TShortIntArray(k), 0, 0};
    BlockFromRank(g.AsInteger(Binomial(v, k)), v, k, x.from.data());
    std::vector<int8_t> outside;
    for (int p = 1; p <= v; ++p)
        if (std::find(x.from.begin(), x.from.end(), p) == x.from.end())
            outside.push_back(static_cast<int8_t>(p));
    const int i = g.AsInteger(k);
    x.out = x.from[i];
    x.in = outside[g.AsInteger(static_cast<int32_t>(outside.size()))];
    x.to = x.from;
    x.to[i] = static_cast<int8_t>(x.in);
    std::sort(x.to.begin(), x.to.end());
    return x;
}

} // namespace

// The walk's two families are exactly the subsets the old block covers and the new
// does not (lost) and the reverse (gained), ascending; the popcount over a bit set
// agrees with the visits. v = 67 and 70 take the path for windows wider than 64;
// c(10,7,2,6) asks for more outside points than there are (no subset changes).
TEST(CoverExchange, WalkVisitsExactlyTheChangedSubsets) {
    const TDesign designs[] = {{12, 5, 2, 4, 1, 0}, {14, 6, 3, 6, 1, 0}, {10, 4, 1, 3, 1, 0},
                               {11, 5, 4, 5, 1, 0}, {9, 3, 3, 4, 1, 0},  {67, 4, 2, 3, 1, 0},
                               {70, 3, 1, 2, 1, 0}, {10, 7, 2, 6, 1, 0}};
    TtdAdditiveGenerator g(5);
    for (const auto& d : designs) {
        const int32_t total = Binomial(d.v, d.m);
        std::vector<uint64_t> bits(static_cast<size_t>(total) / 64 + 2, 0);
        for (auto& w : bits)
            w = (static_cast<uint64_t>(g.AsInteger(1 << 30)) << 34) ^
                static_cast<uint64_t>(g.AsInteger(1 << 30));
        TExchangeWalk walk;
        for (int trial = 0; trial < 12; ++trial) {
            SCOPED_TRACE(testing::Message()
                         << d.v << "," << d.k << "," << d.t << "," << d.m << " trial " << trial);
            const TExchange x = RandomExchange(d.v, d.k, g);
            const auto before = BruteCovered(x.from.data(), d.v, d.k, d.t, d.m);
            const auto after = BruteCovered(x.to.data(), d.v, d.k, d.t, d.m);
            for (bool losing : {true, false}) {
                walk.Setup(d.v, d.k, d.t, d.m, x.from.data(), losing ? x.out : x.in,
                           losing ? x.in : x.out);
                std::vector<int32_t> seen;
                walk.Run([&](int32_t r) { seen.push_back(r); });
                EXPECT_EQ(seen, losing ? Minus(before, after) : Minus(after, before));
                int32_t set = 0;
                for (int32_t r : seen) set += static_cast<int32_t>((bits[r >> 6] >> (r & 63)) & 1);
                EXPECT_EQ(walk.CountSet(bits.data()), set);
            }
        }
    }
}

namespace {

// Drives an engine on the exchange walk and keeps its own counts by brute force.
struct TExchangeRig {
    TCoverClass cover;
    TCoverEngines engines{cover};
    TtdAdditiveGenerator g{23};
    TCoverageReadings readings;
    TDesign d;
    std::vector<int32_t> counts;   // brute-force counts of the current covering
    std::vector<uint8_t> filtered; // 1 for the ranks of the filtered list

    TExchangeRig(const TDesign& design, bool demand, bool withFilter, int32_t sameRank = -1)
        : d(design) {
        EXPECT_TRUE(cover.SetBlockParameters(d.v, d.k));
        cover.CreateRandom(d.blocks, g);
        if (sameRank >= 0)
            for (int pos = 1; pos <= d.blocks; ++pos) cover.Block(pos)->ResetFromRank(sameRank);
        readings.PointDemandEnabled = demand;
        engines.Read = [this] { return readings; };
        auto& e = engines.CreateEngine(d.v, d.k, d.t, d.m, d.LBase, 1.0);
        e.ExchangeChoice = TCoverEngineClass::ecAlways;
        const int32_t total = Binomial(d.v, d.m);
        filtered.assign(static_cast<size_t>(total), 0);
        if (withFilter) {
            TIntArray list;
            for (int32_t r = 0; r < total; ++r)
                if (g.AsFloat() < 0.3) list.push_back(r);
            for (int32_t r : list) filtered[r] = 1;
            engines.SetFilteredList(list);
        }
        e.CreateSpeedup(0, true, false);
        engines.RefreshWeights();
        counts.assign(static_cast<size_t>(total), 0);
        for (int pos = 1; pos <= cover.BlockCount(); ++pos)
            for (int32_t r : Covered(cover.Block(pos)->Points.data())) ++counts[r];
    }
    TCoverEngineClass& Engine() { return *engines.Engine(1); }
    std::vector<int32_t> Covered(const int8_t* points) const {
        return BruteCovered(points, d.v, d.k, d.t, d.m);
    }
    // Evaluates the move of the block at pos to `rank` and checks the delta and the
    // filtered delta against the brute counts; applies it when asked.
    void Move(int pos, int32_t rank, bool apply, bool exchange) {
        TCoverEngineClass& e = Engine();
        const TCoveringBlock& block = *cover.Block(pos);
        TShortIntArray to(d.k);
        BlockFromRank(rank, d.v, d.k, to.data());
        const auto before = Covered(block.Points.data()), after = Covered(to.data());
        int32_t delta = 0, filteredDelta = 0;
        for (int32_t r : Minus(before, after))
            if (counts[r] == d.LBase) --delta, filteredDelta -= filtered[r];
        for (int32_t r : Minus(after, before))
            if (counts[r] == d.LBase - 1) ++delta, filteredDelta += filtered[r];
        const int32_t covered = e.Covered, filteredCovered = e.FilteredCovered;
        engines.EvaluateMove(block.Rank, rank, pos);
        EXPECT_EQ(e.LastDeltaWalked(), exchange);
        ASSERT_EQ(e.TrialCovered - covered, delta);
        if (engines.FilteredMode) {
            ASSERT_EQ(e.TrialFilteredCovered - filteredCovered, filteredDelta);
        }
        if (!apply) return;
        ASSERT_TRUE(engines.Holds(block.Rank, rank, pos));
        engines.ApplyMove();
        for (int32_t r : before) --counts[r];
        for (int32_t r : after) ++counts[r];
        cover.Block(pos)->ResetFromRank(rank);
    }
    // A one-point exchange of a random block, or (other) any random block.
    void RandomMove(bool apply, bool other) {
        const int pos = 1 + g.AsInteger(cover.BlockCount());
        const TCoveringBlock& block = *cover.Block(pos);
        if (other) {
            const int32_t rank = g.AsInteger(Binomial(d.v, d.k));
            TShortIntArray to(d.k);
            BlockFromRank(rank, d.v, d.k, to.data());
            int common = 0;
            for (int8_t p : to) common += std::count(block.Points.begin(), block.Points.end(), p);
            return Move(pos, rank, apply, common >= d.k - 1);
        }
        TShortIntArray to(block.Points.begin(), block.Points.end());
        const int i = g.AsInteger(d.k);
        to[i] = block.Complement[1 + g.AsInteger(block.Complement[0])];
        std::sort(to.begin(), to.end());
        Move(pos, BlockRank(to.data(), d.v, d.k), apply, true);
    }
    // The engine's counts, coverage and demand equal the brute force and a recount.
    void CheckCounts() {
        TCoverEngineClass& e = Engine();
        EXPECT_EQ(e.CountsCopy(), counts);
        int32_t covered = 0, filteredCovered = 0;
        std::array<int32_t, 100> demand{};
        TShortIntArray s(d.m, 0);
        for (int32_t r = 0; NextCombination(s, d.v, 1); ++r) {
            const bool c = counts[r] >= d.LBase;
            covered += c;
            filteredCovered += c && filtered[r];
            if (!c)
                for (int8_t p : s) ++demand[p];
        }
        EXPECT_EQ(e.Covered, covered);
        if (engines.FilteredMode) {
            EXPECT_EQ(e.FilteredCovered, filteredCovered);
        }
        if (readings.PointDemandEnabled) {
            EXPECT_EQ(e.PointDemand, demand);
        }
    }
};

} // namespace

// Random move sequences on small t < m designs: every delta equals the brute-force
// delta, and the incremental counts, coverage and demand equal a brute recount.
// Moves that are not one-point exchanges merge the two lists on narrow counts.
TEST(CoverExchange, DeltasAndCountsEqualBruteForceUnderRandomMoves) {
    const TDesign designs[] = {{12, 5, 2, 4, 1, 20},
                               {14, 6, 3, 6, 1, 12},
                               {14, 6, 3, 6, 2, 30},
                               {10, 4, 1, 3, 3, 25},
                               {11, 5, 3, 5, 2, 18}};
    for (const auto& d : designs)
        for (bool filtered : {false, true})
            for (bool demand : {false, true}) {
                if (filtered && d.m != d.k) continue;
                SCOPED_TRACE(testing::Message()
                             << d.v << "," << d.k << "," << d.t << "," << d.m << " L" << d.LBase
                             << " filtered " << filtered << " demand " << demand);
                TExchangeRig rig(d, demand, filtered);
                ASSERT_TRUE(rig.Engine().UsesExchangeWalk());
                EXPECT_EQ(rig.Engine().CountBits(), 8);
                rig.CheckCounts();
                for (int i = 0; i < 150; ++i) {
                    rig.RandomMove(rig.g.AsFloat() < 0.5, rig.g.AsFloat() < 0.2);
                    if (testing::Test::HasFatalFailure()) return;
                }
                rig.CheckCounts();
                // A null move changes nothing.
                const TCoveringBlock& b = *rig.cover.Block(1);
                EXPECT_EQ(rig.engines.EvaluateMove(b.Rank, b.Rank, 1), 0.0);
                rig.engines.ApplyMove();
                rig.CheckCounts();
                rig.engines.RecountAll();
                rig.CheckCounts();
            }
}

// Many copies of one block push the counts to the edge of their width: 255 fits a
// byte, 256 needs 16 bits, 65 536 needs 32; L at its largest (127) and a count
// that reaches it exactly. The moves take a block away from the pile and back.
TEST(CoverExchange, NarrowCountsAtTheirLimits) {
    struct Case {
        int blocks, LBase, bits;
    } cases[] = {{127, 127, 8}, {255, 127, 8}, {256, 127, 16}, {65535, 127, 16}, {65536, 127, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blocks << " blocks, L " << c.LBase);
        const TDesign d{9, 3, 1, 2, c.LBase, c.blocks};
        TExchangeRig rig(d, true, false, 0); // every block {1, 2, 3}
        ASSERT_EQ(rig.Engine().CountBits(), c.bits);
        rig.CheckCounts();
        // {1,2,3} -> {1,2,4} and back, on two positions; then a spread of exchanges.
        const int32_t r123 = 0, r124 = 1;
        for (int pos : {1, c.blocks}) {
            rig.Move(pos, r124, true, true);
            rig.CheckCounts();
        }
        for (int pos : {1, c.blocks}) {
            rig.Move(pos, r123, true, true);
            rig.CheckCounts();
        }
        for (int i = 0; i < 30; ++i) rig.RandomMove(true, false);
        rig.CheckCounts();
    }
}

// The fan's delta for every replacement q of one removed point equals the two
// single walks' (gained minus lost) and the brute force, over random bit sets
// dense enough that windows hold many set bits. v = 67 and 70 take the path for
// windows wider than 64; c(10,7,2,6) has too few outside points for any subset;
// c(9,3,3,4) has t = k.
TEST(CoverExchange, FanDeltasEqualSingleWalksAndBruteForce) {
    const TDesign designs[] = {{12, 5, 2, 4, 1, 0}, {14, 6, 3, 6, 1, 0}, {10, 4, 1, 3, 1, 0},
                               {9, 3, 3, 4, 1, 0},  {67, 4, 2, 3, 1, 0}, {70, 3, 1, 2, 1, 0},
                               {10, 7, 2, 6, 1, 0}, {13, 5, 2, 2, 1, 0}};
    TtdAdditiveGenerator g(8);
    for (const auto& d : designs) {
        const int32_t total = Binomial(d.v, d.m);
        std::vector<uint64_t> atL(static_cast<size_t>(total) / 64 + 2, 0), oneShort(atL);
        for (size_t i = 0; i < atL.size(); ++i) {
            atL[i] = (static_cast<uint64_t>(g.AsInteger(1 << 30)) << 34) ^
                     static_cast<uint64_t>(g.AsInteger(1 << 30));
            oneShort[i] = atL[i] & ((static_cast<uint64_t>(g.AsInteger(1 << 30)) << 34) ^
                                    static_cast<uint64_t>(g.AsInteger(1 << 30)));
        }
        auto bit = [](const std::vector<uint64_t>& b, int32_t r) {
            return static_cast<int32_t>((b[r >> 6] >> (r & 63)) & 1);
        };
        TExchangeWalk walk;
        TExchangeFan fan;
        for (int trial = 0; trial < 6; ++trial) {
            const TExchange x = RandomExchange(d.v, d.k, g);
            fan.Build(d.v, d.k, d.t, d.m, x.from.data(), x.out, atL.data(), oneShort.data());
            const auto before = BruteCovered(x.from.data(), d.v, d.k, d.t, d.m);
            for (int q = 1; q <= d.v; ++q) {
                if (std::count(x.from.begin(), x.from.end(), q)) continue;
                SCOPED_TRACE(testing::Message() << d.v << "," << d.k << "," << d.t << "," << d.m
                                                << " trial " << trial << " q " << q);
                walk.Setup(d.v, d.k, d.t, d.m, x.from.data(), x.out, q);
                const int32_t lost = walk.CountSet(atL.data());
                walk.Setup(d.v, d.k, d.t, d.m, x.from.data(), q, x.out);
                const int32_t gained = walk.CountSet(oneShort.data());
                TShortIntArray to = x.from;
                *std::find(to.begin(), to.end(), x.out) = static_cast<int8_t>(q);
                std::sort(to.begin(), to.end());
                const auto after = BruteCovered(to.data(), d.v, d.k, d.t, d.m);
                int32_t brute = 0;
                for (int32_t r : Minus(before, after)) brute -= bit(atL, r);
                for (int32_t r : Minus(after, before)) brute += bit(oneShort, r);
                EXPECT_EQ(gained - lost, brute);
                EXPECT_EQ(fan.Delta(q), brute);
            }
        }
    }
}

// An engine building fans: every replacement of one removed point is served by the
// fan with the brute-force delta, in random order, and applying one leaves counts
// equal to a recount. A fan never outlives the counts it was built on: after a
// move elsewhere the same exchanges are walked again, not served. 300 blocks give
// 16-bit counts.
TEST(CoverExchange, FanServesEveryReplacementUntilTheCountsChange) {
    const TDesign designs[] = {{12, 5, 2, 4, 1, 20}, {14, 6, 3, 6, 1, 12}, {14, 6, 3, 6, 2, 30},
                               {10, 7, 2, 6, 1, 6},  {11, 5, 3, 5, 3, 18}, {12, 5, 2, 4, 2, 300}};
    for (const auto& d : designs) {
        SCOPED_TRACE(testing::Message() << d.v << "," << d.k << "," << d.t << "," << d.m << " L"
                                        << d.LBase << " b " << d.blocks);
        TExchangeRig rig(d, true, false);
        TCoverEngineClass& e = rig.Engine();
        EXPECT_EQ(e.CountBits(), d.blocks > 255 ? 16 : 8);
        for (int round = 0; round < 12; ++round) {
            const int pos = 1 + rig.g.AsInteger(d.blocks);
            const TCoveringBlock& block = *rig.cover.Block(pos);
            const int place = rig.g.AsInteger(d.k);
            std::vector<int32_t> ranks;
            for (int j = 1; j <= block.Complement[0]; ++j) {
                TShortIntArray to(block.Points.begin(), block.Points.end());
                to[place] = block.Complement[j];
                std::sort(to.begin(), to.end());
                ranks.push_back(BlockRank(to.data(), d.v, d.k));
            }
            for (size_t i = ranks.size(); i > 1; --i)
                std::swap(ranks[i - 1], ranks[rig.g.AsInteger(static_cast<int32_t>(i))]);
            const bool stale = round % 3 == 2;
            e.BuildFans = !stale;
            for (int32_t rank : ranks) {
                rig.Move(pos, rank, false, true);
                EXPECT_EQ(e.LastDeltaFromFan(), !stale);
            }
            if (testing::Test::HasFatalFailure()) return;
            if (stale) continue;
            // Moves elsewhere change the counts; the fan of this block must not serve.
            e.BuildFans = false;
            const TCoveringBlock& other = *rig.cover.Block(pos % d.blocks + 1);
            TShortIntArray to(other.Points.begin(), other.Points.end());
            to[0] = other.Complement[1];
            std::sort(to.begin(), to.end());
            rig.Move(pos % d.blocks + 1, BlockRank(to.data(), d.v, d.k), true, true);
            rig.Move(pos, ranks.back(), false, true);
            EXPECT_FALSE(e.LastDeltaFromFan());
            // The same point again, served by a new fan, then one of them applied.
            e.BuildFans = true;
            for (int32_t rank : ranks) rig.Move(pos, rank, false, true);
            rig.Move(pos, ranks[rig.g.AsInteger(static_cast<int32_t>(ranks.size()))], true, true);
            EXPECT_TRUE(e.LastDeltaFromFan());
            rig.CheckCounts();
            if (testing::Test::HasFatalFailure()) return;
        }
        rig.engines.RecountAll();
        rig.CheckCounts();
        EXPECT_GT(e.FanDeltas, 0);
    }
}
