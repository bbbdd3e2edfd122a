/*
 * Tallies, for each draw of m points, the per-level counts that WalkDraws reports against the
 * covering's best blocks, and shows how often each pattern of counts occurs. Analyse walks either
 * every m-subset of the v points or, when filtered, only the allowed ranked draws, and AddProfile
 * merges identical patterns into one store per category 1..12. Show runs Analyse only when that
 * store is empty, then folds neighbouring profiles into range rows and derives running totals and
 * no-hit counts that CellText and ClipboardText present as a grid. StopRequested and OnProgress
 * are shared with the caller during a walk, and Analysing makes Show do nothing until the walk
 * ends.
 */
#include "HitsDisplayU.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CoverRateU.h"
#include "core/CoverU.h"
#include "core/ErrorsU.h"
#include "core/StringU.h"
#include "core/nCkU.h"

namespace corvina {

namespace {

// Last index of the 13-entry level arrays; every level loop in this file counts down from it.
constexpr int TopLevelIndex = 12;

// The highest level with a count above 0, or -1.
template <class Levels> int TopLevel(const Levels& levels) {
    // Scanning downward makes the first positive entry the highest one; an all-zero array gives
    // -1, which the callers treat as having no top level.
    for (int j = TopLevelIndex; j >= 0; --j)
        if (levels[j] > 0) return j;
    return -1;
}

// Finds the profile among the records, kept ascending by Hits from level `top` down,
// and counts the draw there, or inserts a new record at its place.
void AddProfile(THitProfileStore& store, const std::array<int32_t, 13>& hits, int top) {
    // Binary search over 1-based positions 1..Count. Levels above `top` are not compared. On a
    // miss, lo ends at the position that keeps the order. For example, with stored top-level
    // counts 1, 3, 5 and a new count of 4, lo finishes at 3 and the new record goes between 3 and
    // 5.
    int lo = 1, hi = store.Count();
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        THitProfile* record = store.GetRecord(mid);
        int order = 0;
        // Compares from the highest level down, so the first level that differs decides the order.
        for (int j = top; j >= 0 && order == 0; --j)
            if (record->Hits[j] != hits[j]) order = record->Hits[j] < hits[j] ? -1 : 1;
        if (order == 0) {
            record->Draws = SaturatingAdd(record->Draws, 1);
            return;
        }
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    auto record = std::make_unique<THitProfile>();
    record->Hits = hits;
    record->Draws = 1;
    // Inserting at lo keeps the store ascending, which later binary searches in this walk depend
    // on.
    store.InsertRecord(lo, std::move(record));
}

// One hits analysis: the draws, and what is done with each draw's counts.
struct THitsRun {
    int v;
    int m;
    std::span<int8_t> Draw;
    const TIntArray* Allowed; // the draws when filtered, else null
    // Next position in Allowed to decode; it only grows, so each allowed rank is tried once.
    size_t AllowedIndex;
    THitProfileStore* Store;
    const bool* StopRequested;
    const THitsDisplayClass::TOnProgress* OnProgress;
    // The draw count passed to OnProgress; Add and Next never compare against it.
    int32_t Total;
    int32_t Done;
    bool Stopped;

    // Unfiltered, NextCombination steps Draw to the next m-subset of v points. Filtered, allowed
    // ranks are decoded in list order, and ranks that BlockFromRank rejects are skipped. A false
    // return ends the supply of draws.
    bool Next() {
        if (!Allowed) return NextCombination(Draw, v);
        while (AllowedIndex < Allowed->size())
            if (BlockFromRank((*Allowed)[AllowedIndex++], v, Draw)) return true;
        return false;
    }
    // The draw is stored and counted before the stop flag is checked, so the draw that sees a stop
    // request is still in the store. Its false return goes back to WalkDraws.
    bool Add(const std::array<int32_t, 13>& hits) {
        AddProfile(*Store, hits, m);
        ++Done;
        if (*StopRequested) {
            Stopped = true;
            return false;
        }
        if (*OnProgress) (*OnProgress)(Done, Total);
        return true;
    }
};

// Binds the run's Next as the source of draws and its Add as the sink for each draw's counts, so
// one walk body serves every meet type.
template <class Meet>
[[gnu::always_inline]] inline void HitsWalk(THitsRun& run, size_t blockCount, Meet meet) {
    WalkDraws(
        run.Draw, blockCount, meet, [&run] { return run.Next(); }, 0, nullptr,
        [&run](const std::array<int32_t, 13>& hits) { return run.Add(hits); });
}

// Both Narrow and Wide instantiate the walk with a fixed Meet flag; Analyse picks one from
// masks.Wide().
CORVINA_POPCNT_CLONES
void HitsWalkNarrow(THitsRun& run, const TBlockMasks& masks) {
    HitsWalk(run, masks.Count(), masks.Meet<false>());
}

CORVINA_POPCNT_CLONES
void HitsWalkWide(THitsRun& run, const TBlockMasks& masks) {
    HitsWalk(run, masks.Count(), masks.Meet<true>());
}

} // namespace

// Merges runs of consecutive profiles into rows that hold a low and a high count per level. Each
// profile is compared with the previous profile, not with the row. Example with fold 2: the
// previous profile has level 3 = 1, level 2 = 4, level 1 = 7, and the current one has 1, 5, 6.
// Level 3 agrees and both tops exceed the fold, so they join, giving level 2 as 4 - 5 and level 1
// as 6 - 7.
void FoldProfiles(const THitProfileStore& profiles, int fold, TFoldedRowStore& rows) {
    rows.Clear();
    try {
        const THitProfile* prev = nullptr;
        for (int pos = 1; pos <= profiles.Count(); ++pos) {
            const THitProfile* cur = profiles.GetRecord(pos);
            // Any std::exception in the loop, including this one, ends in the catch below. The
            // catch empties the rows and throws one uniform error, so callers never see a
            // half-built row store.
            if (!cur) throw ECorvinaError("");
            bool join = prev != nullptr;
            const int topCur = TopLevel(cur->Hits);
            if (join) {
                // The divisions above the fold level must agree...
                for (int j = TopLevelIndex; j > fold && join; --j)
                    join = prev->Hits[j] == cur->Hits[j];
                // ...and a profile whose best division is at or below it only joins
                // profiles with the same best division and count.
                const int topPrev = TopLevel(prev->Hits);
                if (topPrev <= fold || topCur <= fold)
                    join = join && topPrev == topCur &&
                           (topCur < 0 || prev->Hits[topCur] == cur->Hits[topCur]);
            }
            if (join) {
                // The row being widened is always the one appended last, at position Count.
                TFoldedRow* row = rows.GetRecord(rows.Count());
                if (!row) throw ECorvinaError("");
                row->Draws = SaturatingAdd(row->Draws, cur->Draws);
                // Levels at or above topCur already agree across every profile joined into the
                // row, so only lower levels can widen.
                for (int j = 0; j < topCur; ++j) {
                    row->Low[j] = std::min(row->Low[j], cur->Hits[j]);
                    row->High[j] = std::max(row->High[j], cur->Hits[j]);
                }
            } else {
                auto row = std::make_unique<TFoldedRow>();
                row->Low = cur->Hits;
                row->High = cur->Hits;
                row->Draws = cur->Draws;
                rows.AddRecord(std::move(row));
            }
            prev = cur;
        }
    } catch (const std::exception&) {
        rows.Clear();
        throw ECorvinaError("Compress wins error");
    }
}

// Three-way comparator. Rows with more draws come first, and ties are broken from level 12 down,
// comparing High before Low, larger first.
void SortOnOccurrence(TFoldedRowStore& rows) {
    rows.Sort([](const std::unique_ptr<TFoldedRow>& a, const std::unique_ptr<TFoldedRow>& b) {
        if (a->Draws != b->Draws) return a->Draws > b->Draws ? -1 : 1;
        for (int j = TopLevelIndex; j >= 0; --j) {
            if (a->High[j] != b->High[j]) return a->High[j] > b->High[j] ? -1 : 1;
            if (a->Low[j] != b->Low[j]) return a->Low[j] > b->Low[j] ? -1 : 1;
        }
        return 0;
    });
}

int HitsProgressPosition(int32_t done, int32_t total) {
    if (total <= 0) return -1;
    // Rounds the percentage to the nearest integer; for example, 1 of 3 gives 33.33, which becomes
    // 33. A total of 0 or less gives -1 instead, which also covers the (0, 0) call Analyse makes
    // at the end.
    return static_cast<int>(std::nearbyint(static_cast<double>(done) / total * 100));
}

THitsDisplayClass::THitsDisplayClass(int v_, int k_, int mainM, bool filtered,
                                     TBestRanksProvider bestRanks, TIntArray allowedBlocks)
    : v(v_), k(k_), MainM(mainM), Filtered(filtered), BestRanks(std::move(bestRanks)),
      AllowedBlocks(std::move(allowedBlocks)) {
    // A filtered display needs at least one allowed draw, because DrawCount and the walk use only
    // that list.
    if (Filtered && AllowedBlocks.empty())
        throw ECorvinaError("Error : No mother covering or guide filters have been defined.");
}

// The provider lambda holds a reference to cover, so cover must outlive this object at least until
// LoadBlockPoints has run.
THitsDisplayClass::THitsDisplayClass(const TCoverClass& cover, int mainM, bool filtered,
                                     TIntArray allowedBlocks)
    : THitsDisplayClass(
          cover.Params.CurrentPointCount, cover.Params.CurrentBlockSize, mainM, filtered,
          [&cover] { return cover.BestSnapshot(); }, std::move(allowedBlocks)) {}

THitProfileStore* THitsDisplayClass::ProfileStore(int category) {
    // Categories 1..12 map to stores 0..11; anything else gives null, which Analyse and Show
    // report as an error.
    return category >= 1 && category <= 12 ? &ProfileStores[category - 1] : nullptr;
}

int32_t THitsDisplayClass::DrawCount(int category) const {
    // When filtered, every category counts the same allowed list. Otherwise the count is C(v,
    // category); for example, v = 10 and category 3 give 120.
    if (Filtered) return static_cast<int32_t>(AllowedBlocks.size());
    return Binomial(v, category);
}

void THitsDisplayClass::LoadBlockPoints() {
    // The best blocks are decoded only once per object; later calls reuse BlockPoints.
    if (BlockPointsLoaded) return;
    BlockPoints.clear();
    // Out-of-range k or no provider leaves BlockPoints empty but still marks it loaded, and ranks
    // that fail to decode are skipped.
    if (k >= 1 && k <= MaxBlockSize && BestRanks) {
        TShortIntArray points(static_cast<size_t>(k));
        for (int32_t rank : BestRanks())
            if (BlockFromRank(rank, v, points)) BlockPoints.push_back(points);
    }
    BlockPointsLoaded = true;
}

void THitsDisplayClass::Analyse(int m) {
    THitProfileStore* store = ProfileStore(m);
    if (!store) throw ECorvinaError(FormatText("DisplayDetails - error Hit request %d", m));
    // Returns before the store is cleared, so a category that is too large keeps its empty store
    // and no walk is run.
    if (v > MaxPointsForBlockSize(m)) return;
    LoadBlockPoints();
    if (Filtered && k != m) throw ECorvinaError("Filtered analysis : m <> k");

    store->Clear();
    Analysing = true;
    bool stopped = false;
    try {
        // Fixed-size buffer; the span exposes only its first m entries to the walk.
        int8_t drawPoints[MaxBlockSize] = {};
        THitsRun run{v,
                     m,
                     std::span<int8_t>(drawPoints, static_cast<size_t>(m)),
                     Filtered ? &AllowedBlocks : nullptr,
                     0,
                     store,
                     &StopRequested,
                     &OnProgress,
                     DrawCount(m),
                     0,
                     false};
        // Without masks, blocks are met through TMergeMeet over the point lists; with masks, the
        // Wide or Narrow clone is picked from the mask set.
        if (!UseMasks) {
            HitsWalk(run, BlockPoints.size(), TMergeMeet{&BlockPoints});
        } else {
            const TBlockMasks masks(BlockPoints);
            if (masks.Wide())
                HitsWalkWide(run, masks);
            else
                HitsWalkNarrow(run, masks);
        }
        stopped = run.Stopped;
    } catch (...) {
        store->Clear();
        StopRequested = false;
        Analysing = false;
        throw;
    }
    // A stopped category shows nothing partial and is computed anew next time.
    if (stopped)
        store->Clear();
    else
        store->Sort(
            [](const std::unique_ptr<THitProfile>& a, const std::unique_ptr<THitProfile>& b) {
                // Re-sorts the ascending insert order into descending order from level 12 down.
                // Level 0 is not compared.
                for (int j = TopLevelIndex; j >= 1; --j)
                    if (a->Hits[j] != b->Hits[j]) return a->Hits[j] > b->Hits[j] ? -1 : 1;
                return 0;
            });
    StopRequested = false;
    Analysing = false;
    // A (0, 0) call marks the end of the walk; HitsProgressPosition turns it into -1.
    if (OnProgress) OnProgress(0, 0);
}

void THitsDisplayClass::Show(int category, int fold) {
    if (Analysing) return;
    THitProfileStore* store = ProfileStore(category);
    if (!store) throw ECorvinaError(FormatText("DisplayDetails - error Hit request %d", category));
    // A store emptied by a stop is recomputed here on the next Show.
    if (store->IsEmpty()) Analyse(category);
    ShownCategory = category;
    ShownFold = std::clamp(fold, 0, 12);
    RunningDraws.clear();
    NoHitDraws.fill(0);
    // FoldedRows is rebuilt from the store on every Show, so sorting by occurrence lasts only
    // until the next Show.
    FoldProfiles(*store, ShownFold, FoldedRows);
    UpdateSums();
}

void THitsDisplayClass::SortOnOccurrence() {
    corvina::SortOnOccurrence(FoldedRows);
    UpdateSums();
}

void THitsDisplayClass::UpdateSums() {
    // RunningDraws[i] is the sum of draws of rows 0..i; for example, rows with 5, 3 and 2 draws
    // give 5, 8 and 10, which feed the Sum % column.
    RunningDraws.assign(static_cast<size_t>(FoldedRows.Count()), 0);
    NoHitDraws.fill(0);
    int64_t sum = 0;
    for (int i = 1; i <= FoldedRows.Count(); ++i) {
        const TFoldedRow* row = FoldedRows.GetRecord(i);
        sum += row->Draws;
        RunningDraws[i - 1] = sum;
        // Draws in which no block reaches d matches.
        const int top = TopLevel(row->Low);
        // Each row adds its draws to every level above its top Low level. For example, a row whose
        // top nonzero Low level is 2 and which has 4 draws adds 4 to levels 3..12.
        for (int d = 0; d <= TopLevelIndex; ++d)
            if (top < d && row->Low[d] == 0) NoHitDraws[d] += row->Draws;
    }
}

std::string THitsDisplayClass::CellText(int col, int row) const {
    const int rowCount = FoldedRows.Count();
    // Rows run from 0 (headers) through 1..rowCount (folded rows), then rowCount+1 (no-hit counts)
    // and rowCount+2 (no-hit percentages). A row outside that range throws, while a column outside
    // the grid gives empty text.
    if (row < 0 || row > rowCount + 2) throw ECorvinaError("SG-Error 1");
    if (col < 0 || col >= ColCount()) return std::string();
    const int32_t total = DrawCount(ShownCategory);
    // A total of 0 shows 0.00% instead of dividing by zero.
    auto percent = [total](int64_t draws) {
        return FormatText("%7.2f", total > 0 ? static_cast<double>(draws) / total * 100 : 0.0) +
               "%";
    };
    const int level = k - (col - 1); // columns 1..k+1 hold the levels k..0
    // With k = 3, columns 1..4 hold levels 3..0 and columns 5, 6 and 7 hold Total, % and Sum %;
    // the level bound keeps array indexes within 0..12.
    const bool levelColumn = col >= 1 && col <= k + 1 && level >= 0 && level <= TopLevelIndex;
    if (row == 0) {
        if (levelColumn) return std::to_string(level);
        if (col == k + 2) return "Total";
        if (col == k + 3) return "%";
        if (col == k + 4) return "Sum %";
        return std::string();
    }
    if (row <= rowCount) {
        const TFoldedRow* r = FoldedRows.GetRecord(row);
        if (!r) throw ECorvinaError("SG-Error 1");
        // A single value when the folded range has collapsed, otherwise "low - high".
        if (levelColumn)
            return r->Low[level] == r->High[level]
                       ? std::to_string(r->Low[level])
                       : FormatText("%d - %d", r->Low[level], r->High[level]);
        if (col == k + 2) return std::to_string(r->Draws);
        if (col == k + 3) return percent(r->Draws);
        if (col == k + 4) return percent(RunningDraws[row - 1]);
        return std::string();
    }
    if (row == rowCount + 1) {
        if (col == 0) return "0H";
        if (levelColumn) return std::to_string(NoHitDraws[level]);
        if (col == k + 2) return std::to_string(total);
        return std::string();
    }
    // Only the last row is left at this point.
    if (col == 0) return "0%";
    if (levelColumn) return percent(NoHitDraws[level]);
    return std::string();
}

std::string THitsDisplayClass::ClipboardText() const {
    std::vector<std::vector<std::string>> cells(static_cast<size_t>(RowCount()));
    size_t longest = 0;
    // Every cell is built first so the widest one is known before any line is written.
    for (int row = 0; row < RowCount(); ++row)
        for (int col = 0; col < ColCount(); ++col) {
            cells[row].push_back(CellText(col, row));
            longest = std::max(longest, cells[row].back().size());
        }
    // One column wider than the longest cell, so right-aligned cells always have at least one
    // space between them.
    const int width = static_cast<int>(longest) + 1;
    const std::string rule = std::string(static_cast<size_t>(width) * ColCount(), '-') + "\r\n";
    std::string text = "Details information on " + std::to_string(ShownCategory) + " hits";
    if (Filtered) text += " (Filtered)";
    text += "\r\n" + rule;
    for (size_t row = 0; row < cells.size(); ++row) {
        for (const std::string& cell : cells[row]) text += FormatText("%*s", width, cell.c_str());
        text += "\r\n";
        // A dashed rule goes under the title and again under the header row; all line ends are
        // CRLF.
        if (row == 0) text += rule;
    }
    return text;
}

std::string THitsDisplayClass::Caption() const {
    return Filtered ? "Detailed Hits Analysis (Filtered)" : "Detailed Hits Analysis";
}

} // namespace corvina
