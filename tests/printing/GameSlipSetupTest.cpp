/*
 * Tests reading, writing and listing game slip set-ups stored as INI files. ReadSetup returns null
 * for any file it cannot accept. WriteSetup throws and writes nothing when SetupProblem reports a
 * fault, and a set-up it writes reads back equal. TPrinterPresetsClass opens a folder, lists the
 * readable set-ups sorted by preset name on each Rescan, deletes set-ups and builds file names
 * from preset names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unistd.h>

#include "TempDirU.h"
#include "files/IniFileU.h"
#include "printing/GameSlipEditU.h"
#include "printing/GameSlipSetupU.h"

using namespace corvina;
using namespace corvina::printing;
using testutil::TTempDir;
namespace fs = std::filesystem;

namespace {

// A hand-written set-up (not through WriteSetup, so the key names are checked): fields
// 49/6 and 20/1, two panels with one mark each, one extra mark.
TIniFile SampleIni(const std::string& name = "Lotto") {
    // Reading fails when any of the sections GAMESLIP, FIELD#n, PANEL#n, EXTRAMARKS or MARKTYPE is
    // erased, as the rejection cases below show.
    TIniFile ini;
    ini.WriteString("PRESETINFO", "AppName", "Corvina Game Slip");
    ini.WriteString("PRESETINFO", "Version", "1");
    ini.WriteString("PRESETINFO", "PresetName", name);
    ini.WriteString("PRESETINFO", "TotalFields", "2");
    ini.WriteString("FIELD#1", "TotalBalls", "49");
    ini.WriteString("FIELD#1", "DrawnBalls", "6");
    ini.WriteString("FIELD#2", "TotalBalls", "20");
    ini.WriteString("FIELD#2", "DrawnBalls", "1");
    ini.WriteString("GAMESLIP", "TopX", "1.5");
    ini.WriteString("GAMESLIP", "TopY", "2");
    ini.WriteString("GAMESLIP", "MultiplierX", "10");
    ini.WriteString("GAMESLIP", "MultiplierY", "25.4");
    ini.WriteString("GAMESLIP", "TotalPanels", "2");
    ini.WriteString("GAMESLIP", "TotalPanelMarks", "1");
    ini.WriteString("GAMESLIP", "TotalExtraMarks", "1");
    for (int p = 1; p <= 2; ++p) {
        const std::string section = "PANEL#" + std::to_string(p);
        // Panel p starts at TopX 4 * p, so panel 2 reads 8.
        ini.WriteString(section, "TopX", std::to_string(p * 4));
        ini.WriteString(section, "TopY", "0.25");
        // A number key is Num, the two-digit number, F and the field number, then X or Y. Only
        // number 7 of field 1 and number 20 of field 2 are written, so every other number reads 0.
        ini.WriteString(section, "Num07F1X", "0.7");
        ini.WriteString(section, "Num07F1Y", "1.7");
        ini.WriteString(section, "Num20F2X", "2.2");
        ini.WriteString(section, "Num20F2Y", "20.2");
        ini.WriteString(section, "Mark01X", "3.1");
        ini.WriteString(section, "Mark01Y", "3.2");
    }
    ini.WriteString("EXTRAMARKS", "Mark01X", "9.5");
    ini.WriteString("EXTRAMARKS", "Mark01Y", "8.5");
    ini.WriteString("MARKTYPE", "MarkType", "2");
    ini.WriteString("MARKTYPE", "MarkTransparency", "30");
    ini.WriteString("MARKTYPE", "MarkWidth", "0.3");
    ini.WriteString("MARKTYPE", "MarkHeight", "0.2");
    ini.WriteString("MARKTYPE", "MarkRadius", "0.05");
    ini.WriteString("MARKTYPE", "MarkLetter", "X");
    return ini;
}

// Saves ini as setup.ini in dir, reusing that name on every call, and reads it with ReadSetup; a
// null result means the set-up was refused.
std::unique_ptr<TPresetListRecord> ReadIni(const TTempDir& dir, const TIniFile& ini) {
    const std::string file = dir.File("setup.ini");
    ini.SaveToFile(file);
    return ReadSetup(file);
}

// A set-up with every kind of list filled and awkward decimals.
TPresetListRecord RichSetup() {
    // Built through the editor: two fields, the second with 12 balls and 2 drawn, three panels
    // with two marks each, and three extra marks.
    TGameSlipEditor editor;
    editor.StartNew("Euro Style");
    editor.SetTotalFields(2);
    editor.SetTotalBalls(2, 12);
    editor.SetDrawnBalls(2, 2);
    editor.SetTotalPanels(3);
    editor.SetTotalPanelMarks(2);
    editor.SetTotalExtraMarks(3);
    TPresetListRecord& s = editor.Setup();
    // Values such as 1/3, 1e-7 and 0.30000000000000004 need every digit kept for the round trip to
    // compare equal.
    s.TopX = 0.1;
    s.TopY = -3.25;
    s.MultiplierX = 25.4;
    s.MultiplierY = 1.0 / 3;
    s.Panels[1].Numbers[0][48] = {123456.789, 1e-7};
    s.Panels[2].Marks[1] = {0.30000000000000004, 7};
    s.ExtraMarks[2] = {-1.5, 99.25};
    s.MarkType = 3;
    s.MarkTransparency = 45;
    s.MarkLetter = "Q";
    return s;
}

// Setups is 1-based, so the loop runs from 1 to Count().
std::vector<std::string> ListedNames(const TPrinterPresetsClass& store) {
    std::vector<std::string> names;
    for (int i = 1; i <= store.Setups.Count(); ++i)
        names.push_back(store.Setups.GetRecord(i)->PresetName);
    return names;
}

} // namespace

TEST(GameSlipSetup, ReadsTwoFieldsPanelsAndMarks) {
    TTempDir dir;
    // The name is written with blanks around it and read back trimmed. FileName is set to the path
    // that was read.
    const auto r = ReadIni(dir, SampleIni("  Lotto  "));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FileName, dir.File("setup.ini"));
    EXPECT_EQ(r->PresetName, "Lotto");
    ASSERT_EQ(r->TotalFields, 2);
    EXPECT_EQ(r->Fields, (std::vector<TSlipField>{{49, 6}, {20, 1}}));
    EXPECT_EQ(r->TopX, 1.5);
    EXPECT_EQ(r->MultiplierY, 25.4);
    ASSERT_EQ(r->Panels.size(), 2u);
    const TPanelRecord& p2 = r->Panels[1];
    EXPECT_EQ(p2.TopX, 8);
    EXPECT_EQ(p2.TopY, 0.25);
    ASSERT_EQ(p2.Numbers.size(), 2u);
    ASSERT_EQ(p2.Numbers[0].size(), 49u);
    ASSERT_EQ(p2.Numbers[1].size(), 20u);
    // Num07F1 lands at index 6 of field 1's list, and Num20F2 at index 19 of field 2's list.
    EXPECT_EQ(p2.Numbers[0][6], (TSlipPoint{0.7, 1.7}));   // Num07F1
    EXPECT_EQ(p2.Numbers[1][19], (TSlipPoint{2.2, 20.2})); // Num20F2
    EXPECT_EQ(p2.Numbers[0][5], (TSlipPoint{0, 0}));       // missing keys read 0
    EXPECT_EQ(p2.Marks, (TPointsList{{3.1, 3.2}}));
    EXPECT_EQ(r->ExtraMarks, (TPointsList{{9.5, 8.5}}));
    EXPECT_EQ(r->MarkType, 2);
    EXPECT_EQ(r->MarkTransparency, 30);
    EXPECT_EQ(r->MarkWidth, 0.3);
    EXPECT_EQ(r->MarkRadius, 0.05);
    EXPECT_EQ(r->MarkLetter, "X");
}

TEST(GameSlipSetup, RejectsEveryFailedStep) {
    // The cases show the reader's rules. AppName and Version must match, and the name must not be
    // blank. There must be at least one field, with each field's section and keys present. Drawn
    // balls must lie from 1 to 12 and below the total, and the total must be at most 99. Every
    // section must be present even when it would hold nothing.
    const struct {
        const char* what;
        std::function<void(TIniFile&)> change;
    } cases[] = {
        {"foreign AppName", [](TIniFile& i) { i.WriteString("PRESETINFO", "AppName", "CV"); }},
        {"Version 2", [](TIniFile& i) { i.WriteString("PRESETINFO", "Version", "2"); }},
        {"blank name", [](TIniFile& i) { i.WriteString("PRESETINFO", "PresetName", " "); }},
        {"no name", [](TIniFile& i) { i.DeleteKey("PRESETINFO", "PresetName"); }},
        {"no fields", [](TIniFile& i) { i.WriteString("PRESETINFO", "TotalFields", "0"); }},
        {"missing FIELD#2", [](TIniFile& i) { i.EraseSection("FIELD#2"); }},
        {"DrawnBalls 49 of 49", [](TIniFile& i) { i.WriteString("FIELD#1", "DrawnBalls", "49"); }},
        {"DrawnBalls = TotalBalls",
         [](TIniFile& i) { i.WriteString("FIELD#2", "DrawnBalls", "20"); }},
        {"DrawnBalls 0", [](TIniFile& i) { i.WriteString("FIELD#1", "DrawnBalls", "0"); }},
        {"DrawnBalls 13", [](TIniFile& i) { i.WriteString("FIELD#1", "DrawnBalls", "13"); }},
        {"TotalBalls 100", [](TIniFile& i) { i.WriteString("FIELD#1", "TotalBalls", "100"); }},
        {"TotalBalls missing", [](TIniFile& i) { i.DeleteKey("FIELD#1", "TotalBalls"); }},
        {"missing GAMESLIP", [](TIniFile& i) { i.EraseSection("GAMESLIP"); }},
        {"missing PANEL#2", [](TIniFile& i) { i.EraseSection("PANEL#2"); }},
        {"missing EXTRAMARKS", [](TIniFile& i) { i.EraseSection("EXTRAMARKS"); }},
        {"missing EXTRAMARKS with no extra marks",
         [](TIniFile& i) {
             i.EraseSection("EXTRAMARKS");
             i.WriteString("GAMESLIP", "TotalExtraMarks", "0");
         }},
        {"missing MARKTYPE", [](TIniFile& i) { i.EraseSection("MARKTYPE"); }},
    };
    TTempDir dir;
    // The unchanged sample must pass, so each refusal below comes from its single change.
    ASSERT_NE(ReadIni(dir, SampleIni()), nullptr);
    for (const auto& c : cases) {
        TIniFile ini = SampleIni();
        c.change(ini);
        EXPECT_EQ(ReadIni(dir, ini), nullptr) << c.what;
    }
    // A missing file and a folder are refused as well.
    EXPECT_EQ(ReadSetup(dir.File("missing.ini")), nullptr);
    EXPECT_EQ(ReadSetup(dir.Str()), nullptr); // a folder
}

TEST(GameSlipSetup, CountLimitsOfTheReader) {
    // Counts read as int. 2147483647 and negative counts are refused. Panels accept 0 to 99,
    // fields accept 4 but not 5, marks accept up to 99, and mark types accept 0 to 255. A value
    // that is not a number reads as 0.
    const struct {
        const char* section;
        const char* key;
        const char* value;
        bool accepted;
    } cases[] = {
        {"PRESETINFO", "TotalFields", "2147483647", false},
        {"PRESETINFO", "TotalFields", "-1", false},
        {"PRESETINFO", "TotalFields", "5", false},
        {"GAMESLIP", "TotalPanels", "2147483647", false},
        {"GAMESLIP", "TotalPanels", "100", false},
        {"GAMESLIP", "TotalPanels", "-2", false},
        {"GAMESLIP", "TotalPanels", "0", true},
        {"GAMESLIP", "TotalPanels", "99", true},
        {"PRESETINFO", "TotalFields", "4", true},
        {"GAMESLIP", "TotalPanelMarks", "100", false},
        {"GAMESLIP", "TotalPanelMarks", "-1", false},
        {"GAMESLIP", "TotalPanelMarks", "99", true}, // the missing ones read 0
        {"GAMESLIP", "TotalExtraMarks", "100", false},
        {"GAMESLIP", "TotalExtraMarks", "99", true},
        {"MARKTYPE", "MarkType", "256", false},
        {"MARKTYPE", "MarkType", "-1", false},
        {"MARKTYPE", "MarkType", "255", true},
        {"FIELD#1", "TotalBalls", "99", true},
        {"FIELD#1", "DrawnBalls", "12", true},
        {"GAMESLIP", "TotalPanelMarks", "many", true}, // not a number: 0
    };
    // Sections for more fields and panels than the limits allow, so that only the
    // limits reject.
    TIniFile full = SampleIni();
    // FIELD and PANEL sections reach one past MaxSetupFields and MaxSetupPanels, so a count one
    // over its limit is refused by the limit and not by a missing section.
    for (int n = 3; n <= MaxSetupFields + 1; ++n) {
        full.WriteString("FIELD#" + std::to_string(n), "TotalBalls", "10");
        full.WriteString("FIELD#" + std::to_string(n), "DrawnBalls", "1");
    }
    for (int n = 3; n <= MaxSetupPanels + 1; ++n)
        full.WriteString("PANEL#" + std::to_string(n), "TopX", "1");
    TTempDir dir;
    for (const auto& c : cases) {
        TIniFile ini = full;
        ini.WriteString(c.section, c.key, c.value);
        const auto r = ReadIni(dir, ini);
        EXPECT_EQ(r != nullptr, c.accepted) << c.key << "=" << c.value;
        if (r) {
            // For every accepted case each list is as long as its count, even when the file holds
            // fewer panel marks than TotalPanelMarks says.
            EXPECT_EQ(r->Panels.size(), static_cast<size_t>(r->TotalPanels));
            for (const TPanelRecord& p : r->Panels)
                EXPECT_EQ(p.Marks.size(), static_cast<size_t>(r->TotalPanelMarks));
            EXPECT_EQ(r->ExtraMarks.size(), static_cast<size_t>(r->TotalExtraMarks));
        }
    }
}

TEST(GameSlipSetup, WrittenSetupReadsBackTheSame) {
    TTempDir dir;
    // Both the rich set-up and a plain new one must survive a write and a read unchanged.
    for (TPresetListRecord s : {RichSetup(), TGameSlipEditor::NewSetup("Plain")}) {
        // The sub folder does not exist yet; WriteSetup creates it.
        s.FileName = dir.File("sub/" + s.PresetName + ".ini"); // the folder is made
        WriteSetup(s, s.FileName);
        const auto back = ReadSetup(s.FileName);
        ASSERT_NE(back, nullptr) << s.PresetName;
        // The comparison covers FileName too, which the reader sets to the path it read.
        EXPECT_EQ(*back, s) << s.PresetName;
    }
}

TEST(GameSlipSetup, WriterRefusesWhatCouldNotBeReadBack) {
    // The reader trims names, so a name with blanks at its end would come back different. Counts
    // that disagree with their lists, drawn equal to total, NaN or infinite values and a letter
    // with a line break are refused in the same way.
    const struct {
        const char* what;
        std::function<void(TPresetListRecord&)> change;
    } cases[] = {
        {"blank name", [](TPresetListRecord& s) { s.PresetName = "  "; }},
        {"name with blanks at its end", [](TPresetListRecord& s) { s.PresetName = "a "; }},
        {"field count off", [](TPresetListRecord& s) { s.TotalFields = 1; }},
        {"drawn = total", [](TPresetListRecord& s) { s.Fields[1].DrawnBalls = 12; }},
        {"panel count off", [](TPresetListRecord& s) { s.TotalPanels = 4; }},
        {"a number missing", [](TPresetListRecord& s) { s.Panels[2].Numbers[1].pop_back(); }},
        {"a panel mark missing", [](TPresetListRecord& s) { s.Panels[0].Marks.pop_back(); }},
        {"extra mark count off", [](TPresetListRecord& s) { s.TotalExtraMarks = 2; }},
        {"not finite", [](TPresetListRecord& s) { s.Panels[1].Numbers[0][3].Y = std::nan(""); }},
        {"infinite multiplier",
         [](TPresetListRecord& s) { s.MultiplierX = std::numeric_limits<double>::infinity(); }},
        {"letter with a line break", [](TPresetListRecord& s) { s.MarkLetter = "a\nb"; }},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        TPresetListRecord s = RichSetup();
        c.change(s);
        // SetupProblem reports the fault on its own. WriteSetup then throws ECorvinaError and
        // leaves no file behind.
        EXPECT_FALSE(SetupProblem(s).empty()) << c.what;
        EXPECT_THROW(WriteSetup(s, dir.File("x.ini")), ECorvinaError) << c.what;
        EXPECT_FALSE(fs::exists(dir.File("x.ini"))) << c.what;
    }
}

TEST(GameSlipSetup, StoreListsSetupsSortedAndSkipsOtherFiles) {
    TTempDir dir;
    // Open creates this folder, which does not exist yet.
    const std::string folder = dir.File("Printer setups"); // made by Open
    TPrinterPresetsClass store;
    store.Open(folder);
    // Folder() returns the path with a slash at its end.
    EXPECT_EQ(store.Folder(), folder + "/");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(store.Setups.Count(), 0);

    // Files ending in .ini, in any letter case, are listed, while .inix and .txt files are
    // skipped. 0.ini is skipped as well, because the missing MARKTYPE section makes it unreadable.
    SampleIni("beta").SaveToFile(folder + "/1.ini");
    SampleIni("Alpha").SaveToFile(folder + "/2.INI");
    SampleIni("Charlie").SaveToFile(folder + "/3.Ini");
    SampleIni("skipped").SaveToFile(folder + "/slip.inix");
    SampleIni("skipped too").SaveToFile(folder + "/slip.txt");
    TIniFile broken = SampleIni("broken");
    broken.EraseSection("MARKTYPE");
    broken.SaveToFile(folder + "/0.ini");
    store.Rescan();
    // The list is sorted by preset name regardless of letter case, not by file name, so beta from
    // 1.ini comes after Alpha from 2.INI.
    EXPECT_EQ(ListedNames(store), (std::vector<std::string>{"Alpha", "beta", "Charlie"}));

    // Rescan starts over.
    fs::remove(folder + "/2.INI");
    // After a file is removed, Rescan drops it, so the list is rebuilt rather than added to.
    store.Rescan();
    EXPECT_EQ(ListedNames(store), (std::vector<std::string>{"beta", "Charlie"}));
}

TEST(GameSlipSetup, StoreDeletesAndFileNames) {
    TTempDir dir;
    TPrinterPresetsClass store;
    store.Open(dir.Str());
    // Characters such as / and ? are dropped, blanks at both ends are trimmed and .ini is
    // appended. A name with nothing left becomes Noname.
    EXPECT_EQ(store.SetupFileName(" Lotto 6/49? "), dir.Str() + "/Lotto 649.ini");
    EXPECT_EQ(store.SetupFileName(":"), dir.Str() + "/Noname.ini");

    WriteSetup(TGameSlipEditor::NewSetup("A"), store.SetupFileName("A"));
    WriteSetup(TGameSlipEditor::NewSetup("B"), store.SetupFileName("B"));
    store.Rescan();
    ASSERT_EQ(store.Setups.Count(), 2);
    // Sorted by name, record 1 is A. Deleting it removes both the file and its list entry.
    EXPECT_TRUE(store.DeleteSetup(store.Setups.GetRecord(1)->FileName));
    EXPECT_FALSE(fs::exists(store.SetupFileName("A")));
    EXPECT_EQ(ListedNames(store), (std::vector<std::string>{"B"}));

    // Deleting a file that is already gone returns false, and the list stays as it was.
    EXPECT_FALSE(store.DeleteSetup(store.SetupFileName("A")));
    EXPECT_EQ(ListedNames(store), (std::vector<std::string>{"B"}));
    if (::geteuid() != 0) { // root deletes from a read-only folder anyway
        // Without write permission on the folder the delete returns false and the list keeps B.
        // The permission is restored right after the check.
        fs::permissions(dir.Path, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(store.DeleteSetup(store.SetupFileName("B")));
        fs::permissions(dir.Path, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(ListedNames(store), (std::vector<std::string>{"B"}));
    }
}
