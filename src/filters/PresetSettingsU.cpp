/*
 * Turns the main and filter settings into an INI object and back. PresetIni writes every value
 * under fixed section and key names, and SavePreset stores that object as a preset file.
 * ApplyPreset reads the same names back, clamping each value to its control's range or keeping the
 * old setting when a value is refused. The order matters: the covering parameters and ball count
 * come first, then SetParameters sets the filters' limits, then the filter sections are read.
 * Every load ends in Redisplay, even when it throws, so the windows always show the settings as
 * they now stand.
 */
#include "PresetSettingsU.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "core/StringU.h"

namespace corvina {

namespace {

// ---------------------------------------------------------------- writing

void WriteSingle(TIniFile& ini, const char* section, const TSingleFilterSettings& f,
                 bool guideAndPriority, bool range) {
    // "enable" is always written; guide/priority and from/to only when the flags ask for them.
    // Each caller writes the section's "values" key itself.
    ini.WriteBool(section, "enable", f.Enabled);
    if (guideAndPriority) {
        ini.WriteBool(section, "guide", f.Guide);
        ini.WriteInteger(section, "priority", f.Priority);
    }
    if (range) {
        ini.WriteInteger(section, "from", f.From);
        ini.WriteInteger(section, "to", f.To);
    }
}

// ("GROUP", 3) gives "GROUP#3". Writing and reading both build names here, and ExistingSets
// accepts exactly this form.
std::string NumberedSection(const char* prefix, int n) {
    return FormatText("%s#%d", prefix, n);
}

// ---------------------------------------------------------------- reading

// The controls' own limits: a value beyond them shows as the nearest limit.
int Clamped(const TIniFile& ini, const char* section, const char* key, int def, int lo, int hi) {
    // A missing key takes `def`, and a present or default value is then clamped: a stored priority
    // of 150 reads as 100, and -7 reads as 0.
    return std::clamp<int>(ini.ReadIntegerDef(section, key, def), lo, hi);
}

// Every unsigned digit run of the text, in order, at most `maxCount` of them; runs too
// long for 32 bits saturate.
std::vector<int32_t> DigitRuns(std::string_view text, size_t maxCount) {
    // Any non-digit, a minus sign included, only separates runs: "3, 12;-7" gives {3, 12, 7}.
    std::vector<int32_t> out;
    size_t i = 0;
    while (i < text.size() && out.size() < maxCount) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        int64_t value = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
        out.push_back(static_cast<int32_t>(value));
    }
    return out;
}

// Group numbers: lottery numbers 1..99, ascending, each once; others cannot be a
// number of the group frame and are dropped.
TShortIntArray GroupNumbers(std::string_view text) {
    // A text cannot hold more digit runs than characters, so `text.size()` sets no real limit. The
    // `seen` table removes duplicates and gives the ascending order: "7,3,7,120" gives {3, 7}.
    std::vector<bool> seen(100, false);
    for (int32_t n : DigitRuns(text, text.size()))
        if (n >= 1 && n <= 99) seen[n] = true;
    TShortIntArray out;
    for (int n = 1; n <= 99; ++n)
        if (seen[n]) out.push_back(static_cast<int8_t>(n));
    return out;
}

// "My numbers": the frame rebuilt empty, then the listed numbers in their order while
// fewer than v are selected; a number needs a button that is enabled (1..balls).
void SelectNumbers(TMainSettings& main, const std::vector<int32_t>& list) {
    // The flags cover indices 0..100, which is why n > 100 is refused even when Balls allows it.
    main.Selected.assign(101, false);
    int count = 0;
    for (int32_t n : list) {
        if (count >= main.v) break;
        // A repeated number is skipped without counting. With v = 3 and Balls = 49, {5, 5, 60, 2,
        // 9} selects 5, 2 and 9.
        if (n < 1 || n > main.Balls || n > 100 || main.Selected[n]) continue;
        main.Selected[n] = true;
        ++count;
    }
}

void ReadSingle(const TIniFile& ini, const char* section, TSingleFilterSettings& f,
                bool guideAndPriority, bool range, std::string* fileName) {
    // A disabled section returns here, so its guide, priority, range, file name and values keep
    // whatever they held before.
    f.Enabled = ini.ReadBool(section, "enable", false);
    if (!f.Enabled) return;
    if (guideAndPriority) {
        f.Guide = ini.ReadBool(section, "guide", false);
        f.Priority = Clamped(ini, section, "priority", 50, 0, 100);
    }
    if (range) {
        // These defaults come from the limits SetParameters has just set. Values that are present
        // are taken as stored, without clamping.
        f.From = ini.ReadIntegerDef(section, "from", f.FromLimits.Min);
        f.To = ini.ReadIntegerDef(section, "to", f.ToLimits.Max);
    }
    if (fileName) *fileName = ini.ReadString(section, "filename", "");
    // An empty or missing "values" key leaves the list empty rather than keeping the old flags.
    f.Values.clear();
    const std::string values = ini.ReadString(section, "values", "");
    if (!values.empty()) f.Values = TextToFlags(values);
}

// The numbers n = 1..count whose section "<prefix>#<n>" exists, ascending. Found from
// the file's sections, so a huge count costs nothing.
std::vector<int> ExistingSets(const TIniFile& ini, const char* prefix, int32_t count) {
    // The prefix is compared with SameTextAscii, and the `size() <=` test ensures there is at
    // least one character after '#'.
    const std::string head = std::string(prefix) + "#";
    std::vector<int> found;
    for (const std::string& name : ini.ReadSections()) {
        if (name.size() <= head.size() || !SameTextAscii(name.substr(0, head.size()), head))
            continue;
        const std::string digits = name.substr(head.size());
        // Only the name "%d" makes: no sign, no leading zero.
        if (digits.size() > 10 || digits[0] == '0' ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        const int64_t n = std::stoll(digits);
        if (n <= count) found.push_back(static_cast<int>(n));
    }
    // The sections come in file order, so sorting gives the ascending set order the records are
    // added in.
    std::sort(found.begin(), found.end());
    return found;
}

// The list is cleared and Current is set to 0 before any record is added. Only existing sections
// produce records, so GROUP#1 and GROUP#4 are added as the first and second records.
void ReadGroups(const TIniFile& ini, TFilterSettings& f) {
    f.Groups.Enabled = ini.ReadBool("GROUPMAIN", "enable", false);
    f.Groups.Sets.Clear();
    f.Groups.Current = 0;
    for (int n : ExistingSets(ini, "GROUP", ini.ReadIntegerDef("GROUPMAIN", "count", 0))) {
        const std::string s = NumberedSection("GROUP", n);
        auto r = std::make_unique<TGroupRecord>();
        r->Guide = ini.ReadBool(s, "guide", false);
        r->PriorityPercent = Clamped(ini, s.c_str(), "priority", 50, 0, 100);
        // From, To and Values are stored as read; only the priority is clamped.
        r->From = ini.ReadIntegerDef(s, "from", 0);
        r->To = ini.ReadIntegerDef(s, "to", 0);
        r->Numbers = GroupNumbers(ini.ReadString(s, "numbers", ""));
        r->Values = TextToFlags(ini.ReadString(s, "values", ""));
        f.Groups.Sets.AddRecord(std::move(r));
    }
}

// The same scheme as ReadGroups, with two positions per set.
void ReadDistances(const TIniFile& ini, TFilterSettings& f) {
    f.Distances.Enabled = ini.ReadBool("DISTANCEMAIN", "enable", false);
    f.Distances.Sets.Clear();
    f.Distances.Current = 0;
    for (int n : ExistingSets(ini, "DISTANCE", ini.ReadIntegerDef("DISTANCEMAIN", "count", 0))) {
        const std::string s = NumberedSection("DISTANCE", n);
        auto r = std::make_unique<TDistanceRecord>();
        r->Guide = ini.ReadBool(s, "guide", false);
        r->PriorityPercent = Clamped(ini, s.c_str(), "priority", 50, 0, 100);
        r->Pos1 = ini.ReadIntegerDef(s, "pos1", 0);
        r->Pos2 = ini.ReadIntegerDef(s, "pos2", 0);
        r->From = ini.ReadIntegerDef(s, "from", 0);
        r->To = ini.ReadIntegerDef(s, "to", 0);
        r->Values = TextToFlags(ini.ReadString(s, "values", ""));
        f.Distances.Sets.AddRecord(std::move(r));
    }
}

// The same scheme as ReadGroups, with one position per set.
void ReadPositions(const TIniFile& ini, TFilterSettings& f) {
    f.Positions.Enabled = ini.ReadBool("POSITIONMAIN", "enable", false);
    f.Positions.Sets.Clear();
    f.Positions.Current = 0;
    for (int n : ExistingSets(ini, "POSITION", ini.ReadIntegerDef("POSITIONMAIN", "count", 0))) {
        const std::string s = NumberedSection("POSITION", n);
        auto r = std::make_unique<TPositionRecord>();
        r->Guide = ini.ReadBool(s, "guide", false);
        r->PriorityPercent = Clamped(ini, s.c_str(), "priority", 50, 0, 100);
        r->Pos = ini.ReadIntegerDef(s, "pos", 0);
        r->From = ini.ReadIntegerDef(s, "from", 0);
        r->To = ini.ReadIntegerDef(s, "to", 0);
        r->Values = TextToFlags(ini.ReadString(s, "values", ""));
        f.Positions.Sets.AddRecord(std::move(r));
    }
}

// When the app name differs, nothing is changed and the result is false. When a read throws
// partway, the settings are left partly applied for the caller's Redisplay.
bool ApplyPreset(const TIniFile& ini, TMainSettings& main, TFilterSettings& f, bool imported) {
    if (ini.ReadString("PROGRAM", "app", "") != PresetAppName) return false;

    // t first, so that no intermediate combination of the old and new values is refused.
    main.t = 1;
    // v, k and t are read in this order, each clamped on its own; m is clamped to 1..12 like k.
    main.v = Clamped(ini, "COVERING", "v", 20, 2, 99);
    main.k = Clamped(ini, "COVERING", "k", 6, 2, 12);
    main.t = Clamped(ini, "COVERING", "t", 4, 1, 11);
    main.m = Clamped(ini, "COVERING", "m", 5, 1, 12);
    // The block count box holds six characters.
    if (!imported) main.b = Clamped(ini, "COVERING", "b", 10, -99999, 999999);
    main.LBase = Clamped(ini, "COVERING", "LBase", 1, 1, 99);
    // SetLRate takes only a rate in 0.01 % .. 100 %.
    const int32_t rate = ini.ReadIntegerDef("COVERING", "LRate", 10000);
    // Unlike the clamped keys, a rate of 0 or 20000 leaves the current LRate untouched.
    if (rate > 0 && rate <= 10000) main.LRate = rate;
    main.Reduce = ini.ReadBool("COVERING", "autoreduce", false);

    // A drop-down index beyond the items selects nothing; the setting stays.
    const int search = ini.ReadIntegerDef("OPTIMIZATION", "search", skStandard);
    if (search >= skStandard && search <= skExtensiveCyclic) main.SearchKind = search;
    main.VarBias = Clamped(ini, "OPTIMIZATION", "bias", 50, -999, 1000);
    main.FullCyclic = ini.ReadBool("OPTIMIZATION", "fullcyclic", false);
    const int criteria = ini.ReadIntegerDef("OPTIMIZATION", "criteria", 1);
    // Redisplay later passes ImprovementMode == 1 as the proportional flag, so only these two
    // codes are kept.
    if (criteria == 0 || criteria == 1) main.ImprovementMode = criteria;
    main.BiasMultiplier = Clamped(ini, "OPTIMIZATION", "multiplier", 1, -1000, 1000);
    // The memory text is stored as read, without any check here.
    main.MemAlloc = ini.ReadString("OPTIMIZATION", "memory", "256");
    main.CoverSpeedup = ini.ReadBool("OPTIMIZATION", "coverspeedup", false);

    // SelectNumbers reads main.Balls and main.v, so both must be set before it runs.
    main.Balls = Clamped(ini, "MYNUMBERS", "balls", 49, 2, 99);
    SelectNumbers(main, DigitRuns(ini.ReadString("MYNUMBERS", "numbers", ""), 99));

    // The filters' limits follow the new parameters before their keys are read.
    f.SetParameters(main.v, main.k, main.Balls, main.m, main.t);

    f.CovMainPriority = Clamped(ini, "COVERAGEMAIN", "priority", 50, 0, 100);
    f.FilteredOverOverall = ini.ReadBool("COVERAGEMAIN", "FD", false);
    f.CovAdd = ini.ReadBool("COVERAGEADD", "enable", false);
    f.CovAdditionalPriority = Clamped(ini, "COVERAGEADD", "priority", 50, 0, 100);
    // The additional t's up-down ends at k' = min(k, balls).
    f.tAdd = Clamped(ini, "COVERAGEADD", "t", 3, 1, std::max(1, std::min(main.k, main.Balls)));
    f.mAdd = Clamped(ini, "COVERAGEADD", "m", 3, 1, 12);
    f.LBaseAdd = Clamped(ini, "COVERAGEADD", "LBase", 1, 1, 99);
    f.LRateAdd = Clamped(ini, "COVERAGEADD", "LRate", 100, 1, 100);

    // The flags give each section's shape: Consecutive has no range, and History has a file name
    // but no guide or priority.
    ReadSingle(ini, "SUM", f.Sums, true, true, nullptr);
    ReadSingle(ini, "ODD", f.Odd, true, true, nullptr);
    ReadSingle(ini, "CONSECUTIVE", f.Consecutive, true, false, nullptr);
    ReadSingle(ini, "HISTORYCOMPARE", f.History, false, true, &f.HistoryFileName);

    // The set lists are read after SetParameters, like the single filters.
    ReadGroups(ini, f);
    ReadDistances(ini, f);
    ReadPositions(ini, f);
    return true;
}

// What the windows do after a preset: the filters take their limits from the
// parameters again and show their lists (a list left empty gets its default set).
void Redisplay(const TMainSettings& main, TFilterSettings& f) {
    // SetParameters runs again here because the load may have thrown before its own call.
    // ReloadFromStores then rebuilds the lists from the settings just read.
    f.SetParameters(main.v, main.k, main.Balls, main.m, main.t);
    f.ReloadFromStores(main.v, main.k, main.ImprovementMode == 1);
}

} // namespace

// Builds the INI in memory only; nothing touches the disk here. Each name matches what ApplyPreset
// reads.
TIniFile PresetIni(const std::string& name, const TMainSettings& main, const TFilterSettings& f) {
    TIniFile ini;
    ini.WriteString("PROGRAM", "app", PresetAppName);
    ini.WriteString("PROGRAM", "version", PresetVersion);
    ini.WriteString("PROGRAM", "presetname", name);

    ini.WriteInteger("COVERING", "v", main.v);
    ini.WriteInteger("COVERING", "k", main.k);
    ini.WriteInteger("COVERING", "t", main.t);
    ini.WriteInteger("COVERING", "m", main.m);
    // b is always written; a load with `imported` set skips it.
    ini.WriteInteger("COVERING", "b", main.b);
    ini.WriteInteger("COVERING", "LBase", main.LBase);
    ini.WriteInteger("COVERING", "LRate", main.LRate);
    ini.WriteBool("COVERING", "autoreduce", main.Reduce);

    ini.WriteInteger("OPTIMIZATION", "search", main.SearchKind);
    ini.WriteInteger("OPTIMIZATION", "bias", main.VarBias);
    ini.WriteBool("OPTIMIZATION", "fullcyclic", main.FullCyclic);
    ini.WriteInteger("OPTIMIZATION", "criteria", main.ImprovementMode);
    ini.WriteInteger("OPTIMIZATION", "multiplier", main.BiasMultiplier);
    ini.WriteString("OPTIMIZATION", "memory", main.MemAlloc);
    ini.WriteBool("OPTIMIZATION", "coverspeedup", main.CoverSpeedup);

    ini.WriteInteger("MYNUMBERS", "balls", main.Balls);
    // The comma list is read back through DigitRuns and SelectNumbers.
    ini.WriteString("MYNUMBERS", "numbers", JoinNumbers(main.SelectedNumbers(), ","));

    ini.WriteInteger("COVERAGEMAIN", "priority", f.CovMainPriority);
    ini.WriteBool("COVERAGEMAIN", "FD", f.FilteredOverOverall);

    ini.WriteBool("COVERAGEADD", "enable", f.CovAdd);
    ini.WriteInteger("COVERAGEADD", "priority", f.CovAdditionalPriority);
    ini.WriteInteger("COVERAGEADD", "t", f.tAdd);
    ini.WriteInteger("COVERAGEADD", "m", f.mAdd);
    ini.WriteInteger("COVERAGEADD", "LBase", f.LBaseAdd);
    ini.WriteInteger("COVERAGEADD", "LRate", f.LRateAdd);

    // Filter sections are written whole, whether the filter is on or off.
    WriteSingle(ini, "SUM", f.Sums, true, true);
    ini.WriteString("SUM", "values", FlagsToText(f.Sums.Values));
    WriteSingle(ini, "ODD", f.Odd, true, true);
    ini.WriteString("ODD", "values", FlagsToText(f.Odd.Values));
    WriteSingle(ini, "CONSECUTIVE", f.Consecutive, true, false);
    ini.WriteString("CONSECUTIVE", "values", FlagsToText(f.Consecutive.Values));
    WriteSingle(ini, "HISTORYCOMPARE", f.History, false, true);
    ini.WriteString("HISTORYCOMPARE", "filename", f.HistoryFileName);
    ini.WriteString("HISTORYCOMPARE", "values", FlagsToText(f.History.Values));

    // The sets only of a list that is on.
    ini.WriteBool("GROUPMAIN", "enable", f.Groups.Enabled);
    // A disabled list writes count 0, so ReadGroups finds no sets for it. Sets are numbered
    // 1..Count without gaps.
    ini.WriteInteger("GROUPMAIN", "count", f.Groups.Enabled ? f.Groups.Count() : 0);
    for (int n = 1; f.Groups.Enabled && n <= f.Groups.Count(); ++n) {
        const TGroupRecord& r = *f.Groups.Sets.GetRecord(n);
        const std::string s = NumberedSection("GROUP", n);
        ini.WriteBool(s, "guide", r.Guide);
        ini.WriteInteger(s, "priority", r.PriorityPercent);
        ini.WriteInteger(s, "from", r.From);
        ini.WriteInteger(s, "to", r.To);
        ini.WriteString(s, "numbers", JoinNumbers(r.Numbers, ","));
        ini.WriteString(s, "values", FlagsToText(r.Values));
    }
    ini.WriteBool("DISTANCEMAIN", "enable", f.Distances.Enabled);
    ini.WriteInteger("DISTANCEMAIN", "count", f.Distances.Enabled ? f.Distances.Count() : 0);
    for (int n = 1; f.Distances.Enabled && n <= f.Distances.Count(); ++n) {
        const TDistanceRecord& r = *f.Distances.Sets.GetRecord(n);
        const std::string s = NumberedSection("DISTANCE", n);
        ini.WriteBool(s, "guide", r.Guide);
        ini.WriteInteger(s, "priority", r.PriorityPercent);
        ini.WriteInteger(s, "pos1", r.Pos1);
        ini.WriteInteger(s, "pos2", r.Pos2);
        ini.WriteInteger(s, "from", r.From);
        ini.WriteInteger(s, "to", r.To);
        ini.WriteString(s, "values", FlagsToText(r.Values));
    }
    ini.WriteBool("POSITIONMAIN", "enable", f.Positions.Enabled);
    ini.WriteInteger("POSITIONMAIN", "count", f.Positions.Enabled ? f.Positions.Count() : 0);
    for (int n = 1; f.Positions.Enabled && n <= f.Positions.Count(); ++n) {
        const TPositionRecord& r = *f.Positions.Sets.GetRecord(n);
        const std::string s = NumberedSection("POSITION", n);
        ini.WriteBool(s, "guide", r.Guide);
        ini.WriteInteger(s, "priority", r.PriorityPercent);
        ini.WriteInteger(s, "pos", r.Pos);
        ini.WriteInteger(s, "from", r.From);
        ini.WriteInteger(s, "to", r.To);
        ini.WriteString(s, "values", FlagsToText(r.Values));
    }
    return ini;
}

// Each Commit runs before any file is written, so one that throws leaves the preset file
// untouched. The result is the file name that was written.
std::string SavePreset(TPresetsClass& presets, const std::string& name, const TMainSettings& main,
                       TFilterSettings& filters) {
    // The displayed sets hold what the user typed; store it before anything is written.
    if (filters.Groups.Enabled) filters.CommitGroup();
    if (filters.Distances.Enabled) filters.CommitDistance();
    if (filters.Positions.Enabled) filters.CommitPosition();
    const TIniFile ini = PresetIni(name, main, filters);
    const std::string file = presets.PresetFileName(name);
    presets.WritePresetFile(file, ini);
    // The rescan runs after the write, so the stored list includes the new file.
    presets.Rescan();
    return file;
}

// Redisplay runs on every path: after a preset that is applied, after one that is refused, and
// before an exception is passed on.
bool LoadPresetFrom(const TIniFile& ini, TMainSettings& main, TFilterSettings& filters,
                    bool imported) {
    bool applied = false;
    try {
        applied = ApplyPreset(ini, main, filters, imported);
    } catch (...) {
        Redisplay(main, filters);
        throw;
    }
    Redisplay(main, filters);
    return applied;
}

// A file that fails to load returns false without a Redisplay. Only an exception from loading
// triggers one.
bool LoadPreset(const std::string& fileName, TMainSettings& main, TFilterSettings& filters,
                bool imported) {
    TIniFile ini;
    try {
        if (!ini.LoadFromFile(fileName)) return false;
    } catch (...) {
        Redisplay(main, filters);
        throw;
    }
    return LoadPresetFrom(ini, main, filters, imported);
}

// Gives one line per key, as "SECTION.key = value", in the order of ReadSections and
// ReadSectionKeys.
std::string PresetSettingsText(const std::string& name, const TMainSettings& main,
                               const TFilterSettings& filters) {
    const TIniFile ini = PresetIni(name, main, filters);
    std::string out;
    for (const std::string& section : ini.ReadSections())
        for (const std::string& key : ini.ReadSectionKeys(section))
            out += section + "." + key + " = " + ini.ReadString(section, key, "") + "\n";
    return out;
}

// The file is applied to fresh default settings and then written out again. The text therefore
// shows the values after clamping and refusal, not the file's raw keys. Passing `imported` as
// false means b is read too.
std::string ShowPresetFile(const std::string& fileName) {
    TIniFile ini;
    if (!ini.LoadFromFile(fileName))
        throw ECorvinaError(FormatText("Preset file \"%s\" not found.", fileName.c_str()));
    TMainSettings main;
    TFilterSettings filters;
    if (!LoadPresetFrom(ini, main, filters, false))
        throw ECorvinaError(FormatText("\"%s\" is not a preset file.", fileName.c_str()));
    return PresetSettingsText(ini.ReadString("PROGRAM", "presetname", ""), main, filters);
}

} // namespace corvina
