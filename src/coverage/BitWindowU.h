#pragma once
// Reading the count bit sets of the exchange walk and the exchange fan: 64 bits from
// any bit position, and their popcount.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace corvina::detail {

inline int32_t PopCount(uint64_t x) {
#if defined(__POPCNT__) || !defined(__x86_64__)
    return std::popcount(x);
#else
    // Without the instruction the library call costs more than this.
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int32_t>((x * 0x0101010101010101ULL) >> 56);
#endif
}

// Bits base .. base + 63 of `bits` (bit r in word r / 64; the set has one word of
// padding after its last bit).
inline uint64_t BitsFrom(const uint64_t* bits, uint32_t base) {
    const size_t w = base >> 6;
    const unsigned __int128 pair = (static_cast<unsigned __int128>(bits[w + 1]) << 64) | bits[w];
    return static_cast<uint64_t>(pair >> (base & 63));
}

} // namespace corvina::detail
