// corvina-cli: the headless face of Corvina.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "CliArgsU.h"
#include "CliCommandsU.h"
#include "TerminalHostU.h"
#include "core/ErrorsU.h"

using namespace corvina;
using namespace corvina::cli;

namespace {
// Dispatches corvina-cli: main takes the first argument as the command word, passes the rest to
// that command's function and returns the status it gives. Usage holds the whole help text, with
// every command's flags, defaults and exit statuses, and goes to standard output for --help, -h,
// help or no arguments at all. Any failure a command throws becomes a one-line message on standard
// error, prefixed with the program's name, and exit status 2, the bad-input status the help text
// gives.
const char* const Usage = R"(Corvina 1.8.3 - lottery systems and covering designs

usage: corvina-cli COMMAND [OPTIONS]

commands:
  optimize   search for b blocks covering the m-subsets of v points
      --v V --k K --t T --m M --b B   the covering c(v,k,t,m) with b blocks
      --lbase L          base coverage: blocks needed per m-subset (1..99, default 1)
      --lrate PCT        required share of covered m-subsets in % (0.01..100, default 100)
      --search S         standard | extensive | standard+cyclic | extensive+cyclic
      --full-cyclic      in cyclic search, evaluate every cyclic candidate
      --criteria C       absolute | proportional (default proportional)
      --expand P         bias expansion, -999..1000 (the desktop program's default: 0)
      --tension Q        bias tension, -1000..1000 (the desktop program's default: 0)
      --bias-scale S     choose the expansion so that the bias settles near S times the
                         value of one m-subset (instead of --expand)
                         Without --expand, --tension, --bias-scale and --preset the
                         schedule is automatic: per stuck sample the bias grows by
                         0.0007 x 0.02 of the value of one m-subset, times the m-subsets
                         one exchanged point gains per block when above 1 (at most 10),
                         times sqrt(100 / b) above 100 blocks, and it shrinks by 2 %
                         per applied move, under either --criteria.
                         Where that gain per block is 1..10, every 200 applied moves
                         on the design's own step the step shrinks by 15 % when the
                         current covering lacked more than 3 m-subsets of the best
                         on average, and grows back otherwise (at least the step
                         without the gain, at most the step with it).
                         When the best covering has not improved for twice the
                         candidates it took to reach it (at least 30 b k (v - k)),
                         the step turns to 2, 0.5, 4 and again 1 times that, in turn;
                         while the best lacks more than 10 m-subsets of the requirement,
                         also after 300 b k (v - k) candidates on one step.
                         When one start's best has not improved for 32 times the
                         candidates it took to reach it (at least 120 b k (v - k)),
                         the search begins again from random blocks, keeping the
                         best covering (not with filters or --auto-reduce).
                         While the covering lacks at most max(10, b / 20) m-subsets
                         (and at most b / 4), half the moves are focused: one of
                         them, a block meeting it in t - 1 points, and the best of
                         the exchanges that make the block cover it (not with
                         filters, --add-t or the cyclic search)
      --memory MB        speedup table memory (0..9999, default 256)
      --build-speedup    build the whole speedup table at the start
      --no-special-speedup  no cache of the current blocks' lists
      --add-t T --add-m M [--add-lbase L] [--add-lrate PCT] [--add-priority P]
                         an additional coverage requirement
      --priority P       priority of the main requirement (0..100, default 50)
      --preset FILE      start from the settings of a preset file; other flags override
                         them, and --v --k --t --m --b are then optional
      --seed N           random seed (1..2147483646); the same seed repeats a run
      --jobs N           independent chains on N threads (1..1024, default: the number
                         of cores, fewer when they would not fit the free memory; 1
                         with --descend or --auto-save). Chain 0 uses --seed,
                         chain i 1 + splitmix64(seed * 2^32 + i) mod 2147483646; the
                         first chain to meet the requirement stops the others, and the
                         best covering of all chains is saved. Each chain's seed is
                         printed: --seed S --jobs 1 repeats that chain alone (with the
                         automatic schedule, chain i begins its reheats on rung i mod 4:
                         add --reheat-start i, as the run's last lines say). --memory
                         is shared out between the chains
      --reheat-start R   the automatic schedule's first rung, 0..3 (default 0): the
                         step begins at 1, 2, 0.5 or 4 times the design's
      --time SECONDS     stop after this long (default: until the requirement is met)
      --evaluations N    stop each chain after about N candidate evaluations (checked
                         every 32 candidates, so where a chain stops depends on its seed
                         alone); --time, too, applies to each chain
      --start FILE       start from a covering file (.txt or .cvc) instead of random blocks
      --mother FILE      a "mother" covering (.txt or .cvc): the search uses only its blocks.
                         v and k come from it (its numbers are renumbered to 1..v and
                         become "My numbers"); the start is the mother covering itself,
                         or with --b N, N blocks drawn at random from it (by --seed)
      --balls N          how many numbers the lottery has (default 49, at least v)
      --numbers LIST     "My numbers": the v lottery numbers the points 1..v stand for,
                         e.g. 3,7,12,...; files are written with them (default 1..v)
    lottery filters (on the numbers the points stand for; VALUES is a range FROM-TO or a
    list such as 21-25,28; a guide filter only admits blocks that pass it, a scoring
    filter with PRIORITY 1..100 pulls the search towards blocks that pass):
      --sum VALUES [--sum-guide] [--sum-priority P]        sum of a block's numbers
      --odd VALUES [--odd-guide] [--odd-priority P]        how many numbers are odd
      --consecutive PATTERNS [--consecutive-guide] [--consecutive-priority P]
                         runs of consecutive numbers, as run lengths largest first:
                         for k = 6, 111111 (no two consecutive) .. 6 (one run of six)
      --history FILE [--history-range VALUES]               a guide filter: how many
                         numbers a block shares with each draw of FILE (default 0..k)
      --out FILE|FOLDER  where to save the best covering (a folder gets a proposed name);
                         without it the covering is written to standard output
      --format txt|cvc   file format (default: from the file name, else txt)
      --auto-save FOLDER save every improvement of the best covering to FOLDER within
                         about 10 s (one file, replaced as the covering improves)
      --auto-reduce      remove blocks while the coverage stays at the L rate
      --descend          on every complete covering, save it and remove one block
      --quiet            no progress lines (the summary at the end remains)
    Progress goes to standard error about once a second (with several chains: the
    best chain's figures and the evaluations per second of all); Ctrl-C or SIGTERM
    stops every chain and saves the best covering.
    Exit status: 0 requirement met, 1 not met (the best covering is still saved),
    2 bad input (nothing written).
  preset save FILE [--name NAME] [--preset FILE] [optimize's settings and filter flags]
             write the settings as a preset file (the name shown in the desktop
             program's list defaults to the file name without extension)
  preset show FILE
             print every setting a preset file holds
  import --test FILE
             read and check a covering (.txt or .cvc) as the import does: prints the
             proposed v, k, t, m and b, the numbers used and the parameter check;
             exit status 0 check passed, 1 check failed, 2 not a covering
  info       --v --k --t --m [--lbase] [--lrate] [--b]
             one-block coverage, theoretical minimum and the inverse covering
  rates FILE [--l L] [--tmin T] [--mfrom A] [--mto B]
             the coverage table of a covering over t and m
  hits FILE --m M [--fold F] [--filtered]
             the hit profiles of a covering for every draw of m numbers
  convert IN OUT [--separator C]
             text <-> .cvc, by the extensions
)";
} // namespace

int main(int argc, char** argv) {
    // Drops the program's own name, so args[0] is the command word.
    std::vector<std::string> args(argv + 1, argv + argc);
    // 'help' works as a command word as well as the two flags.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(Usage, stdout);
        // No arguments at all is a usage mistake, so the help comes with status 2; asking for help
        // is a success, status 0.
        return args.empty() ? 2 : 0;
    }
    // The word is copied before it is erased, so each command sees only its own arguments: 'preset
    // save x.ini' hands over {"save", "x.ini"}.
    const std::string command = args[0];
    args.erase(args.begin());
    // --help or -h anywhere after the command prints the general help and exits 0 before the
    // command runs, even where it stands as an option's value.
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
    // Each command either returns its own status or throws; the handlers below pick the message's
    // format, and all of them give status 2.
    try {
        // The match is exact and case-sensitive, so 'Optimize' falls through to the
        // unknown-command error.
        if (command == "optimize") return OptimizeCommand(args);
        if (command == "info") return InfoCommand(args);
        if (command == "rates") return RatesCommand(args);
        if (command == "hits") return HitsCommand(args);
        if (command == "convert") return ConvertCommand(args);
        if (command == "import") return ImportCommand(args);
        if (command == "preset") return PresetCommand(args);
        // Thrown inside the try so an unknown command gets the same prefix and status 2 as the
        // commands' own usage errors.
        throw EUsage("unknown command '" + command + "' (see corvina-cli --help)");
    } catch (const EUsage& e) {
        std::fprintf(stderr, "corvina-cli: %s\n", e.what());
        return 2;
    } catch (const ECorvinaError& e) {
        std::fprintf(stderr, "corvina-cli: %s\n", PlainLines(e.what()).c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvina-cli: %s\n", e.what());
        return 2;
    }
}
