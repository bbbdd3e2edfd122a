// The covering text analysis: the same bytes as clipboard text and as a text file.
// Whatever is accepted must be a proper covering, and both sources must agree.
#include "FuzzSupport.h"
#include "files/FileAnalyseU.h"

using namespace corvina;
using namespace corvina::fuzz;

namespace {

void CheckAccepted(const TFileAnalyseClass& a) {
    Require(a.BlockSize >= 1 && a.BlockSize <= 12, "block size 1..12");
    Require(a.PointCount >= a.BlockSize && a.PointCount <= 99, "point count");
    Require(a.HighestPoint >= a.PointCount && a.HighestPoint <= 99, "highest point");
    for (int i = 1; i <= a.LineCount(); ++i) {
        TShortIntArray block;
        Require(a.GetMappedBlock(i, block), "every accepted line maps");
        Require(static_cast<int>(block.size()) == a.BlockSize, "mapped block size");
        for (size_t j = 0; j < block.size(); ++j) {
            Require(block[j] >= 1 && block[j] <= a.PointCount, "mapped point in 1..PointCount");
            Require(j == 0 || block[j - 1] < block[j], "mapped block ascending");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = AsText(data, size);
    TFileAnalyseClass clipboard;
    const bool valid = clipboard.Analyse(SourceClipboard, "", false, text);
    if (valid) CheckAccepted(clipboard);
    Require(valid || !clipboard.FailReason.empty(), "a failed analysis says why");

    TFileAnalyseClass file;
    const bool fileValid = file.Analyse(SourceFile, Scratch().Put("input.txt", text), false);
    if (text.empty()) return 0; // the clipboard then holds no text; the file has no block
    Require(fileValid == valid, "file and clipboard agree on validity");
    Require(file.LineCount() == clipboard.LineCount(), "file and clipboard agree on lines");
    for (int i = 1; i <= file.LineCount(); ++i)
        Require(file.GetLine(i) == clipboard.GetLine(i), "file and clipboard lines equal");
    Require(file.PointMap == clipboard.PointMap && file.BlockSize == clipboard.BlockSize,
            "file and clipboard agree on the map");
    return 0;
}
