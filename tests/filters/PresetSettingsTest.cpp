/*
 * Tests that main and filter settings survive a trip through preset INI files. SavePreset writes
 * them into the store folder of a TPresetsClass and returns the file path, while LoadPreset and
 * LoadPresetFrom read a file or an in-memory TIniFile back into the settings. The helpers build a
 * settings pair that differs from the defaults everywhere, compare two pairs field by field, and
 * reduce written text to its "SECTION.key" layout. The tests cover the file's layout and CRLF line
 * ends, names that collide, hand-made files, clamping to the controls' limits, error messages, and
 * whether a save that is killed or fails leaves a whole file. Each test makes its own TTempDir and
 * settings objects, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "ErrorTextU.h"
#include "files/FileIOU.h"
#include "files/FilesTestUtil.h"
#include "files/IniFileU.h"
#include "files/PresetsU.h"
#include "filters/PresetSettingsU.h"

using namespace corvina;
using namespace corvina::testing;
using testutil::ErrorOf;

namespace {

// Builds a path under the folder given by CORVINA_TEST_DATA, e.g. "Hand made.ini" gives
// "<data>/presets/Hand made.ini".
std::string PresetData(const std::string& name) {
    return std::string(CORVINA_TEST_DATA) + "/presets/" + name;
}

// Elements alternately true and false, starting with true.
TBooleanArray Alternating(int length) {
    // A negative length is raised to 0 and gives an empty array. Only even indexes are set, so
    // length 5 gives {true, false, true, false, true}.
    TBooleanArray values(std::max(length, 0));
    for (size_t i = 0; i < values.size(); i += 2) values[i] = true;
    return values;
}

// Counts the values from from.Min up to to.Max, both included, e.g. Min 0 and Max 6 give 7. Used
// to size a Values array so it covers every value an up-down pair can show.
int Length(const TRange& from, const TRange& to) {
    return to.Max - from.Min + 1;
}

// Settings that differ from the defaults (and from the readers' defaults) everywhere.
void FillSettings(TMainSettings& main, TFilterSettings& f) {
    main.v = 30;
    main.k = 7;
    main.t = 3;
    main.m = 7;
    main.LBase = 2;
    main.LRate = 9950;
    main.b = 42;
    main.Reduce = true;
    main.SearchKind = skExtensiveCyclic;
    main.FullCyclic = true;
    main.ImprovementMode = 0;
    main.VarBias = -250;
    main.BiasMultiplier = 333;
    main.MemAlloc = "1024";
    main.CoverSpeedup = true;
    main.Balls = 45;
    for (int n : {2, 5, 9, 17, 33, 41, 45}) main.Selected[n] = true;
    // Must run after the main fields are set and before any limit is used below. The filters'
    // FromLimits, ToLimits and PatternUnit are read only after this call, so the sizes and ranges
    // that follow match v = 30, k = 7, 45 balls, m = 7 and t = 3.
    f.SetParameters(main.v, main.k, main.Balls, main.m, main.t);

    f.CovMainPriority = 70;
    f.FilteredOverOverall = true; // shown, since m = k'
    f.CovAdd = true;
    f.CovAdditionalPriority = 20;
    f.tAdd = 2;
    f.mAdd = 4;
    f.LBaseAdd = 3;
    f.LRateAdd = 90;

    f.Sums.Enabled = true;
    f.Sums.Guide = true;
    f.Sums.Priority = 80;
    // Five inside each limit, so a loader that fell back to the limits (as it does when a range is
    // missing) would not match.
    f.Sums.From = f.Sums.FromLimits.Min + 5;
    f.Sums.To = f.Sums.ToLimits.Max - 5;
    f.Odd.Enabled = true;
    f.Odd.Priority = 0;
    // One entry per value from the lowest From to the highest To, so every odd count has a flag.
    f.Odd.Values = Alternating(Length(f.Odd.FromLimits, f.Odd.ToLimits));
    f.Consecutive.Enabled = true;
    f.Consecutive.Priority = 10;
    // Sized by the pattern unit's count for these parameters, not by a From..To range.
    f.Consecutive.Values = Alternating(f.PatternUnit().PatternCount());
    f.History.Enabled = true;
    f.History.From = 1;
    f.History.To = 3;
    f.HistoryFileName = "/tmp/draws [2024].txt"; // a value line with a bracket

    // Sets are made as the page makes them: typed into the editors, then committed.
    f.Groups.Enabled = true;
    // AddGroupSet commits what the editor holds as set 1 and leaves the editor on a new set, which
    // the following lines then fill.
    for (int n : {1, 2, 3, 10}) f.GroupEdit.Numbers[n] = true;
    f.GroupEdit.From = 1;
    f.GroupEdit.To = 2;
    f.GroupEdit.Priority = 60;
    f.AddGroupSet();
    // Clears the editor's numbers (indexes 0..100) so set 2 does not inherit 1, 2, 3 and 10. Set 2
    // is left in the editor uncommitted; the save test expects SavePreset to commit it.
    f.GroupEdit.Numbers.assign(101, false);
    for (int n = 20; n <= 25; ++n) f.GroupEdit.Numbers[n] = true;
    f.GroupEdit.From = 0;
    f.GroupEdit.To = 3;
    f.GroupEdit.Guide = true;
    // Set 1 in individual values mode: 0..4 numbers of its four.
    f.Groups.Sets.GetRecord(1)->Values = Alternating(5);

    // Distance set 1 covers positions 1..3 with distance 2..10; set 2 is left in the editor as
    // guide, with individual values sized by the editor's limits.
    f.Distances.Enabled = true;
    f.DistanceEdit.Pos1 = 1;
    f.DistanceEdit.Pos2 = 3;
    f.DistanceEdit.From = 2;
    f.DistanceEdit.To = 10;
    f.DistanceEdit.Priority = 40;
    f.AddDistanceSet();
    f.DistanceEdit.Pos1 = 2;
    f.DistanceEdit.Pos2 = 5;
    f.DistanceEdit.From = 1;
    f.DistanceEdit.To = 20;
    f.DistanceEdit.Guide = true;
    f.Distances.Sets.GetRecord(1)->Values =
        Alternating(Length(f.DistanceEdit.FromLimits, f.DistanceEdit.ToLimits));

    // Position set 2 keeps priority 0, so a reader that replaced 0 with a default would not match.
    f.Positions.Enabled = true;
    f.PositionEdit.Pos = 2;
    f.PositionEdit.From = 3;
    f.PositionEdit.To = 30;
    f.AddPositionSet();
    f.PositionEdit.Pos = 5;
    f.PositionEdit.From = 10;
    f.PositionEdit.To = 45;
    f.PositionEdit.Priority = 0;
    f.Positions.Sets.GetRecord(1)->Values =
        Alternating(Length(f.PositionEdit.FromLimits, f.PositionEdit.ToLimits));
}

// EXPECT rather than ASSERT, so a single run reports every field that differs.
void ExpectSameMain(const TMainSettings& a, const TMainSettings& b) {
    EXPECT_EQ(a.v, b.v);
    EXPECT_EQ(a.k, b.k);
    EXPECT_EQ(a.t, b.t);
    EXPECT_EQ(a.m, b.m);
    EXPECT_EQ(a.LBase, b.LBase);
    EXPECT_EQ(a.LRate, b.LRate);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.Reduce, b.Reduce);
    EXPECT_EQ(a.SearchKind, b.SearchKind);
    EXPECT_EQ(a.FullCyclic, b.FullCyclic);
    EXPECT_EQ(a.ImprovementMode, b.ImprovementMode);
    EXPECT_EQ(a.VarBias, b.VarBias);
    EXPECT_EQ(a.BiasMultiplier, b.BiasMultiplier);
    EXPECT_EQ(a.MemAlloc, b.MemAlloc);
    EXPECT_EQ(a.CoverSpeedup, b.CoverSpeedup);
    EXPECT_EQ(a.Balls, b.Balls);
    EXPECT_EQ(a.Selected, b.Selected);
}

void ExpectSameSingle(const TSingleFilterSettings& a, const TSingleFilterSettings& b,
                      const char* what) {
    // Every failure below is labelled with the filter name passed in.
    SCOPED_TRACE(what);
    EXPECT_EQ(a.Enabled, b.Enabled);
    EXPECT_EQ(a.Guide, b.Guide);
    EXPECT_EQ(a.Priority, b.Priority);
    EXPECT_EQ(a.From, b.From);
    EXPECT_EQ(a.To, b.To);
    EXPECT_EQ(a.Values, b.Values);
}

void ExpectSameFilters(const TFilterSettings& a, const TFilterSettings& b) {
    EXPECT_EQ(a.CovMainPriority, b.CovMainPriority);
    EXPECT_EQ(a.FilteredOverOverall, b.FilteredOverOverall);
    EXPECT_EQ(a.CovAdd, b.CovAdd);
    EXPECT_EQ(a.CovAdditionalPriority, b.CovAdditionalPriority);
    EXPECT_EQ(a.tAdd, b.tAdd);
    EXPECT_EQ(a.mAdd, b.mAdd);
    EXPECT_EQ(a.LBaseAdd, b.LBaseAdd);
    EXPECT_EQ(a.LRateAdd, b.LRateAdd);
    ExpectSameSingle(a.Sums, b.Sums, "Sums");
    ExpectSameSingle(a.Odd, b.Odd, "Odd");
    ExpectSameSingle(a.Consecutive, b.Consecutive, "Consecutive");
    ExpectSameSingle(a.History, b.History, "History");
    EXPECT_EQ(a.HistoryFileName, b.HistoryFileName);

    EXPECT_EQ(a.Groups.Enabled, b.Groups.Enabled);
    // ASSERT on the counts returns from this helper before records past the shorter list are read.
    // Records are numbered from 1 up to Count().
    ASSERT_EQ(a.Groups.Count(), b.Groups.Count());
    for (int i = 1; i <= a.Groups.Count(); ++i) {
        SCOPED_TRACE("group " + std::to_string(i));
        const TGroupRecord &x = *a.Groups.Sets.GetRecord(i), &y = *b.Groups.Sets.GetRecord(i);
        EXPECT_EQ(x.From, y.From);
        EXPECT_EQ(x.To, y.To);
        EXPECT_EQ(x.PriorityPercent, y.PriorityPercent);
        EXPECT_EQ(x.Guide, y.Guide);
        EXPECT_EQ(x.Numbers, y.Numbers);
        EXPECT_EQ(x.Values, y.Values);
    }
    EXPECT_EQ(a.Distances.Enabled, b.Distances.Enabled);
    ASSERT_EQ(a.Distances.Count(), b.Distances.Count());
    for (int i = 1; i <= a.Distances.Count(); ++i) {
        SCOPED_TRACE("distance " + std::to_string(i));
        const TDistanceRecord &x = *a.Distances.Sets.GetRecord(i),
                              &y = *b.Distances.Sets.GetRecord(i);
        EXPECT_EQ(x.Pos1, y.Pos1);
        EXPECT_EQ(x.Pos2, y.Pos2);
        EXPECT_EQ(x.From, y.From);
        EXPECT_EQ(x.To, y.To);
        EXPECT_EQ(x.PriorityPercent, y.PriorityPercent);
        EXPECT_EQ(x.Guide, y.Guide);
        EXPECT_EQ(x.Values, y.Values);
    }
    EXPECT_EQ(a.Positions.Enabled, b.Positions.Enabled);
    ASSERT_EQ(a.Positions.Count(), b.Positions.Count());
    for (int i = 1; i <= a.Positions.Count(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        const TPositionRecord &x = *a.Positions.Sets.GetRecord(i),
                              &y = *b.Positions.Sets.GetRecord(i);
        EXPECT_EQ(x.Pos, y.Pos);
        EXPECT_EQ(x.From, y.From);
        EXPECT_EQ(x.To, y.To);
        EXPECT_EQ(x.PriorityPercent, y.PriorityPercent);
        EXPECT_EQ(x.Guide, y.Guide);
        EXPECT_EQ(x.Values, y.Values);
    }
}

// "SECTION.key" of every line of a preset text, in order; empty lines as "".
std::vector<std::string> Layout(const std::string& text) {
    // Header lines are kept whole and remember the text between '[' and the first ']' as the
    // section. Other lines become section + "." + the text before the first '=', e.g. "v=30" under
    // "[COVERING]" gives "COVERING.v". "presetname=Lotto [A]" does not start with '[', so it gives
    // "PROGRAM.presetname". A line without '=' is kept whole after the section prefix.
    std::vector<std::string> out;
    std::string section;
    for (const std::string& line : SplitLines(text)) {
        if (line.empty()) {
            out.push_back("");
        } else if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            out.push_back(line);
        } else {
            out.push_back(section + "." + line.substr(0, line.find('=')));
        }
    }
    return out;
}

} // namespace

TEST(PresetSettings, SaveThenLoadRestoresEverySetting) {
    TTempDir dir;
    TPresetsClass presets(dir.Str());
    TMainSettings main;
    TFilterSettings filters;
    FillSettings(main, filters);

    // The returned path must be the one the store computes for that name.
    const std::string file = SavePreset(presets, "Everything", main, filters);
    EXPECT_EQ(file, presets.PresetFileName("Everything"));
    // The save rescanned the store.
    ASSERT_EQ(presets.ShownPresets.size(), 1u);
    // The scanned entry carries the name and the v and k read from the written file.
    EXPECT_EQ(presets.ShownPresets[0]->PresetName, "Everything");
    EXPECT_EQ(presets.ShownPresets[0]->v, 30);
    EXPECT_EQ(presets.ShownPresets[0]->k, 7);

    // The displayed sets were committed by the save.
    ASSERT_EQ(filters.Groups.Count(), 2);
    EXPECT_EQ(filters.Groups.Sets.GetRecord(2)->Numbers, (TShortIntArray{20, 21, 22, 23, 24, 25}));
    EXPECT_TRUE(filters.Distances.Sets.GetRecord(2)->Guide);
    EXPECT_EQ(filters.Positions.Sets.GetRecord(2)->To, 45);

    // Fresh objects, so the comparison passes only if every value really came from the file. The
    // last argument false means the block count b is also read (see the hand-made test).
    TMainSettings loadedMain;
    TFilterSettings loadedFilters;
    ASSERT_TRUE(LoadPreset(file, loadedMain, loadedFilters, false));
    ExpectSameMain(main, loadedMain);
    ExpectSameFilters(filters, loadedFilters);
}

TEST(PresetSettings, WrittenFileHasTheSectionsAndKeysInOrderSpacedBySections) {
    TTempDir dir;
    TPresetsClass presets(dir.Str());
    TMainSettings main;
    TFilterSettings filters;
    // The other two lists stay off with their single default set.
    filters.Positions.Enabled = true; // one list on (its default set), two off
    main.Selected[3] = main.Selected[14] = true;
    // A name holding brackets tests that the writer and Layout keep it as a value, not a section.
    const std::string text = ReadAll(SavePreset(presets, "Lotto [A]", main, filters));

    const std::vector<std::string> expected = {"",
                                               "[PROGRAM]",
                                               "PROGRAM.app",
                                               "PROGRAM.version",
                                               "", // the name holds a bracket
                                               "PROGRAM.presetname",
                                               "",
                                               "[COVERING]",
                                               "COVERING.v",
                                               "COVERING.k",
                                               "COVERING.t",
                                               "COVERING.m",
                                               "COVERING.b",
                                               "COVERING.LBase",
                                               "COVERING.LRate",
                                               "COVERING.autoreduce",
                                               "",
                                               "[OPTIMIZATION]",
                                               "OPTIMIZATION.search",
                                               "OPTIMIZATION.bias",
                                               "OPTIMIZATION.fullcyclic",
                                               "OPTIMIZATION.criteria",
                                               "OPTIMIZATION.multiplier",
                                               "OPTIMIZATION.memory",
                                               "OPTIMIZATION.coverspeedup",
                                               "",
                                               "[MYNUMBERS]",
                                               "MYNUMBERS.balls",
                                               "MYNUMBERS.numbers",
                                               "",
                                               "[COVERAGEMAIN]",
                                               "COVERAGEMAIN.priority",
                                               "COVERAGEMAIN.FD",
                                               "",
                                               "[COVERAGEADD]",
                                               "COVERAGEADD.enable",
                                               "COVERAGEADD.priority",
                                               "COVERAGEADD.t",
                                               "COVERAGEADD.m",
                                               "COVERAGEADD.LBase",
                                               "COVERAGEADD.LRate",
                                               "",
                                               "[SUM]",
                                               "SUM.enable",
                                               "SUM.guide",
                                               "SUM.priority",
                                               "SUM.from",
                                               "SUM.to",
                                               "SUM.values",
                                               "",
                                               "[ODD]",
                                               "ODD.enable",
                                               "ODD.guide",
                                               "ODD.priority",
                                               "ODD.from",
                                               "ODD.to",
                                               "ODD.values",
                                               "",
                                               "[CONSECUTIVE]",
                                               "CONSECUTIVE.enable",
                                               "CONSECUTIVE.guide",
                                               "CONSECUTIVE.priority",
                                               "CONSECUTIVE.values",
                                               "",
                                               "[HISTORYCOMPARE]",
                                               "HISTORYCOMPARE.enable",
                                               "HISTORYCOMPARE.from",
                                               "HISTORYCOMPARE.to",
                                               "HISTORYCOMPARE.filename",
                                               "HISTORYCOMPARE.values",
                                               "",
                                               "[GROUPMAIN]",
                                               "GROUPMAIN.enable",
                                               "GROUPMAIN.count",
                                               "",
                                               "[DISTANCEMAIN]",
                                               "DISTANCEMAIN.enable",
                                               "DISTANCEMAIN.count",
                                               "",
                                               "[POSITIONMAIN]",
                                               "POSITIONMAIN.enable",
                                               "POSITIONMAIN.count",
                                               "",
                                               "[POSITION#1]",
                                               "POSITION#1.guide",
                                               "POSITION#1.priority",
                                               "POSITION#1.pos",
                                               "POSITION#1.from",
                                               "POSITION#1.to",
                                               "POSITION#1.values"};
    EXPECT_EQ(Layout(text), expected);
    // The text starts with an empty CRLF line; "\r\n[PROGRAM]\r\n" is 2 + 9 + 2 = 13 characters.
    EXPECT_EQ(text.substr(0, 13), "\r\n[PROGRAM]\r\n");
    EXPECT_NE(text.find("\r\napp=CV\r\nversion=1.8.3b\r\n\r\npresetname=Lotto [A]\r\n"),
              std::string::npos);
    // Selected numbers are written as a comma list, 3 and 14 here.
    EXPECT_NE(text.find("\r\nnumbers=3,14\r\n"), std::string::npos);
    // Lists that are off are written with count 0.
    EXPECT_NE(text.find("[GROUPMAIN]\r\nenable=0\r\ncount=0\r\n"), std::string::npos);
    // An enabled list is written with its real count, and its one set gets a "[POSITION#1]"
    // section.
    EXPECT_NE(text.find("[POSITIONMAIN]\r\nenable=1\r\ncount=1\r\n"), std::string::npos);
    // Nothing but the preset is left in the folder.
    EXPECT_EQ(FolderNames(presets.Folder()), (std::vector<std::string>{"Lotto [A].ini"}));
}

TEST(PresetSettings, NamesThatShareAFileReplaceEachOther) {
    TTempDir dir;
    TPresetsClass presets(dir.Str());
    TMainSettings main;
    TFilterSettings filters;
    // "Lotto 6/49" and "Lotto 649" end up with the same file name, so the second save replaces the
    // first file. The store then holds one record, with the later name and v = 49.
    SavePreset(presets, "Lotto 6/49", main, filters);
    main.v = 49;
    const std::string file = SavePreset(presets, "Lotto 649", main, filters);
    EXPECT_EQ(fs::path(file).filename(), "Lotto 649.ini");
    ASSERT_EQ(presets.AllPresets.Count(), 1);
    EXPECT_EQ(presets.AllPresets.GetRecord(1)->PresetName, "Lotto 649");
    EXPECT_EQ(presets.AllPresets.GetRecord(1)->v, 49);

    // A name made only of slashes leaves no usable characters, and the file is named "Noname.ini".
    EXPECT_EQ(fs::path(SavePreset(presets, "///", main, filters)).filename(), "Noname.ini");
}

TEST(PresetSettings, HandMadePresetWithMissingSectionsAndKeys) {
    TMainSettings main;
    TFilterSettings filters;
    // Non-default state before the load, so the test can tell values that were read, values that
    // were kept and values that were reset: b = 5, a Sums range 30..40, and a committed distance
    // set at positions 2 and 4.
    main.b = 5;
    filters.SetParameters(main.v, main.k, main.Balls, main.m, main.t);
    filters.Sums.From = 30;
    filters.Sums.To = 40;
    filters.Distances.Enabled = true;
    filters.DistanceEdit.Pos1 = 2;
    filters.DistanceEdit.Pos2 = 4;
    filters.CommitDistance();

    // The file lives in the test data folder and leaves out several sections and keys on purpose.
    ASSERT_TRUE(LoadPreset(PresetData("Hand made.ini"), main, filters, false));
    EXPECT_EQ(main.v, 12);
    EXPECT_EQ(main.k, 5);
    EXPECT_EQ(main.t, 3);
    EXPECT_EQ(main.m, 4);
    EXPECT_EQ(main.b, 77);
    EXPECT_EQ(main.Balls, 40);
    // 41 is above the balls, the second 7 is already selected.
    EXPECT_EQ(main.SelectedNumbers(), (TShortIntArray{1, 2, 3, 7}));
    // Missing keys take the readers' defaults.
    EXPECT_EQ(main.LBase, 1);
    EXPECT_EQ(main.LRate, 10000);
    EXPECT_EQ(main.VarBias, 50);
    EXPECT_EQ(main.BiasMultiplier, 1);
    EXPECT_EQ(main.ImprovementMode, 1);
    EXPECT_FALSE(main.CoverSpeedup);
    EXPECT_EQ(main.MemAlloc, "256");
    EXPECT_FALSE(filters.CovAdd);
    EXPECT_EQ(filters.tAdd, 3);
    EXPECT_EQ(filters.mAdd, 3);
    EXPECT_EQ(filters.LRateAdd, 100);

    // Sums is off: its range is not read.
    EXPECT_FALSE(filters.Sums.Enabled);
    EXPECT_EQ(filters.Sums.From, 30);
    EXPECT_EQ(filters.Sums.To, 40);
    // Odd is on without a range: the limits of its up-downs.
    EXPECT_TRUE(filters.Odd.Enabled);
    EXPECT_TRUE(filters.Odd.Guide);
    EXPECT_EQ(filters.Odd.From, filters.Odd.FromLimits.Min);
    EXPECT_EQ(filters.Odd.To, filters.Odd.ToLimits.Max);

    // count 3 with GROUP#1 and GROUP#3 (in other case) present: two groups; GROUP#4 is
    // beyond the count.
    EXPECT_TRUE(filters.Groups.Enabled);
    ASSERT_EQ(filters.Groups.Count(), 2);
    const TGroupRecord& g1 = *filters.Groups.Sets.GetRecord(1);
    // Every digit run in the stored list is read as a number; 0 and 300 have no buttons and are
    // dropped.
    EXPECT_EQ(g1.Numbers, (TShortIntArray{1, 2, 7})); // every digit run; 0 and 300 dropped
    EXPECT_EQ(g1.From, 1);
    EXPECT_EQ(g1.To, 2);
    EXPECT_EQ(g1.PriorityPercent, 50);
    EXPECT_FALSE(g1.Guide);
    // Record 2 holds the file's GROUP#3, because sets are renumbered in the order they are found.
    const TGroupRecord& g3 = *filters.Groups.Sets.GetRecord(2);
    EXPECT_TRUE(g3.Guide);
    EXPECT_EQ(g3.PriorityPercent, 20);
    EXPECT_TRUE(g3.Numbers.empty());
    EXPECT_EQ(g3.Values, (TBooleanArray{true, false, false, true}));

    // No distance sections: the list was emptied and got its default set back.
    EXPECT_FALSE(filters.Distances.Enabled);
    ASSERT_EQ(filters.Distances.Count(), 1);
    EXPECT_EQ(filters.Distances.Sets.GetRecord(1)->Pos1, 1);
    EXPECT_EQ(filters.Distances.Sets.GetRecord(1)->Pos2, 2);
    // The current set is reset to the default set as well.
    EXPECT_EQ(filters.Distances.Current, 1);

    // With a covering imported the block count stays.
    main.b = 5;
    ASSERT_TRUE(LoadPreset(PresetData("Hand made.ini"), main, filters, true));
    EXPECT_EQ(main.b, 5);
}

TEST(PresetSettings, MyNumbersAreSelectedInListOrderUpToV) {
    const struct {
        int v;
        const char* numbers;
        TShortIntArray selected;
    } cases[] = {
        {3, "50,7,3,7,1,2", {1, 3, 7}}, // 50 above the balls; stops at v
        {6, "5 5;9x12", {5, 9, 12}},    // any non-digit separates
        {6, "0,100,4294967296,8", {8}}, // no buttons for 0, 100 and beyond
        {6, "", {}},
    };
    // Each case builds a minimal valid preset in memory, with k capped at 6 so that k never
    // exceeds v.
    for (const auto& c : cases) {
        TIniFile ini;
        ini.WriteString("PROGRAM", "app", "CV");
        ini.WriteInteger("COVERING", "v", c.v);
        ini.WriteInteger("COVERING", "k", std::min(c.v, 6));
        ini.WriteInteger("COVERING", "t", 2);
        ini.WriteInteger("COVERING", "m", 3);
        ini.WriteInteger("MYNUMBERS", "balls", 49);
        ini.WriteString("MYNUMBERS", "numbers", c.numbers);
        TMainSettings main;
        // 20 is selected beforehand and appears in no expected list, so each load must clear the
        // earlier selection.
        main.Selected[20] = true;
        TFilterSettings filters;
        ASSERT_TRUE(LoadPresetFrom(ini, main, filters, false));
        EXPECT_EQ(main.SelectedNumbers(), c.selected) << c.numbers;
    }
    // Only the first 99 numbers of the list are offered.
    std::string many;
    // 99 zeros put the 5 in the hundredth place, past the 99 entries that are offered, so nothing
    // is selected.
    for (int i = 0; i < 99; ++i) many += "0,";
    TIniFile ini;
    ini.WriteString("PROGRAM", "app", "CV");
    ini.WriteString("MYNUMBERS", "numbers", many + "5");
    TMainSettings main;
    TFilterSettings filters;
    ASSERT_TRUE(LoadPresetFrom(ini, main, filters, false));
    EXPECT_TRUE(main.SelectedNumbers().empty());
}

TEST(PresetSettings, MissingOrForeignFileChangesNoSetting) {
    TTempDir dir;
    TMainSettings main;
    TFilterSettings filters;
    main.v = 33;
    main.Balls = 40;
    filters.Groups.Enabled = true;
    // A missing file returns false.
    EXPECT_FALSE(LoadPreset(dir.File("missing.ini"), main, filters, false));
    // A file whose app key is not "CV" is refused as a whole. Its v, balls and groups values must
    // not reach the settings.
    WriteAll(dir.File("other.ini"), "[PROGRAM]\r\napp=XX\r\n[COVERING]\r\nv=12\r\n"
                                    "[MYNUMBERS]\r\nballs=20\r\n[GROUPMAIN]\r\nenable=0\r\n");
    EXPECT_FALSE(LoadPreset(dir.File("other.ini"), main, filters, false));
    EXPECT_EQ(main.v, 33);
    EXPECT_EQ(main.Balls, 40);
    EXPECT_TRUE(filters.Groups.Enabled);
    // The group list keeps its single default set.
    EXPECT_EQ(filters.Groups.Count(), 1);
}

TEST(PresetSettings, AFailedReadStillRedisplaysTheFilters) {
    TTempDir dir;
    TMainSettings main;
    TFilterSettings filters;
    // Set to 0 so the redisplay after the failed read can be seen to set it back to 1.
    filters.Groups.Current = 0;
    // A folder of that name exists but cannot be read as a file.
    fs::create_directories(dir.Path / "folder.ini");
    // ErrorOf yields "no error" only when nothing is thrown, so this checks that the load raised.
    // The following check then shows the filters were redisplayed anyway.
    EXPECT_NE(ErrorOf([&] { LoadPreset(dir.File("folder.ini"), main, filters, false); }),
              "no error");
    EXPECT_EQ(filters.Groups.Current, 1);
}

TEST(PresetSettings, ValuesOutsideTheControlsLimitsAreClamped) {
    TIniFile ini;
    ini.LoadFromText("[PROGRAM]\napp=CV\n[COVERING]\nv=500\nk=1\nt=-3\nm=99\nLBase=0\n"
                     "LRate=0\nb=abc\n[OPTIMIZATION]\nsearch=9\nbias=5000\ncriteria=7\n"
                     "multiplier=-5000\n[MYNUMBERS]\nballs=1000\n[COVERAGEMAIN]\npriority=101\n"
                     "[COVERAGEADD]\nt=0\nm=40\nLBase=100\nLRate=0\npriority=-1\n");
    TMainSettings main;
    // Non-default values here and on the next two lines, so "kept" can be told apart from "reset".
    // The stored LRate 0, search 9 and criteria 7 are each ignored, and these values remain.
    main.LRate = 5000;
    main.SearchKind = skExtensive;
    main.ImprovementMode = 0;
    TFilterSettings filters;
    ASSERT_TRUE(LoadPresetFrom(ini, main, filters, false));
    // Traced: v 500 becomes 99, k 1 becomes 2, t -3 becomes 1, m 99 becomes 12 even though v is
    // 99, and LBase 0 becomes 1.
    EXPECT_EQ(main.v, 99);
    EXPECT_EQ(main.k, 2);
    EXPECT_EQ(main.t, 1);
    EXPECT_EQ(main.m, 12);
    EXPECT_EQ(main.LBase, 1);
    EXPECT_EQ(main.LRate, 5000);             // a rate of 0 is not taken
    EXPECT_EQ(main.b, 10);                   // not a number
    EXPECT_EQ(main.SearchKind, skExtensive); // no such item
    // Bias 5000 becomes 1000 and multiplier -5000 becomes -1000.
    EXPECT_EQ(main.VarBias, 1000);
    EXPECT_EQ(main.ImprovementMode, 0);
    EXPECT_EQ(main.BiasMultiplier, -1000);
    EXPECT_EQ(main.Balls, 99);
    EXPECT_EQ(filters.CovMainPriority, 100);
    // The additional coverage clamps differently from the main one: LRateAdd 0 becomes 1, while
    // the main rate 0 was ignored. LBaseAdd 100 becomes 99 and priority -1 becomes 0.
    EXPECT_EQ(filters.tAdd, 1);
    EXPECT_EQ(filters.mAdd, 12);
    EXPECT_EQ(filters.LBaseAdd, 99);
    EXPECT_EQ(filters.LRateAdd, 1);
    EXPECT_EQ(filters.CovAdditionalPriority, 0);
}

// The displayed sets show their stored values within the editors' limits, as the
// controls would; a set with no positions stored gets the lowest ones.
TEST(PresetSettings, DisplayedSetsAndAdditionalTStayWithinTheirControls) {
    TIniFile ini;
    // Traced with k = 6 and 49 balls: b 123456789 becomes 999999, additional t 11 becomes 6,
    // position 9 becomes 6, from -4 becomes 1, to 60 becomes 49, and priority 300 becomes 100. The
    // distance set stores no positions, so it gets 1 and 2, and to 70 becomes 48.
    ini.LoadFromText("[PROGRAM]\napp=CV\npresetname=x\n[COVERING]\nv=20\nk=6\nt=3\nm=5\n"
                     "b=123456789\n[MYNUMBERS]\nballs=49\n[COVERAGEADD]\nt=11\n"
                     "[DISTANCEMAIN]\nenable=1\ncount=1\n[DISTANCE#1]\nfrom=3\nto=70\n"
                     "[POSITIONMAIN]\nenable=1\ncount=1\n[POSITION#1]\npos=9\nfrom=-4\nto=60\n"
                     "priority=300\n");
    TMainSettings main;
    TFilterSettings filters;
    ASSERT_TRUE(LoadPresetFrom(ini, main, filters, false));
    EXPECT_EQ(main.b, 999999);
    EXPECT_EQ(filters.tAdd, 6);
    const TPositionEditor& pos = filters.PositionEdit;
    EXPECT_EQ(pos.Pos, 6);
    EXPECT_EQ(pos.From, 1);
    EXPECT_EQ(pos.To, 49);
    EXPECT_EQ(pos.Priority, 100);
    const TDistanceEditor& dist = filters.DistanceEdit;
    EXPECT_EQ(dist.Pos1, 1);
    EXPECT_EQ(dist.Pos2, 2);
    EXPECT_EQ(dist.From, 3);
    EXPECT_EQ(dist.To, 48);
    // Committing the clamped editors must not throw. The committed position keeps the clamped
    // value 6.
    EXPECT_NO_THROW(filters.CommitDistance());
    EXPECT_NO_THROW(filters.CommitPosition());
    EXPECT_EQ(filters.Positions.Displayed()->Pos, 6);
}

TEST(PresetSettings, WriteFailuresCarryTheFileSystemMessageAndKeepTheOldFile) {
    TTempDir dir;
    TMainSettings main;
    TFilterSettings filters;
    {
        // "Presets" is a file, so no preset can be made in it.
        WriteAll(dir.Path / "Presets", "not a folder");
        TPresetsClass presets(dir.Str());
        const std::string target = presets.PresetFileName("Lotto");
        EXPECT_EQ(ErrorOf([&] { SavePreset(presets, "Lotto", main, filters); }),
                  "Cannot create file \"" + target + "\". " +
                      std::error_code(ENOTDIR, std::generic_category()).message());
        // Removed so the second half can create the store folder normally.
        fs::remove(dir.Path / "Presets");
    }
    // A write that fails part-way (as on a full disk) leaves the previous preset.
    TPresetsClass presets(dir.Str());
    const std::string file = SavePreset(presets, "Lotto", main, filters);
    const std::string before = ReadAll(file);
    // A 5000-character value makes the new text far longer than the old one plus 100 bytes, so the
    // size-limited write fails part-way through.
    filters.HistoryFileName = std::string(5000, 'x');
    EXPECT_EQ(SaveWithFileSizeLimit(before.size() + 100,
                                    [&] { SavePreset(presets, "Lotto", main, filters); }),
              TSaveOutcome::Raised);
    // The old preset is still byte-for-byte the same, and no temporary file is left beside it.
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(FolderNames(presets.Folder()), (std::vector<std::string>{"Lotto.ini"}));
}

// A save killed at any moment leaves either the previous or the new preset, whole.
TEST(PresetSettings, KilledSaveLeavesTheOldOrTheNewPreset) {
    TTempDir dir;
    TPresetsClass presets(dir.Str());
    TMainSettings mainA, mainB;
    TFilterSettings filters;
    mainB.v = 49;
    // Many sections and one long line.
    filters.Groups.Enabled = true;
    // Builds 100 group sets, each holding all 49 numbers and To = 6. From the second round on,
    // AddGroupSet commits the editor's set and opens a new one.
    for (int i = 0; i < 100; ++i) {
        if (i > 0) filters.AddGroupSet();
        for (int n = 1; n <= 49; ++n) filters.GroupEdit.Numbers[n] = true;
        filters.GroupEdit.To = 6;
    }
    // One 300000-character line makes each write long enough for a kill to land in the middle of
    // it.
    filters.HistoryFileName = std::string(300000, 'h');
    const std::string textB = ReadAll(SavePreset(presets, "Big", mainB, filters));
    // Text B (v = 49) is saved first, then text A over it. The file therefore starts as A, and
    // either text is a legal result of a killed save.
    const std::string file = SavePreset(presets, "Big", mainA, filters);
    const std::string textA = ReadAll(file);
    ASSERT_GT(textA.size(), 200000u);
    ASSERT_NE(textA, textB);

    // A fixed seed, so the kill delays are the same on every run.
    std::mt19937 random(12345);
    for (int round = 0; round < 8; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child saves A and B in turn until it is killed. It uses _exit, which skips atexit
        // handlers and static destructors inherited from the test process, and exit code 3 marks a
        // save that threw.
        if (pid == 0) {
            for (int i = 0; i < 100000; ++i) {
                try {
                    SavePreset(presets, "Big", i % 2 ? mainA : mainB, filters);
                } catch (...) {
                    ::_exit(3);
                }
            }
            ::_exit(0);
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(1000, 30000)(random));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child that ended by itself (finished or exited on a throw) would mean no save was
        // interrupted in this round.
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        const std::string text = ReadAll(file);
        // The file must be exactly one of the two whole texts, never a mix or a truncated one.
        EXPECT_TRUE(text == textA || text == textB)
            << "round " << round << ": " << text.size() << " bytes";
    }
    // After all the rounds, a fresh scan finds only the one preset, and no file whose name
    // contains ".inibck" is left in the folder.
    presets.Rescan();
    ASSERT_EQ(presets.AllPresets.Count(), 1);
    EXPECT_EQ(presets.AllPresets.GetRecord(1)->PresetName, "Big");
    for (const std::string& name : FolderNames(presets.Folder()))
        EXPECT_EQ(name.find(".inibck"), std::string::npos) << name;
}

TEST(PresetSettings, ShowListsEverySettingOfAFile) {
    TTempDir dir;
    TPresetsClass presets(dir.Str());
    TMainSettings main;
    TFilterSettings filters;
    main.v = 31;
    filters.History.Enabled = true;
    filters.HistoryFileName = "draws.txt";
    // ShowPresetFile lists each stored value as "SECTION.key = value" on its own line.
    const std::string text = ShowPresetFile(SavePreset(presets, "Shown", main, filters));
    // rfind with position 0 returns 0 only when the text starts with these two lines.
    EXPECT_EQ(text.rfind("PROGRAM.app = CV\nPROGRAM.version = 1.8.3b\n", 0), 0u);
    EXPECT_NE(text.find("\nPROGRAM.presetname = Shown\n"), std::string::npos);
    EXPECT_NE(text.find("\nCOVERING.v = 31\n"), std::string::npos);
    EXPECT_NE(text.find("\nHISTORYCOMPARE.filename = draws.txt\n"), std::string::npos);
    // A missing file and a file whose app is not "CV" each raise their own message, which quotes
    // the path.
    EXPECT_EQ(ErrorOf([&] { ShowPresetFile(dir.File("none.ini")); }),
              "Preset file \"" + dir.File("none.ini") + "\" not found.");
    WriteAll(dir.File("other.ini"), "[PROGRAM]\r\napp=XX\r\n");
    EXPECT_EQ(ErrorOf([&] { ShowPresetFile(dir.File("other.ini")); }),
              "\"" + dir.File("other.ini") + "\" is not a preset file.");
}
