/*
 * Moves program options between TProgramOptions, an INI file in the program folder and the strings
 * of an options window. ReadOptions loads the file through ReadOptionsFrom and falls back key by
 * key to the defaults. It then turns off sound and auto-save when their file or folder is gone,
 * and puts a space in for a missing separator. WriteOptions merges the values into what the file
 * already holds. CheckOptionsControls runs ApplyOptionsControls on objects of its own to find the
 * field that fails.
 */
#include "OptionsU.h"

#include <exception>
#include <filesystem>

#include "IniFileU.h"
#include "core/ErrorsU.h"

namespace corvina {

namespace fs = std::filesystem;

namespace {

constexpr const char* SecOptimization = "OPTIMIZATION";
constexpr const char* SecImprovement = "IMPROVEMENTACTIONS";
constexpr const char* SecBlocksDisplay = "BLOCKSDISPLAY";

std::string OptionsPath(const std::string& programFolder) {
    return (fs::path(programFolder) / OptionsFileName).string();
}

bool FileExists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && fs::is_regular_file(name, ec);
}

bool DirectoryExists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && fs::is_directory(name, ec);
}

// Code point of a well-formed UTF-8 character as returned by FirstCharacter.
char32_t CodePoint(std::string_view c) {
    // Decodes by length: the two bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9. Any other length,
    // including an empty text, gives 0.
    const auto b = [&](size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(c[i]));
    };
    switch (c.size()) {
    case 1:
        return b(0);
    case 2:
        return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
        return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
        return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
        return 0;
    }
}

} // namespace

// Returns the first UTF-8 character, or an empty string when the text does not start with a
// well-formed one. Lead bytes C0, C1 and F5 to FF are refused at once. The check after decoding
// refuses E0 80 80, which decodes to 0, below the three-byte minimum of 0x800.
std::string FirstCharacter(std::string_view text) {
    if (text.empty()) return std::string();
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80)
        return std::string(text.substr(0, 1));
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, min = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, min = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, min = 0x10000;
    else
        return std::string();
    if (text.size() < length) return std::string();
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return std::string();
    const std::string_view c = text.substr(0, length);
    const char32_t cp = CodePoint(c);
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::string();
    return std::string(c);
}

// Refuses control characters (C0, DEL, C1) and the digits 0 to 9, because a digit could not be
// told apart from the two-digit points it separates. An empty text decodes to 0 and so counts as
// unusable.
bool IsUnusableSeparator(std::string_view character) {
    const char32_t cp = CodePoint(character);
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || (cp >= '0' && cp <= '9');
}

// Each option is passed as its own default, so a key missing from the file leaves the value
// already in options.
void ReadOptionsFrom(const TIniFile& ini, TProgramOptions& options) {
    options.SpeedupMode = ini.ReadBool(SecOptimization, "SpeedupMode", options.SpeedupMode);
    options.MaxMotherBlocksFocus =
        ini.ReadIntegerDef(SecOptimization, "MaxMotherBlocksFocus", options.MaxMotherBlocksFocus);
    options.ImprovementSoundMode =
        ini.ReadBool(SecImprovement, "ImprovementSoundMode", options.ImprovementSoundMode);
    options.ImprovementSoundName =
        ini.ReadString(SecImprovement, "ImprovementSoundName", options.ImprovementSoundName);
    options.ImprovementAutoSaveMode =
        ini.ReadBool(SecImprovement, "ImprovementAutoSaveMode", options.ImprovementAutoSaveMode);
    options.ImprovementAutoSaveDir =
        ini.ReadString(SecImprovement, "ImprovementAutoSaveDir", options.ImprovementAutoSaveDir);
    // Only the first character of the stored text is used. The INI reader trims values, so a
    // stored space reads back as empty text. That, or a refused character, is cleared here, and
    // ReadOptions then puts the space back.
    std::string separator = FirstCharacter(
        ini.ReadString(SecBlocksDisplay, "NumberSeparator", options.NumberSeparator));
    if (separator == " " || (!separator.empty() && IsUnusableSeparator(separator)))
        separator.clear();
    options.NumberSeparator = separator;
}

TProgramOptions ReadOptions(const std::string& programFolder) {
    TProgramOptions options;
    const std::string path = OptionsPath(programFolder);
    if (FileExists(path)) {
        try {
            TIniFile ini;
            ini.LoadFromFile(path);
            ReadOptionsFrom(ini, options);
        } catch (const std::exception&) {
            // A file that cannot be read is dropped without a message; the program
            // writes a fresh one at exit. A value that is not a number is no reason:
            // it reads as off or as its default and the user's other settings stay.
            std::error_code ec;
            fs::remove(path, ec);
        }
    }
    // These hold after a failed read as well, so that no option points at something
    // that is not there.
    if (options.ImprovementSoundMode && !FileExists(options.ImprovementSoundName))
        options.ImprovementSoundMode = false;
    if (options.ImprovementAutoSaveMode && !DirectoryExists(options.ImprovementAutoSaveDir))
        options.ImprovementAutoSaveMode = false;
    // assign() rather than = " ": GCC 12 warns falsely (-Wrestrict) on the latter here.
    if (options.NumberSeparator.empty()) options.NumberSeparator.assign(1, ' ');
    return options;
}

// Loads the file first so that sections and keys not written here are kept; a file that cannot be
// read is replaced by one that holds only these keys. WriteString raises for a value with a line
// break, and then nothing is saved.
void WriteOptions(const std::string& programFolder, const TProgramOptions& options) {
    const std::string path = OptionsPath(programFolder);
    TIniFile ini;
    try {
        ini.LoadFromFile(path);
    } catch (const std::exception&) {
        ini.Clear();
    }
    ini.WriteBool(SecOptimization, "SpeedupMode", options.SpeedupMode);
    ini.WriteInteger(SecOptimization, "MaxMotherBlocksFocus", options.MaxMotherBlocksFocus);
    ini.WriteBool(SecImprovement, "ImprovementSoundMode", options.ImprovementSoundMode);
    ini.WriteString(SecImprovement, "ImprovementSoundName", options.ImprovementSoundName);
    ini.WriteBool(SecImprovement, "ImprovementAutoSaveMode", options.ImprovementAutoSaveMode);
    ini.WriteString(SecImprovement, "ImprovementAutoSaveDir", options.ImprovementAutoSaveDir);
    ini.WriteString(SecBlocksDisplay, "NumberSeparator", options.NumberSeparator);
    ini.SaveToFile(path);
}

// MaxMotherBlocksFocus becomes decimal text, the form that StrToInt in ApplyOptionsControls reads
// back.
TOptionsControls OptionsToControls(const TProgramOptions& options) {
    TOptionsControls c;
    c.SpeedupMode = options.SpeedupMode;
    c.MaxMotherBlocksFocus = std::to_string(options.MaxMotherBlocksFocus);
    c.PlaySound = options.ImprovementSoundMode;
    c.SoundFile = options.ImprovementSoundName;
    c.AutoSave = options.ImprovementAutoSaveMode;
    c.AutoSaveFolder = options.ImprovementAutoSaveDir;
    c.NumberSeparator = options.NumberSeparator;
    return c;
}

TOptionsCheck CheckOptionsControls(const TOptionsControls& controls) {
    // Runs the apply on a copy, so the check and the apply cannot disagree.
    TProgramOptions trial;
    TOptionsControls rest = controls;
    try {
        // A space always passes the separator test, so a throw from this first apply can only come
        // from StrToInt.
        rest.NumberSeparator.assign(1, ' ');
        ApplyOptionsControls(rest, trial);
    } catch (const std::exception& e) {
        return {TOptionsField::MaxMotherBlocksFocus, e.what()};
    }
    // Worked case: with MaxMotherBlocksFocus "5" and separator "7", the first apply passes. This
    // one raises InvalidSeparatorText, so NumberSeparator is named as the field.
    try {
        ApplyOptionsControls(controls, trial);
    } catch (const std::exception& e) {
        return {TOptionsField::NumberSeparator, e.what()};
    }
    return {};
}

// Sets options field by field, so a throw from StrToInt leaves SpeedupMode already changed and the
// other fields as they were. CheckOptionsControls meets such a throw first, on its own object.
void ApplyOptionsControls(const TOptionsControls& controls, TProgramOptions& options) {
    options.SpeedupMode = controls.SpeedupMode;
    options.MaxMotherBlocksFocus = StrToInt(controls.MaxMotherBlocksFocus);
    options.ImprovementSoundMode = controls.PlaySound;
    options.ImprovementSoundName = controls.SoundFile;
    options.ImprovementAutoSaveMode = controls.AutoSave;
    options.ImprovementAutoSaveDir = controls.AutoSaveFolder;
    // Unlike ReadOptionsFrom, a space is accepted here, and an empty or unusable separator raises
    // instead of falling back to the default.
    const std::string separator = FirstCharacter(controls.NumberSeparator);
    if (separator.empty() || IsUnusableSeparator(separator))
        throw ECorvinaError(InvalidSeparatorText);
    options.NumberSeparator = separator;
}

} // namespace corvina
