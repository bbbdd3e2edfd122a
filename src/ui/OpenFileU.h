#pragma once
// Opening a file named on the desktop program's command line or dropped on the main
// window. A preset is loaded without the question the presets page asks (the user
// chose it by naming it); a covering file goes to the import window (the main
// window's business); any other file is refused with an error box through the
// dialogs.
#include <string>

namespace corvina {
class TProgram;
}

namespace corvina::ui {

class TQtHost;

// "Cannot open %s: %s" with the file name and the reason.
inline constexpr const char* CannotOpenText = "Cannot open %s: %s";

// A covering file by its name: the extension ".txt" or ".cvc", in any case.
bool IsCoveringFileName(const std::string& fileName);
// The import dialog's file type for a covering file: 2 (compressed) for ".cvc",
// else 1 (text).
int CoveringFilterIndex(const std::string& fileName);

// Loads the preset `fileName` into the program's settings and refreshes the window's
// parameter frames; true when it was loaded. Otherwise shows the error; a file that
// is not a preset changes nothing.
bool OpenStartFile(const std::string& fileName, TProgram& program, TQtHost& host);

} // namespace corvina::ui
