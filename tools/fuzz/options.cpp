// The program options: an "options.ini" text through the in-memory reading step, then
// through the whole read and write at start and exit in a scratch program folder.
// Options written at exit read back the same at the next start.
#include "FuzzSupport.h"
#include "files/IniFileU.h"
#include "files/OptionsU.h"

using namespace corvina;
using namespace corvina::fuzz;

namespace {

bool SameOptions(const TProgramOptions& a, const TProgramOptions& b) {
    return a.SpeedupMode == b.SpeedupMode && a.MaxMotherBlocksFocus == b.MaxMotherBlocksFocus &&
           a.ImprovementSoundMode == b.ImprovementSoundMode &&
           a.ImprovementSoundName == b.ImprovementSoundName &&
           a.ImprovementAutoSaveMode == b.ImprovementAutoSaveMode &&
           a.ImprovementAutoSaveDir == b.ImprovementAutoSaveDir &&
           a.NumberSeparator == b.NumberSeparator;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = AsText(data, size);
    TIniFile ini;
    ini.LoadFromText(text);
    TProgramOptions read;
    bool complete = true;
    try {
        ReadOptionsFrom(ini, read);
    } catch (const EConvertError&) {
        complete = false; // the separator, read last, then keeps its default
    }
    Require(!complete || read.NumberSeparator.empty() ||
                (FirstCharacter(read.NumberSeparator) == read.NumberSeparator &&
                 read.NumberSeparator != " " && !IsUnusableSeparator(read.NumberSeparator)),
            "separator is one usable character or none");

    const std::string folder = Scratch().Path.string();
    Scratch().Put(OptionsFileName, text);
    const TProgramOptions first = ReadOptions(folder);
    Require(!first.NumberSeparator.empty(), "a separator always");
    WriteOptions(folder, first);
    Require(SameOptions(ReadOptions(folder), first), "written options read back the same");
    return 0;
}
