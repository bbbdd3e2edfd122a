/*
 * Parses the desktop program's arguments in a single left-to-right pass. Help and version return
 * at once, --screenshots consumes its folder, and any other double-dash word is an error.
 * Single-dash words are skipped as the toolkit's, together with the next word when
 * ToolkitOptionTakesValue says they take a value. At most one remaining word becomes the file.
 * Failure builds the error result with the text shown on the terminal.
 */
#include "AppArgsU.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvina::ui {

namespace {

// The toolkit's own options that take the following argument as their value.
bool ToolkitOptionTakesValue(std::string_view option) {
    // Only the space-separated form needs this list: "-style=Fusion" matches no entry, so no
    // following word is skipped for it.
    static constexpr std::array<std::string_view, 14> withValue = {
        "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",     "-qwindowgeometry",
        "-qwindowicon", "-qwindowtitle",       "-style",         "-stylesheet", "-session",
        "-display",     "-geometry",           "-title",         "-name"};
    return std::find(withValue.begin(), withValue.end(), option) != withValue.end();
}

TAppArgs Failure(std::string message) {
    TAppArgs result;
    result.Action = TAppAction::Error;
    result.Error = "corvina: " + std::move(message) + "\nTry 'corvina --help'.";
    return result;
}

} // namespace

TAppArgs ParseAppArgs(const std::vector<std::string>& args) {
    TAppArgs result;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--", every later word, even "--help" or "-x", reaches the file branches.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            result.Action = TAppAction::Help;
            return result;
        } else if (!optionsEnded && arg == "--version") {
            result.Action = TAppAction::Version;
            return result;
        } else if (!optionsEnded && arg == "--screenshots") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return Failure("--screenshots needs a folder");
            result.Action = TAppAction::Screenshots;
            // The folder must be present and non-empty, so "--screenshots" as the last word is an
            // error; the pre-increment stops the folder from being read as a file.
            result.ScreenshotsDir = args[++i];
        } else if (!optionsEnded && arg.rfind("--", 0) == 0) {
            return Failure("unknown option '" + arg + "'");
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // The toolkit's; it ignores the ones it does not know.
            if (ToolkitOptionTakesValue(arg) && i + 1 < args.size()) ++i;
        } else if (!result.File.empty()) {
            // A second file word is an error rather than replacing the first.
            return Failure("only one file can be opened at start");
        } else {
            // A lone "-" ends up here as a file name, because it fails the single-dash test's size
            // check.
            result.File = arg;
        }
    }
    return result;
}

std::string AppHelpText() {
    return "Usage: corvina [OPTIONS] [FILE]\n"
           "Corvina builds lottery systems: it searches by simulated annealing for tickets\n"
           "that cover a lottery design c(v,k,t,m).\n"
           "\n"
           "  FILE           a preset (.ini) to load, or a covering (.txt, .cvc) to\n"
           "                 import, at start\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "The window toolkit's own options take one dash, e.g. -platform offscreen.\n"
           "corvina-cli runs the optimizer without a window; see corvina-cli --help.\n";
}

std::string AppVersionText() {
    return std::string("Corvina ") + CORVINA_VERSION + "\n";
}

} // namespace corvina::ui
