// The compressed covering reader (.cvc), fed through a file. Whatever is accepted
// must be a proper covering of the header's parameters, one block per record.
#include "FuzzSupport.h"
#include "files/FileAnalyseU.h"

using namespace corvina;
using namespace corvina::fuzz;

namespace {

// Reads four bytes as a little-endian 32-bit integer: bytes 10 00 00 00 give 16. It is called only
// after the size has been checked against the header.
int32_t HeaderField(const uint8_t* data, size_t offset) {
    uint32_t u = 0;
    for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data[offset + i]) << (8 * i);
    return static_cast<int32_t>(u);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFileAnalyseClass a;
    // Analyse takes a file name, so the input first goes through the scratch folder.
    const bool valid = a.Analyse(SourceFile, Scratch().Put("input.cvc", AsText(data, size)), true);
    Require(valid || !a.FailReason.empty(), "a failed analysis says why");
    if (!valid) return 0;
    // An accepted file is the header followed by whole 4-byte records, nothing more.
    Require(size >= CompressedHeaderSize && (size - CompressedHeaderSize) % 4 == 0,
            "only whole records are accepted");
    // The header holds v at byte 4 and k at byte 8.
    const int32_t v = HeaderField(data, 4);
    const int32_t k = HeaderField(data, 8);
    Require(static_cast<size_t>(a.LineCount()) == (size - CompressedHeaderSize) / 4,
            "one line per record");
    Require(a.BlockSize == k, "block size is the header's k");
    Require(a.HighestPoint <= v, "points within 1..v");
    // Lines are counted from 1.
    for (int i = 1; i <= a.LineCount(); ++i) {
        TShortIntArray block;
        Require(a.GetMappedBlock(i, block), "every accepted line maps");
        // Each mapped block must be strictly ascending, which also rules out a point appearing
        // twice.
        for (size_t j = 0; j < block.size(); ++j)
            Require(block[j] >= 1 && block[j] <= a.PointCount &&
                        (j == 0 || block[j - 1] < block[j]),
                    "mapped block ascending within 1..PointCount");
    }
    return 0;
}
