// Candidates aimed at an m-subset the current covering lacks.
#include <algorithm>
#include <array>

#include "AnnealU.h"
#include "EnvU.h"
#include "ProgramU.h"
#include "core/nCkU.h"

namespace corvina {

// Only a plain covering of one requirement, searched by the automatic schedule: a
// filter, a guide or a second requirement weighs candidates by more than the
// m-subsets of the first, and the cyclic search has an order of its own. And only
// while the current covering lacks few m-subsets (FocusShortfall).
bool TAnnealEngineClass::FocusAllowed() const {
    if (!AutoSchedule || UseCyclic || HasScoringFilters || !AllowedBlocks.empty() ||
        P.Filters.FilterCount() != 0 || P.Engines.Count() != 1 || P.Cover.BlockCount() < 1)
        return false;
    const TCoverEngineClass& e = *P.Engines.Engine(1);
    const int32_t lacking = e.UncoveredCount();
    return e.TracksUncovered() && lacking > 0 && lacking <= FocusShortfall(P.Cover.BlockCount());
}

bool TAnnealEngineClass::FocusNow() {
    return FocusAllowed() && P.Random.AsFloat() < AutoFocusShare;
}

// The entry of the m-subset of rank r for this move: its points, and once it is
// drawn a second time the blocks that meet it in t - 1 points. Null when the move
// has met too many subsets to keep another.
TAnnealEngineClass::TFocusSubset* TAnnealEngineClass::FocusEntry(int32_t r, int v, int m) {
    for (size_t j = 0; j < FocusUsed; ++j)
        if (FocusSubsets[j].Rank == r) {
            ++FocusSubsets[j].Draws;
            return &FocusSubsets[j];
        }
    if (FocusUsed >= FocusKept) return nullptr;
    if (FocusUsed == FocusSubsets.size()) FocusSubsets.emplace_back();
    TFocusSubset& s = FocusSubsets[FocusUsed];
    s.Points.resize(static_cast<size_t>(m));
    if (!BlockFromRank(r, v, m, s.Points.data())) return nullptr;
    ++FocusUsed;
    s.Rank = r;
    s.Draws = 1;
    s.Listed = false;
    s.Blocks.clear();
    return &s;
}

// A block that meets the subset in `need` points, uniformly among them; 0 when none
// does. Such blocks are usually common, so a subset's first draw tests random
// blocks; one drawn again (the covering lacks few) gets the list of them.
int TAnnealEngineClass::FocusBlock(TFocusSubset& s, int need) {
    const int b = P.Cover.BlockCount();
    if (s.Listed) {
        if (s.Blocks.empty()) return 0;
        return s
            .Blocks[static_cast<size_t>(P.Random.AsInteger(static_cast<int32_t>(s.Blocks.size())))];
    }
    FocusMark.assign(static_cast<size_t>(MaxPoints) + 1, 0);
    for (int8_t q : s.Points) FocusMark[static_cast<size_t>(q)] = 1;
    auto meets = [&](int i) {
        int in = 0;
        for (int8_t q : P.Cover.Block(i)->Points) in += FocusMark[static_cast<size_t>(q)];
        return in == need;
    };
    if (s.Draws < 2)
        for (int tries = 0; tries < 4 * b; ++tries) {
            const int i = 1 + P.Random.AsInteger(b);
            if (meets(i)) return i;
        }
    s.Blocks.clear();
    for (int i = 1; i <= b; ++i)
        if (meets(i)) s.Blocks.push_back(i);
    s.Listed = true;
    if (s.Blocks.empty()) return 0;
    return s.Blocks[static_cast<size_t>(P.Random.AsInteger(static_cast<int32_t>(s.Blocks.size())))];
}

// A lacking m-subset drawn at random, a block meeting it in t - 1 points, and the
// block's other points exchanged in turn for one of the subset's that the block
// lacks: each new block covers the subset. Subsets are drawn until a candidate passes
// the same acceptance test as any other, the bias rising after each that does not.
int TAnnealEngineClass::FocusedMove() {
    TCoverEngineClass& e = *P.Engines.Engine(1);
    const int v = P.Cover.Params.CurrentPointCount, k = P.Cover.Params.CurrentBlockSize;
    const int t = e.Data->t, m = e.Data->m;
    if (m < 1 || m > MaxPoints || k < 1 || k > MaxBlockSize ||
        Candidate.size() < static_cast<size_t>(k))
        return StandardMove();
    auto pick = [&](int32_t n) { return P.Random.AsInteger(n); };
    FocusUsed = 0; // the covering may have changed since the last move
    TFocusSubset scratch;
    std::array<int8_t, MaxBlockSize> outs{};
    std::array<int8_t, MaxPoints + 1> ins{};
    while (Running && P.Env.RunState() == rsRunning && PendingBlockChange == 0) {
        const int32_t r = e.DrawUncovered(pick);
        if (r < 0) return StandardMove();
        TFocusSubset* s = FocusEntry(r, v, m);
        if (!s) {
            scratch.Points.resize(static_cast<size_t>(m));
            if (!BlockFromRank(r, v, m, scratch.Points.data())) return StandardMove();
            scratch.Draws = 1;
            scratch.Listed = false;
            s = &scratch;
        }
        const int i = FocusBlock(*s, t - 1);
        if (i == 0) return StandardMove();
        TCoveringBlock& block = *P.Cover.Block(i);
        // Both ascending: the block's points outside the subset, and the subset's
        // outside the block.
        int nOut = 0, nIn = 0;
        {
            size_t a = 0, j = 0;
            const TShortIntArray& p = block.Points;
            while (a < p.size() || j < s->Points.size()) {
                if (j == s->Points.size() || (a < p.size() && p[a] < s->Points[j])) {
                    if (nOut < MaxBlockSize) outs[static_cast<size_t>(nOut++)] = p[a];
                    ++a;
                } else if (a == p.size() || s->Points[j] < p[a]) {
                    ins[static_cast<size_t>(nIn++)] = s->Points[j++];
                } else {
                    ++a;
                    ++j;
                }
            }
        }
        if (nOut == 0 || nIn == 0) return StandardMove();
        // The block's other points in turn, from a random one, while each candidate
        // beats the best so far: the best of the exchanges that cover the subset.
        const int first = P.Random.AsInteger(nOut);
        const int8_t in = ins[static_cast<size_t>(P.Random.AsInteger(nIn))];
        double random = -1, bestGain = -1e38;
        int chosen = 0;
        block.PendingRank = -1;
        for (int o = 0; o < nOut; ++o) {
            const int8_t out = outs[static_cast<size_t>((first + o) % nOut)];
            auto c = std::copy_if(block.Points.begin(), block.Points.end(), Candidate.begin(),
                                  [&](int8_t q) { return q != out; });
            *c = in;
            std::sort(Candidate.begin(), Candidate.begin() + k);
            const int32_t newRank = BlockRankUnchecked(Candidate.data(), v, k, RankTables);
            const double g = Gain(i, block.Rank, newRank);
            P.Host.ProcessMessages();
            if (!Accept(g, random, bestGain, chosen, i, newRank)) break;
        }
        if (chosen > 0) return chosen;
        Bias += BiasStep;
    }
    return 0;
}

} // namespace corvina
