/*
 * Implements the values grid over a caller-owned boolean array: row 0 is the header, and row r >=
 * 1 shows the value Min + r - 1 and uses array index r - 1. Activate, SetRows and SetAll write
 * straight into that array, and the Range flag links a range selection to the next single
 * activation.
 */
#include "ValuesSelectionU.h"

#include <algorithm>

#include "core/ErrorsU.h"

namespace corvina::ui {

void TValuesSelection::SetRange(int minValue, int maxValue) {
    Min = minValue;
    Max = maxValue;
}

void TValuesSelection::SetValues(TBooleanArray* values) {
    if (!values) throw ECorvinaError("INTERNAL ERROR: Individual Values setup");
    Values = values;
}

int TValuesSelection::RowCount() const {
    // 64-bit: a range near the ends of int must not overflow into a negative count;
    // the cap keeps a nonsense range from building millions of rows.
    const long long rows = static_cast<long long>(Max) - Min + 2;
    // E.g. Min 3, Max 49 gives 49 - 3 + 2 = 48 rows: the header and 47 values. The defaults (0,
    // -1) or any Max below Min leave only the header.
    return static_cast<int>(std::clamp<long long>(rows, 1, 1 << 24));
}

int TValuesSelection::IndexOf(int row) const {
    if (!Values || row < 1 || row >= RowCount()) return -1;
    const auto index = static_cast<size_t>(row - 1);
    // An array shorter than the range leaves the later rows without an element.
    return index < Values->size() ? static_cast<int>(index) : -1;
}

std::string TValuesSelection::CellText(int row, int column) const {
    if (row == 0) return column == ValueColumn ? "Value" : "Status";
    if (row < 0 || row >= RowCount()) return {};
    if (column == ValueColumn) {
        const int value = Min + row - 1;
        return RowText ? RowText(value) : std::to_string(value);
    }
    return Selected(row) ? "SELECTED" : " ";
}

bool TValuesSelection::Selected(int row) const {
    const int index = IndexOf(row);
    return index >= 0 && (*Values)[static_cast<size_t>(index)];
}

bool TValuesSelection::Activate(bool multiCell, int row, int column) {
    if (multiCell) {
        Range = true;
        return false;
    }
    // After a range selection, the first single activation only collapses it and toggles nothing.
    if (Range) {
        Range = false;
        return false;
    }
    // A value is toggled only from its status column.
    const int index = column == StatusColumn ? IndexOf(row) : -1;
    if (index < 0) return false;
    (*Values)[static_cast<size_t>(index)].flip();
    return true;
}

bool TValuesSelection::SetRows(bool multiCell, int top, int bottom, bool selected) {
    if (!multiCell || !Values) return false;
    if (top > bottom) std::swap(top, bottom);
    bool written = false;
    // Starting at row 1 keeps the header out. The loop stops at the first row past the array's
    // end.
    for (int row = std::max(top, 1); row <= bottom; ++row) {
        const int index = IndexOf(row);
        if (index < 0) break;
        (*Values)[static_cast<size_t>(index)] = selected;
        written = true;
    }
    return written;
}

void TValuesSelection::SetAll(bool selected) {
    if (Values) std::fill(Values->begin(), Values->end(), selected);
}

} // namespace corvina::ui
