/*
 * Turns the filter flags into filter settings. Sum and odd go through ApplySingle, which checks
 * the flag pairing, reads the guide switch and priority, and parses the values. Consecutive takes
 * pattern names as its values, and history takes a file plus an optional range, with every value
 * on when no range is given. ParseValueList turns a comma list of values and dash runs into a bool
 * vector indexed from lo. ApplyValues then stores one run as a From..To range and several runs as
 * individual values.
 */
#include "CliFiltersU.h"

#include <algorithm>
#include <functional>

#include "core/StringU.h"
#include "filters/FilterSettingsU.h"

namespace corvina::cli {

const std::set<std::string> FilterValued = {
    "sum",         "sum-priority",         "odd",     "odd-priority",
    "consecutive", "consecutive-priority", "history", "history-range",
};
const std::set<std::string> FilterSwitches = {"sum-guide", "odd-guide", "consecutive-guide"};

namespace {

// Text that is not an integer gives −1. A negative number is also below 0, so the caller treats
// both as not a value.
int NumberWord(const std::string& word) {
    int value = 0;
    return TryStrToInt(word, value) ? value : -1;
}

// Exact text match against each pattern name, in order; −1 when none matches.
int PatternWord(const TFilterSettings& f, const std::string& word) {
    for (int i = 0; i < f.PatternUnit().PatternCount(); ++i)
        if (f.PatternUnit().PatternText(i) == word) return i;
    return -1;
}

// One run of values is a range; more runs are individual values.
void ApplyValues(TFilterSettings& f, TSingleFilterSettings& filter, TValuesTarget target,
                 const std::vector<bool>& values) {
    // `runs` counts the starts of stretches of set values. For {F, T, T, F, T}: runs 2, first 1,
    // last 4.
    int first = -1, last = -1, runs = 0;
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i]) {
            if (i == 0 || !values[i - 1]) ++runs;
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    // Leaving individual values mode first: it would take From and To from the old
    // values (of a preset, say).
    f.SetValuesMode(target, true);
    // The vector is indexed from the filter's minimum, so index 0 is FromLimits.Min.
    filter.From = filter.FromLimits.Min + first;
    filter.To = filter.FromLimits.Min + last;
    // With more than one run the mode switches to individual values and the whole vector is kept.
    if (runs > 1) {
        f.SetValuesMode(target, false);
        filter.Values = values;
    }
}

// One single filter: its values (a range or a list), its guide switch and priority.
void ApplySingle(const TArgs& args, TFilterSettings& f, TSingleFilterSettings& filter,
                 const std::string& name, TValuesTarget target) {
    // A guide switch or priority without its value flag is refused rather than ignored.
    if (!args.Has(name)) {
        if (args.Has(name + "-priority") || args.Switch(name + "-guide"))
            throw EUsage("--" + name + "-guide and --" + name + "-priority need --" + name);
        return;
    }
    filter.Enabled = true;
    filter.Guide = args.Switch(name + "-guide");
    // The priority stays as it was unless given, and must lie in 0..100.
    filter.Priority = static_cast<int>(args.Int(name + "-priority", filter.Priority, 0, 100));
    ApplyValues(f, filter, target,
                ParseValueList("--" + name, args.Text(name), filter.FromLimits.Min,
                               filter.ToLimits.Max, NumberWord));
}

} // namespace

std::vector<bool> ParseValueList(const std::string& flag, const std::string& text, int lo, int hi,
                                 const std::function<int(const std::string&)>& word) {
    // One entry per value from lo to hi: lo 3, hi 8 gives 6 entries. An inverted range gives an
    // empty vector.
    std::vector<bool> values(static_cast<size_t>(std::max(hi - lo + 1, 0)), false);
    bool any = false;
    size_t start = 0;
    // `<=` lets the item after a trailing comma be read; being empty, it is skipped.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = Trim(text.substr(start, end - start));
        start = end + 1;
        if (item.empty()) continue;
        // A dash after the first character separates the ends of a run.
        const size_t dash = item.find('-', 1);
        const std::string a = Trim(item.substr(0, dash));
        const std::string b = dash == std::string::npos ? a : Trim(item.substr(dash + 1));
        const int from = word(a), to = word(b);
        if (from < 0 || to < 0)
            throw EUsage(flag + ": '" + item + "' is not a value of this filter");
        // For example "9-5" is refused because from > to.
        if (from < lo || to > hi || from > to)
            throw EUsage(
                FormatText("%s: '%s' is outside %d..%d", flag.c_str(), item.c_str(), lo, hi));
        for (int x = from; x <= to; ++x) values[x - lo] = true;
        any = true;
    }
    // Text made of commas and blanks only sets no value and is refused.
    if (!any) throw EUsage(flag + " needs at least one value");
    return values;
}

void ApplyFilterFlags(const TArgs& args, TFilterSettings& f) {
    ApplySingle(args, f, f.Sums, "sum", vtSums);
    ApplySingle(args, f, f.Odd, "odd", vtOdd);

    if (args.Has("consecutive")) {
        f.Consecutive.Enabled = true;
        f.Consecutive.Guide = args.Switch("consecutive-guide");
        f.Consecutive.Priority =
            static_cast<int>(args.Int("consecutive-priority", f.Consecutive.Priority, 0, 100));
        // Consecutive values are pattern indices 0..count − 1 and are stored directly, without
        // ApplyValues or a mode change.
        f.Consecutive.Values = ParseValueList(
            "--consecutive", args.Text("consecutive"), 0, f.PatternUnit().PatternCount() - 1,
            [&f](const std::string& w) { return PatternWord(f, w); });
    } else if (args.Switch("consecutive-guide") || args.Has("consecutive-priority")) {
        throw EUsage("--consecutive-guide and --consecutive-priority need --consecutive");
    }

    if (args.Has("history")) {
        f.History.Enabled = true;
        f.HistoryFileName = args.Text("history");
        const int lo = f.History.FromLimits.Min, hi = f.History.ToLimits.Max;
        const std::vector<bool> values =
            args.Has("history-range")
                ? ParseValueList("--history-range", args.Text("history-range"), lo, hi, NumberWord)
                : std::vector<bool>(static_cast<size_t>(hi - lo + 1), true);
        ApplyValues(f, f.History, vtHistory, values);
    } else if (args.Has("history-range")) {
        throw EUsage("--history-range needs --history");
    }
}

} // namespace corvina::cli
