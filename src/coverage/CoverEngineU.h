#pragma once
// Coverage engines: how often every m-subset is covered by the current covering,
// and the weighted change of coverage a block replacement would bring.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CoverEngineDataU.h"
#include "CoverSpeedupU.h"
#include "ExchangeFanU.h"
#include "UncoveredPoolU.h"
#include "core/BaseStoreU.h"
#include "core/CoverU.h"

namespace corvina {

// The settings the engines read at every full evaluation.
struct TCoverageReadings {
    int ImprovementMode = 1; // 0 "Absolute", 1 "Proportional"
    bool FilteredOverOverall = false;
    bool PointDemandEnabled = false; // search mode is one of the cyclic modes
};

// The bytes an engine for this requirement will hold with `blocks` blocks, besides
// its speedup table (which has a budget of its own): the counts, the patterns, the
// list slots and, with the position cache, one list per block. 0 when the
// requirement cannot be built at all.
int64_t EstimatedEngineBytes(int v, int k, int t, int m, int blocks, bool positionCache);

// Whether one-point exchanges of this requirement are evaluated by walking only the
// m-subsets they change (TExchangeWalk) on narrow counts, instead of by two lists:
// t < m and lists long enough that building and walking them is the cost.
bool ExchangeSuits(int v, int k, int t, int m);

class TCoverEngineClass {
  public:
    TCoverEngineClass(const TCoverClass& cover, int v, int k, int t, int m, int LBase,
                      double LRate);

    std::unique_ptr<TCoverEngineDataClass> Data;
    std::unique_ptr<TCoverSpeedupClass> Speedup;
    std::vector<int32_t> Counts;
    double PriorityFactor = 0;
    double Weight = 0;
    int32_t Covered = 0, TrialCovered = 0, BestCovered = 0;
    int32_t FilteredCovered = 0, TrialFilteredCovered = 0, BestFilteredCovered = 0;
    std::function<int()> PrioritySlider = [] { return 50; };
    int32_t FilteredDelta = 0;
    bool UseFilteredDelta = false;
    bool PointDemandEnabled = false;
    std::array<int32_t, 100> PointDemand{};
    int32_t OldRank = -1, NewRank = -1;
    const int32_t* OldList = nullptr;
    const int32_t* NewList = nullptr;
    TIntArray FilteredList;
    std::vector<uint8_t> FilterMark; // 1 for the ranks of FilteredList

    // Creates the speedup with this engine's share of the budget, then recounts.
    void CreateSpeedup(int64_t megabytes, bool enableSpecialSpeedup, bool buildComplete,
                       const TSpeedupProgress& progress = {});
    // Told how many blocks are counted; returning false stops the count with an
    // ECorvinaError.
    TSpeedupProgress RecountProgress;
    void Recount(bool pointDemandEnabled, const TSpeedupProgress& progress = {});
    // Change of Covered (and FilteredDelta) if the block at position c (rank a)
    // became rank b.
    int32_t Delta(int32_t a, int32_t b, int c);
    // Commits the move whose lists the last Delta fetched.
    void Apply();
    int32_t DependencyCount(int position, bool filteredOnly);
    int32_t UncoveredCount() const { return Data->MSubsetTotal - Covered; }
    int32_t FilteredUncoveredCount() const {
        return static_cast<int32_t>(FilteredList.size()) - FilteredCovered;
    }
    // A list fetched outside a move evaluation: forgets the lists held for moves,
    // whose slots it may refill.
    const int32_t* FetchList(int32_t rank, int position);

    // The exchange walk (ExchangeSuits) is chosen when the speedup is created: by the
    // requirement, or always or never for tests and measurements. Engines on it keep
    // their counts in 8 bits while no count can exceed 255 (at most 255 blocks), else
    // 16 or 32, and need no position cache: the lists of the covering's blocks are
    // only read by recounts, removals and moves other than one-point exchanges.
    enum TExchangeChoice { ecAuto, ecAlways, ecNever };
    TExchangeChoice ExchangeChoice = ecAuto;
    bool UsesExchangeWalk() const { return Exchange; }
    int CountBits() const { return Exchange ? CountWidth : 32; }
    // How many blocks of the covering cover the m-subset with this rank.
    int32_t CountOf(int32_t rank) const {
        if (!Exchange || CountWidth == 32) return Counts[static_cast<size_t>(rank)];
        if (CountWidth == 8) return Counts8[static_cast<size_t>(rank)];
        return Counts16[static_cast<size_t>(rank)];
    }
    // The counts as 32-bit values, whatever their width.
    std::vector<int32_t> CountsCopy() const;
    // True when the last Delta was a one-point exchange done by the exchange walk.
    bool LastDeltaWalked() const { return ExchangePending; }
    // When set, a one-point exchange out of a block whose (rank, out) has no fan for
    // the current counts builds one (TExchangeFan): the deltas of every replacement
    // of `out`, for the move procedure's order that tries them one after another.
    // A fan, once built, serves its exchanges until the counts change, set or not.
    // Not with the filtered delta (its marks are bytes, visited one by one).
    bool BuildFans = false;
    // True when the last Delta was served by a fan; how many were (for tests and
    // speed figures).
    bool LastDeltaFromFan() const { return FanServed; }
    int64_t FanDeltas = 0;
    // Whether the m-subsets below L are kept listed (TUncoveredPool) for candidates
    // aimed at one of them. The list is made by a scan of the counts at the first draw
    // and kept by the moves while the covering lacks at most UncoveredListLimit of
    // them; beyond that it is dropped (a covering far from complete would hold
    // millions of lacking subsets on lotto-scale designs) and made again by the next
    // draw. Off, nothing is kept.
    static constexpr int32_t UncoveredListLimit = 4096;
    void TrackUncovered(bool on);
    bool TracksUncovered() const { return Tracking; }
    const TUncoveredPool& UncoveredPool() const { return Pool; }
    bool ListsUncovered() const { return Listing; }
    // After a move (Covered already updated): drops the list beyond the limit, and
    // drops the subsets covered again once they outnumber the lacking ones.
    void TrimUncovered();
    // An m-subset covered fewer than L times, uniformly among them; -1 when there is
    // none or nothing is tracked. `pick(n)` draws 0..n-1.
    template <class Pick> int32_t DrawUncovered(Pick&& pick) {
        if (!Tracking) return -1;
        if (!Listing) ListUncovered();
        const int32_t L = Data->LBase;
        return Pool.Draw([&](int32_t r) { return CountOf(r) < L; }, pick);
    }
    // True when Apply would commit the move a -> b (the last Delta's, still held).
    bool Holds(int32_t a, int32_t b) const {
        if (ExchangePending) return ExchangeOld == a && ExchangeNew == b;
        return OldRank == a && NewRank == b && OldList && NewList;
    }

  private:
    friend class TCoverEngines;
    int32_t ListDelta(int32_t a, int32_t b, int c);
    template <bool Filtered> int32_t Walk(const int32_t* oldList, const int32_t* newList);
    void AddDemand(int32_t rank, int32_t amount);
    template <class T> void RecountInto(std::vector<T>& counts, const TSpeedupProgress& progress);
    template <class F> decltype(auto) WithCounts(F&& f);
    // The exchange walk's delta, apply, and the list merge for other moves.
    int32_t ExchangeDelta(int32_t a, int32_t b, int c);
    void ExchangeApply();
    template <bool Filtered> int32_t WalkExchange();
    template <class T> void ApplyExchange(T* counts);
    template <bool Filtered> int32_t MergeDelta();
    template <class T> void MergeApply(T* counts);
    const TCoverClass& Cover;
    TShortIntArray SubsetScratch;
    bool Exchange = false;
    int CountWidth = 32;
    std::vector<uint8_t> Counts8;
    std::vector<uint16_t> Counts16;
    // For the exchange walk, one bit per m-subset: its count is L (a loss if a block
    // leaves) and its count is L - 1 (a gain if one comes). 1.7 MB each for
    // C(49, 6) instead of 14 MB of counts, so the walk's reads mostly hit the cache.
    std::vector<uint64_t> AtL, OneShort;
    void SetStateBits(int32_t rank, int32_t count) {
        const size_t w = static_cast<size_t>(rank) >> 6;
        const uint64_t bit = uint64_t{1} << (rank & 63);
        const int32_t L = Data->LBase;
        AtL[w] = count == L ? AtL[w] | bit : AtL[w] & ~bit;
        OneShort[w] = count == L - 1 ? OneShort[w] | bit : OneShort[w] & ~bit;
    }
    bool ExchangePending = false;
    int32_t ExchangeOld = -1, ExchangeNew = -1;
    int8_t ExchangeOut = 0, ExchangeIn = 0;
    TShortIntArray ExchangeBlock, ExchangeOther;
    TExchangeWalk Walker;
    // Bumped whenever the counts change (apply, recount): a fan is valid for the
    // block rank and point it was built for and this version only.
    uint64_t CountsVersion = 0;
    uint64_t FanVersion = 0;
    int32_t FanRank = -1;
    int FanOut = 0;
    bool FanServed = false;
    TExchangeFan Fan;
    bool Tracking = false;
    bool Listing = false; // Pool holds every lacking subset
    TUncoveredPool Pool;
    void ListUncovered();
    void DropUncovered();
    // A count about to fall from `count` by one.
    void Losing(int32_t rank, int32_t count) {
        if (Listing && count == Data->LBase) Pool.Add(rank);
    }
};

// The engine list (main engine first, additional second) with the values the
// engines share.
class TCoverEngines {
  public:
    explicit TCoverEngines(const TCoverClass& cover) : Cover(cover) {}

    bool FilteredMode = false;
    int ImprovementMode = 1;
    bool FilteredOverOverall = false;
    int64_t Evaluations = 0; // EvaluateMove calls, for speed figures
    // Reads the settings at the moment they are needed.
    std::function<TCoverageReadings()> Read = [] { return TCoverageReadings{}; };

    void ResetEngines();
    // Raises ECorvinaError for a requirement that cannot be built.
    TCoverEngineClass& CreateEngine(int v, int k, int t, int m, int LBase, double LRate);
    void SetFilteredList(const TIntArray& list); // main engine only
    int Count() const { return Engines.Count(); }
    TCoverEngineClass* Engine(int pos) const { return Engines.GetRecord(pos); }

    void Recount(TCoverEngineClass& engine);
    void Recount(TCoverEngineClass& engine, const TSpeedupProgress& progress);
    void RecountAll();
    // Recounts a current covering that is not the best one: the best counts stay.
    void RecountKeepingBest();
    double EvaluateMove(int32_t a, int32_t b, int c);
    void ApplyMove();
    // Whether every engine evaluates one-point exchanges by the exchange walk.
    bool AllWalkExchanges() const;
    // Sets BuildFans on every engine.
    void BuildFans(bool on) {
        for (TCoverEngineClass* e : Fast) e->BuildFans = on;
    }
    // True when the last evaluation was this move and every engine still holds its
    // lists, so ApplyMove may follow without evaluating it again.
    bool Holds(int32_t a, int32_t b, int c) const;
    void StoreBestCounts();
    double ImprovementOverBest() const;
    // How much better this list's best counts are than `other`'s, by the rule of
    // ImprovementOverBest; both lists hold the same requirements with the same weights.
    double BestMarginOver(const TCoverEngines& other) const;
    void RefreshWeights();
    double WeightSum() const;
    // ranking gets v + 1 elements: [0] the number of points with demand, then the
    // points from most to least needed (ties in ascending order).
    void RankPointsByDemand(int position, TIntArray& ranking);
    std::string SpeedupUsageText(int pos) const;

  private:
    // One engine's share of an improvement: counts against base counts.
    double Margin(const TCoverEngineClass& e, int32_t filtered, int32_t filteredBase,
                  int32_t covered, int32_t coveredBase) const;
    const TCoverClass& Cover;
    // The list owns the engines; Fast mirrors it for the hot path and changes only
    // with it (ResetEngines, CreateEngine).
    TRecordStore<TCoverEngineClass> Engines;
    std::vector<TCoverEngineClass*> Fast;
    // The move the engines' trial counts were computed for (Holds).
    int32_t PendingOld = -1, PendingNew = -1;
    int PendingPosition = 0;
};

} // namespace corvina
