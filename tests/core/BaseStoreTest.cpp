/*
 * Exercises the integer, string and record stores, whose positions run from 1 to Count(). The
 * tests cover out-of-range reads, capacity that moves in steps of 4096, sorted insertion and the
 * duplicate search, record ownership with a release callback, and the error texts. The last test
 * forks a child with a small address-space limit, so that an add runs out of memory there. The
 * parent only reads the child's exit code.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/BaseStoreU.h"

using namespace corvina;

// Positions 0 and Count()+1 are out of range. A failed integer read leaves v at 42, but a failed
// string read sets text to empty.
TEST(Stores, OutOfRangeReadsReturnNothing) {
    TIntegerStore ints;
    int32_t v = 42;
    EXPECT_FALSE(ints.GetInteger(0, v));
    EXPECT_FALSE(ints.GetInteger(1, v));
    EXPECT_EQ(v, 42);
    ints.AddInteger(7);
    EXPECT_EQ(ints.Get(0), nullptr);
    EXPECT_EQ(ints.Get(2), nullptr);
    ASSERT_TRUE(ints.GetInteger(1, v));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(ints.DeleteInteger(2));

    TStringStore strings;
    std::string text = "x";
    EXPECT_FALSE(strings.GetString(1, text));
    EXPECT_EQ(text, "");
    strings.AddString("abc");
    EXPECT_TRUE(strings.GetString(1, text));
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(strings.DeleteString(0));
}

// Capacity starts at one step of 4096 and grows by a whole step on the 4097th add. It shrinks only
// once more than one step is free, so 4096 items keep 8192 while 4095 drop it to 4096.
TEST(Stores, CapacityGrowsAndShrinksInWholeSteps) {
    TIntegerStore ints;
    EXPECT_EQ(ints.Capacity(), 4096);
    for (int i = 0; i < 4096; ++i) ints.AddInteger(i);
    EXPECT_EQ(ints.Capacity(), 4096);
    ints.AddInteger(4096);
    EXPECT_EQ(ints.Capacity(), 8192);
    ints.DeleteInteger(ints.Count());
    EXPECT_EQ(ints.Capacity(), 8192); // 4096 items: exactly one step free
    ints.DeleteInteger(1);
    EXPECT_EQ(ints.Count(), 4095);
    EXPECT_EQ(ints.Capacity(), 4096);
    int32_t first = 0;
    ASSERT_TRUE(ints.GetInteger(1, first));
    EXPECT_EQ(first, 1); // deleting position 1 moved the rest up
}

// Ascending mode places each value as it is added, duplicates included. Switching to descending
// reorders the values already held.
TEST(Stores, SortModesAndDuplicates) {
    TIntegerStore ints;
    ints.SetSortMode(TIntegerStore::smAscending);
    for (int32_t v : {5, -3, 9, 0, -3}) {
        ints.AddInteger(v);
        EXPECT_TRUE(std::is_sorted(ints.Values().begin(), ints.Values().end()));
    }
    ints.SetSortMode(TIntegerStore::smDescending);
    EXPECT_EQ(ints.Values(), (std::vector<int32_t>{9, 5, 0, -3, -3}));

    TIntegerStore dup;
    int pos = 0;
    EXPECT_FALSE(dup.HasDuplicates(pos));
    for (int32_t v : {5, 7, 5}) dup.AddInteger(v);
    // For {5, 7, 5}, pos is set to 1, the position of the first 5.
    ASSERT_TRUE(dup.HasDuplicates(pos));
    EXPECT_EQ(pos, 1);
}

// The callback receives each record as the store releases it, so released shows the order of
// deletion.
TEST(Stores, RecordStoreAddInsertDeleteAndCallback) {
    std::vector<int> released;
    TRecordStore<int> records([&](int& r) { released.push_back(r); });
    EXPECT_FALSE(records.AddRecord(nullptr));
    EXPECT_EQ(records.Count(), 0);
    EXPECT_TRUE(records.AddRecord(std::make_unique<int>(1)));
    // Count()+1 is the one position past the end that is accepted. Position 0 is refused and
    // nothing is added.
    EXPECT_TRUE(records.InsertRecord(records.Count() + 1, std::make_unique<int>(3))); // appends
    EXPECT_FALSE(records.InsertRecord(0, std::make_unique<int>(99)));                 // nothing
    EXPECT_TRUE(records.InsertRecord(2, std::make_unique<int>(2)));
    ASSERT_EQ(records.Count(), 3);
    for (int pos = 1; pos <= 3; ++pos) EXPECT_EQ(*records.GetRecord(pos), pos);
    EXPECT_EQ(records.GetRecord(4), nullptr);
    EXPECT_FALSE(records.DeleteRecord(4));
    EXPECT_TRUE(records.DeleteRecord(2));
    EXPECT_EQ(released, (std::vector<int>{2}));
    records.Clear();
    // After 2 is deleted the store holds {1, 3}, and these are released as 3 and then 1.
    EXPECT_EQ(released, (std::vector<int>{2, 3, 1})); // cleared from the last to the first
    EXPECT_TRUE(records.IsEmpty());
}

TEST(Stores, ErrorMessages) {
    EXPECT_STREQ(ERSString().what(), "RS - Cannot add string.");
    EXPECT_STREQ(ERSAddRecord().what(), "RS - Cannot add record.");
    EXPECT_STREQ(ERSInsertRecord(7).what(), "RS - Cannot insert record at Pos=7.");
}

namespace {
// Sanitizers reserve address space of their own and die instead of failing an
// allocation, so a limit on the address space cannot make an add fail under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool AddressLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
constexpr bool AddressLimitWorks = false;
#else
constexpr bool AddressLimitWorks = true;
#endif
#else
// Without __has_feature, only the GCC sanitizer macros above can switch the test off.
constexpr bool AddressLimitWorks = true;
#endif

// Child exit codes of AddIntegerReportsAFailedAdd.
enum : int { addRaised = 0, addDropped = 3, addWrongError = 4, addNeverFailed = 5 };
} // namespace

TEST(Stores, AddIntegerReportsAFailedAdd) {
    if (!AddressLimitWorks) GTEST_SKIP() << "an address-space limit does not work under sanitizers";
    // Run out of memory in a child process with a small address-space limit: the
    // failed add must raise, not drop the value silently.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        TIntegerStore store;
        long pages = 0;
        // The first field of statm is the process size in pages. If it cannot be read, pages stays
        // 0 and the limit is 8 MiB alone.
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        // The limit set below is the current size plus 8 MiB, so the store's growth soon meets it.
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (8u << 20);
        setrlimit(RLIMIT_AS, &limit);
        // 64 Mi values of int32_t need 256 MiB, far past the limit, so an add must fail before the
        // loop ends.
        for (int32_t i = 0; i < (64 << 20); ++i) {
            try {
                store.AddInteger(i);
            } catch (const ERSAddRecord& e) {
                // An add that raises must leave the count at i, with the value not half-stored,
                // and must carry the add-record text.
                const bool kept =
                    store.Count() == i && std::strcmp(e.what(), "RS - Cannot add record.") == 0;
                // _exit ends the child without running destructors or the test framework's
                // teardown, so only the exit code reaches the parent.
                _exit(kept ? addRaised : addWrongError);
            } catch (...) {
                _exit(addWrongError);
            }
            // An add that returns without growing the count has dropped the value silently.
            if (store.Count() != i + 1) _exit(addDropped);
        }
        _exit(addNeverFailed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal fails here and shows which signal it was.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), addRaised);
}
