#pragma once
// Coverage rates of the best covering: for each match size m and level t, how many
// m-subsets meet at least L blocks in at least t points. The enumeration runs on a
// worker thread that reads the best covering only through a consistent snapshot.
//
// Ownership and hand-over: the owner (the coverage frame) holds the object for as
// long as it may look at it; the object never frees itself. The callbacks run on the
// worker thread and carry their data by value, so the owner can queue them to its
// own thread without the worker waiting; a callback must never wait for the owner's
// thread (Stop waits for a running callback). After Stop() returns no callback is
// running and none will run; the destructor stops and joins the worker. The owner
// may therefore destroy the object at any time from its own thread (never from
// inside a callback).
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/TypesU.h"
#include "core/nCkU.h"

// Loops over point masks are built twice, with and without the popcount
// instruction, and the loader picks the one the processor runs (the library itself
// targets plain x86-64).
// Not under the thread sanitizer: the loader runs the selector before the sanitizer
// is ready.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
#define CORVINA_POPCNT_CLONES __attribute__((target_clones("popcnt", "default")))
#endif
#endif
#ifndef CORVINA_POPCNT_CLONES
#define CORVINA_POPCNT_CLONES
#endif

namespace corvina {

class TCoverClass;

// The common points of the current draw with block b, by point masks: the low words
// only (no block has a point above 64), or both words. Everything here is forced
// inline so that a caller built for popcount gets the instruction in its loop.
template <bool Wide> struct TMaskMeet {
    const uint64_t* Lo;
    const uint64_t* Hi;
    TPointMask Draw{};

    [[gnu::always_inline]] void Start(std::span<const int8_t> draw) { Draw = PointMask(draw); }
    [[gnu::always_inline]] int operator()(size_t b) const {
        if constexpr (Wide)
            return std::popcount(Draw.Lo & Lo[b]) + std::popcount(Draw.Hi & Hi[b]);
        else
            return std::popcount(Draw.Lo & Lo[b]);
    }
};

// The same by the merge walk over the blocks' points; the plain definition.
struct TMergeMeet {
    const std::vector<TShortIntArray>* Blocks;
    std::span<const int8_t> Draw{};

    void Start(std::span<const int8_t> draw) { Draw = draw; }
    int operator()(size_t b) const;
};

// The blocks of a covering as point masks, low and high words apart, for the
// analyses that meet every draw with every block.
class TBlockMasks {
  public:
    explicit TBlockMasks(const std::vector<TShortIntArray>& blocks);
    size_t Count() const { return Lo.size(); }
    // Some block has a point above 64: the high words take part.
    bool Wide() const { return FWide; }
    template <bool Wide> TMaskMeet<Wide> Meet() const { return {Lo.data(), Hi.data()}; }

  private:
    std::vector<uint64_t> Lo, Hi;
    bool FWide = false;
};

// The one loop of the analyses that meet every draw with every block (coverage rates
// and hits). For each draw that `nextDraw()` puts into `draw`, counts into counts[c]
// the blocks sharing exactly c points with it (`meet`, above) and hands the counts to
// `perDraw(counts)`, which returns false to end the walk. Counting one draw ends
// early once `topLimit` blocks share all its points (0: never); the lower counts of
// that draw are then partial. `stopped` (may be null) is checked before every block
// comparison; the walk then returns false.
template <class Meet, class NextDraw, class PerDraw>
[[gnu::always_inline]] inline bool WalkDraws(std::span<const int8_t> draw, size_t blockCount,
                                             Meet meet, NextDraw&& nextDraw, int32_t topLimit,
                                             const std::atomic<bool>* stopped, PerDraw&& perDraw) {
    const size_t top = draw.size();
    while (nextDraw()) {
        meet.Start(draw);
        // Two count arrays, even and odd blocks, so that consecutive increments of the
        // same count do not wait for each other. No lambdas in here: one left out of
        // line would lose the caller's popcount.
        int32_t even[13] = {}, odd[13] = {};
        size_t b = 0;
        for (; b + 1 < blockCount; b += 2) {
            if (stopped && stopped->load(std::memory_order_relaxed)) return false;
            const size_t c0 = static_cast<size_t>(meet(b));
            ++even[c0];
            if (c0 == top && even[top] + odd[top] == topLimit) goto counted;
            if (stopped && stopped->load(std::memory_order_relaxed)) return false;
            const size_t c1 = static_cast<size_t>(meet(b + 1));
            ++odd[c1];
            if (c1 == top && even[top] + odd[top] == topLimit) goto counted;
        }
        if (b < blockCount) {
            if (stopped && stopped->load(std::memory_order_relaxed)) return false;
            ++even[meet(b)];
        }
    counted:
        std::array<int32_t, 13> counts;
        for (size_t j = 0; j < counts.size(); ++j) counts[j] = even[j] + odd[j];
        if (!perDraw(std::as_const(counts))) return false;
    }
    return true;
}

// Counts into results[t], t = 0..m, the m-subsets of 1..v that meet at least L of
// the blocks in at least t points, adding to what results already holds. `tested`
// receives the number of m-subsets taken so far. Returns false when a stop was
// requested (checked before every block comparison); results are then partial.
// `useMasks` selects bit masks with popcount instead of the merge walk: same results.
bool CoverRatesPass(int v, int m, int L, const std::vector<TShortIntArray>& blocks,
                    std::span<int32_t, 13> results, std::atomic<int32_t>& tested,
                    std::stop_token stop, bool useMasks = true);

// One finished cell of the coverage table.
struct TCoverRateCell {
    int t = 0;
    int m = 0;
    int32_t Tested = 0;  // C(v, m)
    int32_t Covered = 0; // Results[t][m]
};

// How a run ended. Failed: the best covering could not be read (the snapshot failed,
// or holds ranks that are not blocks of this v and k) or memory ran out; the rows
// handed over before stay valid, the table is incomplete.
enum class TCoverRatesEnd { Complete, Stopped, Failed };

class TCoverRatesThread {
  public:
    using TSnapshotProvider = std::function<std::vector<int32_t>()>;
    using TOnCell = std::function<void(const TCoverRateCell&)>;
    using TOnFinished = std::function<void(TCoverRatesEnd)>;

    // `bestRanks` is called on the worker thread at the start of every pass and must
    // return a consistent copy of the best covering's ranks; it may throw, which
    // fails the run.
    TCoverRatesThread(int v, int k, TSnapshotProvider bestRanks);
    // Reads the best covering of the store through BestSnapshot; the store must
    // outlive the object.
    explicit TCoverRatesThread(const TCoverClass& cover);
    ~TCoverRatesThread();
    TCoverRatesThread(const TCoverRatesThread&) = delete;
    TCoverRatesThread& operator=(const TCoverRatesThread&) = delete;

    // Settings, set and read on the owner's thread. The worker reads them without a
    // lock while it runs, so they may change only while it is stopped: the setters
    // refuse (return false) while it runs.
    bool Prepare(int L);
    bool SetRange(int mFrom, int mTo, int tMin);
    // Merge walk instead of bit masks (false); for measurements and tests.
    bool SetUseMasks(bool useMasks);
    int MFrom() const { return FMFrom; }
    int MTo() const { return FMTo; }
    int TMin() const { return FTMin; }
    int L() const { return FL; }
    bool UseMasks() const { return FUseMasks; }

    void SetOnCell(TOnCell onCell);
    void SetOnFinished(TOnFinished onFinished);

    // Starts the worker; ignored while it runs.
    void Start();
    // Asks the worker to end; the finish callback still runs.
    void Terminate();
    // Clears both callbacks and asks the worker to end. No callback runs afterwards.
    void Stop();
    // Waits until the worker has ended.
    void Wait();
    bool Running() const { return !Finished(); }

    // "Finished", "Failed", the progress of the current m, or empty.
    std::string StatusText() const;

    // Status, read from any thread.
    int CurrentT() const { return FCurrentT.load(); }
    int CurrentM() const { return FCurrentM.load(); }
    int32_t Tested() const { return FTested.load(); }
    int32_t Total() const { return FTotal.load(); }
    // True before the start and after the end, whatever the end.
    bool Finished() const { return FFinished.load(); }
    // The last run ended by a failure.
    bool Failed() const { return FFailed.load(); }
    // Results[t][m] as far as computed; any thread.
    int32_t Results(int t, int m) const;

  private:
    enum class TPassEnd { Done, Stopped, Failed };
    void Execute(std::stop_token stop);
    TPassEnd Pass(int m, const std::stop_token& stop);
    void FireCell(const TCoverRateCell& cell);
    void FireFinished(TCoverRatesEnd end);

    const int v;
    const int k;
    TSnapshotProvider BestRanks;

    int FMFrom = 1, FMTo = 1, FTMin = 1;
    int FL = 1;
    bool FUseMasks = true;

    std::atomic<int> FCurrentT{0};
    std::atomic<int> FCurrentM{0};
    std::atomic<int32_t> FTested{0};
    std::atomic<int32_t> FTotal{0};
    std::atomic<bool> FFinished{true};
    std::atomic<bool> FFailed{false};

    // The worker writes a column per pass while the owner may read.
    mutable std::mutex ResultsLock;
    int32_t FResults[13][13] = {};

    std::recursive_mutex CallbackLock;
    TOnCell OnCell;
    TOnFinished OnFinished;
    std::jthread Worker; // last: stopped and joined before the other members go
};

// The window caption: "Coverage of " with v and k.
std::string CoverageCaption(int v, int k);

// The grid's header row.
std::vector<std::string> CoverRateHeader();
// The cells of one grid row; empty (no row) when the cell was not computed.
std::vector<std::string> CoverRateRowTexts(const TCoverRateCell& cell);
// The grid as aligned clipboard text; rows[0] is the header row. Lines end CR LF.
std::string CoverRatesClipboardText(const std::vector<std::vector<std::string>>& rows);

} // namespace corvina
