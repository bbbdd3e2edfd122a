/*
 * Shows a dialog that marks each value of a range SELECTED or not, changing the TBooleanArray
 * passed to SetValues through TValuesSelection. The table's header stands for grid row 0 of the
 * selection, so table row r shows grid row r + 1. TGrid turns Enter, Space and left clicks into
 * Activate and right clicks into the range menu, and TImpl::Extent reads the highlighted cells.
 * Every change goes through the selection, and then Repaint copies its status texts back into the
 * cells. UpdateRows must follow SetRange, SetValues and SetRowText to rebuild the rows;
 * UpdateMetrics sizes the window from the font and the texts.
 */
#include "ValuesFormU.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ValuesSelectionU.h"

namespace corvina::ui {

namespace {

// The table holds the value rows only; its header is the grid's header row, so that
// it stays in view while the values scroll. Grid row r >= 1 is table row r - 1.
constexpr int ValueColumn = TValuesSelection::ValueColumn;
// The table uses the selection's own column numbers, so a table column and a selection cell always
// agree.
constexpr int StatusColumn = TValuesSelection::StatusColumn;

// Centred text; the value column in the fixed colour, the status column striped
// white and sky blue; a highlighted cell with every colour part halved and white text.
class TCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Striping counts grid rows, not table rows: the first value, grid row 1, is white, and
        // the second, grid row 2, is sky blue.
        const int gridRow = index.row() + 1;
        QColor fill;
        if (index.column() == ValueColumn)
            fill = option.palette.color(QPalette::Button);
        else if (gridRow % 2 == 0)
            fill = QColor(166, 202, 240);
        else
            fill = option.palette.color(QPalette::Base);
        const bool highlighted = option.state.testFlag(QStyle::State_Selected);
        // Halving each part of the fill turns sky blue (166, 202, 240) into (83, 101, 120), dark
        // enough for the white text.
        if (highlighted) fill = QColor(fill.red() / 2, fill.green() / 2, fill.blue() / 2);
        painter->save();
        painter->fillRect(option.rect, fill);
        painter->setPen(highlighted ? Qt::white : Qt::black);
        painter->setFont(option.font);
        // The delegate paints fill and text itself and never calls the base paint, so no
        // style-drawn selection or focus frame appears.
        painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

// Hands Enter, Space, left-button releases and the menu request to the window; the
// rest is the table's own navigation and selection.
class TValuesForm::TGrid : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;

    std::function<void(int row, int column)> OnActivate; // grid row, -1 for none
    std::function<void(const QPoint& globalPos)> OnMenu;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // These keys are consumed here and never reach the table or the dialog, so they cannot
        // trigger a default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            const QModelIndex current = currentIndex();
            // Without a current cell, the window is told -1, -1.
            if (OnActivate)
                OnActivate(current.isValid() ? current.row() + 1 : -1,
                           current.isValid() ? current.column() : -1);
            event->accept();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

    // The right button only opens the menu: the range it acts on stays as it was,
    // wherever the click lands.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QTableWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // Right releases are swallowed like presses; the menu arrives through contextMenuEvent
        // instead.
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QTableWidget::mouseReleaseEvent(event);
        // The base handler runs first, so the selection already includes this click when Activate
        // reads Extent.
        if (event->button() != Qt::LeftButton || !OnActivate) return;
        const QModelIndex under = indexAt(event->position().toPoint());
        // A release outside every cell passes -1, -1.
        OnActivate(under.isValid() ? under.row() + 1 : -1, under.isValid() ? under.column() : -1);
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        // Accepted so the request does not also reach the dialog.
        if (OnMenu) OnMenu(event->globalPos());
        event->accept();
    }
};

struct TValuesForm::TImpl {
    TValuesSelection Selection;
    // Kept as a QString callback; SetRowText wraps it for the selection.
    std::function<QString(int)> RowText;
    TGrid* Grid = nullptr;
    QMenu* Menu = nullptr;
    QPushButton* AllButton = nullptr;
    QPushButton* NoneButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // The selection's extent in grid rows and whether it covers more than one cell.
    struct TExtent {
        bool MultiCell = false;
        int Top = -1, Bottom = -1;
    };
    TExtent Extent() const {
        TExtent extent;
        // Only status cells are selectable, so every index here is a status cell.
        const QModelIndexList cells = Grid->selectionModel()->selectedIndexes();
        extent.MultiCell = cells.size() > 1;
        for (const QModelIndex& cell : cells) {
            const int row = cell.row() + 1;
            // An empty selection leaves Top and Bottom at -1 and MultiCell false. For example,
            // table rows 4 and 5 highlighted give Top 5, Bottom 6 and MultiCell true.
            extent.Top = extent.Top < 0 ? row : std::min(extent.Top, row);
            extent.Bottom = std::max(extent.Bottom, row);
        }
        return extent;
    }
};

TValuesForm::TValuesForm(QWidget* parent) : QDialog(parent), D(new TImpl) {
    setObjectName("ValuesForm");
    setWindowTitle(tr("Values"));

    D->Grid = new TGrid(this);
    D->Grid->setObjectName("grdValues");
    D->Grid->setColumnCount(2);
    D->Grid->verticalHeader()->hide();
    D->Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    D->Grid->horizontalHeader()->setSectionsClickable(false);
    D->Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    D->Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar is always shown, so the width UpdateMetrics reserves for it is always used.
    D->Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    D->Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Contiguous selection keeps the highlighted cells one unbroken block, so Extent's Top to
    // Bottom names exactly the rows acted on.
    D->Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    D->Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    D->Grid->setShowGrid(true);
    D->Grid->setWordWrap(false);
    D->Grid->setItemDelegate(new TCellDelegate(D->Grid));
    D->Grid->OnActivate = [this](int row, int column) { Activate(row, column); };
    // popup does not block, and the menu's actions read the selection when they fire.
    D->Grid->OnMenu = [this](const QPoint& pos) { D->Menu->popup(pos); };

    D->Menu = new QMenu(this);
    D->Menu->setObjectName("mnuValues");
    auto* setSelected = D->Menu->addAction(tr("Set range to SELECTED"));
    setSelected->setObjectName("actSetRangeSelected");
    auto* setNotSelected = D->Menu->addAction(tr("Set range to NOT SELECTED"));
    setNotSelected->setObjectName("actSetRangeNotSelected");
    connect(setSelected, &QAction::triggered, this, [this] { SetSelectionTo(true); });
    connect(setNotSelected, &QAction::triggered, this, [this] { SetSelectionTo(false); });

    auto makeButton = [this](const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // Enter belongs to the grid: it toggles, it never closes the window.
        button->setAutoDefault(false);
        return button;
    };
    D->AllButton = makeButton(tr("All"), "btnAll");
    D->NoneButton = makeButton(tr("None"), "btnNone");
    D->CloseButton = makeButton(tr("Close"), "btnClose");
    connect(D->AllButton, &QPushButton::clicked, this, [this] {
        // Changes the selection first, then copies the new texts into the cells.
        D->Selection.SetAll(true);
        Repaint();
    });
    connect(D->NoneButton, &QPushButton::clicked, this, [this] {
        D->Selection.SetAll(false);
        Repaint();
    });
    // No cancel: the array is already edited, so closing is all there is.
    connect(D->CloseButton, &QPushButton::clicked, this, &TValuesForm::accept);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 6, 6, 6);
    buttons->addWidget(D->AllButton);
    buttons->addWidget(D->NoneButton);
    buttons->addWidget(D->CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(D->Grid, 1);
    layout->addLayout(buttons);

    // Builds the header and the sizes at once, before any range is set.
    UpdateRows();
}

TValuesForm::~TValuesForm() {
    delete D;
}

void TValuesForm::SetRange(int minValue, int maxValue) {
    D->Selection.SetRange(minValue, maxValue);
}

void TValuesForm::SetValues(TBooleanArray* values) {
    D->Selection.SetValues(values);
}

void TValuesForm::SetRowText(std::function<QString(int)> rowText) {
    D->RowText = std::move(rowText);
    // The wrapper reads D->RowText at each call, and a null callback clears the selection's row
    // text.
    if (D->RowText)
        D->Selection.SetRowText([this](int value) { return D->RowText(value).toStdString(); });
    else
        D->Selection.SetRowText(nullptr);
}

void TValuesForm::UpdateRows() {
    const TValuesSelection& s = D->Selection;
    QTableWidget& grid = *D->Grid;
    // Cleared before the row count changes, so no stale selection refers to removed rows.
    grid.clearSelection();
    // The selection's row count includes the header row, which is not a table row.
    grid.setRowCount(s.RowCount() - 1);
    grid.setHorizontalHeaderLabels({QString::fromStdString(s.CellText(0, ValueColumn)),
                                    QString::fromStdString(s.CellText(0, StatusColumn))});
    for (int row = 1; row < s.RowCount(); ++row) {
        auto* value = new QTableWidgetItem(QString::fromStdString(s.CellText(row, ValueColumn)));
        // The fixed column: never selected, never current.
        value->setFlags(Qt::NoItemFlags);
        grid.setItem(row - 1, ValueColumn, value);
        auto* status = new QTableWidgetItem(QString::fromStdString(s.CellText(row, StatusColumn)));
        status->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid.setItem(row - 1, StatusColumn, status);
    }
    // The first status cell becomes current, so Enter before any click acts on the first value.
    if (grid.rowCount() > 0) grid.setCurrentCell(0, StatusColumn);
    UpdateMetrics();
}

int TValuesForm::RowCount() const {
    // Adds back the header row, so counts match the selection's grid rows.
    return D->Grid->rowCount() + 1;
}

QString TValuesForm::CellText(int row, int column) const {
    if (row == 0) {
        const QTableWidgetItem* header = D->Grid->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = D->Grid->item(row - 1, column);
    return item ? item->text() : QString();
}

bool TValuesForm::RangeFlag() const {
    return D->Selection.RangeFlag();
}

void TValuesForm::Activate(int row, int column) {
    // The selection decides what a click means from whether several cells are highlighted, and the
    // form repaints only when it reports a change.
    if (D->Selection.Activate(D->Extent().MultiCell, row, column)) Repaint();
}

void TValuesForm::SetSelectionTo(bool selected) {
    const TImpl::TExtent extent = D->Extent();
    // Applies the chosen status to every grid row from Top to Bottom of the highlighted block.
    if (D->Selection.SetRows(extent.MultiCell, extent.Top, extent.Bottom, selected)) Repaint();
}

void TValuesForm::Repaint() {
    const TValuesSelection& s = D->Selection;
    for (int row = 1; row < s.RowCount(); ++row) {
        // Only the status texts change; the value column is left as built.
        if (QTableWidgetItem* status = D->Grid->item(row - 1, StatusColumn))
            status->setText(QString::fromStdString(s.CellText(row, StatusColumn)));
    }
    // The viewport update makes the delegate repaint the changed cells.
    D->Grid->viewport()->update();
}

void TValuesForm::UpdateMetrics() {
    const QFontMetrics metrics(font());
    // Rows of 16 and columns of 80 pixels, larger when the font needs it.
    const int rowHeight = std::max(16, metrics.height() + 2);
    int textWidth = metrics.horizontalAdvance(QStringLiteral("SELECTED"));
    // Row 0 is included, so the header text also widens the columns.
    for (int row = 0; row < RowCount(); ++row)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(CellText(row, ValueColumn)));
    const int columnWidth = std::max(80, textWidth + 12);
    QTableWidget& grid = *D->Grid;
    grid.verticalHeader()->setMinimumSectionSize(rowHeight);
    grid.verticalHeader()->setDefaultSectionSize(rowHeight);
    grid.setColumnWidth(ValueColumn, columnWidth);
    grid.setColumnWidth(StatusColumn, columnWidth);

    const int gridWidth =
        2 * columnWidth + 1 + grid.verticalScrollBar()->sizeHint().width() + 2 * grid.frameWidth();
    int buttonsWidth = 0;
    for (const QPushButton* b : {D->AllButton, D->NoneButton, D->CloseButton})
        buttonsWidth += metrics.horizontalAdvance(b->text()) + 24;
    // The window takes the width of whichever is wider, the grid or the button row with its
    // margins.
    const int width = std::max(gridWidth, buttonsWidth + 2 * 6 + 2 * 6);
    // Buttons share the row equally, however narrow the window.
    for (QPushButton* b : {D->AllButton, D->NoneButton, D->CloseButton}) {
        b->setMinimumWidth(0);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // The width is fixed, so only the height can be resized.
    setFixedWidth(width);
    const int buttonsHeight = D->CloseButton->sizeHint().height() + 12;
    const int headerHeight = grid.horizontalHeader()->sizeHint().height();
    // At least the header, four rows and the button row stay visible.
    setMinimumHeight(headerHeight + 4 * rowHeight + buttonsHeight + 2 * grid.frameWidth());
    // About fifteen rows, as many as fit a window 262 pixels high at the usual font.
    resize(width, std::max(minimumHeight(),
                           headerHeight + 14 * rowHeight + buttonsHeight + 2 * grid.frameWidth()));
}

void TValuesForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // A new font changes row heights and text widths, so everything is measured again.
    if (event->type() == QEvent::FontChange) UpdateMetrics();
}

void EditIndividualValues(QWidget* parent, int minValue, int maxValue, TBooleanArray& values,
                          std::function<QString(int)> rowText) {
    // The form lives on the stack, and exec returns only once it has closed.
    TValuesForm form(parent);
    form.SetRange(minValue, maxValue);
    form.SetValues(&values);
    form.SetRowText(std::move(rowText));
    // The rows are built only after all three setters, so they show the given range, array and
    // texts.
    form.UpdateRows();
    // QDialog centres itself on its parent when shown.
    form.exec();
}

QPixmap GrabValuesForm() {
    // The sums of 6 numbers out of 49, with a few sums allowed.
    constexpr int minSum = 21, maxSum = 279;
    // 21 to 279 gives 259 entries, and the entry for a sum is at sum - 21.
    TBooleanArray values(maxSum - minSum + 1, false);
    for (const int sum : {23, 24, 25, 26, 29, 33}) values[sum - minSum] = true;
    TValuesForm form;
    form.SetRange(minSum, maxSum);
    form.SetValues(&values);
    form.SetRowText(nullptr);
    form.UpdateRows();
    // A highlighted range over a selected and a plain value shows both dark fills.
    if (auto* grid = form.findChild<QTableWidget*>("grdValues")) {
        grid->setCurrentCell(5, StatusColumn);
        // setCurrentCell also selects its cell, so the selection is cleared before the two-row
        // range is set.
        grid->clearSelection();
        // Table rows 5 and 6 are grid rows 6 and 7 of the status column.
        grid->setRangeSelected(QTableWidgetSelectionRange(5, StatusColumn, 6, StatusColumn), true);
    }
    form.show();
    const QPixmap picture = form.grab();
    // Closed straight after the grab, so the form never stays on screen.
    form.close();
    return picture;
}

} // namespace corvina::ui
