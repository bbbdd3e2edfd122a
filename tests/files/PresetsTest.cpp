/*
 * Tests the presets store. TPresetsClass maps preset names to .ini files in a Presets subfolder of
 * the program folder. Rescan reads every preset header into AllPresets. VisibleList filters
 * AllPresets into ShownPresets, and later rescans reuse that filter. DeletePreset removes a file
 * and rescans. The free helpers TextToFlags, FlagsToText, SpaceSections and PlainIniText convert
 * flag arrays and ini text.
 */
#include <gtest/gtest.h>

#include "files/FilesTestUtil.h"
#include "files/IniFileU.h"
#include "files/PresetsU.h"

using namespace corvina;
using namespace corvina::testing;

namespace {

// Writes a preset header with fixed t=3 and m=4. An empty name leaves out the presetname key
// entirely, which makes the file not count as a preset.
std::string Header(const std::string& app, const std::string& name, const std::string& v,
                   const std::string& k) {
    std::string text = "[PROGRAM]\r\napp=" + app + "\r\n";
    if (!name.empty()) text += "presetname=" + name + "\r\n";
    return text + "[COVERING]\r\nv=" + v + "\r\nk=" + k + "\r\nt=3\r\nm=4\r\n";
}

std::vector<std::string> ShownNames(const TPresetsClass& presets) {
    std::vector<std::string> names;
    for (const TPresetListRecord* r : presets.ShownPresets) names.push_back(r->PresetName);
    return names;
}

} // namespace

TEST(Presets, FileNameIsTheSanitizedNameInThePresetsFolder) {
    TTempDir dir;
    const TPresetsClass presets(dir.Str());
    // The folder is the program folder joined with Presets.
    EXPECT_EQ(presets.Folder(), (dir.Path / "Presets").string());
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Lotto 6/49", "Lotto 649.ini"}, // shares its file with the next one
        {"Lotto 649", "Lotto 649.ini"},
        {"///", "Noname.ini"},
        {"", "Noname.ini"},
        {"a\\b/c:d*e?f\"g<h>i|j", "abcdefghij.ini"},
        {"My [best] set.v2", "My [best] set.v2.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(presets.PresetFileName(c.name), (dir.Path / "Presets" / c.file).string())
            << c.name;
}

TEST(Presets, FlagsText) {
    EXPECT_EQ(TextToFlags("TFFT"), (TBooleanArray{true, false, false, true}));
    EXPECT_TRUE(TextToFlags("").empty());
    // Only "T" is true; every character is one element.
    EXPECT_EQ(TextToFlags("tX T"), (TBooleanArray{false, false, false, true}));
    EXPECT_EQ(FlagsToText({true, false, false, true, true}), "TFFTT");
    EXPECT_EQ(FlagsToText({}), "");
}

TEST(Presets, SpaceSectionsPutsAnEmptyLineBeforeEveryLineWithABracket) {
    // Every line containing a bracket gets an empty line before it, including the value line
    // y=a[1]. A final CRLF is added.
    EXPECT_EQ(SpaceSections("[A]\r\nx=1\r\n[B]\r\ny=a[1]\r\nz=2"),
              "\r\n[A]\r\nx=1\r\n\r\n[B]\r\n\r\ny=a[1]\r\nz=2\r\n");
    // Lone CR and lone LF line ends both become CRLF.
    EXPECT_EQ(SpaceSections("[A]\nx=1\r[B]\n"), "\r\n[A]\r\nx=1\r\n\r\n[B]\r\n");
    EXPECT_EQ(SpaceSections(""), "");

    TIniFile ini;
    ini.WriteString("PROGRAM", "app", "CV");
    ini.WriteString("GROUP#1", "numbers", "1,2");
    // PlainIniText writes sections with no empty lines between them.
    EXPECT_EQ(PlainIniText(ini), "[PROGRAM]\r\napp=CV\r\n[GROUP#1]\r\nnumbers=1,2\r\n");
}

TEST(Presets, RescanListsOnlyPresetFilesAndFiltersByVAndK) {
    TTempDir dir;
    TPresetsClass presets(dir.Str());
    // An empty folder yields no presets; the call creates the folder, as the assertion below
    // checks.
    presets.Rescan(); // creates the folder
    ASSERT_TRUE(fs::is_directory(dir.Path / "Presets"));
    EXPECT_EQ(presets.AllPresets.Count(), 0);

    const fs::path folder = dir.Path / "Presets";
    WriteAll(folder / "b.ini", Header("CV", "Beta", "20", "6"));
    // The extension is matched without regard to case.
    WriteAll(folder / "a.INI", Header("CV", "alpha", "49", "6"));
    WriteAll(folder / "c.ini", Header("CV", "gamma", "20", "6"));
    // Not presets: another program, no name, a v that is no number, no k, not ".ini",
    // a folder, an ".ini" that is only a suffix of the extension.
    WriteAll(folder / "foreign.ini", Header("XX", "Other", "20", "6"));
    WriteAll(folder / "noname.ini", Header("CV", "", "20", "6"));
    WriteAll(folder / "badv.ini", Header("CV", "Bad v", "2x", "6"));
    WriteAll(folder / "nok.ini", Header("CV", "No k", "20", ""));
    WriteAll(folder / "text.txt", Header("CV", "Text", "20", "6"));
    WriteAll(folder / "temp.ini.x1y2z3", Header("CV", "Temp", "20", "6"));
    // A folder named like a preset file is skipped.
    fs::create_directories(folder / "dir.ini");

    presets.Rescan();
    ASSERT_EQ(presets.AllPresets.Count(), 3);
    // Record 1 is alpha, which comes first both by file name and by preset name.
    const TPresetListRecord* alpha = presets.AllPresets.GetRecord(1);
    EXPECT_EQ(alpha->FileName, (folder / "a.INI").string());
    EXPECT_EQ(alpha->PresetName, "alpha");
    EXPECT_EQ(alpha->v, 49);
    EXPECT_EQ(alpha->k, 6);
    EXPECT_EQ(alpha->t, 3);
    EXPECT_EQ(alpha->m, 4);
    // By name without regard to case ("alpha" before "Beta").
    EXPECT_EQ(ShownNames(presets), (std::vector<std::string>{"alpha", "Beta", "gamma"}));

    // pfMatchingVK keeps presets whose v and k both equal the arguments.
    presets.VisibleList(pfMatchingVK, 20, 6);
    EXPECT_EQ(ShownNames(presets), (std::vector<std::string>{"Beta", "gamma"}));
    presets.VisibleList(pfMatchingVK, 49, 5);
    EXPECT_TRUE(ShownNames(presets).empty());
    // pfNone shows nothing, whatever v and k are given.
    presets.VisibleList(pfNone, 20, 6);
    EXPECT_TRUE(ShownNames(presets).empty());

    // A rescan keeps the last filter.
    presets.VisibleList(pfMatchingVK, 49, 6);
    // The rescan applies the filter v=49, k=6 from the last VisibleList call.
    presets.Rescan();
    EXPECT_EQ(ShownNames(presets), (std::vector<std::string>{"alpha"}));
}

TEST(Presets, DeleteRemovesTheFileAndRescans) {
    TTempDir dir;
    TPresetsClass presets(dir.Str());
    const fs::path folder = dir.Sub("Presets");
    WriteAll(folder / "a.ini", Header("CV", "A", "20", "6"));
    WriteAll(folder / "b.ini", Header("CV", "B", "20", "6"));
    presets.Rescan();
    ASSERT_EQ(presets.ShownPresets.size(), 2u);

    EXPECT_TRUE(presets.DeletePreset(presets.ShownPresets[0]->FileName));
    EXPECT_FALSE(fs::exists(folder / "a.ini"));
    EXPECT_EQ(ShownNames(presets), (std::vector<std::string>{"B"}));

    // A file that cannot be deleted leaves the list as it was.
    EXPECT_FALSE(presets.DeletePreset((folder / "a.ini").string()));
    EXPECT_EQ(ShownNames(presets), (std::vector<std::string>{"B"}));
}

TEST(Presets, NoProgramFolderListsNothing) {
    // With an empty program folder, the rescan must not throw and both lists stay empty.
    TPresetsClass presets("");
    presets.Rescan();
    EXPECT_EQ(presets.AllPresets.Count(), 0);
    EXPECT_TRUE(presets.ShownPresets.empty());
}
