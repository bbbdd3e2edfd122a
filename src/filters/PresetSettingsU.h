#pragma once
// What a preset holds: the main window's settings and the Engines page, mapped to
// and from the sections and keys of a preset file.
#include <string>

#include "FilterSettingsU.h"
#include "core/MainSettingsU.h"
#include "files/IniFileU.h"
#include "files/PresetsU.h"

namespace corvina {

// Stores the displayed set of every enabled list (a failed commit raises its
// message and writes nothing), writes the preset file of `name` and rescans the
// store. Returns the file's full name. Raises ECorvinaError with the file system's
// message when the file cannot be written; the previous file then stays.
std::string SavePreset(TPresetsClass& presets, const std::string& name, const TMainSettings& main,
                       TFilterSettings& filters);

// The sections and keys SavePreset writes, from the settings as they are (no commit).
TIniFile PresetIni(const std::string& name, const TMainSettings& main,
                   const TFilterSettings& filters);

// Applies a preset file. A missing file changes nothing and gives false. A file that
// is not a preset (PROGRAM app other than "CV") changes nothing but the filters'
// redisplay and gives false. `imported`: a covering is held, so the block count
// stays. The filters are redisplayed from their lists in every case, also when a
// failure part-way raises.
bool LoadPreset(const std::string& fileName, TMainSettings& main, TFilterSettings& filters,
                bool imported);
// The same from a loaded INI (a preset's text).
bool LoadPresetFrom(const TIniFile& ini, TMainSettings& main, TFilterSettings& filters,
                    bool imported);

// Every setting a preset holds, one "SECTION.key = value" line each, in file order.
std::string PresetSettingsText(const std::string& name, const TMainSettings& main,
                               const TFilterSettings& filters);
// The settings a preset file gives when loaded into fresh settings, as above.
// Raises ECorvinaError "Preset file \"%s\" not found." or "\"%s\" is not a preset
// file." when the file is missing or not a preset.
std::string ShowPresetFile(const std::string& fileName);

} // namespace corvina
