#pragma once
// The lottery filter engine: filters that judge a block by its lottery numbers, the
// guide test of the allowed blocks, and the pass counts that enter the energy.
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/CoverU.h"
#include "core/TypesU.h"
#include "core/nCkU.h"
#include "files/FileLoaderU.h"

namespace corvina {

// Stored as one byte in presets: the codes are fixed.
enum TFilterKind : uint8_t {
    fkSum = 0,
    fkOddEven = 1,
    fkConsecutive = 2,
    fkHistory = 3,
    fkGroup = 4,
    fkDistance = 5,
    fkPosition = 6,
};
constexpr int FilterKindCount = 7;

// Every sum of up to 12 distinct numbers not above 99 is an index of a Sum filter's
// allowed values (the largest, 88 + ... + 99, is 1122).
constexpr int SumAllowedLength = 1123;

// What a new filter is made from; the settings fill it when a run is prepared.
struct TFilterParams {
    double Weight = 0;          // priority / 100, set by RefreshWeights
    double EffectiveWeight = 0; // Weight, or Weight / b in proportional mode
    bool Guide = false;
    int32_t SetIndex = 0;        // 1-based set number of Group, Distance, Position; else 0
    TBooleanArray Allowed;       // Allowed[x]: value x passes
    TShortIntArray GroupNumbers; // Group: the group's lottery numbers
    std::string FileName;        // History: the draw file
    uint8_t Kind = fkSum;
    int32_t Pos1 = 0; // Distance: first position; Position: the position (1-based)
    int32_t Pos2 = 0; // Distance: second position
    // The priority slider's position or the set's stored priority (0..100); the
    // settings refresh it at every start or resume, RefreshWeights reads it.
    int32_t PriorityPercent = 50;
};

class TFilterUnit;

class TFilterClass {
  public:
    TFilterClass(const TFilterClass&) = delete;
    TFilterClass& operator=(const TFilterClass&) = delete;

    // The filter's own copy; the settings may refresh Allowed and PriorityPercent
    // between runs of the same filter set.
    TFilterParams Params;

    // -1 until counted (after a reset): read them through the unit's TrialCount and
    // BestCount, which count first.
    int32_t CurrentCount = -1;
    int32_t TrialCount = -1;
    int32_t BestCount = -1;

    const TFileLoader* Loader() const { return FLoader.get(); }

  private:
    friend class TFilterUnit;
    explicit TFilterClass(const TFilterParams& params);

    std::unique_ptr<TFileLoader> FLoader;
    std::bitset<256> GroupMember; // indexed by the number's byte
    // History: each draw as a set of numbers (bit n for number n), so that the common
    // count is two popcounts whatever the order of the numbers in the file.
    std::vector<TPointMask> DrawMasks;
};

// One filter set with its counts and the consecutive pattern table. The optimizer
// owns one; nothing here is shared between units.
class TFilterUnit {
  public:
    // Frees the filters, then sets up empty lists for v and k. `numbers` are the
    // "My numbers" selection; with none (or not exactly v of them) the points stand
    // for themselves.
    void InitFilters(int v, int k, const TShortIntArray* numbers, bool proportional);
    void FreeFilters();

    // Creates a filter from a copy of the parameters and registers it. A History
    // filter reads its draw file here and raises ECorvinaError with "File %s could
    // not be found" when it is missing.
    TFilterClass& CreateFilter(const TFilterParams& params);

    // The current covering whose blocks are counted; none counts as empty.
    void AttachCovering(const TCoverClass* cover) { Cover = cover; }

    // Judges the block of points (mapped to lottery numbers first).
    bool Passes(const TFilterClass& filter, std::span<const int8_t> points) const;
    // The value of mapped numbers; -1 (passes nothing) for positions outside the block
    // and for History, which has no single value. Consecutive raises ECorvinaError
    // when the run lengths match no pattern of the table.
    int FilterValue(const TFilterClass& filter, std::span<const int8_t> mapped) const;
    bool PassesGuideFilters(std::span<const int8_t> points) const;

    void RecountAll();
    // Result -1, 0 or +1: the change of the all-pass count when the block at position
    // j (1-based) of the covering is replaced; sets every normal filter's TrialCount.
    int EvaluateReplacement(int j, std::span<const int8_t> newPoints);
    double FilterDeltaEnergy(int j, std::span<const int8_t> newPoints);
    void AcceptTrial();
    void StoreBestCounts();
    double ImprovementTerm() const;
    // The same term for this unit's best counts against `other`'s (same filters).
    double BestMarginOver(const TFilterUnit& other) const;
    void ResetCounts();
    void RefreshWeights();
    double WeightSum() const;
    int32_t TrialCount(TFilterClass& filter);
    int32_t BestCount(TFilterClass& filter);

    std::string FilterName(const TFilterClass& filter) const;
    std::string PatternText(int index) const;
    int PatternCount() const { return static_cast<int>(ConsecutivePatterns.size()); }
    // Entry i: [count, part1, ..., partcount], parts non-increasing.
    const TArrayOfShortIntArray& Patterns() const { return ConsecutivePatterns; }

    bool HasScoringFilters() const { return !NormalFilters.empty(); }
    const std::vector<TFilterClass*>& Guides() const { return GuideFilters; }
    const std::vector<TFilterClass*>& Normals() const { return NormalFilters; }
    int FilterCount() const { return static_cast<int>(AllFilters.size()); }
    // The filter at a 1-based position in creation order; null outside.
    TFilterClass* Filter(int index) const {
        return index >= 1 && index <= FilterCount() ? AllFilters[index - 1].get() : nullptr;
    }
    // The improvement criteria is read again at every start or resume.
    void SetProportionalMode(bool proportional) { ProportionalMode = proportional; }
    const TShortIntArray& NumbersMap() const { return MyNumbersMap; }

    int32_t TrialPassAll = 0;
    int32_t CurrentPassAll = 0;
    int32_t BestPassAll = 0;

  private:
    bool PassesMapped(const TFilterClass& filter, std::span<const int8_t> mapped) const;
    bool PassesAllNormal(std::span<const int8_t> mapped) const;
    int ConsecutiveIndex(std::span<const int8_t> mapped) const;
    void CountFilter(TFilterClass& filter);
    int BlockCount() const { return Cover ? Cover->BlockCount() : 0; }

    int V = 0, K = 0;
    bool ProportionalMode = false;
    TShortIntArray MyNumbersMap; // empty: points stand for themselves
    std::vector<std::unique_ptr<TFilterClass>> AllFilters;
    std::vector<TFilterClass*> GuideFilters, NormalFilters;
    TArrayOfShortIntArray ConsecutivePatterns;
    const TCoverClass* Cover = nullptr;
};

// Every partition of k into parts, parts non-increasing, the list in ascending
// lexicographic order; entry i is [count, part1, ..., partcount]. Empty for k < 1.
TArrayOfShortIntArray MakeConsecutivePatterns(int k);

// An allowed-value set of `length` values with from..to (clamped) allowed.
TBooleanArray AllowedRange(int length, int from, int to);

} // namespace corvina
