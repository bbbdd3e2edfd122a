/*
 * Builds the per-requirement tables of a coverage engine: how many m-subsets one block covers, the
 * covering patterns of the reference block 1..k, and how many subsets a one-point exchange gains.
 * The constructor checks the requirement and sets the sizes first. BuildPatterns then fills
 * Patterns and PatternBlockPoints, which ComputeOnePointGain and CoveredRanksByPatterns apply to
 * other blocks. CoveredRanks produces the same ranks for any block without patterns, by walking
 * the covered subsets in rank order over the rank offset tables.
 */
#include "CoverEngineDataU.h"

#include <algorithm>

#include "core/CoveringBlockU.h"
#include "core/ErrorsU.h"
#include "core/nCkU.h"

namespace corvina {

int32_t TCoverEngineDataClass::MSubsetCount(int v, int m) {
    return Binomial(v, m);
}

// Counts the subsets that meet the block in j >= t points, C(k, j) C(v - k, m - j) for each j.
// Example with v=7, k=3, t=2, m=3: 3·4 + 1·1 = 13. A sum above 2 147 483 647 yields 0, which
// callers treat as unusable.
int32_t TCoverEngineDataClass::OneBlockCoverCount(int v, int k, int t, int m) {
    int64_t sum = 0;
    for (int j = t; j <= std::min(k, m); ++j)
        sum += static_cast<int64_t>(Binomial(k, j)) * Binomial(v - k, m - j);
    return sum > MaxInt32 ? 0 : static_cast<int32_t>(sum);
}

bool TCoverEngineDataClass::HasCommonPoints(std::span<const int8_t> a, std::span<const int8_t> b,
                                            int t) {
    // Only used while the patterns are built: the plain count is fast enough.
    return t <= 0 || CommonPointCount(a, b) >= t;
}

TCoverEngineDataClass::TCoverEngineDataClass(int v_, int k_, int t_, int m_, int LBase_,
                                             double LRate_) {
    Init(v_, k_, t_, m_, LBase_, LRate_);
    MSubsetTotal = MSubsetCount(v_, m_);
    // A count of 0 (overflow or bad arguments) or m above 12 raises here, before any table is
    // sized.
    if (!Valid || MSubsetTotal <= 0 || m_ > MaxBlockSize)
        throw ECorvinaError("Invalid parameters or too large to handle...");
    CoverPerBlock = OneBlockCoverCount(v, k, t, m);
    ReferenceBlock.resize(k);
    for (int i = 0; i < k; ++i) ReferenceBlock[i] = static_cast<int8_t>(i + 1);
    // Scratch holds the subset being built, here and in CoveredRanksByPatterns.
    Scratch.assign(m, 0);
    BuildPatterns();
    ComputeOnePointGain();
}

void TCoverEngineDataClass::BuildPatterns() {
    Patterns.assign(static_cast<size_t>(CoverPerBlock) * m, 0);
    PatternBlockPoints.assign(CoverPerBlock, 0);
    int32_t n = 0;
    // The covered m-subsets of the reference block 1..k, in rank order. Branches that
    // can no longer reach t block points are cut, so the work follows the number of
    // patterns, not C(v, m) (about 2e9 subsets for a lotto-scale design).
    auto walk = [&](auto& self, int depth, int prev, int blockPoints) -> void {
        const int remaining = m - depth;
        const int need = t - blockPoints;
        // The block points are 1..k, so k - prev of them lie after prev, and none once prev >= k.
        // A branch is cut when the missing block points exceed either the picks left or the block
        // points left.
        if (need > remaining || need > std::max(0, k - prev)) return;
        if (depth == m) {
            // Guards the table sized from CoverPerBlock against writing past its end.
            if (n >= CoverPerBlock) return;
            int8_t* pattern = &Patterns[static_cast<size_t>(n) * m];
            for (int i = 0; i < m; ++i) {
                const int p = Scratch[i];
                // Example with v=7, k=3: the subset {2,3,5} is stored as -1, -2, 2, and
                // PatternBlockPoints records 2.
                pattern[i] = static_cast<int8_t>(p <= k ? 1 - p : p - k);
            }
            PatternBlockPoints[n++] = static_cast<int8_t>(blockPoints);
            return;
        }
        // The bound leaves room for the remaining - 1 larger points.
        for (int p = prev + 1; p <= v - remaining + 1; ++p) {
            Scratch[depth] = static_cast<int8_t>(p);
            self(self, depth + 1, p, blockPoints + (p <= k));
        }
    };
    walk(walk, 0, 0, 0);
}

void TCoverEngineDataClass::CoveredRanksByPatterns(const int8_t* points, const int8_t* complement,
                                                   int32_t* ranks) {
    int8_t* s = Scratch.data();
    for (int32_t i = 0; i < CoverPerBlock; ++i) {
        CoveredSubset(i, points, complement, s);
        ranks[i] = BlockRank(s, v, m);
    }
    // Patterns follow the reference block's rank order, which another block's subsets need not
    // keep, hence the sort.
    std::sort(ranks, ranks + CoverPerBlock);
}

namespace {

struct TRankWalk {
    const int32_t (*offset)[MaxPoints + 1][MaxPoints + 1];
    int v, m, t;
    uint8_t inBlock[MaxPoints + 2];
    int8_t blockAfter[MaxPoints + 2]; // block points greater than p
    int8_t blockPoints[MaxBlockSize];
    int k;
    int32_t* out;

    // Chooses the (depth+1)-th point after `prev`, with `bc` block points so far.
    void Walk(int depth, int prev, int bc, int32_t rank) {
        const int remaining = m - depth;
        const int need = t - bc;
        // Same cut as in BuildPatterns, with blockAfter giving the block points above prev for any
        // block.
        if (need > remaining || need > blockAfter[prev]) return;
        // The rank grows by offset[remaining - 1][v - prev][p - prev - 1] per chosen point, as in
        // BlockRankUnchecked; points are taken ascending, so the ranks come out ascending.
        const int32_t(*row)[MaxPoints + 1] = offset[remaining - 1];
        const int32_t* cell = row[v - prev];
        if (need == remaining) {
            // Only block points can still be taken.
            for (int i = k - blockAfter[prev]; i < k; ++i) {
                const int p = blockPoints[i];
                // Block points are ascending, so the later ones do not fit either.
                if (p > v - remaining + 1) break;
                const int32_t r = rank + cell[p - prev - 1];
                if (remaining == 1)
                    *out++ = r;
                else
                    Walk(depth + 1, p, bc + 1, r);
            }
            return;
        }
        const int last = v - remaining + 1;
        if (remaining == 1) {
            // need <= 0 here: every point completes a covered subset.
            for (int p = prev + 1; p <= last; ++p) *out++ = rank + cell[p - prev - 1];
            return;
        }
        for (int p = prev + 1; p <= last; ++p)
            Walk(depth + 1, p, bc + inBlock[p], rank + cell[p - prev - 1]);
    }
};

} // namespace

void TCoverEngineDataClass::CoveredRanks(const int8_t* points, int32_t* ranks) const {
    TRankWalk w{};
    w.offset = detail::RankTables().Offset;
    w.v = v;
    w.m = m;
    w.t = t;
    w.k = k;
    w.out = ranks;
    for (int i = 0; i < k; ++i) {
        // inBlock starts zeroed from w{}; the block points must be ascending for the index loop in
        // Walk.
        w.inBlock[points[i]] = 1;
        w.blockPoints[i] = points[i];
    }
    int after = k;
    // Example with block {2,4,7}: blockAfter[0..1] = 3, [2..3] = 2, [4..6] = 1, [7..] = 0.
    for (int p = 0; p <= v; ++p) {
        if (p > 0 && w.inBlock[p]) --after;
        w.blockAfter[p] = static_cast<int8_t>(after);
    }
    w.Walk(0, 0, 0, 0);
}

// The shifted block {1..k-1, k+1} is the reference block with k exchanged for k+1. Each pattern
// applied to it gives one of its covered subsets, and those meeting 1..k in fewer than t points
// are the ones the exchange gains, so OnePointGain counts them.
void TCoverEngineDataClass::ComputeOnePointGain() {
    TBlockParameters params;
    params.SetBlockParameters(v, k);
    TShortIntArray shifted(ReferenceBlock);
    shifted[k - 1] = static_cast<int8_t>(k + 1);
    TShortIntArray complement(static_cast<size_t>(v - k + 1));
    BuildComplement(params, shifted, complement);
    TShortIntArray subset(m);
    OnePointGain = 0;
    const int8_t* pattern = Patterns.data();
    for (int32_t i = 0; i < CoverPerBlock; ++i, pattern += m) {
        for (int e = 0; e < m; ++e)
            subset[e] = pattern[e] <= 0 ? shifted[-pattern[e]] : complement[pattern[e]];
        // Sorted ascending before it is compared with the ascending reference block.
        std::sort(subset.begin(), subset.end());
        if (!HasCommonPoints(ReferenceBlock, subset, t)) ++OnePointGain;
    }
}

} // namespace corvina
