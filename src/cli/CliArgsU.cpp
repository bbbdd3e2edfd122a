/*
 * Flag parsing for the command-line commands: the TArgs constructor checks each word itself, then
 * lets CLI11 split what remains. Single-dash words that are not numbers, unknown names, switches
 * given a value and valued flags missing a value raise EUsage before CLI11 runs, and
 * "--name=value" becomes two words so that an empty value survives. After parsing, values go into
 * Values, switches into Switches, and a valued flag given twice is refused. Text, Int, Real and
 * Choice then convert stored text on demand, each returning its fallback when the flag is absent
 * and raising EUsage on bad text or range.
 */
#include "CliArgsU.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/StringU.h"

namespace corvina::cli {

TArgs::TArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
             const std::set<std::string>& switches) {
    // CLI11 splits the words; the typed reads below keep the program's own messages
    // and ranges, which the tests and scripts rely on.
    CLI::App app;
    // Calling set_help_flag with no name removes CLI11's help flag, so "--help" is an unknown
    // option here.
    app.set_help_flag();
    app.allow_extras(false);
    // With this off, positional words may stand between options.
    app.positionals_at_end(false);
    std::map<std::string, std::string> given;
    std::map<std::string, CLI::Option*> options;
    std::map<std::string, CLI::Option*> flags;
    for (const std::string& name : valued)
        options[name] = app.add_option("--" + name, given[name])
                            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    for (const std::string& name : switches)
        flags[name] =
            app.add_flag("--" + name)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("positional", Positional);

    // "--name=value" is split here so that an empty value stays a value.
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Single-dash words are options only when they are not numbers: "-5" is a value.
        if (a.size() > 1 && a[0] == '-' && a[1] != '-' && !(a[1] >= '0' && a[1] <= '9'))
            throw EUsage("unknown option '" + a + "'");
        // A bare "--" is not matched here and passes to CLI11 unchanged.
        if (a.compare(0, 2, "--") == 0 && a.size() > 2) {
            // Without '=', find returns npos and npos − 2 wraps to a huge length, so the substring
            // takes the rest of the word.
            const std::string name = a.substr(2, a.find('=') - 2);
            if (switches.count(name) && a.find('=') != std::string::npos)
                throw EUsage("option '--" + name + "' takes no value");
            if (!switches.count(name) && !valued.count(name))
                throw EUsage("unknown option '--" + name + "'");
            // "--l" followed by nothing, or by another "--" word, has no value; "--l --m 3" fails
            // for --l.
            if (valued.count(name) && a.find('=') == std::string::npos &&
                (i + 1 >= args.size() || args[i + 1].compare(0, 2, "--") == 0))
                throw EUsage("option '--" + name + "' needs a value");
            // "--l=" becomes "--l" and "", so the empty value is kept and later rejected by Int.
            if (valued.count(name) && a.find('=') != std::string::npos) {
                words.push_back("--" + name);
                words.push_back(a.substr(a.find('=') + 1));
                continue;
            }
        }
        words.push_back(a);
    }
    // CLI11 takes the words in reverse order.
    std::reverse(words.begin(), words.end());
    try {
        app.parse(words);
    } catch (const CLI::ParseError& e) {
        throw EUsage(e.what());
    }
    for (const auto& [name, option] : options) {
        // A count above 1 means the flag was given twice; TakeLast alone would silently keep the
        // last value.
        if (option->count() > 1) throw EUsage("option '--" + name + "' given twice");
        if (option->count() == 1) Values[name] = given[name];
    }
    for (const auto& [name, option] : flags)
        if (option->count() > 0) Switches.insert(name);
}

// A flag that is present with an empty value returns "", not the fallback.
std::string TArgs::Text(const std::string& name, const std::string& fallback) const {
    auto it = Values.find(name);
    return it == Values.end() ? fallback : it->second;
}

int64_t TArgs::Int(const std::string& name, int64_t fallback, int64_t lo, int64_t hi) const {
    auto it = Values.find(name);
    if (it == Values.end()) return fallback;
    const std::string& text = it->second;
    char* end = nullptr;
    // errno is cleared first, so an ERANGE seen below can only come from this call.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // An empty value, trailing characters (as in "12x", where strtoll stops at 'x') or overflow
    // are all reported as not a whole number.
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw EUsage("--" + name + ": '" + text + "' is not a whole number");
    // For example "--l 100" with 1..99 gives "--l: 100 is outside 1..99".
    if (value < lo || value > hi)
        throw EUsage(FormatText("--%s: %lld is outside %lld..%lld", name.c_str(), value,
                                static_cast<long long>(lo), static_cast<long long>(hi)));
    return value;
}

double TArgs::Real(const std::string& name, double fallback, double lo, double hi) const {
    auto it = Values.find(name);
    if (it == Values.end()) return fallback;
    const std::string& text = it->second;
    // '.' is the decimal point whatever the locale, as in every file of the program.
    double value = 0;
    if (!TryStrToFloat(text, value)) throw EUsage("--" + name + ": '" + text + "' is not a number");
    if (value < lo || value > hi)
        throw EUsage("--" + name + ": " + text + " is outside " + FormatFloatG(lo) + ".." +
                     FormatFloatG(hi));
    return value;
}

int TArgs::Choice(const std::string& name, int fallback,
                  const std::vector<std::string>& words) const {
    auto it = Values.find(name);
    if (it == Values.end()) return fallback;
    for (size_t i = 0; i < words.size(); ++i)
        if (SameTextAscii(words[i], it->second)) return static_cast<int>(i);
    std::string list;
    // The accepted words are listed, joined with ", ".
    for (const auto& w : words) list += (list.empty() ? "" : ", ") + w;
    throw EUsage("--" + name + ": '" + it->second + "' is not one of " + list);
}

} // namespace corvina::cli
