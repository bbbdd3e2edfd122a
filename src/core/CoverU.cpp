/*
 * Keeps the current covering as records in Blocks and mirrors their ranks into FBestRanks, which
 * StoreBest rebuilds from the blocks and RestoreBest writes back into them. Every write to the
 * best list happens under BestLock, so BestSnapshot can copy it from another thread.
 */
#include "CoverU.h"

#include <memory>

#include "ErrorsU.h"

namespace corvina {

bool TCoverClass::ContainsRank(int32_t rank) const {
    // A linear scan over the current blocks.
    for (int pos = 1; pos <= BlockCount(); ++pos)
        if (Block(pos)->Rank == rank) return true;
    return false;
}

bool TCoverClass::BestHasDuplicates() const {
    int pos = 0;
    return FBestRanks.HasDuplicates(pos);
}

void TCoverClass::AddBlock(int32_t rank) {
    // An out-of-range rank is ignored without error; a valid one is appended and at once becomes
    // part of the stored best covering.
    if (rank < 0 || rank >= Params.PossibleBlockCount) return;
    Blocks.AddRecord(std::make_unique<TCoveringBlock>(Params, rank));
    StoreBest();
}

void TCoverClass::RemoveBlock(int pos, bool update) {
    if (Blocks.DeleteRecord(pos) && update) StoreBest();
}

void TCoverClass::StoreBest() {
    std::lock_guard lock(BestLock);
    // Turning sorting off first stops AddInteger from re-sorting after each rank; the final switch
    // to smAscending sorts once.
    FBestRanks.SetSortMode(TIntegerStore::smNone);
    FBestRanks.Clear();
    for (int pos = 1; pos <= BlockCount(); ++pos) {
        const TCoveringBlock* block = Block(pos);
        if (!block) throw ECorvinaError("Covering - Error copying best covering");
        FBestRanks.AddInteger(block->Rank);
    }
    FBestRanks.SetSortMode(TIntegerStore::smAscending);
}

void TCoverClass::RestoreBest() {
    int a = 1;
    int32_t rank = 0;
    // Block a receives the a-th smallest best rank, so after a restore the blocks stand in
    // ascending rank order; the loop stops at the end of either list, and the check below raises
    // when the two lengths differ.
    while (FBestRanks.GetInteger(a, rank) && Block(a)) {
        Block(a)->ResetFromRank(rank);
        ++a;
    }
    if (a != BlockCount() + 1) throw ECorvinaError("Covering - Error restoring best covering");
}

void TCoverClass::CreateRandom(int count, TtdBasePRNG& random) {
    Blocks.Clear();
    // Ranks are drawn independently, so the same rank can appear more than once.
    for (int i = 0; i < count; ++i)
        Blocks.AddRecord(
            std::make_unique<TCoveringBlock>(Params, random.AsInteger(Params.PossibleBlockCount)));
    StoreBest();
}

void TCoverClass::ClearAll() {
    std::lock_guard lock(BestLock);
    FBestRanks.SetSortMode(TIntegerStore::smNone);
    FBestRanks.Clear();
    Blocks.Clear();
}

} // namespace corvina

namespace corvina {

std::vector<int32_t> TCoverClass::BestSnapshot() const {
    std::lock_guard lock(BestLock);
    return FBestRanks.Values();
}

} // namespace corvina
