// Guide mode and scoring filters: building the allowed-block list, its neighbour
// table, and candidate evaluations with and without filters in normal mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/nCkU.h"
#include "optimizer/ProgramU.h"

using namespace corvina;

namespace {

// A host that does nothing: the benchmarks never show a window.
class TQuietHost : public THost {
  public:
    void ProcessMessages() override {}
    // Ids are handed out from 1 upward and the callback is dropped, so no timer ever fires and
    // TimerEnabled always answers false.
    TTimerId CreateTimer(int, std::function<void()>) override { return Next++; }
    void SetTimerEnabled(TTimerId, bool) override {}
    bool TimerEnabled(TTimerId) const override { return false; }
    void DestroyTimer(TTimerId) override {}
    // Every question box answers no or cancel, and every information box is ignored.
    bool WarningBox(const std::string&) override { return false; }
    bool ConfirmBox(const std::string&) override { return false; }
    void InfoBox(const std::string&) override {}
    void ErrorBox(const std::string&) override {}
    bool InputBox(const std::string&, const std::string&, std::string&) override { return false; }
    bool SaveDialog(const std::string&, const std::string&, bool, std::string&, int&) override {
        return false;
    }
    void SetHourglass(bool) override {}
    void SetClipboardText(const std::string&) override {}
    void PlaySound(const std::string&) override {}
    bool ReadRegistryInt(const std::string&, int32_t&) override { return false; }
    bool WriteRegistryInt(const std::string&, int32_t) override { return false; }
    // The priority change is reported as done, though nothing is changed.
    bool SetProcessPriority(int32_t) override { return true; }
    void RefreshRunState(TRunState) override {}
    void RefreshParameterFrames() override {}
    void ShowReport(const TReportTexts&) override {}
    void ShowBlockCount(int) override {}
    void BiasGraphChanged() override {}
    void RefreshBestWindow() override {}
    void RefreshCurrentWindow() override {}
    void ResetBlockWindows() override {}
    void CloseBlockWindows() override {}

  private:
    TTimerId Next = 1;
};

// `host` is declared before `p`, so the program is constructed with a host that already exists.
// The program gets an empty folder and seed 1234.
struct TProgramRig {
    TQuietHost host;
    TProgram p{host, "", 1234};

    TProgramRig(int v, int k, int t, int m, int b) {
        p.Settings.v = v;
        p.Settings.k = k;
        p.Settings.t = t;
        p.Settings.m = m;
        p.Settings.b = b;
        // Balls is 49 whatever v is, and the filter settings are given 49 as well.
        p.Settings.Balls = 49;
        p.Settings.ImprovementMode = 0;
        p.Settings.MemAlloc = "64";
        p.FilterSettings.SetParameters(v, k, 49, m, t);
        p.Cover.SetBlockParameters(v, k);
        // The covering is filled with b random blocks drawn from the program's own generator.
        p.Cover.CreateRandom(b, p.Random);
    }
};

// v = 49, k = 6: all 13 983 816 blocks judged by a guide Sums filter (100..200) and a
// guide Odd/Even filter (2..4), the list filled and the covering fitted to it.
void BuildAllowedBlocksLotto(benchmark::State& state) {
    // The rig uses t = 1, m = 1 and 20 blocks, so the timing is about the filters and the list.
    TProgramRig rig(49, 6, 1, 1, 20);
    TFilterSettings& f = rig.p.FilterSettings;
    f.Sums.Enabled = f.Sums.Guide = true;
    f.Sums.From = 100;
    f.Sums.To = 200;
    f.Odd.Enabled = f.Odd.Guide = true;
    f.Odd.From = 2;
    f.Odd.To = 4;
    rig.p.Anneal.FullConstruction = true; // filters only, no list yet
    rig.p.Anneal.CreateFilters();
    // The flag is restored, so the calls in the loop run with FullConstruction off.
    rig.p.Anneal.FullConstruction = false;
    int64_t count = 0;
    // Each iteration rebuilds the whole list; the count kept is the last one, shown as the
    // "allowed" counter.
    for (auto _ : state) count = rig.p.Anneal.BuildAllowedBlocks(false);
    state.counters["allowed"] = static_cast<double>(count);
    // Each iteration judges Binomial(49, 6) = 13 983 816 blocks.
    state.SetItemsProcessed(state.iterations() * Binomial(49, 6));
}
BENCHMARK(BuildAllowedBlocksLotto)->Unit(benchmark::kMillisecond);

// 10 000 blocks of v = 49, k = 6, spread over the whole space.
TIntArray SpreadList() {
    TIntArray list;
    const int32_t total = Binomial(49, 6);
    for (int32_t i = 0; i < 10000; ++i)
        list.push_back(static_cast<int32_t>(static_cast<int64_t>(i) * total / 10000));
    return list;
}

void NeighbourTable10000(benchmark::State& state) {
    const TIntArray list = SpreadList();
    size_t size = 0;
    for (auto _ : state) size = BuildNeighbourTable(list, 49, 6).size();
    benchmark::DoNotOptimize(size);
    // Items are the unordered pairs, 10000 × 9999 / 2 = 49 995 000.
    state.SetItemsProcessed(state.iterations() * 10000LL * 9999 / 2);
}
BENCHMARK(NeighbourTable10000)->Unit(benchmark::kMillisecond);

// The same table by the merge walk over the two blocks' points, for comparison.
void NeighbourTable10000MergeWalk(benchmark::State& state) {
    const TIntArray list = SpreadList();
    const int v = 49, k = 6;
    // Each block gets a row of v × k = 294 slots. Slot 0 counts the neighbours and the rest list
    // them. At most 6 × 43 = 258 blocks share k − 1 points with a block, so a row cannot overflow.
    const size_t row = static_cast<size_t>(v) * k, n = list.size();
    std::vector<TShortIntArray> blocks(n, TShortIntArray(k));
    // Blocks are decoded once outside the loop, so only the pair comparisons are timed.
    for (size_t i = 0; i < n; ++i) BlockFromRank(list[i], v, blocks[i]);
    for (auto _ : state) {
        // A fresh zeroed table each iteration restarts every row count at 0.
        TIntArray table(n * row, 0);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (CommonPointCount(blocks[i], blocks[j]) >= k - 1) {
                    // The row count is incremented first and then used as the slot, so neighbours
                    // fill slots 1, 2, …. Each pair is stored in both rows.
                    table[i * row + ++table[i * row]] = static_cast<int32_t>(j);
                    table[j * row + ++table[j * row]] = static_cast<int32_t>(i);
                }
        benchmark::DoNotOptimize(table.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000LL * 9999 / 2);
}
BENCHMARK(NeighbourTable10000MergeWalk)->Unit(benchmark::kMillisecond);

// Candidate evaluations of c(20,6,4,5) with 60 blocks as the optimizer makes them:
// the coverage gain, plus the filter term when filters are in normal mode (range
// 0: none; 1: Sums, Odd/Even and a number group).
void EvaluateWithFilters(benchmark::State& state) {
    TProgramRig rig(20, 6, 4, 5, 60);
    TFilterSettings& f = rig.p.FilterSettings;
    if (state.range(0) == 1) {
        f.Sums.Enabled = f.Odd.Enabled = f.Groups.Enabled = true;
        f.Sums.From = 40;
        f.Sums.To = 80;
        f.Odd.From = 2;
        f.Odd.To = 4;
        // The group numbers are marked and GroupNumbersChanged is called before the group's range
        // is set.
        for (int n : {1, 5, 9, 13, 17}) f.GroupEdit.Numbers[n] = true;
        f.GroupNumbersChanged();
        f.GroupEdit.From = 1;
        f.GroupEdit.To = 2;
    }
    TProgram& p = rig.p;
    // The engines are prepared before their weights and the filters' weights are refreshed and the
    // filter counts reset.
    p.Anneal.PrepareEngines();
    p.Engines.RefreshWeights();
    p.Filters.RefreshWeights();
    p.Filters.ResetCounts();
    // Read once; with range 0 no filter is enabled and only the coverage gain is timed.
    const bool scoring = p.Filters.HasScoringFilters();
    TShortIntArray candidate(6);
    double sum = 0;
    for (auto _ : state) {
        const int pos = 1 + p.Random.AsInteger(60);
        const TCoveringBlock& b = *p.Cover.Block(pos);
        std::copy(b.Points.begin(), b.Points.end(), candidate.begin());
        candidate[p.Random.AsInteger(6)] = b.Complement[1 + p.Random.AsInteger(b.Complement[0])];
        std::sort(candidate.begin(), candidate.end());
        // v = 20 and k = 6 here match the design the rig was built with.
        double g = p.Engines.EvaluateMove(b.Rank, BlockRank(candidate.data(), 20, 6), pos);
        // The filter term is given the position and the sorted candidate points.
        if (scoring) g += p.Filters.FilterDeltaEnergy(pos, candidate);
        sum += g;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EvaluateWithFilters)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
