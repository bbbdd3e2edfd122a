#pragma once
// The optimizer: simulated annealing over the blocks of the covering. Runs on the
// caller's thread inside StartRun; commands reach it through flags that the loop
// reads between moves.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "AnnealScheduleU.h"
#include "HostU.h"
#include "core/TypesU.h"
#include "core/nCkU.h"

namespace corvina {

class TProgram;
class TCoveringBlock;

// exp(x) for x <= 0 from a table with step 0.001 (no interpolation).
double ExpNeg(double x);
std::span<const double> ExpNegEntries();
int ExpNegTableSize();
// ExpNeg(g / bias) for a loss g < 0, read from `table` (ExpNegEntries) with
// scale = -1000 / bias: the same value as the two divisions, which it takes only
// where the product cannot tell the index.
double ExpNegOfLoss(std::span<const double> table, double g, double bias, double scale);

// Captions of the two bias sliders for a position.
std::string BiasExpansionCaption(int position);
std::string BiasTensionCaption(int position);

// The ranks of the k * (v - k) blocks one point away from the ascending `points`
// (with `complement` laid out as a covering block keeps it: its size, then its
// points): entry c * k + p is the block with point p replaced by complement point
// c + 1. Writes nothing for more than MaxBlockSize points or a short complement.
void OneExchangeRanks(std::span<const int8_t> points, std::span<const int8_t> complement, int v,
                      int32_t* out);

// Neighbour table of an ascending rank list: row i (v * k entries) holds the
// number of blocks differing from block i in one point, then their list indices.
TIntArray BuildNeighbourTable(const TIntArray& allowed, int v, int k);

// Sets a flag for a scope and puts back the value it had before, so that nested
// scopes never clear what an outer one still relies on.
class TScopedFlag {
  public:
    explicit TScopedFlag(bool& flag) : Flag(flag), Saved(flag) { Flag = true; }
    ~TScopedFlag() { Flag = Saved; }
    TScopedFlag(const TScopedFlag&) = delete;
    TScopedFlag& operator=(const TScopedFlag&) = delete;

  private:
    bool& Flag;
    bool Saved;
};

class TAnnealEngineClass {
  public:
    explicit TAnnealEngineClass(TProgram& program);
    ~TAnnealEngineClass();
    TAnnealEngineClass(const TAnnealEngineClass&) = delete;
    TAnnealEngineClass& operator=(const TAnnealEngineClass&) = delete;

    // Fields, in the order the program keeps them.
    bool ReportPending = true;
    bool Running = false;
    bool RestartRequested = false;
    bool AutoReduce = false;
    bool Extensive = false;
    bool Cyclic = false;
    bool FullCyclic = false;
    std::string SaveFolder;
    THost::TTimerId ReportTimer = -1;
    THost::TTimerId AutoSaveTimer = -1; // -1: none
    int32_t MovesSinceImprovement = 0;
    int32_t EqualMoves = 0;
    int32_t Improvements = 0;
    int32_t PendingBlockChange = 0;
    bool FilteredImport = false;
    bool FullConstruction = false;
    TIntArray AllowedBlocks;
    TIntArray Neighbours;
    std::vector<std::pair<int, int32_t>> ReduceCandidates;
    TShortIntArray Candidate;
    double TotalWeight = 0;
    double Bias = 0;
    double BiasStep = 0;
    double BiasDecay = 0;
    bool HasScoringFilters = false;
    int32_t GraphPoints = 0;
    int64_t AppliedMoves = 0; // for speed figures
    // The bias schedule follows AutoBiasSchedule instead of the two sliders
    // (corvina-cli without schedule flags); the desktop program keeps the sliders.
    bool AutoSchedule = false;
    // The automatic schedule's own step, before its reheats multiply it.
    double AutoBaseStep = 0;
    TStallWatch Stall;
    TGapControl GapControl; // moves AutoBaseStep on rugged designs
    // How far the best covering of this start falls short of the best covering (0
    // but after a fresh start, which does not touch the best covering).
    double StartMargin = 0;
    // The counts of this start's best covering, one per engine; empty while that is
    // the best covering itself.
    std::vector<int32_t> StartBest;
    int32_t FreshStarts = 0; // over the whole run, for its summary
    // On lotto-scale designs (every engine on the exchange walk, no guide mode,
    // scoring filter or cyclic search) the samples after a block's first candidate
    // take the same block and the same removed point with the other replacements,
    // each drawn at random from those left, while nothing is chosen: the engines
    // then evaluate all replacements of that point in one pass (TExchangeFan). Only
    // the order of the candidates changes; each is still one evaluation and one
    // acceptance test. Off: every sample draws a new block.
    bool FanOrder = true;
    // The bias graph's series: (snapshot number, bias), at most 60 points.
    std::deque<std::pair<int32_t, double>> GraphSeries;
    std::string LastAutoSaved;
    TReportTexts Report;
    // A run (its start or its loop) is on the stack: engines, filters and blocks
    // must not be freed now; commands only set flags.
    bool LoopActive() const { return FLoopActive; }
    // A clear that arrives while the run is on the stack: the run stops, and the
    // clear follows as soon as it has ended.
    void ClearAfterRun() {
        Running = false;
        ClearPending = true;
    }
    // Called whenever the best covering's counts change: after an improvement and
    // after every recount. Runs on the loop's thread, between moves, like a command.
    std::function<void()> OnBestChanged;
    // Told how far the building of whole speedup tables has come ("Build complete
    // speedup on startup"); returning false leaves the rest to be built on use.
    std::function<bool(int64_t done, int64_t total)> OnSpeedupBuild;
    // Told how many blocks the engines have counted while a run is prepared (long
    // on lotto-scale designs); returning false stops the preparation with an error.
    std::function<bool(int64_t done, int64_t total)> OnPreparation;
    // Told how many blocks of the (v, k) space the guide filters have judged while
    // the allowed-block list is built; returning false stops the preparation with
    // an error, and no run starts.
    std::function<bool(int64_t done, int64_t total)> OnGuideEnumeration;
    // The memory a run may take, in bytes; 0 means what the machine has available.
    int64_t MemoryLimit = 0;
    // Entries of the one-point exchange table (rows of k * (v - k) ranks per
    // position); blocks at positions beyond it rank their candidates directly.
    int64_t ExchangeTableLimit = int64_t{1} << 22;
    // Speedup budgets above this many megabytes are taken as this.
    static constexpr int64_t MaxTabulationMB = int64_t{1} << 20;

    // Preparation and run control.
    void ResetRun();
    void PrepareEngines();
    void CreateCoverageEngines();
    void CreateFilters();
    int32_t BuildAllowedBlocks(bool countOnly);
    void FitCoveringToAllowed();
    void SplitTabulationMemory();
    void UpdateCoverageEnginesParams();
    void UpdateFilterEnginesParams();
    // The filters' priorities from the settings, read after the run-start validation
    // stored the displayed sets, so a priority changed during a pause counts at once.
    void RefreshFilterPriorities();
    void ValidateSettings(bool secondPass);
    void StartRun();
    void PauseRun();
    void RestartFromBest();
    // The automatic schedule's reheat: the next step when the search has stalled.
    void CheckStall();
    double RequirementShortfall() const;
    bool FreshStartAllowed() const;
    void StartAfresh();
    void StoreStartBest();
    void RevertToBest();
    void ResetStatistics();

    // The move loop.
    void RunLoop();
    int StandardMove();
    int CyclicMove();
    // With the automatic schedule, a share of the moves draws its candidates from the
    // m-subsets the current covering lacks (AnnealFocusU.cpp).
    bool FocusAllowed() const;
    bool FocusNow();
    int FocusedMove();
    void CommitMove(int block);

    // Block count changes.
    void RequestBlockChange(int32_t n);
    void AddBlocks();
    void RemoveBlocks(int block, bool saveBest);
    int PickBlockToRemove(bool autoReduce);
    void SetAutoReduce(bool flag) { AutoReduce = flag; }
    bool RateHolds(int32_t loss) const;

    // Report and graph.
    void BuildReport();
    std::string FilterFitText(int blocks);
    void ClearBiasGraph();

    // Saving.
    std::string ProposeFileName(bool inverse, bool full);
    void Save(bool inverse, bool full);
    std::string CoveringClipboardText() const;
    void CopyToClipboard();
    void StartAutoSaveTimer();
    void AutoSaveTick();
    void AutoSaveNow();
    void SaveFullConstruction();

    // The bytes a run of the current settings is estimated to need (the figure the
    // memory check compares with what is available).
    int64_t EstimatedNeedBytes() const;

  private:
    void BeginRun(bool nested);
    int64_t TabulationBudgetMB() const;
    // Refuses a design whose tables would not fit, before anything is allocated.
    void CheckMemory() const;
    void FinishPendingClear();
    double Gain(int block, int32_t oldRank, int32_t newRank);
    bool Accept(double g, double& r, double& bestGain, int& chosen, int block, int32_t newRank);
    int DrawBlock(int chosen);
    bool SampledBlockEnds(int chosen, const TCoveringBlock& block);
    int32_t RandomExchange(int block);
    int32_t DrawExchange(int32_t n);
    int32_t ExchangeRank(int block, const TCoveringBlock& b, int32_t exchange);
    bool FanOrderActive() const;
    int32_t StartFan(int block, const TCoveringBlock& b);
    int32_t NextFanExchange(const TCoveringBlock& b);
    const int32_t* ExchangeRow(int block, const TCoveringBlock& b);
    void ExchangedPoints(const TCoveringBlock& b, int32_t exchange);
    int32_t DrawCandidate(int i, const TCoveringBlock& block);
    void DemandCandidates(int i, TCoveringBlock& block, double& bestGain, int& chosen);
    template <bool Cyclic_> int SampleMove();
    // The m-subsets one focused move has drawn (the covering does not change within
    // it): their points and, for those drawn again, the blocks meeting them in t - 1
    // points. At most FocusKept; entries are reused from move to move.
    struct TFocusSubset {
        int32_t Rank = -1;
        int Draws = 0;
        bool Listed = false;
        TShortIntArray Points;
        std::vector<int> Blocks;
    };
    static constexpr size_t FocusKept = 16;
    std::vector<TFocusSubset> FocusSubsets;
    size_t FocusUsed = 0;
    std::vector<uint8_t> FocusMark; // 1 for the points of the subset being matched
    TFocusSubset* FocusEntry(int32_t r, int v, int m);
    int FocusBlock(TFocusSubset& s, int need);
    bool FilteredMode() const;
    void WriteCovering(const std::string& path, bool compressed, bool inverse, bool full,
                       const std::string& separator);

    TProgram& P;
    const detail::TRankTables& RankTables = detail::RankTables();
    const std::span<const double> ExpTable = ExpNegEntries();
    // The part of the last block draw not used to pick the block, uniform in [0, 1);
    // negative once used.
    double DrawRest = -1;
    bool UseCyclic = false;
    TIntArray Ranking;
    TShortIntArray DemandIndices;
    // The one-point exchanges of the block at each position, a row per position,
    // valid while the block keeps the rank its row was made for: a candidate is then
    // one random draw and one read. Made for the v and k noted here.
    TIntArray ExchangeRanks;
    TIntArray ExchangeRowRank;
    int ExchangeV = 0, ExchangeK = 0;
    // The fan order's block, its removed point's place, and the replacements
    // (complement indices) not yet tried: the first FanLeft entries of FanRest.
    int FanBlock = 0;
    int FanPlace = 0;
    int FanLeft = 0;
    TShortIntArray FanRest;
    bool FLoopActive = false;
    bool ClearPending = false;
};

} // namespace corvina
