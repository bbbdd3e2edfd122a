/*
 * Drives TCoverImportModel against a TProgram whose host is a TFakeHost, the way a dialog would.
 * Each test calls SetUp with a source, then Test on clipboard text or a chosen file. It may then
 * change v, t, m or mother mode, and finally calls Import. The fake host records every message box
 * as a string with a kind prefix such as "confirm: ", "error: " or "input: ". It answers confirm
 * and input boxes from the queued Answers and Inputs. The checks then read the resulting covering,
 * the settings, the run state and the recorded boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "TempDirU.h"
#include "core/nCkU.h"
#include "optimizer/CoverImportU.h"
#include "optimizer/ProgramU.h"

using namespace corvina;
using corvina::fake::TFakeHost;
using corvina::testutil::TTempDir;
using corvina::testutil::WriteAll;

namespace {

// Members are built in declaration order, so host exists before p takes it and p exists before
// model takes it; reordering these fields would hand out references to unbuilt objects.
struct TImportRig {
    TFakeHost host;
    TProgram p{host, "", 7};
    TCoverImportModel model{p};

    // A clipboard import of `text`, tested; the answers are queued for the import.
    void TestClipboard(const std::string& text) {
        model.SetUp(SourceClipboard);
        // An ASSERT in a void helper returns only from the helper, so the calling test goes on
        // after a failed Test.
        ASSERT_TRUE(model.Test(text)) << model.Analysis.FailReason;
    }
    // Returns the points of blocks 1..BlockCount(), the numbering the covering uses, after
    // renumbering.
    std::vector<std::vector<int>> CoverPoints() const {
        std::vector<std::vector<int>> out;
        for (int i = 1; i <= p.Cover.BlockCount(); ++i) {
            const TShortIntArray& pts = p.Cover.Block(i)->Points;
            out.emplace_back(pts.begin(), pts.end());
        }
        return out;
    }
    std::vector<int32_t> CoverRanks() const {
        std::vector<int32_t> out;
        for (int i = 1; i <= p.Cover.BlockCount(); ++i) out.push_back(p.Cover.Block(i)->Rank);
        return out;
    }
    // Counts recorded boxes that contain text anywhere, prefix included.
    int BoxesWith(const std::string& text) const {
        return static_cast<int>(
            std::count_if(host.Boxes.begin(), host.Boxes.end(),
                          [&](const std::string& b) { return b.find(text) != std::string::npos; }));
    }
};

int32_t Rank(std::vector<int8_t> points, int v) {
    return BlockRank(points, v);
}

} // namespace

// The source numbers 3, 8, 17, 22, 40 are renumbered 1 to 5 in sorted order, so "3 8 17 40"
// becomes {1,2,3,5} and "8 17 22 40" becomes {2,3,4,5}. The originals become the selected numbers,
// and Balls rises from 30 to the highest source number, 40.
TEST(CoverImport, RenumbersThePointsAndKeepsTheSourceNumbersAsMyNumbers) {
    TImportRig r;
    r.p.Settings.Balls = 30;
    r.TestClipboard("3 8 17 40\r\n8 17 22 40\r\n");
    // v cannot go below the five points the covering uses.
    EXPECT_EQ(r.model.V, 5);
    EXPECT_EQ(r.model.VMin, 5);
    r.model.SetV(4);
    EXPECT_EQ(r.model.V, 5);
    EXPECT_EQ(r.model.K, "4");
    EXPECT_EQ(r.model.B, "2");
    EXPECT_TRUE(r.model.ImportEnabled);
    EXPECT_TRUE(r.model.ValidVisible);
    EXPECT_EQ(r.model.ValidText.rfind("1-Block cover: ", 0), 0u) << r.model.ValidText;

    ASSERT_TRUE(r.model.Import());
    EXPECT_EQ(r.CoverPoints(), (std::vector<std::vector<int>>{{1, 2, 3, 5}, {2, 3, 4, 5}}));
    const TMainSettings& s = r.p.Settings;
    EXPECT_EQ(s.SelectedNumbers(), (TShortIntArray{3, 8, 17, 22, 40}));
    EXPECT_EQ(s.Balls, 40);
    EXPECT_EQ(s.v, 5);
    EXPECT_EQ(s.k, 4);
    EXPECT_EQ(s.b, 2);
    EXPECT_EQ(r.p.Env.RunState(), rsImported);
    EXPECT_FALSE(r.p.Anneal.FilteredImport);
    EXPECT_EQ(r.model.Progress, 100);
    EXPECT_FALSE(r.model.ControlsEnabled);
    // No box is shown because the text has no duplicate blocks and the clipboard source has no
    // auto-save question.
    EXPECT_TRUE(r.host.Boxes.empty());
}

TEST(CoverImport, RaisedVKeepsTheBlocksOnTheImportedPoints) {
    TImportRig r;
    r.TestClipboard("3 8 17 40\r\n8 17 22 40\r\n");
    // Raising v to 8 keeps the blocks on points 1 to 5; only the rank space grows, so ranks are
    // computed with v = 8.
    r.model.SetV(8);
    ASSERT_TRUE(r.model.Import());
    EXPECT_EQ(r.p.Cover.Params.CurrentPointCount, 8);
    EXPECT_EQ(r.CoverRanks(), (std::vector<int32_t>{Rank({1, 2, 3, 5}, 8), Rank({2, 3, 4, 5}, 8)}));
    // A higher total than the balls keeps the balls.
    EXPECT_EQ(r.p.Settings.Balls, 49);
}

TEST(CoverImport, DuplicatesAreAskedAboutOnce) {
    // {1,2,3} appears three times, once written as "3 2 1", so duplicates are found after sorting
    // each line.
    const std::string text = "1 2 3\n1 2 3\n2 3 4\n3 2 1\n";
    struct TCase {
        bool Keep;
        std::vector<std::vector<int>> Blocks;
    };
    for (const TCase& c : {TCase{true, {{1, 2, 3}, {1, 2, 3}, {2, 3, 4}, {1, 2, 3}}},
                           TCase{false, {{1, 2, 3}, {2, 3, 4}}}}) {
        TImportRig r;
        r.TestClipboard(text);
        // A single question is expected: keeping gives all four blocks, and refusing keeps the
        // first copy in source order.
        r.host.Answers = {c.Keep, !c.Keep}; // a second question would get the other answer
        ASSERT_TRUE(r.model.Import());
        EXPECT_EQ(r.CoverPoints(), c.Blocks) << "keep " << c.Keep;
        EXPECT_EQ(r.host.Boxes,
                  std::vector<std::string>{std::string("confirm: ") + DuplicatesQuestion});
        EXPECT_EQ(r.p.Settings.b, static_cast<int>(c.Blocks.size()));
    }
}

TEST(CoverImport, ImportWithoutValidTestChangesNothing) {
    TImportRig r;
    r.model.SetUp(SourceClipboard);
    // The clipboard import has no file row; Test waits for text on the clipboard.
    EXPECT_EQ(r.model.Title, "Import covering from clipboard");
    EXPECT_FALSE(r.model.FileRowVisible);
    EXPECT_FALSE(r.model.TestAvailable(false));
    EXPECT_TRUE(r.model.TestAvailable(true));
    // std::nullopt stands for an empty clipboard, so Test fails and Import stays disabled.
    EXPECT_FALSE(r.model.Test(std::nullopt));
    EXPECT_FALSE(r.model.ImportEnabled);
    r.host.Boxes.clear();
    EXPECT_FALSE(r.model.Import());
    // Import without a passed Test only shows "Invalid data!"; the covering, the run state and the
    // enabled controls are left as they were.
    EXPECT_EQ(r.host.Boxes, std::vector<std::string>{"error: Invalid data!"});
    EXPECT_EQ(r.p.Cover.BlockCount(), 0);
    EXPECT_EQ(r.p.Env.RunState(), rsCleared);
    EXPECT_TRUE(r.model.ControlsEnabled);
}

TEST(CoverImport, ParameterCheckDecidesImport) {
    TImportRig r;
    r.TestClipboard("1 2 3\n2 3 4\n3 4 5\n");
    EXPECT_TRUE(r.model.ImportEnabled);
    // t = 5 exceeds k = 3, which the parameter check rejects; t = 2 with m = 3 passes again.
    r.model.SetT(5); // more common points than a block has
    EXPECT_FALSE(r.model.ImportEnabled);
    EXPECT_EQ(r.model.ValidText, "Invalid parameters or too large to handle...");
    r.model.SetT(2);
    r.model.SetM(3);
    EXPECT_TRUE(r.model.ImportEnabled);
    r.model.B = "x"; // a field that cannot be read counts as a failure
    EXPECT_FALSE(r.model.CheckParameters());
}

namespace {

// A mother covering on the numbers 1..6: every 3-subset containing 1 or 2.
std::string MotherText() {
    std::string text;
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b)
            for (int c = b + 1; c <= 6; ++c)
                if (a <= 2)
                    text += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                            "\n";
    return text;
}

// The same 16 blocks as MotherText, ranked with v = 6 for comparing with imported ranks.
std::set<int32_t> MotherRanks() {
    std::set<int32_t> ranks;
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b)
            for (int c = b + 1; c <= 6; ++c)
                if (a <= 2)
                    ranks.insert(Rank(
                        {static_cast<int8_t>(a), static_cast<int8_t>(b), static_cast<int8_t>(c)},
                        6));
    return ranks;
}

} // namespace

// The first question asks whether the mother serves as the initial covering, and Yes takes all of
// it. Otherwise a derived import is offered, and after it the input box asks for a block count
// drawn from the mother. "3" draws 3 blocks, cancel and "three" draw 1, and "0" or "-2" draw 0.
TEST(CoverImportMother, AnswersDecideTheInitialCovering) {
    const std::string asInitial = std::string("confirm: ") + MotherAsInitialQuestion;
    const std::string derived = std::string("confirm: ") + DerivedImportQuestion;
    const std::string input = "input: Covering blocks";
    const std::set<int32_t> mother = MotherRanks();
    const int32_t lowest = *mother.begin();
    struct TCase {
        const char* Name;
        std::deque<bool> Answers;
        std::deque<std::string> Inputs; // empty: the input box is cancelled
        int Blocks;                     // -1: the whole mother covering
        std::vector<std::string> Boxes;
    };
    // In the "No, Yes" case OnDerivedImport is unset, so the derived import adds nothing and the
    // count is still asked.
    const std::vector<TCase> cases = {
        {"No, No, 3", {false, false}, {"3"}, 3, {asInitial, derived, input}},
        {"Yes", {true}, {}, -1, {asInitial}},
        {"No, No, cancel", {false, false}, {}, 1, {asInitial, derived, input}},
        {"No, No, 0", {false, false}, {"0"}, 0, {asInitial, derived, input}},
        {"No, No, -2", {false, false}, {"-2"}, 0, {asInitial, derived, input}},
        {"No, No, text", {false, false}, {"three"}, 1, {asInitial, derived, input}},
        // No face for a second window: a Yes imports nothing, and blocks are drawn.
        {"No, Yes, 2", {false, true}, {"2"}, 2, {asInitial, derived, input}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TImportRig r;
        r.TestClipboard(MotherText());
        r.model.SetMother(true);
        EXPECT_EQ(r.model.ImportCaption(), "Define");
        r.host.Answers = c.Answers;
        r.host.Inputs = c.Inputs;
        ASSERT_TRUE(r.model.Import());
        EXPECT_EQ(r.host.Boxes, c.Boxes);
        EXPECT_TRUE(r.p.Anneal.FilteredImport);
        EXPECT_EQ(r.p.Env.RunState(), rsImported);
        const std::vector<int32_t> allowed(mother.begin(), mother.end());
        // AllowedBlocks holds the mother's ranks in ascending order, whatever the answers were.
        EXPECT_EQ(r.p.Anneal.AllowedBlocks, allowed);
        const std::vector<int32_t> ranks = r.CoverRanks();
        if (c.Blocks < 0) {
            EXPECT_EQ(std::set<int32_t>(ranks.begin(), ranks.end()), mother);
            EXPECT_EQ(ranks.size(), mother.size());
        } else {
            EXPECT_EQ(static_cast<int>(ranks.size()), c.Blocks);
        }
        for (int32_t rank : ranks) EXPECT_TRUE(mother.count(rank)) << rank;
        if (std::string(c.Name) == "No, No, text") {
            // Unreadable input yields exactly the mother's lowest rank.
            EXPECT_EQ(ranks, std::vector<int32_t>{lowest});
        }
        EXPECT_EQ(r.p.Settings.b, static_cast<int>(ranks.size()));
    }
}

TEST(CoverImportMother, MotherModeSurvivesTheRunStart) {
    TImportRig r;
    r.TestClipboard(MotherText());
    r.model.SetMother(true);
    r.model.SetT(2);
    r.model.SetM(2);
    r.host.Answers = {true};
    ASSERT_TRUE(r.model.Import());
    // The first process callback pauses the run, so SetRunState(rsRunning) returns and the state
    // after the run start can be checked.
    r.host.OnProcess = [&](long) {
        if (r.p.Env.RunState() == rsRunning) r.p.Env.SetRunState(rsPaused);
    };
    ASSERT_TRUE(r.p.Env.SetRunState(rsRunning));
    EXPECT_TRUE(r.p.Anneal.FilteredImport);
    EXPECT_EQ(r.p.Anneal.AllowedBlocks.size(), MotherRanks().size());
    // The Clear command ends mother mode.
    ASSERT_TRUE(r.p.Env.SetRunState(rsCleared));
    EXPECT_FALSE(r.p.Anneal.FilteredImport);
}

// The answers No then Yes open a second model, handed to OnDerivedImport, with its parameters
// locked and t and m inherited. {3,4,5} lacks 1 and 2, so the "outside" import keeps only {1,2,3}.
// In the "other v" case the Test fails, nothing is imported and the count prompt draws 4 mother
// blocks.
TEST(CoverImportMother, DerivedImportStartsFromAFileOfMotherBlocks) {
    TTempDir dir;
    struct TCase {
        const char* Name;
        std::string File;
        std::vector<std::string> Errors;
        int Blocks;
        bool InputAsked;
    };
    const std::vector<TCase> cases = {
        {"inside", "1 2 3\n2 5 6\n1 4 6\n", {}, 3, false},
        // The import stops at the first block outside; those before it stay.
        {"outside", "1 2 3\n3 4 5\n1 4 6\n", {"error: " + std::string(NotInMotherError)}, 1, false},
        // Five points against the mother's six: the Test refuses it.
        {"other v",
         "1 2 3\n2 4 5\n",
         {"error: Covering does not match v = 6, k = 3 of mother covering parameters",
          "error: Invalid data!"},
         4,
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = dir.File(std::string(c.Name) + ".txt");
        WriteAll(file, c.File);
        TImportRig r;
        r.TestClipboard(MotherText());
        r.model.SetMother(true);
        r.model.SetT(2);
        r.model.SetM(3);
        r.host.Answers = {false, true};
        r.host.Inputs = {"4"};
        int shown = 0;
        r.model.OnDerivedImport = [&](TCoverImportModel& d) {
            ++shown;
            EXPECT_EQ(d.Title, "Import covering derived from mother");
            EXPECT_FALSE(d.ParametersEnabled);
            EXPECT_FALSE(d.MotherVisible);
            EXPECT_EQ(d.T, 2);
            EXPECT_EQ(d.M, 3);
            d.ChooseFile(file, 1);
            EXPECT_TRUE(d.TestAvailable(false));
            d.Test();
            // In the "outside" case Import stays enabled because the block outside the mother is
            // found only during the import, not by Test.
            EXPECT_EQ(d.ImportEnabled, c.Errors.empty() || c.Blocks == 1);
            d.Import();
        };
        ASSERT_TRUE(r.model.Import());
        EXPECT_EQ(shown, 1);
        std::vector<std::string> errors;
        for (const std::string& b : r.host.Boxes)
            if (b.rfind("error: ", 0) == 0) errors.push_back(b);
        EXPECT_EQ(errors, c.Errors);
        EXPECT_EQ(r.p.Cover.BlockCount(), c.Blocks);
        EXPECT_EQ(r.BoxesWith("input: "), c.InputAsked ? 1 : 0);
        const std::set<int32_t> mother = MotherRanks();
        for (int32_t rank : r.CoverRanks()) EXPECT_TRUE(mother.count(rank)) << rank;
        EXPECT_TRUE(r.p.Anneal.FilteredImport);
        EXPECT_EQ(r.p.Env.RunState(), rsImported);
    }
}

// With improvement auto-save on, importing a file asks whether to move the save folder to the
// file's folder. The question names the folder with a trailing slash, while Yes stores it without
// one.
TEST(CoverImport, AutoSaveFolderFollowsTheImportedFileWhenAsked) {
    TTempDir dir;
    const std::string file = dir.File("c.txt");
    WriteAll(file, "1 2 3\n2 3 4\n");
    for (bool yes : {true, false}) {
        TImportRig r;
        r.p.Options.ImprovementAutoSaveMode = true;
        r.p.Options.ImprovementAutoSaveDir = "/elsewhere/";
        r.model.SetUp(SourceFile);
        r.model.ChooseFile(file, 1);
        ASSERT_TRUE(r.model.Test());
        r.host.Answers = {yes};
        ASSERT_TRUE(r.model.Import());
        const std::string folder = dir.Path.string();
        EXPECT_EQ(r.host.Boxes,
                  std::vector<std::string>{"confirm: " +
                                           AutoSaveRedirectQuestion(folder + "/", "/elsewhere/")});
        EXPECT_EQ(r.p.Options.ImprovementAutoSaveDir, yes ? folder : "/elsewhere/");
    }
    // The question text holds the literal pair "\n\r" between its sentences.
    EXPECT_NE(AutoSaveRedirectQuestion("a/", "b").find("active.\n\rThe imported"),
              std::string::npos);
}

// ClearForImport asks ClearCoveringQuestion and returns the answer; only Yes clears the two
// imported blocks and sets rsCleared.
TEST(CoverImport, EntryPointClearsOnlyWhenAllowed) {
    for (bool yes : {false, true}) {
        TImportRig r;
        r.TestClipboard("1 2 3\n2 3 4\n");
        ASSERT_TRUE(r.model.Import());
        r.host.Boxes.clear();
        r.host.Answers = {yes};
        EXPECT_EQ(ClearForImport(r.p), yes);
        EXPECT_EQ(r.host.Boxes,
                  std::vector<std::string>{std::string("confirm: ") + ClearCoveringQuestion});
        EXPECT_EQ(r.p.Env.RunState(), yes ? rsCleared : rsImported);
        EXPECT_EQ(r.p.Cover.BlockCount(), yes ? 0 : 2);
    }
}
