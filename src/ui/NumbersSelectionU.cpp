/*
 * Holds up to 100 number states as one byte per position, where position = number − FirstNumber,
 * with a disabled flag per position. SetStates, SelectNumbers and Step each keep the counts within
 * MaxSel and MaxSec. SetLimits only checks the new limits against the count and leaves existing
 * states alone. Counts, the selected list and the hint, copy and paste texts are all derived from
 * the states of the first NumberCount positions.
 */
#include "NumbersSelectionU.h"

#include <algorithm>
#include <cstdio>

namespace corvina::ui {

// A count of 0 becomes 1 and 150 becomes 100; first is taken as given.
void TNumbersSelection::Setup(int count, int first) {
    NumberCount = std::clamp(count, 1, MaxNumbers);
    FirstNumber = first;
    State_.fill(0);
}

// With 49 numbers, limits of 6 and 43 are accepted, but 6 and 44 are refused and the old limits
// stay.
bool TNumbersSelection::SetLimits(int maxSecond, int maxSelected) {
    if (maxSecond < 0 || maxSelected < 0 || maxSecond + maxSelected > NumberCount) return false;
    MaxSec = maxSecond;
    MaxSel = maxSelected;
    return true;
}

uint8_t TNumbersSelection::State(int number) const {
    const int p = Position(number);
    return p < 0 ? 0 : State_[p];
}

bool TNumbersSelection::Disabled(int number) const {
    const int p = Position(number);
    return p >= 0 && DisabledFlags[p];
}

// Only positions that have a number are counted.
int TNumbersSelection::CountState(uint8_t state) const {
    return static_cast<int>(std::count(State_.begin(), State_.begin() + NumberCount, state));
}

// True when one more number in that state fits its limit: with MaxSel 6 and six selected, state 1
// is not available.
bool TNumbersSelection::Available(uint8_t state) const {
    if (state == 1) return SelectedCount() + 1 <= MaxSel;
    if (state == 2) return SecondCount() + 1 <= MaxSec;
    return true;
}

void TNumbersSelection::SetStates(const TStates& states) {
    State_.fill(0);
    int selected = 0, second = 0;
    for (int p = 0; p < NumberCount; ++p) {
        if (DisabledFlags[p]) continue;
        // The second state is tried first. A byte above 2 matches neither branch and stays 0; so
        // does a byte over its limit.
        if (states[p] == 2 && second < MaxSec) {
            State_[p] = 2;
            ++second;
        } else if (states[p] == 1 && selected < MaxSel) {
            State_[p] = 1;
            ++selected;
        }
    }
}

void TNumbersSelection::SelectNumbers(const std::vector<int>& numbers) {
    State_.fill(0);
    int selected = 0;
    for (int number : numbers) {
        // Duplicates and unusable numbers are skipped without counting: with MaxSel 2, the list 5,
        // 5, 7, 9 selects 5 and 7.
        if (selected >= MaxSel) break;
        const int p = Position(number);
        if (p < 0 || DisabledFlags[p] || State_[p] == 1) continue;
        State_[p] = 1;
        ++selected;
    }
}

bool TNumbersSelection::SetDisabled(int number, bool disabled) {
    // The flags belong to positions, so they hold for a later set-up with more numbers.
    const int p = number - FirstNumber;
    if (p < 0 || p >= MaxNumbers) return false;
    DisabledFlags[p] = disabled;
    if (disabled) State_[p] = 0;
    return true;
}

bool TNumbersSelection::Step(int number, bool forward) {
    const int p = Position(number);
    if (p < 0 || DisabledFlags[p]) return false;
    // A stored byte above 2 is read as state 0.
    const uint8_t old = State_[p] > 2 ? 0 : State_[p];
    uint8_t s = old;
    // State 0 is always available, so at most two skips.
    do s = forward ? (s + 1) % 3 : (s + 2) % 3;
    while (!Available(s));
    State_[p] = s;
    // False when the loop wraps back to the old state, for example when both limits are full and
    // the number is at 0.
    return s != old;
}

int TNumbersSelection::RemainingCount() const {
    return std::max(0, MaxSel - SelectedCount());
}

std::vector<int> TNumbersSelection::SelectedNumbers() const {
    std::vector<int> out;
    for (int p = 0; p < NumberCount; ++p)
        if (State_[p] == 1) out.push_back(FirstNumber + p);
    return out;
}

std::string TNumbersSelection::HintText() const {
    const int r = RemainingCount();
    if (r == 0) return "Numbers selection completed";
    return std::to_string(r) + " number(s) remaining to complete selection";
}

std::string TNumbersSelection::CopyText() const {
    // With Last 49, the selected numbers 5 and 12 copy as "05 12". With Last 9, "%1.1d" prints
    // them without padding.
    const bool twoDigits = Last() >= 10;
    std::string out;
    char buffer[16];
    for (int number : SelectedNumbers()) {
        if (twoDigits)
            std::snprintf(buffer, sizeof buffer, "%2.2d", number);
        else
            std::snprintf(buffer, sizeof buffer, "%1.1d", number);
        if (!out.empty()) out += ' ';
        out += buffer;
    }
    return out;
}

// Any non-digit separates numbers, and leading zeros vanish. With numbers 1 to 49, "3, 07;120"
// gives 3 and 7, because 120 has no button. Disabled numbers are dropped as well.
std::vector<int> TNumbersSelection::PastedNumbers(std::string_view text) const {
    constexpr std::size_t MaxPasted = 99;
    // Any value above this is unusable; saturating keeps long digit runs from overflowing.
    constexpr long long Ceiling = 1000000;
    std::vector<int> out;
    std::size_t i = 0;
    // Only kept numbers count toward the 99; rejected runs do not stop the scan.
    while (i < text.size() && out.size() < MaxPasted) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        long long value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = std::min(Ceiling, value * 10 + (text[i] - '0'));
        if (value < Ceiling && HasNumber(static_cast<int>(value)) &&
            !Disabled(static_cast<int>(value)))
            out.push_back(static_cast<int>(value));
    }
    return out;
}

// With step 8: up from 5 gives 0, and down from 90 with maximum 95 gives 95.
int WheelScrollPosition(int position, int maximum, int step, bool down) {
    if (down) return std::min(position + step, maximum);
    return position > step ? position - step : 0;
}

} // namespace corvina::ui
