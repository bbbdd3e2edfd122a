// corvina-cli preset: write a preset from flags, or show what a preset holds.
#include <cstdio>
#include <filesystem>

#include "CliArgsU.h"
#include "CliCommandsU.h"
#include "CliFiltersU.h"
#include "TerminalHostU.h"
#include "filters/PresetSettingsU.h"
#include "optimizer/ProgramU.h"

namespace corvina::cli {

// Runs the preset command: 'show FILE' prints what ShowPresetFile renders from the file, and 'save
// FILE' builds a program state and writes it as a preset. Save starts from an optional base
// preset, applies the optimize command's settings and filter flags on top, commits the filter
// sets, then writes the file. Arguments and the target folder are checked before any of that, so
// bad input throws EUsage and nothing is written.
int PresetCommand(const std::vector<std::string>& argv) {
    if (argv.empty()) throw EUsage("preset needs 'save FILE' or 'show FILE'");
    const std::string action = argv[0];
    const std::vector<std::string> rest(argv.begin() + 1, argv.end());
    if (action == "show") {
        const TArgs args(rest, {}, {});
        if (args.Positional.size() != 1) throw EUsage("preset show needs one FILE");
        std::fputs(ShowPresetFile(args.Positional[0]).c_str(), stdout);
        return 0;
    }
    if (action != "save") throw EUsage("unknown preset action '" + action + "'");

    // Save accepts every settings and filter flag name, plus --name and --preset, which both take
    // a value.
    std::set<std::string> valued = SettingsValued, switches = SettingsSwitches;
    valued.insert(FilterValued.begin(), FilterValued.end());
    valued.insert({"name", "preset"});
    switches.insert(FilterSwitches.begin(), FilterSwitches.end());
    const TArgs args(rest, valued, switches);
    if (args.Positional.size() != 1) throw EUsage("preset save needs one FILE");
    const std::filesystem::path file = args.Positional[0];
    std::error_code ec;
    // is_directory with an error code returns false instead of throwing, so an unreadable parent
    // counts as missing; a bare file name has no parent and skips the check.
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec))
        throw EUsage("the folder '" + file.parent_path().string() + "' does not exist");

    TTerminalHost host;
    TProgram p(host, "");
    // --preset starts from another preset, so a saved preset can be changed by flags.
    if (args.Has("preset")) LoadPresetOrFail(args.Text("preset"), p);
    ApplySettingsFlags(args, p, false);
    // Stores the displayed sets, as saving from the window does.
    TFilterSettings& f = p.FilterSettings;
    if (f.Groups.Enabled) f.CommitGroup();
    if (f.Distances.Enabled) f.CommitDistance();
    if (f.Positions.Enabled) f.CommitPosition();
    // Defaults to the file's stem: 'sets/wide.ini' gets the name 'wide'.
    const std::string name = args.Text("name", file.stem().string());
    p.Presets.WritePresetFile(file.string(), PresetIni(name, p.Settings, f));
    return 0;
}

} // namespace corvina::cli
