#pragma once
// The desktop program's command line, read before any window toolkit object exists
// so that --help, --version and mistakes answer on the terminal, also without a
// display. Plain C++: the parsing has nothing to do with widgets.
#include <string>
#include <vector>

namespace corvina::ui {

enum class TAppAction { Run, Help, Version, Screenshots, Error };

struct TAppArgs {
    TAppAction Action = TAppAction::Run;
    std::string File;           // a file to open at start; empty for none
    std::string ScreenshotsDir; // --screenshots DIR
    std::string Error;          // the message for TAppAction::Error
};

// `args` without the program name. Options of the window toolkit take one dash
// (-platform offscreen, -style=Fusion) and are left to it, with their value where
// they take one; "--" ends the options.
TAppArgs ParseAppArgs(const std::vector<std::string>& args);

// The texts printed for --help and --version.
std::string AppHelpText();
std::string AppVersionText();

} // namespace corvina::ui
