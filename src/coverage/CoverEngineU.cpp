/*
 * Keeps, for each m-subset rank, how many blocks of the cover cover it. A move, block rank a at
 * position c replaced by rank b, is priced as the change in the number of subsets counted at least
 * LBase times. An engine works in one of two modes, chosen in CreateSpeedup. List mode marks one
 * block's covered ranks inside 32-bit counts. Exchange mode keeps 8-, 16- or 32-bit counts plus
 * the AtL and OneShort bit sets, prices one-point exchanges with a fan or a walk, and prices other
 * moves with a merge. Delta caches the lists or exchange it used and Apply commits that cached
 * move, so TCoverEngines prices a move with EvaluateMove before ApplyMove copies the trial counts
 * and applies it.
 */
#include "CoverEngineU.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

#include "core/ErrorsU.h"
#include "core/nCkU.h"

namespace corvina {

namespace {
// Below this list length the lists (usually from a table) are cheaper than the walk.
constexpr int32_t ExchangeMinListLength = 2048;
} // namespace

// Adds up the bytes one engine needs. Example v=49, k=6, t=3, m=6 with 100 blocks: 13 983 816
// subsets and 260 624 per block select exchange mode, giving 13 983 816 count bytes + 3 495 970
// for the bits + 1 824 368 for the patterns + 2 084 992 for the slots = 21 389 146.
int64_t EstimatedEngineBytes(int v, int k, int t, int m, int blocks, bool positionCache) {
    const int64_t subsets = TCoverEngineDataClass::MSubsetCount(v, m);
    const int64_t perBlock = TCoverEngineDataClass::OneBlockCoverCount(v, k, t, m);
    // Either count being 0 means the requirement is invalid or too large for 32 bits.
    if (subsets <= 0 || perBlock <= 0) return 0;
    // The exchange walk counts in one byte up to 255 blocks, else two, and keeps no
    // position cache.
    const bool exchange = ExchangeSuits(v, k, t, m);
    const int64_t countBytes = !exchange ? 4 : blocks <= 255 ? 1 : blocks <= 65535 ? 2 : 4;
    int64_t bytes = subsets * countBytes;    // Counts
    if (exchange) bytes += subsets / 4 + 16; // two bits per subset for the walk
    bytes += perBlock * (m + 1);             // patterns
    bytes += 2 * perBlock * static_cast<int64_t>(sizeof(int32_t)); // the two move slots
    // Only list mode keeps a list per block position.
    if (positionCache && !exchange)
        bytes += std::max(blocks, 0) * perBlock * static_cast<int64_t>(sizeof(int32_t));
    return bytes;
}

bool ExchangeSuits(int v, int k, int t, int m) {
    return t < m && TCoverEngineDataClass::OneBlockCoverCount(v, k, t, m) >= ExchangeMinListLength;
}

// Building Data raises ECorvinaError for an invalid or too large requirement. SubsetScratch holds
// one m-subset, used for unranking and for walking the subsets in rank order.
TCoverEngineClass::TCoverEngineClass(const TCoverClass& cover, int v, int k, int t, int m,
                                     int LBase, double LRate)
    : Data(std::make_unique<TCoverEngineDataClass>(v, k, t, m, LBase, LRate)), Cover(cover),
      SubsetScratch(static_cast<size_t>(m)) {}

void TCoverEngineClass::CreateSpeedup(int64_t megabytes, bool enableSpecialSpeedup,
                                      bool buildComplete, const TSpeedupProgress& progress) {
    // The old speedup is freed before the new one is built, so the two tables are never held at
    // once. The cached ranks and the pending exchange are cleared so that nothing priced against
    // the old speedup is reused.
    Speedup.reset();
    OldRank = NewRank = -1;
    ExchangePending = false;
    // ecAlways forces the exchange path and ecAuto takes it when ExchangeSuits holds. The special
    // speedup is enabled only outside exchange mode.
    Exchange = ExchangeChoice == ecAlways ||
               (ExchangeChoice == ecAuto && ExchangeSuits(Data->v, Data->k, Data->t, Data->m));
    Speedup = std::make_unique<TCoverSpeedupClass>(*Data, Cover, FilteredList, megabytes,
                                                   enableSpecialSpeedup && !Exchange, buildComplete,
                                                   progress);
    // Every speedup change ends with a full recount, which also chooses the count width.
    Recount(PointDemandEnabled, RecountProgress);
}

// Clearing the cached ranks, lists and pending exchange makes a following Apply do nothing until a
// move is priced again.
const int32_t* TCoverEngineClass::FetchList(int32_t rank, int position) {
    OldRank = NewRank = -1;
    OldList = NewList = nullptr;
    ExchangePending = false;
    return Speedup->GetList(rank, position);
}

// amount is +1 when the subset stops being covered and -1 when it becomes covered. Each of its m
// points gets that amount in PointDemand.
void TCoverEngineClass::AddDemand(int32_t rank, int32_t amount) {
    BlockFromRank(rank, Data->v, SubsetScratch);
    for (int8_t p : SubsetScratch) PointDemand[p] += amount;
}

// f is generic, so one lambda serves all three element types; its result is passed back.
template <class F> decltype(auto) TCoverEngineClass::WithCounts(F&& f) {
    if (CountWidth == 8) return f(Counts8.data());
    if (CountWidth == 16) return f(Counts16.data());
    return f(Counts.data());
}

void TCoverEngineClass::Recount(bool pointDemandEnabled, const TSpeedupProgress& progress) {
    // A new version makes any fan built on the old counts stale, because ExchangeDelta compares
    // FanVersion.
    ++CountsVersion;
    DropUncovered(); // the next draw lists the new counts' lacking subsets
    Speedup->ResizePositionCache();
    PointDemandEnabled = pointDemandEnabled;
    if (!Exchange) {
        CountWidth = 32;
        RecountInto(Counts, progress);
        return;
    }
    // A count never exceeds the number of blocks, and every change of the block count
    // is followed by a recount: the width chosen here holds until the next one.
    const int blocks = Cover.BlockCount();
    CountWidth = blocks <= 255 ? 8 : blocks <= 65535 ? 16 : 32;
    // Swapping with empty vectors releases the storage of all three arrays, not just their
    // contents, so only the chosen width holds memory.
    std::vector<int32_t>().swap(Counts);
    std::vector<uint8_t>().swap(Counts8);
    std::vector<uint16_t>().swap(Counts16);
    if (CountWidth == 8)
        RecountInto(Counts8, progress);
    else if (CountWidth == 16)
        RecountInto(Counts16, progress);
    else
        RecountInto(Counts, progress);
    // One word of padding: the walk reads two words per window.
    const size_t words = (static_cast<size_t>(Data->MSubsetTotal) + 63) / 64 + 1;
    AtL.assign(words, 0);
    OneShort.assign(words, 0);
    // Rebuilds both bit sets from the fresh counts. MergeDelta and WalkExchange read AtL for
    // losses and OneShort for gains, the roles that c == L and c == L - 1 play in Walk.
    WithCounts([&](auto* counts) {
        for (int32_t r = 0; r < Data->MSubsetTotal; ++r) SetStateBits(r, counts[r]);
    });
}

void TCoverEngineClass::TrackUncovered(bool on) {
    Tracking = on;
    DropUncovered();
}

void TCoverEngineClass::DropUncovered() {
    Listing = false;
    Pool = TUncoveredPool();
}

void TCoverEngineClass::ListUncovered() {
    const int32_t total = Data->MSubsetTotal;
    // Before the first count there is nothing to list.
    const size_t counted = CountWidth == 8    ? Counts8.size()
                           : CountWidth == 16 ? Counts16.size()
                                              : Counts.size();
    // Untracked, or not yet counted: Listing stays false and nothing is listed.
    if (!Tracking || counted < static_cast<size_t>(total)) return;
    Pool.Clear(total);
    // The pool gets every rank counted fewer than LBase times.
    for (int32_t r = 0; r < total; ++r)
        if (CountOf(r) < Data->LBase) Pool.Add(r);
    Listing = true;
}

void TCoverEngineClass::TrimUncovered() {
    if (!Listing) return;
    const auto lacking = static_cast<size_t>(UncoveredCount());
    // A list longer than UncoveredListLimit is dropped rather than kept up to date.
    if (lacking > static_cast<size_t>(UncoveredListLimit)) {
        DropUncovered();
        return;
    }
    // The pool may still hold ranks that are no longer lacking. Compaction waits until the pool
    // exceeds twice the lacking count plus 1024 (with 500 lacking, until it passes 2024 entries),
    // so it is not redone after every move.
    if (Pool.Size() <= 2 * lacking + 1024) return;
    const int32_t L = Data->LBase;
    Pool.Compact([&](int32_t r) { return CountOf(r) < L; });
}

template <class T>
void TCoverEngineClass::RecountInto(std::vector<T>& counts, const TSpeedupProgress& progress) {
    const size_t cpb = static_cast<size_t>(Data->CoverPerBlock);
    counts.assign(static_cast<size_t>(Data->MSubsetTotal), 0);
    for (int pos = 1; pos <= Cover.BlockCount(); ++pos) {
        // Millions of ranks per block on lotto-scale designs: say how far it is, and
        // give up (the counts are then unusable) when asked to stop.
        if (progress && !progress(pos - 1, Cover.BlockCount()))
            throw ECorvinaError("The preparation of the run was stopped.");
        // FetchList also clears the cached move. Each of the CoverPerBlock ranks in the block's
        // list gains one count.
        const int32_t* list = FetchList(Cover.Block(pos)->Rank, pos);
        for (size_t i = 0; i < cpb; ++i) ++counts[list[i]];
    }
    PointDemand.fill(0);
    const int32_t L = Data->LBase;
    int32_t covered = 0;
    if (PointDemandEnabled) {
        // Walking the m-subsets in rank order gives each rank's points without unranking.
        std::fill(SubsetScratch.begin(), SubsetScratch.end(), 0);
        // NextCombination turns the zeroed scratch into the first subset and returns false after
        // the last. Lexicographic order is rank order, so r is the rank of the subset in
        // SubsetScratch.
        for (int32_t r = 0; NextCombination(SubsetScratch, Data->v, 1); ++r) {
            if (counts[r] >= L)
                ++covered;
            else
                for (int8_t p : SubsetScratch) ++PointDemand[p];
        }
    } else {
        for (T c : counts) covered += c >= L;
    }
    // Trial and best restart from the new count; RecountKeepingBest restores the best counts
    // afterwards.
    Covered = TrialCovered = BestCovered = covered;
    int32_t filtered = 0;
    // Ranks of the filter list outside 0..MSubsetTotal - 1 are skipped.
    for (int32_t r : FilteredList)
        if (r >= 0 && r < Data->MSubsetTotal && counts[r] >= L) ++filtered;
    FilteredCovered = TrialFilteredCovered = BestFilteredCovered = filtered;
    // FilterMark is built only here, so a new filtered list takes effect at the next recount. It
    // stays empty without one, and callers test that to choose the unfiltered path.
    FilterMark.assign(FilteredList.empty() ? 0 : counts.size(), 0);
    for (int32_t r : FilteredList)
        if (r >= 0 && r < Data->MSubsetTotal) FilterMark[r] = 1;
}

// Returns the counts widened to 32 bits, whatever the stored width.
std::vector<int32_t> TCoverEngineClass::CountsCopy() const {
    if (!Exchange || CountWidth == 32) return Counts;
    if (CountWidth == 8) return {Counts8.begin(), Counts8.end()};
    return {Counts16.begin(), Counts16.end()};
}

namespace {
// Transient marks in the high bits of Counts while a move is evaluated or applied;
// counts never come near them (a covering has far fewer than 2^28 blocks).
constexpr int32_t MarkNew = 1 << 30;
// MarkBoth is MarkNew >> 1, so one shift turns the first mark into the second.
constexpr int32_t MarkBoth = 1 << 29;
} // namespace

// Instead of a merge walk, the new list's ranks are marked in Counts, so a rank in
// both lists is recognised by its mark: the same delta as the merge, without its
// unpredictable branches.
template <bool Filtered>
int32_t TCoverEngineClass::Walk(const int32_t* oldList, const int32_t* newList) {
    const int32_t n = Data->CoverPerBlock;
    const int32_t L = Data->LBase;
    int32_t* counts = Counts.data();
    const uint8_t* filtered = FilterMark.data();
    int32_t delta = 0, filteredDelta = 0;
    // Example with L=1: a rank only in the new list at count 0 reads MarkNew|0 and is gained. A
    // rank in both lists at count 1 reads MarkNew|MarkBoth|1 after the old pass and is neither
    // lost nor gained.
    for (int32_t j = 0; j < n; ++j) counts[newList[j]] |= MarkNew;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = oldList[i];
        const int32_t c = counts[r];
        const int32_t lost = c == L; // a marked count never equals L
        delta -= lost;
        if (Filtered) filteredDelta -= lost & filtered[r];
        // The shift adds MarkBoth only to ranks that carry MarkNew, that is, ranks in both lists.
        counts[r] = c | ((c & MarkNew) >> 1);
    }
    for (int32_t j = 0; j < n; ++j) {
        const int32_t r = newList[j];
        const int32_t c = counts[r];
        const int32_t gained = c == (MarkNew | (L - 1)); // not when also in the old list
        delta += gained;
        if (Filtered) filteredDelta += gained & filtered[r];
        // All marks are cleared, so the counts are as before: Walk only prices the move.
        counts[r] = c & ~(MarkNew | MarkBoth);
    }
    if (Filtered) FilteredDelta = filteredDelta;
    return delta;
}

int32_t TCoverEngineClass::Delta(int32_t a, int32_t b, int c) {
    if (Exchange) return ExchangeDelta(a, b, c);
    return ListDelta(a, b, c);
}

inline int32_t TCoverEngineClass::ListDelta(int32_t a, int32_t b, int c) {
    // The same block or candidate is often priced again, for example one block against many
    // candidates, and a cached rank skips the fetch. The new list is fetched for position 0, the
    // old one for the block's position c.
    if (b != NewRank) {
        NewList = Speedup->GetList(b, 0);
        NewRank = b;
        // A candidate's list usually comes from a table far larger than the caches:
        // ask for all of its lines at once instead of one miss after another.
        const char* bytes = reinterpret_cast<const char*>(NewList);
        const size_t size = static_cast<size_t>(Data->CoverPerBlock) * sizeof(int32_t);
        // At most the first 4096 bytes, one prefetch per 64-byte line: up to 64 requests.
        for (size_t offset = 0; offset < size && offset < 4096; offset += 64)
            __builtin_prefetch(bytes + offset);
    }
    if (a != OldRank) {
        OldList = Speedup->GetList(a, c);
        OldRank = a;
    }
    return UseFilteredDelta && !FilterMark.empty() ? Walk<true>(OldList, NewList)
                                                   : Walk<false>(OldList, NewList);
}

// Commits the move last priced by Delta. Covered is set by TCoverEngines::ApplyMove, not here.
void TCoverEngineClass::Apply() {
    ++CountsVersion;
    if (Exchange) {
        ExchangeApply();
        return;
    }
    // Nothing has been priced since the last FetchList or CreateSpeedup.
    if (!OldList || !NewList) return;
    const int32_t n = Data->CoverPerBlock;
    const int32_t L = Data->LBase;
    int32_t* counts = Counts.data();
    for (int32_t j = 0; j < n; ++j) counts[NewList[j]] |= MarkNew;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = OldList[i];
        const int32_t c = counts[r];
        // In both lists: the count stays and is marked for the second pass.
        if (c & MarkNew) {
            counts[r] = c | MarkBoth;
            continue;
        }
        // Losing gets the count before the decrement.
        if (PointDemandEnabled && c == L) AddDemand(r, 1); // becomes not covered
        Losing(r, c);
        counts[r] = c - 1;
    }
    for (int32_t j = 0; j < n; ++j) {
        const int32_t r = NewList[j];
        const int32_t c = counts[r];
        if (c & MarkBoth) {
            counts[r] = c & ~(MarkNew | MarkBoth);
            continue;
        }
        // A rank only in the new list carries just MarkNew, which is stripped before the
        // increment.
        const int32_t plain = c & ~MarkNew;
        if (PointDemandEnabled && plain == L - 1) AddDemand(r, -1); // becomes covered
        counts[r] = plain + 1;
    }
}

// One-point exchanges walk the subsets they change; other moves (guide neighbours
// further apart, the cyclic search's demand candidates) merge the two lists.
int32_t TCoverEngineClass::ExchangeDelta(int32_t a, int32_t b, int c) {
    const int v = Data->v, k = Data->k;
    ExchangeBlock.resize(static_cast<size_t>(k));
    ExchangeOther.resize(static_cast<size_t>(k));
    const TCoveringBlock* block = Cover.Block(c);
    // The block at position c supplies its points when it holds rank a, which spares an unranking.
    if (block && block->Rank == a)
        std::copy(block->Points.begin(), block->Points.end(), ExchangeBlock.begin());
    else
        BlockFromRank(a, v, k, ExchangeBlock.data());
    BlockFromRank(b, v, k, ExchangeOther.data());
    // The points only in a and only in b; both blocks are ascending.
    int onlyOld = 0, onlyNew = 0, out = 0, in = 0;
    // Merges the two ascending blocks. For two blocks of k distinct points, onlyOld equals
    // onlyNew, and with one each, out and in are the exchanged points. Example: a = {1,3,5} and b
    // = {1,4,5} give out 3 and in 4.
    for (int i = 0, j = 0; i < k || j < k;) {
        if (j == k || (i < k && ExchangeBlock[i] < ExchangeOther[j])) {
            out = ExchangeBlock[i++];
            ++onlyOld;
        } else if (i == k || ExchangeOther[j] < ExchangeBlock[i]) {
            in = ExchangeOther[j++];
            ++onlyNew;
        } else {
            ++i;
            ++j;
        }
    }
    const bool filtered = UseFilteredDelta && !FilterMark.empty();
    FanServed = false;
    // A one-point exchange, or the same points: the details are kept for ExchangeApply.
    if (onlyOld <= 1) {
        ExchangePending = true;
        ExchangeOld = a;
        ExchangeNew = b;
        ExchangeOut = static_cast<int8_t>(out);
        ExchangeIn = static_cast<int8_t>(in);
        // Same points: nothing changes, and ExchangeOut 0 makes ExchangeApply skip.
        if (onlyOld == 0) {
            FilteredDelta = 0;
            return 0;
        }
        if (!filtered) {
            // A fan depends on block a, the leaving point and the counts. While all three are
            // unchanged it answers any incoming point without being rebuilt; BuildFans allows
            // building a new one.
            const bool held = FanRank == a && FanOut == out && FanVersion == CountsVersion;
            if (held || BuildFans) {
                if (!held) {
                    const TCoverEngineDataClass& d = *Data;
                    Fan.Build(d.v, d.k, d.t, d.m, ExchangeBlock.data(), out, AtL.data(),
                              OneShort.data());
                    FanRank = a;
                    FanOut = out;
                    FanVersion = CountsVersion;
                }
                FanServed = true;
                ++FanDeltas;
                return Fan.Delta(in);
            }
        }
        // With a filter, or when no fan may be built, the two families are walked.
        return filtered ? WalkExchange<true>() : WalkExchange<false>();
    }
    // Two or more points differ: the covered lists are merged, and ExchangePending false routes
    // Apply to MergeApply.
    ExchangePending = false;
    if (b != NewRank) {
        NewList = Speedup->GetList(b, 0);
        NewRank = b;
    }
    if (a != OldRank) {
        OldList = Speedup->GetList(a, c);
        OldRank = a;
    }
    return filtered ? MergeDelta<true>() : MergeDelta<false>();
}

namespace {
// Rank r's bit in a set laid out as in BitsFrom; the unsigned cast makes the word index a logical
// shift.
inline uint32_t Bit(const uint64_t* bits, int32_t r) {
    return static_cast<uint32_t>(bits[static_cast<uint32_t>(r) >> 6] >> (r & 63)) & 1u;
}
} // namespace

template <bool Filtered> int32_t TCoverEngineClass::WalkExchange() {
    const TCoverEngineDataClass& d = *Data;
    const uint64_t* atL = AtL.data();
    const uint64_t* oneShort = OneShort.data();
    const uint8_t* marks = FilterMark.data();
    // Without a filter, popcounts over windows suffice. Lost are the subsets with out and without
    // in whose AtL bit is set; gained are those with in and without out whose OneShort bit is set.
    if constexpr (!Filtered) {
        Walker.Setup(d.v, d.k, d.t, d.m, ExchangeBlock.data(), ExchangeOut, ExchangeIn);
        const int32_t lost = Walker.CountSet(atL);
        Walker.Setup(d.v, d.k, d.t, d.m, ExchangeBlock.data(), ExchangeIn, ExchangeOut);
        return Walker.CountSet(oneShort) - lost;
    }
    // The filter marks are bytes: visit the subsets one by one.
    int32_t lost = 0, gained = 0, filteredLost = 0, filteredGained = 0;
    Walker.Setup(d.v, d.k, d.t, d.m, ExchangeBlock.data(), ExchangeOut, ExchangeIn);
    Walker.Run([&](int32_t r) {
        const uint32_t x = Bit(atL, r);
        lost += x;
        if constexpr (Filtered) filteredLost += x & marks[r];
    });
    Walker.Setup(d.v, d.k, d.t, d.m, ExchangeBlock.data(), ExchangeIn, ExchangeOut);
    Walker.Run([&](int32_t r) {
        const uint32_t x = Bit(oneShort, r);
        gained += x;
        if constexpr (Filtered) filteredGained += x & marks[r];
    });
    if constexpr (Filtered) FilteredDelta = filteredGained - filteredLost;
    return gained - lost;
}

// Walker is set up again for each family, because the last pricing may have left it on the gained
// family or been answered by the fan. Each lost subset meets block a in exactly t points, so a is
// among its counters and c - 1 does not go below 0. SetStateBits keeps the bit sets in step with
// the counts.
template <class T> void TCoverEngineClass::ApplyExchange(T* counts) {
    const TCoverEngineDataClass& d = *Data;
    const int32_t L = d.LBase;
    Walker.Setup(d.v, d.k, d.t, d.m, ExchangeBlock.data(), ExchangeOut, ExchangeIn);
    Walker.Run([&](int32_t r) {
        const T c = counts[r];
        if (PointDemandEnabled && c == L) AddDemand(r, 1); // becomes not covered
        Losing(r, c);
        counts[r] = static_cast<T>(c - 1);
        SetStateBits(r, c - 1);
    });
    Walker.Setup(d.v, d.k, d.t, d.m, ExchangeBlock.data(), ExchangeIn, ExchangeOut);
    Walker.Run([&](int32_t r) {
        const T c = counts[r];
        if (PointDemandEnabled && c == L - 1) AddDemand(r, -1); // becomes covered
        counts[r] = static_cast<T>(c + 1);
        SetStateBits(r, c + 1);
    });
}

namespace {

// Walks two ascending lists of n ranks: `lose` for a rank only in the old one, `gain`
// for a rank only in the new one.
template <class Lose, class Gain>
void MergeWalk(const int32_t* o, const int32_t* w, int32_t n, Lose&& lose, Gain&& gain) {
    // MergeWalk requires both lists to be ascending and n long.
    int32_t i = 0, j = 0;
    while (i < n && j < n) {
        if (o[i] < w[j])
            lose(o[i++]);
        else if (w[j] < o[i])
            gain(w[j++]);
        else
            ++i, ++j;
    }
    while (i < n) lose(o[i++]);
    while (j < n) gain(w[j++]);
}

} // namespace

// Narrow counts have no room for marks: a plain merge of the two ascending lists.
template <bool Filtered> int32_t TCoverEngineClass::MergeDelta() {
    // Reads only the bit sets, so exchange mode uses it for 32-bit counts too.
    const int32_t n = Data->CoverPerBlock;
    const uint64_t* atL = AtL.data();
    const uint64_t* oneShort = OneShort.data();
    const uint8_t* marks = FilterMark.data();
    const int32_t *o = OldList, *w = NewList;
    int32_t delta = 0, filteredDelta = 0;
    auto lose = [&](int32_t r) {
        const int32_t x = static_cast<int32_t>(Bit(atL, r));
        delta -= x;
        if constexpr (Filtered) filteredDelta -= x & marks[r];
    };
    auto gain = [&](int32_t r) {
        const int32_t x = static_cast<int32_t>(Bit(oneShort, r));
        delta += x;
        if constexpr (Filtered) filteredDelta += x & marks[r];
    };
    MergeWalk(o, w, n, lose, gain);
    if constexpr (Filtered) FilteredDelta = filteredDelta;
    return delta;
}

// Decrements the ranks only in the old list and increments those only in the new list, with demand
// and state bits updated as in ApplyExchange.
template <class T> void TCoverEngineClass::MergeApply(T* counts) {
    const int32_t n = Data->CoverPerBlock;
    const int32_t L = Data->LBase;
    const int32_t *o = OldList, *w = NewList;
    auto lose = [&](int32_t r) {
        if (PointDemandEnabled && counts[r] == L) AddDemand(r, 1);
        Losing(r, counts[r]);
        counts[r] = static_cast<T>(counts[r] - 1);
        SetStateBits(r, counts[r]);
    };
    auto gain = [&](int32_t r) {
        if (PointDemandEnabled && counts[r] == L - 1) AddDemand(r, -1);
        counts[r] = static_cast<T>(counts[r] + 1);
        SetStateBits(r, counts[r]);
    };
    MergeWalk(o, w, n, lose, gain);
}

void TCoverEngineClass::ExchangeApply() {
    if (ExchangePending) {
        // ExchangeOut 0 means the priced move left the points unchanged.
        if (ExchangeOut != 0) WithCounts([&](auto* counts) { ApplyExchange(counts); });
        return;
    }
    if (!OldList || !NewList) return;
    WithCounts([&](auto* counts) { MergeApply(counts); });
}

// Counts the subsets of the block's list held exactly at LBase, which removing the block would
// uncover. FetchList clears the cached move, so a move must be priced again after this call before
// it is applied.
int32_t TCoverEngineClass::DependencyCount(int position, bool filteredOnly) {
    const TCoveringBlock* block = Cover.Block(position);
    if (!block) return 0;
    const int32_t* list = FetchList(block->Rank, position);
    int32_t count = 0;
    for (int32_t i = 0; i < Data->CoverPerBlock; ++i)
        if (CountOf(list[i]) == Data->LBase &&
            (!filteredOnly || (!FilterMark.empty() && FilterMark[list[i]])))
            ++count;
    return count;
}

void TCoverEngines::ResetEngines() {
    Fast.clear();
    Engines.Clear();
    FilteredMode = false;
}

TCoverEngineClass& TCoverEngines::CreateEngine(int v, int k, int t, int m, int LBase,
                                               double LRate) {
    // Engines owns each engine, and Fast keeps plain pointers in creation order for the hot loops;
    // the heap object does not move when the record list grows. Adding an engine turns filtered
    // mode off until SetFilteredList is called again.
    auto engine = std::make_unique<TCoverEngineClass>(Cover, v, k, t, m, LBase, LRate);
    engine->PointDemandEnabled = Read().PointDemandEnabled;
    TCoverEngineClass& ref = *engine;
    Engines.AddRecord(std::move(engine));
    Fast.push_back(&ref);
    FilteredMode = false;
    return ref;
}

void TCoverEngines::SetFilteredList(const TIntArray& list) {
    TCoverEngineClass* main = Engine(1);
    // Only engine 1, and only when m == k, takes a filtered list; an empty list turns filtered
    // mode off.
    if (!main || main->Data->m != main->Data->k) return;
    main->FilteredList = list;
    FilteredMode = !list.empty();
    main->UseFilteredDelta = FilteredMode;
}

void TCoverEngines::Recount(TCoverEngineClass& engine) {
    Recount(engine, engine.RecountProgress);
}

void TCoverEngines::Recount(TCoverEngineClass& engine, const TSpeedupProgress& progress) {
    // Besides the recount, the readings refresh the improvement mode and the filtered-over-overall
    // flag.
    const TCoverageReadings readings = Read();
    engine.Recount(readings.PointDemandEnabled, progress);
    ImprovementMode = readings.ImprovementMode;
    FilteredOverOverall = readings.FilteredOverOverall;
}

void TCoverEngines::RecountAll() {
    for (TCoverEngineClass* e : Fast) Recount(*e);
}

// Between two moves of a run: no progress to show, and no stop that could leave the
// counts half done.
void TCoverEngines::RecountKeepingBest() {
    for (TCoverEngineClass* e : Fast) {
        // Recount overwrites the best counts with the new ones, so they are saved and restored
        // around it. A null progress never asks to stop.
        const int32_t best = e->BestCovered, bestFiltered = e->BestFilteredCovered;
        Recount(*e, nullptr);
        e->BestCovered = best;
        e->BestFilteredCovered = bestFiltered;
    }
}

double TCoverEngines::EvaluateMove(int32_t a, int32_t b, int c) {
    ++Evaluations;
    // Remembered so that Holds can tell whether ApplyMove would commit this very move.
    PendingOld = a;
    PendingNew = b;
    PendingPosition = c;
    double sum = 0;
    // One engine without a filtered list, the common case: the loop below reduced to
    // what it computes then, with the list delta inlined.
    if (Fast.size() == 1 && !FilteredMode) {
        TCoverEngineClass& e = *Fast.front();
        const int32_t delta = e.Exchange ? e.ExchangeDelta(a, b, c) : e.ListDelta(a, b, c);
        e.TrialCovered = e.Covered + delta;
        return sum += delta * e.Weight;
    }
    for (TCoverEngineClass* e : Fast) {
        const int32_t delta = e->Delta(a, b, c);
        e->TrialCovered = e->Covered + delta;
        double value = 0;
        // The filtered delta decides, and the overall delta counts only when the filtered value is
        // 0. Example: FilteredDelta 0, delta 3 and weight 0.5 give 1.5.
        if (FilteredMode) {
            e->TrialFilteredCovered = e->FilteredCovered + e->FilteredDelta;
            value = e->FilteredDelta * e->Weight;
        }
        if (value == 0) value = delta * e->Weight;
        sum += value;
    }
    return sum;
}

bool TCoverEngines::AllWalkExchanges() const {
    for (const TCoverEngineClass* e : Fast)
        if (!e->UsesExchangeWalk()) return false;
    // False when there are no engines.
    return !Fast.empty();
}

bool TCoverEngines::Holds(int32_t a, int32_t b, int c) const {
    // A move can be applied without pricing it again only when it matches the last EvaluateMove
    // and every engine still holds its data.
    if (PendingOld != a || PendingNew != b || PendingPosition != c) return false;
    for (const TCoverEngineClass* e : Fast)
        if (!e->Holds(a, b)) return false;
    return true;
}

void TCoverEngines::ApplyMove() {
    for (TCoverEngineClass* e : Fast) {
        // Commits the trial counts of the last EvaluateMove; Apply then changes the counts to
        // match.
        e->FilteredCovered = e->TrialFilteredCovered;
        e->Covered = e->TrialCovered;
        e->Apply();
        e->TrimUncovered();
    }
}

void TCoverEngines::StoreBestCounts() {
    for (TCoverEngineClass* e : Fast) {
        e->BestCovered = e->Covered;
        e->BestFilteredCovered = e->FilteredCovered;
    }
}

double TCoverEngines::Margin(const TCoverEngineClass& e, int32_t filtered, int32_t filteredBase,
                             int32_t covered, int32_t coveredBase) const {
    double value = 0;
    // Example with weight 1, a filtered gain of 2 and an overall gain of 5: with
    // FilteredOverOverall set the margin is 2, without it 7. Outside filtered mode only the
    // overall gain counts.
    if (FilteredMode) value = (filtered - filteredBase) * e.Weight;
    if (value == 0 || !FilteredOverOverall || !FilteredMode)
        value += (covered - coveredBase) * e.Weight;
    return value;
}

double TCoverEngines::ImprovementOverBest() const {
    double sum = 0;
    for (const TCoverEngineClass* e : Fast)
        sum += Margin(*e, e->TrialFilteredCovered, e->BestFilteredCovered, e->TrialCovered,
                      e->BestCovered);
    return sum;
}

double TCoverEngines::BestMarginOver(const TCoverEngines& other) const {
    double sum = 0;
    // Engines are paired by index, up to the shorter set.
    const size_t n = std::min(Fast.size(), other.Fast.size());
    for (size_t i = 0; i < n; ++i)
        sum += Margin(*Fast[i], Fast[i]->BestFilteredCovered, other.Fast[i]->BestFilteredCovered,
                      Fast[i]->BestCovered, other.Fast[i]->BestCovered);
    return sum;
}

void TCoverEngines::RefreshWeights() {
    for (TCoverEngineClass* e : Fast) {
        e->PriorityFactor = e->PrioritySlider() / 100.0;
        // ImprovementMode 1 divides by OnePointGain, measuring each engine's delta in one-point
        // gains. Example: slider 100 and gain 40 give weight 0.025.
        e->Weight = (ImprovementMode == 1 && e->Data->OnePointGain > 0)
                        ? e->PriorityFactor / e->Data->OnePointGain
                        : e->PriorityFactor;
    }
}

double TCoverEngines::WeightSum() const {
    double sum = 0;
    for (const TCoverEngineClass* e : Fast) sum += e->Weight;
    return sum;
}

void TCoverEngines::RankPointsByDemand(int position, TIntArray& ranking) {
    TCoverEngineClass* main = Engine(1);
    if (!main) return;
    const int v = main->Data->v;
    // A copy, so the block's additions below leave PointDemand unchanged.
    std::array<int32_t, 100> d = main->PointDemand;
    ranking.resize(static_cast<size_t>(v) + 1);
    std::iota(ranking.begin(), ranking.end(), 0);
    const TCoveringBlock* block = position > 0 ? Cover.Block(position) : nullptr;
    if (block) {
        // Each covered m-subset that would be uncovered without this block; built from
        // the patterns, which gives the same subsets as unranking the covered list.
        TCoverEngineDataClass& data = *main->Data;
        TShortIntArray subset(static_cast<size_t>(data.m));
        for (int32_t i = 0; i < data.CoverPerBlock; ++i) {
            data.CoveredSubset(i, block->Points.data(), block->Complement.data(), subset.data());
            // The block is among the counters, so a count of at most LBase drops below LBase
            // without it.
            if (main->CountOf(BlockRank(subset.data(), v, data.m)) <= data.LBase)
                for (int8_t p : subset) ++d[p];
        }
    }
    // Points 1..v in descending demand, ties in point order. Example: v=5 with demands 0,3,0,3,1
    // gives 2,4,5,1,3, and ranking[0] = 3 points with nonzero demand.
    std::stable_sort(ranking.begin() + 1, ranking.end(),
                     [&](int32_t x, int32_t y) { return d[x] > d[y]; });
    int32_t leading = 0;
    while (leading < v && d[ranking[leading + 1]] != 0) ++leading;
    ranking[0] = leading;
}

std::string TCoverEngines::SpeedupUsageText(int pos) const {
    const TCoverEngineClass* e = Engine(pos);
    // Empty text when no engine is at pos or it has no speedup.
    return e && e->Speedup ? e->Speedup->UsageText() : std::string();
}

} // namespace corvina
