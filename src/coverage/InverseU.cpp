/*
 * Computes the parameters of the complementary covering problem, and lists a covering's blocks as
 * the complements of their points.
 */
#include "InverseU.h"

#include <algorithm>

#include "SingleBlockCoverU.h"
#include "core/CoveringBlockU.h"
#include "core/ErrorsU.h"
#include "core/StringU.h"
#include "core/nCkU.h"

namespace corvina {

bool TInverseClass::InverseParameters(int v, int k, int t, int m, int& vI, int& kI, int& tI,
                                      int& mI) {
    // Complementing blocks and draws gives sizes v-k and v-m, and t becomes v-k-m+t. For example,
    // v=10, k=6, t=3, m=5 gives kI=4, mI=5, tI=2, which passes every check.
    vI = v;
    kI = v - k;
    mI = v - m;
    tI = v - k - m + t;
    return !(kI >= vI || kI < tI || mI < tI || tI < 1 || (kI == mI && mI == tI));
}

std::string TInverseClass::LabelText(int v, int k, int t, int m, int LBase, double LRate, int b) {
    std::string summary;
    int vI = 0, kI = 0, tI = 0, mI = 0;
    // A label is produced only when the single-block text and the inverse parameters both succeed.
    if (SingleBlockCoverText(v, k, t, m, LBase, LRate, b, summary) &&
        InverseParameters(v, k, t, m, vI, kI, tI, mI))
        return FormatText("Inverse c(%2.2d,%2.2d,%2.2d,%2.2d)", vI, kI, tI, mI);
    return InverseUnableText;
}

std::string TInverseClass::CoveringText(const std::vector<int32_t>& bestRanks, int v, int k,
                                        const TShortIntArray& myNumbers) {
    TBlockParameters params;
    if (!params.SetBlockParameters(v, k)) throw ECorvinaError(SingleBlockCoverFailureText);
    const TShortIntArray mapping = MyNumbersMapping(myNumbers, v);
    TShortIntArray points(k);
    TShortIntArray complement(v - k + 1);
    std::string text;
    // Blocks are listed in reverse order of bestRanks.
    for (auto it = bestRanks.rbegin(); it != bestRanks.rend(); ++it) {
        if (!BlockFromRank(*it, v, points))
            throw ECorvinaError(FormatText("Inverse - invalid block rank %d", *it));
        BuildComplement(params, points, complement);
        // subspan(1) leaves out entry 0 of the complement array, so the v-k complement points are
        // mapped and written.
        text += BlockToText(MapPoints(std::span(complement).subspan(1), mapping), " ") + "\r\n";
    }
    return text;
}

} // namespace corvina
