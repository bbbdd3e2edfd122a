#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include <sys/stat.h>

#include "core/nCkU.h"
#include "files/FileAnalyseU.h"
#include "files/FileIOU.h"
#include "files/FilesTestUtil.h"

using namespace corvina;
using namespace corvina::testing;

namespace {
// A whole file in one read; the kill test reads megabytes hundreds of times.
std::string ReadFast(const std::string& name) {
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    std::string out(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return out;
}
} // namespace

TEST(AtomicFile, WritersOfOneTargetKeepApart) {
    TTempDir dir;
    const std::string target = dir.File("options.ini");
    // A file of the user's that happens to carry a name a writer might pick.
    WriteAll(target + ".tmp", "mine");
    {
        // Two writers at once (say a save and an auto-save): each has its own
        // temporary beside the target, and each commit replaces the target whole.
        TAtomicFileWriter first(target);
        TAtomicFileWriter second(target);
        EXPECT_NE(first.TempName(), second.TempName());
        for (const TAtomicFileWriter* w : {&first, &second}) {
            EXPECT_EQ(fs::path(w->TempName()).parent_path(), dir.Path);
            EXPECT_TRUE(fs::exists(w->TempName()));
        }
        first.Write("first ");
        second.Write("second ");
        first.Write("writer");
        second.Write("writer");
        first.Commit();
        EXPECT_EQ(ReadAll(target), "first writer");
        second.Commit();
        EXPECT_EQ(ReadAll(target), "second writer");

        // One that is dropped before its commit takes its temporary with it.
        TAtomicFileWriter dropped(target);
        dropped.Write("never");
    }
    EXPECT_EQ(ReadAll(target), "second writer");
    EXPECT_EQ(ReadAll(target + ".tmp"), "mine");
    EXPECT_EQ(FolderNames(dir.Path), (std::vector<std::string>{"options.ini", "options.ini.tmp"}));
}

TEST(AtomicFile, FailedWriteKeepsThePreviousFileAndItsRights) {
    TTempDir dir;
    const std::string target = dir.File("c.txt");
    WriteAll(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string big(64 * 1024, 'x');
    EXPECT_EQ(SaveWithFileSizeLimit(1000, [&] { WriteFileAtomically(target, big); }),
              TSaveOutcome::Raised);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(FolderNames(dir.Path), std::vector<std::string>{"c.txt"});

    WriteFileAtomically(target, big);
    EXPECT_EQ(ReadAll(target), big);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u); // a replaced file keeps its rights

    EXPECT_THROW(WriteFileAtomically(dir.File("missing/c.txt"), "x"), ECorvinaError);
}

// A save killed at any moment leaves the previous file or the new one, complete, and
// at most a temporary of its own beside it. The child saves two large coverings in
// turn, through the covering writer (as the saves and the auto-save do) and through
// WriteFileAtomically; the parent kills it after a random delay and checks the file.
TEST(AtomicFile, KilledWhileSavingLeavesTheOldOrTheNewFile) {
    TTempDir dir;
    const std::string target = dir.File("covering.cvc");
    const int v = 40, k = 6, blocks = 500000; // 2 MB each
    ASSERT_LT(2 * blocks, Binomial(v, k));
    std::vector<int32_t> ranksA(blocks), ranksB(blocks);
    for (int i = 0; i < blocks; ++i) {
        ranksA[i] = i;
        ranksB[i] = blocks + i;
    }
    const std::string bytesA = CompressedCovering(ranksA, v, k);
    const std::string bytesB = CompressedCovering(ranksB, v, k);
    ASSERT_NE(bytesA, bytesB);

    // The delays spread over about two saves; how long one takes is measured here
    // only to pick them.
    const auto started = std::chrono::steady_clock::now();
    WriteFileAtomically(target, bytesA);
    const auto saveTime = std::chrono::steady_clock::now() - started;
    const auto longest = std::clamp<std::chrono::microseconds>(
        std::chrono::duration_cast<std::chrono::microseconds>(2 * saveTime),
        std::chrono::microseconds(2000), std::chrono::microseconds(20000));

    std::mt19937 random(20240612);
    std::uniform_int_distribution<int64_t> delay(0, longest.count());
    bool targetIsA = true;
    int kept = 0, replaced = 0, leftovers = 0;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                // The content the target does not hold yet comes first, so that kills
                // fall before and after the replacement alike.
                for (bool writeB = targetIsA;; writeB = !writeB) {
                    if (writeB) {
                        TCoveringFileWriter writer(target, true, v, k, blocks);
                        for (int32_t r : ranksB) writer.WriteRank(r);
                        writer.Commit();
                    } else {
                        WriteFileAtomically(target, bytesA);
                    }
                }
            } catch (...) {
            }
            ::_exit(3);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: a save failed";

        const std::string now = ReadFast(target);
        ASSERT_TRUE(now == bytesA || now == bytesB)
            << "a partial file of " << now.size() << " bytes";
        ((now == bytesA) == targetIsA ? kept : replaced) += 1;
        targetIsA = now == bytesA;
        // Anything else in the folder is a temporary of the target, never its name.
        for (const std::string& name : FolderNames(dir.Path)) {
            if (name == "covering.cvc") continue;
            ASSERT_EQ(name.size(), std::string("covering.cvc.XXXXXX").size()) << name;
            ASSERT_EQ(name.rfind("covering.cvc.", 0), 0u) << name;
            fs::remove(dir.Path / name);
            ++leftovers;
        }
    }
    ::testing::Test::RecordProperty("KeptThePreviousFile", kept);
    ::testing::Test::RecordProperty("HeldANewFile", replaced);
    ::testing::Test::RecordProperty("LeftoverTemporaries", leftovers);
}
