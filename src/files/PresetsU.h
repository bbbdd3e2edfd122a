#pragma once
// The presets store: one INI file per named snapshot of the settings, kept in the
// folder "Presets" of the program folder. This unit finds, names, lists, writes and
// deletes the files; what goes into them is filters/PresetSettingsU.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/BaseStoreU.h"
#include "core/TypesU.h"

namespace corvina {

class TIniFile;

inline constexpr const char* PresetsFolderName = "Presets";
inline constexpr const char* PresetAppName = "CV";
inline constexpr const char* PresetVersion = "1.8.3b";

// The frame's texts.
inline constexpr const char* LoadPresetQuestion =
    "Load preset %s? Any previous settings will be lost.";
inline constexpr const char* PresetLoadedText = "Preset %s successfully loaded.";
inline constexpr const char* SavePresetCaption = "Save Preset";
inline constexpr const char* SavePresetPrompt = "Enter a name for the new preset...";
inline constexpr const char* OverwritePresetQuestion = "Preset %s already exists. Overwrite?";
inline constexpr const char* PresetSavedText = "Preset %s successfully saved.";
inline constexpr const char* DeletePresetQuestion = "Delete preset %s?";

// One valid preset file.
struct TPresetListRecord {
    std::string FileName; // full path
    std::string PresetName;
    int32_t v = 0, k = 0, t = 0, m = 0;
};

// Which presets the list shows; the caller derives it from the run state: every
// preset while nothing is held, only those of the held v and k while a covering is
// imported, running or paused, none during a full construction.
enum TPresetFilter : uint8_t { pfAll = 0, pfMatchingVK = 1, pfNone = 2 };

class TPresetsClass {
  public:
    // `programFolder` empty: no folder; Rescan then lists nothing.
    explicit TPresetsClass(const std::string& programFolder);
    TPresetsClass(const TPresetsClass&) = delete;
    TPresetsClass& operator=(const TPresetsClass&) = delete;

    // "<program folder>/Presets" (empty when there is no program folder).
    const std::string& Folder() const { return PresetsFolder; }
    // The file a preset of this name is stored in: the sanitized name (or "Noname")
    // plus ".ini", in Folder().
    std::string PresetFileName(const std::string& name) const;

    // Creates the folder when missing, reads the header of every "*.ini" file in it
    // (extension compared without regard to case) into AllPresets, ordered by file
    // name, then rebuilds ShownPresets with the last VisibleList arguments.
    void Rescan();
    // The header of a preset file, or null when the file is unreadable or not a
    // preset: PROGRAM app "CV", a non-empty presetname, and COVERING v, k, t, m
    // present and integers.
    static std::unique_ptr<TPresetListRecord> ReadHeader(const std::string& fileName);
    // Rebuilds ShownPresets: entries of AllPresets passing the filter, sorted by
    // preset name without regard to ASCII case. The arguments are kept for Rescan.
    const std::vector<const TPresetListRecord*>& VisibleList(TPresetFilter filter, int v, int k);

    // Deletes a preset file; on success rescans. False (and the lists unchanged)
    // when the file could not be deleted.
    bool DeletePreset(const std::string& fileName);

    // Writes the INI as a preset file (the sections spaced, see SpaceSections),
    // replacing the file in one step so that a failed or interrupted write leaves the
    // previous file as it was. Creates the folder when missing. Raises ECorvinaError
    // with the file system's message when the file cannot be written.
    void WritePresetFile(const std::string& fileName, const TIniFile& ini) const;

    TRecordStore<TPresetListRecord> AllPresets;
    // Refers to entries of AllPresets; valid until the next Rescan.
    std::vector<const TPresetListRecord*> ShownPresets;

  private:
    std::string PresetsFolder;
    TPresetFilter LastFilter = pfAll;
    int LastV = 0, LastK = 0;
};

// "T" for true, "F" for false, one character per element in index order.
std::string FlagsToText(const TBooleanArray& flags);
// One element per character, true only for "T".
TBooleanArray TextToFlags(std::string_view text);

// The sections and keys as lines ("[SECTION]", "key=value", CR LF ends), without
// any empty line.
std::string PlainIniText(const TIniFile& ini);
// An empty line before every line that contains "[": the file starts with an empty
// line and one separates the sections (also before a value line holding "[").
std::string SpaceSections(std::string_view text);

} // namespace corvina
