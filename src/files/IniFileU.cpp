/*
 * Keeps an INI text in memory as a vector of sections, each with a vector of name and value keys,
 * both in the order first seen. LoadFromText builds this from SplitLines and merges repeated
 * names. Every later lookup goes through FindSection and FindValue, which scan linearly and
 * compare with SameTextAscii. The typed readers and writers sit on FindValue and WriteString, and
 * ToText with SaveToFile turn the content back into CR LF text through WriteFileAtomically.
 */
#include "IniFileU.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <unordered_set>

#include "FileIOU.h"
#include "core/StringU.h"

namespace corvina {

namespace {

// Gives the keys for the hash tables in LoadFromText; each byte goes through unsigned char because
// std::tolower is undefined for negative char values.
std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// WriteString uses this because a CR or LF inside a name or value would end the line in ToText,
// and the rest would read back as a line of its own.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(
            FormatText("'%s' is not a valid integer value", std::string(text).c_str()));
    return value;
}

double StrToFloat(std::string_view text) {
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError(
            FormatText("'%s' is not a valid floating point value", std::string(text).c_str()));
    return value;
}

// Sections is cleared first, so a missing file leaves the content empty and returns false. That
// includes a file whose existence cannot be checked, because ec holds the error instead of
// raising.
bool TIniFile::LoadFromFile(const std::string& fileName) {
    Sections.clear();
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in.is_open() || std::filesystem::is_directory(fileName, ec))
        throw ECorvinaError(FormatText("Cannot open file \"%s\".", fileName.c_str()));
    // Reads the file whole and in binary mode, so CR LF and lone CR ends reach SplitLines
    // unchanged.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ECorvinaError(FormatText("Cannot read file \"%s\".", fileName.c_str()));
    LoadFromText(text);
    return true;
}

// Rules for each trimmed line: empty and ';' lines are skipped, and a '[' line without ']' is
// dropped. Key lines before the first section or without '=' are dropped. The value is everything
// after the first '=', trimmed, so "a = b=c" gives key "a" with value "b=c".
void TIniFile::LoadFromText(std::string_view text) {
    Sections.clear();
    // A byte order mark some editors put in front is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    TSection* current = nullptr;
    // Lower-cased names already loaded, so that a long file is read in linear time
    // rather than comparing every new name with all earlier ones.
    std::unordered_map<std::string, size_t> sectionIndex;
    std::vector<std::unordered_set<std::string>> keyNames;
    std::unordered_set<std::string>* currentKeys = nullptr;
    for (const std::string& raw : SplitLines(text)) {
        const std::string_view line = TrimBlanks(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            // The name lies between '[' and the first ']', trimmed, and text after ']' is ignored:
            // "[ Opt ]x" names the section "Opt".
            const std::string_view name = TrimBlanks(line.substr(1, close - 1));
            // A repeated section continues the first one of that name.
            const auto [at, added] = sectionIndex.try_emplace(LowerAscii(name), Sections.size());
            if (added) {
                Sections.push_back(TSection{std::string(name), {}});
                keyNames.emplace_back();
            }
            // The pointers are taken only after any push_back. Sections grows only at a section
            // line, where current is set again, so current never dangles across key lines.
            current = &Sections[at->second];
            currentKeys = &keyNames[at->second];
            continue;
        }
        const size_t eq = line.find('=');
        if (!current || eq == std::string_view::npos) continue;
        const std::string_view key = TrimBlanks(line.substr(0, eq));
        if (key.empty()) continue;
        // The first one of a name counts.
        if (currentKeys->insert(LowerAscii(key)).second)
            current->Keys.push_back(
                TKey{std::string(key), std::string(TrimBlanks(line.substr(eq + 1)))});
    }
}

// An INI with no sections gives an empty text. LoadFromText skips the blank lines written here, so
// saving and loading give back the same content.
std::string TIniFile::ToText() const {
    std::string out;
    for (const TSection& s : Sections) {
        out += "\r\n[";
        out += s.Name;
        out += "]\r\n";
        for (const TKey& k : s.Keys) {
            out += k.Name;
            out += '=';
            out += k.Value;
            out += "\r\n";
        }
    }
    return out;
}

void TIniFile::SaveToFile(const std::string& fileName) const {
    WriteFileAtomically(fileName, ToText());
}

// Returns the first match. LoadFromText and WriteString never add a second section of one name, so
// the first match is the only one.
const TIniFile::TSection* TIniFile::FindSection(std::string_view section) const {
    for (const TSection& s : Sections)
        if (SameTextAscii(s.Name, section)) return &s;
    return nullptr;
}

TIniFile::TSection* TIniFile::FindSection(std::string_view section) {
    for (TSection& s : Sections)
        if (SameTextAscii(s.Name, section)) return &s;
    return nullptr;
}

const std::string* TIniFile::FindValue(std::string_view section, std::string_view key) const {
    const TSection* s = FindSection(section);
    if (!s) return nullptr;
    for (const TKey& k : s->Keys)
        if (SameTextAscii(k.Name, key)) return &k.Value;
    return nullptr;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindValue(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const TSection& s : Sections) names.push_back(s.Name);
    return names;
}

std::vector<std::string> TIniFile::ReadSectionKeys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const TSection* s = FindSection(section))
        for (const TKey& k : s->Keys) keys.push_back(k.Name);
    return keys;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 const std::string& def) const {
    const std::string* value = FindValue(section, key);
    return value ? *value : def;
}

// A missing or empty value gives def; "12" gives 12, and "abc" raises EConvertError through
// StrToInt.
int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
    const std::string* value = FindValue(section, key);
    if (!value || value->empty()) return def;
    return StrToInt(*value);
}

// Returns def whenever TryStrToInt rejects the text, so a bad value never raises here.
int32_t TIniFile::ReadIntegerDef(std::string_view section, std::string_view key,
                                 int32_t def) const {
    const std::string* value = FindValue(section, key);
    int32_t parsed = 0;
    return value && TryStrToInt(*value, parsed) ? parsed : def;
}

// Returns false, not def, for a value such as "2" or "true"; def covers only a missing or empty
// value.
bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    const std::string* value = FindValue(section, key);
    if (!value || value->empty()) return def;
    int32_t parsed = 0;
    return TryStrToInt(*value, parsed) && parsed == 1;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    const std::string* value = FindValue(section, key);
    if (!value || value->empty()) return def;
    return StrToFloat(*value);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Comparing the lengths rejects blanks at either end, since LoadFromText trims names and "
    // Opt" would come back as "Opt". A key starting with ';' would read back as a comment, and one
    // starting with '[' as a section line.
    const std::string_view trimmedSection = TrimBlanks(section);
    if (trimmedSection.empty() || trimmedSection.size() != section.size() ||
        HasLineBreak(section) || section.find(']') != std::string_view::npos)
        throw ECorvinaError(
            FormatText("Invalid INI section name \"%s\".", std::string(section).c_str()));
    if (key.empty() || TrimBlanks(key).size() != key.size() || HasLineBreak(key) ||
        key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[')
        throw ECorvinaError(FormatText("Invalid INI key \"%s\".", std::string(key).c_str()));
    if (HasLineBreak(value))
        throw ECorvinaError(FormatText("Invalid INI value for key \"%s\": it holds a line break.",
                                       std::string(key).c_str()));
    TSection* s = FindSection(section);
    if (!s) {
        Sections.push_back(TSection{std::string(section), {}});
        s = &Sections.back();
    }
    // An existing key keeps its first spelling and its place; only the value changes.
    for (TKey& k : s->Keys)
        if (SameTextAscii(k.Name, key)) {
            k.Value = std::string(value);
            return;
        }
    s->Keys.push_back(TKey{std::string(key), std::string(value)});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteString(section, key, FormatFloatG(value));
}

// Erases only the first match. Names are unique without regard to case, so this removes the whole
// section.
void TIniFile::EraseSection(std::string_view section) {
    for (auto it = Sections.begin(); it != Sections.end(); ++it)
        if (SameTextAscii(it->Name, section)) {
            Sections.erase(it);
            return;
        }
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    TSection* s = FindSection(section);
    if (!s) return;
    for (auto it = s->Keys.begin(); it != s->Keys.end(); ++it)
        if (SameTextAscii(it->Name, key)) {
            s->Keys.erase(it);
            return;
        }
}

} // namespace corvina
