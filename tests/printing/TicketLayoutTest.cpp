// Laying out a covering's tickets on game slips: how many slips, where each mark goes
// on the paper, and the coverings that do not fit a set-up.
#include <gtest/gtest.h>

#include <optional>

#include "printing/TicketLayoutU.h"

using namespace corvina;
using namespace corvina::printing;

namespace {

// A slip of `panels` panels with one field of `balls` numbers of which `drawn` are
// drawn; number j of a panel sits at (2j, j), the panel's own mark at (1, 1), the
// one extra mark at (3, 4). Every origin and multiplier differs, so that a mix-up of
// X and Y, or a forgotten origin, moves the marks.
TPresetListRecord TestSetup(int panels, int balls = 10, int drawn = 3) {
    TPresetListRecord s;
    s.PresetName = "Test slip";
    s.TotalFields = 1;
    // One field of numbers 1..balls with `drawn` taken per ticket; the refusal messages quote
    // field 1 with these bounds, e.g. numbers 1 to 10 and 3 drawn by default.
    s.Fields = {{balls, drawn}};
    s.TopX = 5;
    s.TopY = 7;
    s.MultiplierX = 2;
    s.MultiplierY = 3;
    s.TotalPanels = panels;
    s.TotalPanelMarks = 1;
    s.TotalExtraMarks = 1;
    for (int p = 0; p < panels; ++p) {
        TPanelRecord panel;
        // Panels sit 50 apart: panel 1 (p = 0) at X 10 and panel 2 at X 60, the two values the
        // coordinate tests add in.
        panel.TopX = 10 + 50 * p;
        panel.TopY = 20;
        panel.Numbers.resize(1);
        // Number j of the field sits at (2j, j), so number 3 in panel 1 lands at x = (5 + 10 + 6)
        // * 2 = 42 and y = (7 + 20 + 3) * 3 = 90.
        for (int j = 1; j <= balls; ++j) panel.Numbers[0].push_back({2.0 * j, 1.0 * j});
        // One panel mark per panel, matching TotalPanelMarks.
        panel.Marks = {{1, 1}};
        s.Panels.push_back(panel);
    }
    // A single extra mark per slip, matching TotalExtraMarks; it is placed without any panel
    // origin.
    s.ExtraMarks = {{3, 4}};
    s.MarkType = MarkEllipse;
    // Sizes are given unscaled and the layout multiplies them, so a width of 1.5 becomes 3.0 with
    // MultiplierX 2.
    s.MarkWidth = 1.5;
    s.MarkHeight = 0.5;
    s.MarkRadius = 0.25;
    s.MarkLetter = "X";
    return s;
}

// Makes `count` blocks of `k` numbers, block b starting at b + 1 and wrapping within 1..10: b = 0
// gives {1, 2, 3}, b = 8 gives {9, 10, 1}. With k above 10 a number repeats, e.g. k = 11 gives
// 1..10 and then 1 again.
std::vector<TShortIntArray> Blocks(int count, int k = 3) {
    std::vector<TShortIntArray> blocks;
    for (int b = 0; b < count; ++b) {
        TShortIntArray block;
        for (int i = 0; i < k; ++i) block.push_back(static_cast<int8_t>((b + i) % 10 + 1));
        blocks.push_back(block);
    }
    return blocks;
}

// Returns a copy of the first mark of this kind, panel and number, or nothing; extra marks are
// looked up with panel 0 and number 0, panel marks with number 0.
std::optional<TTicketMark> FindMark(const TTicketSlip& slip, TTicketMarkKind kind, int panel,
                                    int number) {
    for (const TTicketMark& m : slip.Marks)
        if (m.Kind == kind && m.Panel == panel && m.Number == number) return m;
    return std::nullopt;
}

// Counts the marks of one kind by adding the bool result of each comparison.
int CountMarks(const TTicketSlip& slip, TTicketMarkKind kind) {
    int n = 0;
    for (const TTicketMark& m : slip.Marks) n += m.Kind == kind;
    return n;
}

} // namespace

// Slips needed is blocks over panels rounded up, and the last slip holds the remainder or a full
// set: 5 blocks on 3 panels give 2 slips, the second holding 2 blocks and starting at block 1 * 3
// + 1 = 4.
TEST(TicketLayout, OneBlockPerPanelAsManySlipsAsNeeded) {
    struct {
        int blocks, panels, slips, onLastSlip;
    } cases[] = {{1, 2, 1, 1}, {2, 2, 1, 2}, {3, 2, 2, 1}, {4, 2, 2, 2},
                 {5, 3, 2, 2}, {7, 1, 7, 1}, {10, 5, 2, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blocks << " blocks, " << c.panels << " panels");
        const TPresetListRecord setup = TestSetup(c.panels);
        const TTicketLayout layout = BuildTicketLayout(&setup, Blocks(c.blocks));
        ASSERT_TRUE(layout.Ok()) << layout.Error;
        ASSERT_EQ(static_cast<int>(layout.Slips.size()), c.slips);
        EXPECT_EQ(layout.Slips.back().BlockCount, c.onLastSlip);
        EXPECT_EQ(layout.Slips.back().FirstBlock, (c.slips - 1) * c.panels + 1);
        // Every slip its extra mark; panel marks and numbers only on the panels used.
        for (const TTicketSlip& slip : layout.Slips) {
            EXPECT_EQ(CountMarks(slip, TTicketMarkKind::ExtraMark), 1);
            EXPECT_EQ(CountMarks(slip, TTicketMarkKind::PanelMark), slip.BlockCount);
            // Each block from Blocks has 3 numbers, so there are 3 number marks per panel used.
            EXPECT_EQ(CountMarks(slip, TTicketMarkKind::Number), 3 * slip.BlockCount);
            // Spots list every position of the 10-number field on each used panel, whether marked
            // or not.
            EXPECT_EQ(static_cast<int>(slip.Spots.size()), 10 * slip.BlockCount);
        }
    }
}

TEST(TicketLayout, MarksSitAtOriginsPlusPointTimesMultipliers) {
    const TPresetListRecord setup = TestSetup(2);
    // With 2 panels, slip 1 takes blocks 1 and 2 on panels 1 and 2, and slip 2 takes block 3 alone
    // on panel 1.
    const std::vector<TShortIntArray> blocks = {{1, 2, 3}, {4, 5, 10}, {6, 7, 8}};
    const TTicketLayout layout = BuildTicketLayout(&setup, blocks);
    ASSERT_TRUE(layout.Ok()) << layout.Error;
    ASSERT_EQ(layout.Slips.size(), 2u);
    // x = (5 + panel TopX + 2j) * 2, y = (7 + 20 + j) * 3; panel TopX is 10 or 60.
    struct {
        int slip, panel, number;
        double x, y;
    } numbers[] = {{0, 1, 1, 34, 84},    {0, 1, 3, 42, 90}, {0, 2, 4, 146, 93},
                   {0, 2, 10, 170, 111}, {1, 1, 6, 54, 99}, {1, 1, 8, 62, 105}};
    for (const auto& c : numbers) {
        SCOPED_TRACE(testing::Message() << "slip " << c.slip << " number " << c.number);
        const auto m = FindMark(layout.Slips[c.slip], TTicketMarkKind::Number, c.panel, c.number);
        ASSERT_TRUE(m.has_value());
        EXPECT_DOUBLE_EQ(m->X, c.x);
        EXPECT_DOUBLE_EQ(m->Y, c.y);
    }
    // The unmarked number 9 of panel 2 is where a mark for it would go.
    const TTicketMark& spot = layout.Slips[0].Spots[10 + 8];
    EXPECT_EQ(spot.Panel, 2);
    EXPECT_EQ(spot.Number, 9);
    EXPECT_DOUBLE_EQ(spot.X, (5 + 60 + 18) * 2.0);
    EXPECT_DOUBLE_EQ(spot.Y, (7 + 20 + 9) * 3.0);
    // Block {1, 2, 3} is not in panel 2, and slip 2 has no panel 2.
    EXPECT_FALSE(FindMark(layout.Slips[0], TTicketMarkKind::Number, 2, 1));
    // Slip 2 holds only block 3, so it has no panel 2 mark at all.
    EXPECT_FALSE(FindMark(layout.Slips[1], TTicketMarkKind::PanelMark, 2, 0));

    const auto panelMark = FindMark(layout.Slips[0], TTicketMarkKind::PanelMark, 2, 0);
    ASSERT_TRUE(panelMark.has_value());
    // The panel mark point (1, 1) is added to panel 2's origin: (5 + 60 + 1) * 2 = 132.
    EXPECT_DOUBLE_EQ(panelMark->X, (5 + 60 + 1) * 2.0);
    EXPECT_DOUBLE_EQ(panelMark->Y, (7 + 20 + 1) * 3.0);
    // The extra mark is measured from the slip, without a panel origin.
    for (const TTicketSlip& slip : layout.Slips) {
        const auto extra = FindMark(slip, TTicketMarkKind::ExtraMark, 0, 0);
        ASSERT_TRUE(extra.has_value());
        EXPECT_DOUBLE_EQ(extra->X, (5 + 3) * 2.0);
        EXPECT_DOUBLE_EQ(extra->Y, (7 + 4) * 3.0);
    }
}

TEST(TicketLayout, MarkSizesScaleAndTransparencyStaysInRange) {
    TPresetListRecord setup = TestSetup(1);
    // Transparency is clamped to 0..100: 150 keeps 100 and -5 keeps 0, while values in range pass
    // unchanged.
    struct {
        int32_t transparency, kept;
    } cases[] = {{0, 0}, {40, 40}, {100, 100}, {150, 100}, {-5, 0}};
    for (const auto& c : cases) {
        // The same setup is reused for every case; only its transparency changes.
        setup.MarkTransparency = c.transparency;
        const TTicketLayout layout = BuildTicketLayout(&setup, Blocks(1));
        ASSERT_TRUE(layout.Ok()) << layout.Error;
        EXPECT_EQ(layout.Look.Transparency, c.kept) << c.transparency;
        EXPECT_DOUBLE_EQ(layout.Look.Width, 3.0);  // 1.5 * MultiplierX
        EXPECT_DOUBLE_EQ(layout.Look.Height, 1.5); // 0.5 * MultiplierY
        EXPECT_DOUBLE_EQ(layout.Look.Radius, 0.5); // 0.25 * MultiplierX
        EXPECT_EQ(layout.Look.Type, MarkEllipse);
        EXPECT_EQ(layout.Look.Letter, "X");
    }
}

TEST(TicketLayout, SystemBetsAreLaidOutWithANote) {
    const TPresetListRecord setup = TestSetup(2, 10, 3);
    // Blocks of 3 on a field drawing 3 are plain tickets and get an empty note.
    const TTicketLayout exact = BuildTicketLayout(&setup, Blocks(2, 3));
    ASSERT_TRUE(exact.Ok()) << exact.Error;
    EXPECT_EQ(exact.Note, "");

    // Blocks of 5 are still laid out rather than refused: 3 blocks on 2 panels make 2 slips, and
    // the first slip's two blocks give 2 * 5 = 10 number marks.
    const TTicketLayout system = BuildTicketLayout(&setup, Blocks(3, 5));
    ASSERT_TRUE(system.Ok()) << system.Error;
    EXPECT_EQ(system.Note, "Blocks of 5 numbers on a field of 3 drawn numbers are system bets: "
                           "print them only on slips that take system bets.");
    ASSERT_EQ(system.Slips.size(), 2u);
    EXPECT_EQ(CountMarks(system.Slips[0], TTicketMarkKind::Number), 10);
}

// In the "no position" case block 1 goes on panel 1, which still knows number 9, so only block 2
// on the shortened panel 2 is refused.
TEST(TicketLayout, CoveringsThatDoNotFitAreRefusedWithTheReason) {
    const TPresetListRecord good = TestSetup(2, 10, 3);
    TPresetListRecord shortPanel = good; // panel 2 knows only numbers 1..8
    shortPanel.Panels[1].Numbers[0].resize(8);
    TPresetListRecord noPanels = good;
    noPanels.Panels.clear();
    TPresetListRecord noFields = good;
    noFields.Fields.clear();
    TPresetListRecord flat = good;
    // With MultiplierY 0 every y coordinate would come out as 0.
    flat.MultiplierY = 0;
    TPresetListRecord huge = good; // a file may hold any number
    huge.MarkHeight = 1e300;
    TPresetListRecord far = good;
    // Panel 1's number 1 at X 1e7 gives x = (5 + 10 + 1e7) * 2, far past the 10000 mm limit.
    far.Panels[0].Numbers[0][0].X = 1e7;

    // Each case pairs a set-up and blocks with the exact message expected; blocks and fields are
    // counted from 1 in the messages.
    struct {
        const char* what;
        const TPresetListRecord* setup;
        std::vector<TShortIntArray> blocks;
        const char* error;
    } cases[] = {
        {"no set-up", nullptr, Blocks(2), "No game slip set-up has been chosen."},
        {"empty covering", &good, {}, "The covering has no blocks to print."},
        {"number above the field",
         &good,
         {{1, 2, 3}, {4, 5, 11}},
         "Block 2 holds the number 11, which is not on field 1 of the slip (numbers 1 to 10)."},
        {"number 0",
         &good,
         {{0, 2, 3}},
         "Block 1 holds the number 0, which is not on field 1 of the slip (numbers 1 to 10)."},
        {"more numbers than the field",
         &good,
         {Blocks(1, 11)[0]},
         "Block 1 has 11 numbers, more than the 10 numbers of field 1 of the slip."},
        {"fewer than drawn",
         &good,
         {{1, 2, 3}, {1, 2}},
         "Block 2 has 2 numbers, fewer than the 3 numbers a ticket takes on field 1 of the "
         "slip."},
        {"no position",
         &shortPanel,
         {{1, 2, 9}, {1, 2, 9}},
         "The game slip set-up 'Test slip' has no position for number 9 in panel 2."},
        {"no panels", &noPanels, Blocks(1), "The game slip set-up 'Test slip' has no panel."},
        {"no fields", &noFields, Blocks(1),
         "The game slip set-up 'Test slip' has no field to mark."},
        {"zero multiplier", &flat, Blocks(1),
         "The game slip set-up 'Test slip' needs multipliers above 0."},
        {"huge mark", &huge, Blocks(1),
         "The game slip set-up 'Test slip' places marks or sizes more than 10000 mm from the "
         "paper."},
        {"far position", &far, Blocks(1),
         "The game slip set-up 'Test slip' places marks or sizes more than 10000 mm from the "
         "paper."},
    };
    // A refused layout reports Ok() false, carries the message in Error and holds no slips at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TTicketLayout layout = BuildTicketLayout(c.setup, c.blocks);
        EXPECT_FALSE(layout.Ok());
        EXPECT_EQ(layout.Error, c.error);
        EXPECT_TRUE(layout.Slips.empty());
    }
}
