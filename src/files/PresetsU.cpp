/*
 * Implements the presets store. The constructor fixes the presets folder under the program folder,
 * Rescan fills AllPresets from the header of each valid ".ini" file in that folder, and
 * VisibleList picks from AllPresets the records that ShownPresets holds. VisibleList remembers its
 * arguments, so Rescan and DeletePreset rebuild the shown list with the same filter. ShownPresets
 * holds pointers into AllPresets, so it must be rebuilt after every Clear. WritePresetFile formats
 * an INI with PlainIniText and SpaceSections before replacing the file in one step.
 */
#include "PresetsU.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "FileIOU.h"
#include "IniFileU.h"
#include "core/StringU.h"

namespace corvina {

namespace fs = std::filesystem;

namespace {

// A key that is missing or empty fails here instead of taking a default; for example "v=" makes
// the whole header invalid.
bool ReadRequiredInteger(const TIniFile& ini, const char* key, int32_t& value) {
    const std::string text = ini.ReadString("COVERING", key, "");
    return !text.empty() && TryStrToInt(text, value);
}

} // namespace

TPresetsClass::TPresetsClass(const std::string& programFolder) {
    if (!programFolder.empty())
        PresetsFolder = (fs::path(programFolder) / PresetsFolderName).string();
}

std::string TPresetsClass::PresetFileName(const std::string& name) const {
    return (fs::path(PresetsFolder) / (SanitizeFileName(name) + ".ini")).string();
}

void TPresetsClass::Rescan() {
    // Cleared before AllPresets.Clear because its pointers refer to the records that Clear drops.
    ShownPresets.clear();
    AllPresets.Clear();
    if (!PresetsFolder.empty()) {
        std::error_code ec;
        // A failure is ignored here; the iterator below then sets ec and the loop lists nothing.
        // The loop stops at the first iteration error and keeps the files found so far.
        fs::create_directories(PresetsFolder, ec);
        std::vector<std::string> files;
        for (fs::directory_iterator it(PresetsFolder, ec), end; !ec && it != end;
             it.increment(ec)) {
            const fs::path& p = it->path();
            if (SameTextAscii(p.extension().string(), ".ini")) files.push_back(p.string());
        }
        // The listing order of the file system is arbitrary; keep it stable.
        std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
            return CompareTextAscii(a, b) < 0;
        });
        for (const std::string& file : files)
            if (auto record = ReadHeader(file)) AllPresets.AddRecord(std::move(record));
    }
    // Before any VisibleList call this uses pfAll with v and k 0.
    VisibleList(LastFilter, LastV, LastK);
}

std::unique_ptr<TPresetListRecord> TPresetsClass::ReadHeader(const std::string& fileName) {
    // Any exception from loading or reading returns null, so one bad file is skipped and the scan
    // goes on.
    try {
        std::error_code ec;
        if (!fs::is_regular_file(fileName, ec)) return nullptr;
        TIniFile ini;
        if (!ini.LoadFromFile(fileName)) return nullptr;
        if (!ini.SectionExists("PROGRAM") || ini.ReadString("PROGRAM", "app", "") != PresetAppName)
            return nullptr;
        auto record = std::make_unique<TPresetListRecord>();
        record->FileName = fileName;
        record->PresetName = ini.ReadString("PROGRAM", "presetname", "");
        if (record->PresetName.empty() || !ini.SectionExists("COVERING")) return nullptr;
        if (!ReadRequiredInteger(ini, "v", record->v) ||
            !ReadRequiredInteger(ini, "k", record->k) ||
            !ReadRequiredInteger(ini, "t", record->t) || !ReadRequiredInteger(ini, "m", record->m))
            return nullptr;
        return record;
    } catch (const std::exception&) {
        return nullptr;
    }
}

const std::vector<const TPresetListRecord*>& TPresetsClass::VisibleList(TPresetFilter filter, int v,
                                                                        int k) {
    LastFilter = filter;
    LastV = v;
    LastK = k;
    ShownPresets.clear();
    // The arguments are still stored, so a later Rescan keeps showing nothing.
    if (filter == pfNone) return ShownPresets;
    // AllPresets is indexed from 1.
    for (int i = 1; i <= AllPresets.Count(); ++i) {
        const TPresetListRecord* r = AllPresets.GetRecord(i);
        if (filter == pfAll || (r->v == v && r->k == k)) ShownPresets.push_back(r);
    }
    // The stable sort keeps the file-name order from Rescan among presets with the same name.
    std::stable_sort(ShownPresets.begin(), ShownPresets.end(),
                     [](const TPresetListRecord* a, const TPresetListRecord* b) {
                         return CompareTextAscii(a->PresetName, b->PresetName) < 0;
                     });
    return ShownPresets;
}

bool TPresetsClass::DeletePreset(const std::string& fileName) {
    std::error_code ec;
    // A file that does not exist gives false from remove without an error, so nothing is
    // rescanned.
    if (!fs::remove(fileName, ec) || ec) return false;
    Rescan();
    return true;
}

void TPresetsClass::WritePresetFile(const std::string& fileName, const TIniFile& ini) const {
    // A folder that cannot be made shows as the file's own failure below.
    std::error_code ec;
    const fs::path folder = fs::path(fileName).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    WriteFileAtomically(fileName, SpaceSections(PlainIniText(ini)));
}

std::string FlagsToText(const TBooleanArray& flags) {
    std::string text;
    text.reserve(flags.size());
    for (bool f : flags) text += f ? 'T' : 'F';
    return text;
}

TBooleanArray TextToFlags(std::string_view text) {
    // Any character other than 'T' reads as false; for example "TxF" gives true, false, false.
    TBooleanArray flags(text.size());
    for (size_t i = 0; i < text.size(); ++i) flags[i] = text[i] == 'T';
    return flags;
}

std::string PlainIniText(const TIniFile& ini) {
    std::string out;
    for (const std::string& section : ini.ReadSections()) {
        out += '[';
        out += section;
        out += "]\r\n";
        for (const std::string& key : ini.ReadSectionKeys(section)) {
            out += key;
            out += '=';
            out += ini.ReadString(section, key, "");
            out += "\r\n";
        }
    }
    return out;
}

std::string SpaceSections(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const std::string& line : SplitLines(text)) {
        if (line.find('[') != std::string::npos) out += "\r\n";
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace corvina
