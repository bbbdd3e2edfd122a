/*
 * Tests the options module, which reads and writes options.ini in a program folder, and the
 * dialog-side conversion to and from text controls. ReadOptions returns defaults field by field
 * for a missing file, a missing key or a bad value, and it never creates or rewrites the file. It
 * also runs file-system checks after the in-memory step ReadOptionsFrom. WriteOptions merges the
 * three known sections into whatever the file already holds. ApplyOptionsControls assigns fields
 * in a fixed order and throws at the first bad control, so the fields before it stay applied;
 * CheckOptionsControls reports that same first failure without applying anything.
 */
#include <gtest/gtest.h>

#include "files/FilesTestUtil.h"
#include "files/IniFileU.h"
#include "files/OptionsU.h"

using namespace corvina;
using namespace corvina::testing;

namespace {

// Used as a separator to show that the separator is one character, not one byte.
const std::string Bar = "\xE2\x80\x95"; // U+2015, three bytes in UTF-8

// Compares all seven option fields one by one. The tests use it for round trips and for expected
// results built from copies.
void ExpectSame(const TProgramOptions& a, const TProgramOptions& b) {
    EXPECT_EQ(a.SpeedupMode, b.SpeedupMode);
    EXPECT_EQ(a.MaxMotherBlocksFocus, b.MaxMotherBlocksFocus);
    EXPECT_EQ(a.ImprovementSoundMode, b.ImprovementSoundMode);
    EXPECT_EQ(a.ImprovementSoundName, b.ImprovementSoundName);
    EXPECT_EQ(a.ImprovementAutoSaveMode, b.ImprovementAutoSaveMode);
    EXPECT_EQ(a.ImprovementAutoSaveDir, b.ImprovementAutoSaveDir);
    EXPECT_EQ(a.NumberSeparator, b.NumberSeparator);
}

// Builds the file text with the three section headers in a fixed order and CRLF line ends. Each
// argument is the body of its section, so it must be empty or end with its own CRLF.
std::string OptionsText(const std::string& optimization, const std::string& improvement,
                        const std::string& display) {
    return "[OPTIMIZATION]\r\n" + optimization + "[IMPROVEMENTACTIONS]\r\n" + improvement +
           "[BLOCKSDISPLAY]\r\n" + display;
}

} // namespace

TEST(Options, MissingFileGivesDefaultsAndWritingCreatesIt) {
    TTempDir dir;
    const TProgramOptions o = ReadOptions(dir.Str());
    EXPECT_FALSE(o.SpeedupMode);
    EXPECT_EQ(o.MaxMotherBlocksFocus, 10000);
    EXPECT_FALSE(o.ImprovementSoundMode);
    EXPECT_EQ(o.ImprovementSoundName, "");
    EXPECT_FALSE(o.ImprovementAutoSaveMode);
    EXPECT_EQ(o.ImprovementAutoSaveDir, "");
    EXPECT_EQ(o.NumberSeparator, " ");
    // Reading a missing file returns defaults without creating the file.
    EXPECT_FALSE(fs::exists(dir.File("options.ini")));

    WriteOptions(dir.Str(), o);
    // The writer puts an empty line before each section header and writes values verbatim. That is
    // why the default separator shows as a bare space after the equals sign.
    EXPECT_EQ(ReadAll(dir.File("options.ini")),
              "\r\n[OPTIMIZATION]\r\nSpeedupMode=0\r\nMaxMotherBlocksFocus=10000\r\n"
              "\r\n[IMPROVEMENTACTIONS]\r\nImprovementSoundMode=0\r\nImprovementSoundName=\r\n"
              "ImprovementAutoSaveMode=0\r\nImprovementAutoSaveDir=\r\n"
              "\r\n[BLOCKSDISPLAY]\r\nNumberSeparator= \r\n");
    // Reading back the written defaults gives the same seven fields.
    ExpectSame(ReadOptions(dir.Str()), o);
}

TEST(Options, RoundTripAndMissingSoundFileOrFolder) {
    TTempDir dir;
    const std::string sound = dir.File("ding.wav");
    const std::string saves = dir.File("saves");
    // The sound file and the folder must exist when the file is read, or their flags are turned
    // off. Only existence is tested here.
    WriteAll(sound, "RIFF");
    fs::create_directory(saves);

    TProgramOptions o;
    o.SpeedupMode = true;
    o.MaxMotherBlocksFocus = 250;
    o.ImprovementSoundMode = true;
    o.ImprovementSoundName = sound;
    o.ImprovementAutoSaveMode = true;
    o.ImprovementAutoSaveDir = saves;
    o.NumberSeparator = Bar;
    WriteOptions(dir.Str(), o);
    ExpectSame(ReadOptions(dir.Str()), o);

    // The names stay; only the flags go off when what they name is gone.
    fs::remove(sound);
    fs::remove(saves);
    TProgramOptions expected = o;
    expected.ImprovementSoundMode = false;
    expected.ImprovementAutoSaveMode = false;
    // After the removals, the names read back as written and only the two mode flags differ.
    ExpectSame(ReadOptions(dir.Str()), expected);
}

// Each case writes a fresh file with only the separator line and reads back just the separator. A
// multi-byte UTF-8 character counts as one character, and leading blanks are skipped. A control
// character, a digit, or broken UTF-8 in first place gives the default space; a character after it
// is not used instead.
TEST(Options, SeparatorIsOneCharacter) {
    struct Case {
        std::string line; // the BLOCKSDISPLAY section's content
        std::string separator;
    } cases[] = {
        {"NumberSeparator=;\r\n", ";"},
        {"NumberSeparator=ab\r\n", "a"},
        {"NumberSeparator=\r\n", " "},
        {"", " "}, // key missing
        {"NumberSeparator=" + Bar + "x\r\n", Bar},
        {"NumberSeparator=\xC3\xA9t\xC3\xA9\r\n", "\xC3\xA9"}, // two-byte character
        {"NumberSeparator=\t|\r\n", "|"},                      // blanks around are not read
        {"NumberSeparator=\x01|\r\n", " "},                    // control character dropped
        {"NumberSeparator=\x7F\r\n", " "},
        {"NumberSeparator=\xC2\x85\r\n", " "}, // C1 control character
        {"NumberSeparator=5\r\n", " "},        // a digit would merge the numbers
        {"NumberSeparator=\xE2\x80\r\n", " "}, // cut UTF-8 sequence
        {"NumberSeparator=\xFF-\r\n", " "},
    };
    // A new temporary folder per case keeps an earlier case's file out of the next read.
    for (const auto& c : cases) {
        TTempDir dir;
        WriteAll(dir.File("options.ini"), OptionsText("", "", c.line));
        EXPECT_EQ(ReadOptions(dir.Str()).NumberSeparator, c.separator) << c.line;
        // An unusable separator is replaced only in the returned options; the file itself stays.
        EXPECT_TRUE(fs::exists(dir.File("options.ini"))) << c.line;
    }
}

TEST(Options, ValuesThatAreNotNumbersKeepTheRestOfTheFile) {
    // A flag is on only when its value is 1; an integer that does not read as one
    // falls back to its default. Nothing else is lost and the file stays.
    TTempDir dir;
    const std::string sound = dir.File("ding.wav");
    const std::string saves = dir.File("saves");
    WriteAll(sound, "RIFF");
    fs::create_directory(saves);
    // All four numeric values can be set separately. The sound file and the folder exist, so a
    // flag can go off here only through parsing.
    const auto text = [&](const std::string& speedup, const std::string& focus,
                          const std::string& soundMode, const std::string& autoSave) {
        return OptionsText("SpeedupMode=" + speedup + "\r\nMaxMotherBlocksFocus=" + focus + "\r\n",
                           "ImprovementSoundMode=" + soundMode + "\r\nImprovementSoundName=" +
                               sound + "\r\nImprovementAutoSaveMode=" + autoSave +
                               "\r\nImprovementAutoSaveDir=" + saves + "\r\n",
                           "NumberSeparator=;\r\n");
    };
    // The defaults plus the three string fields. No bad number changes these.
    TProgramOptions kept; // what survives every bad value below
    kept.ImprovementSoundName = sound;
    kept.ImprovementAutoSaveDir = saves;
    kept.NumberSeparator = ";";

    // None of these is exactly "1", so each flag reads as off; MaxMotherBlocksFocus is a valid 250
    // in this loop. "99999999999" is also beyond any 32-bit integer.
    const char* badFlags[] = {"yes", "true", "on", "2", "-1", "1.0", "0x1", "01a", "99999999999"};
    for (const char* bad : badFlags) {
        const std::string content = text(bad, "250", bad, bad);
        WriteAll(dir.File("options.ini"), content);
        TProgramOptions expected = kept;
        expected.MaxMotherBlocksFocus = 250;
        ExpectSame(ReadOptions(dir.Str()), expected);
        // The file is left byte for byte as written.
        EXPECT_EQ(ReadAll(dir.File("options.ini")), content) << bad;
    }
    // Trailing letters, a fraction, overflow, a hex prefix, a doubled sign and an inner space all
    // fail. Each one leaves MaxMotherBlocksFocus at its default of 10000.
    const char* badIntegers[] = {"lots", "12a", "1.5", "99999999999", "0x10", "--3", "1 000"};
    for (const char* bad : badIntegers) {
        // Flags at "1" show that one bad integer does not disturb the keys around it.
        const std::string content = text("1", bad, "1", "1");
        WriteAll(dir.File("options.ini"), content);
        TProgramOptions expected = kept;
        expected.SpeedupMode = true;
        expected.ImprovementSoundMode = true;
        expected.ImprovementAutoSaveMode = true;
        ExpectSame(ReadOptions(dir.Str()), expected);
        EXPECT_EQ(ReadAll(dir.File("options.ini")), content) << bad;
    }
}

TEST(Options, ReadingStepFromMemoryLeavesTheFileChecksToReadOptions) {
    // Neither the sound file nor the folder is looked at, and a dropped separator stays
    // empty; ReadOptions applies those rules after this step.
    TIniFile ini;
    // The separator starts with a control character and has no final line end. ReadOptionsFrom
    // leaves such a separator empty, and ReadOptions later turns empty into a space.
    ini.LoadFromText(OptionsText("", "ImprovementSoundMode=1\r\nImprovementSoundName=/gone.wav\r\n",
                                 "NumberSeparator=\x01;"));
    TProgramOptions o;
    // The sound name points at a file that does not exist, yet the flag stays on at this step.
    ReadOptionsFrom(ini, o);
    EXPECT_TRUE(o.ImprovementSoundMode);
    EXPECT_EQ(o.ImprovementSoundName, "/gone.wav");
    EXPECT_EQ(o.NumberSeparator, "");
}

TEST(Options, WritingKeepsOtherKeysAndAFailedWriteKeepsTheFile) {
    TTempDir dir;
    const std::string file = dir.File("options.ini");
    // The existing file has an unknown key and an unknown section, and it lacks two known sections
    // and one known key.
    WriteAll(file, "[OPTIMIZATION]\r\nSpeedupMode=1\r\nFutureKey=x\r\n[EXTRA]\r\na=b\r\n");
    TProgramOptions o;
    o.NumberSeparator = ";";
    WriteOptions(dir.Str(), o);
    TIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(file));
    // Existing sections keep their order and the missing ones are appended. Within OPTIMIZATION,
    // existing keys keep their place, their values are overwritten, and the missing key goes last.
    EXPECT_EQ(
        ini.ReadSections(),
        (std::vector<std::string>{"OPTIMIZATION", "EXTRA", "IMPROVEMENTACTIONS", "BLOCKSDISPLAY"}));
    EXPECT_EQ(ini.ReadSectionKeys("OPTIMIZATION"),
              (std::vector<std::string>{"SpeedupMode", "FutureKey", "MaxMotherBlocksFocus"}));
    EXPECT_EQ(ini.ReadString("OPTIMIZATION", "SpeedupMode", ""), "0");
    EXPECT_EQ(ini.ReadString("BLOCKSDISPLAY", "NumberSeparator", ""), ";");

    const std::string before = ReadAll(file);
    o.SpeedupMode = true;
    // The write runs under a 16-byte size limit, which the full text exceeds, and must end in a
    // raised error.
    EXPECT_EQ(SaveWithFileSizeLimit(16, [&] { WriteOptions(dir.Str(), o); }), TSaveOutcome::Raised);
    // The failed write leaves the old file byte-identical. It also leaves no other file in the
    // folder.
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(FolderNames(dir.Path), std::vector<std::string>{"options.ini"});
}

TEST(Options, UpdateAppliesInOrderAndStopsAtTheFirstFailure) {
    TProgramOptions start;
    // Integers go to the controls as decimal text, and the separator goes as it is.
    TOptionsControls c = OptionsToControls(start);
    EXPECT_EQ(c.MaxMotherBlocksFocus, "10000");
    EXPECT_EQ(c.NumberSeparator, " ");

    c.SpeedupMode = true;
    c.MaxMotherBlocksFocus = "2500";
    c.PlaySound = true;
    c.SoundFile = "/x/ding.wav";
    c.AutoSave = true;
    c.AutoSaveFolder = "/x/saves";
    // Only the first character of the typed text is taken, here the three-byte Bar.
    c.NumberSeparator = Bar + ";";
    TProgramOptions o;
    ApplyOptionsControls(c, o);
    EXPECT_TRUE(o.SpeedupMode);
    EXPECT_EQ(o.MaxMotherBlocksFocus, 2500);
    EXPECT_TRUE(o.ImprovementSoundMode);
    EXPECT_EQ(o.ImprovementSoundName, "/x/ding.wav");
    EXPECT_TRUE(o.ImprovementAutoSaveMode);
    EXPECT_EQ(o.ImprovementAutoSaveDir, "/x/saves");
    EXPECT_EQ(o.NumberSeparator, Bar);
    // Converting the result back to controls and applying them again reproduces every field.
    ExpectSame(o, [&] {
        TProgramOptions again;
        ApplyOptionsControls(OptionsToControls(o), again);
        return again;
    }());

    // A text that is not an integer: the speedup flag is already applied, the rest not.
    TProgramOptions p;
    // SpeedupMode is assigned before this integer, so it is already on when the conversion throws.
    // Every later field keeps its default.
    c.MaxMotherBlocksFocus = "12a";
    try {
        ApplyOptionsControls(c, p);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    EXPECT_TRUE(p.SpeedupMode);
    EXPECT_EQ(p.MaxMotherBlocksFocus, 10000);
    EXPECT_FALSE(p.ImprovementSoundMode);
    EXPECT_EQ(p.ImprovementSoundName, "");

    // A separator that cannot be used: everything before it is applied.
    c.MaxMotherBlocksFocus = "7";
    // Empty text, a newline, a tab and a digit are rejected. The tab is rejected here even though
    // a leading tab is skipped when reading the file.
    for (const std::string bad : {"", "\n", "\t", "3"}) {
        TProgramOptions q;
        q.NumberSeparator = "|";
        c.NumberSeparator = bad;
        try {
            ApplyOptionsControls(c, q);
            ADD_FAILURE() << "no error for [" << bad << "]";
        } catch (const ECorvinaError& e) {
            EXPECT_STREQ(e.what(), "Invalid numbers separator entered.");
        }
        // Everything assigned before the separator is applied, and the old separator "|" stays.
        EXPECT_EQ(q.MaxMotherBlocksFocus, 7);
        EXPECT_EQ(q.ImprovementAutoSaveDir, "/x/saves");
        EXPECT_EQ(q.NumberSeparator, "|");
    }
    c.NumberSeparator = ";"; // typed, not among the items
    ApplyOptionsControls(c, o);
    EXPECT_EQ(o.NumberSeparator, ";");
    // A plain space is accepted although it is blank.
    c.NumberSeparator = " ";
    ApplyOptionsControls(c, o);
    EXPECT_EQ(o.NumberSeparator, " ");
}

// CheckOptionsControls returns the failing field and its message, or TOptionsField::None when
// every control is usable.
TEST(Options, CheckNamesTheFailingControlBeforeAnythingIsApplied) {
    TOptionsControls c = OptionsToControls(TProgramOptions{});
    EXPECT_EQ(CheckOptionsControls(c).Field, TOptionsField::None);

    // The integer is checked before the separator, as Update assigns them.
    c.MaxMotherBlocksFocus = "12a";
    c.NumberSeparator = "";
    TOptionsCheck check = CheckOptionsControls(c);
    EXPECT_EQ(check.Field, TOptionsField::MaxMotherBlocksFocus);
    EXPECT_EQ(check.Message, "'12a' is not a valid integer value");

    // Spaces around the integer are accepted here, unlike the inner space rejected when reading
    // the file.
    c.MaxMotherBlocksFocus = " 250 ";
    for (const std::string bad : {"", "\n", "7"}) {
        c.NumberSeparator = bad;
        check = CheckOptionsControls(c);
        EXPECT_EQ(check.Field, TOptionsField::NumberSeparator) << "[" << bad << "]";
        EXPECT_EQ(check.Message, "Invalid numbers separator entered.");
    }
    c.NumberSeparator = ";";
    EXPECT_EQ(CheckOptionsControls(c).Field, TOptionsField::None);
}
