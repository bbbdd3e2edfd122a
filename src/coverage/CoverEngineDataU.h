#pragma once
// The per-requirement tables of a coverage engine: how many m-subsets one block
// covers and the patterns that turn any block into the ranks it covers.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

#include "BitWindowU.h"
#include "CoverDataU.h"
#include "core/TypesU.h"
#include "core/nCkU.h"

namespace corvina {

class TCoverEngineDataClass : public TCoverDataClass {
  public:
    // Raises ECorvinaError when the requirement is not valid or C(v, m) is too
    // large for the tables.
    TCoverEngineDataClass(int v, int k, int t, int m, int LBase, double LRate);

    int32_t CoverPerBlock = 0;
    int32_t OnePointGain = 0;
    int32_t MSubsetTotal = 0;
    // CoverPerBlock patterns of m entries, flat. Entry e <= 0 is block point -e
    // (0-based), e > 0 complement point e (1-based). Within a pattern the block
    // entries come first, each run ascending.
    TShortIntArray Patterns;
    // Per pattern, how many of its entries are block points.
    TShortIntArray PatternBlockPoints;
    TShortIntArray ReferenceBlock;
    TShortIntArray Scratch;

    // Writes the CoverPerBlock ranks covered by the block into `ranks`, ascending.
    // Enumerates the covered m-subsets in rank order, adding the rank offsets level
    // by level, so no subset is built, ranked from scratch or sorted.
    void CoveredRanks(const int8_t* points, int32_t* ranks) const;
    void CoveredRanks(const int8_t* points, const int8_t* /*complement*/, int32_t* ranks) const {
        CoveredRanks(points, ranks);
    }
    // The plain way: apply every pattern, rank the subset, sort. Kept as the
    // reference the fast enumeration is checked and measured against.
    void CoveredRanksByPatterns(const int8_t* points, const int8_t* complement, int32_t* ranks);
    // The m-subset of pattern i applied to a block, ascending, into out[0..m-1].
    void CoveredSubset(int32_t i, const int8_t* points, const int8_t* complement,
                       int8_t* out) const {
        const int8_t* pattern = &Patterns[static_cast<size_t>(i) * m];
        // Block points and complement points are each ascending: merge the two runs.
        const int j = PatternBlockPoints[i];
        int a = 0, b = j, o = 0;
        while (a < j && b < m) {
            const int8_t x = points[-pattern[a]], y = complement[pattern[b]];
            if (x < y) {
                out[o++] = x;
                ++a;
            } else {
                out[o++] = y;
                ++b;
            }
        }
        while (a < j) out[o++] = points[-pattern[a++]];
        while (b < m) out[o++] = complement[pattern[b++]];
    }

    static int32_t MSubsetCount(int v, int m);
    static int32_t OneBlockCoverCount(int v, int k, int t, int m);
    static bool HasCommonPoints(std::span<const int8_t> a, std::span<const int8_t> b, int t);

  private:
    void BuildPatterns();
    void ComputeOnePointGain();
};

// The m-subsets whose coverage a one-point exchange changes, without lists. When
// point `out` of a block B gives way to `in`, an m-subset S stops being covered
// exactly when it holds `out`, not `in`, and exactly t points of B; it becomes covered
// exactly when it holds `in`, not `out`, and t - 1 points of B besides `out`. Both
// families are one forced point, t - 1 points of B \ {out} and m - t points outside
// B and {in, out}: 2 C(k-1, t-1) C(v-k-1, m-t) subsets instead of two whole lists.
// They are enumerated in rank order with one rank offset per chosen point, so no
// subset is built or ranked from scratch, and the counts are visited in ascending
// order.
class TExchangeWalk {
  public:
    // The subsets with `forced`, avoiding `excluded`: the lost ones are
    // (forced, excluded) = (out, in), the gained ones (in, out).
    void Setup(int v, int k, int t, int m, const int8_t* points, int forced, int excluded) {
        V = v;
        M = m;
        Offset = detail::RankTables().Offset;
        for (int y = 1; y <= v; ++y) Class[y] = 2;
        for (int i = 0; i < k; ++i) Class[points[i]] = 1;
        Class[forced] = 0;
        Class[excluded] = 3;
        Need[0] = 1;
        Need[1] = t - 1;
        Need[2] = m - t;
        int after[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) ClassSize[c] = 0;
        for (int y = 1; y <= v; ++y)
            if (Class[y] < 3) ++ClassSize[Class[y]];
        for (int c = 0; c < 3; ++c) After[c][v + 1] = 0;
        for (int y = v; y >= 1; --y) {
            if (Class[y] < 3) ++after[Class[y]];
            for (int c = 0; c < 3; ++c) After[c][y] = static_cast<int8_t>(after[c]);
        }
        int n[3] = {0, 0, 0};
        for (int y = 1; y <= v; ++y) {
            for (int c = 0; c < 3; ++c) FirstAfter[c][y - 1] = static_cast<int8_t>(n[c]);
            if (Class[y] < 3) Points[Class[y]][n[Class[y]]++] = static_cast<int8_t>(y);
        }
        for (int c = 0; c < 3; ++c) FirstAfter[c][v] = static_cast<int8_t>(n[c]);
        // Bit j of Mask[c][prev]: point prev + 1 + j is of class c.
        for (int c = 0; c < 3; ++c) {
            Mask[c][v] = 0;
            for (int prev = v - 1; prev >= 0; --prev)
                Mask[c][prev] = (Mask[c][prev + 1] << 1) | (Class[prev + 1] == c ? 1u : 0u);
        }
    }
    // Calls visit(rank) for every subset, ascending.
    template <class F> void Run(F&& visit) {
        if (Empty()) return;
        Step(M, 0, 0, visit);
    }

    // How many of the subsets have their bit set in `bits` (bit r of word r / 64 for
    // rank r; one word of padding after the last rank). At the last place the ranks
    // of prev + 1, prev + 2, ... are consecutive, so the leaves below one prefix are
    // one window of bits: a popcount instead of a visit per subset.
    int32_t CountSet(const uint64_t* bits) {
        if (Empty()) return 0;
        return CountFrom(M, 0, 0, bits);
    }

  private:
    // No subset at all: a class asked for more points than it has (or fewer than none).
    bool Empty() const {
        for (int c = 0; c < 3; ++c)
            if (Need[c] < 0 || Need[c] > ClassSize[c]) return true;
        return false;
    }
    // The set bits among those of the points of class c after prev, whose ranks
    // start at `base`.
    int32_t Window(const uint64_t* bits, uint32_t base, int c, int prev) const {
        return detail::PopCount(detail::BitsFrom(bits, base) & Mask[c][prev]);
    }
    // The last point the next chosen point may be: every class keeps enough points.
    int Limit() const {
        int limit = V;
        for (int c = 0; c < 3; ++c)
            if (Need[c] > 0) limit = std::min<int>(limit, Points[c][ClassSize[c] - Need[c]]);
        return limit;
    }

    int32_t CountFrom(int remaining, int prev, int32_t rank, const uint64_t* bits) {
        const int32_t* cell = Offset[remaining - 1][V - prev];
        int32_t n = 0;
        if (remaining == 1) {
            const int c = Need[0] ? 0 : Need[1] ? 1 : 2;
            if (V - prev <= 64) return Window(bits, static_cast<uint32_t>(rank + cell[0]), c, prev);
            for (int j = FirstAfter[c][prev]; j < ClassSize[c]; ++j) {
                const uint32_t r = static_cast<uint32_t>(rank + cell[Points[c][j] - prev - 1]);
                n += static_cast<int32_t>((bits[r >> 6] >> (r & 63)) & 1);
            }
            return n;
        }
        const int limit = Limit();
        if (remaining == 2 && V - prev <= 65) {
            // The most numerous level: the last place's window without a call.
            for (int y = prev + 1; y <= limit; ++y) {
                const int c = Class[y];
                if (Need[c] == 0) continue;
                --Need[c];
                const int last = Need[0] ? 0 : Need[1] ? 1 : 2;
                ++Need[c];
                const int32_t r = rank + cell[y - prev - 1] + Offset[0][V - y][0];
                n += Window(bits, static_cast<uint32_t>(r), last, y);
            }
            return n;
        }
        for (int y = prev + 1; y <= limit; ++y) {
            const int c = Class[y];
            if (Need[c] == 0) continue;
            --Need[c];
            n += CountFrom(remaining - 1, y, rank + cell[y - prev - 1], bits);
            ++Need[c];
        }
        return n;
    }

    template <class F> void Step(int remaining, int prev, int32_t rank, F& visit) {
        const int32_t* cell = Offset[remaining - 1][V - prev];
        if (remaining == 1) {
            // One class still needs one point: run through its points after prev.
            const int c = Need[0] ? 0 : Need[1] ? 1 : 2;
            const int8_t* points = Points[c];
            for (int j = FirstAfter[c][prev], n = ClassSize[c]; j < n; ++j)
                visit(rank + cell[points[j] - prev - 1]);
            return;
        }
        for (int y = prev + 1; y <= V; ++y) {
            // Every class must still find its points at y or later.
            if (Need[0] > After[0][y] || Need[1] > After[1][y] || Need[2] > After[2][y]) break;
            const int c = Class[y];
            if (c == 3 || Need[c] == 0) continue;
            --Need[c];
            Step(remaining - 1, y, rank + cell[y - prev - 1], visit);
            ++Need[c];
        }
    }

    const int32_t (*Offset)[MaxPoints + 1][MaxPoints + 1] = nullptr;
    int V = 0, M = 0;
    int Need[4] = {0, 0, 0, 0}; // Need[3] stays 0: excluded points are never taken
    int ClassSize[3] = {0, 0, 0};
    uint64_t Mask[3][MaxPoints + 1] = {};
    uint8_t Class[MaxPoints + 2] = {};        // 0 forced, 1 block, 2 outside, 3 excluded
    int8_t After[3][MaxPoints + 2] = {};      // points of each class at y or later
    int8_t FirstAfter[3][MaxPoints + 1] = {}; // index of the first point of a class after y
    int8_t Points[3][MaxPoints] = {};
};

} // namespace corvina
