#pragma once
// The page arithmetic and the texts of the covering blocks window, without widgets:
// a page holds 100 blocks, each written with its numbers (under "My numbers" when
// they apply), read from the covering store at the moment they are asked for.
#include <cstdint>
#include <string>

#include "core/CoverU.h"
#include "core/TypesU.h"

namespace corvina::ui {

enum TBlockKind : uint8_t { bkCurrent = 0, bkBest = 1 };

constexpr int BlocksPerPage = 100;

// (count - 1) div 100 + 1: an empty covering still has its one (empty) page.
int PageCountOf(int blockCount);
// The rows page `page` holds; the last page holds the remainder.
int RowsOnPage(int blockCount, int page);
// The number in the covering of the block on `row` (1-based) of `page`.
inline int BlockNumberAt(int page, int row) {
    return (page - 1) * BlocksPerPage + row;
}

// The numbers of block `number` (1-based) of the current or the best covering,
// "%2.2d" joined by " - ", each point mapped through `mapping` (empty: as they
// are). Empty when the covering has no such block.
std::string BlockText(const TCoverClass& cover, TBlockKind kind, int number,
                      const TShortIntArray& mapping);

// The whole covering as CSV: a header "Block,Number 1,...,Number k", then one line
// per block with its number and its (mapped) numbers.
std::string BlocksCsv(const TCoverClass& cover, TBlockKind kind, const TShortIntArray& mapping);

} // namespace corvina::ui
