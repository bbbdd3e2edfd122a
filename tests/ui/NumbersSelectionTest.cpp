#include <gtest/gtest.h>

#include "ui/NumbersSelectionU.h"

using namespace corvina::ui;

namespace {

TNumbersSelection Lotto(int balls, int v) {
    TNumbersSelection s;
    s.Setup(balls, 1);
    EXPECT_TRUE(s.SetLimits(0, v));
    return s;
}

} // namespace

// With no second state a click selects while the limit allows and deselects a
// selected number; the backward step does the same.
TEST(NumbersSelection, ClickStepsRespectTheLimit) {
    TNumbersSelection s = Lotto(49, 6);
    EXPECT_EQ(s.HintText(), "6 number(s) remaining to complete selection");
    for (int n : {3, 9, 17, 22, 40, 49}) EXPECT_TRUE(s.StepForward(n)) << n;
    EXPECT_EQ(s.HintText(), "Numbers selection completed");
    EXPECT_FALSE(s.StepForward(5)); // a seventh number
    EXPECT_EQ(s.State(5), 0);
    EXPECT_TRUE(s.StepForward(17)); // deselects
    EXPECT_EQ(s.State(17), 0);
    EXPECT_EQ(s.HintText(), "1 number(s) remaining to complete selection");
    EXPECT_TRUE(s.StepBackward(5));
    EXPECT_EQ(s.State(5), 1);
    EXPECT_TRUE(s.StepBackward(5));
    EXPECT_EQ(s.State(5), 0);
    EXPECT_FALSE(s.StepForward(50)); // no such button
    EXPECT_FALSE(s.StepForward(0));
    EXPECT_EQ(s.SelectedNumbers(), (std::vector<int>{3, 9, 22, 40, 49}));
}

// The full cycle with a second state: forward 0 1 2 0, backward 0 2 1 0, and a state
// whose limit is reached is skipped.
TEST(NumbersSelection, SecondStateCycles) {
    TNumbersSelection s;
    s.Setup(10, 1);
    ASSERT_TRUE(s.SetLimits(1, 2));
    const std::vector<uint8_t> forward{1, 2, 0}, backward{2, 1, 0};
    for (uint8_t want : forward) {
        s.StepForward(4);
        EXPECT_EQ(s.State(4), want);
    }
    for (uint8_t want : backward) {
        s.StepBackward(4);
        EXPECT_EQ(s.State(4), want);
    }
    s.StepForward(4);
    s.StepForward(4); // 4 holds the one second state
    s.StepForward(5); // 5 selected
    s.StepForward(5); // 2 is taken: back to 0
    EXPECT_EQ(s.State(5), 0);
    s.StepBackward(6); // 2 is taken: to 1
    EXPECT_EQ(s.State(6), 1);
    EXPECT_EQ(s.SecondCount(), 1);
    EXPECT_EQ(s.RemainingCount(), 1);
}

TEST(NumbersSelection, LimitsMustFitTheCount) {
    TNumbersSelection s = Lotto(10, 4);
    EXPECT_FALSE(s.SetLimits(1, 10));
    EXPECT_FALSE(s.SetLimits(-1, 3));
    EXPECT_EQ(s.MaxSelected(), 4);
    EXPECT_TRUE(s.SetLimits(0, 10));
    EXPECT_EQ(s.MaxSelected(), 10);
    // A count beyond the hundred buttons is kept at a hundred.
    s.Setup(500, 1);
    EXPECT_EQ(s.Count(), 100);
}

// SetStates takes the lowest numbers first within the limits, skips disabled ones,
// and reads a byte above 2 as 0.
TEST(NumbersSelection, SetStatesAndSelectNumbers) {
    TNumbersSelection s = Lotto(49, 6);
    TNumbersSelection::TStates all{};
    all.fill(1);
    s.SetDisabled(2, true);
    s.SetStates(all);
    EXPECT_EQ(s.SelectedNumbers(), (std::vector<int>{1, 3, 4, 5, 6, 7}));

    TNumbersSelection::TStates some{};
    some[9] = 1;  // 10
    some[19] = 7; // 20: counts as 0
    some[29] = 2; // 30: no room for a second state
    s.SetStates(some);
    EXPECT_EQ(s.SelectedNumbers(), (std::vector<int>{10}));
    EXPECT_EQ(s.State(30), 0);

    // The list's order decides which fit; duplicates, unknown and disabled numbers
    // are passed over.
    s.SelectNumbers({45, 2, 45, 60, 0, 44, 1, 8, 9, 30, 31, 32});
    EXPECT_EQ(s.SelectedNumbers(), (std::vector<int>{1, 8, 9, 30, 44, 45}));
}

// A disabled number loses its state; the flags stay through a new set-up, as when the
// number of balls drops from 49 to 40 and the selection is set again.
TEST(NumbersSelection, DisabledNumbers) {
    TNumbersSelection s = Lotto(49, 6);
    for (int n : {1, 41, 45}) s.StepForward(n);
    for (int i = 1; i <= 99; ++i) s.SetDisabled(i, i > 40);
    EXPECT_EQ(s.SelectedNumbers(), (std::vector<int>{1}));
    EXPECT_FALSE(s.StepForward(42));
    const TNumbersSelection::TStates states = s.States();
    s.Setup(49, 1);
    EXPECT_TRUE(s.Disabled(41));
    s.SetStates(states);
    EXPECT_EQ(s.SelectedNumbers(), (std::vector<int>{1}));
    EXPECT_FALSE(s.SetDisabled(101, true));
    EXPECT_FALSE(s.SetDisabled(0, true));
}

TEST(NumbersSelection, CopyTextDigits) {
    struct Case {
        int balls;
        std::vector<int> picks;
        const char* text;
    };
    const Case cases[] = {
        {9, {7, 3}, "3 7"},        {10, {3, 7}, "03 07"}, {49, {42, 3, 17}, "03 17 42"},
        {100, {100, 5}, "05 100"}, {49, {}, ""},
    };
    for (const Case& c : cases) {
        TNumbersSelection s = Lotto(c.balls, 6);
        s.SelectNumbers(c.picks);
        EXPECT_EQ(s.CopyText(), c.text) << c.balls;
    }
}

TEST(NumbersSelection, PastedNumbers) {
    TNumbersSelection s = Lotto(49, 6);
    s.SetDisabled(13, true);
    struct Case {
        const char* text;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"5, 5; 7", {5, 5, 7}},
        {"x12y013\t49 50 0 13", {12, 49}}, // 13 is disabled
        {"50 99 123", {}},
        {"99999999999999999999999 8", {8}}, // an endless digit run is no number
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(s.PastedNumbers(c.text), c.numbers) << c.text;
    EXPECT_FALSE(s.CanPaste("50 51"));
    EXPECT_TRUE(s.CanPaste("a1"));

    // At most 99 usable numbers, in text order.
    std::string many;
    for (int i = 0; i < 120; ++i) many += std::to_string(i % 49 + 1) + " ";
    const std::vector<int> got = s.PastedNumbers(many);
    EXPECT_EQ(got.size(), 99u);
    EXPECT_EQ(got.front(), 1);

    // "5, 5; 7" with room for six: 5 and 7, four to go.
    s.SelectNumbers(s.PastedNumbers("5, 5; 7"));
    EXPECT_EQ(s.SelectedNumbers(), (std::vector<int>{5, 7}));
    EXPECT_EQ(s.HintText(), "4 number(s) remaining to complete selection");
}

TEST(NumbersSelection, WheelSteps) {
    EXPECT_EQ(WheelScrollPosition(0, 100, 8, true), 8);
    EXPECT_EQ(WheelScrollPosition(95, 100, 8, true), 100);
    EXPECT_EQ(WheelScrollPosition(20, 100, 8, false), 12);
    EXPECT_EQ(WheelScrollPosition(8, 100, 8, false), 0);
    EXPECT_EQ(WheelScrollPosition(9, 100, 8, false), 1);
}
