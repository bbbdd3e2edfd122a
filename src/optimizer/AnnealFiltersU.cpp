// The lottery filters inside the optimizer: making them from the settings,
// refreshing their allowed values, and guide mode (the allowed-block list, its
// neighbour table and fitting the covering to it).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>

#include "AnnealU.h"
#include "ProgramU.h"
#include "core/StringU.h"
#include "core/nCkU.h"

namespace corvina {

namespace {

// The value that element 0 of a kind's individual values stands for.
int ValuesBase(uint8_t kind, int k, int balls) {
    switch (kind) {
    case fkSum: {
        const int kp = std::min(k, balls);
        return kp * (kp + 1) / 2; // the lowest sum the range editors offer
    }
    case fkDistance:
    case fkPosition:
        return 1;
    default:
        return 0;
    }
}

// Every value a block can produce is an index of Allowed.
int AllowedLength(uint8_t kind, int k, int balls, int patternCount) {
    switch (kind) {
    case fkSum:
        return SumAllowedLength;
    case fkConsecutive:
        return patternCount;
    case fkDistance:
        return balls;
    case fkPosition:
        return balls + 1;
    default: // odd/even, history, group: 0..k numbers
        return k + 1;
    }
}

// The allowed-value set from individual values when there are any, else from the
// range; values outside the set's length are dropped.
void FillAllowed(TBooleanArray& allowed, int base, int from, int to, const TBooleanArray& values) {
    const int length = static_cast<int>(allowed.size());
    if (!values.empty()) {
        std::fill(allowed.begin(), allowed.end(), false);
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            if (base + i >= 0 && base + i < length) allowed[base + i] = values[i];
    } else {
        allowed = AllowedRange(length, from, to);
    }
}

// What the settings say about one filter: its range, values and priority.
struct TFilterSource {
    int From = 0, To = 0, Priority = 0;
    const TBooleanArray* Values = nullptr;
};

// The settings behind the filter of a kind; sets by their 1-based number. Null
// pointer values when the set does not exist.
bool SourceOf(const TFilterSettings& f, uint8_t kind, int set, TFilterSource& out) {
    auto single = [&](const TSingleFilterSettings& s) {
        out = {s.From, s.To, s.Priority, &s.Values};
        return true;
    };
    switch (kind) {
    case fkSum:
        return single(f.Sums);
    case fkOddEven:
        return single(f.Odd);
    case fkConsecutive:
        return single(f.Consecutive);
    case fkHistory:
        return single(f.History);
    case fkGroup:
        if (const TGroupRecord* r = f.Groups.Sets.GetRecord(set)) {
            out = {r->From, r->To, r->PriorityPercent, &r->Values};
            return true;
        }
        return false;
    case fkDistance:
        if (const TDistanceRecord* r = f.Distances.Sets.GetRecord(set)) {
            out = {r->From, r->To, r->PriorityPercent, &r->Values};
            return true;
        }
        return false;
    case fkPosition:
        if (const TPositionRecord* r = f.Positions.Sets.GetRecord(set)) {
            out = {r->From, r->To, r->PriorityPercent, &r->Values};
            return true;
        }
        return false;
    default:
        return false;
    }
}

constexpr const char* StoppedText = "The preparation of the run was stopped.";

} // namespace

TIntArray BuildNeighbourTable(const TIntArray& allowed, int v, int k) {
    const size_t row = static_cast<size_t>(std::max(v, 0)) * std::max(k, 0);
    const size_t n = allowed.size();
    TIntArray table(n * row, 0);
    if (row == 0) return table;
    // Two blocks are neighbours when they share k - 1 points: a popcount of the
    // intersection of their point sets, the same count as the merge walk gives.
    std::vector<TPointMask> masks(n);
    TShortIntArray points(static_cast<size_t>(k));
    for (size_t i = 0; i < n; ++i) {
        BlockFromRank(allowed[i], v, points);
        masks[i] = PointMask(points);
    }
    for (size_t i = 0; i < n; ++i) {
        const TPointMask a = masks[i];
        int32_t* rowI = &table[i * row];
        for (size_t j = i + 1; j < n; ++j) {
            const TPointMask b = masks[j];
            if (CommonPointCount(a, b) < k - 1) continue;
            int32_t* rowJ = &table[j * row];
            // A block has at most k(v - k) neighbours: always room in its row.
            if (static_cast<size_t>(rowI[0]) + 1 < row) rowI[++rowI[0]] = static_cast<int32_t>(j);
            if (static_cast<size_t>(rowJ[0]) + 1 < row) rowJ[++rowJ[0]] = static_cast<int32_t>(i);
        }
    }
    return table;
}

void TAnnealEngineClass::CreateFilters() {
    const TMainSettings& s = P.Settings;
    TFilterSettings& f = P.FilterSettings;
    const TShortIntArray numbers = s.SelectedNumbers();
    TFilterUnit& unit = P.Filters;
    unit.InitFilters(s.v, s.k, &numbers, s.ImprovementMode == 1);
    unit.AttachCovering(&P.Cover);

    auto create = [&](uint8_t kind, bool guide, int set, TFilterParams params) {
        params.Kind = kind;
        params.Guide = guide;
        params.SetIndex = set;
        TFilterSource source;
        SourceOf(f, kind, set, source);
        params.Allowed.assign(
            static_cast<size_t>(AllowedLength(kind, s.k, s.Balls, unit.PatternCount())), false);
        FillAllowed(params.Allowed, ValuesBase(kind, s.k, s.Balls), source.From, source.To,
                    source.Values ? *source.Values : TBooleanArray{});
        params.PriorityPercent = source.Priority;
        unit.CreateFilter(params);
    };

    if (f.Sums.Enabled) create(fkSum, f.Sums.Guide, 0, {});
    if (f.Odd.Enabled) create(fkOddEven, f.Odd.Guide, 0, {});
    if (f.Consecutive.Enabled) create(fkConsecutive, f.Consecutive.Guide, 0, {});
    if (f.History.Enabled) {
        TFilterParams p;
        p.FileName = f.HistoryFileName;
        create(fkHistory, true, 0, p);
    }
    if (f.Groups.Enabled) {
        f.CommitGroup();
        for (int n = 1; n <= f.Groups.Count(); ++n) {
            const TGroupRecord& r = *f.Groups.Sets.GetRecord(n);
            TFilterParams p;
            p.GroupNumbers = r.Numbers;
            create(fkGroup, r.Guide, n, p);
        }
    }
    if (f.Distances.Enabled) {
        f.CommitDistance();
        for (int n = 1; n <= f.Distances.Count(); ++n) {
            const TDistanceRecord& r = *f.Distances.Sets.GetRecord(n);
            TFilterParams p;
            p.Pos1 = r.Pos1;
            p.Pos2 = r.Pos2;
            create(fkDistance, r.Guide, n, p);
        }
    }
    if (f.Positions.Enabled) {
        f.CommitPosition();
        for (int n = 1; n <= f.Positions.Count(); ++n) {
            const TPositionRecord& r = *f.Positions.Sets.GetRecord(n);
            TFilterParams p;
            p.Pos1 = r.Pos;
            create(fkPosition, r.Guide, n, p);
        }
    }
    if (!FullConstruction) BuildAllowedBlocks(false);
}

// Calls `use` for every filter with the settings it was made from. The n-th filter of
// a set kind reads set n: the sets cannot change while a prepared run exists, so
// creation order and set numbers agree.
static void
ForEachFilterSource(TFilterUnit& unit, const TFilterSettings& f,
                    const std::function<void(TFilterParams&, const TFilterSource&)>& use) {
    int seen[FilterKindCount] = {};
    for (int i = 1; i <= unit.FilterCount(); ++i) {
        TFilterParams& p = unit.Filter(i)->Params;
        if (p.Kind >= FilterKindCount)
            throw ECorvinaError("UpdateFilterEnginesParams - requested invalid filter");
        const int set = ++seen[p.Kind];
        TFilterSource source;
        if (SourceOf(f, p.Kind, set, source)) use(p, source); // else: the set no longer exists
    }
}

void TAnnealEngineClass::UpdateFilterEnginesParams() {
    const TMainSettings& s = P.Settings;
    P.Filters.SetProportionalMode(s.ImprovementMode == 1);
    ForEachFilterSource(
        P.Filters, P.FilterSettings, [&](TFilterParams& p, const TFilterSource& source) {
            FillAllowed(p.Allowed, ValuesBase(p.Kind, s.k, s.Balls), source.From, source.To,
                        source.Values ? *source.Values : TBooleanArray{});
        });
}

void TAnnealEngineClass::RefreshFilterPriorities() {
    ForEachFilterSource(
        P.Filters, P.FilterSettings,
        [](TFilterParams& p, const TFilterSource& source) { p.PriorityPercent = source.Priority; });
}

int32_t TAnnealEngineClass::BuildAllowedBlocks(bool countOnly) {
    Neighbours.clear();
    if (FilteredImport) return static_cast<int32_t>(AllowedBlocks.size());
    if (!countOnly) AllowedBlocks.clear();
    const TFilterUnit& unit = P.Filters;
    // Without guide filters every block may be used.
    if (unit.Guides().empty()) return 0;
    const int v = P.Settings.v, k = P.Settings.k;
    const int32_t total = Binomial(v, k);
    // Millions of blocks on lotto-scale designs: say how far the walk is between
    // chunks, and stop when asked to (nothing of a run is left to start).
    constexpr int32_t Chunk = 1 << 16;
    auto progress = [&](int32_t done) {
        if (OnGuideEnumeration && !OnGuideEnumeration(done, total)) {
            if (!countOnly) AllowedBlocks.clear(); // no half list is left behind
            throw ECorvinaError(StoppedText);
        }
    };
    TShortIntArray block(static_cast<size_t>(std::max(k, 0)), 0);
    int32_t count = 0;
    for (int32_t r = 0; NextCombination(block, v); ++r) {
        if (r % Chunk == 0) progress(r);
        if (!unit.PassesGuideFilters(block)) continue;
        ++count;
        if (!countOnly) AllowedBlocks.push_back(r);
    }
    progress(total);
    if (!countOnly) {
        if (static_cast<int64_t>(AllowedBlocks.size()) <= P.Options.MaxMotherBlocksFocus)
            Neighbours = BuildNeighbourTable(AllowedBlocks, v, k);
        FitCoveringToAllowed();
    }
    if (count == 0)
        throw ECorvinaError("The defined guidance filters do not allow any blocks (mutually "
                            "exclusive settings).");
    return count;
}

void TAnnealEngineClass::FitCoveringToAllowed() {
    if (AllowedBlocks.empty()) return;
    for (int pos = 1; pos <= P.Cover.BlockCount(); ++pos) {
        TCoveringBlock& block = *P.Cover.Block(pos);
        int index = SearchSorted(block.Rank, AllowedBlocks);
        if (index < 0) {
            index = P.Random.AsInteger(static_cast<int32_t>(AllowedBlocks.size()));
            block.ResetFromRank(AllowedBlocks[index]);
        }
        block.GuideIndex = index;
    }
    P.Cover.StoreBest();
}

} // namespace corvina
