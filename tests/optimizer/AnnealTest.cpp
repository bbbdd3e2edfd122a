#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "OptimizerRig.h"
#include "core/AdditivePRNGU.h"
#include "core/nCkU.h"

using namespace corvina;
using corvina::fake::ForceRunState;
using corvina::fake::TRig;

TEST(ExpNeg, TableAndLookup) {
    EXPECT_EQ(ExpNegTableSize(), 18422);
    EXPECT_EQ(ExpNeg(0), 1.0);
    EXPECT_NEAR(ExpNeg(-18.4215), 9.9968e-9, 1e-12);
    EXPECT_EQ(ExpNeg(-18.4215), ExpNeg(-1000));
    EXPECT_EQ(ExpNeg(-0.0015), std::exp(-0.001)); // entry 1: truncation, no interpolation
    EXPECT_EQ(ExpNeg(-0.0009), 1.0);
    EXPECT_LT(ExpNeg(-5), ExpNeg(-4.999));
    // A positive argument (a negative bias) must not index before the table.
    for (double x : {0.0005, 0.5, 1e300, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ExpNeg(x), 1.0) << x;
    EXPECT_EQ(ExpNeg(std::nan("")), ExpNeg(-1000));
}

// The acceptance test's lookup by one multiplication must pick the entry the two
// divisions pick: at exact multiples of the step, next to them, at the table's ends and
// for biases the quotient cannot use.
TEST(ExpNeg, LossLookupMatchesTheQuotient) {
    const std::span<const double> table = ExpNegEntries();
    const auto check = [&](double g, double bias) {
        EXPECT_EQ(ExpNegOfLoss(table, g, bias, -1000.0 / bias), ExpNeg(g / bias))
            << "g " << g << " bias " << bias;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (double bias : {1.0, 0.5, 0.001, 0.003, 1e-3 / 7, 0.1, 1e-4, 1e-9, -0.002, 0.0, -0.0, inf})
        for (double g : {-1.0, -2.0, -3.0, -7.0, -0.5, -0.25, -1e-300, -18.42, -18.419, -1e6})
            check(g, bias);
    // Quotients on and next to every step boundary of a stretch of the table, both ends.
    for (int i = 1; i < 400; ++i)
        for (double bias : {0.001, 0.01, 0.3}) {
            for (int end : {0, 18000}) {
                const double g = -(end + i) * 0.001 * bias;
                check(g, bias);
                check(std::nextafter(g, 0.0), bias);
                check(std::nextafter(g, -1.0), bias);
            }
        }
    // Gains as the engines make them (a delta times a weight) over a drifting bias.
    TtdAdditiveGenerator random(5);
    for (int i = 0; i < 200000; ++i) {
        const double weight = 1.0 / (1 + random.AsInteger(300));
        const double g = -(1 + random.AsInteger(40)) * weight;
        check(g, random.AsFloat() * std::pow(10.0, -random.AsInteger(6)));
    }
}

TEST(Moves, SmallDesignsReachCompleteCoverings) {
    struct Case {
        int v, k, t, m, b;
    } cases[] = {{10, 5, 4, 4, 53}, {14, 5, 3, 4, 22}, {9, 3, 2, 2, 12}, {8, 4, 3, 4, 16}};
    for (const auto& c : cases) {
        for (int search : {skStandard, skExtensive, skStandardCyclic}) {
            TRig rig(c.v, c.k, c.t, c.m, c.b);
            rig.p.Settings.SearchKind = search;
            rig.PauseAfter(3000000, true);
            rig.p.Env.SetRunState(rsRunning);
            EXPECT_EQ(rig.Main().BestCovered, rig.Main().Data->MSubsetTotal)
                << c.v << "," << c.k << "," << c.t << "," << c.m << " b " << c.b << " search "
                << search;
            // The best covering really is complete: recount it from scratch.
            rig.p.Anneal.RevertToBest();
            rig.p.Engines.RecountAll();
            EXPECT_EQ(rig.Main().Covered, rig.Main().Data->MSubsetTotal);
        }
    }
}

TEST(Moves, ASingleBlockCoveringNeverHangs) {
    for (int search : {skStandard, skExtensive, skExtensiveCyclic}) {
        TRig rig(8, 3, 2, 3, 1);
        rig.p.Settings.SearchKind = search;
        rig.PauseAfter(20000);
        rig.p.Env.SetRunState(rsRunning);
        EXPECT_EQ(rig.p.Env.RunState(), rsPaused);
        EXPECT_EQ(rig.p.Cover.BlockCount(), 1);
    }
}

// Every entry of an exchange row is the block with that one point exchanged,
// sorted and ranked from scratch: the first and the last block of each space, then
// random ones.
TEST(Moves, OneExchangeRanksEqualTheRankOfTheSortedCandidate) {
    struct Case {
        int v, k;
    } cases[] = {{10, 5}, {7, 1}, {9, 8}, {13, 6}, {49, 6}, {30, 12}, {99, 2}};
    TtdAdditiveGenerator g(5);
    for (const auto& c : cases) {
        TBlockParameters params;
        ASSERT_TRUE(params.SetBlockParameters(c.v, c.k));
        std::vector<int32_t> row(static_cast<size_t>(c.k * (c.v - c.k)));
        for (int trial = 0; trial < 20; ++trial) {
            const int32_t rank = trial == 0   ? 0
                                 : trial == 1 ? params.PossibleBlockCount - 1
                                              : g.AsInteger(params.PossibleBlockCount);
            const TCoveringBlock b(params, rank);
            OneExchangeRanks(b.Points, b.Complement, c.v, row.data());
            for (int q = 0; q < c.v - c.k; ++q)
                for (int pos = 0; pos < c.k; ++pos) {
                    TShortIntArray x = b.Points;
                    x[pos] = b.Complement[1 + q];
                    std::sort(x.begin(), x.end());
                    ASSERT_EQ(row[q * c.k + pos], BlockRank(x, c.v))
                        << c.v << "," << c.k << " rank " << rank << " point " << int(x[pos])
                        << " position " << pos;
                }
        }
    }
}

// The exchange table only saves work: with it, without it, and with rows for only
// the first positions, a seed gives the same run; block changes in the middle move
// blocks to other positions. The incremental counts equal a recount at the end.
TEST(Moves, ExchangeTableRunsLikeDirectRanking) {
    struct Case {
        int v, k, t, m, b, search;
    } cases[] = {{10, 5, 4, 4, 50, skStandard},
                 {13, 6, 4, 4, 40, skExtensive},
                 {12, 4, 3, 4, 20, skStandardCyclic}};
    for (const auto& c : cases) {
        const int64_t row = c.k * (c.v - c.k);
        const int64_t limits[] = {TRig(c.v, c.k, c.t, c.m, c.b).p.Anneal.ExchangeTableLimit, 0,
                                  row * c.b / 2};
        std::vector<std::vector<int32_t>> runs;
        std::vector<int64_t> evaluations;
        for (int64_t limit : limits) {
            SCOPED_TRACE(testing::Message() << c.v << "," << c.k << "," << c.t << "," << c.m
                                            << " search " << c.search << " limit " << limit);
            TRig rig(c.v, c.k, c.t, c.m, c.b);
            rig.p.Settings.SearchKind = c.search;
            rig.p.Anneal.ExchangeTableLimit = limit;
            rig.host.OnProcess = [&](long n) {
                if (rig.p.Env.RunState() != rsRunning) return;
                if (n == 20000) rig.p.Anneal.RequestBlockChange(-3);
                if (n == 40000) rig.p.Anneal.RequestBlockChange(5);
                if (n >= 60000) rig.p.Env.SetRunState(rsPaused);
            };
            rig.p.Env.SetRunState(rsRunning);
            ASSERT_EQ(rig.p.Cover.BlockCount(), c.b + 2);
            runs.push_back(rig.CurrentRanks());
            evaluations.push_back(rig.p.Engines.Evaluations);
            const std::vector<int32_t> counts = rig.Main().Counts;
            const int32_t covered = rig.Main().Covered;
            rig.p.Engines.RecountAll();
            EXPECT_EQ(rig.Main().Counts, counts);
            EXPECT_EQ(rig.Main().Covered, covered);
        }
        EXPECT_EQ(runs[1], runs[0]) << c.v << "," << c.k;
        EXPECT_EQ(runs[2], runs[0]) << c.v << "," << c.k;
        EXPECT_EQ(evaluations[1], evaluations[0]);
        EXPECT_EQ(evaluations[2], evaluations[0]);
    }
}

// Designs whose engines take the exchange walk: with the fan order most candidates
// are served by fans, a seed gives one run, and the counts equal a recount after
// block changes in the middle; without the order no fan is built and the run draws
// other candidates.
TEST(Moves, FanOrderIsReproducibleAndKeepsTheCountsExact) {
    struct Case {
        int v, k, t, m, b, search;
    } cases[] = {{16, 6, 3, 6, 10, skStandard}, {16, 6, 2, 5, 6, skExtensive}};
    for (const auto& c : cases) {
        std::vector<std::vector<int32_t>> runs;
        for (bool fan : {true, true, false}) {
            SCOPED_TRACE(testing::Message() << c.v << "," << c.k << "," << c.t << "," << c.m
                                            << " search " << c.search << " fan " << fan);
            TRig rig(c.v, c.k, c.t, c.m, c.b);
            rig.p.Settings.SearchKind = c.search;
            rig.p.Anneal.FanOrder = fan;
            rig.host.OnProcess = [&](long n) {
                if (rig.p.Env.RunState() != rsRunning) return;
                if (n == 8000) rig.p.Anneal.RequestBlockChange(-2);
                if (n == 14000) rig.p.Anneal.RequestBlockChange(3);
                if (n >= 20000) rig.p.Env.SetRunState(rsPaused);
            };
            rig.p.Env.SetRunState(rsRunning);
            ASSERT_TRUE(rig.Main().UsesExchangeWalk());
            ASSERT_EQ(rig.p.Cover.BlockCount(), c.b + 1);
            EXPECT_GT(rig.p.Anneal.AppliedMoves, 10);
            if (fan)
                EXPECT_GT(rig.Main().FanDeltas * 2, rig.p.Engines.Evaluations);
            else
                EXPECT_EQ(rig.Main().FanDeltas, 0);
            runs.push_back(rig.CurrentRanks());
            const std::vector<int32_t> counts = rig.Main().CountsCopy();
            const int32_t covered = rig.Main().Covered;
            rig.p.Engines.RecountAll();
            EXPECT_EQ(rig.Main().CountsCopy(), counts);
            EXPECT_EQ(rig.Main().Covered, covered);
        }
        EXPECT_EQ(runs[1], runs[0]);
        EXPECT_NE(runs[2], runs[0]);
    }
}

// Outside rsRunning a move samples one block and one candidate, and a huge bias
// accepts it: over many moves every (block, exchanged point, position) turns up
// about equally often, and nothing else does.
TEST(Moves, CandidatesAreUniformOverBlocksAndExchanges) {
    for (int search : {skStandard, skExtensive}) {
        TRig rig(8, 3, 2, 3, 4);
        rig.p.Settings.SearchKind = search;
        ASSERT_TRUE(rig.p.Cover.SetBlockParameters(8, 3));
        for (int32_t r : {0, 17, 30, 55}) rig.p.Cover.AddBlock(r);
        rig.p.Env.SetRunState(rsImported);
        rig.p.Anneal.PrepareEngines();
        rig.p.Anneal.Running = true;
        rig.p.Engines.RefreshWeights();
        rig.p.Anneal.Bias = 1e9;
        std::map<std::pair<int, int32_t>, int> seen;
        const int moves = 30000;
        for (int i = 0; i < moves; ++i) {
            const int chosen = rig.p.Anneal.StandardMove();
            ASSERT_GT(chosen, 0);
            ++seen[{chosen, rig.p.Cover.Block(chosen)->PendingRank}];
        }
        ASSERT_EQ(seen.size(), 4u * 15u) << search; // 3 x 5 exchanges per block
        for (const auto& [move, count] : seen) {
            const TCoveringBlock& b = *rig.p.Cover.Block(move.first);
            TShortIntArray x(3);
            ASSERT_TRUE(BlockFromRank(move.second, 8, x));
            EXPECT_EQ(CommonPointCount(b.Points, x), 2) << move.first << " " << move.second;
            // 500 expected; a skewed draw (one cell in two, or a fixed position) is far off.
            EXPECT_GT(count, 380) << move.first << " " << move.second << " search " << search;
            EXPECT_LT(count, 620) << move.first << " " << move.second << " search " << search;
        }
    }
}

// A focused move exchanges one point of a block for one of a lacking m-subset's, so
// the candidate it chooses covers an m-subset the covering lacks.
TEST(Moves, FocusedCandidatesCoverALackingSubset) {
    struct TCase {
        int v, k, t, m, b;
    } cases[] = {{9, 4, 3, 3, 10}, {10, 5, 3, 4, 6}, {11, 5, 2, 2, 4}, {12, 6, 5, 5, 40}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " " << c.k << " " << c.t << " " << c.m);
        TRig rig(c.v, c.k, c.t, c.m, c.b);
        ASSERT_TRUE(rig.p.Cover.SetBlockParameters(c.v, c.k));
        const int32_t n = Binomial(c.v, c.k);
        for (int i = 0; i < c.b; ++i) rig.p.Cover.AddBlock((i * 7919) % n);
        rig.p.Env.SetRunState(rsImported);
        rig.p.Anneal.PrepareEngines();
        TCoverEngineClass& e = rig.Main();
        e.TrackUncovered(true);
        std::vector<TShortIntArray> lacking;
        for (int32_t r = 0; r < e.Data->MSubsetTotal; ++r)
            if (e.CountOf(r) < e.Data->LBase) {
                TShortIntArray x(static_cast<size_t>(c.m));
                ASSERT_TRUE(BlockFromRank(r, c.v, x));
                lacking.push_back(x);
            }
        ASSERT_FALSE(lacking.empty());
        rig.p.Anneal.Running = true;
        rig.p.Engines.RefreshWeights();
        rig.p.Anneal.Bias = 1e9; // accept every candidate
        ForceRunState(rig.p, rsRunning);
        for (int i = 0; i < 200; ++i) {
            const int chosen = rig.p.Anneal.FocusedMove();
            ASSERT_GT(chosen, 0);
            const TCoveringBlock& block = *rig.p.Cover.Block(chosen);
            TShortIntArray x(static_cast<size_t>(c.k));
            ASSERT_TRUE(BlockFromRank(block.PendingRank, c.v, x));
            EXPECT_EQ(CommonPointCount(block.Points, x), c.k - 1);
            EXPECT_TRUE(
                std::any_of(lacking.begin(), lacking.end(),
                            [&](const TShortIntArray& s) { return CommonPointCount(s, x) >= c.t; }))
                << "candidate rank " << block.PendingRank;
        }
        ForceRunState(rig.p, rsImported);
    }
}

TEST(Moves, AcceptanceRaisesTheBiasOnlyWhenStuck) {
    // A complete covering with a tiny bias: no replacement is acceptable until the bias
    // has grown, one step per sampled block.
    TRig rig(6, 2, 1, 1, 3); // blocks {1,2},{3,4},{5,6} cover every point
    ASSERT_TRUE(rig.p.Cover.SetBlockParameters(6, 2));
    for (int32_t r : {0, 9, 14}) rig.p.Cover.AddBlock(r);
    rig.p.Env.SetRunState(rsImported);
    rig.p.Anneal.PrepareEngines();
    rig.p.Anneal.Running = true;
    rig.p.Engines.RefreshWeights();
    rig.p.Anneal.BiasStep = 1e-9;
    rig.p.Anneal.Bias = 1e-9;
    // Outside rsRunning each call samples exactly one block.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rig.p.Anneal.StandardMove(), 0);
        EXPECT_DOUBLE_EQ(rig.p.Anneal.Bias, 1e-9 * (i + 2));
    }
}

TEST(Moves, AllowedBlocksWithAndWithoutNeighbourTable) {
    TRig rig(8, 3, 2, 3, 4);
    ASSERT_TRUE(rig.p.Cover.SetBlockParameters(8, 3));
    TIntArray allowed;
    for (int32_t r = 0; r < 56; r += 3) allowed.push_back(r);
    for (int32_t r : {0, 3, 6, 9}) rig.p.Cover.AddBlock(r);
    rig.p.Anneal.FilteredImport = true;
    rig.p.Anneal.AllowedBlocks = allowed;
    rig.p.Env.SetRunState(rsImported);
    rig.p.Anneal.PrepareEngines();
    EXPECT_EQ(rig.p.Anneal.AllowedBlocks, allowed); // a mother covering survives preparation
    rig.p.Anneal.RevertToBest();
    for (int pos = 1; pos <= 4; ++pos)
        EXPECT_EQ(rig.p.Cover.Block(pos)->GuideIndex,
                  SearchSorted(rig.p.Cover.Block(pos)->Rank, allowed));
    rig.p.Anneal.Running = true;
    rig.p.Engines.RefreshWeights();
    rig.p.Anneal.Bias = rig.p.Anneal.BiasStep = 1e9; // accept everything
    rig.p.Anneal.BiasDecay = 1;

    for (bool table : {false, true}) {
        rig.p.Anneal.Neighbours = table ? BuildNeighbourTable(allowed, 8, 3) : TIntArray{};
        std::set<int32_t> drawn;
        for (int i = 0; i < 400; ++i) {
            const int chosen = rig.p.Anneal.StandardMove();
            ASSERT_GT(chosen, 0);
            const TCoveringBlock& b = *rig.p.Cover.Block(chosen);
            ASSERT_TRUE(std::binary_search(allowed.begin(), allowed.end(), b.PendingRank));
            if (table) {
                const int32_t* row = &rig.p.Anneal.Neighbours[b.GuideIndex * 8 * 3];
                if (row[0] > 0) {
                    const int j = SearchSorted(b.PendingRank, allowed);
                    ASSERT_TRUE(std::find(row + 1, row + 1 + row[0], j) != row + 1 + row[0]);
                }
            }
            drawn.insert(b.PendingRank);
            rig.p.Anneal.CommitMove(chosen);
            ASSERT_EQ(rig.p.Cover.Block(chosen)->GuideIndex,
                      SearchSorted(rig.p.Cover.Block(chosen)->Rank, allowed));
        }
        EXPECT_GT(drawn.size(), 5u);
    }
}

TEST(Moves, NeighbourTableLayout) {
    const TIntArray all{0, 1, 2, 3, 4, 5}; // the six 2-subsets of 1..4
    const TIntArray table = BuildNeighbourTable(all, 4, 2);
    ASSERT_EQ(table.size(), 6u * 8);
    // {1,2} (index 0): {1,3}, {1,4}, {2,3}, {2,4}; not {3,4}.
    EXPECT_EQ(TIntArray(table.begin(), table.begin() + 5), (TIntArray{4, 1, 2, 3, 4}));
    // {3,4} (index 5): {1,3}, {1,4}, {2,3}, {2,4}.
    EXPECT_EQ(TIntArray(table.begin() + 40, table.begin() + 45), (TIntArray{4, 1, 2, 3, 4}));
}

namespace {
int32_t Rank3(int a, int b, int c) {
    const TShortIntArray p{static_cast<int8_t>(a), static_cast<int8_t>(b), static_cast<int8_t>(c)};
    return BlockRank(p, 7);
}
} // namespace

TEST(Moves, CyclicCandidatesFollowThePointDemand) {
    // c(7,3,2,2) with blocks {1,2,3} and {1,4,5}. For block 1 the demand ranking is
    // 2,3,6,7,1,4,5: the first cyclic candidate is {2,3,6}, the next {2,3,7}. Both
    // leave the coverage equal; no single exchange does better.
    for (bool full : {false, true}) {
        TRig rig(7, 3, 2, 2, 2);
        rig.p.Settings.SearchKind = skStandardCyclic;
        rig.p.Settings.FullCyclic = full;
        ASSERT_TRUE(rig.p.Cover.SetBlockParameters(7, 3));
        rig.p.Cover.AddBlock(Rank3(1, 2, 3));
        rig.p.Cover.AddBlock(Rank3(1, 4, 5));
        rig.p.Env.SetRunState(rsImported);
        rig.p.Anneal.PrepareEngines();
        rig.p.Engines.RefreshWeights();
        rig.p.Anneal.TotalWeight = rig.p.Engines.WeightSum();
        rig.p.Anneal.Running = true;
        rig.p.Anneal.FullCyclic = full;
        rig.p.Anneal.Bias = rig.p.Anneal.BiasStep = 1e-12;
        TIntArray ranking;
        rig.p.Engines.RankPointsByDemand(1, ranking);
        ASSERT_EQ(ranking, (TIntArray{7, 2, 3, 6, 7, 1, 4, 5}));
        // Sample until block 1 is drawn (one sampled block per call outside rsRunning).
        int chosen = 0;
        for (int i = 0; i < 50 && chosen != 1; ++i) {
            rig.p.Cover.Block(1)->PendingRank = -1;
            chosen = rig.p.Anneal.CyclicMove();
        }
        ASSERT_EQ(chosen, 1);
        EXPECT_EQ(rig.p.Cover.Block(1)->PendingRank, full ? Rank3(2, 3, 7) : Rank3(2, 3, 6));
    }
}

TEST(BlockChanges, RequestsAreClampedAndApplied) {
    struct Case {
        int b, request, pending, after;
    } cases[] = {{3, -5, -2, 1}, {1, -1, 0, 1}, {10, -3, -3, 7}, {10, 4, 4, 14}, {2, -2, -1, 1}};
    for (const auto& c : cases) {
        TRig rig(9, 3, 2, 2, c.b);
        rig.PauseAfter(200);
        rig.p.Env.SetRunState(rsRunning);
        rig.p.Anneal.RequestBlockChange(c.request);
        EXPECT_EQ(rig.p.Anneal.PendingBlockChange, c.pending) << c.b << " " << c.request;
        rig.PauseAfter(rig.host.ProcessCalls + 50);
        rig.p.Env.SetRunState(rsRunning);
        EXPECT_EQ(rig.p.Cover.BlockCount(), c.after) << c.b << " " << c.request;
        EXPECT_EQ(rig.p.Cover.BestRanks().Count(), c.after);
    }
}

TEST(BlockChanges, RemovalTakesTheLeastNeededBlocks) {
    // c(6,2,1,1): every point once. Blocks {1,2},{3,4},{5,6} are each needed; the
    // duplicate {1,2} is not, so removing one block removes a copy of {1,2}.
    TRig rig(6, 2, 1, 1, 4);
    ASSERT_TRUE(rig.p.Cover.SetBlockParameters(6, 2));
    for (int32_t r : {0, 9, 0, 14}) rig.p.Cover.AddBlock(r);
    rig.p.Env.SetRunState(rsImported);
    rig.p.Anneal.PrepareEngines();
    rig.p.Anneal.RequestBlockChange(-1);
    rig.p.Anneal.RemoveBlocks(0, true);
    EXPECT_EQ(rig.p.Cover.BestSnapshot(), (std::vector<int32_t>{0, 9, 14}));
    EXPECT_EQ(rig.Main().UncoveredCount(), 0);
}

TEST(BlockChanges, AutoReduceKeepsTheRate) {
    // Full coverage at 100 %: only blocks without dependency go.
    TRig rig(6, 2, 1, 1, 5);
    ASSERT_TRUE(rig.p.Cover.SetBlockParameters(6, 2));
    for (int32_t r : {0, 9, 14, 0, 1}) rig.p.Cover.AddBlock(r);
    rig.p.Env.SetRunState(rsImported);
    rig.p.Anneal.PrepareEngines();
    ForceRunState(rig.p, rsRunning); // auto-reduce repeats only while running
    rig.p.Anneal.PickBlockToRemove(true);
    ForceRunState(rig.p, rsImported);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 3);
    EXPECT_EQ(rig.Main().UncoveredCount(), 0);
    EXPECT_TRUE(rig.p.Anneal.RateHolds(0));
    EXPECT_FALSE(rig.p.Anneal.RateHolds(1));

    // Below the rate already: nothing is removed.
    TRig low(6, 2, 1, 1, 2);
    ASSERT_TRUE(low.p.Cover.SetBlockParameters(6, 2));
    for (int32_t r : {0, 9}) low.p.Cover.AddBlock(r);
    low.p.Env.SetRunState(rsImported);
    low.p.Anneal.PrepareEngines();
    ForceRunState(low.p, rsRunning);
    low.p.Anneal.PickBlockToRemove(true);
    EXPECT_EQ(low.p.Cover.BlockCount(), 2);

    // At a rate of 50 % a block whose 2 points are the only loss may go.
    TRig half(6, 2, 1, 1, 3);
    half.p.Settings.LRate = 5000;
    ASSERT_TRUE(half.p.Cover.SetBlockParameters(6, 2));
    for (int32_t r : {0, 9, 14}) half.p.Cover.AddBlock(r);
    half.p.Env.SetRunState(rsImported);
    half.p.Anneal.PrepareEngines();
    ForceRunState(half.p, rsRunning);
    half.p.Anneal.PickBlockToRemove(true);
    EXPECT_EQ(half.p.Cover.BlockCount(), 2); // 4 of 6 covered; a third removal would leave 2
}
