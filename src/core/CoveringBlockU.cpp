/*
 * Validates and stores v and k for a run, turns a rank into a block's sorted points and their
 * complement, and formats or maps points to the selected numbers. A TCoveringBlock keeps a
 * reference to the shared parameters and refills its Points and Complement in place whenever
 * ResetFromRank gives it a new rank.
 */
#include "CoveringBlockU.h"

#include <algorithm>
#include <cstring>

#include "ErrorsU.h"
#include "StringU.h"
#include "nCkU.h"

namespace corvina {

bool TBlockParameters::SetBlockParameters(int v, int k) {
    // Every check runs before any field changes, so a refusal leaves the old parameters whole.
    if (k < 1 || k > MaxBlockSize || v < k || v > MaxPoints || Binomial(v, k) <= 0) return false;
    CurrentPointCount = v;
    CurrentBlockSize = k;
    PossibleBlockCount = Binomial(v, k);
    // PointList[i] = i for 0..v gives BuildComplement a ready run of consecutive points to copy
    // from.
    PointList.resize(static_cast<size_t>(v) + 1);
    for (int i = 0; i <= v; ++i) PointList[i] = static_cast<int8_t>(i);
    return true;
}

void BuildComplement(const TBlockParameters& params, std::span<const int8_t> points,
                     std::span<int8_t> complement) {
    const int v = params.CurrentPointCount;
    const int k = static_cast<int>(points.size());
    if (complement.size() != static_cast<size_t>(v - k + 1) || k < 1) return;
    complement[0] = static_cast<int8_t>(v - k);
    int out = 1, idx = 0, c = 1;
    // Walks 1..v against the ascending points, writing each missing value, and leaves c one past
    // the last block point. With v = 6 and points {2, 4}, the complement gets 1 and 3, c ends at
    // 5, the tail is 2, and 5, 6 are copied from PointList.
    for (; c <= v && idx < k; ++c) {
        if (c == points[idx])
            ++idx;
        else if (out <= v - k)
            complement[out++] = static_cast<int8_t>(c);
    }
    // The points after the last block point are consecutive: copy them in one move,
    // unless the array already holds that tail.
    const int tail = v - k + 1 - out;
    if (tail > 0 && complement[out] != c)
        std::memcpy(&complement[out], &params.PointList[c], static_cast<size_t>(tail));
}

TCoveringBlock::TCoveringBlock(const TBlockParameters& params, int32_t rank)
    : Points(static_cast<size_t>(params.CurrentBlockSize), 0),
      Complement(static_cast<size_t>(params.CurrentPointCount - params.CurrentBlockSize + 1), 0),
      Params(params) {
    // Set here too, so the header holds v - k even when the first rank cannot be decoded.
    Complement[0] = static_cast<int8_t>(params.CurrentPointCount - params.CurrentBlockSize);
    ResetFromRank(rank);
}

void TCoveringBlock::ResetFromRank(int32_t rank) {
    // When the rank cannot be decoded, Points, Complement and Rank keep their previous values, yet
    // PendingRank and GuideIndex are still cleared.
    if (BlockFromRank(rank, Params.CurrentPointCount, Points)) {
        BuildComplement(Params, Points, Complement);
        Rank = rank;
    }
    PendingRank = -1;
    GuideIndex = -1;
}

std::string BlockToText(std::span<const int8_t> points, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i) out += separator;
        // A precision of 2 pads with zeros: point 7 is written "07", point 12 "12".
        out += FormatText("%2.2d", static_cast<int>(points[i]));
    }
    return out;
}

std::string RankToText(int32_t rank, int v, int k, const std::string& separator) {
    // Checked before the array is sized from k.
    if (k < 1 || k > MaxBlockSize) return std::string();
    TShortIntArray points(static_cast<size_t>(k));
    if (!BlockFromRank(rank, v, points)) return std::string();
    return BlockToText(points, separator);
}

TShortIntArray MyNumbersMapping(TShortIntArray numbers, int v) {
    // numbers is taken by value, so the sort touches only this copy.
    if (static_cast<int>(numbers.size()) != v) return {};
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TShortIntArray MapPoints(std::span<const int8_t> points, std::span<const int8_t> mapping) {
    TShortIntArray mapped(points.size());
    MapPointsInto(points, mapping, mapped);
    return mapped;
}

void MapPointsInto(std::span<const int8_t> points, std::span<const int8_t> mapping,
                   std::span<int8_t> mapped) {
    for (size_t i = 0; i < std::min(points.size(), mapped.size()); ++i) {
        const int8_t p = points[i];
        if (mapping.empty()) {
            mapped[i] = p;
            continue;
        }
        if (p < 1 || p > static_cast<int>(mapping.size()))
            throw ECorvinaError(FormatText("Point %d has no selected number.", p));
        // Point p maps to the p-th entry: with mapping {3, 8, 15}, point 2 becomes 8.
        mapped[i] = mapping[static_cast<size_t>(p) - 1];
    }
}

} // namespace corvina
