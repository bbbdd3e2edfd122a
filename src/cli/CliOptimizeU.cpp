// corvina-cli optimize: a full optimisation from a terminal.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "CliArgsU.h"
#include "CliCommandsU.h"
#include "CliFiltersU.h"
#include "TerminalHostU.h"
#include "core/StringU.h"
#include "core/nCkU.h"
#include "coverage/CoverEngineDataU.h"
#include "coverage/SingleBlockCoverU.h"
#include "files/FileAnalyseU.h"
#include "files/FileIOU.h"
#include "filters/PresetSettingsU.h"
#include "optimizer/CoverImportU.h"
#include "optimizer/ProgramU.h"

namespace corvina::cli {

namespace {

namespace fs = std::filesystem;

// The flags only a run has; the settings' flags are shared with "preset save".
const std::set<std::string> RunValued = {"seed",      "time",       "start",  "out",   "format",
                                         "auto-save", "bias-scale", "mother", "preset"};
const std::set<std::string> RunSwitches = {"descend", "quiet", "build-speedup"};

// "My numbers": --balls sets how many numbers the lottery has, --numbers which of
// them the points 1..v stand for (the first v distinct ones, in the order given).
// Without --numbers a start file's numbers stay; otherwise the points are 1..v,
// also beyond 49.
void SetMyNumbers(const TArgs& args, TMainSettings& s) {
    const int balls = static_cast<int>(args.Int("balls", std::max(s.Balls, s.v), 1, 99));
    if (balls < s.v)
        throw EUsage(FormatText("--balls %d is fewer than the %d points of --v", balls, s.v));
    s.Balls = balls;
    if (!args.Has("numbers")) return;
    TShortIntArray list(100);
    const int n = ParseNumbers(args.Text("numbers"), list, balls);
    std::vector<bool> selected(101, false);
    int count = 0;
    for (int i = 0; i < n && count < s.v; ++i) {
        const int number = list[i];
        if (number < 1) throw EUsage("--numbers holds 0; the numbers start at 1");
        if (!selected[number]) ++count;
        selected[number] = true;
    }
    if (count < s.v)
        throw EUsage(
            FormatText("--numbers gives %d different numbers; --v %d needs %d", count, s.v, s.v));
    s.Selected = std::move(selected);
}

// True when every coverage requirement holds at its rate in the best covering.
bool RequirementMet(const TProgram& p) {
    if (p.Engines.Count() == 0) return false;
    for (int i = 1; i <= p.Engines.Count(); ++i) {
        const TCoverEngineClass& e = *p.Engines.Engine(i);
        const double total = e.Data->MSubsetTotal;
        if (e.BestCovered / total < e.Data->LRate) return false;
    }
    return true;
}

struct TOutput {
    std::string Target; // empty: the covering goes to standard output
    bool Folder = false;
    bool Compressed = false;
};

std::string OutputPath(TProgram& p, const TOutput& out) {
    const std::string ext = out.Compressed ? "cvc" : "txt";
    if (out.Folder)
        return BuildFileName(out.Target, p.Anneal.ProposeFileName(false, false), ext, "");
    return out.Target;
}

void WriteBest(TProgram& p, const TOutput& out, const std::vector<int32_t>& ranks,
               const std::string& path) {
    const int v = p.Cover.Params.CurrentPointCount, k = p.Cover.Params.CurrentBlockSize;
    if (out.Compressed)
        SaveCompressedCovering(path, ranks, v, k);
    else
        SaveCoveringText(path, ranks, v, k, p.Options.NumberSeparator, p.Settings.Mapping());
}

// The bias expansion that makes the bias settle near `scale` times the value of one
// lost m-subset: each stuck sample adds (P/1000 + 1)/(v k b) and each move keeps the
// share BiasDecay, so the bias grows to about step / (1 - decay), to be compared with
// the main engine's weight.
int ExpansionForScale(double scale, const TMainSettings& s, const TFilterSettings& f) {
    double weight = f.CovMainPriority / 100.0;
    if (s.ImprovementMode == 1) {
        const TCoverEngineDataClass data(s.v, s.k, s.t, s.m, s.LBase, s.LRateFraction());
        if (data.OnePointGain > 0) weight /= data.OnePointGain;
    }
    const double decay = s.BiasMultiplier / 1000.0 * 0.02 + 0.98;
    if (decay >= 1) throw EUsage("--bias-scale needs a tension below 1000");
    const double vkb = static_cast<double>(s.v) * s.k * s.b;
    const double p = std::nearbyint(1000 * (scale * weight * (1 - decay) * vkb - 1));
    if (p < -999 || p > 1000)
        throw EUsage(FormatText(
            "--bias-scale %g needs a bias expansion of %.0f, outside -999..1000", scale, p));
    return static_cast<int>(p);
}

} // namespace

const std::set<std::string> SettingsValued = {
    "v",     "k",      "t",         "m",         "b",        "lbase",
    "lrate", "search", "criteria",  "expand",    "tension",  "memory",
    "add-t", "add-m",  "add-lbase", "add-lrate", "priority", "add-priority",
    "balls", "numbers"};
const std::set<std::string> SettingsSwitches = {"full-cyclic", "auto-reduce", "no-special-speedup"};

void LoadPresetOrFail(const std::string& file, TProgram& p) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw EUsage("the preset '" + file + "' does not exist");
    if (!LoadPreset(file, p.Settings, p.FilterSettings, false))
        throw EUsage("'" + file + "' is not a preset file");
}

void ApplySettingsFlags(const TArgs& args, TProgram& p, bool vkFromFile) {
    TMainSettings& s = p.Settings;
    TFilterSettings& f = p.FilterSettings;
    if (!vkFromFile) {
        // Without a preset the design must be given whole.
        if (!args.Has("preset"))
            for (const char* required : {"v", "k", "t", "m", "b"})
                if (!args.Has(required))
                    throw EUsage(std::string("--") + required + " is required");
        s.v = static_cast<int>(args.Int("v", s.v, 2, 99));
        s.k = static_cast<int>(args.Int("k", s.k, 2, 12));
        s.b = static_cast<int>(args.Int("b", s.b, 1, 999999));
    } else if (!args.Has("preset") && (!args.Has("t") || !args.Has("m"))) {
        throw EUsage("--t and --m are required");
    }
    SetMyNumbers(args, s);
    s.t = static_cast<int>(args.Int("t", s.t, 1, 11));
    s.m = static_cast<int>(args.Int("m", s.m, 1, 12));
    s.LBase = static_cast<int>(args.Int("lbase", s.LBase, 1, 99));
    s.LRate =
        static_cast<int32_t>(std::nearbyint(args.Real("lrate", s.LRate / 100.0, 0.01, 100) * 100));
    s.SearchKind = args.Choice("search", s.SearchKind,
                               {"standard", "extensive", "standard+cyclic", "extensive+cyclic"});
    s.FullCyclic = s.FullCyclic || args.Switch("full-cyclic");
    s.ImprovementMode = args.Choice("criteria", s.ImprovementMode, {"absolute", "proportional"});
    s.VarBias = static_cast<int>(args.Int("expand", s.VarBias, -999, 1000));
    s.BiasMultiplier = static_cast<int>(args.Int("tension", s.BiasMultiplier, -1000, 1000));
    int32_t memory = 256;
    if (!TryStrToInt(Trim(s.MemAlloc), memory)) memory = 256;
    s.MemAlloc = std::to_string(args.Int("memory", memory, 0, 9999));
    if (args.Switch("no-special-speedup")) s.CoverSpeedup = false;
    s.Reduce = s.Reduce || args.Switch("auto-reduce");
    f.CovMainPriority = static_cast<int>(args.Int("priority", f.CovMainPriority, 0, 100));
    if (args.Has("add-t") || args.Has("add-m")) {
        f.CovAdd = true;
        f.tAdd = static_cast<int>(args.Int("add-t", f.tAdd, 1, 12));
        f.mAdd = static_cast<int>(args.Int("add-m", f.mAdd, 1, 12));
    }
    f.LBaseAdd = static_cast<int>(args.Int("add-lbase", f.LBaseAdd, 1, 99));
    f.LRateAdd = static_cast<int>(args.Int("add-lrate", f.LRateAdd, 1, 100));
    f.CovAdditionalPriority =
        static_cast<int>(args.Int("add-priority", f.CovAdditionalPriority, 0, 100));
    // The filters' limits follow the design and the lottery.
    f.SetParameters(s.v, s.k, s.Balls, s.m, s.t);
    ApplyFilterFlags(args, f);
}

namespace {} // namespace

int OptimizeCommand(const std::vector<std::string>& argv) {
    std::set<std::string> valued = RunValued, switches = RunSwitches;
    for (const auto* set : {&SettingsValued, &FilterValued})
        valued.insert(set->begin(), set->end());
    for (const auto* set : {&SettingsSwitches, &FilterSwitches})
        switches.insert(set->begin(), set->end());
    TArgs args(argv, valued, switches);
    if (!args.Positional.empty()) throw EUsage("unexpected argument '" + args.Positional[0] + "'");

    TTerminalHost host;
    const int32_t seed = static_cast<int32_t>(args.Int("seed", RandomStartSeed(), 1, 2147483646));
    TProgram p(host, "", seed);
    TMainSettings& s = p.Settings;
    TFilterSettings& f = p.FilterSettings;

    if (args.Has("preset")) LoadPresetOrFail(args.Text("preset"), p);
    std::optional<TLoadedCovering> start;
    // A mother covering: its points are renumbered as the import does, and the
    // search draws blocks only from it.
    TCoverImportModel mother(p);
    if (args.Has("mother")) {
        if (args.Has("start")) throw EUsage("--mother and --start exclude each other");
        TestCoveringFile(mother, args.Text("mother"));
        s.v = mother.V;
        s.k = mother.Analysis.BlockSize;
        s.b = static_cast<int>(args.Int("b", mother.Analysis.LineCount(), 1, 999999));
        if (args.Has("v") && args.Int("v", 0, 2, 99) != s.v)
            throw EUsage(FormatText("--v %d differs from the %d points of the mother covering",
                                    static_cast<int>(args.Int("v", 0, 2, 99)), s.v));
        if (args.Has("k") && args.Int("k", 0, 2, 12) != s.k)
            throw EUsage(FormatText("--k %d differs from the block size %d of the mother covering",
                                    static_cast<int>(args.Int("k", 0, 2, 12)), s.k));
    } else if (args.Has("start")) {
        start = LoadCovering(args.Text("start"), static_cast<int>(args.Int("v", 0, 2, 99)));
        s.v = start->v;
        s.k = start->k;
        s.b = static_cast<int>(start->Ranks.size());
        if (args.Has("k") && args.Int("k", 0, 2, 12) != s.k)
            throw EUsage(FormatText("--k %d differs from the block size %d of the start covering",
                                    static_cast<int>(args.Int("k", 0, 2, 12)), s.k));
        if (!start->Selected.empty()) s.Selected = start->Selected;
    }
    ApplySettingsFlags(args, p, args.Has("mother") || args.Has("start"));
    const double seconds = args.Real("time", 0, 0, 1e9);
    const bool descend = args.Switch("descend");
    host.Quiet = args.Switch("quiet");

    TOutput out;
    out.Compressed = args.Choice("format", 0, {"txt", "cvc"}) == 1;
    if (args.Has("out")) {
        out.Target = args.Text("out");
        if (out.Target.empty()) throw EUsage("--out needs a file or a folder");
        std::error_code ec;
        out.Folder = fs::is_directory(out.Target, ec) || out.Target.back() == '/';
        if (out.Folder && !fs::is_directory(out.Target, ec))
            throw EUsage("the folder '" + out.Target + "' does not exist");
        if (!out.Folder) {
            const fs::path parent = fs::path(out.Target).parent_path();
            if (!parent.empty() && !fs::is_directory(parent, ec))
                throw EUsage("the folder '" + parent.string() + "' does not exist");
            if (!args.Has("format")) out.Compressed = IsCompressedName(out.Target);
        }
    } else if (out.Compressed) {
        throw EUsage("--format cvc needs --out");
    }

    if (args.Has("auto-save")) {
        // Every improvement is saved to this folder within about ten seconds, and
        // on a pause, as with the desktop program's auto-save.
        const std::string folder = args.Text("auto-save");
        std::error_code ec;
        if (folder.empty() || !fs::is_directory(folder, ec))
            throw EUsage("the folder '" + folder + "' does not exist");
        p.Options.ImprovementAutoSaveMode = true;
        p.Options.ImprovementAutoSaveDir = folder;
        host.AssumeYes = true; // the flag is the answer to the auto-save question
    }

    std::string check;
    if (!SingleBlockCoverText(s.v, s.k, s.t, s.m, s.LBase, s.LRateFraction(), s.b, check))
        throw EUsage(check);
    if (args.Has("bias-scale")) {
        if (args.Has("expand")) throw EUsage("--bias-scale sets --expand: give one of them");
        s.VarBias = ExpansionForScale(args.Real("bias-scale", 0, 1e-9, 1), s, f);
    }
    // A run without a schedule of its own (no --expand, --tension, --bias-scale or
    // preset) gets the automatic one: the sliders' default runs hot on most designs.
    p.Anneal.AutoSchedule = !args.Has("expand") && !args.Has("tension") &&
                            !args.Has("bias-scale") && !args.Has("preset");

    // Stop rules: requirement met, time limit, Ctrl-C (a pause, as the Pause command).
    const auto begin = std::chrono::steady_clock::now();
    std::vector<int32_t> bestComplete;
    std::string lastDescendFile;
    bool met = false;
    auto pause = [&] {
        if (p.Env.RunState() == rsRunning) p.Env.SetRunState(rsPaused);
    };
    host.OnInterrupt = [&] {
        host.EndStatusLine();
        std::fprintf(stderr, "interrupted: pausing and saving the best covering\n");
        pause();
    };
    // The requirement is checked whenever the best covering changes, so where a run
    // stops depends on the seed only; the clock decides only the time limit.
    p.Anneal.OnBestChanged = [&] {
        if (p.Env.RunState() != rsRunning || p.Anneal.PendingBlockChange != 0 || !RequirementMet(p))
            return;
        met = true;
        if (!descend) {
            pause();
            return;
        }
        bestComplete = p.Cover.BestSnapshot();
        if (!out.Target.empty()) {
            const std::string path = OutputPath(p, out);
            WriteBest(p, out, bestComplete, path);
            std::error_code ec;
            if (!lastDescendFile.empty() && lastDescendFile != path)
                fs::remove(lastDescendFile, ec);
            lastDescendFile = path;
        }
        if (!host.Quiet) {
            host.EndStatusLine();
            std::fprintf(stderr, "complete with %d blocks\n", p.Cover.BlockCount());
        }
        if (p.Cover.BlockCount() <= 1)
            pause();
        else
            p.Anneal.RequestBlockChange(-1);
    };
    // Building whole speedup tables can take minutes: show how far it is, and stop
    // building (the rest is built on use) at the time limit or on Ctrl-C.
    auto lastShown = std::chrono::steady_clock::now();
    // At most one progress line a second, for either kind of preparation.
    auto showProgress = [&](const char* what, int64_t done, int64_t total, const char* unit) {
        const auto now = std::chrono::steady_clock::now();
        if (host.Quiet || now - lastShown < std::chrono::seconds(1)) return;
        lastShown = now;
        std::fprintf(stderr, "%s: %lld of %lld %s\n", what, static_cast<long long>(done),
                     static_cast<long long>(total), unit);
    };
    p.Anneal.OnSpeedupBuild = [&](int64_t done, int64_t total) {
        showProgress("building the speedup table", done, total, "lists");
        const bool late =
            seconds > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() >=
                seconds;
        return !late && !TTerminalHost::InterruptPending();
    };
    p.Anneal.OnPreparation = [&](int64_t done, int64_t total) {
        showProgress("preparing the run", done, total, "blocks counted");
        return !TTerminalHost::InterruptPending();
    };
    p.Anneal.OnGuideEnumeration = [&](int64_t done, int64_t total) {
        showProgress("building the allowed blocks", done, total, "blocks judged");
        return !TTerminalHost::InterruptPending();
    };
    host.OnIdle = [&] {
        if (seconds > 0 && p.Env.RunState() == rsRunning &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() >=
                seconds)
            pause();
    };
    if (args.Has("mother")) {
        // The questions of the import, answered by the flags: the mother covering
        // itself is the start, or with --b N that many blocks drawn from it; an
        // existing covering is not imported and the auto-save folder stays.
        const bool drawn = args.Has("b");
        host.Answer = [drawn](const std::string& question) {
            return question == MotherAsInitialQuestion && !drawn;
        };
        host.Input = [&s](const std::string&, std::string& value) {
            value = std::to_string(s.b);
            return true;
        };
        const std::vector<bool> chosen = s.Selected;
        mother.SetT(s.t);
        mother.SetM(s.m);
        mother.SetMother(true);
        if (!mother.ImportEnabled) throw EUsage(mother.ValidText);
        if (!mother.Import()) return 2;
        host.Answer = nullptr;
        host.Input = nullptr;
        // --numbers overrides the numbers of the file.
        if (args.Has("numbers")) s.Selected = chosen;
    }
    if (start) {
        p.Cover.SetBlockParameters(s.v, s.k);
        for (int32_t r : start->Ranks) p.Cover.AddBlock(r);
        p.Env.SetRunState(rsImported);
    }
    p.Env.SetRunState(rsRunning);
    host.EndStatusLine();

    std::vector<int32_t> result =
        descend && !bestComplete.empty() ? bestComplete : p.Cover.BestSnapshot();
    const int b = static_cast<int>(result.size());
    const TCoverEngineClass* main = p.Engines.Engine(1);
    if (!descend || bestComplete.empty()) {
        if (!out.Target.empty()) WriteBest(p, out, result, OutputPath(p, out));
    }
    if (out.Target.empty()) {
        std::fputs(CoveringText(result, s.v, s.k, p.Options.NumberSeparator, s.Mapping()).c_str(),
                   stdout);
    }
    {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double evaluations = static_cast<double>(p.Engines.Evaluations);
        std::fprintf(stderr, "%.0f candidate evaluations, %.0f per second, %lld moves applied\n",
                     evaluations, elapsed > 0 ? evaluations / elapsed : 0.0,
                     static_cast<long long>(p.Anneal.AppliedMoves));
        std::fprintf(stderr, "bias schedule: %s, step %.3g, decay %.4g\n",
                     p.Anneal.AutoSchedule ? "automatic" : "sliders", p.Anneal.BiasStep,
                     p.Anneal.BiasDecay);
        std::fprintf(stderr, "%s after %.3f s: %d blocks%s\n",
                     met ? "requirement met" : "requirement not met", elapsed, b,
                     main && !(descend && met)
                         ? FormatText(", %d of %d m-subsets covered", main->BestCovered,
                                      main->Data->MSubsetTotal)
                               .c_str()
                         : "");
    }
    return met ? 0 : 1;
}

} // namespace corvina::cli
