// The game slip set-up reader: whatever a file claims, a set-up that reads is within
// the reader's limits with every list as long as its count says, and a set-up written
// from what was read reads back to the same record.
#include "FuzzSupport.h"
#include "files/IniFileU.h"
#include "printing/GameSlipSetupU.h"

using namespace corvina;
using namespace corvina::printing;
using namespace corvina::fuzz;

namespace {

// Each list's length must equal its count, and each count must stay within its limit.
void CheckShape(const TPresetListRecord& r) {
    Require(!r.PresetName.empty(), "a name");
    Require(r.TotalFields >= 1 && r.TotalFields <= MaxSetupFields, "fields within the limit");
    Require(r.Fields.size() == static_cast<size_t>(r.TotalFields), "one entry per field");
    // DrawnBalls must be strictly below TotalBalls, so drawing 6 of 6 fails.
    for (const TSlipField& f : r.Fields)
        Require(f.TotalBalls >= 1 && f.TotalBalls <= MaxSetupBalls && f.DrawnBalls >= 1 &&
                    f.DrawnBalls <= MaxSetupDrawn && f.DrawnBalls < f.TotalBalls,
                "balls within the limits");
    // Unlike fields, which need at least one, panels may number zero.
    Require(r.TotalPanels >= 0 && r.TotalPanels <= MaxSetupPanels, "panels within the limit");
    Require(r.Panels.size() == static_cast<size_t>(r.TotalPanels), "one entry per panel");
    Require(r.ExtraMarks.size() == static_cast<size_t>(r.TotalExtraMarks) &&
                r.TotalExtraMarks <= MaxSetupMarks,
            "extra marks as counted");
    for (const TPanelRecord& p : r.Panels) {
        // Each panel's Numbers has one list per field, and the list for field f holds one entry
        // per ball in that field.
        Require(p.Numbers.size() == r.Fields.size(), "numbers for every field");
        for (size_t f = 0; f < r.Fields.size(); ++f)
            Require(p.Numbers[f].size() == static_cast<size_t>(r.Fields[f].TotalBalls),
                    "a position per number");
        Require(p.Marks.size() == static_cast<size_t>(r.TotalPanelMarks) &&
                    r.TotalPanelMarks <= MaxSetupMarks,
                "panel marks as counted");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = AsText(data, size);
    const std::string file = Scratch().Put("setup.ini", text);
    // ReadSetup returns null when it refuses the file.
    const auto r = ReadSetup(file);
    TIniFile ini;
    ini.LoadFromText(text);
    // The memory reader gets the same text plus the file name, and must agree with the file reader
    // on refusal and on the record.
    const auto fromIni = ReadSetupFrom(ini, file);
    Require((r == nullptr) == (fromIni == nullptr), "file and memory readers agree");
    if (!r) return 0;
    Require(*r == *fromIni, "file and memory readers read the same");
    CheckShape(*r);
    // An empty problem text means the writer will accept the record.
    Require(SetupProblem(*r).empty(), "a read set-up can be written");
    const std::string again = (Scratch().Path / "again.ini").string();
    WriteSetup(*r, again);
    auto back = ReadSetup(again);
    Require(back != nullptr, "a written set-up reads");
    // The record read back came from again.ini, so its FileName is set to the original's before
    // the two records are compared.
    back->FileName = r->FileName;
    Require(*back == *r, "a written set-up reads back the same");
    return 0;
}
