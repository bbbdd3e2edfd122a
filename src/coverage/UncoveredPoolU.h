#pragma once
// The m-subsets a covering lacks, kept for candidates aimed at one of them. Made from
// the counts, a subset is then listed when its count falls below L; one covered again
// stays listed until a draw or a compaction finds it so and drops it. Every lacking
// subset is therefore listed, and the engine's apply pays one test per subset that
// loses its last needed block.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvina {

class TUncoveredPool {
  public:
    // Forgets every entry; ranks 0..total-1 may be listed.
    void Clear(int32_t total) {
        Total = total < 0 ? 0 : total;
        Listed.assign((static_cast<size_t>(Total) + 63) / 64, 0);
        Ranks.clear();
    }
    void Add(int32_t rank) {
        if (rank < 0 || rank >= Total) return;
        const size_t w = static_cast<size_t>(rank) >> 6;
        const uint64_t bit = uint64_t{1} << (rank & 63);
        if (Listed[w] & bit) return;
        Listed[w] |= bit;
        Ranks.push_back(rank);
    }
    // A listed rank for which `lacking(rank)` holds, uniformly among them, or -1 when
    // none does; `pick(n)` draws 0..n-1. Ranks found covered are dropped on the way.
    template <class Lacking, class Pick> int32_t Draw(Lacking&& lacking, Pick&& pick) {
        while (!Ranks.empty()) {
            const auto n = static_cast<int32_t>(Ranks.size());
            int32_t i = pick(n);
            if (i < 0 || i >= n) i = 0;
            const int32_t r = Ranks[static_cast<size_t>(i)];
            if (lacking(r)) return r;
            Ranks[static_cast<size_t>(i)] = Ranks.back();
            Ranks.pop_back();
            Listed[static_cast<size_t>(r) >> 6] &= ~(uint64_t{1} << (r & 63));
        }
        return -1;
    }
    // Drops every entry for which `lacking(rank)` no longer holds.
    template <class Lacking> void Compact(Lacking&& lacking) {
        size_t kept = 0;
        for (const int32_t r : Ranks)
            if (lacking(r))
                Ranks[kept++] = r;
            else
                Listed[static_cast<size_t>(r) >> 6] &= ~(uint64_t{1} << (r & 63));
        Ranks.resize(kept);
    }
    bool Lists(int32_t rank) const {
        return rank >= 0 && rank < Total &&
               (Listed[static_cast<size_t>(rank) >> 6] >> (rank & 63) & 1) != 0;
    }
    size_t Size() const { return Ranks.size(); }

  private:
    int32_t Total = 0;
    std::vector<uint64_t> Listed;
    std::vector<int32_t> Ranks;
};

} // namespace corvina
