#pragma once
// The selection rules of the numbers frame, without widgets: which numbers exist,
// their states (0 not selected, 1 selected, 2 the second state), the limits, the
// disabled numbers, the click steps, and the hint, copy and paste texts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::ui {

class TNumbersSelection {
  public:
    static constexpr int MaxNumbers = 100;
    using TStates = std::array<uint8_t, MaxNumbers>; // position p-1 for number First+p-1

    // count is kept within 1..100. All states become 0; the disabled flags stay.
    void Setup(int count, int first);
    // Applied only when both are non-negative and their sum fits the count.
    bool SetLimits(int maxSecond, int maxSelected);

    int Count() const { return NumberCount; }
    int First() const { return FirstNumber; }
    int Last() const { return FirstNumber + NumberCount - 1; }
    int MaxSelected() const { return MaxSel; }
    int MaxSecond() const { return MaxSec; }
    bool HasNumber(int number) const { return number >= FirstNumber && number <= Last(); }
    // 0 for a number without a button.
    uint8_t State(int number) const;
    bool Disabled(int number) const;

    int SelectedCount() const { return CountState(1); }
    int SecondCount() const { return CountState(2); }
    TStates States() const { return State_; }
    // All states 0, then the numbers in ascending order take their byte's state while
    // the limits allow (a byte above 2 counts as 0; disabled numbers stay 0).
    void SetStates(const TStates& states);
    // All states 0, then the listed numbers in list order are selected while fewer
    // than MaxSelected are.
    void SelectNumbers(const std::vector<int>& numbers);
    void Clear() { State_.fill(0); }
    // A disabled number loses its state. False for a number outside the positions.
    bool SetDisabled(int number, bool disabled);

    // Click: 0 -> 1 -> 2 -> 0, skipping states the limits do not allow. Backward:
    // 0 -> 2 -> 1 -> 0. True when the state changed.
    bool StepForward(int number) { return Step(number, true); }
    bool StepBackward(int number) { return Step(number, false); }

    int RemainingCount() const;
    // Ascending.
    std::vector<int> SelectedNumbers() const;
    std::string HintText() const;
    // The selected numbers, ascending, separated by single spaces; two digits at
    // least when the highest number of the frame has two.
    std::string CopyText() const;
    // The usable numbers of a pasted text (digit runs, in text order, at most 99).
    std::vector<int> PastedNumbers(std::string_view text) const;
    bool CanPaste(std::string_view text) const { return !PastedNumbers(text).empty(); }

  private:
    int Position(int number) const { return HasNumber(number) ? number - FirstNumber : -1; }
    int CountState(uint8_t state) const;
    bool Available(uint8_t state) const;
    bool Step(int number, bool forward);

    int NumberCount = 49, FirstNumber = 1, MaxSel = 0, MaxSec = 0;
    TStates State_{};
    std::array<bool, MaxNumbers> DisabledFlags{};
};

// The wheel over the buttons: a notch down adds `step` (at most `maximum`); a notch
// up subtracts it, or goes to the top when less than a step and one is left.
int WheelScrollPosition(int position, int maximum, int step, bool down);

} // namespace corvina::ui
