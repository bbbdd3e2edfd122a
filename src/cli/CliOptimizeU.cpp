// corvina-cli optimize: a full optimisation from a terminal.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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
const std::set<std::string> RunValued = {"seed",   "time",      "start",       "out",
                                         "format", "auto-save", "bias-scale",  "mother",
                                         "preset", "jobs",      "evaluations", "reheat-start"};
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

namespace {

// Everything the flags fix once for the whole run, alike for every chain.
struct TRunPlan {
    int Jobs = 1;
    double Seconds = 0;      // per chain; 0: no time limit
    int64_t Evaluations = 0; // per chain; 0: no limit
    bool Descend = false;
    bool Quiet = false;
    std::string AutoSave; // folder; empty: none
    TOutput Out;
    std::optional<TLoadedCovering> Start;
    int64_t MemoryLimit = 0; // bytes per chain; 0: each chain checks the machine
    std::chrono::steady_clock::time_point Begin;
};

// What the chains share. While they run, only the stop flag is read, and only where
// their hosts already do their throttled work (about every millisecond).
struct TShared {
    std::atomic<bool> Stop{false};
    std::atomic<bool> Interrupted{false};
    // A finished chain wakes the watcher at once, so the run ends when its work does
    // rather than at the watcher's next look.
    std::mutex DoneLock;
    std::condition_variable DoneSignal;
};

// One independent chain: its own host, program (covering, counts, speedup table,
// generator) and result.
struct TChain {
    TChain(int index, int32_t seed) : Index(index), Seed(seed), P(Host, "", seed), Mother(P) {}
    int Index;
    int32_t Seed;
    TTerminalHost Host;
    TProgram P;
    TCoverImportModel Mother;
    bool Met = false;
    std::vector<int32_t> BestComplete; // --descend: the smallest complete covering
    std::string LastDescendFile;
    std::exception_ptr Failure;
    bool Stopped = false; // stopped by the run's stop before it had a covering to offer
    // For the run's progress line, written by the chain's thread.
    std::atomic<int64_t> Evaluations{0};
    std::atomic<bool> Done{false};
    std::mutex ReportLock;
    TReportTexts Report; // guarded by ReportLock
    double ReportScore = -1;
};

// Chain i > 0 runs with 1 + splitmix64(seed * 2^32 + i) mod 2147483646, moved on to
// the next value while it repeats an earlier chain's seed; chain 0 runs with the seed
// itself, so --jobs 1 is the plain single-chain run.
std::vector<int32_t> ChainSeeds(int32_t seed, int jobs) {
    std::vector<int32_t> seeds{seed};
    for (int i = 1; i < jobs; ++i) {
        uint64_t z = (static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 32) +
                     static_cast<uint64_t>(i) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        auto next = static_cast<int32_t>(1 + z % 2147483646u);
        while (std::find(seeds.begin(), seeds.end(), next) != seeds.end())
            next = next % 2147483646 + 1;
        seeds.push_back(next);
    }
    return seeds;
}

// How much better a's best covering is than b's, by the measure each run uses for
// its own improvements (coverage and scoring filters). Chains with the same settings
// share the weights.
double BestMargin(const TProgram& a, const TProgram& b) {
    return a.Engines.BestMarginOver(b.Engines) + a.Filters.BestMarginOver(b.Filters);
}

TRunPlan ReadRunPlan(const TArgs& args) {
    TRunPlan plan;
    plan.Seconds = args.Real("time", 0, 0, 1e9);
    plan.Evaluations = args.Int("evaluations", 0, 1, int64_t{1} << 62);
    plan.Descend = args.Switch("descend");
    plan.Quiet = args.Switch("quiet");
    // Chains that save while they run would write over each other's files.
    const bool oneChain = plan.Descend || args.Has("auto-save");
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    plan.Jobs = static_cast<int>(args.Int("jobs", oneChain ? 1 : cores, 1, 1024));
    if (plan.Jobs > 1 && oneChain)
        throw EUsage(std::string(plan.Descend ? "--descend" : "--auto-save") +
                     " runs one chain: give --jobs 1");

    TOutput& out = plan.Out;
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
        plan.AutoSave = args.Text("auto-save");
        std::error_code ec;
        if (plan.AutoSave.empty() || !fs::is_directory(plan.AutoSave, ec))
            throw EUsage("the folder '" + plan.AutoSave + "' does not exist");
    }
    if (args.Has("start") && !args.Has("mother"))
        plan.Start = LoadCovering(args.Text("start"), static_cast<int>(args.Int("v", 0, 2, 99)));
    // Each chain holds its own counts and tables: the machine's memory is shared out.
    if (plan.Jobs > 1) plan.MemoryLimit = AvailableMemoryBytes() / plan.Jobs;
    return plan;
}

// Applies the flags to one chain's program; every chain is set up by this alone.
void ApplyRunFlags(const TArgs& args, const TRunPlan& plan, TChain& c) {
    TProgram& p = c.P;
    TMainSettings& s = p.Settings;
    TFilterSettings& f = p.FilterSettings;
    if (args.Has("preset")) LoadPresetOrFail(args.Text("preset"), p);
    // A mother covering: its points are renumbered as the import does, and the
    // search draws blocks only from it.
    if (args.Has("mother")) {
        if (args.Has("start")) throw EUsage("--mother and --start exclude each other");
        TestCoveringFile(c.Mother, args.Text("mother"));
        s.v = c.Mother.V;
        s.k = c.Mother.Analysis.BlockSize;
        s.b = static_cast<int>(args.Int("b", c.Mother.Analysis.LineCount(), 1, 999999));
        if (args.Has("v") && args.Int("v", 0, 2, 99) != s.v)
            throw EUsage(FormatText("--v %d differs from the %d points of the mother covering",
                                    static_cast<int>(args.Int("v", 0, 2, 99)), s.v));
        if (args.Has("k") && args.Int("k", 0, 2, 12) != s.k)
            throw EUsage(FormatText("--k %d differs from the block size %d of the mother covering",
                                    static_cast<int>(args.Int("k", 0, 2, 12)), s.k));
    } else if (plan.Start) {
        s.v = plan.Start->v;
        s.k = plan.Start->k;
        s.b = static_cast<int>(plan.Start->Ranks.size());
        if (args.Has("k") && args.Int("k", 0, 2, 12) != s.k)
            throw EUsage(FormatText("--k %d differs from the block size %d of the start covering",
                                    static_cast<int>(args.Int("k", 0, 2, 12)), s.k));
        if (!plan.Start->Selected.empty()) s.Selected = plan.Start->Selected;
    }
    ApplySettingsFlags(args, p, args.Has("mother") || args.Has("start"));
    c.Host.Quiet = plan.Quiet;
    if (!plan.AutoSave.empty()) {
        // Every improvement is saved to this folder within about ten seconds, and
        // on a pause, as with the desktop program's auto-save.
        p.Options.ImprovementAutoSaveMode = true;
        p.Options.ImprovementAutoSaveDir = plan.AutoSave;
        c.Host.AssumeYes = true; // the flag is the answer to the auto-save question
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
    const int reheatStart = static_cast<int>(args.Int("reheat-start", 0, 0, 3));
    if (args.Has("reheat-start") && !p.Anneal.AutoSchedule)
        throw EUsage("--reheat-start needs the automatic schedule: give no --expand, "
                     "--tension, --bias-scale or --preset");
    // Chain i begins its reheats i rungs further on: two chains then try the design's
    // step and twice it at once instead of stalling on the same step together.
    p.Anneal.Stall.SetFirstRung((reheatStart + c.Index) % 4);
    if (plan.Jobs > 1) {
        // The speedup budget is for the whole run: each chain gets its share.
        int32_t memory = 256;
        if (!TryStrToInt(Trim(s.MemAlloc), memory)) memory = 256;
        s.MemAlloc = std::to_string(memory / plan.Jobs);
        p.Anneal.MemoryLimit = plan.MemoryLimit;
    }
}

// Without --jobs: as many chains (at most one per core, at least one) as fit the
// memory, each with its share, so a design that fits one chain is not refused.
void FitChainsToMemory(const TArgs& args, TRunPlan& plan) {
    const int64_t available = AvailableMemoryBytes();
    if (available <= 0) return;
    const int wanted = plan.Jobs;
    plan.Jobs = 1; // the probe gets the whole speedup budget, as one chain would
    TChain probe(0, 1);
    ApplyRunFlags(args, plan, probe);
    TMainSettings& s = probe.P.Settings;
    int32_t memory = 256;
    if (!TryStrToInt(Trim(s.MemAlloc), memory)) memory = 256;
    int jobs = wanted;
    int64_t need = 0;
    for (; jobs >= 1; --jobs) {
        s.MemAlloc = std::to_string(memory / jobs);
        need = probe.P.Anneal.EstimatedNeedBytes();
        if (jobs == 1 || need <= available / jobs) break;
    }
    plan.Jobs = jobs;
    plan.MemoryLimit = jobs > 1 ? available / jobs : 0;
    if (jobs < wanted && !plan.Quiet)
        std::fprintf(
            stderr, "%d chain%s instead of %d: each needs about %lld MB of the %lld MB available\n",
            jobs, jobs == 1 ? "" : "s", wanted, static_cast<long long>((need + 1048575) / 1048576),
            static_cast<long long>(available / 1048576));
}

// Stop rules: requirement met (which stops every chain), time and evaluation limits
// (each chain's own), Ctrl-C or SIGTERM (a pause, as the Pause command, of every
// chain). `progress` shows the preparation's progress lines.
void InstallStopRules(TChain& c, const TRunPlan& plan, TShared& shared, bool progress) {
    TProgram& p = c.P;
    TTerminalHost& host = c.Host;
    auto pause = [&p] {
        if (p.Env.RunState() == rsRunning) p.Env.SetRunState(rsPaused);
    };
    host.OnInterrupt = [&host, &shared, pause, single = plan.Jobs == 1] {
        shared.Interrupted = true;
        shared.Stop = true;
        if (single) {
            host.EndStatusLine();
            std::fprintf(stderr, "interrupted: pausing and saving the best covering\n");
        }
        pause();
    };
    // The requirement is checked whenever the best covering changes, so where a run
    // stops depends on the seed only; the clock decides only the time limit.
    p.Anneal.OnBestChanged = [&c, &plan, &shared, pause] {
        TProgram& q = c.P;
        if (q.Env.RunState() != rsRunning || q.Anneal.PendingBlockChange != 0 || !RequirementMet(q))
            return;
        c.Met = true;
        if (!plan.Descend) {
            shared.Stop = true;
            pause();
            return;
        }
        c.BestComplete = q.Cover.BestSnapshot();
        if (!plan.Out.Target.empty()) {
            const std::string path = OutputPath(q, plan.Out);
            WriteBest(q, plan.Out, c.BestComplete, path);
            std::error_code ec;
            if (!c.LastDescendFile.empty() && c.LastDescendFile != path)
                fs::remove(c.LastDescendFile, ec);
            c.LastDescendFile = path;
        }
        if (!plan.Quiet) {
            c.Host.EndStatusLine();
            std::fprintf(stderr, "complete with %d blocks\n", q.Cover.BlockCount());
        }
        if (q.Cover.BlockCount() <= 1)
            pause();
        else
            q.Anneal.RequestBlockChange(-1);
    };
    const auto late = [&plan] {
        return plan.Seconds > 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - plan.Begin)
                       .count() >= plan.Seconds;
    };
    // Building whole speedup tables can take minutes: show how far it is, and stop
    // building (the rest is built on use) at the time limit or on Ctrl-C.
    // At most one progress line a second, for either kind of preparation.
    auto showProgress =
        [progress = progress && !plan.Quiet, lastShown = std::chrono::steady_clock::now()](
            const char* what, int64_t done, int64_t total, const char* unit) mutable {
            const auto now = std::chrono::steady_clock::now();
            if (!progress || now - lastShown < std::chrono::seconds(1)) return;
            lastShown = now;
            std::fprintf(stderr, "%s: %lld of %lld %s\n", what, static_cast<long long>(done),
                         static_cast<long long>(total), unit);
        };
    // With several chains the first one to take Ctrl-C clears the signal, and a chain
    // met the requirement stops the run: a chain still preparing reads the shared flag.
    const auto stopAsked = [&shared, multi = plan.Jobs > 1] {
        if (!multi) return TTerminalHost::InterruptPending();
        if (TTerminalHost::InterruptPending()) {
            shared.Interrupted = true;
            shared.Stop = true;
        }
        return shared.Stop.load();
    };
    p.Anneal.OnSpeedupBuild = [showProgress, late, stopAsked](int64_t done, int64_t total) mutable {
        showProgress("building the speedup table", done, total, "lists");
        return !late() && !stopAsked();
    };
    p.Anneal.OnPreparation = [showProgress, stopAsked](int64_t done, int64_t total) mutable {
        showProgress("preparing the run", done, total, "blocks counted");
        return !stopAsked();
    };
    p.Anneal.OnGuideEnumeration = [showProgress, stopAsked](int64_t done, int64_t total) mutable {
        showProgress("building the allowed blocks", done, total, "blocks judged");
        return !stopAsked();
    };
    host.OnIdle = [&c, &shared, pause, late, multi = plan.Jobs > 1] {
        if (c.P.Env.RunState() != rsRunning) return;
        if (multi) c.Evaluations.store(c.P.Engines.Evaluations, std::memory_order_relaxed);
        if (late() || (multi && shared.Stop.load(std::memory_order_relaxed))) pause();
    };
    if (plan.Evaluations > 0)
        host.OnCount = [&p, pause, limit = plan.Evaluations] {
            if (p.Engines.Evaluations >= limit) pause();
        };
    if (plan.Jobs > 1)
        host.OnReport = [&c](const TReportTexts& texts) {
            // For the progress line only: the plain weighted coverage.
            double score = 0;
            for (int i = 1; i <= c.P.Engines.Count(); ++i)
                score += c.P.Engines.Engine(i)->Weight * c.P.Engines.Engine(i)->BestCovered;
            std::lock_guard lock(c.ReportLock);
            c.Report = texts;
            c.ReportScore = score;
        };
}

// The import's questions, answered by the flags: the mother covering itself is the
// start, or with --b N that many blocks drawn from it; an existing covering is not
// imported and the auto-save folder stays. False when the import failed.
bool ImportMother(const TArgs& args, TChain& c) {
    TMainSettings& s = c.P.Settings;
    const bool drawn = args.Has("b");
    c.Host.Answer = [drawn](const std::string& question) {
        return question == MotherAsInitialQuestion && !drawn;
    };
    c.Host.Input = [&s](const std::string&, std::string& value) {
        value = std::to_string(s.b);
        return true;
    };
    const std::vector<bool> chosen = s.Selected;
    c.Mother.SetT(s.t);
    c.Mother.SetM(s.m);
    c.Mother.SetMother(true);
    if (!c.Mother.ImportEnabled) throw EUsage(c.Mother.ValidText);
    if (!c.Mother.Import()) return false;
    c.Host.Answer = nullptr;
    c.Host.Input = nullptr;
    // --numbers overrides the numbers of the file.
    if (args.Has("numbers")) s.Selected = chosen;
    return true;
}

std::string FailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "failed";
    }
}

// Runs the chain to its stop; a failure is kept for the caller's thread.
void RunChain(TChain& c, const TRunPlan& plan, TShared& shared) {
    try {
        if (plan.Start) {
            c.P.Cover.SetBlockParameters(c.P.Settings.v, c.P.Settings.k);
            for (int32_t r : plan.Start->Ranks) c.P.Cover.AddBlock(r);
            c.P.Env.SetRunState(rsImported);
        }
        c.P.Env.SetRunState(rsRunning);
    } catch (...) {
        c.Failure = std::current_exception();
        // Another chain's stop ended this one's preparation: no result, no failure.
        if (plan.Jobs > 1 && shared.Stop)
            c.Stopped = true;
        else
            shared.Stop = true;
    }
    c.Evaluations = c.P.Engines.Evaluations;
    {
        std::lock_guard lock(shared.DoneLock);
        c.Done = true;
    }
    shared.DoneSignal.notify_all();
}

// Until every chain has stopped: one progress line a second for the whole run, the
// best chain's report and the evaluations of all chains.
void WatchChains(std::vector<std::unique_ptr<TChain>>& chains, const TRunPlan& plan,
                 TShared& shared) {
    TStatusLine status;
    bool told = false;
    int64_t lastSum = 0;
    auto lastTime = std::chrono::steady_clock::now();
    const auto allDone = [&chains] {
        return std::all_of(chains.begin(), chains.end(),
                           [](const auto& c) { return c->Done.load(); });
    };
    for (;;) {
        bool done;
        {
            std::unique_lock lock(shared.DoneLock);
            done = shared.DoneSignal.wait_for(lock, std::chrono::milliseconds(20), allDone);
        }
        // An interrupt is told even when the chains stopped before this look.
        if (shared.Interrupted && !told) {
            told = true;
            status.End();
            std::fprintf(stderr,
                         "interrupted: stopping every chain and saving the best covering\n");
        }
        if (done) break;
        const auto now = std::chrono::steady_clock::now();
        if (plan.Quiet || now - lastTime < std::chrono::seconds(1)) continue;
        int64_t sum = 0;
        int best = -1;
        double bestScore = -1;
        std::string line;
        for (const auto& c : chains) {
            sum += c->Evaluations.load(std::memory_order_relaxed);
            std::lock_guard lock(c->ReportLock);
            if (c->ReportScore > bestScore) {
                bestScore = c->ReportScore;
                best = c->Index;
                line = ReportLine(c->Report);
            }
        }
        const double rate = static_cast<double>(sum - lastSum) /
                            std::chrono::duration<double>(now - lastTime).count();
        lastSum = sum;
        lastTime = now;
        if (best >= 0)
            // Lotto-scale designs make thousands a second, which "0.00 M" would hide.
            status.Show(FormatText("chain %d: %s | %d chains, %s evaluations/s", best, line.c_str(),
                                   static_cast<int>(chains.size()),
                                   rate >= 1e5 ? FormatText("%.2f M", rate / 1e6).c_str()
                                               : FormatText("%.0f", rate).c_str()));
    }
    status.End();
}

} // namespace

int OptimizeCommand(const std::vector<std::string>& argv) {
    std::set<std::string> valued = RunValued, switches = RunSwitches;
    for (const auto* set : {&SettingsValued, &FilterValued})
        valued.insert(set->begin(), set->end());
    for (const auto* set : {&SettingsSwitches, &FilterSwitches})
        switches.insert(set->begin(), set->end());
    TArgs args(argv, valued, switches);
    if (!args.Positional.empty()) throw EUsage("unexpected argument '" + args.Positional[0] + "'");

    const int32_t seed = static_cast<int32_t>(args.Int("seed", RandomStartSeed(), 1, 2147483646));
    TRunPlan plan = ReadRunPlan(args);
    if (plan.Jobs > 1 && !args.Has("jobs")) FitChainsToMemory(args, plan);
    const std::vector<int32_t> seeds = ChainSeeds(seed, plan.Jobs);
    TShared shared;
    std::vector<std::unique_ptr<TChain>> chains;
    for (int i = 0; i < plan.Jobs; ++i) {
        chains.push_back(std::make_unique<TChain>(i, seeds[static_cast<size_t>(i)]));
        ApplyRunFlags(args, plan, *chains.back());
    }
    plan.Begin = std::chrono::steady_clock::now();
    for (auto& c : chains) {
        InstallStopRules(*c, plan, shared, c->Index == 0);
        if (args.Has("mother") && !ImportMother(args, *c)) return 2;
    }
    if (plan.Jobs == 1) {
        RunChain(*chains[0], plan, shared);
        chains[0]->Host.EndStatusLine();
    } else {
        if (!plan.Quiet)
            for (const auto& c : chains)
                std::fprintf(stderr, "chain %d: seed %d\n", c->Index, static_cast<int>(c->Seed));
        std::vector<std::thread> threads;
        for (auto& c : chains)
            threads.emplace_back([&c, &plan, &shared] { RunChain(*c, plan, shared); });
        WatchChains(chains, plan, shared);
        for (auto& t : threads) t.join();
    }
    // The best chain among those with a result: the requirement met, then the best
    // covering as the run weighs it; on a tie the lowest chain. Without any result the
    // run fails with the first real failure (a stopped preparation only when no other).
    TChain* bestChain = nullptr;
    for (const auto& c : chains) {
        if (c->Failure) continue;
        const bool better =
            !bestChain || (c->Met != bestChain->Met ? c->Met : BestMargin(c->P, bestChain->P) > 0);
        if (better) bestChain = c.get();
    }
    if (!bestChain) {
        for (const auto& c : chains)
            if (!c->Stopped) std::rethrow_exception(c->Failure);
        std::rethrow_exception(chains[0]->Failure);
    }
    TChain& best = *bestChain;
    TProgram& p = best.P;
    const TMainSettings& s = p.Settings;
    const bool met = best.Met;
    const bool descend = plan.Descend;
    const TOutput& out = plan.Out;

    std::vector<int32_t> result =
        descend && !best.BestComplete.empty() ? best.BestComplete : p.Cover.BestSnapshot();
    const int b = static_cast<int>(result.size());
    const TCoverEngineClass* main = p.Engines.Engine(1);
    if (!descend || best.BestComplete.empty()) {
        if (!out.Target.empty()) WriteBest(p, out, result, OutputPath(p, out));
    }
    if (out.Target.empty()) {
        std::fputs(CoveringText(result, s.v, s.k, p.Options.NumberSeparator, s.Mapping()).c_str(),
                   stdout);
    }
    {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - plan.Begin).count();
        double evaluations = 0;
        int64_t moves = 0;
        for (const auto& c : chains) {
            evaluations += static_cast<double>(c->P.Engines.Evaluations);
            moves += c->P.Anneal.AppliedMoves;
        }
        if (plan.Jobs > 1) {
            // Any chain can be run again alone: --seed with its seed and --jobs 1.
            for (const auto& c : chains) {
                if (c->Failure) {
                    std::fprintf(stderr, "chain %d, seed %d: no covering (%s)\n", c->Index,
                                 static_cast<int>(c->Seed), FailureText(c->Failure).c_str());
                    continue;
                }
                const TCoverEngineClass* e = c->P.Engines.Engine(1);
                std::fprintf(stderr,
                             "chain %d, seed %d: requirement %s, %lld evaluations, %d uncovered\n",
                             c->Index, static_cast<int>(c->Seed), c->Met ? "met" : "not met",
                             static_cast<long long>(c->P.Engines.Evaluations),
                             e ? e->Data->MSubsetTotal - e->BestCovered : 0);
            }
            const int rung = best.P.Anneal.Stall.GetFirstRung();
            std::fprintf(stderr, "best: chain %d (alone: --seed %d --jobs 1%s)\n", best.Index,
                         static_cast<int>(best.Seed),
                         best.P.Anneal.AutoSchedule && rung > 0
                             ? FormatText(" --reheat-start %d", rung).c_str()
                             : "");
        }
        std::fprintf(stderr, "%.0f candidate evaluations, %.0f per second, %lld moves applied\n",
                     evaluations, elapsed > 0 ? evaluations / elapsed : 0.0,
                     static_cast<long long>(moves));
        std::fprintf(stderr, "bias schedule: %s, step %.3g, decay %.4g\n",
                     p.Anneal.AutoSchedule ? "automatic" : "sliders",
                     p.Anneal.AutoSchedule ? p.Anneal.AutoBaseStep : p.Anneal.BiasStep,
                     p.Anneal.BiasDecay);
        if (p.Anneal.AutoSchedule)
            std::fprintf(stderr, "reheats: %d, the step now %g times the design's\n",
                         p.Anneal.Stall.Changes(), AutoStepFactor(p.Anneal.Stall.Rung()));
        if (p.Anneal.FreshStarts > 0)
            std::fprintf(stderr, "fresh starts from random blocks: %d\n", p.Anneal.FreshStarts);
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
