/*
 * Tests the INI text layer: SplitLines and TLineReader must agree on every kind of line end, and
 * TIniFile must write a fixed CRLF layout. TIniFile must also look up sections and keys without
 * regard to case and convert values either strictly or leniently. It must refuse names and values
 * its text cannot carry, and a failed save must leave the previous file with no temporary beside
 * it. The comma-locale fixture checks that floats are written and parsed the same under any C
 * locale.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "CommaLocaleU.h"
#include "files/FileIOU.h"
#include "files/FilesTestUtil.h"
#include "files/IniFileU.h"

using namespace corvina;
using namespace corvina::testing;

// Each case goes through both splitters, so they must yield the same lines. A final line end adds
// no empty last line: "a\r\n" gives one line, while "\r\n\n\r" gives three empty ones (CRLF, LF,
// CR).
TEST(TextLines, EveryLineEndAndALastLineWithoutEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\r\n\n\r", {"", "", ""}},
        {"a\r\rb", {"a", "", "b"}}, // two lone CRs end two lines
        {"a\n\rb", {"a", "", "b"}}, // LF then CR: two line ends
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
        std::istringstream in(c.text);
        TLineReader reader(in);
        std::vector<std::string> read;
        std::string line;
        while (reader.Next(line)) read.push_back(line);
        EXPECT_EQ(read, c.lines) << c.text;
    }
}

TEST(IniFile, WritesTheLayoutAndReadsItBack) {
    TIniFile ini;
    const std::string longValue(1123, 'T'); // longer than fixed-size line buffers
    ini.WriteString("PROGRAM", "app", "CV");
    ini.WriteString("GROUP#1", "priority", "50");
    ini.WriteString("GROUP#1", "numbers", "1,2,3");
    ini.WriteString("GROUP#1", "values", longValue);
    ini.WriteString("GROUP#2", "from", "0");
    ini.WriteInteger("group#1", "PRIORITY", 70); // replaces in place, keeps the order
    ini.WriteBool("PROGRAM", "enable", true);
    // Each section starts with an empty line and then its header, and every line ends in CRLF.
    // Keys keep their first-write order, so enable follows app in PROGRAM although it was written
    // after the GROUP#2 keys.
    const std::string expected = "\r\n[PROGRAM]\r\napp=CV\r\nenable=1\r\n"
                                 "\r\n[GROUP#1]\r\npriority=70\r\nnumbers=1,2,3\r\nvalues=" +
                                 longValue +
                                 "\r\n"
                                 "\r\n[GROUP#2]\r\nfrom=0\r\n";
    EXPECT_EQ(ini.ToText(), expected);

    TTempDir dir;
    const std::string file = dir.File("preset.ini");
    ini.SaveToFile(file);
    EXPECT_EQ(ReadAll(file), expected);
    EXPECT_EQ(FolderNames(dir.Path), std::vector<std::string>{"preset.ini"}); // no temporary

    TIniFile back;
    // LoadFromFile returns true once the file was read, and the reloaded text must match the
    // written text byte for byte.
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.ToText(), expected);
    // Section names keep the case they were first written with, while lookups ignore case:
    // "Group#1" finds GROUP#1.
    EXPECT_EQ(back.ReadSections(), (std::vector<std::string>{"PROGRAM", "GROUP#1", "GROUP#2"}));
    EXPECT_EQ(back.ReadSectionKeys("Group#1"),
              (std::vector<std::string>{"priority", "numbers", "values"}));
    EXPECT_EQ(back.ReadString("group#1", "VALUES", ""), longValue);

    // Deleting a key and erasing a section by a differently cased name both work, and the
    // remaining sections keep their blank-line layout.
    back.DeleteKey("GROUP#1", "numbers");
    back.EraseSection("program");
    EXPECT_EQ(back.ToText(), "\r\n[GROUP#1]\r\npriority=70\r\nvalues=" + longValue +
                                 "\r\n\r\n[GROUP#2]\r\nfrom=0\r\n");
}

TEST(IniFile, ReadsHandWrittenText) {
    TIniFile ini;
    // Lines before any header, comment lines, lines without '=', lines with an empty name and an
    // unclosed header are all dropped. Names and values are trimmed, so "  v = 20 " reads as v=20.
    // "t=3" after "[broken" stays in Covering, because the broken header opens no section.
    ini.LoadFromText("\xEF\xBB\xBF"
                     "orphan=1\n"
                     "; comment\r\n"
                     "[ Covering ]\r"
                     "  v = 20 \r\n"
                     "k=6\n"
                     "no equals sign\n"
                     "=nameless\n"
                     "[broken\n"
                     "t=3\n"
                     "[OTHER]\n"
                     "x=a=b\n"
                     "[covering]\n" // continues the first COVERING section
                     "v=99\n"
                     "m=4");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Covering", "OTHER"}));
    EXPECT_EQ(ini.ReadSectionKeys("COVERING"), (std::vector<std::string>{"v", "k", "t", "m"}));
    EXPECT_EQ(ini.ReadInteger("COVERING", "V", 0), 20); // the first one counts
    EXPECT_EQ(ini.ReadInteger("covering", "m", 0), 4);
    // The value is split at the first '=' only, so "x=a=b" gives x the value "a=b".
    EXPECT_EQ(ini.ReadString("other", "X", ""), "a=b");
    EXPECT_FALSE(ini.ValueExists("COVERING", "orphan"));
    EXPECT_TRUE(ini.SectionExists("other"));
    EXPECT_FALSE(ini.SectionExists("broken"));
    EXPECT_EQ(ini.ReadString("NONE", "x", "dflt"), "dflt");
}

// Strict integer reads accept surrounding spaces and a leading plus sign. They raise on text, on
// fractions and on 2147483648, which is one past the int32 maximum. An empty value or a missing
// key gives the default.
TEST(IniFile, ConvertsValuesStrictly) {
    TIniFile ini;
    ini.LoadFromText("[S]\na=12\nb= -7 \nc=+3\nd=\ne=abc\nf=2147483648\ng=1.5\n"
                     "h=1\ni=0\nj=2\nk=0.5\nl=1e-3\nm=nan\n");
    struct IntCase {
        const char* key;
        int32_t expected; // ignored when it raises
        bool raises;
    } ints[] = {{"a", 12, false},  {"b", -7, false},
                {"c", 3, false},   {"d", 42, false}, // empty: the default
                {"zz", 42, false}, {"e", 0, true},
                {"f", 0, true},    {"g", 0, true}};
    for (const auto& c : ints) {
        if (c.raises)
            EXPECT_THROW(ini.ReadInteger("S", c.key, 42), EConvertError) << c.key;
        else
            EXPECT_EQ(ini.ReadInteger("S", c.key, 42), c.expected) << c.key;
    }
    try {
        ini.ReadInteger("S", "e", 0);
    } catch (const EConvertError& e) {
        // The error message quotes the raw value as it stands in the text.
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    // ReadBool is true only for the value 1. Zero, 2, text and out-of-range values give false
    // without raising; only a missing or empty value gives the default.
    EXPECT_TRUE(ini.ReadBool("S", "h", false));
    EXPECT_FALSE(ini.ReadBool("S", "i", true));
    EXPECT_FALSE(ini.ReadBool("S", "j", true)); // on only when 1
    EXPECT_FALSE(ini.ReadBool("S", "e", true)); // not a number: off, no error
    EXPECT_FALSE(ini.ReadBool("S", "f", true));
    EXPECT_TRUE(ini.ReadBool("S", "missing", true));
    EXPECT_TRUE(ini.ReadBool("S", "d", true)); // empty: the default
    for (const auto& c : ints)                 // the lenient read: the default instead of an error
        EXPECT_EQ(ini.ReadIntegerDef("S", c.key, 42), c.raises ? 42 : c.expected) << c.key;
    // ReadFloat accepts decimals and exponents but raises on nan and on text.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "k", 0), 0.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "l", 0), 0.001);
    EXPECT_THROW(ini.ReadFloat("S", "m", 0), EConvertError);
    EXPECT_THROW(ini.ReadFloat("S", "e", 0), EConvertError);

    TIniFile w;
    // WriteFloat writes the short form with a dot, "99.5", not a padded or comma form.
    w.WriteFloat("S", "rate", 99.5);
    EXPECT_EQ(w.ReadString("S", "rate", ""), "99.5");
}

TEST(IniFile, RefusesNamesAndValuesTheTextCannotHold) {
    TIniFile ini;
    ini.WriteString("S", "k", "v");
    const std::string before = ini.ToText();
    // The refused names are empty ones, those holding ']' or line breaks, those with leading
    // spaces, and keys holding '=' or starting with ';' or '['.
    const std::pair<std::string, std::string> badNames[] = {
        {"", "k"},    {"A]B", "k"}, {"A\nB", "k"}, {" S", "k"}, {"S", ""},
        {"S", "a=b"}, {"S", " k"},  {"S", ";k"},   {"S", "[k"}, {"S", "k\r"}};
    for (const auto& [section, key] : badNames)
        EXPECT_THROW(ini.WriteString(section, key, "x"), ECorvinaError) << section << "/" << key;
    EXPECT_THROW(ini.WriteString("S", "k", "line\r\nbreak"), ECorvinaError);
    // Every refusal leaves the text exactly as it was before.
    EXPECT_EQ(ini.ToText(), before);
}

TEST(IniFile, FailedSaveKeepsThePreviousFile) {
    TTempDir dir;
    const std::string file = dir.File("options.ini");
    WriteAll(file, "[OLD]\r\nkey=1\r\n");
    TIniFile ini;
    ini.WriteString("NEW", "key", "2");

    // The disk fills up while writing.
    EXPECT_EQ(SaveWithFileSizeLimit(4, [&] { ini.SaveToFile(file); }), TSaveOutcome::Raised);
    EXPECT_EQ(ReadAll(file), "[OLD]\r\nkey=1\r\n");
    EXPECT_EQ(FolderNames(dir.Path), std::vector<std::string>{"options.ini"});

    // A save into a missing folder raises and does not create that folder.
    EXPECT_THROW(ini.SaveToFile(dir.File("missing/options.ini")), ECorvinaError);
    EXPECT_FALSE(fs::exists(dir.File("missing")));

    // After the failures an unrestricted save succeeds and replaces the file whole.
    ini.SaveToFile(file);
    EXPECT_EQ(ReadAll(file), "\r\n[NEW]\r\nkey=2\r\n");
}

TEST(IniFile, LoadsMissingAndUnreadableFiles) {
    TTempDir dir;
    TIniFile ini;
    ini.WriteString("S", "k", "v");
    // A missing file returns false and still clears the contents written before the load.
    EXPECT_FALSE(ini.LoadFromFile(dir.File("none.ini")));
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_THROW(ini.LoadFromFile(dir.Str()), ECorvinaError); // a folder is not a file
}

class IniFileCommaLocale : public testutil::TCommaLocaleTest {};

// Values written under a comma locale read back under any locale, and the other way.
TEST_F(IniFileCommaLocale, FloatsRoundTrip) {
    TTempDir dir;
    const std::string file = dir.File("preset.ini");
    TIniFile ini;
    // These values include ones that need many significant digits and an exponent to round-trip
    // exactly.
    const double values[] = {99.5, 0.01, 12.345678901234, -2.5, 1e-7};
    for (size_t i = 0; i < std::size(values); ++i)
        ini.WriteFloat("S", "f" + std::to_string(i), values[i]);
    ini.SaveToFile(file);
    EXPECT_EQ(ini.ReadString("S", "f0", ""), "99.5");
    // Switching to the C locale before reading proves the written text does not depend on the
    // comma locale; EXPECT_EQ then demands exact round trips.
    std::setlocale(LC_ALL, "C");
    TIniFile back;
    ASSERT_TRUE(back.LoadFromFile(file));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(back.ReadFloat("S", "f" + std::to_string(i), 0), values[i]) << i;
    SetUp(); // the comma locale again
    // Writing under the comma locale and reading back must also give the exact value.
    back.WriteFloat("S", "f0", 0.25);
    back.SaveToFile(file);
    ASSERT_TRUE(ini.LoadFromFile(file));
    EXPECT_EQ(ini.ReadFloat("S", "f0", 0), 0.25);
}
