/*
 * Judges lottery blocks against filters and keeps pass counts for a block-replacement search. A
 * TFilterUnit is set up by InitFilters, filled by CreateFilter, and then asked, per move, how
 * replacing block j changes the number of blocks passing every normal filter. FilterDeltaEnergy
 * records a trial count, and AcceptTrial or StoreBestCounts turn it into the current or best
 * count. Guide filters never enter the counts; PassesGuideFilters only accepts or rejects a
 * candidate. Points are mapped through the "My numbers" mapping before any filter sees them.
 */
#include "FilterU.h"

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <functional>

#include "core/CoveringBlockU.h"
#include "core/ErrorsU.h"
#include "core/StringU.h"
#include "core/nCkU.h"

namespace corvina {

namespace {

// Indexed by the filter kind; FilterName gives an empty name for a kind at or past
// FilterKindCount.
const char* const KindNames[FilterKindCount] = {
    "Sum", "O/E", "Consecutive", "History Compare", "Group", "Distance", "Position"};

// Consecutive patterns are made only for k from 1 to this limit, and ConsecutiveIndex rejects
// longer blocks.
constexpr int MaxPatternSize = 12;

// A value outside the array, such as the -1 that FilterValue returns for a bad position, never
// passes.
bool Allows(const TBooleanArray& allowed, int value) {
    return value >= 0 && static_cast<size_t>(value) < allowed.size() && allowed[value];
}

// A block's numbers on the stack: the search judges two blocks per filter and move,
// and blocks hold at most MaxBlockSize points (longer ones take the heap).
class TMappedBlock {
  public:
    TMappedBlock(std::span<const int8_t> points, std::span<const int8_t> mapping) {
        if (points.size() <= Buffer.size()) {
            Size = points.size();
            MapPointsInto(points, mapping, std::span(Buffer.data(), Size));
        } else {
            Heap = MapPoints(points, mapping);
        }
    }
    operator std::span<const int8_t>() const {
        return Heap.empty() ? std::span<const int8_t>(Buffer.data(), Size) : Heap;
    }

  private:
    std::array<int8_t, MaxBlockSize> Buffer{};
    size_t Size = 0;
    TShortIntArray Heap;
};

} // namespace

// Each entry is a partition of k into non-increasing parts, stored as {part count, parts...}; k =
// 3 gives {3,1,1,1}, {2,2,1}, {1,3}. The entry's index is the filter value of a consecutive
// filter, and k out of range gives no patterns.
TArrayOfShortIntArray MakeConsecutivePatterns(int k) {
    TArrayOfShortIntArray patterns;
    if (k < 1 || k > MaxPatternSize) return patterns;
    TShortIntArray parts;
    // Smaller first parts first, and the rest the same way recursively: that is the
    // ascending lexicographic order of the part sequences.
    std::function<void(int, int)> add = [&](int remaining, int maxPart) {
        if (remaining == 0) {
            TShortIntArray entry{static_cast<int8_t>(parts.size())};
            entry.insert(entry.end(), parts.begin(), parts.end());
            patterns.push_back(std::move(entry));
            return;
        }
        for (int part = 1; part <= std::min(remaining, maxPart); ++part) {
            parts.push_back(static_cast<int8_t>(part));
            add(remaining - part, part);
            parts.pop_back();
        }
    };
    add(k, k);
    return patterns;
}

// Element x is true for from <= x <= to, clipped to 0..length-1; length 10, from 3, to 5 sets
// elements 3, 4 and 5.
TBooleanArray AllowedRange(int length, int from, int to) {
    TBooleanArray allowed(static_cast<size_t>(std::max(length, 0)), false);
    for (int x = std::max(from, 0); x <= to && x < length; ++x) allowed[x] = true;
    return allowed;
}

TFilterClass::TFilterClass(const TFilterParams& params) : Params(params) {
    // Group numbers become a bitset so that counting a block's members is one test per point.
    for (int8_t n : Params.GroupNumbers) GroupMember.set(static_cast<uint8_t>(n));
    if (Params.Kind == fkHistory) {
        std::error_code ec;
        // A missing history file stops construction, so no History filter exists without its
        // draws.
        if (!std::filesystem::is_regular_file(Params.FileName, ec))
            throw ECorvinaError(FormatText("File %s could not be found", Params.FileName.c_str()));
        FLoader = std::make_unique<TFileLoader>(SourceFile, Params.FileName);
        for (const TShortIntArray& draw : FLoader->Draws) DrawMasks.push_back(PointMask(draw));
    }
}

// FreeFilters comes first, so filters and counts from an earlier set-up never mix with the new
// patterns and mapping.
void TFilterUnit::InitFilters(int v, int k, const TShortIntArray* numbers, bool proportional) {
    FreeFilters();
    V = v;
    K = k;
    ProportionalMode = proportional;
    // A null numbers pointer leaves the mapping empty.
    MyNumbersMap = numbers ? MyNumbersMapping(*numbers, v) : TShortIntArray{};
    ConsecutivePatterns = MakeConsecutivePatterns(k);
}

void TFilterUnit::FreeFilters() {
    GuideFilters.clear();
    NormalFilters.clear();
    AllFilters.clear();
    MyNumbersMap.clear();
    ConsecutivePatterns.clear();
    TrialPassAll = CurrentPassAll = BestPassAll = 0;
}

// AllFilters owns the filter; the guide or normal list only holds a pointer to it, chosen once by
// Params.Guide.
TFilterClass& TFilterUnit::CreateFilter(const TFilterParams& params) {
    std::unique_ptr<TFilterClass> filter(new TFilterClass(params));
    TFilterClass& f = *filter;
    AllFilters.push_back(std::move(filter));
    (f.Params.Guide ? GuideFilters : NormalFilters).push_back(&f);
    return f;
}

// Splits ascending mapped points into runs of consecutive numbers, sorts the run lengths
// descending and finds the matching pattern: 3,4,5,9,10 gives runs 3 and 2, the pattern {2,3,2}.
int TFilterUnit::ConsecutiveIndex(std::span<const int8_t> mapped) const {
    std::array<int8_t, MaxPatternSize> runs{};
    int count = 0;
    bool fits = mapped.size() <= static_cast<size_t>(MaxPatternSize);
    for (size_t i = 0; fits && i < mapped.size(); ++i) {
        if (i > 0 && mapped[i] == mapped[i - 1] + 1)
            ++runs[count - 1];
        else
            runs[count++] = 1;
    }
    if (fits && count > 0) {
        std::sort(runs.begin(), runs.begin() + count, std::greater<>());
        for (size_t e = 0; e < ConsecutivePatterns.size(); ++e) {
            const TShortIntArray& p = ConsecutivePatterns[e];
            if (p[0] == count && std::equal(runs.begin(), runs.begin() + count, p.begin() + 1))
                return static_cast<int>(e);
        }
    }
    // Reached when the block is longer than MaxPatternSize, empty, or its size is not the k the
    // patterns were made for.
    throw ECorvinaError("Filter class internal error : consecutive index not found");
}

int TFilterUnit::FilterValue(const TFilterClass& filter, std::span<const int8_t> mapped) const {
    const TFilterParams& p = filter.Params;
    const int size = static_cast<int>(mapped.size());
    switch (p.Kind) {
    case fkSum: {
        int sum = 0;
        for (int8_t x : mapped) sum += x;
        return sum;
    }
    case fkOddEven: {
        int odd = 0;
        for (int8_t x : mapped) odd += (x & 1);
        return odd;
    }
    case fkConsecutive:
        return ConsecutiveIndex(mapped);
    case fkGroup: {
        int in = 0;
        for (int8_t x : mapped) in += filter.GroupMember.test(static_cast<uint8_t>(x)) ? 1 : 0;
        return in;
    }
    case fkDistance:
        // Positions are 1-based; Pos1 = 2, Pos2 = 4 on 3,7,12,20 gives 20 - 7 = 13.
        if (p.Pos1 < 1 || p.Pos1 > size || p.Pos2 < 1 || p.Pos2 > size) return -1;
        return mapped[p.Pos2 - 1] - mapped[p.Pos1 - 1];
    case fkPosition:
        if (p.Pos1 < 1 || p.Pos1 > size) return -1;
        return mapped[p.Pos1 - 1];
    default:
        return -1;
    }
}

bool TFilterUnit::PassesMapped(const TFilterClass& filter, std::span<const int8_t> mapped) const {
    if (filter.Params.Kind != fkHistory)
        return Allows(filter.Params.Allowed, FilterValue(filter, mapped));
    // A History block passes only if its common-point count with every draw is allowed; a file
    // with no draws lets every block pass.
    const TPointMask block = PointMask(mapped);
    for (const TPointMask& draw : filter.DrawMasks)
        if (!Allows(filter.Params.Allowed, CommonPointCount(block, draw))) return false;
    return true;
}

bool TFilterUnit::Passes(const TFilterClass& filter, std::span<const int8_t> points) const {
    return PassesMapped(filter, TMappedBlock(points, MyNumbersMap));
}

bool TFilterUnit::PassesGuideFilters(std::span<const int8_t> points) const {
    if (GuideFilters.empty()) return true;
    // The block is mapped once and shared by all guide filters.
    const TMappedBlock mapped(points, MyNumbersMap);
    for (const TFilterClass* f : GuideFilters)
        if (!PassesMapped(*f, mapped)) return false;
    return true;
}

bool TFilterUnit::PassesAllNormal(std::span<const int8_t> mapped) const {
    for (const TFilterClass* f : NormalFilters)
        if (!PassesMapped(*f, mapped)) return false;
    return true;
}

void TFilterUnit::RecountAll() {
    int32_t count = 0;
    // Block positions run 1..BlockCount(); all three pass-all counts start equal after a recount.
    for (int pos = 1; pos <= BlockCount(); ++pos)
        if (PassesAllNormal(TMappedBlock(Cover->Block(pos)->Points, MyNumbersMap))) ++count;
    CurrentPassAll = TrialPassAll = BestPassAll = count;
}

void TFilterUnit::CountFilter(TFilterClass& filter) {
    int32_t count = 0;
    for (int pos = 1; pos <= BlockCount(); ++pos)
        if (PassesMapped(filter, TMappedBlock(Cover->Block(pos)->Points, MyNumbersMap))) ++count;
    filter.CurrentCount = filter.TrialCount = filter.BestCount = count;
}

int TFilterUnit::EvaluateReplacement(int j, std::span<const int8_t> newPoints) {
    const TCoveringBlock* oldBlock = Cover ? Cover->Block(j) : nullptr;
    const TMappedBlock oldMapped(oldBlock ? std::span<const int8_t>(oldBlock->Points)
                                          : std::span<const int8_t>(),
                                 MyNumbersMap);
    const TMappedBlock newMapped(newPoints, MyNumbersMap);
    // Without an old block it counts as failing, so a new block that passes everything gives +1.
    bool oldAll = oldBlock != nullptr, newAll = true;
    for (TFilterClass* f : NormalFilters) {
        // A filter marked stale by ResetCounts is counted over the blocks before the replacement,
        // which TrialCount below relies on.
        if (f->CurrentCount < 0) CountFilter(*f);
        const bool oldPasses = oldBlock && PassesMapped(*f, oldMapped);
        const bool newPasses = PassesMapped(*f, newMapped);
        oldAll = oldAll && oldPasses;
        newAll = newAll && newPasses;
        f->TrialCount = f->CurrentCount - (oldPasses ? 1 : 0) + (newPasses ? 1 : 0);
    }
    // Returns +1, 0 or -1: the change in the number of blocks passing every normal filter.
    return (newAll ? 1 : 0) - (oldAll ? 1 : 0);
}

double TFilterUnit::FilterDeltaEnergy(int j, std::span<const int8_t> newPoints) {
    // With normal weights 0.5 and 0.25 and a block that stops passing all, this returns 0.75 * -1
    // = -0.75.
    const int d = EvaluateReplacement(j, newPoints);
    TrialPassAll = CurrentPassAll + d;
    return WeightSum() * d;
}

// Commits the trial counts of the latest FilterDeltaEnergy; calling it after a different move
// would commit stale counts.
void TFilterUnit::AcceptTrial() {
    CurrentPassAll = TrialPassAll;
    for (TFilterClass* f : NormalFilters) f->CurrentCount = f->TrialCount;
}

void TFilterUnit::StoreBestCounts() {
    BestPassAll = CurrentPassAll;
    for (TFilterClass* f : NormalFilters) f->BestCount = f->CurrentCount;
}

double TFilterUnit::ImprovementTerm() const {
    return WeightSum() * (TrialPassAll - BestPassAll);
}

double TFilterUnit::BestMarginOver(const TFilterUnit& other) const {
    return WeightSum() * (BestPassAll - other.BestPassAll);
}

// The pass-all counts are recounted now; each filter's counts become -1 and are recounted when
// next read.
void TFilterUnit::ResetCounts() {
    RecountAll();
    for (TFilterClass* f : NormalFilters) f->CurrentCount = f->TrialCount = f->BestCount = -1;
}

void TFilterUnit::RefreshWeights() {
    const int b = BlockCount();
    for (TFilterClass* f : NormalFilters) {
        f->Params.Weight = f->Params.PriorityPercent / 100.0;
        f->Params.EffectiveWeight =
            ProportionalMode && b > 0 ? f->Params.Weight / b : f->Params.Weight;
    }
}

double TFilterUnit::WeightSum() const {
    double sum = 0;
    for (const TFilterClass* f : NormalFilters) sum += f->Params.EffectiveWeight;
    return sum;
}

// Counts the filter first when it is stale, so the three counts it returns start equal.
int32_t TFilterUnit::TrialCount(TFilterClass& filter) {
    if (filter.CurrentCount < 0) CountFilter(filter);
    return filter.TrialCount;
}

int32_t TFilterUnit::BestCount(TFilterClass& filter) {
    if (filter.CurrentCount < 0) CountFilter(filter);
    return filter.BestCount;
}

std::string TFilterUnit::FilterName(const TFilterClass& filter) const {
    const uint8_t kind = filter.Params.Kind;
    std::string name = kind < FilterKindCount ? KindNames[kind] : "";
    // Sets get their 1-based index: the second group set is "Group #2".
    if (filter.Params.SetIndex > 0) name += " #" + std::to_string(filter.Params.SetIndex);
    return name;
}

std::string TFilterUnit::PatternText(int index) const {
    if (index < 0 || index >= PatternCount()) return {};
    const TShortIntArray& p = ConsecutivePatterns[index];
    std::string text;
    for (int i = 1; i <= p[0]; ++i)
        text += p[i] <= 9 ? static_cast<char>('0' + p[i]) : static_cast<char>('A' + p[i] - 10);
    return text;
}

} // namespace corvina
