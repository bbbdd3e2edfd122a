#pragma once
// TValuesForm: the "Values" window, in which the user picks the individual allowed
// values of one filter. Each value is a row marked "SELECTED" or not; the caller's
// array is edited in place and closing keeps every change (there is no cancel). The
// rules live in TValuesSelection; the window shows them and forwards keys, clicks,
// its menu and its buttons.
#include <QDialog>
#include <QPixmap>
#include <QString>
#include <functional>

#include "core/TypesU.h"

class QMenu;
class QTableWidget;

namespace corvina::ui {

class TValuesForm : public QDialog {
    Q_OBJECT
  public:
    explicit TValuesForm(QWidget* parent = nullptr);
    ~TValuesForm() override;

    void SetRange(int minValue, int maxValue);
    // Raises ECorvinaError "INTERNAL ERROR: Individual Values setup" for null.
    void SetValues(TBooleanArray* values);
    // Text of a value's row; null gives the decimal number.
    void SetRowText(std::function<QString(int)> rowText);
    // Fills the grid: one row per value below the header.
    void UpdateRows();

    // The grid's rows including the header row, and the text of a cell in those
    // coordinates (row 0 is the header).
    int RowCount() const;
    QString CellText(int row, int column) const;
    bool RangeFlag() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    class TGrid;
    struct TImpl;

    // Enter, Space or a left-button release on the grid.
    void Activate(int row, int column);
    void SetSelectionTo(bool selected);
    void Repaint();
    // Column widths, row heights and the window's width follow the font.
    void UpdateMetrics();

    TImpl* D;
};

// Shows the window modally, centred on `parent`, for the values minValue..maxValue
// and the caller's array (one element per value, edited in place). `rowText` may be
// null (decimal numbers).
void EditIndividualValues(QWidget* parent, int minValue, int maxValue, TBooleanArray& values,
                          std::function<QString(int)> rowText);

// A sample: the Sums range of a 6-number lottery of 49 with a few values selected.
QPixmap GrabValuesForm();

} // namespace corvina::ui
