#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "OptimizerRig.h"

using namespace corvina;
using corvina::fake::TRig;

TEST(RunStates, StartPauseResumeClear) {
    TRig rig(10, 5, 4, 4, 30);
    rig.PauseAfter(2000);
    rig.p.Env.SetRunState(rsRunning);
    EXPECT_EQ(rig.p.Env.RunState(), rsPaused);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 30);
    EXPECT_FALSE(rig.p.Anneal.Running);
    EXPECT_FALSE(rig.host.TimerEnabled(rig.p.Anneal.ReportTimer));
    // The state was shown before the work ran: Running first, then Paused.
    ASSERT_GE(rig.host.StateRefreshes.size(), 2u);
    EXPECT_EQ(rig.host.StateRefreshes[0], rsRunning);
    EXPECT_EQ(rig.host.StateRefreshes.back(), rsPaused);
    EXPECT_EQ(rig.host.HourglassDepth, 0);

    // Resume restarts from the best covering with the bias reset and counters at 0.
    const std::vector<int32_t> best = rig.p.Cover.BestSnapshot();
    rig.p.Cover.Block(1)->ResetFromRank(best[0] == 0 ? 1 : 0); // drift from the best
    bool checked = false;
    rig.host.OnProcess = [&](long) {
        if (checked) return;
        checked = true;
        EXPECT_EQ(rig.p.Anneal.Bias, rig.p.Anneal.BiasStep);
        EXPECT_EQ(rig.p.Anneal.Improvements, 0);
        EXPECT_EQ(rig.p.Anneal.EqualMoves, 0);
        EXPECT_EQ(rig.p.Anneal.MovesSinceImprovement, 0);
        rig.p.Env.SetRunState(rsPaused);
    };
    rig.host.OnProcess = [&, inner = rig.host.OnProcess](long n) {
        if (n == rig.host.ProcessCalls && !checked) {
            // The first message processing of the resumed run: nothing moved yet
            // except possibly the candidate under evaluation.
            std::vector<int32_t> ranks = rig.CurrentRanks();
            std::sort(ranks.begin(), ranks.end());
            EXPECT_EQ(ranks, best);
        }
        inner(n);
    };
    rig.p.Env.SetRunState(rsRunning);
    EXPECT_TRUE(checked);
    EXPECT_EQ(rig.p.Env.RunState(), rsPaused);

    rig.p.Env.SetRunState(rsCleared);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 0);
    EXPECT_EQ(rig.p.Engines.Count(), 0);
    EXPECT_EQ(rig.host.Events.back(), "frames");
}

TEST(RunStates, ImportedToCleared) {
    TRig rig(10, 5, 4, 4, 30);
    ASSERT_TRUE(rig.p.Cover.SetBlockParameters(10, 5));
    for (int32_t r : {5, 9}) rig.p.Cover.AddBlock(r);
    rig.p.Anneal.FilteredImport = true;
    rig.p.Anneal.AllowedBlocks = {5, 9, 11};
    rig.p.Env.SetRunState(rsImported); // no work: the import filled the covering
    EXPECT_EQ(rig.p.Cover.BlockCount(), 2);
    rig.p.Env.SetRunState(rsCleared);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 0);
    EXPECT_FALSE(rig.p.Anneal.FilteredImport);
    EXPECT_TRUE(rig.p.Anneal.AllowedBlocks.empty());
    EXPECT_EQ(rig.host.Events, (std::vector<std::string>{"close block windows", "frames"}));
    EXPECT_EQ(rig.host.HourglassDepth, 0);
    EXPECT_EQ(rig.host.StateRefreshes, (std::vector<TRunState>{rsImported, rsCleared}));
}

TEST(RunStates, ClearingWhileTheLoopRunsWaitsForTheLoop) {
    TRig rig(10, 5, 4, 4, 30);
    rig.host.OnProcess = [&](long n) {
        if (n == 300 && rig.p.Env.RunState() == rsRunning) {
            rig.p.Env.SetRunState(rsCleared);
            // Nothing is freed while the move procedure is still on the stack.
            EXPECT_EQ(rig.p.Cover.BlockCount(), 30);
            EXPECT_EQ(rig.p.Engines.Count(), 1);
        }
    };
    rig.p.Env.SetRunState(rsRunning);
    EXPECT_EQ(rig.p.Env.RunState(), rsCleared);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 0);
    EXPECT_EQ(rig.p.Engines.Count(), 0);
    EXPECT_FALSE(rig.p.Anneal.LoopActive());
    EXPECT_FALSE(rig.host.TimerEnabled(rig.p.Anneal.ReportTimer));
}

TEST(RunStates, AutoSaveConfirmationAnsweredNo) {
    TRig rig(10, 5, 4, 4, 30);
    rig.p.Options.ImprovementAutoSaveMode = true;
    rig.p.Options.ImprovementAutoSaveDir = "/tmp/saves";
    rig.host.Answers = {false};
    rig.p.Env.SetRunState(rsRunning);
    EXPECT_EQ(rig.p.Env.RunState(), rsCleared);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 0);
    EXPECT_EQ(rig.p.Engines.Count(), 0);
    ASSERT_EQ(rig.host.Boxes.size(), 1u);
    EXPECT_EQ(rig.host.Boxes[0],
              "confirm: The auto-save feature is active and any improvements will be stored in "
              "\n\r/tmp/saves\n\rDo you want to continue?");
}

TEST(RunStates, FailuresPutTheOldStateBack) {
    // A validation failure from rsImported leaves the imported covering untouched.
    TRig rig(10, 5, 4, 4, 30);
    ASSERT_TRUE(rig.p.Cover.SetBlockParameters(10, 5));
    for (int32_t r : {5, 9, 200}) rig.p.Cover.AddBlock(r);
    rig.p.Env.SetRunState(rsImported);
    rig.p.FilterSettings.CovMainPriority = 0;
    try {
        rig.p.Env.SetRunState(rsRunning);
        FAIL();
    } catch (const ECorvinaError& e) {
        EXPECT_STREQ(e.what(), "No optimization engines were selected, or all priorities of the "
                               "selected engines were set to 0.\n\r");
    }
    EXPECT_EQ(rig.p.Env.RunState(), rsImported);
    EXPECT_EQ(rig.CurrentRanks(), (std::vector<int32_t>{5, 9, 200}));
    EXPECT_EQ(rig.host.StateRefreshes.back(), rsImported);

    // Settings changed after the import: engines for k = 6 would read k = 5 ranks.
    rig.p.FilterSettings.CovMainPriority = 50;
    rig.p.Settings.k = 6;
    try {
        rig.p.Env.SetRunState(rsRunning);
        FAIL();
    } catch (const ECorvinaError& e) {
        EXPECT_STREQ(e.what(), "The covering's parameters (v = 10, k = 5) differ from the "
                               "settings (v = 10, k = 6).");
    }
    EXPECT_EQ(rig.p.Env.RunState(), rsImported);
    EXPECT_EQ(rig.p.Engines.Count(), 0);
    EXPECT_EQ(rig.CurrentRanks(), (std::vector<int32_t>{5, 9, 200}));

    // A failure inside the running loop pauses first, then the start state returns.
    TRig run(10, 5, 4, 4, 30);
    run.host.OnProcess = [&](long n) {
        if (n == 50) throw ECorvinaError("boom");
    };
    EXPECT_THROW(run.p.Env.SetRunState(rsRunning), ECorvinaError);
    EXPECT_EQ(run.p.Env.RunState(), rsCleared);
    EXPECT_FALSE(run.p.Anneal.Running);
    EXPECT_FALSE(run.host.TimerEnabled(run.p.Anneal.ReportTimer));
    EXPECT_EQ(run.host.HourglassDepth, 0);

    // Parameters that cannot be ranked: the start fails, nothing runs.
    TRig bad(10, 12, 4, 4, 30);
    EXPECT_THROW(bad.p.Env.SetRunState(rsRunning), ECorvinaError);
    EXPECT_EQ(bad.p.Env.RunState(), rsCleared);
}

TEST(RunStates, BlockRequestDuringPauseActsAtResume) {
    TRig rig(10, 5, 4, 4, 20);
    rig.PauseAfter(500);
    rig.p.Env.SetRunState(rsRunning);
    ASSERT_EQ(rig.p.Env.RunState(), rsPaused);
    rig.p.Anneal.RequestBlockChange(3);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 20);
    rig.PauseAfter(rig.host.ProcessCalls + 100);
    rig.p.Env.SetRunState(rsRunning);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 23);
    EXPECT_EQ(rig.host.LastBlockCount, 23);
    EXPECT_EQ(rig.p.Anneal.PendingBlockChange, 0);
}

TEST(RunStates, FullConstruction) {
    testutil::TTempDir dir;
    TRig rig(7, 3, 2, 2, 5);
    rig.host.SaveAnswers.push_back({true, dir.Str() + "/all.txt", 1});
    rig.p.Env.SetRunState(rsFullConstruction);
    EXPECT_EQ(rig.p.Env.RunState(), rsCleared);
    EXPECT_EQ(rig.p.Settings.m, 2); // put back after the save
    EXPECT_EQ(rig.host.LastSaveProposal, "System-0307-35");
    std::ifstream in(dir.Str() + "/all.txt");
    std::string line, first, last;
    int lines = 0;
    while (std::getline(in, line)) {
        if (!lines) first = line;
        last = line;
        ++lines;
    }
    EXPECT_EQ(lines, 35);
    EXPECT_EQ(first, "01 02 03\r");
    EXPECT_EQ(last, "05 06 07\r");

    // A Clear handled while the construction is written waits for the work to end.
    TRig nested(7, 3, 2, 2, 5);
    nested.host.SaveAnswers.push_back({true, dir.Str() + "/nested.txt", 1});
    int refused = 0;
    nested.host.OnProcess = [&](long) { refused += !nested.p.Env.SetRunState(rsCleared); };
    nested.p.Env.SetRunState(rsFullConstruction);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(nested.p.Env.RunState(), rsCleared);
    EXPECT_TRUE(std::filesystem::exists(dir.Str() + "/nested.txt"));

    // k above v: nothing is saved and the state is rsCleared again.
    TRig bad(5, 7, 2, 2, 5);
    bad.p.Env.SetRunState(rsFullConstruction);
    EXPECT_EQ(bad.p.Env.RunState(), rsCleared);
    EXPECT_TRUE(bad.host.LastSaveProposal.empty());
}

TEST(RunStates, Priority) {
    struct Case {
        bool open;
        int32_t stored; // 0: no value
        int32_t loaded, menu;
    } cases[] = {{true, 64, 64, 64},
                 {true, 16384, 16384, 16384},
                 {true, 5, 5, 32},
                 {true, 0, 32, 32},
                 {false, 64, 32, 32}};
    for (const auto& c : cases) {
        fake::TFakeHost host;
        host.RegistryOpen = c.open;
        if (c.stored) host.Registry["Priority"] = c.stored;
        TProgram p(host, "", 1);
        EXPECT_EQ(p.Env.PriorityClass, c.loaded);
        EXPECT_EQ(PriorityMenuClass(p.Env.PriorityClass), c.menu);
    }
    fake::TFakeHost host;
    TProgram p(host, "", 1);
    p.Env.SetPriority(16384);
    EXPECT_EQ(host.Registry["Priority"], 16384);
    EXPECT_EQ(host.Priorities, (std::vector<int32_t>{16384}));
}

namespace {

// Brings a fresh program into `from` and calls `request(to)` there: rsRunning is
// reached inside the loop, as a user's command arrives, and rsFullConstruction
// through the seam since it is left only by its own work.
struct TPairOutcome {
    bool Accepted = false;
    TRunState After = rsCleared;
    bool Refreshed = false; // the window was told of a state change
    int BlocksBefore = 0, BlocksAfter = 0;
};

TPairOutcome TryPair(TRunState from, TRunState to) {
    testutil::TTempDir dir;
    TRig rig(10, 5, 4, 4, 8);
    rig.host.SaveAnswers.push_back({true, dir.Str() + "/full.txt", 1});
    TPairOutcome out;
    auto request = [&] {
        out.BlocksBefore = rig.p.Cover.BlockCount();
        const size_t refreshes = rig.host.StateRefreshes.size();
        if (from != rsRunning) rig.PauseAfter(rig.host.ProcessCalls + 50); // runs end
        out.Accepted = rig.p.Env.SetRunState(to);
        out.Refreshed =
            rig.host.StateRefreshes.size() > refreshes && rig.host.StateRefreshes[refreshes] == to;
        out.After = rig.p.Env.RunState();
        out.BlocksAfter = rig.p.Cover.BlockCount();
    };
    switch (from) {
    case rsCleared:
        request();
        break;
    case rsImported:
        rig.Prepare({0, 5, 9, 100});
        request();
        break;
    case rsPaused:
        rig.PauseAfter(30);
        rig.p.Env.SetRunState(rsRunning);
        request();
        break;
    case rsRunning:
        rig.host.OnProcess = [&](long n) {
            if (n == 30) request();
            if (n >= 30 && rig.p.Env.RunState() == rsRunning) rig.p.Env.SetRunState(rsPaused);
        };
        rig.p.Env.SetRunState(rsRunning);
        break;
    case rsFullConstruction:
        fake::ForceRunState(rig.p, rsFullConstruction);
        request();
        break;
    }
    return out;
}

} // namespace

TEST(RunStates, TransitionTable) {
    constexpr TRunState states[] = {rsCleared, rsImported, rsRunning, rsPaused, rsFullConstruction};
    // Rows: from; columns: to, in the order above.
    constexpr bool allowed[5][5] = {
        {true, true, true, false, true},     // cleared
        {true, true, true, false, false},    // imported
        {true, false, false, true, false},   // running (a command nested in the loop)
        {true, false, true, true, false},    // paused
        {true, false, false, false, false}}; // full construction: only back to cleared
    for (int f = 0; f < 5; ++f)
        for (int t = 0; t < 5; ++t) {
            SCOPED_TRACE(testing::Message() << "from " << f << " to " << t);
            const TPairOutcome o = TryPair(states[f], states[t]);
            EXPECT_EQ(o.Accepted, allowed[f][t]);
            if (o.Accepted) {
                EXPECT_TRUE(o.Refreshed);
            } else {
                // Refused: nothing changed, not even what the window shows.
                EXPECT_FALSE(o.Refreshed);
                EXPECT_EQ(o.After, states[f]);
                EXPECT_EQ(o.BlocksAfter, o.BlocksBefore);
            }
        }
}

TEST(RunStates, CommandsNestedInTheLoopOnlySetFlags) {
    // Pause and Optimize in one batch of messages, then Remove Block, then Clear: a
    // second loop inside the first would free blocks the outer move still uses.
    TRig rig(10, 5, 4, 4, 30);
    int64_t movesBeforeResume = -1, movesAfterResume = -2;
    bool restartedBeforeClear = false;
    rig.host.OnProcess = [&](long n) {
        if (n == 50) {
            ASSERT_TRUE(rig.p.Env.SetRunState(rsPaused));
            movesBeforeResume = rig.p.Anneal.AppliedMoves;
            ASSERT_TRUE(rig.p.Env.SetRunState(rsRunning));
            movesAfterResume = rig.p.Anneal.AppliedMoves; // no loop ran inside the call
        } else if (n == 150) {
            rig.p.Anneal.RequestBlockChange(-1);
        } else if (n == 400) {
            restartedBeforeClear = !rig.p.Anneal.RestartRequested;
            ASSERT_TRUE(rig.p.Env.SetRunState(rsCleared));
            // Optimize right after the clear, in the same batch, must wait for the
            // loop to end: it would build new blocks under the move on the stack.
            EXPECT_FALSE(rig.p.Env.SetRunState(rsRunning));
            EXPECT_FALSE(rig.p.Env.SetRunState(rsImported));
            EXPECT_EQ(rig.p.Cover.BlockCount(), 29);
        }
    };
    EXPECT_TRUE(rig.p.Env.SetRunState(rsRunning));
    EXPECT_EQ(movesAfterResume, movesBeforeResume);
    EXPECT_TRUE(restartedBeforeClear);
    EXPECT_EQ(rig.host.LastBlockCount, 29);
    EXPECT_GE(rig.host.ProcessCalls, 400);
    EXPECT_EQ(rig.p.Env.RunState(), rsCleared);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 0);
    EXPECT_EQ(rig.p.Engines.Count(), 0);
    EXPECT_FALSE(rig.p.Anneal.LoopActive());
    EXPECT_FALSE(rig.host.TimerEnabled(rig.p.Anneal.ReportTimer));

    // Once the loop has ended, Optimize works again.
    rig.PauseAfter(rig.host.ProcessCalls + 20);
    EXPECT_TRUE(rig.p.Env.SetRunState(rsRunning));
    EXPECT_EQ(rig.p.Env.RunState(), rsPaused);
    EXPECT_EQ(rig.p.Cover.BlockCount(), 30);
}

TEST(RunStates, DesignsTooLargeAndStoppedPreparations) {
    // c(30,6,3,6) with 20 blocks: 593 775 one-byte counts and two state bits each
    // (0.7 MB), the patterns (0.3 MB) and two scratch lists of 44 765 ranks (0.3 MB);
    // a 1 MB limit refuses it before any engine exists, naming the figure.
    TRig big(30, 6, 3, 6, 20);
    big.p.Settings.MemAlloc = "0";
    big.p.Anneal.MemoryLimit = 1 << 20;
    try {
        big.p.Env.SetRunState(rsRunning);
        FAIL();
    } catch (const ECorvinaError& e) {
        EXPECT_STREQ(e.what(), "This design needs about 2 MB of memory, more than the 1 MB "
                               "available.");
    }
    EXPECT_EQ(big.p.Env.RunState(), rsCleared);
    EXPECT_EQ(big.p.Engines.Count(), 0);

    // The speedup budget counts, up to the size of the whole table; a budget far
    // beyond any machine neither overflows nor is refused for this small design.
    TRig small(10, 5, 4, 4, 30);
    small.p.Anneal.MemoryLimit = 64 << 20;
    small.p.Settings.MemAlloc = "9223372036854775807";
    small.PauseAfter(100);
    EXPECT_TRUE(small.p.Env.SetRunState(rsRunning));
    EXPECT_EQ(small.p.Env.RunState(), rsPaused);

    // Counting the blocks reports progress and stops on request: the start fails.
    TRig stop(10, 5, 4, 4, 30);
    std::vector<int64_t> seen;
    stop.p.Anneal.OnPreparation = [&](int64_t done, int64_t total) {
        EXPECT_EQ(total, 30);
        seen.push_back(done);
        return done < 10;
    };
    EXPECT_THROW(stop.p.Env.SetRunState(rsRunning), ECorvinaError);
    EXPECT_EQ(stop.p.Env.RunState(), rsCleared);
    EXPECT_EQ(seen.back(), 10);
    EXPECT_EQ(seen.front(), 0);
}
