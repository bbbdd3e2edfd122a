/*
 * Counts, for the best covering's blocks, how many m-subsets of 1..v are reached at each level t
 * by at least L blocks, and formats these counts as table rows. TCoverRatesThread runs one pass
 * per m on a worker thread. Each pass rebuilds the blocks from the snapshot ranks and hands them
 * to CoverRatesPass, which walks every m-subset with either a merge meet or point masks. The
 * resulting column is written into FResults under ResultsLock. Prepare, SetRange and SetUseMasks
 * refuse while a run is going; Start resets progress and launches Execute, which fires one cell
 * callback per (t, m) and one finish callback.
 */
#include "CoverRateU.h"

#include <algorithm>
#include <array>

#include "core/CoverU.h"
#include "core/StringU.h"
#include "core/nCkU.h"

namespace corvina {

// Number of points the current draw shares with block b; the walk uses it as the meet of an
// m-subset with a block.
int TMergeMeet::operator()(size_t b) const {
    return CommonPointCount(Draw, (*Blocks)[b]);
}

// Keeps each block's point mask as two words; FWide becomes true as soon as any block has a bit in
// Hi, and CoverRatesPass uses it to choose the wide pass over the narrow one.
TBlockMasks::TBlockMasks(const std::vector<TShortIntArray>& blocks) {
    Lo.reserve(blocks.size());
    Hi.reserve(blocks.size());
    for (const TShortIntArray& block : blocks) {
        const TPointMask mask = PointMask(block);
        Lo.push_back(mask.Lo);
        Hi.push_back(mask.Hi);
        FWide = FWide || mask.Hi != 0;
    }
}

namespace {

// One rates pass over all m-subsets of 1..v with a given way to meet them with the
// blocks. The level j is reached by L blocks exactly when the blocks with at least j
// common points number L or more; once L blocks share all m points every level is
// reached and the remaining blocks are skipped.
template <class Meet>
[[gnu::always_inline]] inline bool RatesWalk(int v, int m, int L, size_t blockCount, Meet meet,
                                             int32_t* results, std::atomic<int32_t>& tested,
                                             const std::atomic<bool>& stopped) {
    int8_t subset[MaxBlockSize] = {};
    const std::span<int8_t> s(subset, static_cast<size_t>(m));
    int32_t count = 0;
    auto next = [&] {
        if (!NextCombination(s, v)) return false;
        // Progress only, read by another thread through StatusText, so relaxed ordering is enough.
        tested.store(++count, std::memory_order_relaxed);
        return true;
    };
    // counts[j] holds the blocks meeting the subset in exactly j points, so summing from m
    // downward gives the blocks with at least j. Example: m=3, L=2, counts 0,1,3 at j=3,2,1 give
    // atLeast 0, 1, 4, so only results[1] and results[0] grow.
    auto addLevels = [&](const std::array<int32_t, 13>& counts) {
        int32_t atLeast = 0;
        for (int j = m; j >= 0; --j) {
            atLeast += counts[j];
            if (atLeast >= L) ++results[j];
        }
        return true;
    };
    // WalkDraws' result is the pass's result; CoverRatesPass passes it on, and Pass reads false as
    // a stopped pass.
    return WalkDraws(s, blockCount, meet, next, L, &stopped, addLevels);
}

// Narrow and wide instantiations of the same walk; they differ only in the mask meet they use.
CORVINA_POPCNT_CLONES
bool RatesPassNarrow(int v, int m, int L, const TBlockMasks& masks, int32_t* results,
                     std::atomic<int32_t>& tested, const std::atomic<bool>& stopped) {
    return RatesWalk(v, m, L, masks.Count(), masks.Meet<false>(), results, tested, stopped);
}

CORVINA_POPCNT_CLONES
bool RatesPassWide(int v, int m, int L, const TBlockMasks& masks, int32_t* results,
                   std::atomic<int32_t>& tested, const std::atomic<bool>& stopped) {
    return RatesWalk(v, m, L, masks.Count(), masks.Meet<true>(), results, tested, stopped);
}

// The blocks of the ranks; false when a rank is not a block of v and k (a covering of
// other parameters).
bool BlocksFromRanks(const std::vector<int32_t>& ranks, int v, int k,
                     std::vector<TShortIntArray>& blocks) {
    blocks.clear();
    // With a block size outside 1..MaxBlockSize no block can be built, so only an empty rank list
    // succeeds.
    if (k < 1 || k > MaxBlockSize) return ranks.empty();
    blocks.reserve(ranks.size());
    TShortIntArray points(static_cast<size_t>(k));
    for (int32_t rank : ranks) {
        // A single rank that is not a block of v and k fails the whole conversion, leaving blocks
        // partly filled.
        if (!BlockFromRank(rank, v, points)) return false;
        blocks.push_back(points);
    }
    return true;
}

} // namespace

bool CoverRatesPass(int v, int m, int L, const std::vector<TShortIntArray>& blocks,
                    std::span<int32_t, 13> results, std::atomic<int32_t>& tested,
                    std::stop_token stop, bool useMasks) {
    // Reset before the checks, so a request with bad parameters reports 0 tested and counts as
    // complete without writing results.
    tested.store(0, std::memory_order_relaxed);
    if (m < 1 || m > MaxBlockSize || v < m || v > MaxPoints || L < 1) return true;
    // The hot loop reads a plain flag; the token sets it when a stop is requested.
    std::atomic<bool> stopped{stop.stop_requested()};
    // The callback is registered for the whole pass and sets the flag the walk polls, so a stop
    // requested mid-walk ends it.
    const std::stop_callback onStop(stop, [&stopped] { stopped.store(true); });
    if (!useMasks) {
        return RatesWalk(v, m, L, blocks.size(), TMergeMeet{&blocks}, results.data(), tested,
                         stopped);
    }
    // The masks are built anew for each pass from the blocks given.
    const TBlockMasks masks(blocks);
    if (masks.Wide()) return RatesPassWide(v, m, L, masks, results.data(), tested, stopped);
    return RatesPassNarrow(v, m, L, masks, results.data(), tested, stopped);
}

TCoverRatesThread::TCoverRatesThread(int v_, int k_, TSnapshotProvider bestRanks)
    : v(v_), k(k_), BestRanks(std::move(bestRanks)) {}

TCoverRatesThread::TCoverRatesThread(const TCoverClass& cover)
    : TCoverRatesThread(cover.Params.CurrentPointCount, cover.Params.CurrentBlockSize,
                        [&cover] { return cover.BestSnapshot(); }) {}

TCoverRatesThread::~TCoverRatesThread() {
    Stop();
    Wait();
}

bool TCoverRatesThread::Prepare(int L_) {
    if (Running()) return false;
    // At least one block must meet a subset for it to count.
    FL = std::max(L_, 1);
    std::lock_guard lock(ResultsLock);
    // Results reads zeros from here until a pass writes its column.
    for (auto& row : FResults) std::fill(std::begin(row), std::end(row), 0);
    return true;
}

bool TCoverRatesThread::SetRange(int mFrom, int mTo, int tMin) {
    if (Running()) return false;
    // Example: mFrom 0 and mTo 20 give FMFrom 1 and FMTo MaxBlockSize; a tMin of 5 with FMTo 3
    // becomes FTMin 3.
    FMFrom = std::clamp(mFrom, 1, MaxBlockSize);
    FMTo = std::min(std::max(mTo, FMFrom), MaxBlockSize);
    // Level 0 is the lowest the results hold.
    FTMin = std::max(std::min(FMTo, tMin), 0);
    return true;
}

bool TCoverRatesThread::SetUseMasks(bool useMasks) {
    if (Running()) return false;
    FUseMasks = useMasks;
    return true;
}

int32_t TCoverRatesThread::Results(int t, int m) const {
    // The table is 13 by 13; indices outside it read as 0.
    if (t < 0 || t > 12 || m < 0 || m > 12) return 0;
    std::lock_guard lock(ResultsLock);
    return FResults[t][m];
}

void TCoverRatesThread::SetOnCell(TOnCell onCell) {
    std::lock_guard lock(CallbackLock);
    OnCell = std::move(onCell);
}

void TCoverRatesThread::SetOnFinished(TOnFinished onFinished) {
    std::lock_guard lock(CallbackLock);
    OnFinished = std::move(onFinished);
}

void TCoverRatesThread::Start() {
    if (Running()) return;
    // The old worker is joined before Worker is replaced by the new thread.
    Wait(); // a previous run may still be returning from its finish callback
    // Same first m as Execute uses, so StatusText shows the right m before the worker sets it.
    FCurrentM = std::max(FMFrom, FTMin);
    FCurrentT = FTMin;
    FTested = 0;
    FTotal = 0;
    FFailed = false;
    FFinished = false;
    Worker = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void TCoverRatesThread::Terminate() {
    Worker.request_stop();
}

// Clearing the callbacks first means no cell or finish callback fires after Stop returns;
// Terminate only requests the stop, so the finish callback still reports the end.
void TCoverRatesThread::Stop() {
    {
        std::lock_guard lock(CallbackLock);
        OnCell = nullptr;
        OnFinished = nullptr;
    }
    Worker.request_stop();
}

void TCoverRatesThread::Wait() {
    if (Worker.joinable()) Worker.join();
}

std::string TCoverRatesThread::StatusText() const {
    if (Finished()) return Failed() ? "Failed" : "Finished";
    const int m = CurrentM();
    // A non-positive binomial marks an m too large for the tables; the status is then empty.
    if (Binomial(v, m) <= 0) return std::string();
    const int32_t total = Total();
    const double percent = total > 0 ? static_cast<double>(Tested()) / total * 100 : 0.0;
    return "Computing x if " + std::to_string(m) + " (L=" + std::to_string(FL) +
           ") : " + FormatText("%2.2f", percent) + "%";
}

void TCoverRatesThread::Execute(std::stop_token stop) {
    TCoverRatesEnd end = TCoverRatesEnd::Complete;
    try {
        {
            std::lock_guard lock(ResultsLock);
            for (auto& row : FResults) std::fill(std::begin(row), std::end(row), 0);
        }
        // A level t cannot exceed m, so m starts no lower than FTMin.
        for (int m = std::max(FMFrom, FTMin); m <= FMTo; ++m) {
            if (stop.stop_requested()) {
                end = TCoverRatesEnd::Stopped;
                break;
            }
            FCurrentM = m;
            const int32_t total = Binomial(v, m);
            if (total <= 0) {
                // Too large for the tables: this m and all larger ones stay out.
                std::lock_guard lock(ResultsLock);
                // Results then returns -1 for these cells; no cell callback fires for them.
                for (auto& row : FResults) row[m] = -1;
                break;
            }
            const TPassEnd pass = Pass(m, stop);
            if (pass == TPassEnd::Failed) {
                end = TCoverRatesEnd::Failed;
                break;
            }
            // The stop token is checked again so that a stop arriving just after a complete pass
            // still ends the run as Stopped, before any cells fire.
            if (pass == TPassEnd::Stopped || stop.stop_requested()) {
                end = TCoverRatesEnd::Stopped;
                break;
            }
            // One cell per level from FTMin up to min(k, m), except the cell where t, m and k are
            // all equal.
            for (int t = FTMin; t <= std::min(k, m); ++t) {
                if (t == m && m == k) continue;
                FCurrentT = t;
                FireCell({t, m, total, Results(t, m)});
            }
        }
    } catch (...) {
        // Out of memory, or the snapshot could not be taken.
        end = TCoverRatesEnd::Failed;
    }
    // The finish callback fires once per run, whether the run ended complete, stopped or failed.
    FFailed = end == TCoverRatesEnd::Failed;
    FFinished = true;
    FireFinished(end);
}

TCoverRatesThread::TPassEnd TCoverRatesThread::Pass(int m, const std::stop_token& stop) {
    FTested = 0;
    FTotal = Binomial(v, m);
    // A missing provider, like ranks of other parameters, makes the pass fail rather than stop.
    if (!BestRanks) return TPassEnd::Failed;
    std::vector<TShortIntArray> blocks;
    if (!BlocksFromRanks(BestRanks(), v, k, blocks)) return TPassEnd::Failed;
    std::array<int32_t, 13> column{};
    const bool complete = CoverRatesPass(v, m, FL, blocks, column, FTested, stop, FUseMasks);
    std::lock_guard lock(ResultsLock);
    // Written even after a stopped walk, so a stopped pass leaves partial counts in this column.
    for (int t = 0; t <= m; ++t) FResults[t][m] = column[t];
    return complete ? TPassEnd::Done : TPassEnd::Stopped;
}

void TCoverRatesThread::FireCell(const TCoverRateCell& cell) {
    std::lock_guard lock(CallbackLock);
    const TOnCell onCell = OnCell; // the callback may clear the member
    if (!onCell) return;
    try {
        // Exceptions from the callback are swallowed here.
        onCell(cell);
    } catch (...) {
        // A failing row writer does not end the computation.
    }
}

void TCoverRatesThread::FireFinished(TCoverRatesEnd end) {
    std::lock_guard lock(CallbackLock);
    const TOnFinished onFinished = OnFinished;
    if (!onFinished) return;
    try {
        onFinished(end);
    } catch (...) {
    }
}

std::string CoverageCaption(int v, int k) {
    return "Coverage of " + FormatText("%2d,%2d, t if m", v, k);
}

std::vector<std::string> CoverRateHeader() {
    return {"t", "m", "Tested", "Covered", "Covered%", "Uncovered", "Uncovered%"};
}

std::vector<std::string> CoverRateRowTexts(const TCoverRateCell& cell) {
    // Cells marked -1 and cells with nothing tested give an empty row. Example: Tested 84 and
    // Covered 63 give 75.00000% covered, 21 uncovered and 25.00000% uncovered.
    if (cell.Covered < 0 || cell.Tested <= 0) return {};
    const int32_t uncovered = cell.Tested - cell.Covered;
    const double tested = cell.Tested;
    return {std::to_string(cell.t),
            std::to_string(cell.m),
            std::to_string(cell.Tested),
            std::to_string(cell.Covered),
            FormatText("%9.5f", cell.Covered / tested * 100) + "%",
            std::to_string(uncovered),
            FormatText("%9.5f", uncovered / tested * 100) + "%"};
}

std::string CoverRatesClipboardText(const std::vector<std::vector<std::string>>& rows) {
    constexpr int Columns = 7;
    auto cell = [](int col, const std::string& text) {
        // The t and m columns are 3 wide, all the others 12.
        return col < 2 ? FormatText("%3s", text.c_str()) : FormatText("%12s", text.c_str());
    };
    std::string rule;
    for (int col = 0; col < Columns; ++col) rule += cell(col, col < 2 ? "---" : "----------");
    rule += "\r\n";
    std::string text = rule;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t col = 0; col < rows[r].size(); ++col)
            text += cell(static_cast<int>(col), rows[r][col]);
        text += "\r\n";
        // The first row is taken as the header, so the rule is repeated under it as well as above
        // it.
        if (r == 0) text += rule;
    }
    return text;
}

} // namespace corvina
