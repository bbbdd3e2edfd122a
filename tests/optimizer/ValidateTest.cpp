/*
 * Tests the optimizer's settings validation through a rig whose v is 20, which the rows below rely
 * on. Pass runs the validation and returns the text that ErrorOf reports, or "no error" when
 * nothing is refused. The first pass checks the number selection and the choice of engines. The
 * second pass collects the filter checks in a fixed order and commits the displayed filter sets.
 * Starting a run through SetRunState reports the same kind of messages and leaves the run state
 * cleared, with no moves applied.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ErrorTextU.h"
#include "OptimizerRig.h"

using namespace corvina;
using corvina::fake::TRig;
using corvina::testutil::ErrorOf;
using corvina::testutil::TTempDir;

namespace {

// Expected texts are compared exactly, so each constant keeps the "\n\r" ending that every message
// carries, and rows join them with + when several messages are collected.
const std::string NoEngines =
    "No optimization engines were selected, or all priorities of the selected engines were "
    "set to 0.\n\r";
const std::string Incomplete = "The \"My numbers\" selection is incomplete.\n\r";
const std::string SameAdditional =
    "Additional coverage engine has the same t,m,L parameters to main coverage engine.\n\r";

// Each case builds a fresh rig, so settings changed by one case never reach the next. Balls starts
// at 49; one row lowers it to 15 to put v above the lottery's balls.
struct TValidateRig : TRig {
    TValidateRig() : TRig(20, 6, 4, 5, 10) {
        p.Settings.Balls = 49;
        p.FilterSettings.SetParameters(20, 6, 49, 5, 4);
    }
    // second picks the pass: false for the first pass, true for the second. The string returned is
    // the whole collected message, or "no error".
    std::string Pass(bool second) {
        return ErrorOf([&] { p.Anneal.ValidateSettings(second); });
    }
    // Selected is indexed by ball number, so 101 flags cover 0 to 100 and this helper never sets
    // index 0. Select(1, 5) marks 1 to 5 and clears every other flag.
    void Select(int first, int count) {
        p.Settings.Selected.assign(101, false);
        for (int n = first; n < first + count; ++n) p.Settings.Selected[n] = true;
    }
};

} // namespace

// One row per situation of the first pass; every message ends with "\n\r".
TEST(Validation, FirstPass) {
    TTempDir dir;
    const std::string history = dir.Str() + "/draws.txt";
    // A one-draw history file gives the History compare row a file that exists, so only the engine
    // count decides that row.
    std::ofstream(history) << "1 2 3 4 5 6\n";
    // what labels a failing row, set changes a fresh rig, and expected is the exact text the first
    // pass must give.
    struct Row {
        const char* what;
        std::function<void(TValidateRig&)> set;
        std::string expected;
    };
    // Rows with several messages pin their order: the incomplete selection comes before the
    // additional-engine check, and the balls check comes before the incomplete selection.
    const std::vector<Row> rows = {
        {"nothing selected, no filter: all numbers are selected", [](TValidateRig&) {}, "no error"},
        {"main priority 0 and no filter",
         [](TValidateRig& r) { r.p.FilterSettings.CovMainPriority = 0; }, NoEngines},
        {"main priority 0, History compare alone is an engine",
         [&](TValidateRig& r) {
             r.p.FilterSettings.CovMainPriority = 0;
             r.p.FilterSettings.History.Enabled = true;
             r.p.FilterSettings.HistoryFileName = history;
         },
         "no error"},
        {"main priority 0, a guide Sums filter with priority 1 counts",
         [](TValidateRig& r) {
             r.p.FilterSettings.CovMainPriority = 0;
             r.p.FilterSettings.Sums.Enabled = r.p.FilterSettings.Sums.Guide = true;
             r.p.FilterSettings.Sums.Priority = 1;
         },
         "no error"},
        {"main priority 0, only guide group sets count",
         [](TValidateRig& r) {
             r.p.FilterSettings.CovMainPriority = 0;
             r.p.FilterSettings.Groups.Enabled = true;
             r.p.FilterSettings.Groups.Sets.GetRecord(1)->Guide = true;
         },
         "no error"},
        {"main priority 0, a normal distance set at 0 does not",
         [](TValidateRig& r) {
             r.p.FilterSettings.CovMainPriority = 0;
             r.p.FilterSettings.Distances.Enabled = true;
             r.p.FilterSettings.Distances.Sets.GetRecord(1)->PriorityPercent = 0;
         },
         NoEngines},
        {"no filter, 5 of 20 numbers", [](TValidateRig& r) { r.Select(1, 5); }, Incomplete},
        {"no filter, incomplete and the same additional requirement, in order",
         [](TValidateRig& r) {
             r.Select(1, 5);
             r.p.FilterSettings.CovAdd = true;
             r.p.FilterSettings.tAdd = 4;
             r.p.FilterSettings.mAdd = 5;
         },
         Incomplete + SameAdditional},
        {"additional m above v",
         [](TValidateRig& r) {
             r.p.FilterSettings.CovAdd = true;
             r.p.FilterSettings.tAdd = 3;
             r.p.FilterSettings.mAdd = 21;
         },
         "Additional coverage engine has invalid t,m parameters set.\n\r"},
        {"a filter on, v above the balls: the selection cannot be completed and the "
         "validation ends there",
         [](TValidateRig& r) {
             // With 15 balls below v = 20, the balls message comes first and the incomplete one
             // follows. The additional engine, set like the one in the row above, is not reported
             // because the validation ends there.
             r.p.Settings.Balls = 15;
             r.p.FilterSettings.Odd.Enabled = true;
             r.p.FilterSettings.CovAdd = true;
             r.p.FilterSettings.tAdd = 4;
             r.p.FilterSettings.mAdd = 5;
         },
         "You have selected a higher [v] for the covering than the total balls available in "
         "your lottery.\n\r" +
             Incomplete},
        {"a filter on, 1..19 selected: none from v on, so all are selected",
         [](TValidateRig& r) {
             // None of the selected numbers is 20 or above, so the first pass completes the
             // selection to all 20. Selecting 20 to 24 instead, as in the next row, counts as
             // incomplete.
             r.Select(1, 19);
             r.p.FilterSettings.Odd.Enabled = true;
         },
         "no error"},
        {"a filter on, 5 numbers from 20 on: incomplete",
         [](TValidateRig& r) {
             r.Select(20, 5);
             r.p.FilterSettings.Odd.Enabled = true;
         },
         Incomplete},
    };
    // Each row gets its own rig, so its changes stay out of the rows that follow.
    for (const Row& row : rows) {
        TValidateRig rig;
        row.set(rig);
        EXPECT_EQ(rig.Pass(false), row.expected) << row.what;
    }

    // The numbers completed by "Select all numbers".
    TValidateRig none;
    // With nothing selected, the first pass selects all 20 numbers, so the list ends at 20.
    EXPECT_EQ(none.Pass(false), "no error");
    EXPECT_EQ(none.p.Settings.SelectedNumbers().size(), 20u);
    EXPECT_EQ(none.p.Settings.SelectedNumbers().back(), 20);
    TValidateRig low;
    low.Select(1, 19);
    low.p.FilterSettings.Odd.Enabled = true;
    EXPECT_EQ(low.Pass(false), "no error");
    EXPECT_EQ(low.p.Settings.SelectedNumbers().size(), 20u);
}

// Every check of the second pass in one set-up, reported together in their order;
// the first pass sees none of them.
TEST(Validation, SecondPassCollectsInOrder) {
    TValidateRig rig;
    // f is a reference into the rig, so every edit below reaches the settings that the validation
    // reads.
    TFilterSettings& f = rig.p.FilterSettings;
    // A cyclic search makes each guide flag give its own message.
    rig.p.Settings.SearchKind = skStandardCyclic;
    f.Sums.Enabled = f.Sums.Guide = true;
    // Each range is set with From above To: Sums runs 100 to 90, and Odd/Even runs 4 to 3 below.
    f.Sums.From = 100;
    f.Sums.To = 90;
    f.Odd.Enabled = true;
    f.Odd.From = 4;
    f.Odd.To = 3;
    f.Consecutive.Enabled = f.Consecutive.Guide = true;
    f.History.Enabled = true;
    f.History.From = 0;
    f.History.To = 2;
    // This file does not exist, so the second pass adds the locate-file message right after the
    // History compare guide message.
    f.HistoryFileName = "nowhere-draws.txt";
    // Two sets per list: set 1 as a preset may leave it, set 2 displayed and valid.
    f.Groups.Enabled = true;
    // Numbers 1, 2 and 3 go into the edit record, and AddGroupSet turns it into set 1 with the
    // edit's To of 1.
    for (int n : {1, 2, 3}) f.GroupEdit.Numbers[n] = true;
    f.GroupNumbersChanged();
    f.GroupEdit.To = 1;
    f.AddGroupSet();
    // The edit record is cleared and refilled with 7 and 8 but never added. It stays as the
    // displayed set 2, a guide from 0 to 2, which the second pass commits.
    f.GroupEdit.Numbers.assign(101, false);
    for (int n : {7, 8}) f.GroupEdit.Numbers[n] = true;
    f.GroupNumbersChanged();
    f.GroupEdit.From = 0;
    f.GroupEdit.To = 2;
    f.GroupEdit.Guide = true;
    // Set 1 is then reversed, 2 above 1, to produce the range message for Group #1.
    f.Groups.Sets.GetRecord(1)->From = 2;
    f.Groups.Sets.GetRecord(1)->To = 1;
    f.Distances.Enabled = true;
    f.AddDistanceSet();
    f.DistanceEdit.Pos1 = 2;
    f.DistanceEdit.Pos2 = 4;
    f.DistanceEdit.Guide = true;
    // Pos1 equal to Pos2 makes distance set 1 invalid, while the displayed set 2 uses 2 and 4 with
    // guide on.
    f.Distances.Sets.GetRecord(1)->Pos1 = 3;
    f.Distances.Sets.GetRecord(1)->Pos2 = 3;
    f.Positions.Enabled = true;
    f.AddPositionSet();
    f.PositionEdit.Pos = 2;
    f.PositionEdit.From = 1;
    f.PositionEdit.To = 30;
    // Position set 1 runs from 9 down to 8, which is invalid; the displayed set covers position 2
    // from 1 to 30.
    f.Positions.Sets.GetRecord(1)->From = 9;
    f.Positions.Sets.GetRecord(1)->To = 8;

    // The first pass checks none of the filter settings above, so it accepts them.
    EXPECT_EQ(rig.Pass(false), "no error");
    // Messages follow the filter order Sums, Odd/Even, Consecutive, History compare, then the
    // group, distance and position sets.
    EXPECT_EQ(rig.Pass(true),
              "The range in Sums filter is invalid.\n\r"
              "Guide mode in filter SUMS is not allowed when cyclic is enabled.\n\r"
              "The range in Odd / Even filter is invalid.\n\r"
              "Guide mode in filter CONSECUTIVE is not allowed when cyclic is enabled.\n\r"
              "Guide mode in filter HISTORY COMPARE is not allowed when cyclic is enabled.\n\r"
              "Unable to locate file 'nowhere-draws.txt' for History compare filter.\n\r"
              "The range in Group numbers filter #1 is invalid.\n\r"
              "Guide mode in filter GROUP#2 is not allowed when cyclic is enabled.\n\r"
              "The settings in Distance filter #1 are invalid.\n\r"
              "Guide mode in filter DISTANCE#2 is not allowed when cyclic is enabled.\n\r"
              "The settings in Position filter #1 are invalid.\n\r");
    // The second pass committed the displayed sets.
    EXPECT_TRUE(f.Groups.Sets.GetRecord(2)->Guide);
    // The committed values are those of the edit records: Pos2 of 4 and To of 30.
    EXPECT_EQ(f.Distances.Sets.GetRecord(2)->Pos2, 4);
    EXPECT_EQ(f.Positions.Sets.GetRecord(2)->To, 30);
}

TEST(Validation, MotherModeWithGuides) {
    TValidateRig rig;
    // Sums 21 to 100 is a valid range, so only the guide check and the import check report.
    rig.p.FilterSettings.Sums.Enabled = rig.p.FilterSettings.Sums.Guide = true;
    rig.p.FilterSettings.Sums.From = 21;
    rig.p.FilterSettings.Sums.To = 100;
    // FilteredImport with an empty AllowedBlocks list makes the second pass refuse the guide
    // filter and the missing blocks together.
    rig.p.Anneal.FilteredImport = true;
    EXPECT_EQ(rig.Pass(false), "no error");
    EXPECT_EQ(rig.Pass(true),
              "Guide mode in filter SUMS is not allowed when importing blocks as a filtered "
              "set.\n\rNo blocks are imported for filtered operation!\n\r");
    // With three allowed blocks and the guide turned off, both reasons are gone.
    rig.p.Anneal.AllowedBlocks = {1, 2, 3};
    rig.p.FilterSettings.Sums.Guide = false;
    EXPECT_EQ(rig.Pass(true), "no error");
}

// A cyclic search with a guide filter passes the first pass and is refused when the
// run starts, after the preparation; the run does not start.
TEST(Validation, CyclicGuideRefusedAtTheStartOfTheRun) {
    TValidateRig rig;
    // The extensive cyclic search is refused in the same way as the standard cyclic search in the
    // second-pass test.
    rig.p.Settings.SearchKind = skExtensiveCyclic;
    rig.p.FilterSettings.Sums.Enabled = rig.p.FilterSettings.Sums.Guide = true;
    rig.p.FilterSettings.Sums.From = 21;
    rig.p.FilterSettings.Sums.To = 60;
    bool prepared = false;
    // The callback records that the guide preparation ran and returns true; the refusal comes
    // after it, as prepared and the filled AllowedBlocks show.
    rig.p.Anneal.OnGuideEnumeration = [&](int64_t, int64_t) { return prepared = true; };
    EXPECT_EQ(ErrorOf([&] { rig.p.Env.SetRunState(rsRunning); }),
              "Guide mode in filter SUMS is not allowed when cyclic is enabled.\n\r");
    EXPECT_TRUE(prepared);
    EXPECT_FALSE(rig.p.Anneal.AllowedBlocks.empty());
    // After the refusal the run state falls back to rsCleared, Running stays false and no move is
    // applied.
    EXPECT_EQ(rig.p.Env.RunState(), rsCleared);
    EXPECT_FALSE(rig.p.Anneal.Running);
    EXPECT_EQ(rig.p.Anneal.AppliedMoves, 0);
}

// Normal Sums and Odd/Even ranges reversed: both messages in one failure, at the
// start of the run.
TEST(Validation, TwoRangesInOneMessage) {
    TValidateRig rig;
    TFilterSettings& f = rig.p.FilterSettings;
    f.Sums.Enabled = f.Odd.Enabled = true;
    // Both ranges are reversed by one. The start of the run reports them joined in one failure
    // instead of stopping at the first.
    f.Sums.From = 50;
    f.Sums.To = 40;
    f.Odd.From = 3;
    f.Odd.To = 2;
    EXPECT_EQ(ErrorOf([&] { rig.p.Env.SetRunState(rsRunning); }),
              "The range in Sums filter is invalid.\n\rThe range in Odd / Even filter is "
              "invalid.\n\r");
    EXPECT_EQ(rig.p.Env.RunState(), rsCleared);
}

// A displayed set that cannot be committed: its own message when nothing was
// collected before, otherwise the collected messages; nothing after it is checked.
TEST(Validation, FailedCommitEndsTheValidation) {
    // Unlike the collected messages, this text has no "\n\r" ending.
    const std::string groupMessage = "The settings of Numbers Group #1 are invalid.";
    TValidateRig alone;
    // Groups is on but no group set was added, so the displayed edit cannot be committed. The
    // reversed position set 1 after it is never checked, and its message is absent.
    alone.p.FilterSettings.Groups.Enabled = true;
    alone.p.FilterSettings.Positions.Enabled = true;
    alone.p.FilterSettings.Positions.Sets.GetRecord(1)->From = 9;
    alone.p.FilterSettings.Positions.Sets.GetRecord(1)->To = 8;
    EXPECT_EQ(alone.Pass(true), groupMessage);

    TValidateRig after;
    after.p.FilterSettings.Groups.Enabled = true;
    // The reversed Sums range is collected before the group commit fails, so the result is the
    // collected text alone and the group message is dropped.
    after.p.FilterSettings.Sums.Enabled = true;
    after.p.FilterSettings.Sums.From = 50;
    after.p.FilterSettings.Sums.To = 40;
    after.p.FilterSettings.Positions.Enabled = true;
    after.p.FilterSettings.Positions.Sets.GetRecord(1)->From = 9;
    after.p.FilterSettings.Positions.Sets.GetRecord(1)->To = 8;
    EXPECT_EQ(after.Pass(true), "The range in Sums filter is invalid.\n\r");
}
