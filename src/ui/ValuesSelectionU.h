#pragma once
// The rules of the individual values window, without widgets: the grid's rows and
// texts, the range flag that lets the first click after a range selection only
// collapse it, the toggling of one value and the range and All/None commands. The
// caller's array is edited in place: the window has no cancel.
#include <functional>
#include <string>

#include "core/TypesU.h"

namespace corvina::ui {

class TValuesSelection {
  public:
    // Grid columns: the value (fixed) and its status.
    static constexpr int ValueColumn = 0;
    static constexpr int StatusColumn = 1;

    void SetRange(int minValue, int maxValue);
    // Binds the caller's array; a null array raises ECorvinaError
    // "INTERNAL ERROR: Individual Values setup".
    void SetValues(TBooleanArray* values);
    // Text of a value's row; null gives the decimal number.
    void SetRowText(std::function<std::string(int)> rowText) { RowText = std::move(rowText); }

    int MinValue() const { return Min; }
    int MaxValue() const { return Max; }
    // Grid rows: the header row and one per value (at least the header).
    int RowCount() const;
    // Row 0 is the header; row r >= 1 shows the value Min + r - 1.
    std::string CellText(int row, int column) const;
    // Whether row r >= 1 has its value selected (false outside the array).
    bool Selected(int row) const;

    // Enter, Space or a left-button release. `multiCell`: the selection covers more
    // than one cell. `row`/`column`: the current cell (keys) or the cell under the
    // mouse, -1 for none. Returns true when a value was toggled.
    bool Activate(bool multiCell, int row, int column);
    bool RangeFlag() const { return Range; }

    // Rows top..bottom (in either order) get `selected`; nothing for a single cell.
    // Returns true when the array was written.
    bool SetRows(bool multiCell, int top, int bottom, bool selected);
    void SetAll(bool selected);

  private:
    // Index into the array of a value row, -1 when the row has no element.
    int IndexOf(int row) const;

    int Min = 0;
    int Max = -1;
    TBooleanArray* Values = nullptr;
    std::function<std::string(int)> RowText;
    bool Range = false;
};

} // namespace corvina::ui
