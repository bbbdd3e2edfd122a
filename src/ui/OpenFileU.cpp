/*
 * Decides from a file's extension whether it is a covering file, and loads a preset named at
 * start-up. The preset is checked in order: does it exist, is it a folder, does it have a preset
 * header. Only then is it loaded. Every refusal reaches the user as a "Cannot open" error box
 * through the host.
 */
#include "OpenFileU.h"

#include <filesystem>
#include <system_error>

#include "QtHostU.h"
#include "core/ErrorsU.h"
#include "core/StringU.h"
#include "filters/PresetSettingsU.h"
#include "optimizer/ProgramU.h"

namespace corvina::ui {

namespace {

// Lowercases ASCII letters only. "list.TXT" gives ".txt", "a.tar.txt" gives ".txt", and a name
// without a dot gives an empty extension.
std::string LowerExtension(const std::string& fileName) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

void CannotOpen(TQtHost& host, const std::string& fileName, const std::string& reason) {
    host.ErrorBox(FormatText(CannotOpenText, fileName.c_str(), reason.c_str()));
}

} // namespace

bool IsCoveringFileName(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    return ext == ".txt" || ext == ".cvc";
}

int CoveringFilterIndex(const std::string& fileName) {
    return LowerExtension(fileName) == ".cvc" ? 2 : 1;
}

bool OpenStartFile(const std::string& fileName, TProgram& program, TQtHost& host) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload does not throw. A failed query yields a status that fs::exists
    // reports as not existing, so it ends in the first message.
    const fs::file_status status = fs::status(fileName, ec);
    if (!fs::exists(status)) {
        CannotOpen(host, fileName, "the file does not exist.");
        return false;
    }
    if (fs::is_directory(status)) {
        CannotOpen(host, fileName, "it is a folder.");
        return false;
    }
    if (!TPresetsClass::ReadHeader(fileName)) {
        CannotOpen(host, fileName, "it is not a Corvina preset.");
        return false;
    }
    try {
        // The last argument passes whether the program's run state is anything other than
        // rsCleared.
        if (!LoadPreset(fileName, program.Settings, program.FilterSettings,
                        program.Env.RunState() != rsCleared)) {
            CannotOpen(host, fileName, "it is not a Corvina preset.");
            return false;
        }
    } catch (const ECorvinaError& e) {
        // The parameter frames are refreshed before the error box even when loading threw.
        host.RefreshParameterFrames();
        CannotOpen(host, fileName, e.what());
        return false;
    }
    host.RefreshParameterFrames();
    return true;
}

} // namespace corvina::ui
