/*
 * Reads, checks and writes game slip set-ups kept as ini files, and lists those found in one
 * folder. ReadSetup guards the file, then ReadSetupFrom reads sections in a fixed order and gives
 * null at the first missing section or out-of-range count. WriteSetup writes a record only after
 * SetupProblem accepts it. It writes through SetupIni, which builds keys with the same helpers the
 * reader uses. TPrinterPresetsClass holds the folder, and both Open and DeleteSetup end in Rescan,
 * which rebuilds the list from disk.
 */
#include "printing/GameSlipSetupU.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/StringU.h"

namespace corvina::printing {

namespace fs = std::filesystem;

namespace {

std::string FieldSection(int n) {
    return FormatText("FIELD#%d", n);
}
std::string PanelSection(int n) {
    return FormatText("PANEL#%d", n);
}
// Number 7 of field 1 gives "Num07F1X". %2.2d pads to at least two digits, so number 100 gives
// "Num100F1X".
std::string NumberKeyX(int j, int f) {
    return FormatText("Num%2.2dF%dX", j, f);
}
std::string NumberKeyY(int j, int f) {
    return FormatText("Num%2.2dF%dY", j, f);
}
std::string MarkKeyX(int i) {
    return FormatText("Mark%2.2dX", i);
}
std::string MarkKeyY(int i) {
    return FormatText("Mark%2.2dY", i);
}

// A missing key reads as 0, which every count range starting at 1 rejects.
int32_t IntOf(const TIniFile& ini, std::string_view section, std::string_view key) {
    return ini.ReadIntegerDef(section, key, 0);
}

// Missing or unparsable text gives 0 rather than a failure, so a file with absent positions still
// reads, with those coordinates at 0.
double FloatOf(const TIniFile& ini, std::string_view section, std::string_view key) {
    double value = 0;
    return TryStrToFloat(ini.ReadString(section, key, ""), value) ? value : 0;
}

TSlipPoint PointOf(const TIniFile& ini, std::string_view section, const std::string& keyX,
                   const std::string& keyY) {
    return {FloatOf(ini, section, keyX), FloatOf(ini, section, keyY)};
}

// The list ends with exactly `count` points, from Mark01X/Mark01Y onward.
void ReadMarks(const TIniFile& ini, std::string_view section, int count, TPointsList& marks) {
    marks.clear();
    marks.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
        marks.push_back(PointOf(ini, section, MarkKeyX(i), MarkKeyY(i)));
}

bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

bool Finite(const TSlipPoint& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

void WriteFloat(TIniFile& ini, std::string_view section, std::string_view key, double value) {
    ini.WriteString(section, key, FormatFloatG(value));
}

void WriteMarks(TIniFile& ini, std::string_view section, const TPointsList& marks) {
    for (size_t i = 0; i < marks.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        WriteFloat(ini, section, MarkKeyX(n), marks[i].X);
        WriteFloat(ini, section, MarkKeyY(n), marks[i].Y);
    }
}

} // namespace

// Returns null for a path that is not a regular file, whose size cannot be read, that is larger
// than MaxSetupFileBytes or that fails to load. It also returns null on any standard exception,
// which lets Rescan skip such files.
std::unique_ptr<TPresetListRecord> ReadSetup(const std::string& fileName) {
    try {
        std::error_code ec;
        if (!fs::is_regular_file(fileName, ec)) return nullptr;
        // The largest set-up the limits allow is under 2 MB of text.
        const auto size = fs::file_size(fileName, ec);
        if (ec || size > MaxSetupFileBytes) return nullptr;
        TIniFile ini;
        if (!ini.LoadFromFile(fileName)) return nullptr;
        return ReadSetupFrom(ini, fileName);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Only sections and counts are required; every position key is read, and a missing one becomes 0.
// Positions and the mark's look are not checked for range or finiteness here; SetupProblem checks
// those.
std::unique_ptr<TPresetListRecord> ReadSetupFrom(const TIniFile& ini, const std::string& fileName) {
    // 1. The product and the version.
    if (ini.ReadString("PRESETINFO", "AppName", "") != SetupAppName ||
        ini.ReadString("PRESETINFO", "Version", "") != SetupVersion)
        return nullptr;
    auto r = std::make_unique<TPresetListRecord>();
    r->FileName = fileName;
    // 2. A name and at least one field.
    r->PresetName = Trim(ini.ReadString("PRESETINFO", "PresetName", ""));
    r->TotalFields = IntOf(ini, "PRESETINFO", "TotalFields");
    // The name is trimmed before the empty test, so a name of blanks counts as missing.
    if (r->PresetName.empty() || !InRange(r->TotalFields, 1, MaxSetupFields)) return nullptr;
    // 3. The fields.
    for (int n = 1; n <= r->TotalFields; ++n) {
        const std::string section = FieldSection(n);
        if (!ini.SectionExists(section)) return nullptr;
        // Drawn must be below total: 6 of 49 passes, 49 of 49 is refused.
        TSlipField field{IntOf(ini, section, "TotalBalls"), IntOf(ini, section, "DrawnBalls")};
        if (!InRange(field.TotalBalls, 1, MaxSetupBalls) ||
            !InRange(field.DrawnBalls, 1, MaxSetupDrawn) || field.DrawnBalls >= field.TotalBalls)
            return nullptr;
        r->Fields.push_back(field);
    }
    // 4. The slip.
    if (!ini.SectionExists("GAMESLIP")) return nullptr;
    r->TopX = FloatOf(ini, "GAMESLIP", "TopX");
    r->TopY = FloatOf(ini, "GAMESLIP", "TopY");
    r->MultiplierX = FloatOf(ini, "GAMESLIP", "MultiplierX");
    r->MultiplierY = FloatOf(ini, "GAMESLIP", "MultiplierY");
    r->TotalPanels = IntOf(ini, "GAMESLIP", "TotalPanels");
    r->TotalPanelMarks = IntOf(ini, "GAMESLIP", "TotalPanelMarks");
    r->TotalExtraMarks = IntOf(ini, "GAMESLIP", "TotalExtraMarks");
    // Zero panels passes here, though the editor's Problems rejects it.
    if (!InRange(r->TotalPanels, 0, MaxSetupPanels) ||
        !InRange(r->TotalPanelMarks, 0, MaxSetupMarks) ||
        !InRange(r->TotalExtraMarks, 0, MaxSetupMarks))
        return nullptr;
    // 5. The panels.
    r->Panels.reserve(static_cast<size_t>(r->TotalPanels));
    for (int n = 1; n <= r->TotalPanels; ++n) {
        const std::string section = PanelSection(n);
        if (!ini.SectionExists(section)) return nullptr;
        TPanelRecord panel;
        panel.TopX = FloatOf(ini, section, "TopX");
        panel.TopY = FloatOf(ini, section, "TopY");
        // Every field gets one point per ball. The counts were range-checked above, which bounds
        // these loops.
        for (int f = 1; f <= r->TotalFields; ++f) {
            TPointsList numbers;
            const int balls = r->Fields[static_cast<size_t>(f) - 1].TotalBalls;
            numbers.reserve(static_cast<size_t>(balls));
            for (int j = 1; j <= balls; ++j)
                numbers.push_back(PointOf(ini, section, NumberKeyX(j, f), NumberKeyY(j, f)));
            panel.Numbers.push_back(std::move(numbers));
        }
        ReadMarks(ini, section, r->TotalPanelMarks, panel.Marks);
        r->Panels.push_back(std::move(panel));
    }
    // 6. The extra marks.
    if (!ini.SectionExists("EXTRAMARKS")) return nullptr;
    ReadMarks(ini, "EXTRAMARKS", r->TotalExtraMarks, r->ExtraMarks);
    // 7. The look of a mark.
    if (!ini.SectionExists("MARKTYPE")) return nullptr;
    const int32_t type = IntOf(ini, "MARKTYPE", "MarkType");
    // The type is narrowed to uint8_t, so wider values are refused rather than wrapped.
    if (!InRange(type, 0, 255)) return nullptr;
    r->MarkType = static_cast<uint8_t>(type);
    r->MarkTransparency = IntOf(ini, "MARKTYPE", "MarkTransparency");
    r->MarkWidth = FloatOf(ini, "MARKTYPE", "MarkWidth");
    r->MarkHeight = FloatOf(ini, "MARKTYPE", "MarkHeight");
    r->MarkRadius = FloatOf(ini, "MARKTYPE", "MarkRadius");
    r->MarkLetter = ini.ReadString("MARKTYPE", "MarkLetter", "");
    return r;
}

// Returns the first problem as a message, or an empty string. Unlike the reader, it demands that
// every list's length equals its Total field and that no stored double is infinite or NaN.
std::string SetupProblem(const TPresetListRecord& s) {
    if (Trim(s.PresetName).empty() || Trim(s.PresetName) != s.PresetName ||
        s.PresetName.find_first_of("\r\n") != std::string::npos)
        return "The set-up needs a name without blanks at its ends or line breaks.";
    if (!InRange(s.TotalFields, 1, MaxSetupFields) ||
        s.Fields.size() != static_cast<size_t>(s.TotalFields))
        return FormatText("A set-up has 1 to %d fields.", MaxSetupFields);
    for (const TSlipField& f : s.Fields)
        if (!InRange(f.TotalBalls, 1, MaxSetupBalls) || !InRange(f.DrawnBalls, 1, MaxSetupDrawn) ||
            f.DrawnBalls >= f.TotalBalls)
            return FormatText("A field has 1 to %d balls, of which 1 to %d (and fewer than all) "
                              "are drawn.",
                              MaxSetupBalls, MaxSetupDrawn);
    if (!InRange(s.TotalPanels, 0, MaxSetupPanels) ||
        s.Panels.size() != static_cast<size_t>(s.TotalPanels))
        return FormatText("A slip has 0 to %d panels.", MaxSetupPanels);
    if (!InRange(s.TotalPanelMarks, 0, MaxSetupMarks) ||
        !InRange(s.TotalExtraMarks, 0, MaxSetupMarks) ||
        s.ExtraMarks.size() != static_cast<size_t>(s.TotalExtraMarks))
        return FormatText("A slip has 0 to %d marks of each kind.", MaxSetupMarks);
    // `finite` accumulates instead of returning at once, so a panel with a wrong list length is
    // reported even when a non-finite value came earlier.
    bool finite = std::isfinite(s.TopX) && std::isfinite(s.TopY) && std::isfinite(s.MultiplierX) &&
                  std::isfinite(s.MultiplierY) && std::isfinite(s.MarkWidth) &&
                  std::isfinite(s.MarkHeight) && std::isfinite(s.MarkRadius);
    for (const TSlipPoint& p : s.ExtraMarks) finite = finite && Finite(p);
    for (const TPanelRecord& panel : s.Panels) {
        if (panel.Numbers.size() != s.Fields.size() ||
            panel.Marks.size() != static_cast<size_t>(s.TotalPanelMarks))
            return "Every panel needs the positions of every field's numbers and of its marks.";
        for (size_t f = 0; f < s.Fields.size(); ++f)
            if (panel.Numbers[f].size() != static_cast<size_t>(s.Fields[f].TotalBalls))
                return "Every panel needs the positions of every field's numbers and of its marks.";
        finite = finite && std::isfinite(panel.TopX) && std::isfinite(panel.TopY);
        for (const TPointsList& list : panel.Numbers)
            for (const TSlipPoint& p : list) finite = finite && Finite(p);
        for (const TSlipPoint& p : panel.Marks) finite = finite && Finite(p);
    }
    if (!finite) return "Every position and size must be a number.";
    // An empty letter passes here; only the editor's Problems demands one for letter marks.
    if (s.MarkLetter.find_first_of("\r\n") != std::string::npos ||
        TrimBlanks(s.MarkLetter).size() != s.MarkLetter.size())
        return "The mark letter holds no line break and no blanks at its ends.";
    return {};
}

// Counts come from the Total fields and lists are written at their real lengths. These agree once
// SetupProblem has passed, which WriteSetup ensures before calling this.
TIniFile SetupIni(const TPresetListRecord& s) {
    TIniFile ini;
    ini.WriteString("PRESETINFO", "AppName", SetupAppName);
    ini.WriteString("PRESETINFO", "Version", SetupVersion);
    ini.WriteString("PRESETINFO", "PresetName", s.PresetName);
    ini.WriteInteger("PRESETINFO", "TotalFields", s.TotalFields);
    for (size_t n = 0; n < s.Fields.size(); ++n) {
        const std::string section = FieldSection(static_cast<int>(n) + 1);
        ini.WriteInteger(section, "TotalBalls", s.Fields[n].TotalBalls);
        ini.WriteInteger(section, "DrawnBalls", s.Fields[n].DrawnBalls);
    }
    WriteFloat(ini, "GAMESLIP", "TopX", s.TopX);
    WriteFloat(ini, "GAMESLIP", "TopY", s.TopY);
    WriteFloat(ini, "GAMESLIP", "MultiplierX", s.MultiplierX);
    WriteFloat(ini, "GAMESLIP", "MultiplierY", s.MultiplierY);
    ini.WriteInteger("GAMESLIP", "TotalPanels", s.TotalPanels);
    ini.WriteInteger("GAMESLIP", "TotalPanelMarks", s.TotalPanelMarks);
    ini.WriteInteger("GAMESLIP", "TotalExtraMarks", s.TotalExtraMarks);
    for (size_t n = 0; n < s.Panels.size(); ++n) {
        const TPanelRecord& panel = s.Panels[n];
        const std::string section = PanelSection(static_cast<int>(n) + 1);
        WriteFloat(ini, section, "TopX", panel.TopX);
        WriteFloat(ini, section, "TopY", panel.TopY);
        for (size_t f = 0; f < panel.Numbers.size(); ++f)
            for (size_t j = 0; j < panel.Numbers[f].size(); ++j) {
                const int jj = static_cast<int>(j) + 1, ff = static_cast<int>(f) + 1;
                WriteFloat(ini, section, NumberKeyX(jj, ff), panel.Numbers[f][j].X);
                WriteFloat(ini, section, NumberKeyY(jj, ff), panel.Numbers[f][j].Y);
            }
        WriteMarks(ini, section, panel.Marks);
    }
    // The reader wants the section even without extra marks; a section is made by its
    // first key, so it holds the count (which only people reading the file use).
    ini.WriteString("EXTRAMARKS", "Count", std::to_string(s.TotalExtraMarks));
    WriteMarks(ini, "EXTRAMARKS", s.ExtraMarks);
    ini.WriteInteger("MARKTYPE", "MarkType", s.MarkType);
    ini.WriteInteger("MARKTYPE", "MarkTransparency", s.MarkTransparency);
    WriteFloat(ini, "MARKTYPE", "MarkWidth", s.MarkWidth);
    WriteFloat(ini, "MARKTYPE", "MarkHeight", s.MarkHeight);
    WriteFloat(ini, "MARKTYPE", "MarkRadius", s.MarkRadius);
    ini.WriteString("MARKTYPE", "MarkLetter", s.MarkLetter);
    return ini;
}

// A rejected record throws its SetupProblem message before anything on disk changes.
void WriteSetup(const TPresetListRecord& setup, const std::string& fileName) {
    const std::string problem = SetupProblem(setup);
    if (!problem.empty()) throw ECorvinaError(problem);
    // A folder that cannot be made shows as the file's own failure below.
    std::error_code ec;
    const fs::path folder = fs::path(fileName).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    SetupIni(setup).SaveToFile(fileName);
}

// "setups" becomes "setups/", so names can be appended directly. A folder that cannot be made is
// ignored, and the scan then finds nothing.
void TPrinterPresetsClass::Open(const std::string& folder) {
    SetupsFolder = folder;
    if (!SetupsFolder.empty() && SetupsFolder.back() != '/') SetupsFolder += '/';
    std::error_code ec;
    if (!SetupsFolder.empty()) fs::create_directories(SetupsFolder, ec);
    Rescan();
}

// The list is rebuilt from nothing on each call. A directory error ends the scan with the files
// found so far. The extension test ignores ASCII case, and files ReadSetup refuses are left out
// without notice.
void TPrinterPresetsClass::Rescan() {
    Setups.Clear();
    if (SetupsFolder.empty()) return;
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::directory_iterator it(SetupsFolder, ec), end; !ec && it != end; it.increment(ec))
        if (SameTextAscii(it->path().extension().string(), ".ini"))
            files.push_back(it->path().string());
    // The listing order of the file system is arbitrary: equal names keep file order.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        if (auto record = ReadSetup(file)) Setups.AddRecord(std::move(record));
    Setups.Sort([](const std::unique_ptr<TPresetListRecord>& a,
                   const std::unique_ptr<TPresetListRecord>& b) {
        return CompareTextAscii(a->PresetName, b->PresetName);
    });
}

// The name is trimmed and passed through SanitizeFileName. Whether that file exists is not
// checked.
std::string TPrinterPresetsClass::SetupFileName(const std::string& name) const {
    return SetupsFolder + SanitizeFileName(Trim(name)) + ".ini";
}

// Returns false when the file was absent or could not be removed. The list is rescanned either
// way, so it matches the folder afterwards.
bool TPrinterPresetsClass::DeleteSetup(const std::string& fileName) {
    std::error_code ec;
    const bool removed = fs::remove(fileName, ec) && !ec;
    Rescan();
    return removed;
}

} // namespace corvina::printing
