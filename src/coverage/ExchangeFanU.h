#pragma once
// The deltas of every one-point exchange out -> q of one block, for all q outside
// it, in two walks instead of one pair of walks per q.
#include <bit>
#include <cstdint>

#include "BitWindowU.h"
#include "core/nCkU.h"

namespace corvina {

// Lost when `out` leaves block B for q: the subsets S with `out`, exactly t points of
// B and count L, unless q is in S (then B' still meets S in t points). So one walk
// over all S with `out`, t - 1 points of B \ {out} and m - t points outside B gives
// the losses of every q at once: all of them, less those of the S holding q.
// Gained when q comes: the subsets with q, not `out`, t - 1 points of B \ {out} and
// count L - 1. One walk over T = t - 1 points of B \ {out} and m - t + 1 outside B
// credits every outside point of each such T. Both walks run in rank order with the
// last place as one window of bits, as TExchangeWalk does; each set bit of a window
// whose points are outside B is credited to its point, and a subtree's total to each
// outside point of its prefix.
class TExchangeFan {
  public:
    // atL: bit r set when the subset of rank r has count L; oneShort: count L - 1.
    // Both with one word of padding after the last rank.
    void Build(int v, int k, int t, int m, const int8_t* points, int out, const uint64_t* atL,
               const uint64_t* oneShort) {
        Offset = detail::RankTables().Offset;
        V = v;
        M = m;
        int32_t lossAll = 0;
        if (Setup(points, k, out, 0, 1, t - 1, m - t)) lossAll = Walk(M, 0, 0, atL);
        int32_t avoided[MaxPoints + 2];
        for (int y = 0; y <= v; ++y) avoided[y] = Acc[y];
        if (Setup(points, k, 0, out, 0, t - 1, m - t + 1)) Walk(M, 0, 0, oneShort);
        for (int y = 0; y <= v; ++y) Deltas[y] = Acc[y] - (lossAll - avoided[y]);
    }
    // The change of covered subsets if `out` gave way to `in` (a point outside the
    // block): the same integer the exchange walk gives for that one exchange.
    int32_t Delta(int in) const { return Deltas[in]; }

  private:
    // Classes: 0 forced, 1 block points, 2 outside the block, 3 never taken. False
    // when no subset exists (a class asked for more points than it has).
    bool Setup(const int8_t* points, int k, int forced, int excluded, int need0, int need1,
               int need2) {
        for (int y = 0; y <= V + 1; ++y) Acc[y] = 0;
        for (int y = 1; y <= V; ++y) Class[y] = 2;
        for (int i = 0; i < k; ++i) Class[points[i]] = 1;
        if (forced) Class[forced] = 0;
        if (excluded) Class[excluded] = 3;
        Need[0] = need0;
        Need[1] = need1;
        Need[2] = need2;
        Need[3] = 0;
        int n[3] = {0, 0, 0};
        for (int y = 1; y <= V; ++y) {
            for (int c = 0; c < 3; ++c) FirstAfter[c][y - 1] = static_cast<int8_t>(n[c]);
            if (Class[y] < 3) Points[Class[y]][n[Class[y]]++] = static_cast<int8_t>(y);
        }
        for (int c = 0; c < 3; ++c) {
            FirstAfter[c][V] = static_cast<int8_t>(n[c]);
            ClassSize[c] = n[c];
        }
        // Bit j of Mask[c][prev]: point prev + 1 + j is of class c.
        for (int c = 0; c < 3; ++c) {
            Mask[c][V] = 0;
            for (int prev = V - 1; prev >= 0; --prev)
                Mask[c][prev] = (Mask[c][prev + 1] << 1) | (Class[prev + 1] == c ? 1u : 0u);
        }
        for (int c = 0; c < 3; ++c)
            if (Need[c] < 0 || Need[c] > ClassSize[c]) return false;
        return true;
    }
    int LastClass() const { return Need[0] ? 0 : Need[1] ? 1 : 2; }
    // The bits of the points of class c after prev, whose ranks start at `base`; bit
    // j stands for point prev + 1 + j.
    uint64_t Window(const uint64_t* bits, uint32_t base, int c, int prev) const {
        return detail::BitsFrom(bits, base) & Mask[c][prev];
    }
    // One credit to each point of a window of outside points.
    void Spread(uint64_t w, int prev) {
        int32_t* acc = Acc + prev + 1;
        for (; w; w &= w - 1) ++acc[std::countr_zero(w)];
    }
    int Limit() const {
        int limit = V;
        for (int c = 0; c < 3; ++c)
            if (Need[c] > 0 && Points[c][ClassSize[c] - Need[c]] < limit)
                limit = Points[c][ClassSize[c] - Need[c]];
        return limit;
    }
    // The set bits below the prefix ending at prev; credits the outside points.
    int32_t Walk(int remaining, int prev, int32_t rank, const uint64_t* bits) {
        const int32_t* cell = Offset[remaining - 1][V - prev];
        if (remaining == 1) {
            const int c = LastClass();
            if (V - prev <= 64) {
                const uint64_t w = Window(bits, static_cast<uint32_t>(rank + cell[0]), c, prev);
                if (c == 2) Spread(w, prev);
                return detail::PopCount(w);
            }
            int32_t n = 0;
            for (int j = FirstAfter[c][prev]; j < ClassSize[c]; ++j) {
                const int y = Points[c][j];
                const uint32_t r = static_cast<uint32_t>(rank + cell[y - prev - 1]);
                if ((bits[r >> 6] >> (r & 63)) & 1) {
                    ++n;
                    if (c == 2) ++Acc[y];
                }
            }
            return n;
        }
        const int limit = Limit();
        int32_t n = 0;
        if (remaining == 2 && V - prev <= 65) {
            // The most numerous level: the last place's window without a call. The
            // class of the last place follows from the class taken here.
            int lastAfter[4] = {-1, -1, -1, -1};
            for (int c = 0; c < 3; ++c) {
                if (Need[c] == 0) continue;
                --Need[c];
                lastAfter[c] = LastClass();
                ++Need[c];
            }
            for (int y = prev + 1; y <= limit; ++y) {
                const int last = lastAfter[Class[y]];
                if (last < 0) continue;
                const int c = Class[y];
                const int32_t r = rank + cell[y - prev - 1] + Offset[0][V - y][0];
                const uint64_t w = Window(bits, static_cast<uint32_t>(r), last, y);
                if (!w) continue;
                if (last == 2) Spread(w, y);
                const int32_t s = detail::PopCount(w);
                n += s;
                if (c == 2) Acc[y] += s;
            }
            return n;
        }
        for (int y = prev + 1; y <= limit; ++y) {
            const int c = Class[y];
            if (Need[c] == 0) continue;
            --Need[c];
            const int32_t s = Walk(remaining - 1, y, rank + cell[y - prev - 1], bits);
            ++Need[c];
            n += s;
            if (c == 2) Acc[y] += s;
        }
        return n;
    }

    const int32_t (*Offset)[MaxPoints + 1][MaxPoints + 1] = nullptr;
    int V = 0, M = 0;
    int Need[4] = {0, 0, 0, 0};
    int ClassSize[3] = {0, 0, 0};
    uint64_t Mask[3][MaxPoints + 1] = {};
    uint8_t Class[MaxPoints + 2] = {};
    int8_t FirstAfter[3][MaxPoints + 1] = {};
    int8_t Points[3][MaxPoints] = {};
    int32_t Acc[MaxPoints + 2] = {}; // credits per point of the last walk
    int32_t Deltas[MaxPoints + 2] = {};
};

} // namespace corvina
