// The draw history loader: the same bytes as clipboard text and as a file. It either
// fails with its own error or holds draws of numbers 0..99 whose texts match.
#include "FuzzSupport.h"
#include "core/ErrorsU.h"
#include "core/StringU.h"
#include "files/FileLoaderU.h"

#include <memory>
#include <optional>

using namespace corvina;
using namespace corvina::fuzz;

namespace {

// The loaded draws, or the error text.
struct TOutcome {
    std::unique_ptr<TFileLoader> Loader;
    std::string Error;
};

TOutcome Load(uint8_t source, const std::string& fileName, const std::optional<std::string>& text) {
    TOutcome outcome;
    try {
        outcome.Loader = std::make_unique<TFileLoader>(source, fileName, text);
    } catch (const ECorvinaError& e) {
        outcome.Error = e.what();
    }
    return outcome;
}

void CheckDraws(const TFileLoader& loader) {
    Require(static_cast<int>(loader.Draws.size()) == loader.DrawCount(), "one text per draw");
    for (int i = 1; i <= loader.DrawCount(); ++i) {
        const TShortIntArray draw = loader.GetDraw(i);
        Require(!draw.empty() && draw.size() <= 99, "draw of 1..99 numbers");
        for (const int8_t n : draw)
            Require(n >= 0 && n <= TFileLoader::MaxDrawNumber, "number 0..99");
        std::string text;
        Require(loader.DrawTexts.GetString(i, text) && text == JoinNumbers(draw, " "),
                "draw text matches the draw");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = AsText(data, size);
    const TOutcome clipboard = Load(SourceClipboard, "", text);
    if (clipboard.Loader) CheckDraws(*clipboard.Loader);
    const TOutcome file = Load(SourceFile, Scratch().Put("history.txt", text), std::nullopt);
    if (file.Loader) CheckDraws(*file.Loader);
    if (text.empty()) return 0; // the clipboard then holds no text
    Require(clipboard.Error == file.Error, "file and clipboard fail alike");
    if (file.Loader)
        Require(file.Loader->Draws == clipboard.Loader->Draws, "file and clipboard draws equal");
    return 0;
}
