/*
 * Works out the page arithmetic and the block texts of the blocks window, reading each block from
 * the covering store only when it is asked for. For the current covering, a block's points come
 * straight from its block record. For the best covering, the stored rank is turned back into
 * points over v points and blocks of size k. BlockText and BlocksCsv both go through BlockPoints
 * and then Mapped, so a missing block gives an empty text or a skipped CSV line, not an error.
 */
#include "BlockPagesU.h"

#include "core/ErrorsU.h"
#include "core/nCkU.h"

namespace corvina::ui {

namespace {

// The points of a block, or none when the covering has no block of that number.
bool BlockPoints(const TCoverClass& cover, TBlockKind kind, int number, TShortIntArray& points) {
    const int v = cover.Params.CurrentPointCount;
    const int k = cover.Params.CurrentBlockSize;
    if (kind == bkCurrent) {
        const TCoveringBlock* block = cover.Block(number);
        if (!block) return false;
        points = block->Points;
        return true;
    }
    int32_t rank = 0;
    // A k below 1 is refused before the array is sized from it.
    if (k < 1 || !cover.BestRanks().GetInteger(number, rank)) return false;
    // The array is sized to k before BlockFromRank fills it.
    points.assign(static_cast<size_t>(k), 0);
    return BlockFromRank(rank, v, points);
}

// A point outside the mapping (the selection changed under a covering of other
// parameters) is written as it is rather than failing a repaint.
TShortIntArray Mapped(const TShortIntArray& points, const TShortIntArray& mapping) {
    try {
        return MapPoints(points, mapping);
    } catch (const ECorvinaError&) {
        return points;
    }
}

} // namespace

int PageCountOf(int blockCount) {
    // Examples: 0 blocks give 1 page, 100 give (99 div 100) + 1 = 1, and 101 give (100 div 100) +
    // 1 = 2.
    if (blockCount < 1) return 1;
    return (blockCount - 1) / BlocksPerPage + 1;
}

int RowsOnPage(int blockCount, int page) {
    // A page outside 1 to the page count, or an empty covering, has no rows, so the single page of
    // an empty covering shows none.
    if (page < 1 || page > PageCountOf(blockCount) || blockCount < 1) return 0;
    if (page < PageCountOf(blockCount)) return BlocksPerPage;
    // For example, 250 blocks on page 3 give 250 - 2 * 100 = 50 rows.
    return blockCount - (page - 1) * BlocksPerPage;
}

std::string BlockText(const TCoverClass& cover, TBlockKind kind, int number,
                      const TShortIntArray& mapping) {
    TShortIntArray points;
    if (!BlockPoints(cover, kind, number, points)) return std::string();
    return BlockToText(Mapped(points, mapping), " - ");
}

std::string BlocksCsv(const TCoverClass& cover, TBlockKind kind, const TShortIntArray& mapping) {
    std::string out = "Block";
    for (int i = 1; i <= cover.Params.CurrentBlockSize; ++i) out += ",Number " + std::to_string(i);
    out += "\r\n";
    const int count = kind == bkCurrent ? cover.BlockCount() : cover.BestRanks().Count();
    TShortIntArray points;
    for (int number = 1; number <= count; ++number) {
        // A number with no block is skipped, and the others keep their own numbers, so any gap
        // stays visible in the first column.
        if (!BlockPoints(cover, kind, number, points)) continue;
        out += std::to_string(number);
        for (int8_t p : Mapped(points, mapping)) out += "," + std::to_string(static_cast<int>(p));
        out += "\r\n";
    }
    return out;
}

} // namespace corvina::ui
