/*
 * Tests the text helpers: printf-style formatting and float text that keep a decimal point
 * whatever the locale, and reading numbers back. It also covers cleaning and building file names,
 * parsing number lists into int8 buffers, and darkening a color. The comma-locale fixture runs the
 * formatting under a locale whose printf writes a decimal comma.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "CommaLocaleU.h"
#include "core/ErrorsU.h"
#include "core/StringU.h"

using namespace corvina;
namespace fs = std::filesystem;

namespace {
struct TFloatCase {
    double value;
    const char* text;
};
// Each pair is checked both ways. FormatFloatG must write the text, never in exponent form, and
// TryStrToFloat must read it back to the same double, as 0.1 + 0.2 shows with its full digits.
const TFloatCase FloatCases[] = {{100, "100"},
                                 {99.5, "99.5"},
                                 {0.01, "0.01"},
                                 {12.345678901234, "12.345678901234"},
                                 {0, "0"},
                                 {-2.5, "-2.5"},
                                 {1e-7, "0.0000001"},
                                 {0.1 + 0.2, "0.30000000000000004"},
                                 {1e21, "1000000000000000000000"}};
} // namespace

TEST(Text, FormatHelpers) {
    EXPECT_EQ(FormatText("%2.2d|%5.5f|%s", 3, 0.5, "x"), "03|0.50000|x");
    // A 5000-character argument comes back whole, so the output is not cut at a fixed length.
    EXPECT_EQ(FormatText("%s", std::string(5000, 'y').c_str()).size(), 5000u);
    for (const auto& c : FloatCases) {
        EXPECT_EQ(FormatFloatG(c.value), c.text);
        double back = 0;
        EXPECT_TRUE(TryStrToFloat(c.text, back)) << c.text;
        EXPECT_EQ(back, c.value) << c.text;
    }
}

class CommaLocale : public testutil::TCommaLocaleTest {};

TEST_F(CommaLocale, NumbersKeepTheDecimalPoint) {
    char plain[16];
    std::snprintf(plain, sizeof plain, "%.1f", 0.5);
    ASSERT_STREQ(plain, "0,5"); // the locale is in effect for printf
    // Every conversion keeps the '.', both after 0.5 and in the padded %9.5f.
    EXPECT_EQ(FormatText("%5.5f|%.3f|%2.2f|%9.5f|%2.7f|%g|%.0f", 0.5, 53.655, 99.5, 1.86375, 12.5,
                         0.25, 1234567.0),
              "0.50000|53.655|99.50|  1.86375|12.5000000|0.25|1234567");
    for (const auto& c : FloatCases) EXPECT_EQ(FormatFloatG(c.value), c.text);
    double value = 0;
    EXPECT_TRUE(TryStrToFloat("99.5", value));
    EXPECT_EQ(value, 99.5);
    EXPECT_FALSE(TryStrToFloat("99,5", value)); // files never hold a comma
    int32_t whole = 0;
    EXPECT_TRUE(TryStrToInt("-1234", whole));
    EXPECT_EQ(whole, -1234);
}

TEST(Text, SanitizeFileName) {
    EXPECT_EQ(SanitizeFileName("a/b:c"), "abc");
    EXPECT_EQ(SanitizeFileName("???"), "Noname");
    EXPECT_EQ(SanitizeFileName("\\/:*?\"<>|"), "Noname");
    EXPECT_EQ(SanitizeFileName("My preset 6"), "My preset 6");
}

TEST(Text, BuildFileName) {
    const fs::path dir = fs::temp_directory_path() / "corvina_bfn";
    fs::create_directories(dir);
    const std::string d = dir.string() + "/";
    struct Case {
        std::string folder, name, ext, expected;
    } cases[] = {
        {"", d + "cover.dat", "txt", d + "cover.txt"},
        {"  " + dir.string() + "  ", "cover", ".cvc", d + "cover.cvc"},
        {"", "cover.dat", "", d + "cover.dat"}, // program folder, own extension
        {d, "a.dat.b.dat", "txt", d + "a.txt"}, // cut at the first occurrence
    };
    // The fourth argument is the folder used when none is given. A name with a path keeps its
    // path, and a given folder is trimmed and gets a trailing separator. The extension replaces
    // the name's own, with or without a leading dot.
    for (const auto& c : cases) EXPECT_EQ(BuildFileName(c.folder, c.name, c.ext, d), c.expected);

    // Returns the error text, or "no error" when the call succeeds.
    auto message = [&](const std::string& folder, const std::string& name, const std::string& ext) {
        try {
            BuildFileName(folder, name, ext, d);
        } catch (const ECorvinaError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message("/no/such/dir", "x", "txt"),
              "The provided path '/no/such/dir/' does not exist.");
    EXPECT_EQ(message(d, "  ", "txt"), "The provided filename is empty.");
    // It is an error when no extension is given and the name holds none.
    EXPECT_EQ(message(d, "cover", ""), "No extension defined for file " + d + "cover");
    fs::remove_all(dir);
}

// NextNumber reads a number and removes it together with the one character after it, so "12, 7"
// leaves " 7". A failure leaves the text as it was.
TEST(Text, NextNumber) {
    std::string text = "12, 7";
    int32_t v = 0;
    ASSERT_TRUE(NextNumber(text, v));
    EXPECT_EQ(v, 12);
    EXPECT_EQ(text, " 7");
    ASSERT_TRUE(NextNumber(text, v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(text, "");
    text = "no digits";
    EXPECT_FALSE(NextNumber(text, v));
    EXPECT_EQ(text, "no digits");
    text = "99999999999999999999 3"; // too long for 32 bits: saturates
    ASSERT_TRUE(NextNumber(text, v));
    EXPECT_EQ(v, 2147483647);
}

TEST(Text, NumberListsStayInsideTheirBuffers) {
    TShortIntArray counted(4, -1);
    // Index 0 gets the count of numbers stored. A buffer of 4 therefore holds the count 3 and only
    // the first three numbers.
    ParseCountedNumbers("5 6 7 8 9 10", counted, 0);
    EXPECT_EQ(counted, (TShortIntArray{3, 5, 6, 7}));

    TShortIntArray plain(2, -1);
    // Without a count, the first slot holds a number and the result is how many numbers fitted.
    EXPECT_EQ(ParseNumbers("1 2 3", plain, 0), 2);
    EXPECT_EQ(plain, (TShortIntArray{1, 2}));

    TShortIntArray empty;
    ParseCountedNumbers("1 2", empty, 0); // no room for even the count
    EXPECT_TRUE(empty.empty());

    struct Case {
        std::string text;
        int32_t max;
        const char* message;
        TShortIntArray before; // what was stored when the error came
    } errors[] = {
        {"1 2 100", 99, "Found a number (100) bigger than 99.", {2, 1, 2}},
        {"1 200", 0, "Found a number (200) bigger than 127.", {1, 1, 0}},
        {"4 12345678901", 0, "Found a number (2147483647) bigger than 127.", {1, 4, 0}},
    };
    // A max of 0 means the int8 limit of 127. Index 0 already holds the count of the numbers
    // stored before the bad one, and a saturated number is reported as 2147483647.
    for (const auto& c : errors) {
        TShortIntArray list(4, 0);
        try {
            ParseCountedNumbers(c.text, list, c.max);
            ADD_FAILURE() << c.text;
        } catch (const ECorvinaError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(TShortIntArray(list.begin(), list.begin() + 3), c.before) << c.text;
    }

    TShortIntArray grown{1};
    // Any non-digit separates numbers, and the list grows as needed. 128 is past the int8 limit,
    // so it throws.
    AppendNumbers("a2b3;127", grown);
    EXPECT_EQ(grown, (TShortIntArray{1, 2, 3, 127}));
    EXPECT_THROW(AppendNumbers("128", grown), ECorvinaError);
    EXPECT_EQ(JoinNumbers({3, 14}, " "), "3 14");
    EXPECT_EQ(JoinNumbers({}, " "), "");
}

TEST(Text, Darken) {
    // Each of the three low bytes is halved and the top byte is kept: 0x34 becomes 0x1A and 0x78
    // becomes 0x3C.
    EXPECT_EQ(Darken(0x00FFFFFFu), 0x007F7F7Fu);
    EXPECT_EQ(Darken(0x12345678u), 0x121A2B3Cu);
}
