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

void CannotOpen(TQtHost& host, const std::string& fileName, const std::string& reason) {
    host.ErrorBox(FormatText(CannotOpenText, fileName.c_str(), reason.c_str()));
}

} // namespace

bool OpenStartFile(const std::string& fileName, TProgram& program, TQtHost& host) {
    namespace fs = std::filesystem;
    std::error_code ec;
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
        if (!LoadPreset(fileName, program.Settings, program.FilterSettings,
                        program.Env.RunState() != rsCleared)) {
            CannotOpen(host, fileName, "it is not a Corvina preset.");
            return false;
        }
    } catch (const ECorvinaError& e) {
        host.RefreshParameterFrames();
        CannotOpen(host, fileName, e.what());
        return false;
    }
    host.RefreshParameterFrames();
    return true;
}

} // namespace corvina::ui
