#include "AnnealU.h"

#include <algorithm>
#include <charconv>

#include "AnnealScheduleU.h"
#include "EnvU.h"
#include "ProgramU.h"
#include "core/StringU.h"
#include "core/nCkU.h"
#include "coverage/CoverDataU.h"

namespace corvina {

TAnnealEngineClass::TAnnealEngineClass(TProgram& program) : P(program) {
    ReportTimer = P.Host.CreateTimer(1000, [this] { BuildReport(); });
    P.Host.SetTimerEnabled(ReportTimer, false);
}

TAnnealEngineClass::~TAnnealEngineClass() {
    if (AutoSaveTimer >= 0) P.Host.DestroyTimer(AutoSaveTimer);
    P.Host.DestroyTimer(ReportTimer);
}

void TAnnealEngineClass::ResetRun() {
    P.Engines.ResetEngines();
    P.Filters.FreeFilters();
    if (!FilteredImport) AllowedBlocks.clear();
    Neighbours.clear();
    ReduceCandidates.clear();
    Candidate.clear();
    LastAutoSaved.clear();
    P.Host.SetTimerEnabled(ReportTimer, false);
    if (AutoSaveTimer >= 0) P.Host.SetTimerEnabled(AutoSaveTimer, false);
    RestartRequested = false;
    AutoReduce = false;
    ReportPending = true;
    PendingBlockChange = 0;
}

void TAnnealEngineClass::PrepareEngines() {
    ResetRun();
    // The engines are built for the settings' v and k, the blocks were made for the
    // covering store's: tables indexed by one with ranks of the other read out of bounds.
    const TMainSettings& s = P.Settings;
    const TBlockParameters& params = P.Cover.Params;
    if (params.CurrentPointCount != s.v || params.CurrentBlockSize != s.k)
        throw ECorvinaError(FormatText("The covering's parameters (v = %d, k = %d) differ from "
                                       "the settings (v = %d, k = %d).",
                                       params.CurrentPointCount, params.CurrentBlockSize, s.v,
                                       s.k));
    if (!FullConstruction) {
        CheckMemory();
        CreateCoverageEngines();
    }
    CreateFilters();
    if (!FullConstruction) SplitTabulationMemory();
    Candidate.assign(static_cast<size_t>(P.Settings.k), 0);
}

int64_t TAnnealEngineClass::TabulationBudgetMB() const {
    int64_t budget = 0;
    const std::string text = Trim(P.Settings.MemAlloc);
    std::from_chars(text.data(), text.data() + text.size(), budget);
    // Beyond a terabyte the figure only overflows the byte counts: nothing is lost.
    return std::clamp<int64_t>(budget, 0, MaxTabulationMB);
}

int64_t TAnnealEngineClass::EstimatedNeedBytes() const {
    const TMainSettings& s = P.Settings;
    const TFilterSettings& f = P.FilterSettings;
    struct TRequirement {
        int t, m;
    };
    std::vector<TRequirement> requirements{{s.t, s.m}};
    if (f.CovAdd) requirements.push_back({f.tAdd, f.mAdd});
    int64_t need = 0, tables = 0;
    for (const TRequirement& r : requirements) {
        need += EstimatedEngineBytes(s.v, s.k, r.t, r.m, std::max(P.Cover.BlockCount(), s.b),
                                     s.CoverSpeedup);
        tables += static_cast<int64_t>(Binomial(s.v, s.k)) *
                  TCoverEngineDataClass::OneBlockCoverCount(s.v, s.k, r.t, r.m) *
                  static_cast<int64_t>(sizeof(int32_t));
    }
    need += std::min(TabulationBudgetMB() * 1048576, tables);
    return need;
}

void TAnnealEngineClass::CheckMemory() const {
    const int64_t need = EstimatedNeedBytes();
    const int64_t limit = MemoryLimit > 0 ? MemoryLimit : AvailableMemoryBytes();
    if (limit > 0 && need > limit)
        throw ECorvinaError(FormatText(
            "This design needs about %lld MB of memory, more than the %lld MB available.",
            static_cast<long long>((need + 1048575) / 1048576),
            static_cast<long long>(limit / 1048576)));
}

void TAnnealEngineClass::CreateCoverageEngines() {
    const TMainSettings& s = P.Settings;
    const TFilterSettings& f = P.FilterSettings;
    P.Engines.ResetEngines();
    TCoverEngineClass& main =
        P.Engines.CreateEngine(s.v, s.k, s.t, s.m, s.LBase, s.LRate / 10000.0);
    main.PrioritySlider = [&f] { return f.CovMainPriority; };
    main.RecountProgress = OnPreparation;
    if (f.CovAdd) {
        TCoverEngineClass& add =
            P.Engines.CreateEngine(s.v, s.k, f.tAdd, f.mAdd, f.LBaseAdd, f.LRateAdd / 100.0);
        add.PrioritySlider = [&f] { return f.CovAdditionalPriority; };
        add.RecountProgress = OnPreparation;
    }
}

void TAnnealEngineClass::SplitTabulationMemory() {
    const int64_t budget = TabulationBudgetMB();
    std::vector<double> sizes;
    for (int i = 1; i <= P.Engines.Count(); ++i)
        sizes.push_back(static_cast<double>(P.Engines.Engine(i)->Data->CoverPerBlock) *
                        P.Cover.Params.PossibleBlockCount);
    const std::vector<int64_t> shares = SplitTabulationBudget(budget, sizes);
    if (!AllowedBlocks.empty()) P.Engines.SetFilteredList(AllowedBlocks);
    for (int i = 1; i <= P.Engines.Count(); ++i)
        P.Engines.Engine(i)->CreateSpeedup(shares[i - 1], P.Settings.CoverSpeedup,
                                           P.Options.SpeedupMode, OnSpeedupBuild);
}

void TAnnealEngineClass::UpdateCoverageEnginesParams() {
    const TMainSettings& s = P.Settings;
    const TFilterSettings& f = P.FilterSettings;
    for (int i = 1; i <= P.Engines.Count(); ++i) {
        TCoverEngineDataClass& data = *P.Engines.Engine(i)->Data;
        if (i == 1) {
            data.SetLBase(s.LBase);
            data.SetLRate(s.LRate / 10000.0);
        } else if (i == 2) {
            data.SetLBase(f.LBaseAdd);
            data.SetLRate(f.LRateAdd / 100.0);
        } else {
            throw ECorvinaError(FormatText("UpdateCoverageEnginesParams - Requested engine %d", i));
        }
    }
}

void TAnnealEngineClass::StartRun() {
    if (FLoopActive) {
        // A resume nested in the running loop (pause and optimize handled in one
        // batch of messages): the move procedure on the stack still uses the blocks,
        // so only the settings are read now and the loop restarts from the best
        // covering between moves.
        try {
            BeginRun(true);
        } catch (...) {
            P.Env.SetRunState(rsPaused);
            throw;
        }
        return;
    }
    try {
        TScopedFlag active(FLoopActive);
        BeginRun(false);
        RunLoop();
    } catch (...) {
        if (!ClearPending) P.Env.SetRunState(rsPaused);
        FinishPendingClear();
        throw;
    }
    FinishPendingClear();
}

// A clear that arrived while the run was on the stack, done now that it has ended.
void TAnnealEngineClass::FinishPendingClear() {
    if (!ClearPending) return;
    ClearPending = false;
    P.Env.ClearAll();
}

void TAnnealEngineClass::BeginRun(bool nested) {
    THourglass cursor(P.Host);
    UpdateCoverageEnginesParams();
    UpdateFilterEnginesParams();
    ValidateSettings(true);
    RefreshFilterPriorities();
    Running = true;
    const TMainSettings& s = P.Settings;
    const int onePointGain = P.Engines.Count() > 0 ? P.Engines.Engine(1)->Data->OnePointGain : 0;
    const double subsetGain =
        SubsetGain(P.FilterSettings.CovMainPriority, s.ImprovementMode == 1, onePointGain);
    const TBiasSchedule schedule =
        AutoSchedule && subsetGain > 0
            ? AutoBiasSchedule(subsetGain, onePointGain, P.Cover.BlockCount())
            : SliderBiasSchedule(s.VarBias, s.BiasMultiplier, P.Cover.Params.CurrentPointCount,
                                 P.Cover.Params.CurrentBlockSize, P.Cover.BlockCount());
    BiasStep = schedule.Step;
    AutoBaseStep = schedule.Step;
    GapControl = AutoSchedule && subsetGain > 0
                     ? TGapControl(schedule.Step, GainPerBlock(onePointGain, P.Cover.BlockCount()))
                     : TGapControl();
    BiasDecay = schedule.Decay;
    Extensive = s.Extensive();
    Cyclic = s.CyclicSearch() && AllowedBlocks.empty();
    FullCyclic = s.FullCyclic;
    HasScoringFilters = P.Filters.HasScoringFilters();
    // The lacking m-subsets are listed only for the focused moves (FocusAllowed).
    for (int i = 1; i <= P.Engines.Count(); ++i)
        P.Engines.Engine(i)->TrackUncovered(AutoSchedule && i == 1 && P.Engines.Count() == 1);
    ReportPending = true;
    AutoReduce = s.Reduce;
    if (nested) {
        RestartRequested = true;
    } else {
        RestartFromBest();
    }
    // A command during the restart (a nested pause) may have ended the run.
    P.Host.SetTimerEnabled(ReportTimer, Running);
}

void TAnnealEngineClass::CheckStall() {
    const int v = P.Cover.Params.CurrentPointCount, k = P.Cover.Params.CurrentBlockSize;
    const int64_t pairs = static_cast<int64_t>(P.Cover.BlockCount()) * k * (v - k);
    if (FreshStartAllowed() && Stall.Abandoned(P.Engines.Evaluations, pairs)) {
        StartAfresh();
        return;
    }
    if (Stall.NextRung(P.Engines.Evaluations, pairs, RequirementShortfall()))
        BiasStep = AutoBaseStep * AutoStepFactor(Stall.Rung());
}

// The m-subsets the best covering of this start lacks of every coverage requirement
// at its rate.
double TAnnealEngineClass::RequirementShortfall() const {
    double missing = 0;
    for (int i = 1; i <= P.Engines.Count(); ++i) {
        const TCoverEngineClass& e = *P.Engines.Engine(i);
        const size_t at = static_cast<size_t>(i - 1);
        const int32_t best = at < StartBest.size() ? StartBest[at] : e.BestCovered;
        missing += std::max(0.0, e.Data->LRate * static_cast<double>(e.Data->MSubsetTotal) -
                                     static_cast<double>(best));
    }
    return missing;
}

void TAnnealEngineClass::StoreStartBest() {
    StartBest.clear();
    for (int i = 1; i <= P.Engines.Count(); ++i) StartBest.push_back(P.Engines.Engine(i)->Covered);
}

// Only plain coverings start afresh: a filter's best counts, a guide's allowed blocks
// and a block count on the move belong to the covering they were taken on.
bool TAnnealEngineClass::FreshStartAllowed() const {
    return P.Filters.FilterCount() == 0 && AllowedBlocks.empty() && !AutoReduce &&
           PendingBlockChange == 0 && P.Cover.BlockCount() > 0;
}

// Random blocks in place of the current ones; the best covering and its counts stay.
void TAnnealEngineClass::StartAfresh() {
    const int32_t possible = P.Cover.Params.PossibleBlockCount;
    for (int pos = 1; pos <= P.Cover.BlockCount(); ++pos)
        P.Cover.Block(pos)->ResetFromRank(P.Random.AsInteger(possible));
    P.Engines.RecountKeepingBest();
    Stall.StartAgain(P.Engines.Evaluations);
    BiasStep = AutoBaseStep * AutoStepFactor(Stall.Rung());
    Bias = BiasStep;
    StartMargin = P.Engines.ImprovementOverBest();
    StoreStartBest();
    FreshStarts = SaturatingAdd(FreshStarts, 1);
    ReportPending = true;
    P.Host.RefreshCurrentWindow();
}

void TAnnealEngineClass::PauseRun() {
    Running = false;
    P.Host.SetTimerEnabled(ReportTimer, false);
    AutoSaveNow();
    BuildReport();
}

void TAnnealEngineClass::RestartFromBest() {
    RestartRequested = false;
    RevertToBest();
    ClearBiasGraph();
    Bias = BiasStep;
    ResetStatistics();
    P.Engines.RefreshWeights();
    P.Filters.RefreshWeights();
    TotalWeight = P.Engines.WeightSum() + P.Filters.WeightSum();
    UseCyclic = Cyclic;
}

void TAnnealEngineClass::RevertToBest() {
    P.Cover.RestoreBest();
    if (!AllowedBlocks.empty())
        for (int pos = 1; pos <= P.Cover.BlockCount(); ++pos) {
            TCoveringBlock& block = *P.Cover.Block(pos);
            block.GuideIndex = SearchSorted(block.Rank, AllowedBlocks);
        }
}

void TAnnealEngineClass::ResetStatistics() {
    // A run, a restart from the best and a new block count begin on the first rung (the
    // design's own step for one chain).
    Stall.Reset(P.Engines.Evaluations);
    StartMargin = 0;
    StartBest.clear();
    if (AutoSchedule) BiasStep = AutoBaseStep * AutoStepFactor(Stall.Rung());
    MovesSinceImprovement = 0;
    EqualMoves = 0;
    Improvements = 0;
    P.Engines.RecountAll();
    P.Filters.ResetCounts();
    BuildReport();
    P.Host.ResetBlockWindows();
    if (OnBestChanged) OnBestChanged();
}

} // namespace corvina
