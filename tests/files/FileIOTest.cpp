#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files/FileIOU.h"
#include "files/FilesTestUtil.h"

using namespace corvina;
using namespace corvina::testing;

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
