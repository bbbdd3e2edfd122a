// End-to-end tests of corvina-cli: the program runs as a child process, and every
// covering it saves is verified here by brute force, without libcorvina's coverage
// code, so a fault in the engines cannot hide itself.
#ifdef CORVINA_CLI_PATH

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TempDirU.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// ---- Files and folders ----

using corvina::testutil::ReadAll;
using corvina::testutil::TTempDir;
using corvina::testutil::WriteAll;

std::vector<std::string> FolderContent(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path DataFile(const std::string& name) {
    return fs::path(CORVINA_TEST_DATA) / "cli" / name;
}

// ---- Running the program ----

struct TRun {
    bool Exited = false; // false: ended by a signal
    int Status = -1;
    int Signal = 0;
    std::string Out, Err;
};

std::ostream& operator<<(std::ostream& os, const TRun& r) {
    return os << (r.Exited ? "exit " + std::to_string(r.Status)
                           : "signal " + std::to_string(r.Signal))
              << "\nstderr: " << r.Err;
}

// Starts corvina-cli in `cwd` with stdout and stderr going to the named files.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& outFile,
            const fs::path& errFile) {
    std::vector<std::string> all = {CORVINA_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string cwdText = cwd.string(), outText = outFile.string(),
                      errText = errFile.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec. Ctrl-C must reach the
        // program even when the test runner blocks or ignores it.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGINT, SIG_DFL);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::chdir(cwdText.c_str()) != 0) ::_exit(127);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// With `hangGuard`, a child still running after that many seconds is killed and
// reported as ended by SIGKILL: a program that ignores Ctrl-C fails instead of hanging.
TRun Wait(pid_t pid, const fs::path& outFile, const fs::path& errFile, int hangGuard = 0) {
    TRun r;
    int status = 0;
    pid_t done = 0;
    if (hangGuard > 0) {
        for (int i = 0; i < hangGuard * 100; ++i) {
            done = ::waitpid(pid, &status, WNOHANG);
            if (done != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (done == 0) ::kill(pid, SIGKILL);
    }
    if (done != pid) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    r.Exited = WIFEXITED(status);
    r.Status = r.Exited ? WEXITSTATUS(status) : -1;
    r.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.Out = ReadAll(outFile);
    r.Err = ReadAll(errFile);
    return r;
}

// Runs the program to its end. Its output files live in `io`, apart from `cwd`, so a
// test can check that `cwd` receives nothing.
TRun RunCli(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& io) {
    const fs::path out = io / "stdout.txt", err = io / "stderr.txt";
    const pid_t pid = Spawn(args, cwd, out, err);
    if (pid < 0) throw std::runtime_error("fork failed");
    return Wait(pid, out, err);
}

// ---- An independent covering model ----

int64_t Choose(int n, int r) {
    if (r < 0 || n < r) return 0;
    int64_t c = 1;
    for (int i = 1; i <= r; ++i) c = c * (n - r + i) / i;
    return c;
}

// Lexicographic rank among the k-subsets of 1..v.
int64_t Rank(const std::vector<int>& block, int v) {
    const int k = static_cast<int>(block.size());
    int64_t rank = 0;
    int prev = 0;
    for (int i = 0; i < k; ++i) {
        for (int x = prev + 1; x < block[i]; ++x) rank += Choose(v - x, k - 1 - i);
        prev = block[i];
    }
    return rank;
}

std::vector<int> Unrank(int64_t rank, int v, int k) {
    std::vector<int> block;
    int x = 1;
    for (int i = 0; i < k; ++i) {
        for (;; ++x) {
            const int64_t below = Choose(v - x, k - 1 - i);
            if (rank < below) break;
            rank -= below;
        }
        block.push_back(x++);
    }
    return block;
}

struct TCovering {
    int V = 0; // from the .cvc header; for text the highest number used
    int K = 0;
    std::vector<std::vector<int>> Blocks;
};

// One block per line; a number is a run of digits, anything else separates; lines
// without digits are skipped.
TCovering ParseText(const std::string& text) {
    TCovering c;
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        std::vector<int> block;
        for (size_t i = 0; i < line.size();) {
            if (line[i] < '0' || line[i] > '9') {
                ++i;
                continue;
            }
            int64_t n = 0;
            for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
                n = std::min<int64_t>(n * 10 + (line[i] - '0'), 1000);
            block.push_back(static_cast<int>(n));
        }
        if (block.empty()) continue;
        std::sort(block.begin(), block.end());
        if (c.K == 0) c.K = static_cast<int>(block.size());
        if (static_cast<int>(block.size()) != c.K)
            throw std::runtime_error("line " + std::to_string(lineNumber) + " has " +
                                     std::to_string(block.size()) + " numbers");
        c.V = std::max(c.V, block.back());
        c.Blocks.push_back(block);
    }
    return c;
}

std::string Int32LE(int64_t value) {
    const uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(value));
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

int32_t ReadInt32LE(const std::string& bytes, size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

std::string CvcBytes(int64_t v, int64_t k, int64_t count, const std::vector<int64_t>& ranks) {
    std::string out("\0CVC", 4);
    out += Int32LE(v) + Int32LE(k) + Int32LE(count);
    for (int64_t r : ranks) out += Int32LE(r);
    return out;
}

// 0x00 'C' 'V' 'C', then v, k, the block count and one rank per block, each a
// little-endian 32-bit integer.
TCovering DecodeCvc(const std::string& bytes) {
    if (bytes.size() < 16 || bytes.compare(0, 4, std::string("\0CVC", 4)) != 0)
        throw std::runtime_error("not a .cvc file");
    TCovering c;
    c.V = ReadInt32LE(bytes, 4);
    c.K = ReadInt32LE(bytes, 8);
    const int32_t count = ReadInt32LE(bytes, 12);
    if (c.V < 1 || c.V > 99 || c.K < 1 || c.K > 12 || c.K > c.V)
        throw std::runtime_error("bad header v or k");
    if (count < 0 || bytes.size() != 16 + 4 * static_cast<size_t>(count))
        throw std::runtime_error("length does not match the block count");
    for (int32_t i = 0; i < count; ++i) {
        const int32_t rank = ReadInt32LE(bytes, 16 + 4 * static_cast<size_t>(i));
        if (rank < 0 || rank >= Choose(c.V, c.K)) throw std::runtime_error("rank out of range");
        c.Blocks.push_back(Unrank(rank, c.V, c.K));
    }
    return c;
}

TCovering ReadCovering(const fs::path& file) {
    const std::string bytes = ReadAll(file);
    return file.extension() == ".cvc" ? DecodeCvc(bytes) : ParseText(bytes);
}

// The blocks as point masks (bit p - 1 for point p); empty when some block is not a
// k-subset of 1..v.
std::vector<uint64_t> BlockMasks(const TCovering& c, int v) {
    std::vector<uint64_t> masks;
    for (const auto& block : c.Blocks) {
        uint64_t mask = 0;
        for (int p : block) {
            if (p < 1 || p > v || (mask & (uint64_t{1} << (p - 1)))) return {};
            mask |= uint64_t{1} << (p - 1);
        }
        if (static_cast<int>(block.size()) != c.K) return {};
        masks.push_back(mask);
    }
    return masks;
}

// The m-subsets of 1..v (v below 64) that meet fewer than L blocks in at least t
// points; -1 when the blocks are not valid k-subsets of 1..v.
int64_t Uncovered(const TCovering& c, int v, int t, int m, int L) {
    const std::vector<uint64_t> masks = BlockMasks(c, v);
    if (masks.size() != c.Blocks.size() || masks.empty()) return -1;
    int64_t uncovered = 0;
    const uint64_t limit = uint64_t{1} << v;
    // Every m-bit mask below 2^v, in increasing order (Gosper).
    for (uint64_t s = (uint64_t{1} << m) - 1; s < limit;) {
        int hits = 0;
        for (uint64_t b : masks)
            if (std::popcount(s & b) >= t && ++hits >= L) break;
        if (hits < L) ++uncovered;
        const uint64_t low = s & (~s + 1), ripple = s + low;
        s = (((ripple ^ s) >> 2) / low) | ripple;
    }
    return uncovered;
}

struct TDesign {
    int v, k, t, m, L, b;
};

// b blocks of k points in 1..v, of which at most maxUncovered m-subsets fall short.
void ExpectCovering(const TCovering& c, const TDesign& d, const std::string& where,
                    int64_t maxUncovered = 0) {
    SCOPED_TRACE(where);
    EXPECT_EQ(c.K, d.k);
    EXPECT_EQ(static_cast<int>(c.Blocks.size()), d.b);
    EXPECT_LE(c.V, d.v);
    const int64_t uncovered = Uncovered(c, d.v, d.t, d.m, d.L);
    EXPECT_GE(uncovered, 0) << "a block is not a " << d.k << "-subset of 1.." << d.v;
    EXPECT_LE(uncovered, maxUncovered);
}

std::vector<std::vector<int>> Sorted(std::vector<std::vector<int>> blocks) {
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

std::vector<std::string> Split(const std::string& words) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < words.size()) {
        const size_t end = std::min(words.find(' ', pos), words.size());
        if (end > pos) out.push_back(words.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

std::vector<std::string> Args(const std::string& words, const std::vector<std::string>& more = {}) {
    std::vector<std::string> out = Split(words);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

const std::vector<std::vector<int>> Fano = {{1, 2, 3}, {1, 4, 5}, {1, 6, 7}, {2, 4, 6},
                                            {2, 5, 7}, {3, 4, 7}, {3, 5, 6}};

} // namespace

// The checker must be able to fail, and its ranking must agree with the file layout.
TEST(CliChecker, JudgesKnownCoveringsAndRanks) {
    TCovering fano{7, 3, Fano};
    EXPECT_EQ(Uncovered(fano, 7, 2, 2, 1), 0);
    EXPECT_EQ(Uncovered(fano, 7, 2, 2, 2), 21); // every pair lies in exactly one line
    TCovering six = fano;
    six.Blocks.pop_back();
    EXPECT_EQ(Uncovered(six, 7, 2, 2, 1), 3); // the three pairs of the missing line
    EXPECT_EQ(Uncovered(fano, 7, 3, 3, 1), 35 - 7);
    six.Blocks.push_back({1, 2, 8});
    EXPECT_EQ(Uncovered(six, 7, 2, 2, 1), -1);

    EXPECT_EQ(Unrank(0, 10, 5), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Unrank(1, 10, 5), (std::vector<int>{1, 2, 3, 4, 6}));
    EXPECT_EQ(Unrank(251, 10, 5), (std::vector<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(Unrank(13983815, 49, 6), (std::vector<int>{44, 45, 46, 47, 48, 49}));
    for (int64_t r = 0; r < Choose(12, 4); ++r) ASSERT_EQ(Rank(Unrank(r, 12, 4), 12), r);
    EXPECT_EQ(ParseText("01 02 03\r\n\r\nwords\r\n4,5;6\r\n").Blocks,
              (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
}

// Complete coverings in every output form: a text file, a .cvc by its name, and a
// folder, where the file gets its proposed name.
TEST(CliOptimize, FindsCompleteCoveringsInEveryOutputForm) {
    struct TCase {
        TDesign Design;
        std::string Out;      // relative to the output folder; empty: the folder itself
        std::string Extra;    // further flags
        std::string Expected; // the file that must appear
        int64_t MaxUncovered = 0;
    } cases[] = {
        {{10, 5, 4, 4, 1, 53}, "c10.txt", "", "c10.txt"},
        {{14, 5, 3, 4, 1, 22}, "c14.cvc", "", "c14.cvc"},
        {{10, 5, 4, 4, 1, 53}, "", "", "V05100404-53.txt"},
        {{14, 5, 3, 4, 1, 22}, "", "--format cvc", "V05140304-22.cvc"},
        // Half of the 210 4-subsets; 24 blocks can cover at most 120.
        {{10, 5, 4, 4, 1, 24}, "half.txt", "--lrate 50", "half.txt", 105},
        {{9, 4, 3, 3, 2, 50}, "twice.txt", "--lbase 2", "twice.txt"},
    };
    for (const auto& c : cases) {
        const TDesign& d = c.Design;
        SCOPED_TRACE("c(" + std::to_string(d.v) + "," + std::to_string(d.k) + "," +
                     std::to_string(d.t) + "," + std::to_string(d.m) +
                     ") b=" + std::to_string(d.b) + " out=" + c.Expected);
        TTempDir dir;
        const fs::path out = dir.Sub("out");
        const fs::path target = c.Out.empty() ? out : out / c.Out;
        const TRun r = RunCli(
            Args("optimize --v " + std::to_string(d.v) + " --k " + std::to_string(d.k) + " --t " +
                     std::to_string(d.t) + " --m " + std::to_string(d.m) + " --b " +
                     std::to_string(d.b) + " --seed 4711 --expand -999 --time 60 " + c.Extra,
                 {"--out", target.string()}),
            dir.Path, dir.Sub("io"));
        ASSERT_TRUE(r.Exited && r.Status == 0) << r;
        EXPECT_TRUE(r.Out.empty());
        ASSERT_EQ(FolderContent(out), std::vector<std::string>{c.Expected});
        const TCovering got = ReadCovering(out / c.Expected);
        ExpectCovering(got, d, c.Expected, c.MaxUncovered);
        if (c.Expected.ends_with(".cvc")) {
            EXPECT_EQ(got.V, d.v);
        }
    }
}

// A one-chain run that ends by meeting the requirement depends on the seed alone: a
// second run, and runs with other speedup settings (which change only the speed), give
// the same file byte for byte.
TEST(CliOptimize, SameSeedGivesByteIdenticalFiles) {
    for (const std::string design :
         {"--v 10 --k 5 --t 4 --m 4 --b 53 --out a.txt",
          "--v 14 --k 5 --t 3 --m 4 --b 22 --out a.cvc",
          // Stops while the coverage is still rising fast past the L rate.
          "--v 20 --k 6 --t 4 --m 5 --b 60 --lrate 60 --out a.txt"}) {
        TTempDir dir;
        const std::string name = design.substr(design.size() - 5);
        std::string first;
        int run = 0;
        for (const std::string speedup :
             {"", "", "--memory 0", "--no-special-speedup", "--build-speedup"}) {
            SCOPED_TRACE(design + " " + speedup);
            const fs::path folder = dir.Sub("run" + std::to_string(++run));
            const TRun r = RunCli(Args("optimize --seed 90210 --expand -999 --time 60 --quiet "
                                       "--jobs 1 " +
                                       design + " " + speedup),
                                  folder, dir.Sub("io"));
            ASSERT_TRUE(r.Exited && r.Status == 0) << r;
            const std::string bytes = ReadAll(folder / name);
            ASSERT_FALSE(bytes.empty());
            if (first.empty())
                first = bytes;
            else
                EXPECT_TRUE(bytes == first) << "the file differs from the first run's";
        }
    }
}

// --descend saves each complete covering and tries one block fewer; the folder keeps
// only the smallest one found.
TEST(CliOptimize, DescendKeepsTheSmallestCompleteCovering) {
    TTempDir dir;
    const fs::path out = dir.Sub("out");
    const TRun r = RunCli(Args("optimize --v 10 --k 5 --t 4 --m 4 --b 60 --seed 4711 --expand -999 "
                               "--descend --time 3 --quiet",
                               {"--out", out.string()}),
                          dir.Path, dir.Sub("io"));
    ASSERT_TRUE(r.Exited && r.Status == 0) << r;
    const std::vector<std::string> files = FolderContent(out);
    ASSERT_EQ(files.size(), 1u);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(files[0], match, std::regex(R"(V05100404-(\d+)\.txt)")))
        << files[0];
    const int b = std::stoi(match[1].str());
    EXPECT_LE(b, 60);
    ExpectCovering(ReadCovering(out / files[0]), {10, 5, 4, 4, 1, b}, files[0]);
}

// Without a schedule flag the automatic schedule completes the tight c(10,5,4,4) with
// 51 blocks (the sliders' default does not within millions of evaluations); any
// schedule flag, or a preset, hands the schedule back to the sliders, and --criteria
// alone does not.
TEST(CliOptimize, ScheduleFlagsSwitchTheAutomaticScheduleOff) {
    TTempDir dir;
    const std::string preset = (dir.Path / "p.ini").string();
    const TRun saved = RunCli(
        Args("preset save", {preset, "--v", "10", "--k", "5", "--t", "4", "--m", "4", "--b", "53"}),
        dir.Path, dir.Sub("io"));
    ASSERT_TRUE(saved.Exited && saved.Status == 0) << saved;
    // The steps: automatic 0.0007 x 0.02 x the gain of one subset (0.5, or 0.5 / 4 when
    // proportional); the sliders (P / 1000 + 1) / (v k b); --bias-scale 0.0005 with
    // the absolute criterion gives the expansion -987.
    struct TCase {
        std::vector<std::string> Flags;
        std::string Schedule;
    } cases[] = {
        {{"--b", "51"}, "automatic, step 1.75e-06, decay 0.98"},
        {{"--b", "51", "--criteria", "absolute"}, "automatic, step 7e-06, decay 0.98"},
        {{"--b", "53", "--expand", "0"}, "sliders, step 0.000377, decay 0.98"},
        {{"--b", "53", "--tension", "1000"}, "sliders, step 0.000377, decay 0.9996"},
        {{"--b", "53", "--criteria", "absolute", "--bias-scale", "0.0005"},
         "sliders, step 4.91e-06, decay 0.98"},
        {{"--preset", preset}, "sliders, step 0.000377, decay 0.98"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> flags = c.Flags;
        if (flags[0] != "--preset")
            flags.insert(flags.begin(), {"--v", "10", "--k", "5", "--t", "4", "--m", "4"});
        SCOPED_TRACE(flags.back());
        // The sliders' default runs hot here: those runs only have to say their schedule.
        const bool automatic = c.Schedule.starts_with("automatic");
        const TRun r = RunCli(
            Args(std::string("optimize --seed 4711 --quiet --time ") + (automatic ? "60" : "1"),
                 flags),
            dir.Path, dir.Sub("io"));
        ASSERT_TRUE(r.Exited && (r.Status == 0 || (!automatic && r.Status == 1))) << r;
        EXPECT_NE(r.Err.find("bias schedule: " + c.Schedule + "\n"), std::string::npos) << r.Err;
    }
}

TEST(CliOptimize, WithoutOutTheCoveringGoesToStandardOutput) {
    TTempDir dir;
    const fs::path cwd = dir.Sub("cwd");
    const TRun r = RunCli(Args("optimize --v 10 --k 5 --t 4 --m 4 --b 53 --seed 4711 --expand -999 "
                               "--time 60 --quiet"),
                          cwd, dir.Sub("io"));
    ASSERT_TRUE(r.Exited && r.Status == 0) << r;
    ExpectCovering(ParseText(r.Out), {10, 5, 4, 4, 1, 53}, "stdout");
    EXPECT_TRUE(FolderContent(cwd).empty());
}

// Points beyond 49: without a start file every number 1..v is played.
TEST(CliOptimize, DesignsAboveFortyNinePoints) {
    TTempDir dir;
    const TRun r =
        RunCli(Args("optimize --v 60 --k 6 --t 1 --m 1 --b 12 --seed 3 --time 60 --quiet"),
               dir.Sub("cwd"), dir.Sub("io"));
    ASSERT_TRUE(r.Exited && r.Status == 0) << r;
    ExpectCovering(ParseText(r.Out), {60, 6, 1, 1, 1, 12}, "stdout");
}

// --auto-save keeps the best covering in its folder under the proposed name; the
// pause at the end saves it, so the file holds the same blocks as --out.
TEST(CliOptimize, AutoSaveWritesTheBestCoveringToItsFolder) {
    TTempDir dir;
    const fs::path saves = dir.Sub("saves"), out = dir.Sub("out");
    const TRun r = RunCli(Args("optimize --v 10 --k 5 --t 4 --m 4 --b 53 --seed 4711 --expand -999 "
                               "--time 60 --quiet",
                               {"--auto-save", saves.string(), "--out", (out / "c.txt").string()}),
                          dir.Path, dir.Sub("io"));
    ASSERT_TRUE(r.Exited && r.Status == 0) << r;
    EXPECT_NE(r.Err.find("auto-save"), std::string::npos) << r.Err;
    ASSERT_EQ(FolderContent(saves), std::vector<std::string>{"V05100404-53.txt"});
    const TCovering saved = ReadCovering(saves / "V05100404-53.txt");
    ExpectCovering(saved, {10, 5, 4, 4, 1, 53}, "auto-save");
    EXPECT_EQ(Sorted(saved.Blocks), Sorted(ReadCovering(out / "c.txt").Blocks));
}

// "My numbers": the covering is written with the chosen numbers; read back as points
// (the p-th smallest number is point p) it is a complete covering.
TEST(CliOptimize, MyNumbersAreWrittenForThePoints) {
    TTempDir dir;
    const TRun r = RunCli(Args("optimize --v 7 --k 3 --t 2 --m 2 --b 7 --seed 2 --time 60 --quiet "
                               "--balls 59 --numbers 59,5,12,33,41,20,8,9"),
                          dir.Path, dir.Sub("io"));
    ASSERT_TRUE(r.Exited && r.Status == 0) << r;
    const std::vector<int> numbers{5, 8, 12, 20, 33, 41, 59}; // the first 7, ascending
    TCovering c = ParseText(r.Out);
    c.V = 0;
    for (auto& block : c.Blocks)
        for (auto& n : block) {
            const auto it = std::find(numbers.begin(), numbers.end(), n);
            ASSERT_NE(it, numbers.end()) << n;
            n = static_cast<int>(it - numbers.begin()) + 1;
            c.V = std::max(c.V, n);
        }
    ExpectCovering(c, {7, 3, 2, 2, 1, 7}, "stdout");
}

// A run continues from the blocks of a saved covering and keeps their count; a covering
// that is already complete comes back unchanged.
TEST(CliOptimize, StartsFromSavedCovering) {
    TTempDir dir;
    const fs::path in = dir.Sub("in");

    // The first 53 blocks in rank order all hold 1 and 2: far from complete, every
    // point used. Written as the numbers 11..20, which the run takes as points 1..10
    // and writes back as 11..20.
    std::string partialText;
    for (int64_t r = 0; r < 53; ++r) {
        const auto block = Unrank(r, 10, 5);
        for (size_t i = 0; i < block.size(); ++i) {
            if (i) partialText += ',';
            partialText += std::to_string(block[i] + 10);
        }
        partialText += "\n";
    }
    WriteAll(in / "partial.txt", partialText);
    std::vector<int64_t> ranks;
    for (int64_t i = 0; i < 22; ++i) ranks.push_back(i * 91);
    WriteAll(in / "partial.cvc", CvcBytes(14, 5, 22, ranks));
    ASSERT_EQ(DecodeCvc(ReadAll(in / "partial.cvc")).Blocks.back(), Unrank(21 * 91, 14, 5));
    std::vector<int64_t> fanoRanks;
    for (const auto& b : Fano) fanoRanks.push_back(Rank(b, 7));
    WriteAll(in / "fano.cvc", CvcBytes(7, 3, 7, fanoRanks));

    struct TCase {
        std::string Start, Out;
        TDesign Design;
        bool Unchanged;
        int Offset = 0; // the text's numbers are the points plus this
    } cases[] = {
        {(in / "partial.txt").string(), "p10.txt", {10, 5, 4, 4, 1, 53}, false, 10},
        {(in / "partial.cvc").string(), "p14.cvc", {14, 5, 3, 4, 1, 22}, false},
        {DataFile("fano_7_3_2_2.txt").string(), "fano.txt", {7, 3, 2, 2, 1, 7}, true},
        {(in / "fano.cvc").string(), "fano.cvc", {7, 3, 2, 2, 1, 7}, true},
    };
    const auto shiftBack = [](TCovering c, int offset) {
        for (auto& block : c.Blocks)
            for (int& p : block) p -= offset;
        c.V -= offset;
        return c;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Start);
        const TCovering start = shiftBack(ReadCovering(c.Start), c.Offset);
        ASSERT_EQ(static_cast<int>(start.Blocks.size()), c.Design.b);
        const int64_t missing = Uncovered(start, c.Design.v, c.Design.t, c.Design.m, 1);
        ASSERT_EQ(missing == 0, c.Unchanged);
        const fs::path out = dir.Sub("out") / c.Out;
        const TRun r =
            RunCli(Args("optimize --seed 4711 --expand -999 --time 60 --quiet --t " +
                            std::to_string(c.Design.t) + " --m " + std::to_string(c.Design.m),
                        {"--start", c.Start, "--out", out.string()}),
                   dir.Path, dir.Sub("io"));
        ASSERT_TRUE(r.Exited && r.Status == 0) << r;
        const TCovering got = shiftBack(ReadCovering(out), c.Offset);
        ExpectCovering(got, c.Design, c.Out);
        if (c.Unchanged) {
            EXPECT_EQ(Sorted(got.Blocks), Sorted(start.Blocks));
        }
    }
}

// A mother covering limits the search to its blocks: the triples of 1..8 whose point
// sum is even (half of all), written as the numbers 2p + 1. Every block written must
// be one of them; without --b the mother covering itself is the start.
TEST(CliOptimize, MotherCoveringLimitsTheBlocks) {
    TTempDir dir;
    const fs::path in = dir.Sub("in");
    std::string motherText;
    std::vector<std::vector<int>> mother;
    for (int a = 1; a <= 8; ++a)
        for (int b = a + 1; b <= 8; ++b)
            for (int c = b + 1; c <= 8; ++c)
                if ((a + b + c) % 2 == 0) {
                    mother.push_back({a, b, c});
                    motherText += std::to_string(2 * a + 1) + " " + std::to_string(2 * b + 1) +
                                  " " + std::to_string(2 * c + 1) + "\n";
                }
    WriteAll(in / "mother.txt", motherText);
    const std::string motherFile = (in / "mother.txt").string();
    const auto toPoints = [](TCovering c) {
        c.V = 0;
        for (auto& block : c.Blocks)
            for (int& n : block) {
                EXPECT_EQ(n % 2, 1) << n;
                n = (n - 1) / 2;
                c.V = std::max(c.V, n);
            }
        return c;
    };

    const TRun test = RunCli({"import", "--test", motherFile}, dir.Path, dir.Sub("io"));
    ASSERT_TRUE(test.Exited && test.Status == 0) << test;
    EXPECT_EQ(test.Out.substr(0, test.Out.find('\n')), "v=8 k=3 t=1 m=1 b=28");
    EXPECT_NE(test.Out.find("numbers 3,5,7,9,11,13,15,17\n1-Block cover: "), std::string::npos)
        << test.Out;

    for (int b : {12, 0}) {
        SCOPED_TRACE(b);
        std::vector<std::string> more = {"--mother", motherFile};
        if (b) more.insert(more.end(), {"--b", std::to_string(b)});
        const TRun r = RunCli(Args("optimize --t 2 --m 2 --seed 5 --time 60 --quiet", more),
                              dir.Path, dir.Sub("io"));
        ASSERT_TRUE(r.Exited && r.Status == 0) << r;
        const TCovering got = toPoints(ParseText(r.Out));
        for (const auto& block : got.Blocks)
            EXPECT_NE(std::find(mother.begin(), mother.end(), block), mother.end())
                << block[0] << " " << block[1] << " " << block[2];
        if (b) {
            ExpectCovering(got, {8, 3, 2, 2, 1, b}, "stdout");
        } else {
            EXPECT_EQ(Sorted(got.Blocks), mother);
        }
    }
    const TRun both =
        RunCli(Args("optimize --t 2 --m 2", {"--mother", motherFile, "--start", motherFile}),
               dir.Path, dir.Sub("io"));
    EXPECT_TRUE(both.Exited && both.Status == 2) << both;
}

// Filters judge the lottery numbers the points stand for: every block of the result
// passes the guide filter, whatever the scoring filter pulls towards.
TEST(CliFilters, PresetWithGuideAndScoringFilters) {
    TTempDir dir;
    const std::string preset = (dir.Path / "even.ini").string();
    // Points 1..12 stand for the even numbers 2..24.
    const TRun saved =
        RunCli(Args("preset save", {preset,  "--v",       "12",
                                    "--k",   "4",         "--t",
                                    "2",     "--m",       "2",
                                    "--b",   "12",        "--balls",
                                    "30",    "--numbers", "2,4,6,8,10,12,14,16,18,20,22,24",
                                    "--sum", "30-50,60",  "--sum-guide",
                                    "--odd", "0-1",       "--odd-priority",
                                    "80"}),
               dir.Path, dir.Sub("io"));
    ASSERT_TRUE(saved.Exited && saved.Status == 0) << saved;
    const TRun shown = RunCli({"preset", "show", preset}, dir.Path, dir.Sub("io"));
    ASSERT_TRUE(shown.Exited && shown.Status == 0) << shown;
    for (const char* line :
         {"SUM.enable = 1\n", "SUM.guide = 1\n", "ODD.priority = 80\n", "COVERING.v = 12\n"})
        EXPECT_NE(shown.Out.find(line), std::string::npos) << line << shown.Out;

    // A flag given with a preset replaces the preset's individual values by its range.
    const std::string changed = (dir.Path / "changed.ini").string();
    const TRun resaved = RunCli({"preset", "save", changed, "--preset", preset, "--sum", "40-44"},
                                dir.Path, dir.Sub("io"));
    ASSERT_TRUE(resaved.Exited && resaved.Status == 0) << resaved;
    const TRun reshown = RunCli({"preset", "show", changed}, dir.Path, dir.Sub("io"));
    for (const char* line : {"SUM.from = 40\n", "SUM.to = 44\n", "SUM.values = \n",
                             "SUM.guide = 0\n", "ODD.priority = 80\n"})
        EXPECT_NE(reshown.Out.find(line), std::string::npos) << line << reshown.Out;

    const TRun r = RunCli(Args("optimize --seed 4 --time 3 --quiet", {"--preset", preset}),
                          dir.Path, dir.Sub("io"));
    ASSERT_TRUE(r.Exited && (r.Status == 0 || r.Status == 1)) << r;
    const TCovering c = ParseText(r.Out);
    ASSERT_EQ(c.Blocks.size(), 12u) << r.Out;
    for (const auto& block : c.Blocks) {
        int sum = 0;
        for (int n : block) {
            EXPECT_EQ(n % 2, 0) << n;
            sum += n;
        }
        EXPECT_TRUE((sum >= 30 && sum <= 50) || sum == 60) << sum;
    }
}

// Filter settings that cannot work are refused before anything is written.
TEST(CliFilters, BadFilterSettingsExitWithTheReason) {
    const struct {
        std::string Flags, Message;
    } cases[] = {
        {"--sum 15 --sum-guide --odd 0 --odd-guide",
         "The defined guidance filters do not allow any blocks (mutually exclusive settings)."},
        {"--search standard+cyclic --sum 30-60 --sum-guide",
         "Guide mode in filter SUMS is not allowed when cyclic is enabled."},
        {"--sum 300-400", "--sum: '300-400' is outside 15..235"},
        {"--consecutive 7", "--consecutive: '7' is not a value of this filter"},
        {"--history missing-draws.txt", "File missing-draws.txt could not be found"},
        {"--odd-guide", "need --odd"},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Flags);
        const TRun r = RunCli(Args("optimize --v 20 --k 5 --t 2 --m 2 --b 10 --time 5 --quiet "
                                   "--out out.txt " +
                                   c.Flags),
                              dir.Path, dir.Sub("io"));
        EXPECT_TRUE(r.Exited && r.Status == 2) << r;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
        EXPECT_FALSE(fs::exists(dir.Path / "out.txt"));
    }
}

TEST(CliInfo, PrintsSummaryOrRefusesInvalidParameters) {
    TTempDir dir;
    TRun r = RunCli(Args("info --v 49 --k 6 --t 3 --m 6"), dir.Path, dir.Sub("io"));
    EXPECT_TRUE(r.Exited && r.Status == 0) << r;
    EXPECT_NE(r.Out.find("1-Block cover: 260624 / 13983816 (1.86375%) - Th.Min: 53.655\n"),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("Inverse c(49,43,40,43)"), std::string::npos) << r.Out;

    for (const char* bad : {"info --v 6 --k 6 --t 3 --m 6", "info --v 10 --k 5 --t 6 --m 6"}) {
        r = RunCli(Args(bad), dir.Path, dir.Sub("io"));
        EXPECT_TRUE(r.Exited && r.Status == 2) << bad << "\n" << r;
        EXPECT_NE((r.Out + r.Err).find("Invalid parameters or too large to handle..."),
                  std::string::npos)
            << bad;
        EXPECT_EQ((r.Out + r.Err).find("1-Block cover"), std::string::npos) << bad;
    }
}

// The worker thread's table reaches standard output: in the Fano plane every pair and
// every triple meets a line in two points, and the 7 complements of lines are the
// 4-sets that hold no line.
TEST(CliRates, PrintsTheTableOfTheWorker) {
    TTempDir dir;
    const TRun r =
        RunCli({"rates", DataFile("fano_7_3_2_2.txt").string(), "--mfrom", "2", "--mto", "4"},
               dir.Path, dir.Sub("io"));
    ASSERT_TRUE(r.Exited && r.Status == 0) << r;
    for (const char* row : {"  2  2          21          21  100.00000%           0    0.00000%",
                            "  2  4          35          35  100.00000%           0    0.00000%",
                            "  3  4          35          28   80.00000%           7   20.00000%"})
        EXPECT_NE(r.Out.find(row), std::string::npos) << row << "\n" << r.Out;
}

// The .cvc holds the file's own numbers as points; back as text the blocks are the
// same, separators and leading zeros aside.
TEST(CliConvert, TextToCvcAndBackKeepsTheBlocks) {
    TTempDir dir;
    const fs::path out = dir.Sub("out");
    const TCovering original = ReadCovering(DataFile("sparse_k4.txt"));
    ASSERT_EQ(original.Blocks.size(), 6u);

    TRun r = RunCli({"convert", DataFile("sparse_k4.txt").string(), (out / "s.cvc").string()},
                    dir.Path, dir.Sub("io"));
    ASSERT_TRUE(r.Exited && r.Status == 0) << r;
    const TCovering packed = ReadCovering(out / "s.cvc");
    EXPECT_EQ(packed.V, 99);
    EXPECT_EQ(packed.K, 4);
    EXPECT_EQ(Sorted(packed.Blocks), Sorted(original.Blocks));

    r = RunCli({"convert", (out / "s.cvc").string(), (out / "s.txt").string()}, dir.Path,
               dir.Sub("io"));
    ASSERT_TRUE(r.Exited && r.Status == 0) << r;
    EXPECT_EQ(Sorted(ReadCovering(out / "s.txt").Blocks), Sorted(original.Blocks));
}

// A .cvc whose header gives another block count than it holds: the records up to the
// end of the file count.
TEST(CliConvert, StaleBlockCountReadsToTheEnd) {
    TTempDir dir;
    const fs::path in = dir.Sub("in"), out = dir.Sub("out");
    for (const int64_t count : {0, 3, 2147483647}) {
        SCOPED_TRACE(count);
        WriteAll(in / "stale.cvc", CvcBytes(10, 5, count, {0, 251}));
        const TRun r = RunCli({"convert", (in / "stale.cvc").string(), (out / "s.txt").string()},
                              dir.Path, dir.Sub("io"));
        ASSERT_TRUE(r.Exited && r.Status == 0) << r;
        EXPECT_EQ(ReadAll(out / "s.txt"), "01 02 03 04 05\r\n06 07 08 09 10\r\n");
    }
}

// Bad flags: status 2, a message naming the fault, and no file anywhere.
TEST(CliBadInput, FlagsAreRefusedWithoutWritingAnything) {
    const std::string base = "optimize --v 10 --k 5 --t 4 --m 4 --b 53 --expand -999 --time 5 "
                             "--quiet --out {out}";
    struct TCase {
        std::vector<std::string> Args;
        std::string Message;
    };
    // Replaces the value of one flag of the base command, or adds the flag.
    const auto with = [&](const std::string& flag, const std::string& value) {
        std::vector<std::string> args = Split(base);
        auto it = std::find(args.begin(), args.end(), "--" + flag);
        if (it == args.end())
            args.insert(args.end(), {"--" + flag, value});
        else
            *(it + 1) = value;
        return args;
    };
    const auto without = [&](const std::string& flag) {
        std::vector<std::string> args = Split(base);
        auto it = std::find(args.begin(), args.end(), "--" + flag);
        args.erase(it, it + 2);
        return args;
    };
    const TCase cases[] = {
        {with("v", "1"), "--v"},
        {with("v", "100"), "--v"},
        {with("k", "13"), "--k"},
        {with("t", "0"), "--t"},
        {with("m", "13"), "--m"},
        {with("b", "0"), "--b"},
        {with("lbase", "0"), "--lbase"},
        {with("lrate", "0"), "--lrate"},
        {with("lrate", "101"), "--lrate"},
        {with("expand", "-1000"), "--expand"},
        {with("expand", "1001"), "--expand"},
        {with("tension", "1001"), "--tension"},
        {with("memory", "-1"), "--memory"},
        {with("seed", "0"), "--seed"},
        {with("search", "bogus"), "--search"},
        {with("criteria", "bogus"), "--criteria"},
        {with("format", "bogus"), "--format"},
        {with("bogus", "1"), "--bogus"},
        {Args(base, {"--seed"}), "--seed"},
        {with("v", "ten"), "--v"},
        {with("b", "5x"), "--b"},
        {with("lrate", "50%"), "--lrate"},
        {without("b"), "--b"},
        {Args(base, {"stray"}), "stray"},
        {with("out", "{out}/missing/c.txt"), "does not exist"},
        {with("out", ""), "--out needs a file or a folder"},
        {with("balls", "9"), "--balls 9 is fewer than the 10 points of --v"},
        {with("numbers", "1,2,3,3,4"), "--numbers gives 4 different numbers; --v 10 needs 10"},
        {with("numbers", "0,1,2,3,4,5,6,7,8,9"), "--numbers holds 0"},
        {with("numbers", "1,2,3,4,5,6,7,8,9,50"), "Found a number (50) bigger than 49."},
        {[&] {
             std::vector<std::string> args = without("out");
             args.push_back("--out=");
             return args;
         }(),
         "--out needs a file or a folder"},
        {with("out", "{out}/missing/"), "does not exist"},
        {with("auto-save", "{out}/missing"), "does not exist"},
        {with("start", "{in}/missing.txt"), "does not exist"},
        {with("jobs", "0"), "--jobs: 0 is outside 1..1024"},
        {with("jobs", "1025"), "--jobs"},
        {with("jobs", "two"), "--jobs: 'two' is not a whole number"},
        {with("jobs", "-2"), "--jobs"},
        {Args(base, {"--jobs"}), "option '--jobs' needs a value"},
        {Args(base, {"--jobs", "2", "--descend"}), "--descend runs one chain: give --jobs 1"},
        {Args(base, {"--jobs", "2", "--auto-save", "{out}"}),
         "--auto-save runs one chain: give --jobs 1"},
        {with("evaluations", "0"), "--evaluations"},
        {with("reheat-start", "4"), "--reheat-start: 4 is outside 0..3"},
        {Args(base, {"--reheat-start", "1"}), "--reheat-start needs the automatic schedule"},
        {with("t", "6"), "Invalid parameters or too large to handle..."},
        {with("m", "3"), "Invalid parameters or too large to handle..."},
        {{"frobnicate", "--v", "10"}, "frobnicate"},
        {{"convert", "{in}/missing.txt", "{out}/c.cvc"}, "does not exist"},
    };
    TTempDir dir;
    const fs::path out = dir.Sub("out"), in = dir.Sub("in");
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Args;
        std::string shown;
        for (auto& a : args) {
            for (const auto& [key, path] : {std::pair{"{out}", out}, std::pair{"{in}", in}})
                if (const size_t at = a.find(key); at != std::string::npos)
                    a.replace(at, std::string(key).size(), path.string());
            shown += a + " ";
        }
        SCOPED_TRACE(shown);
        const TRun r = RunCli(args, out, dir.Sub("io"));
        EXPECT_TRUE(r.Exited && r.Status == 2) << r;
        EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
        EXPECT_TRUE(r.Out.empty());
        EXPECT_TRUE(FolderContent(out).empty());
    }
}

// Damaged covering files: a clear reason, status 2, never a signal, nothing written.
TEST(CliBadInput, DamagedCoveringFilesAreRefused) {
    const std::string good = CvcBytes(10, 5, 2, {0, 1});
    const struct {
        std::string Name, Content, Message;
    } cases[] = {
        {"v100.cvc", CvcBytes(100, 5, 1, {0}), "invalid parameters v = 100"},
        {"k13.cvc", CvcBytes(20, 13, 1, {0}), "invalid parameters v = 20, k = 13"},
        {"k0.cvc", CvcBytes(10, 0, 1, {0}), "invalid parameters v = 10, k = 0"},
        {"rank.cvc", CvcBytes(10, 5, 2, {0, 252}), "invalid rank 252"},
        {"negative.cvc", CvcBytes(10, 5, 1, {-1}), "invalid rank -1"},
        {"record.cvc", good.substr(0, good.size() - 2), "truncated"},
        {"header.cvc", good.substr(0, 10), "truncated"},
        {"magic.cvc", "XCVC" + good.substr(4), "not a Corvina compressed covering file"},
        {"thirteen.txt", "1 2 3 4 5 6 7 8 9 10 11 12 13\r\n", "more than 12 numbers"},
        {"n128.txt", "1 2 3 4 5\r\n1 2 3 4 128\r\n", "128, outside 1..99"},
        {"n300.txt", "1 2 3 4 5\r\n1 2 3 4 300\r\n", "300, outside 1..99"},
        {"n100.txt", "1 2 3 4 100\r\n", "100, outside 1..99"},
        {"sizes.txt", "1 2 3 4 5\r\n1 2 3 4\r\n", "Line 2 holds 4 numbers"},
        {"twice.txt", "1 2 3 3 5\r\n", "3 twice"},
        {"words.txt", "no numbers here\r\n\r\n", "no block"},
    };
    TTempDir dir;
    const fs::path out = dir.Sub("out"), in = dir.Sub("in");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = (in / c.Name).string();
        WriteAll(file, c.Content);
        for (const auto& args :
             {Args("optimize --t 2 --m 2 --time 5 --quiet",
                   {"--start", file, "--out", out.string()}),
              std::vector<std::string>{"convert", file, (out / "c.txt").string()},
              std::vector<std::string>{"convert", file, (out / "c.cvc").string()}}) {
            SCOPED_TRACE(args[0] + " " + args.back());
            const TRun r = RunCli(args, dir.Path, dir.Sub("io"));
            EXPECT_TRUE(r.Exited && r.Status == 2) << r;
            EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
            EXPECT_TRUE(FolderContent(out).empty());
        }
    }
}

// Ctrl-C (and SIGTERM, as a batch system sends it) pauses the run, or every chain of
// it, saves the best covering and reports it as not met.
TEST(CliInterrupt, CtrlCSavesTheBestCovering) {
    struct TCase {
        std::string Flags, Out;
        TDesign Design;
        bool CheckCount; // small enough to count the covered m-subsets here
        int Signal = SIGINT;
    } cases[] = {
        {"--v 20 --k 6 --t 4 --m 5 --b 60", "best.txt", {20, 6, 4, 5, 1, 60}, true},
        {"--v 49 --k 6 --t 3 --m 6 --b 30 --memory 0", "best.cvc", {49, 6, 3, 6, 1, 30}, false},
        {"--v 20 --k 6 --t 4 --m 5 --b 60 --jobs 1",
         "one.txt",
         {20, 6, 4, 5, 1, 60},
         true,
         SIGTERM},
        {"--v 20 --k 6 --t 4 --m 5 --b 60 --jobs 3", "three.txt", {20, 6, 4, 5, 1, 60}, true},
        {"--v 20 --k 6 --t 4 --m 5 --b 60 --jobs 3",
         "term.txt",
         {20, 6, 4, 5, 1, 60},
         true,
         SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Flags + " signal " + std::to_string(c.Signal));
        TTempDir dir;
        const fs::path io = dir.Sub("io"), out = dir.Sub("out") / c.Out;
        const fs::path outFile = io / "stdout.txt", errFile = io / "stderr.txt";
        const pid_t pid = Spawn(Args("optimize --seed 4711 " + c.Flags, {"--out", out.string()}),
                                dir.Path, outFile, errFile);
        ASSERT_GT(pid, 0);
        // The first progress line shows the run has begun (and Ctrl-C is handled); the
        // wait is bounded so a broken program cannot hang the test.
        for (int i = 0; i < 3000 && ReadAll(errFile).find("Coverage") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ::kill(pid, c.Signal);
        const TRun r = Wait(pid, outFile, errFile, 60);
        ASSERT_TRUE(r.Exited && r.Status == 1) << r;
        EXPECT_NE(r.Err.find("interrupted"), std::string::npos) << r.Err;

        const TCovering got = ReadCovering(out);
        const TDesign& d = c.Design;
        EXPECT_EQ(got.K, d.k);
        if (out.extension() == ".cvc") {
            EXPECT_EQ(got.V, d.v);
        }
        ASSERT_EQ(static_cast<int>(got.Blocks.size()), d.b);
        EXPECT_EQ(BlockMasks(got, d.v).size(), got.Blocks.size()) << "a block is not valid";
        if (c.CheckCount) {
            const int64_t uncovered = Uncovered(got, d.v, d.t, d.m, d.L);
            // The saved covering is the one the summary reports.
            std::smatch match;
            ASSERT_TRUE(std::regex_search(r.Err, match, std::regex(R"((\d+) of (\d+) m-subsets)")))
                << r.Err;
            EXPECT_EQ(std::stoll(match[2].str()), Choose(d.v, d.m));
            EXPECT_EQ(std::stoll(match[1].str()), Choose(d.v, d.m) - uncovered);
        }
    }
}

namespace {

// The summary of a run with several chains: one line per chain, then the best one.
struct TChainLine {
    int Index = -1;
    int64_t Seed = 0;
    bool Met = false;
    int64_t Evaluations = 0, Uncovered = 0;
};

std::vector<TChainLine> ChainLines(const std::string& err) {
    std::vector<TChainLine> lines;
    const std::regex line(
        R"(chain (\d+), seed (\d+): requirement (met|not met), (\d+) evaluations, (\d+) uncovered)");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator();
         ++it)
        lines.push_back({std::stoi((*it)[1].str()), std::stoll((*it)[2].str()),
                         (*it)[3].str() == "met", std::stoll((*it)[4].str()),
                         std::stoll((*it)[5].str())});
    return lines;
}

int BestChain(const std::string& err) {
    std::smatch match;
    if (!std::regex_search(err, match, std::regex(R"(best: chain (\d+) \(alone: --seed (\d+))")))
        return -1;
    return std::stoi(match[1].str());
}

// The covered count of the run's final line; -1 when it has none.
int64_t ReportedCovered(const std::string& err) {
    std::smatch match;
    if (!std::regex_search(err, match, std::regex(R"((\d+) of (\d+) m-subsets covered)")))
        return -1;
    return std::stoll(match[1].str());
}

std::string DesignFlags(const TDesign& d) {
    return "--v " + std::to_string(d.v) + " --k " + std::to_string(d.k) + " --t " +
           std::to_string(d.t) + " --m " + std::to_string(d.m) + " --b " + std::to_string(d.b);
}

} // namespace

// Chains stopped by an evaluation limit (too few blocks to finish) depend on their
// seeds alone: chain 0 runs with --seed itself, and every chain run again alone with
// its printed seed and --jobs 1 (the single-chain run, with the whole speedup budget
// instead of a share) ends with the same coverage; the best chain's covering is the
// one saved, byte for byte, and holds the coverage the run reports. Under the
// automatic schedule chain i begins its reheats on rung i, which --reheat-start
// repeats alone, and the best line says so.
TEST(CliJobs, EachChainIsReproducibleAloneAndTheBestIsSaved) {
    struct TCase {
        TDesign Design;
        int Jobs;
        std::string Extra;
    } cases[] = {
        {{20, 6, 4, 5, 1, 60}, 3, "--expand -999 --evaluations 30000"},
        {{10, 5, 4, 4, 1, 50},
         2,
         "--expand -999 --evaluations 200000 --criteria absolute --memory 0"},
        {{14, 5, 3, 4, 1, 15}, 4, "--expand -999 --evaluations 50000 --search extensive"},
        {{10, 5, 4, 4, 1, 47}, 3, "--evaluations 1500000"}, // the automatic schedule
    };
    for (const auto& c : cases) {
        const TDesign& d = c.Design;
        const bool automatic = c.Extra.find("--expand") == std::string::npos;
        const std::string flags = DesignFlags(d) + " --quiet " + c.Extra;
        SCOPED_TRACE(flags + " --jobs " + std::to_string(c.Jobs));
        TTempDir dir;
        const fs::path all = dir.Path / "all.txt";
        const TRun r =
            RunCli(Args("optimize --seed 4711 " + flags + " --jobs " + std::to_string(c.Jobs),
                        {"--out", all.string()}),
                   dir.Path, dir.Sub("io"));
        ASSERT_TRUE(r.Exited && r.Status == 1) << r;
        const std::vector<TChainLine> chains = ChainLines(r.Err);
        ASSERT_EQ(static_cast<int>(chains.size()), c.Jobs) << r.Err;
        EXPECT_EQ(chains[0].Seed, 4711);
        const int best = BestChain(r.Err);
        ASSERT_GE(best, 0) << r.Err;
        ASSERT_LT(best, c.Jobs);
        for (int i = 0; i < c.Jobs; ++i) {
            const TChainLine& chain = chains[static_cast<size_t>(i)];
            SCOPED_TRACE("chain " + std::to_string(i));
            EXPECT_EQ(chain.Index, i);
            EXPECT_FALSE(chain.Met);
            for (int j = 0; j < i; ++j) EXPECT_NE(chain.Seed, chains[static_cast<size_t>(j)].Seed);
            EXPECT_GE(chain.Uncovered, chains[static_cast<size_t>(best)].Uncovered);

            const fs::path alone = dir.Path / ("alone" + std::to_string(i) + ".txt");
            const std::string rung =
                automatic && i > 0 ? " --reheat-start " + std::to_string(i) : "";
            if (i == best) {
                EXPECT_NE(r.Err.find("(alone: --seed " + std::to_string(chain.Seed) + " --jobs 1" +
                                     rung + ")"),
                          std::string::npos)
                    << r.Err;
            }
            const TRun a = RunCli(Args("optimize --seed " + std::to_string(chain.Seed) + " " +
                                           flags + " --jobs 1" + rung,
                                       {"--out", alone.string()}),
                                  dir.Path, dir.Sub("io"));
            ASSERT_TRUE(a.Exited && a.Status == 1) << a;
            EXPECT_TRUE(ChainLines(a.Err).empty());
            EXPECT_EQ(Choose(d.v, d.m) - ReportedCovered(a.Err), chain.Uncovered) << a.Err;
            // The same candidates to the last one, not just the same coverage: the stop
            // is counted in candidates, whatever the clock's reports did meanwhile.
            EXPECT_NE(a.Err.find(std::to_string(chain.Evaluations) + " candidate evaluations"),
                      std::string::npos)
                << a.Err;
            if (i == best) {
                EXPECT_TRUE(ReadAll(alone) == ReadAll(all)) << "not the best chain's";
            }
        }
        const TCovering saved = ReadCovering(all);
        const int64_t uncovered = chains[static_cast<size_t>(best)].Uncovered;
        ExpectCovering(saved, d, "saved", uncovered);
        EXPECT_EQ(Uncovered(saved, d.v, d.t, d.m, d.L), uncovered);
        EXPECT_EQ(ReportedCovered(r.Err), Choose(d.v, d.m) - uncovered);
    }
}

// The first chain to meet the requirement stops the others, which would otherwise run
// on until they met it too. A chain reaching the target within the same millisecond
// is stopped too late; then the next seed is tried.

// --reheat-start sets the rung a run begins on: 1, 2, 0.5 or 4 times the design's step
// (a run too short to stall keeps it).
TEST(CliJobs, ReheatStartSetsTheFirstStep) {
    TTempDir dir;
    const char* factors[] = {"1", "2", "0.5", "4"};
    for (int rung = 0; rung < 4; ++rung) {
        const TRun r = RunCli(Args("optimize --v 10 --k 5 --t 4 --m 4 --b 47 --seed 3 --quiet "
                                   "--jobs 1 --evaluations 2000 --reheat-start " +
                                   std::to_string(rung)),
                              dir.Path, dir.Sub("io"));
        ASSERT_TRUE(r.Exited && r.Status == 1) << r;
        EXPECT_NE(r.Err.find(std::string("reheats: 0, the step now ") + factors[rung] +
                             " times the design's\n"),
                  std::string::npos)
            << r.Err;
    }
}
TEST(CliJobs, FirstChainToMeetTheRequirementStopsTheOthers) {
    const TDesign d{15, 5, 3, 3, 1, 58};
    bool shown = false;
    for (int seed = 1; seed <= 3 && !shown; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TTempDir dir;
        const fs::path out = dir.Path / "c.txt";
        const TRun r =
            RunCli(Args("optimize " + DesignFlags(d) + " --seed " + std::to_string(seed) +
                            " --criteria absolute --bias-scale 0.0005 --time 120 "
                            "--quiet --jobs 2",
                        {"--out", out.string()}),
                   dir.Path, dir.Sub("io"));
        ASSERT_TRUE(r.Exited && r.Status == 0) << r;
        const std::vector<TChainLine> chains = ChainLines(r.Err);
        ASSERT_EQ(chains.size(), 2u) << r.Err;
        ASSERT_TRUE(chains[0].Met || chains[1].Met) << r.Err;
        const int winner = chains[0].Met ? 0 : 1;
        EXPECT_EQ(BestChain(r.Err), winner) << r.Err;
        ExpectCovering(ReadCovering(out), d, "saved");
        EXPECT_EQ(ReportedCovered(r.Err), Choose(d.v, d.m));
        shown = !(chains[0].Met && chains[1].Met);
        if (shown) {
            EXPECT_GT(chains[static_cast<size_t>(1 - winner)].Uncovered, 0);
        }
    }
    EXPECT_TRUE(shown) << "every run ended with both chains complete";
}

#endif // CORVINA_CLI_PATH
