/*
 * Text helpers for the rest of the program: locale-independent number formatting and parsing,
 * ASCII case-insensitive comparison, file name building and checking, and extraction of numbers
 * from free text into byte lists. FormatText switches only the calling thread to a shared "C"
 * locale for the length of one call, so the numbers it formats use a dot for decimals.
 */
#include "StringU.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include <locale.h>

#include "ErrorsU.h"

namespace corvina {

namespace {

// The "C" locale, made once and never changed: the number format of every text the
// program writes.
locale_t NumberLocale() {
    // Made on first use and shared by all threads; newlocale returns null on failure, and then no
    // switch happens.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Puts the calling thread (only it) into the "C" locale while it lives. printf takes
// the decimal point from the thread's locale; the desktop program sets the process
// locale from the environment, so without this "%.3f" could print "53,655".
class TNumberLocaleScope {
  public:
    TNumberLocaleScope()
        : Previous(NumberLocale() ? ::uselocale(NumberLocale()) : static_cast<locale_t>(nullptr)) {}
    ~TNumberLocaleScope() {
        if (Previous) ::uselocale(Previous);
    }
    TNumberLocaleScope(const TNumberLocaleScope&) = delete;
    TNumberLocaleScope& operator=(const TNumberLocaleScope&) = delete;

  private:
    locale_t Previous;
};

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string FormatText(const char* format, ...) {
    const TNumberLocaleScope numbers;
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // The first pass, on a copy of the argument list, only measures; the second writes. A negative
    // result from a formatting error, or zero, gives an empty string.
    const int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string out;
    if (n > 0) {
        // One extra byte for the terminating zero vsnprintf writes; the resize then drops it.
        out.assign(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

std::string FormatFloatG(double value) {
    // Fixed notation without a precision gives the shortest text that reads back as
    // the same value; std::to_chars never looks at the locale.
    char text[400]; // the longest fixed form of a double is about 330 characters
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    // If to_chars runs out of room, falls back to 17 significant digits, enough to read the same
    // double back.
    if (ec != std::errc()) return FormatText("%.17g", value);
    return std::string(text, end);
}

bool TryStrToInt(std::string_view text, int32_t& value) {
    text = TrimBlanks(text);
    // from_chars does not accept a leading plus sign, so it is removed here: "+12" gives 12.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    int32_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole trimmed text must be a number: "12x" or an out-of-range value leaves value
    // unchanged and returns false.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

bool TryStrToFloat(std::string_view text, double& value) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Also refuses infinities and NaN, which from_chars accepts as "inf" or "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

std::string Trim(std::string_view text) {
    // Unlike TrimBlanks, drops every byte up to and including the space, so tabs, line breaks and
    // other control characters go too.
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int CompareTextAscii(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string SanitizeFileName(const std::string& name) {
    std::string out;
    for (char c : name)
        if (std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos) out += c;
    // Each of the listed characters is dropped; a name made only of them becomes "Noname".
    return out.empty() ? "Noname" : out;
}

namespace {
std::string WithDelimiter(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}
} // namespace

std::string BuildFileName(const std::string& folder, const std::string& fileName,
                          const std::string& extension, const std::string& programFolder) {
    // The directory is the trimmed folder, else the directory part of fileName, else
    // programFolder. With folder "", fileName "out/list.txt" and extension "csv", the result is
    // "out/list.csv" when out/ exists.
    std::string dir = WithDelimiter(Trim(folder));
    const size_t slash = fileName.find_last_of('/');
    const std::string namePart = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (dir.empty()) {
        const std::string own = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
        dir = WithDelimiter(Trim(own));
        if (dir.empty()) dir = WithDelimiter(programFolder);
    }
    std::error_code ec;
    // The error_code overload makes a failing check count as a missing directory instead of
    // throwing a filesystem error.
    if (!std::filesystem::is_directory(dir, ec))
        throw ECorvinaError(FormatText("The provided path '%s' does not exist.", dir.c_str()));

    std::string name = Trim(namePart);
    if (name.empty()) throw ECorvinaError("The provided filename is empty.");
    std::string ownExt;
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        ownExt = name.substr(dot);
        name.resize(name.find(ownExt));
    }
    std::string ext = Trim(extension);
    // An extension given without a dot gets one, so "csv" becomes ".csv"; an empty one falls back
    // to the name's own.
    if (!ext.empty() && ext.find('.') == std::string::npos) ext = "." + ext;
    if (ext.empty()) ext = ownExt;
    if (ext.empty())
        throw ECorvinaError(
            FormatText("No extension defined for file %s%s", dir.c_str(), name.c_str()));
    return dir + name + ext;
}

bool NextNumber(std::string& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // Everything before the first digit is skipped, signs included, so "-5" reads as 5; with no
    // digit left, text is untouched and false is returned.
    if (i == text.size()) return false;
    int64_t v = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Stops accumulating once past MaxInt32, so the int64 never overflows; the rest of a long
        // digit run is still consumed and the value saturates at MaxInt32.
        if (v <= MaxInt32) v = v * 10 + (text[i] - '0');
        ++i;
    }
    value = v > MaxInt32 ? MaxInt32 : static_cast<int32_t>(v);
    // Also drops the one character after the digits, normally the separator: "12, 7" leaves " 7".
    text.erase(0, std::min(text.size(), i + 1));
    return true;
}

namespace {
int32_t ByteLimit(int32_t max) {
    // Any max outside 1..126 means 127, the largest int8_t.
    return (max > 0 && max < 127) ? max : 127;
}

void CheckLimit(int32_t value, int32_t limit) {
    if (value > limit)
        throw ECorvinaError(FormatText("Found a number (%d) bigger than %d.", value, limit));
}
} // namespace

void ParseCountedNumbers(std::string text, TShortIntArray& list, int32_t max) {
    if (list.empty()) return;
    const int32_t limit = ByteLimit(max);
    // list[0] holds the count and the numbers follow from list[1]; the list size bounds how many
    // are read, and numbers beyond that are ignored. Reading "3 9 14" into a list of 3 gives {2,
    // 3, 9}.
    list[0] = 0;
    int32_t value = 0;
    int count = 0;
    while (count < static_cast<int>(list.size()) - 1 && NextNumber(text, value)) {
        CheckLimit(value, limit);
        ++count;
        list[0] = static_cast<int8_t>(std::min(count, 127));
        list[count] = static_cast<int8_t>(value);
    }
}

int ParseNumbers(std::string text, TShortIntArray& list, int32_t max) {
    const int32_t limit = ByteLimit(max);
    int32_t value = 0;
    int count = 0;
    // Fills from index 0 and returns how many were read; entries past that keep their old values.
    while (count < static_cast<int>(list.size()) && NextNumber(text, value)) {
        CheckLimit(value, limit);
        list[count++] = static_cast<int8_t>(value);
    }
    return count;
}

void AppendNumbers(std::string text, TShortIntArray& list) {
    int32_t value = 0;
    while (NextNumber(text, value)) {
        // The list grows, so every number in the text is taken, and each must be at most 127.
        CheckLimit(value, 127);
        list.push_back(static_cast<int8_t>(value));
    }
}

std::string JoinNumbers(const TShortIntArray& list, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += separator;
        out += std::to_string(list[i]);
    }
    return out;
}

uint32_t Darken(uint32_t colour) {
    // Halves each of the three low bytes and keeps the top byte: 0x00FF8040 becomes 0x007F4020.
    const uint32_t r = (colour & 0xFFu) >> 1;
    const uint32_t g = ((colour >> 8) & 0xFFu) >> 1;
    const uint32_t b = ((colour >> 16) & 0xFFu) >> 1;
    return (colour & 0xFF000000u) | r | (g << 8) | (b << 16);
}

} // namespace corvina
