// Block count changes requested by the user, and auto-reduce to the L rate.
#include <algorithm>

#include "AnnealU.h"
#include "EnvU.h"
#include "ProgramU.h"
#include "core/StringU.h"

namespace corvina {

void TAnnealEngineClass::RequestBlockChange(int32_t n) {
    const int b = P.Cover.BlockCount();
    // A removal is clamped so one block remains: with b = 5 and n = -7, n becomes -4. The sum is
    // taken in 64 bits so it cannot overflow, and positive requests pass unchanged.
    if (n < 0 && static_cast<int64_t>(n) + b <= 0) n = 1 - b;
    // The change is only recorded here; AddBlocks or RemoveBlocks applies it later.
    PendingBlockChange = n;
}

void TAnnealEngineClass::AddBlocks() {
    if (PendingBlockChange == 0) return;
    AutoSaveNow();
    // New blocks go onto the best covering, after the current state has been auto-saved.
    RevertToBest();
    const int b = P.Cover.BlockCount();
    // Blocks are drawn from the allowed list with replacement, so a target count above the list's
    // size must repeat blocks.
    if (!AllowedBlocks.empty() &&
        static_cast<int64_t>(AllowedBlocks.size()) < static_cast<int64_t>(b) + PendingBlockChange)
        P.Host.WarningBox(
            FormatText("The produced guidance allowed blocks are fewer (%d blocks) to "
                       "the blocks of the covering. Duplicate blocks will occur.",
                       static_cast<int>(AllowedBlocks.size())));
    for (int32_t n = 0; n < PendingBlockChange; ++n) {
        int index = -1;
        int32_t rank;
        // In guide mode the rank comes from the allowed list and its index is kept in the new
        // block's GuideIndex. Otherwise any rank below PossibleBlockCount may be drawn.
        if (!AllowedBlocks.empty()) {
            index = P.Random.AsInteger(static_cast<int32_t>(AllowedBlocks.size()));
            rank = AllowedBlocks[index];
        } else {
            rank = P.Random.AsInteger(P.Cover.Params.PossibleBlockCount);
        }
        P.Cover.AddBlock(rank);
        P.Host.ShowBlockCount(P.Cover.BlockCount());
        // AddBlock places the new block last, so its position equals BlockCount.
        if (index >= 0) P.Cover.Block(P.Cover.BlockCount())->GuideIndex = index;
    }
    PendingBlockChange = 0;
    LastAutoSaved.clear();
    ResetStatistics();
}

void TAnnealEngineClass::RemoveBlocks(int block, bool saveBest) {
    AutoSaveNow();
    // A positive block number removes that block directly. Otherwise one pick is made per pending
    // removal; for example, a change of -3 runs the loop three times.
    if (block > 0) {
        P.Cover.RemoveBlock(block, saveBest);
    } else {
        RevertToBest();
        ResetStatistics();
        for (int32_t n = PendingBlockChange; n < 0; ++n) {
            const int pick = PickBlockToRemove(false);
            // PickBlockToRemove gives 0 when one block is left or there is no main engine, and
            // then nothing is removed.
            if (pick > 0) P.Cover.RemoveBlock(pick, saveBest);
        }
    }
    PendingBlockChange = 0;
    P.Host.ShowBlockCount(P.Cover.BlockCount());
    LastAutoSaved.clear();
    ResetStatistics();
}

bool TAnnealEngineClass::FilteredMode() const {
    const TCoverEngineClass* main = P.Engines.Engine(1);
    return !AllowedBlocks.empty() && main && main->Data->m == main->Data->k;
}

bool TAnnealEngineClass::RateHolds(int32_t loss) const {
    const TCoverEngineClass* main = P.Engines.Engine(1);
    if (!main) return false;
    const double rate = main->Data->LRate;
    if (FilteredMode()) {
        const double a = static_cast<double>(AllowedBlocks.size());
        // This is the covered share of allowed blocks after losing `loss`: with a = 100, 5
        // uncovered and loss 3, (100 - 5 - 3) / 100 = 0.92, compared against LRate.
        return (a - main->FilteredUncoveredCount() - loss) / a >= rate;
    }
    const double total = main->Data->MSubsetTotal;
    return (total - main->UncoveredCount() - loss) / total >= rate;
}

int TAnnealEngineClass::PickBlockToRemove(bool autoReduce) {
    if (P.Cover.BlockCount() <= 1) return 0;
    TCoverEngineClass* main = P.Engines.Engine(1);
    if (!main) return 0;
    const bool filtered = FilteredMode();
    int result = 0;
    bool removed = false;
    do {
        ReduceCandidates.clear();
        bool stoppedEarly = false;
        // Blocks are scanned from the last one down. The scan stops at the first block with no
        // dependencies while the rate still holds, and that block ends up at the back of the list.
        for (int n = P.Cover.BlockCount(); n >= 1; --n) {
            const int32_t d = main->DependencyCount(n, filtered);
            ReduceCandidates.emplace_back(n, d);
            if (d == 0 && RateHolds(0)) {
                stoppedEarly = true;
                break;
            }
        }
        if (!stoppedEarly) {
            const bool highest = P.Settings.RemoveHighestDependency;
            // Without an early stop, candidates are ordered by dependency count, highest or lowest
            // first according to the setting, and the front one is taken.
            std::sort(ReduceCandidates.begin(), ReduceCandidates.end(),
                      [highest](const auto& a, const auto& b) {
                          return highest ? a.second > b.second : a.second < b.second;
                      });
        }
        if (ReduceCandidates.empty()) break;
        const auto [c, e] = stoppedEarly ? ReduceCandidates.back() : ReduceCandidates.front();
        result = c;
        // Without autoReduce the pick is only returned. With it, blocks are removed while the rate
        // survives losing their dependencies, as long as the run goes on and more than one block
        // remains.
        if (!autoReduce || !RateHolds(e)) break;
        RemoveBlocks(c, false);
        removed = true;
    } while (P.Env.RunState() == rsRunning && P.Cover.BlockCount() > 1);
    // The best covering is stored once, after all the removals.
    if (removed) P.Cover.StoreBest();
    return result;
}

} // namespace corvina
