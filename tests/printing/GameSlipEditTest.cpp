/*
 * Tests the game slip editor and the free functions it works with. GridPoints places numbered
 * points on a grid, and TGameSlipEditor builds and edits a set-up of fields and panels, with its
 * setters returning the clamped count they stored. Problems lists what stops saving, and
 * PaperLayout turns a set-up into marks on paper. Edits go through the editor's Setup reference,
 * so the tests change the record in place and read the results from it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "printing/GameSlipEditU.h"

using namespace corvina::printing;

TEST(GameSlipEdit, NewSetupIsUsableAsItIs) {
    const TPresetListRecord s = TGameSlipEditor::NewSetup("Lotto");
    TGameSlipEditor editor;
    editor.Load(s);
    EXPECT_TRUE(editor.Problems().empty());
    // A new set-up has one field of 49 balls with 6 drawn, and five panels marked with filled
    // rectangles.
    EXPECT_EQ(s.Fields, (std::vector<TSlipField>{{49, 6}}));
    ASSERT_EQ(s.Panels.size(), 5u);
    EXPECT_EQ(s.TotalPanels, 5);
    EXPECT_EQ(s.MarkType, static_cast<uint8_t>(TMarkType::FilledRect));
    // Side by side, none overlapping the next: a panel's numbers end before it starts.
    for (size_t p = 0; p + 1 < s.Panels.size(); ++p) {
        EXPECT_EQ(s.Panels[p].TopY, s.Panels[p + 1].TopY);
        // A panel's right edge is its TopX plus its largest number X plus the mark width, and it
        // must stay left of the next panel's TopX.
        double right = 0;
        for (const TSlipPoint& n : s.Panels[p].Numbers[0]) right = std::max(right, n.X);
        EXPECT_LT(s.Panels[p].TopX + right + s.MarkWidth, s.Panels[p + 1].TopX);
    }
    // Every mark lands on an A4 sheet (210 x 297 mm).
    for (const TPaperMark& m : PaperLayout(s)) {
        EXPECT_GT(m.X - m.Width / 2, 0);
        EXPECT_LT(m.X + m.Width / 2, 210);
        EXPECT_LT(m.Y + m.Height / 2, 297);
    }
}

TEST(GameSlipEdit, GridByRowsAndByColumns) {
    // Grid values read, in order, as origin x, origin y, columns, x step, y step and the by-rows
    // flag, as the cases trace. By rows from (1, 2) with 7 columns, number 8 is index 7, which is
    // row 1, column 0, so it lands at (1, 2 + 4) = (1, 6). By columns, 10 numbers in 3 columns
    // need 4 rows. Number 10 is index 9, which is column 9 / 4 = 2 and row 9 % 4 = 1, so it lands
    // at (10, 4).
    const struct {
        TNumberGrid grid;
        int count, number;
        TSlipPoint at;
    } cases[] = {
        {{1, 2, 7, 5, 4, true}, 49, 1, {1, 2}},   {{1, 2, 7, 5, 4, true}, 49, 7, {31, 2}},
        {{1, 2, 7, 5, 4, true}, 49, 8, {1, 6}},   {{1, 2, 7, 5, 4, true}, 49, 49, {31, 26}},
        {{0, 0, 3, 5, 4, false}, 10, 4, {0, 12}}, // 4 rows for 10 numbers in 3 columns
        {{0, 0, 3, 5, 4, false}, 10, 5, {5, 0}},  {{0, 0, 3, 5, 4, false}, 10, 10, {10, 4}},
        {{0, 0, 0, 5, 4, true}, 3, 3, {0, 8}}, // no columns: one column
    };
    for (const auto& c : cases) {
        const TPointsList points = GridPoints(c.grid, c.count);
        ASSERT_EQ(points.size(), static_cast<size_t>(c.count));
        EXPECT_EQ(points[static_cast<size_t>(c.number) - 1], c.at)
            << c.count << " numbers, number " << c.number << (c.grid.ByRows ? " by rows" : "");
    }
    // A count of 0 gives no points.
    EXPECT_TRUE(GridPoints(TNumberGrid{}, 0).empty());
}

TEST(GameSlipEdit, BallCountChangesKeepPositionsAndDrawnBelowTotal) {
    TGameSlipEditor editor;
    editor.StartNew("x");
    TPresetListRecord& s = editor.Setup();
    // Moving number 3 of panel 4 lets the test check that later ball-count changes keep existing
    // positions.
    s.Panels[3].Numbers[0][2] = {77, 88};
    // Each setter returns the value it stored. Six balls push the drawn count down from 6 to 5, so
    // drawn stays below total.
    EXPECT_EQ(editor.SetTotalBalls(1, 6), 6);
    EXPECT_EQ(s.Fields[0].DrawnBalls, 5);
    EXPECT_EQ(editor.SetTotalBalls(1, 50), 50);
    EXPECT_EQ(s.Panels[3].Numbers[0][2], (TSlipPoint{77, 88}));
    // Growing to 50 keeps the moved point and places the new number 50 where a default grid puts
    // it.
    EXPECT_EQ(s.Panels[3].Numbers[0][49], GridPoints(TNumberGrid{}, 50)[49]);
    // The total is clamped to between 2 and 99, and drawn balls are held to 12 here. A field that
    // does not exist gives 0.
    EXPECT_EQ(editor.SetTotalBalls(1, 1), 2);
    EXPECT_EQ(s.Fields[0].DrawnBalls, 1);
    EXPECT_EQ(editor.SetTotalBalls(1, 500), 99);
    EXPECT_EQ(editor.SetDrawnBalls(1, 40), 12);
    EXPECT_EQ(editor.SetTotalBalls(3, 10), 0); // no such field
    for (const TPanelRecord& p : s.Panels) EXPECT_EQ(p.Numbers[0].size(), 99u);
    EXPECT_TRUE(editor.Problems().empty());
}

TEST(GameSlipEdit, SecondFieldGoesBelowTheFirstAndLeavesAgain) {
    TGameSlipEditor editor;
    editor.StartNew("x");
    // A request for 3 fields yields 2, and every panel gets a second number list sized to the new
    // field's total.
    EXPECT_EQ(editor.SetTotalFields(3), 2);
    const TPresetListRecord& s = editor.Setup();
    ASSERT_EQ(s.Fields.size(), 2u);
    double firstBottom = 0, secondTop = 1e9;
    for (const TPanelRecord& p : s.Panels) {
        ASSERT_EQ(p.Numbers.size(), 2u);
        ASSERT_EQ(p.Numbers[1].size(), static_cast<size_t>(s.Fields[1].TotalBalls));
        for (const TSlipPoint& n : p.Numbers[0]) firstBottom = std::max(firstBottom, n.Y);
        for (const TSlipPoint& n : p.Numbers[1]) secondTop = std::min(secondTop, n.Y);
    }
    // Larger Y is lower on the slip, so the smallest Y of field 2 must exceed the largest Y of
    // field 1 across all panels.
    EXPECT_GT(secondTop, firstBottom);
    EXPECT_TRUE(editor.Problems().empty());
    // A request for 0 fields clamps to 1, and every panel drops its second number list.
    EXPECT_EQ(editor.SetTotalFields(0), 1);
    EXPECT_EQ(s.TotalFields, 1);
    for (const TPanelRecord& p : s.Panels) EXPECT_EQ(p.Numbers.size(), 1u);
}

TEST(GameSlipEdit, PanelsGrowByTheLastStepAndCopyTheLastPanel) {
    TGameSlipEditor editor;
    editor.StartNew("x");
    TPresetListRecord& s = editor.Setup();
    editor.SetTotalPanelMarks(1);
    // This placement steps 0 across and 30 down from (10, 20). Growing keeps that step, so panel 7
    // (index 6) sits at 20 + 6 * 30 = 200.
    editor.PlacePanels({10, 20, 0, 30}); // one below the other
    s.Panels[4].Numbers[0][0] = {1.25, 2.5};
    s.Panels[4].Marks[0] = {9, 9};
    // The two new panels copy panel 5, the last panel before growing, including its moved number
    // and its mark.
    EXPECT_EQ(editor.SetTotalPanels(7), 7);
    ASSERT_EQ(s.Panels.size(), 7u);
    EXPECT_EQ(s.Panels[6].TopX, 10);
    EXPECT_EQ(s.Panels[6].TopY, 200);
    EXPECT_EQ(s.Panels[6].Numbers, s.Panels[4].Numbers);
    EXPECT_EQ(s.Panels[6].Marks, (TPointsList{{9, 9}}));
    // A request for 0 panels clamps to 1.
    EXPECT_EQ(editor.SetTotalPanels(0), 1);
    EXPECT_EQ(s.TotalPanels, 1);
    EXPECT_EQ(editor.SetTotalPanels(2), 2);
    EXPECT_EQ(s.Panels[1].TopX, s.Panels[0].TopX + 40); // one panel: 40 to the right
    // CopyToAllPanels takes a 1-based panel number and returns false for panel 3 when only 2
    // panels exist.
    EXPECT_TRUE(editor.CopyToAllPanels(1));
    EXPECT_FALSE(editor.CopyToAllPanels(3));
    EXPECT_TRUE(editor.Problems().empty());
}

TEST(GameSlipEdit, FillNumbersAndCopyToAllPanels) {
    TGameSlipEditor editor;
    editor.StartNew("x");
    TNumberGrid grid{2, 3, 10, 6, 5, false};
    // FillNumbers takes a 1-based panel and then a 1-based field. Panel 6 of 5 and field 2 of 1
    // return false, and only panel 2 gets the grid until it is copied to all panels.
    EXPECT_TRUE(editor.FillNumbers(2, 1, grid));
    EXPECT_FALSE(editor.FillNumbers(6, 1, grid));
    EXPECT_FALSE(editor.FillNumbers(1, 2, grid));
    const TPresetListRecord& s = editor.Setup();
    EXPECT_EQ(s.Panels[1].Numbers[0], GridPoints(grid, 49));
    EXPECT_NE(s.Panels[0].Numbers[0], GridPoints(grid, 49));
    EXPECT_TRUE(editor.CopyToAllPanels(2));
    for (const TPanelRecord& p : s.Panels) EXPECT_EQ(p.Numbers[0], GridPoints(grid, 49));
}

TEST(GameSlipEdit, ProblemsThatStopSaving) {
    // Each case breaks one rule in an otherwise new set-up: a zero or negative multiplier, zero
    // mark width, mark type 4, type 3 without a letter, type 2 with a negative radius,
    // transparency 101, an empty name, or no panels.
    const struct {
        const char* what;
        std::function<void(TGameSlipEditor&)> change;
    } cases[] = {
        {"multiplier 0", [](TGameSlipEditor& e) { e.Setup().MultiplierX = 0; }},
        {"negative multiplier", [](TGameSlipEditor& e) { e.Setup().MultiplierY = -1; }},
        {"mark width 0", [](TGameSlipEditor& e) { e.Setup().MarkWidth = 0; }},
        {"mark type 4", [](TGameSlipEditor& e) { e.Setup().MarkType = 4; }},
        {"letter mark without a letter",
         [](TGameSlipEditor& e) {
             e.Setup().MarkType = 3;
             e.Setup().MarkLetter.clear();
         }},
        {"negative radius",
         [](TGameSlipEditor& e) {
             e.Setup().MarkType = 2;
             e.Setup().MarkRadius = -1;
         }},
        {"transparency 101", [](TGameSlipEditor& e) { e.Setup().MarkTransparency = 101; }},
        {"blank name", [](TGameSlipEditor& e) { e.Setup().PresetName.clear(); }},
        {"no panels",
         [](TGameSlipEditor& e) {
             e.Setup().Panels.clear();
             e.Setup().TotalPanels = 0;
         }},
    };
    for (const auto& c : cases) {
        TGameSlipEditor editor;
        editor.StartNew("x");
        c.change(editor);
        EXPECT_FALSE(editor.Problems().empty()) << c.what;
    }
}

TEST(GameSlipEdit, PaperPositionsFollowTheMultipliers) {
    TPresetListRecord s = TGameSlipEditor::NewSetup("x");
    TGameSlipEditor editor;
    editor.Load(s);
    editor.SetTotalPanels(2);
    editor.SetTotalPanelMarks(1);
    editor.SetTotalExtraMarks(1);
    // s takes a copy of the editor's set-up, so the changes below touch only the record passed to
    // PaperLayout.
    s = editor.Setup();
    s.TopX = 1;
    s.TopY = 2;
    s.MultiplierX = 10;   // centimetres across
    s.MultiplierY = 25.4; // inches down
    s.MarkWidth = 0.5;
    s.MarkHeight = 0.25;
    s.Panels[1].TopX = 3;
    s.Panels[1].TopY = 4;
    s.Panels[1].Numbers[0][9] = {0.5, 0.75};
    s.Panels[1].Marks[0] = {2, 1};
    s.ExtraMarks[0] = {6, 7};
    const std::vector<TPaperMark> layout = PaperLayout(s);
    // The layout holds two panels of 49 numbers, one mark per panel and one extra mark.
    ASSERT_EQ(layout.size(), 2u * 49 + 2 + 1);
    // The layout lists each panel's numbers and then its marks. Panel 2's number 10 therefore
    // comes after panel 1's 49 numbers and its one mark, at 49 + 1 + 9.
    const TPaperMark& number = layout[49 + 1 + 9]; // panel 2's number 10
    EXPECT_EQ(number.Kind, TPaperMark::mkNumber);
    EXPECT_EQ(number.Panel, 2);
    EXPECT_EQ(number.Number, 10);
    // Paper X adds the slip, panel and point offsets and scales the sum by MultiplierX: (1 + 3 +
    // 0.5) * 10 = 45. Mark sizes scale the same way: 0.5 * 10 = 5 and 0.25 * 25.4 = 6.35.
    EXPECT_DOUBLE_EQ(number.X, (1 + 3 + 0.5) * 10);
    EXPECT_DOUBLE_EQ(number.Y, (2 + 4 + 0.75) * 25.4);
    EXPECT_DOUBLE_EQ(number.Width, 5);
    EXPECT_DOUBLE_EQ(number.Height, 6.35);
    const TPaperMark& mark = layout[49 + 1 + 49];
    EXPECT_EQ(mark.Kind, TPaperMark::mkPanelMark);
    EXPECT_DOUBLE_EQ(mark.X, (1 + 3 + 2) * 10);
    const TPaperMark& extra = layout.back();
    EXPECT_EQ(extra.Kind, TPaperMark::mkExtraMark);
    // Extra marks take no panel offset: (1 + 6) * 10.
    EXPECT_DOUBLE_EQ(extra.X, (1 + 6) * 10);
    EXPECT_DOUBLE_EQ(extra.Y, (2 + 7) * 25.4);
}
