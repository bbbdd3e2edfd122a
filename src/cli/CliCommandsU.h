#pragma once
// The commands of corvina-cli. Each returns the exit status: 0 success (for
// optimize: the requirement was met), 1 requirement not met, 2 bad input.
#include <set>
#include <string>
#include <vector>

namespace corvina {
class TCoverImportModel;
class TProgram;
} // namespace corvina

namespace corvina::cli {

int OptimizeCommand(const std::vector<std::string>& args);
int InfoCommand(const std::vector<std::string>& args);
int RatesCommand(const std::vector<std::string>& args);
int HitsCommand(const std::vector<std::string>& args);
int ConvertCommand(const std::vector<std::string>& args);
int ImportCommand(const std::vector<std::string>& args);
int PresetCommand(const std::vector<std::string>& args);

class TArgs;
// The flags that describe the settings (design, search, "My numbers", coverage
// requirements; the filter flags are separate), for optimize and preset save.
extern const std::set<std::string> SettingsValued;
extern const std::set<std::string> SettingsSwitches;
// Applies them over the settings as they stand: defaults, a preset, or the v and k
// of a start or mother covering (`vkFromFile`). Without --preset or such a file the
// design flags are required.
void ApplySettingsFlags(const TArgs& args, TProgram& p, bool vkFromFile);
// Loads a preset into the program's settings; EUsage when it is missing or foreign.
void LoadPresetOrFail(const std::string& file, TProgram& p);

// A covering read from a file, as the import reads it.
struct TLoadedCovering {
    int v = 0, k = 0;
    std::vector<int32_t> Ranks;
    std::vector<bool> Selected; // the numbers as they stood in the file, when renumbered
};
// Reads a text or .cvc covering. With v > 0 the points are kept as they are and must
// lie in 1..v; with v = 0 they are renumbered to 1..(number of points used).
// Raises EUsage with the reader's reason when the file is not a covering.
TLoadedCovering LoadCovering(const std::string& path, int v);

bool IsCompressedName(const std::string& path);

// The import's Test of a covering file (.cvc by its extension): on success the model
// proposes v, k, t, m and b. Raises EUsage when the file is missing or not a
// covering.
void TestCoveringFile(TCoverImportModel& model, const std::string& path);

} // namespace corvina::cli
