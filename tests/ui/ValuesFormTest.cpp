// The individual values window: its rules without widgets, then the window driven
// as a user drives it (clicks and drags on the grid, keys, the menu, the buttons).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "ErrorTextU.h"
#include "filters/FilterU.h"
#include "ui/ValuesFormU.h"
#include "ui/ValuesSelectionU.h"

using namespace corvina;
using namespace corvina::ui;
using corvina::testutil::ErrorOf;

namespace {

constexpr const char* SetupError = "INTERNAL ERROR: Individual Values setup";

// ---- The rules.

struct ValuesSelection : ::testing::Test {
    TBooleanArray Values = TBooleanArray(10, false); // the values 5..14
    TValuesSelection S;
    void SetUp() override {
        S.SetRange(5, 14);
        S.SetValues(&Values);
    }
};

TEST_F(ValuesSelection, RowsAndTexts) {
    EXPECT_EQ(S.RowCount(), 11);
    EXPECT_EQ(S.CellText(0, 0), "Value");
    EXPECT_EQ(S.CellText(0, 1), "Status");
    EXPECT_EQ(S.CellText(1, 0), "5");
    EXPECT_EQ(S.CellText(10, 0), "14");
    Values[9] = true;
    EXPECT_EQ(S.CellText(10, 1), "SELECTED");
    EXPECT_EQ(S.CellText(9, 1), " ");
    S.SetRowText([](int v) { return "v" + std::to_string(v); });
    EXPECT_EQ(S.CellText(1, 0), "v5");
    EXPECT_EQ(S.CellText(0, 0), "Value");
}

TEST_F(ValuesSelection, ToggleAndRangeFlag) {
    // Each step: a multi-cell selection?, the row and column; then whether a value was
    // toggled, the true indices and the flag afterwards.
    struct TStep {
        bool Multi;
        int Row, Column;
        bool Toggled;
        std::vector<int> TrueIndices;
        bool Flag;
    };
    const TStep steps[] = {
        {false, 3, 1, true, {2}, false},    // toggles the value 7 on
        {true, 3, 1, false, {2}, true},     // a range selection only sets the flag
        {true, 6, 1, false, {2}, true},     // and keeps it
        {false, 6, 1, false, {2}, false},   // the next single click only clears it
        {false, 6, 1, true, {2, 5}, false}, // the one after toggles
        {false, 6, 1, true, {2}, false},    // and back off
        {false, 3, 0, false, {2}, false},   // the value column never toggles
        {false, 0, 1, false, {2}, false},   // nor the header row
        {false, -1, -1, false, {2}, false}, // nor a release outside the cells
        {false, 11, 1, false, {2}, false},  // nor a row past the last value
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "row " << step.Row << " column " << step.Column);
        EXPECT_EQ(S.Activate(step.Multi, step.Row, step.Column), step.Toggled);
        EXPECT_EQ(S.RangeFlag(), step.Flag);
        std::vector<int> trueIndices;
        for (size_t i = 0; i < Values.size(); ++i)
            if (Values[i]) trueIndices.push_back(static_cast<int>(i));
        EXPECT_EQ(trueIndices, step.TrueIndices);
    }
}

TEST_F(ValuesSelection, RangeCommandsAndAllNone) {
    EXPECT_FALSE(S.SetRows(false, 2, 2, true)); // a single cell: nothing
    EXPECT_EQ(std::count(Values.begin(), Values.end(), true), 0);
    EXPECT_TRUE(S.SetRows(true, 5, 3, true)); // rows in either order
    EXPECT_EQ(Values,
              (TBooleanArray{false, false, true, true, true, false, false, false, false, false}));
    EXPECT_TRUE(S.SetRows(true, 0, 4, false)); // the header row is no value
    EXPECT_EQ(Values,
              (TBooleanArray{false, false, false, false, true, false, false, false, false, false}));
    S.SetAll(true);
    EXPECT_EQ(std::count(Values.begin(), Values.end(), true), 10);
    S.SetAll(false);
    EXPECT_EQ(std::count(Values.begin(), Values.end(), true), 0);
}

TEST_F(ValuesSelection, ShortArrayIsNeverReadOrWrittenPastItsEnd) {
    TBooleanArray shortValues(3, true);
    S.SetValues(&shortValues);
    EXPECT_EQ(S.CellText(3, 1), "SELECTED");
    EXPECT_EQ(S.CellText(4, 1), " ");
    EXPECT_FALSE(S.Activate(false, 8, 1));
    EXPECT_TRUE(S.SetRows(true, 2, 10, false));
    EXPECT_EQ(shortValues, (TBooleanArray{true, false, false}));
}

TEST(ValuesSetup, NullArrayIsAnInternalError) {
    TValuesSelection s;
    EXPECT_EQ(ErrorOf([&] { s.SetValues(nullptr); }), SetupError);
    TValuesForm form;
    EXPECT_EQ(ErrorOf([&] { form.SetValues(nullptr); }), SetupError);
}

// ---- The window.

struct ValuesForm : ::testing::Test {
    TBooleanArray Values = TBooleanArray(259, false); // the sums 21..279
    TValuesForm Form;
    QTableWidget* Grid = nullptr;

    void SetUp() override {
        Form.SetRange(21, 279);
        Form.SetValues(&Values);
        Form.SetRowText(nullptr);
        Form.UpdateRows();
        Form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Grid = Form.findChild<QTableWidget*>("grdValues");
        ASSERT_NE(Grid, nullptr);
    }

    // The centre of a cell in grid rows (row 1 is the first value).
    QPoint Cell(int row, int column) const {
        return Grid->visualRect(Grid->model()->index(row - 1, column)).center();
    }
    void Click(int row, int column) {
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Cell(row, column));
    }
    void Drag(int fromRow, int toRow) {
        QWidget* viewport = Grid->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, Cell(fromRow, 1));
        for (int row = fromRow; row <= toRow; ++row) {
            const QPoint at = Cell(row, 1);
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, Cell(toRow, 1));
    }
    void Press(const char* name) {
        auto* button = Form.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Trigger(const char* name) {
        auto* action = Form.findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // The values that are true, as sums.
    std::vector<int> Chosen() const {
        std::vector<int> sums;
        for (size_t i = 0; i < Values.size(); ++i)
            if (Values[i]) sums.push_back(21 + static_cast<int>(i));
        return sums;
    }
    // A pixel near the top-left corner of a cell, away from its text and grid lines.
    QColor Fill(int row, int column) const {
        const QImage image = Grid->viewport()->grab().toImage();
        const QRect rect = Grid->visualRect(Grid->model()->index(row - 1, column));
        return image.pixelColor(rect.left() + 2, rect.top() + 2);
    }
};

TEST_F(ValuesForm, RowsOfASumsRange) {
    EXPECT_EQ(Form.windowTitle(), "Values");
    EXPECT_EQ(Form.RowCount(), 260);
    EXPECT_EQ(Grid->rowCount(), 259); // the header row is the table's header
    EXPECT_EQ(Form.CellText(0, 0), "Value");
    EXPECT_EQ(Form.CellText(0, 1), "Status");
    EXPECT_EQ(Form.CellText(1, 0), "21");
    EXPECT_EQ(Form.CellText(259, 0), "279");
    EXPECT_EQ(Form.CellText(1, 1), " ");
}

TEST(ValuesFormConsecutive, RowsShowThePatterns) {
    TFilterUnit unit;
    unit.InitFilters(49, 6, nullptr, false);
    TBooleanArray values(static_cast<size_t>(unit.PatternCount()), true);
    TValuesForm form;
    form.SetRange(0, unit.PatternCount() - 1);
    form.SetValues(&values);
    form.SetRowText([&unit](int i) { return QString::fromStdString(unit.PatternText(i)); });
    form.UpdateRows();
    ASSERT_EQ(form.RowCount(), 12);
    EXPECT_EQ(form.CellText(1, 0), "111111");
    EXPECT_EQ(form.CellText(2, 0), "21111");
    EXPECT_EQ(form.CellText(11, 0), "6");
    EXPECT_EQ(form.CellText(11, 1), "SELECTED");
}

TEST_F(ValuesForm, DraggedRangeSetToSelectedThenClicks) {
    Drag(3, 5);
    EXPECT_TRUE(Form.RangeFlag());
    EXPECT_TRUE(Chosen().empty()); // a drag toggles nothing
    // Opening the menu with the right button elsewhere keeps the range.
    QTest::mouseClick(Grid->viewport(), Qt::RightButton, {}, Cell(10, 1));
    EXPECT_EQ(Grid->selectionModel()->selectedIndexes().size(), 3);
    Trigger("actSetRangeSelected");
    EXPECT_EQ(Chosen(), (std::vector<int>{23, 24, 25}));
    EXPECT_EQ(Form.CellText(4, 1), "SELECTED");
    EXPECT_EQ(Form.CellText(6, 1), " ");

    Click(8, 1); // only collapses the range
    EXPECT_FALSE(Form.RangeFlag());
    EXPECT_EQ(Grid->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(Chosen(), (std::vector<int>{23, 24, 25}));
    Click(8, 1); // toggles
    EXPECT_EQ(Chosen(), (std::vector<int>{23, 24, 25, 28}));
    EXPECT_EQ(Form.CellText(8, 1), "SELECTED");

    // A single cell is no range for the menu.
    Trigger("actSetRangeNotSelected");
    EXPECT_EQ(Chosen(), (std::vector<int>{23, 24, 25, 28}));
    Drag(2, 4);
    Trigger("actSetRangeNotSelected");
    EXPECT_EQ(Chosen(), (std::vector<int>{25, 28}));
}

TEST_F(ValuesForm, ValueColumnAndHeaderNeverToggle) {
    for (int i = 0; i < 3; ++i) Click(2, 0);
    EXPECT_TRUE(Chosen().empty());
    QTest::mouseClick(Grid->horizontalHeader()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(Chosen().empty());
    Click(2, 1);
    EXPECT_EQ(Chosen(), (std::vector<int>{22}));
}

TEST_F(ValuesForm, KeysToggleTheCurrentCellAndEscapeCloses) {
    Grid->setFocus();
    QTest::keyClick(Grid, Qt::Key_Space); // the current cell starts on the first value
    EXPECT_EQ(Chosen(), (std::vector<int>{21}));
    QTest::keyClick(Grid, Qt::Key_Down);
    QTest::keyClick(Grid, Qt::Key_Return);
    EXPECT_EQ(Chosen(), (std::vector<int>{21, 22}));
    QTest::keyClick(Grid, Qt::Key_Space);
    EXPECT_EQ(Chosen(), (std::vector<int>{21}));
    EXPECT_TRUE(Form.isVisible()); // Enter toggles, it does not close
    QTest::keyClick(Grid, Qt::Key_Escape);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Chosen(), (std::vector<int>{21})); // no cancel
}

TEST_F(ValuesForm, AllThenNoneThenClose) {
    Press("btnAll");
    EXPECT_EQ(Chosen().size(), 259u);
    EXPECT_EQ(Form.CellText(259, 1), "SELECTED");
    Press("btnNone");
    Press("btnClose");
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Chosen().empty());
    EXPECT_EQ(Form.CellText(259, 1), " ");
}

TEST_F(ValuesForm, Painting) {
    Grid->clearSelection();
    const QColor white = Grid->palette().color(QPalette::Base);
    const QColor skyBlue(166, 202, 240);
    EXPECT_EQ(Fill(3, 1), white);
    EXPECT_EQ(Fill(4, 1), skyBlue);
    EXPECT_EQ(Fill(4, 0), Grid->palette().color(QPalette::Button));
    Drag(3, 4);
    EXPECT_EQ(Fill(3, 1), QColor(white.red() / 2, white.green() / 2, white.blue() / 2));
    EXPECT_EQ(Fill(4, 1), QColor(83, 101, 120));
}

// The modal call the filter frame makes: centred on the parent, edits in place.
TEST(EditIndividualValues, ModalOnTheParentEditsTheArray) {
    QWidget parent;
    parent.setGeometry(100, 100, 700, 600);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    TBooleanArray values(5, false);
    QPoint formCentre;
    QTimer::singleShot(0, [&] {
        TValuesForm* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TValuesForm*>(w); f && f->isVisible()) form = f;
        ASSERT_NE(form, nullptr);
        formCentre = form->frameGeometry().center();
        EXPECT_EQ(form->CellText(1, 0), "x10");
        auto* grid = form->findChild<QTableWidget*>("grdValues");
        const QRect cell = grid->visualRect(grid->model()->index(3, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseClick(form->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    });
    EditIndividualValues(&parent, 10, 14, values, [](int v) { return QString("x%1").arg(v); });
    EXPECT_EQ(values, (TBooleanArray{false, false, false, true, false}));
    const QPoint parentCentre = parent.frameGeometry().center();
    EXPECT_LE((formCentre - parentCentre).manhattanLength(), 4);
}

TEST(ValuesFormScreenshot, GrabsASample) {
    const QPixmap picture = GrabValuesForm();
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.height(), picture.width());
}

} // namespace
