// Coverage engine speeds: candidate evaluations, covered-rank lists, pattern tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "core/AdditivePRNGU.h"
#include "core/CoverU.h"
#include "core/nCkU.h"
#include "coverage/CoverEngineU.h"

using namespace corvina;

namespace {

// TRig holds a random covering, an engine set with one engine built over it, and the generator
// that drew both. The generator is seeded with 1234, so every run gets the same covering and the
// same sequence of candidates.
struct TRig {
    TCoverClass cover;
    // This field is built from `cover`, which works because members are constructed in declaration
    // order. Moving this field above `cover` would hand the engines a covering that has not been
    // constructed yet.
    TCoverEngines engines{cover};
    TtdAdditiveGenerator g{1234};
    TShortIntArray candidate;

    // The covering is given its parameters before it is filled with `blocks` random blocks. The
    // engine for t, m is then created over it, and its exchange choice is set before the speedup
    // of `mb` MB is built. Weights are refreshed last.
    TRig(int v, int k, int t, int m, int blocks, int64_t mb, bool buildComplete,
         TCoverEngineClass::TExchangeChoice choice) {
        cover.SetBlockParameters(v, k);
        cover.CreateRandom(blocks, g);
        auto& e = engines.CreateEngine(v, k, t, m, 1, 1.0);
        e.ExchangeChoice = choice;
        e.CreateSpeedup(mb, true, buildComplete);
        engines.RefreshWeights();
        // Sized to k once, so that Candidate copies the points in place on every call without
        // reallocating.
        candidate.resize(k);
    }
    // A candidate as the standard move builds it: one point exchanged.
    int32_t Candidate(const TCoveringBlock& b) {
        std::copy(b.Points.begin(), b.Points.end(), candidate.begin());
        const int k = static_cast<int>(candidate.size());
        // The slot index is drawn below k. `Complement[0]` holds the number of points outside the
        // block, and the points themselves start at index 1, so `1 + AsInteger(Complement[0])`
        // picks one of them.
        candidate[g.AsInteger(k)] = b.Complement[1 + g.AsInteger(b.Complement[0])];
        // The exchanged point can break ascending order, so the points are sorted before they are
        // ranked.
        std::sort(candidate.begin(), candidate.end());
        return BlockRank(candidate.data(), cover.Params.CurrentPointCount, k);
    }
};

// state.range(1): 0 lets the engine choose its path, 1 forbids the exchange walk.
void EvaluateMoves(benchmark::State& state, int v, int k, int t, int m, int blocks) {
    // range(0) is the speedup budget in MB; it also decides whether the complete table is built
    // (only when it is above 0).
    const int64_t mb = state.range(0);
    const int64_t lists = state.range(1);
    // Built once per configuration, so repeated runs time the evaluations only.
    static std::map<std::vector<int64_t>, std::unique_ptr<TRig>> rigs;
    // The key holds every parameter plus both ranges, so each Args pair of a benchmark gets its
    // own rig.
    auto& slot = rigs[{v, k, t, m, blocks, mb, lists}];
    if (!slot)
        slot =
            std::make_unique<TRig>(v, k, t, m, blocks, mb, mb > 0,
                                   lists ? TCoverEngineClass::ecNever : TCoverEngineClass::ecAuto);
    TRig& rig = *slot;
    double sum = 0;
    for (auto _ : state) {
        // Blocks are numbered from 1, so the position is drawn as 1..blocks.
        const int pos = 1 + rig.g.AsInteger(blocks);
        const TCoveringBlock& b = *rig.cover.Block(pos);
        // The move is scored from the block's current rank to the candidate's rank at that
        // position.
        sum += rig.engines.EvaluateMove(b.Rank, rig.Candidate(b), pos);
    }
    // The running sum is passed on so that the evaluations are not optimised away.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

// Every replacement of one removed point of a random block, as the fan order
// draws them: one fan and v - k served deltas per iteration. Items are deltas.
void EvaluateFans(benchmark::State& state, int v, int k, int t, int m, int blocks) {
    // The key has no budget or list choice, because a fan rig is always made with 0 MB and ecAuto.
    static std::map<std::vector<int64_t>, std::unique_ptr<TRig>> rigs;
    auto& slot = rigs[{v, k, t, m, blocks}];
    if (!slot)
        slot = std::make_unique<TRig>(v, k, t, m, blocks, 0, false, TCoverEngineClass::ecAuto);
    TRig& rig = *slot;
    // The rig is static and outlives the run. Fans are therefore switched on here and off again
    // after the loop, which leaves the rig as its constructor made it.
    rig.engines.BuildFans(true);
    double sum = 0;
    int64_t deltas = 0;
    for (auto _ : state) {
        const int pos = 1 + rig.g.AsInteger(blocks);
        const TCoveringBlock& b = *rig.cover.Block(pos);
        // One slot is emptied per iteration, and every outside point is tried in it. For v = 49, k
        // = 6 that is 43 candidates.
        const int place = rig.g.AsInteger(k);
        for (int j = 1; j <= b.Complement[0]; ++j) {
            std::copy(b.Points.begin(), b.Points.end(), rig.candidate.begin());
            rig.candidate[place] = b.Complement[j];
            std::sort(rig.candidate.begin(), rig.candidate.end());
            // The rank is taken over v points directly, where Candidate uses the covering's
            // current point count.
            sum += rig.engines.EvaluateMove(b.Rank, BlockRank(rig.candidate.data(), v, k), pos);
            ++deltas;
        }
    }
    rig.engines.BuildFans(false);
    benchmark::DoNotOptimize(sum);
    // Items are the deltas counted in the loop, not the iterations, so the reported rate is per
    // delta.
    state.SetItemsProcessed(deltas);
}

} // namespace

static void BM_EvaluateFan_49_6_3_6_b163(benchmark::State& state) {
    EvaluateFans(state, 49, 6, 3, 6, 163);
}
BENCHMARK(BM_EvaluateFan_49_6_3_6_b163)->Unit(benchmark::kMillisecond);
static void BM_EvaluateFan_30_6_3_6_b30(benchmark::State& state) {
    EvaluateFans(state, 30, 6, 3, 6, 30);
}
BENCHMARK(BM_EvaluateFan_30_6_3_6_b30)->Unit(benchmark::kMicrosecond);
static void BM_EvaluateFan_27_6_4_6_b100(benchmark::State& state) {
    EvaluateFans(state, 27, 6, 4, 6, 100);
}
BENCHMARK(BM_EvaluateFan_27_6_4_6_b100)->Unit(benchmark::kMicrosecond);

static void BM_EvaluateMove_49_6_3_6_b163(benchmark::State& state) {
    EvaluateMoves(state, 49, 6, 3, 6, 163);
}
// {budget MB, lists}: the exchange walk, then the lists with the position cache
// and with a table.
BENCHMARK(BM_EvaluateMove_49_6_3_6_b163)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({256, 1})
    ->Unit(benchmark::kMicrosecond);

static void BM_EvaluateMove_30_6_3_6_b30(benchmark::State& state) {
    EvaluateMoves(state, 30, 6, 3, 6, 30);
}
BENCHMARK(BM_EvaluateMove_30_6_3_6_b30)->Args({0, 0})->Args({0, 1});

static void BM_EvaluateMove_27_6_4_6_b100(benchmark::State& state) {
    EvaluateMoves(state, 27, 6, 4, 6, 100);
}
BENCHMARK(BM_EvaluateMove_27_6_4_6_b100)->Args({0, 0})->Args({0, 1});

static void BM_EvaluateMove_20_6_4_5_b60(benchmark::State& state) {
    EvaluateMoves(state, 20, 6, 4, 5, 60);
}
// 0 MB: no table; 64 MB: the complete table (38 760 lists of 216 ranks).
BENCHMARK(BM_EvaluateMove_20_6_4_5_b60)->Args({0, 0})->Args({64, 0});

// Covered-rank lists of random blocks: the rank-order enumeration the engines use,
// and the pattern-apply-rank-sort way it replaced.
static void CoveredRanks(benchmark::State& state, bool byPatterns) {
    // Built once outside the loop with the same design as the 49, 6, 3, 6 benchmarks, so only the
    // enumeration is timed.
    TCoverEngineDataClass data(49, 6, 3, 6, 1, 1.0);
    TBlockParameters params;
    params.SetBlockParameters(49, 6);
    TtdAdditiveGenerator g(9);
    // Each call fills all CoverPerBlock entries of this buffer.
    std::vector<int32_t> out(data.CoverPerBlock);
    for (auto _ : state) {
        // Each iteration turns a random rank below PossibleBlockCount into a block with its points
        // and complement.
        TCoveringBlock b(params, g.AsInteger(params.PossibleBlockCount));
        if (byPatterns)
            data.CoveredRanksByPatterns(b.Points.data(), b.Complement.data(), out.data());
        else
            data.CoveredRanks(b.Points.data(), b.Complement.data(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    // The ranks per second are iterations times CoverPerBlock, reported as a rate.
    state.counters["ranks/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * data.CoverPerBlock, benchmark::Counter::kIsRate);
}
static void BM_CoveredRanks_49_6_3_6(benchmark::State& state) {
    CoveredRanks(state, false);
}
static void BM_CoveredRanksByPatterns_49_6_3_6(benchmark::State& state) {
    CoveredRanks(state, true);
}
BENCHMARK(BM_CoveredRanks_49_6_3_6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoveredRanksByPatterns_49_6_3_6)->Unit(benchmark::kMillisecond);

static void BM_BuildPatterns_49_6_3_6(benchmark::State& state) {
    for (auto _ : state) {
        // The whole data object is constructed inside the loop, so each iteration times a full
        // build including its patterns. Iterations(3) below fixes the count of these slow builds.
        TCoverEngineDataClass data(49, 6, 3, 6, 1, 1.0);
        benchmark::DoNotOptimize(data.Patterns.data());
    }
}
BENCHMARK(BM_BuildPatterns_49_6_3_6)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
