// The INI reader in memory. Every value reads as text and either converts or fails
// with a conversion error; the text form written from what was read reads back the
// same.
#include "FuzzSupport.h"
#include "files/IniFileU.h"

using namespace corvina;
using namespace corvina::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TIniFile ini;
    ini.LoadFromText(AsText(data, size));
    for (const std::string& section : ini.ReadSections()) {
        Require(ini.SectionExists(section), "a listed section exists");
        for (const std::string& key : ini.ReadSectionKeys(section)) {
            Require(ini.ValueExists(section, key), "a listed key exists");
            const std::string value = ini.ReadString(section, key, "");
            try {
                const int32_t n = ini.ReadInteger(section, key, 0);
                Require(value.empty() || StrToInt(std::to_string(n)) == n, "integer reads back");
            } catch (const EConvertError&) {
            }
            try {
                ini.ReadFloat(section, key, 0.0);
                ini.ReadBool(section, key, false);
            } catch (const EConvertError&) {
            }
        }
    }
    const std::string text = ini.ToText();
    TIniFile again;
    again.LoadFromText(text);
    Require(again.ToText() == text, "the text form reads back the same");
    return 0;
}
