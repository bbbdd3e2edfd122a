// The move loop: move procedures, the acceptance rule and committing a move.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AnnealU.h"
#include "EnvU.h"
#include "ProgramU.h"
#include "core/nCkU.h"

namespace corvina {

namespace {

struct TExpNegTable {
    std::vector<double> Entries;
    TExpNegTable() {
        // x is accumulated by subtraction, as the table has always been built.
        double x = 0;
        for (;;) {
            const double e = std::exp(x);
            Entries.push_back(e);
            if (e < 1e-8 || Entries.size() - 1 > 100000) break;
            x -= 0.001;
        }
    }
};

const TExpNegTable& ExpNegTable() {
    static const TExpNegTable table;
    return table;
}

constexpr double NoGain = -1e38;

// The lookup, on a table the caller holds: the move loop keeps it at hand instead
// of asking for the static table at every candidate.
inline double ExpNegLookup(std::span<const double> t, double x) {
    const double a = -x;
    // exp(x) for x >= 0 (a negative bias turns a loss into a positive x) is at least
    // 1, which accepts as surely as any larger value; NaN and far below the table
    // give its last entry.
    if (a <= 0) return 1.0;
    if (!(a <= (t.size() - 1) * 0.001)) return t.back();
    const size_t i = static_cast<size_t>(a / 0.001);
    return t[i < t.size() ? i : t.size() - 1];
}

inline double ExpNegOfLossInline(std::span<const double> t, double g, double bias, double scale) {
    // The product is within a few units in the last place of the quotient the lookup
    // takes (under 1e-10 for any index the table can have, at most 10^5), so its
    // integer part is the lookup's index unless it lies within 1e-9 of an integer;
    // those, and everything near or beyond the table's ends, take the lookup itself.
    const double y = g * scale;
    if (y > 0 && y < static_cast<double>(t.size()) - 2) {
        const auto i = static_cast<int64_t>(y);
        const double f = y - static_cast<double>(i);
        if (f > 1e-9 && f < 1 - 1e-9) return t[static_cast<size_t>(i)];
    }
    return ExpNegLookup(t, g / bias);
}

} // namespace

double ExpNegOfLoss(std::span<const double> t, double g, double bias, double scale) {
    return ExpNegOfLossInline(t, g, bias, scale);
}

int ExpNegTableSize() {
    return static_cast<int>(ExpNegTable().Entries.size());
}

std::span<const double> ExpNegEntries() {
    return ExpNegTable().Entries;
}

double ExpNeg(double x) {
    return ExpNegLookup(ExpNegEntries(), x);
}

void TAnnealEngineClass::RunLoop() {
    TScopedFlag active(FLoopActive);
    while (Running && P.Env.RunState() == rsRunning) {
        if (RestartRequested) RestartFromBest();
        if (PendingBlockChange > 0)
            AddBlocks();
        else if (PendingBlockChange < 0)
            RemoveBlocks(0, true);
        if (AutoReduce) PickBlockToRemove(true);
        if (AutoSchedule) CheckStall();
        CommitMove(UseCyclic ? CyclicMove() : FocusNow() ? FocusedMove() : StandardMove());
        P.Host.ProcessMessages();
    }
}

// The candidate's points are in Candidate whenever filters score.
double TAnnealEngineClass::Gain(int block, int32_t oldRank, int32_t newRank) {
    double g = P.Engines.EvaluateMove(oldRank, newRank, block);
    if (HasScoringFilters) g += P.Filters.FilterDeltaEnergy(block, Candidate);
    return g;
}

// The acceptance test: false when the candidate is not better than the best gain
// recorded in this call (that ends the attempt on the block). The block's random
// number r (negative until drawn) is drawn when a loss first needs it: most
// candidates are settled without it.
bool TAnnealEngineClass::Accept(double g, double& r, double& bestGain, int& chosen, int block,
                                int32_t newRank) {
    // Not on the loss's dependency chain: the division runs while g is computed.
    const double scale = -1000.0 / Bias;
    if (g <= bestGain) return false;
    if (g < 0 && r < 0) r = P.Random.AsFloat();
    if (g >= 0 || ExpNegOfLossInline(ExpTable, g, Bias, scale) > r) {
        bestGain = g;
        chosen = block;
        P.Cover.Block(block)->PendingRank = newRank;
    }
    return true;
}

// A block other than the chosen one; 0 when there is none to draw (one block).
int TAnnealEngineClass::DrawBlock(int chosen) {
    const int b = P.Cover.BlockCount();
    if (b < 1 || (b == 1 && chosen == 1)) return 0;
    // The fraction left over from scaling the draw to the block count is itself
    // uniform: the first candidate's exchange is taken from it (DrawRest).
    int i;
    double x;
    do {
        x = P.Random.AsFloat() * b;
        i = 1 + static_cast<int>(x);
    } while (i == chosen);
    DrawRest = x - (i - 1);
    return i;
}

void OneExchangeRanks(std::span<const int8_t> points, std::span<const int8_t> complement, int v,
                      int32_t* out) {
    const int k = static_cast<int>(points.size());
    const int outside = complement.empty() ? 0 : complement[0];
    // Nothing to write for a block the fixed buffers or the complement cannot hold.
    if (k < 1 || k > MaxBlockSize || outside < 0 ||
        complement.size() < static_cast<size_t>(outside) + 1)
        return;
    int8_t rest[MaxBlockSize];
    int8_t c[MaxBlockSize];
    for (int pos = 0; pos < k; ++pos) {
        std::copy(points.begin(), points.begin() + pos, rest);
        std::copy(points.begin() + pos + 1, points.end(), rest + pos);
        // The complement is ascending, so each point goes in at or after the last one's place.
        int at = 0;
        for (int j = 0; j < outside; ++j) {
            const int8_t q = complement[1 + j];
            while (at < k - 1 && rest[at] < q) ++at;
            std::copy(rest, rest + at, c);
            c[at] = q;
            std::copy(rest + at, rest + k - 1, c + at + 1);
            out[j * k + pos] = BlockRank(c, v, k);
        }
    }
}

// The points of exchange e (complement point e / k + 1 at position e % k) in
// Candidate, ascending.
void TAnnealEngineClass::ExchangedPoints(const TCoveringBlock& b, int32_t e) {
    const int k = static_cast<int>(b.Points.size());
    int8_t* c = Candidate.data();
    std::copy(b.Points.begin(), b.Points.end(), c);
    int pos = e % k;
    c[pos] = b.Complement[1 + e / k];
    // Only the new point is out of place: move it to where it belongs.
    while (pos > 0 && c[pos - 1] > c[pos]) {
        std::swap(c[pos - 1], c[pos]);
        --pos;
    }
    while (pos + 1 < k && c[pos + 1] < c[pos]) {
        std::swap(c[pos + 1], c[pos]);
        ++pos;
    }
}

// The exchange row of the block at position i, made now if the block has changed
// since; null beyond the table's limit.
const int32_t* TAnnealEngineClass::ExchangeRow(int i, const TCoveringBlock& b) {
    const int v = P.Cover.Params.CurrentPointCount, k = P.Cover.Params.CurrentBlockSize;
    if (v != ExchangeV || k != ExchangeK) {
        ExchangeRanks.clear();
        ExchangeRowRank.clear();
        ExchangeV = v;
        ExchangeK = k;
    }
    const size_t n = static_cast<size_t>(k) * static_cast<size_t>(v - k);
    const size_t index = static_cast<size_t>(i - 1);
    if (index >= ExchangeRowRank.size()) {
        const size_t limit =
            n ? static_cast<size_t>(std::max<int64_t>(ExchangeTableLimit, 0)) / n : 0;
        if (index >= limit) return nullptr;
        // Rows for the whole covering at once, so that growing is rare.
        const size_t rows =
            std::min(std::max(index + 1, static_cast<size_t>(P.Cover.BlockCount())), limit);
        ExchangeRowRank.resize(rows, -1);
        ExchangeRanks.resize(rows * n);
    }
    int32_t* row = ExchangeRanks.data() + index * n;
    if (ExchangeRowRank[index] != b.Rank) {
        OneExchangeRanks(b.Points, b.Complement, v, row);
        ExchangeRowRank[index] = b.Rank;
    }
    return row;
}

// One point of the block exchanged for one of its complement, at random: one number
// picks the pair (point, position), uniformly over the k * (v - k) pairs; for the
// first candidate of a block it is what the block's draw left over.
int32_t TAnnealEngineClass::RandomExchange(int block) {
    const TCoveringBlock& b = *P.Cover.Block(block);
    // Every block has the run's k points and v - k others: taken from the parameters,
    // the exchange's number does not wait for the block's own arrays.
    const int k = P.Cover.Params.CurrentBlockSize;
    const int32_t n = k * (P.Cover.Params.CurrentPointCount - k);
    return ExchangeRank(block, b, DrawExchange(n));
}

// One of n exchanges; for the first candidate of a block it is what the block's
// draw left over.
int32_t TAnnealEngineClass::DrawExchange(int32_t n) {
    if (DrawRest >= 0 && n > 0) {
        const int32_t e = std::min(static_cast<int32_t>(DrawRest * n), n - 1);
        DrawRest = -1;
        return e;
    }
    return P.Random.AsInteger(n);
}

// The rank of exchange e of the block at position `block`.
int32_t TAnnealEngineClass::ExchangeRank(int block, const TCoveringBlock& b, int32_t e) {
    const int k = static_cast<int>(b.Points.size());
    if (const int32_t* row = ExchangeRow(block, b)) {
        if (HasScoringFilters) ExchangedPoints(b, e);
        return row[e];
    }
    ExchangedPoints(b, e);
    return BlockRankUnchecked(Candidate.data(), P.Cover.Params.CurrentPointCount, k, RankTables);
}

bool TAnnealEngineClass::FanOrderActive() const {
    return FanOrder && AllowedBlocks.empty() && !HasScoringFilters && !P.Engines.FilteredMode &&
           P.Engines.AllWalkExchanges();
}

// A new block's first candidate, drawn as any other; its removed point's other
// replacements are kept for the samples that follow.
int32_t TAnnealEngineClass::StartFan(int block, const TCoveringBlock& b) {
    const int k = static_cast<int>(b.Points.size());
    const int outside = b.Complement[0];
    const int32_t n = k * outside;
    const int32_t e = DrawExchange(n);
    FanBlock = block;
    FanPlace = e % k;
    FanRest.resize(static_cast<size_t>(outside));
    FanLeft = 0;
    for (int j = 0; j < outside; ++j)
        if (j != e / k) FanRest[FanLeft++] = static_cast<int8_t>(j);
    return ExchangeRank(block, b, e);
}

// One of the replacements left, uniformly, taken out of those left.
int32_t TAnnealEngineClass::NextFanExchange(const TCoveringBlock& b) {
    const int k = static_cast<int>(b.Points.size());
    const int32_t i = P.Random.AsInteger(FanLeft);
    const int j = FanRest[i];
    FanRest[i] = FanRest[--FanLeft];
    return ExchangeRank(FanBlock, b, j * k + FanPlace);
}

// After each sampled block: raise the bias when nothing is acceptable yet, and say
// whether sampling ends (a recorded replacement was not beaten, or a command came).
bool TAnnealEngineClass::SampledBlockEnds(int chosen, const TCoveringBlock& block) {
    if (chosen == 0 && block.PendingRank == -1) Bias += BiasStep;
    return (chosen > 0 && block.PendingRank < 0) || !Running || PendingBlockChange != 0 ||
           P.Env.RunState() != rsRunning;
}

// A replacement for the block at position i: a neighbour within the allowed blocks,
// or one point exchanged at random.
int32_t TAnnealEngineClass::DrawCandidate(int i, const TCoveringBlock& block) {
    if (AllowedBlocks.empty()) return RandomExchange(i);
    DrawRest = -1; // only the exchange takes its number from the block's draw
    const int v = P.Cover.Params.CurrentPointCount, k = P.Cover.Params.CurrentBlockSize;
    const size_t row = static_cast<size_t>(block.GuideIndex) * v * k;
    const int32_t count = (!Neighbours.empty() && block.GuideIndex >= 0 && row < Neighbours.size())
                              ? Neighbours[row]
                              : 0;
    const int32_t newRank =
        count > 0 ? AllowedBlocks[Neighbours[row + 1 + P.Random.AsInteger(count)]]
                  : AllowedBlocks[P.Random.AsInteger(static_cast<int32_t>(AllowedBlocks.size()))];
    if (HasScoringFilters) BlockFromRank(newRank, v, k, Candidate.data());
    return newRank;
}

// The candidates built from the most needed points, best first, before the random
// ones of the cyclic search.
void TAnnealEngineClass::DemandCandidates(int i, TCoveringBlock& block, double& bestGain,
                                          int& chosen) {
    const int v = P.Cover.Params.CurrentPointCount, k = P.Cover.Params.CurrentBlockSize;
    TShortIntArray& indices = DemandIndices;
    indices.resize(static_cast<size_t>(k));
    P.Engines.RankPointsByDemand(i, Ranking);
    const int n = Ranking[0];
    for (int j = 0; n > 0;) {
        if (n >= k) {
            BlockFromRank(j, v, indices);
            for (int q = 0; q < k; ++q) Candidate[q] = static_cast<int8_t>(Ranking[indices[q]]);
        } else {
            for (int q = 0; q < n; ++q) Candidate[q] = static_cast<int8_t>(Ranking[q + 1]);
            // Completed by the smallest points not among the most needed.
            int q = n;
            for (int p = 1; q < k && p <= v; ++p)
                if (std::find(Candidate.begin(), Candidate.begin() + n, p) == Candidate.begin() + n)
                    Candidate[q++] = static_cast<int8_t>(p);
        }
        std::sort(Candidate.begin(), Candidate.end());
        const int32_t newRank = BlockRank(Candidate.data(), v, k);
        if (newRank == block.Rank) break;
        const double g = Gain(i, block.Rank, newRank) / TotalWeight;
        P.Host.ProcessMessages();
        if (g < 0) break;
        if (!FullCyclic && g <= bestGain) break;
        if (g >= bestGain) {
            bestGain = g;
            chosen = i;
            block.PendingRank = newRank;
        }
        if (++j >= n || !Running) break;
    }
}

// The move procedures share one skeleton: draw a block, try candidates for it until
// one is not better than the best so far, and go on with other blocks until sampling
// ends. The cyclic search tries the candidates of the most needed points first and
// weighs gains by the total weight.
// Flattened: the candidate's draw, row read and acceptance test are inlined into the loop.
template <bool Cyclic_> [[gnu::flatten]] int TAnnealEngineClass::SampleMove() {
    double bestGain = NoGain;
    int chosen = 0;
    // The fan order runs only while nothing is chosen: once a block is chosen the
    // next block gets a single sample anyway. Every call starts afresh, as the state
    // may have changed since the last one.
    bool fan = false;
    if constexpr (!Cyclic_) fan = FanOrderActive();
    FanLeft = 0;
    for (;;) {
        double r = -1;
        const bool more = fan && FanLeft > 0 && chosen == 0;
        const int i = more ? FanBlock : DrawBlock(chosen);
        if (i == 0) break;
        TCoveringBlock& block = *P.Cover.Block(i);
        block.PendingRank = -1;
        if constexpr (Cyclic_) DemandCandidates(i, block, bestGain, chosen);
        const bool fanned = fan && chosen == 0;
        bool first = true;
        do {
            const int32_t newRank = !fanned || !first ? DrawCandidate(i, block)
                                    : more            ? NextFanExchange(block)
                                                      : StartFan(i, block);
            // Only a fan's first candidate builds it; the others are served by it.
            const bool build = fanned && first && !more;
            first = false;
            if (build) P.Engines.BuildFans(true);
            double g = Gain(i, block.Rank, newRank);
            if (build) P.Engines.BuildFans(false);
            if constexpr (Cyclic_) g /= TotalWeight;
            P.Host.ProcessMessages();
            if (!Accept(g, r, bestGain, chosen, i, newRank)) break;
        } while (Extensive && block.PendingRank >= 0);
        if (block.PendingRank >= 0) FanLeft = 0; // the fan's block is chosen
        if (SampledBlockEnds(chosen, block)) break;
    }
    return chosen;
}

int TAnnealEngineClass::StandardMove() {
    return SampleMove<false>();
}

int TAnnealEngineClass::CyclicMove() {
    return SampleMove<true>();
}

void TAnnealEngineClass::CommitMove(int i) {
    if (i == 0) return;
    TCoveringBlock* block = P.Cover.Block(i);
    if (!block || block->PendingRank < 0) return;
    const int32_t newRank = block->PendingRank;
    const int v = P.Cover.Params.CurrentPointCount, k = P.Cover.Params.CurrentBlockSize;
    BlockFromRank(newRank, v, k, Candidate.data());
    TCoverEngines& engines = P.Engines;
    // The trial counts are still those of this move when it was the last evaluated.
    if (!engines.Holds(block->Rank, newRank, i)) engines.EvaluateMove(block->Rank, newRank, i);
    engines.ApplyMove();
    // Candidates evaluated after this one have overwritten the filters' trial counts.
    if (HasScoringFilters) {
        P.Filters.FilterDeltaEnergy(i, Candidate);
        P.Filters.AcceptTrial();
    }
    block->ResetFromRank(newRank);
    if (!AllowedBlocks.empty()) block->GuideIndex = SearchSorted(newRank, AllowedBlocks);
    MovesSinceImprovement = SaturatingAdd(MovesSinceImprovement, 1);
    ++AppliedMoves;
    const double x = engines.ImprovementOverBest() + P.Filters.ImprovementTerm();
    if (x > 0) {
        Stall.Improved(engines.Evaluations);
        StartMargin = 0;
        StartBest.clear();
        P.Cover.StoreBest();
        engines.StoreBestCounts();
        P.Filters.StoreBestCounts();
        if (P.Options.ImprovementAutoSaveMode) StartAutoSaveTimer();
        if (P.Options.ImprovementSoundMode) P.Host.PlaySound(P.Options.ImprovementSoundName);
        Improvements = SaturatingAdd(Improvements, 1);
        EqualMoves = 0;
        MovesSinceImprovement = 0;
        P.Host.RefreshBestWindow();
        if (OnBestChanged) OnBestChanged();
    } else {
        if (x == 0) EqualMoves = SaturatingAdd(EqualMoves, 1);
        // After a fresh start its own best counts for the reheats.
        if (x > StartMargin) {
            StartMargin = x;
            StoreStartBest();
            Stall.Improved(engines.Evaluations);
        }
    }
    if (GapControl.Active() && engines.Count() > 0) {
        const TCoverEngineClass& main = *engines.Engine(1);
        const int32_t best = StartBest.empty() ? main.BestCovered : StartBest[0];
        const bool ownRung = AutoStepFactor(Stall.Rung()) == 1;
        AutoBaseStep = GapControl.Applied(AutoBaseStep, best - main.Covered, ownRung);
        if (ownRung) BiasStep = AutoBaseStep;
    }
    Bias *= BiasDecay;
    ReportPending = true;
    P.Host.RefreshCurrentWindow();
    P.Host.ProcessMessages();
}

} // namespace corvina
