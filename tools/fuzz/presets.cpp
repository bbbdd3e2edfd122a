// The preset reader: a preset file's header as the list reads it, then the whole
// preset applied to fresh settings. The settings stay within the controls' limits,
// every list keeps a displayed set, and a preset written from what was read reads back
// to the same preset.
#include <algorithm>

#include "FuzzSupport.h"
#include "files/IniFileU.h"
#include "files/PresetsU.h"
#include "filters/PresetSettingsU.h"

using namespace corvina;
using namespace corvina::fuzz;

namespace {

// Every set list must hold at least one set, its 1-based Current index must lie within Count, and
// each record's PriorityPercent must be 0..100; R is any record type that has a PriorityPercent
// field.
template <class R> void CheckList(const TSetList<R>& list) {
    Require(list.Count() >= 1, "a list always holds a set");
    Require(list.Current >= 1 && list.Current <= list.Count(), "a set is displayed");
    for (int i = 1; i <= list.Count(); ++i) {
        const R* r = list.Sets.GetRecord(i);
        Require(r->PriorityPercent >= 0 && r->PriorityPercent <= 100, "set priority 0..100");
    }
}

// This runs whether or not the load succeeded, so fresh defaults and a partly applied file must
// also stay within these bounds.
void CheckSettings(const TMainSettings& main, const TFilterSettings& f) {
    Require(main.v >= 2 && main.v <= 99 && main.k >= 2 && main.k <= 12, "v and k in range");
    Require(main.t >= 1 && main.t <= 11 && main.m >= 1 && main.m <= 12, "t and m in range");
    Require(main.LRate >= 1 && main.LRate <= 10000, "L rate in range");
    Require(main.Balls >= 2 && main.Balls <= 99, "balls in range");
    // SelectedNumbers is checked twice: its size must not exceed v, and each entry must lie in
    // 1..Balls.
    const TShortIntArray selected = main.SelectedNumbers();
    Require(static_cast<int>(selected.size()) <= main.v, "at most v numbers selected");
    Require(std::all_of(selected.begin(), selected.end(),
                        [&](int8_t n) { return n >= 1 && n <= main.Balls; }),
            "selected numbers within the balls");
    for (const TSingleFilterSettings* s : {&f.Sums, &f.Odd, &f.Consecutive, &f.History})
        Require(s->Priority >= 0 && s->Priority <= 100, "filter priority 0..100");
    CheckList(f.Groups);
    CheckList(f.Distances);
    CheckList(f.Positions);
    // Sorted with no equal neighbours means strictly ascending, so a group such as {3,3,7} fails.
    for (int i = 1; i <= f.Groups.Count(); ++i) {
        const TShortIntArray& numbers = f.Groups.Sets.GetRecord(i)->Numbers;
        Require(std::is_sorted(numbers.begin(), numbers.end()) &&
                    std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end(),
                "group numbers ascending, each once");
        // Because the list is ascending, checking the front and back bounds every number in it.
        Require(numbers.empty() || (numbers.front() >= 1 && numbers.back() <= 99),
                "group numbers 1..99");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = AsText(data, size);
    const std::string file = Scratch().Put("preset.ini", text);
    // ReadHeader is the reader the preset list uses; its result tests as false when the list would
    // skip the file, and it otherwise exposes v.
    const auto header = TPresetsClass::ReadHeader(file);

    TIniFile ini;
    ini.LoadFromText(text);
    // Whether the file is a preset is decided separately, from the in-memory INI's PROGRAM/app
    // value.
    const bool isPreset = ini.ReadString("PROGRAM", "app", "") == PresetAppName;
    Require(!header || isPreset, "a listed preset is one");

    TMainSettings main;
    TFilterSettings filters;
    const bool loaded = LoadPreset(file, main, filters, false);
    Require(loaded == isPreset, "loaded exactly when the file is a preset");
    // These checks run even when the load fails, so a refused file must leave the settings valid.
    CheckSettings(main, filters);
    // The header keeps the raw v, but the load clamps it, so a header v of 150 must load as 99 and
    // a v of 0 as 2.
    if (header) Require(main.v == std::clamp(header->v, 2, 99), "list and load agree on v");
    if (!loaded) return 0;

    const std::string name = ini.ReadString("PROGRAM", "presetname", "");
    // The second write is compared with this first write, not with the input, which may hold keys
    // the writer drops.
    const std::string written = PlainIniText(PresetIni(name, main, filters));
    TIniFile again;
    // The written text goes through SpaceSections before it is read, so the reader must accept
    // that form too.
    again.LoadFromText(SpaceSections(written));
    TMainSettings main2;
    TFilterSettings filters2;
    Require(LoadPresetFrom(again, main2, filters2, false), "a written preset loads");
    Require(PlainIniText(PresetIni(name, main2, filters2)) == written,
            "a written preset reads back the same");
    return 0;
}
