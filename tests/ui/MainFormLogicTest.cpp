/*
 * Tests the main window's pure helper functions directly, without building a window: the L rate
 * arrows, input parsing and text, the bias slider captions, the parameter summary, and which menu
 * items are enabled in each run state. The L rate is held in hundredths of a percent, so 9950 is
 * 99.5 % and 10000 is 100 %. Each case feeds fixed values and compares against exact results.
 */
#include <gtest/gtest.h>

#include "ui/MainFormLogicU.h"

using namespace corvina;
using namespace corvina::ui;

// The arrows go to the next whole percent and stay within 1 % .. 100 %.
TEST(MainFormLogic, LRateArrows) {
    struct TCase {
        int32_t from;
        bool up;
        int32_t to;
    } cases[] = {{9950, true, 10000}, {9950, false, 9900}, {100, false, 100}, {10000, true, 10000},
                 {1, true, 100},      {1, false, 100},     {150, false, 100}, {200, false, 100},
                 {201, false, 200},   {5000, true, 5100}};
    for (const TCase& c : cases)
        EXPECT_EQ(LRateArrow(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

TEST(MainFormLogic, LRateInputAndText) {
    int32_t value = -1;
    // The text is in percent and is stored in hundredths: "12.5" → 1250. " 0.014 " is trimmed and
    // 1.4 hundredths rounds to 1.
    EXPECT_TRUE(LRateFromInput("12.5", 10000, value));
    EXPECT_EQ(value, 1250);
    EXPECT_TRUE(LRateFromInput(" 0.014 ", 10000, value)); // rounded to hundredths
    EXPECT_EQ(value, 1);
    // The second argument is the current value; "100" equals 10000, so nothing is returned.
    EXPECT_FALSE(LRateFromInput("100", 10000, value)); // no change
    EXPECT_FALSE(LRateFromInput("abc", 10000, value));
    EXPECT_FALSE(LRateFromInput("", 10000, value));
    // The range is the caller's check: 0 and 150 come back, and are refused there.
    ASSERT_TRUE(LRateFromInput("150", 10000, value));
    EXPECT_FALSE(LRateValid(value));
    ASSERT_TRUE(LRateFromInput("0", 10000, value));
    EXPECT_FALSE(LRateValid(value));
    // The text drops trailing zeros: 9950 → "99.5", 10000 → "100", 1 → "0.01".
    EXPECT_EQ(LRateText(9950), "99.5");
    EXPECT_EQ(LRateText(10000), "100");
    EXPECT_EQ(LRateText(1), "0.01");
}

TEST(MainFormLogic, BiasCaptionsAtTheLevelBoundaries) {
    // The expansion bands are: up to -751 V. Low, -750..-251 Low, -250..250 Normal, 251..750 High,
    // and 751 up V. High. The tension bands below split at the same points, named Stiff and Loose.
    const std::pair<int, const char*> expansion[] = {
        {-999, "Expand : V. Low -999"}, {-751, "Expand : V. Low -751"}, {-750, "Expand : Low -750"},
        {-251, "Expand : Low -251"},    {-250, "Expand : Normal -250"}, {0, "Expand : Normal 0"},
        {250, "Expand : Normal 250"},   {251, "Expand : High 251"},     {750, "Expand : High 750"},
        {751, "Expand : V. High 751"},  {1000, "Expand : V. High 1000"}};
    for (auto [position, text] : expansion) EXPECT_EQ(BiasExpansionCaption(position), text);
    const std::pair<int, const char*> tension[] = {
        {-1000, "Tension : V. Stiff -1000"}, {-751, "Tension : V. Stiff -751"},
        {-750, "Tension : Stiff -750"},      {-250, "Tension : Normal -250"},
        {251, "Tension : Loose 251"},        {1000, "Tension : V. Loose 1000"}};
    for (auto [position, text] : tension) EXPECT_EQ(BiasTensionCaption(position), text);
}

TEST(MainFormLogic, ParameterSummary) {
    // 20, 6, 4 and 5 feed the caption values checked below. The last value is 10 here, while 0 in
    // the third loop case makes the same four invalid.
    TParameterSummary s = SummarizeParameters(20, 6, 4, 5, 1, 10000, 10);
    EXPECT_TRUE(s.Valid);
    EXPECT_EQ(s.CheckText.rfind("1-Block cover: ", 0), 0u) << s.CheckText;
    EXPECT_EQ(s.InverseText, "Inverse c(20,14,13,15)");
    // C(20,6) = 38760 blocks; one 6-block meets C(6,4)C(14,1) + C(6,5) = 216 5-subsets
    // in at least 4 points: 6 * 216 / 1024 KB.
    EXPECT_EQ(s.MemDemandText, "Each of 38760 blocks requires 1.27 KB");

    // The invalid cases are k = 7 above v = 6, then t = 7 above k = 6 and m = 5, then the valid
    // parameters with the last value 0.
    for (auto p : {std::array<int, 5>{6, 7, 2, 2, 10}, std::array<int, 5>{20, 6, 7, 5, 10},
                   std::array<int, 5>{20, 6, 4, 5, 0}}) {
        s = SummarizeParameters(p[0], p[1], p[2], p[3], 1, 10000, p[4]);
        EXPECT_FALSE(s.Valid) << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
        EXPECT_EQ(s.CheckText, "Invalid parameters or too large to handle...");
        EXPECT_EQ(s.InverseText, "Inverse - Unable to construct");
    }
}

TEST(MainFormLogic, MenuEnablingFollowsTheRunState) {
    // Cleared allows neither Clear nor Save but allows Save Full Construction. Running blocks Exit
    // and Import. Paused allows Clear and the hits windows. Imported allows Clear and Import but
    // not Save.
    const TMenuEnabling cleared = MenuEnabling(rsCleared, 6, 6);
    EXPECT_FALSE(cleared.Clear);
    EXPECT_TRUE(cleared.SaveFullConstruction);
    EXPECT_TRUE(cleared.ResetFilters);
    EXPECT_FALSE(cleared.Save);
    EXPECT_FALSE(cleared.BlockWindows);
    const TMenuEnabling running = MenuEnabling(rsRunning, 6, 6);
    EXPECT_FALSE(running.Exit);
    EXPECT_FALSE(running.Import);
    EXPECT_TRUE(running.Save && running.AddBlocks && running.Restart);
    EXPECT_FALSE(running.LRateLabel);
    EXPECT_FALSE(running.Hits);
    const TMenuEnabling paused = MenuEnabling(rsPaused, 6, 6);
    EXPECT_TRUE(paused.Clear && paused.Hits && paused.HitsFiltered && paused.Copy);
    EXPECT_FALSE(paused.ResetFilters);
    // With the trailing arguments 6 and 5, filtered hits stay off even while paused.
    EXPECT_FALSE(MenuEnabling(rsPaused, 6, 5).HitsFiltered); // only with k = m
    const TMenuEnabling imported = MenuEnabling(rsImported, 6, 6);
    EXPECT_TRUE(imported.Clear && imported.ResetFilters && imported.Import);
    EXPECT_FALSE(imported.Save || imported.Restart);
}
