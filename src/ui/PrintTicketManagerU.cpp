/*
 * Builds a six-page wizard that creates, changes and deletes game slip set-ups and writes them to
 * the store's folder. The welcome page picks a set-up from Store or names a new one; either way
 * the working record in Edit is loaded, and the five step pages then edit that record. Each
 * control's handler writes its change into Edit.Setup() at once. The Refresh methods copy the
 * record back into the controls with their signals blocked, so a refresh never re-enters a
 * handler. SaveClick checks the record's problems, writes it to a file and rescans the store.
 */
#include "ui/PrintTicketManagerU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "core/ErrorsU.h"
#include "core/StringU.h"
#include "ui/DialogsU.h"
#include "ui/GameSlipPreviewU.h"

namespace corvina::ui {

using printing::TGameSlipEditor;
using printing::TPointsList;
using printing::TPresetListRecord;
using printing::TSlipPoint;

namespace {

// One title per page, in the order the constructor adds the pages; the constructor reads one entry
// for each index below pgCount.
const char* const PageTitles[] = {"Welcome",
                                  "Step 1 / 5 : Panels Setup",
                                  "Step 2 / 5 : Numbers - Marks Setup",
                                  "Step 3 / 5 : Extra Marks",
                                  "Step 4 / 5 : Mark Look",
                                  "Step 5 / 5 : Check and Save"};

// Returns the same widget with its object name set, so creating and naming fit in one expression.
template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox* SpinBox(QWidget* parent, const char* name, int low, int high) {
    auto* box = Named(new QSpinBox(parent), name);
    box->setRange(low, high);
    return box;
}

// Every decimal box shows three decimals and steps by 0.5.
QDoubleSpinBox* Decimal(QWidget* parent, const char* name, double low, double high) {
    auto* box = Named(new QDoubleSpinBox(parent), name);
    box->setDecimals(3);
    box->setRange(low, high);
    box->setSingleStep(0.5);
    return box;
}

// Starts with no rows; FillPoints later sets one row per point.
QTableWidget* PointsTable(QWidget* parent, const char* name) {
    auto* table = Named(new QTableWidget(0, 2, parent), name);
    table->setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(22);
    return table;
}

// Used both to fill tables and to rewrite an edited cell, so a cell always shows the stored value
// in the same form.
QString Number(double value) {
    return QString::fromStdString(FormatFloatG(value));
}

void FillPoints(QTableWidget* table, const TPointsList& points) {
    // Blocked so filling cells does not fire cellChanged and write the shown values back into the
    // record.
    const QSignalBlocker block(table);
    table->setRowCount(static_cast<int>(points.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const TSlipPoint& p = points[static_cast<size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(Number(p.X)));
        table->setItem(row, 1, new QTableWidgetItem(Number(p.Y)));
    }
}

// Sets range and value without firing valueChanged, so the handlers that write to Edit stay quiet
// during a refresh.
void SetSpin(QSpinBox* box, int low, int high, int value) {
    const QSignalBlocker block(box);
    // Range first, then value, because a spin box clamps its value to its current range: with
    // range 1..1, setting 3 before widening to 1..4 would leave 1.
    box->setRange(low, high);
    box->setValue(value);
}

void SetDecimal(QDoubleSpinBox* box, double value) {
    const QSignalBlocker block(box);
    box->setValue(value);
}

} // namespace

TfrmPrintTicketManager::TfrmPrintTicketManager(printing::TPrinterPresetsClass& store,
                                               const std::string& folder, TDialogs& dialogs,
                                               QWidget* parent)
    : QDialog(parent), Store(store), Dialogs(dialogs) {
    setObjectName(QStringLiteral("frmPrintTicketManager"));
    setWindowTitle(tr("Print Ticket Manager Setup"));
    auto* layout = new QVBoxLayout(this);
    // The page indices used elsewhere (pgWelcome, pgPanels, pgMarkLook, pgSave, pgCount) are
    // positions in this stack, so the order of the adds below fixes them.
    Pages = Named(new QStackedWidget(this), "pgeData");
    Pages->addWidget(BuildWelcome());
    Pages->addWidget(BuildPanels());
    Pages->addWidget(BuildNumbers());
    Pages->addWidget(BuildExtraMarks());
    Pages->addWidget(BuildMarkLook());
    Pages->addWidget(BuildSave());
    // Each page holds its title as its window title, which the currentChanged handler copies into
    // the label.
    for (int i = 0; i < pgCount; ++i) Pages->widget(i)->setWindowTitle(tr(PageTitles[i]));
    auto* title = Named(new QLabel(this), "lblPageTitle");
    QFont bold = title->font();
    bold.setBold(true);
    // The title is bold and 1.2 times the dialog font's point size.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(Pages, 1);
    auto* buttons = new QHBoxLayout;
    BackButton = Named(new QPushButton(QStringLiteral("<"), this), "btnBack");
    NextButton = Named(new QPushButton(QStringLiteral(">"), this), "btnNext");
    auto* cancel = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
    buttons->addStretch(1);
    buttons->addWidget(BackButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Back and Next move one page at a time; GoToPage ignores a target outside the stack.
    connect(BackButton, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The check and mark-look pages show previews built from the record, so they are refreshed
    // each time one of them is reached.
    connect(Pages, &QStackedWidget::currentChanged, this, [this, title](int page) {
        title->setText(Pages->widget(page)->windowTitle());
        if (page == pgSave || page == pgMarkLook) RefreshCheck();
        RefreshButtons();
    });

    // The store is opened before FillList, which reads Store.Setups.
    Store.Open(folder);
    FillList();
    // The empty name keeps GoToPage from leaving the welcome page until New or Modify loads a
    // named record.
    Edit.Load(TPresetListRecord{}); // empty until New or Modify
    // The currentChanged connection was made after the pages were added, so the first page's title
    // is set here by hand.
    title->setText(tr(PageTitles[pgWelcome]));
    RefreshButtons();
    resize(760, 560);
}

TfrmPrintTicketManager::~TfrmPrintTicketManager() {
    // Preview is the separate First Steps window; it is closed together with the wizard.
    if (Preview) Preview->close();
}

int TfrmPrintTicketManager::CurrentPage() const {
    return Pages->currentIndex();
}

void TfrmPrintTicketManager::GoToPage(int page) {
    if (page < 0 || page >= pgCount) return; // no wrap-around
    // The step pages edit the working record, which New or Modify make.
    if (page > pgWelcome && Edit.Setup().PresetName.empty()) return;
    Pages->setCurrentIndex(page);
}

void TfrmPrintTicketManager::RefreshButtons() {
    // On the welcome page the wizard moves on only through Modify and New, so Back and Next are
    // hidden there; Next is disabled on the last page.
    const bool step = CurrentPage() != pgWelcome;
    BackButton->setVisible(step);
    NextButton->setVisible(step);
    NextButton->setEnabled(CurrentPage() < pgCount - 1);
}

// ---- Welcome.

QWidget* TfrmPrintTicketManager::BuildWelcome() {
    // Builds the welcome page: the list of stored set-ups with Modify and Delete, and the name
    // field with New. Pressing Enter in the name field acts like New.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* modify = new QGroupBox(tr("Game Slip Setup to modify"), page);
    auto* modifyRow = new QHBoxLayout(modify);
    GameSlipList = Named(new QComboBox(modify), "cbGameSlipList");
    GameSlipList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    GameSlipList->setMinimumWidth(260);
    auto* modifyButton = Named(new QPushButton(tr("Modify"), modify), "btnModify");
    auto* deleteButton = Named(new QPushButton(tr("Delete"), modify), "btnDelete");
    modifyRow->addWidget(GameSlipList, 1);
    modifyRow->addWidget(modifyButton);
    modifyRow->addWidget(deleteButton);
    auto* create = new QGroupBox(tr("Name of new Game Slip Setup"), page);
    auto* createRow = new QHBoxLayout(create);
    NameEdit = Named(new QLineEdit(create), "edtName");
    auto* newButton = Named(new QPushButton(tr("New"), create), "btnNew");
    createRow->addWidget(NameEdit, 1);
    createRow->addWidget(newButton);
    auto* hint =
        new QLabel(tr("A game slip set-up tells the program where every number and mark of a "
                      "lottery's game slip lies, so that tickets can be marked on real slips. "
                      "Choose a set-up to change, or name a new one."),
                   page);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addWidget(modify);
    layout->addWidget(create);
    layout->addStretch(1);
    connect(modifyButton, &QPushButton::clicked, this, &TfrmPrintTicketManager::ModifyClick);
    connect(deleteButton, &QPushButton::clicked, this, &TfrmPrintTicketManager::DeleteClick);
    connect(newButton, &QPushButton::clicked, this, &TfrmPrintTicketManager::NewClick);
    connect(NameEdit, &QLineEdit::returnPressed, this, &TfrmPrintTicketManager::NewClick);
    return page;
}

void TfrmPrintTicketManager::FillList() {
    // Combo row i-1 holds record i, because the store numbers its records from 1; ModifyClick and
    // DeleteClick add 1 to the combo index to get back to the record.
    GameSlipList->clear();
    for (int i = 1; i <= Store.Setups.Count(); ++i)
        GameSlipList->addItem(QString::fromStdString(Store.Setups.GetRecord(i)->PresetName));
}

void TfrmPrintTicketManager::ModifyClick() {
    // An empty list gives index -1, which asks for record 0; a null record ends the command.
    const TPresetListRecord* chosen = Store.Setups.GetRecord(GameSlipList->currentIndex() + 1);
    if (!chosen) return;
    // Read again: the file may have changed since the list was made.
    const auto fresh = printing::ReadSetup(chosen->FileName);
    // Falls back to the listed record when the file cannot be read again.
    Edit.Load(fresh ? *fresh : *chosen);
    RefreshAll();
    // A modified set-up opens on the check-and-save page, since all of its steps are already
    // filled in.
    GoToPage(pgSave);
}

void TfrmPrintTicketManager::DeleteClick() {
    const TPresetListRecord* chosen = Store.Setups.GetRecord(GameSlipList->currentIndex() + 1);
    if (!chosen) return;
    const QString question =
        QString::fromStdString(FormatText("Do you want to remove the preset '%s' ? Please note "
                                          "this cannot be undone.",
                                          chosen->PresetName.c_str()));
    // Deletes only after a yes; the list is then refilled from the store.
    if (!Dialogs.Question(this, question)) return;
    Store.DeleteSetup(chosen->FileName);
    FillList();
}

void TfrmPrintTicketManager::NewClick() {
    // Surrounding spaces don't count, so a name made only of spaces gets the error.
    const std::string name = Trim(NameEdit->text().toStdString());
    if (name.empty()) {
        Dialogs.Error(this, tr("Please enter a name for the Print Tickets setup."));
        return;
    }
    // RefreshAll then puts the new record into every page before step 1 opens.
    Edit.StartNew(name);
    RefreshAll();
    GoToPage(pgPanels);
}

// ---- Step 1: fields and panels.

QWidget* TfrmPrintTicketManager::BuildPanels() {
    // Builds step 1. The ball controls edit one field at a time, the one chosen in CurrentField;
    // panel origins are typed into PanelTable or laid out from panel 1 with the step values.
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* game = new QGroupBox(tr("Game"), page);
    auto* form = new QFormLayout(game);
    TotalFields = SpinBox(game, "udTotalFields", 1, printing::MaxEditFields);
    CurrentField = SpinBox(game, "udCurrentField", 1, printing::MaxEditFields);
    TotalBalls = SpinBox(game, "udTotalBalls", printing::MinEditBalls, printing::MaxSetupBalls);
    DrawnBalls = SpinBox(game, "udDrawnBalls", 1, printing::MaxSetupDrawn);
    TotalPanels = SpinBox(game, "udTotalPanels", 1, printing::MaxSetupPanels);
    form->addRow(tr("Total fields:"), TotalFields);
    form->addRow(tr("Current field:"), CurrentField);
    form->addRow(tr("Total balls in the field:"), TotalBalls);
    form->addRow(tr("Drawn balls in the field:"), DrawnBalls);
    form->addRow(tr("Total panels in the slip:"), TotalPanels);
    auto* slip = new QGroupBox(tr("Slip on the paper"), page);
    auto* slipForm = new QFormLayout(slip);
    SlipX = Decimal(slip, "edtSlipTopX", -10000, 10000);
    SlipY = Decimal(slip, "edtSlipTopY", -10000, 10000);
    MultX = Decimal(slip, "edtMultiplierX", 0, 1000);
    MultY = Decimal(slip, "edtMultiplierY", 0, 1000);
    // The multipliers turn the set-up's units into millimetres, as the tooltip lists.
    MultX->setToolTip(tr("Millimetres per unit: 1 millimetres, 10 centimetres, 25.4 inches"));
    MultY->setToolTip(MultX->toolTip());
    slipForm->addRow(tr("Top X:"), SlipX);
    slipForm->addRow(tr("Top Y:"), SlipY);
    slipForm->addRow(tr("Multiplier X (mm per unit):"), MultX);
    slipForm->addRow(tr("Multiplier Y (mm per unit):"), MultY);
    auto* firstSteps =
        Named(new QPushButton(tr("First Steps to a Game Slip"), page), "btnFirstSteps");
    left->addWidget(game);
    left->addWidget(slip);
    left->addWidget(firstSteps);
    left->addStretch(1);

    auto* panelBox = new QGroupBox(tr("Panel origins (from the slip's top-left corner)"), page);
    auto* right = new QVBoxLayout(panelBox);
    PanelTable = PointsTable(panelBox, "tblPanels");
    auto* spacing = new QHBoxLayout;
    PanelStepX = Decimal(panelBox, "edtPanelStepX", -10000, 10000);
    PanelStepY = Decimal(panelBox, "edtPanelStepY", -10000, 10000);
    PanelStepX->setValue(40);
    spacing->addWidget(new QLabel(tr("Step X:"), panelBox));
    spacing->addWidget(PanelStepX);
    spacing->addWidget(new QLabel(tr("Step Y:"), panelBox));
    spacing->addWidget(PanelStepY);
    auto* place =
        Named(new QPushButton(tr("Setup Positions of Panels"), panelBox), "btnPanelPositions");
    place->setToolTip(tr("Places every panel one step from the one before, from panel 1"));
    right->addWidget(PanelTable, 1);
    right->addLayout(spacing);
    right->addWidget(place);
    layout->addLayout(left);
    layout->addWidget(panelBox, 1);

    connect(firstSteps, &QPushButton::clicked, this, &TfrmPrintTicketManager::ShowFirstSteps);
    // A new field count changes the ranges of CurrentField and of the field box on step 2, so both
    // refreshes follow.
    connect(TotalFields, &QSpinBox::valueChanged, this, [this](int n) {
        Edit.SetTotalFields(n);
        RefreshCounts();
        RefreshNumbers();
    });
    // Changing the current field only shows that field's ball counts; the record does not change.
    connect(CurrentField, &QSpinBox::valueChanged, this, [this](int) { RefreshCounts(); });
    connect(TotalBalls, &QSpinBox::valueChanged, this, [this](int n) {
        // The ball counts apply to the field shown in CurrentField; RefreshCounts then narrows the
        // range of DrawnBalls to match.
        Edit.SetTotalBalls(CurrentField->value(), n);
        RefreshCounts();
        RefreshNumbers();
    });
    connect(DrawnBalls, &QSpinBox::valueChanged, this, [this](int n) {
        Edit.SetDrawnBalls(CurrentField->value(), n);
        RefreshCounts();
    });
    // The panel count changes the rows of the panel table and the panel range on step 2.
    connect(TotalPanels, &QSpinBox::valueChanged, this, [this](int n) {
        Edit.SetTotalPanels(n);
        RefreshCounts();
        RefreshPanelTable();
        RefreshNumbers();
    });
    // A pointer to member lets one helper bind any double of the record to a box; these slip
    // values need no refresh.
    auto bindDecimal = [this](QDoubleSpinBox* box, double TPresetListRecord::*member) {
        connect(box, &QDoubleSpinBox::valueChanged, this,
                [this, member](double v) { Edit.Setup().*member = v; });
    };
    bindDecimal(SlipX, &TPresetListRecord::TopX);
    bindDecimal(SlipY, &TPresetListRecord::TopY);
    bindDecimal(MultX, &TPresetListRecord::MultiplierX);
    bindDecimal(MultY, &TPresetListRecord::MultiplierY);
    // Panel 1's origin is the starting point; with no panels there is nothing to place from.
    connect(place, &QPushButton::clicked, this, [this] {
        auto& panels = Edit.Setup().Panels;
        if (panels.empty()) return;
        Edit.PlacePanels(
            {panels.front().TopX, panels.front().TopY, PanelStepX->value(), PanelStepY->value()});
        RefreshPanelTable();
    });
    // The cell's point is copied out, PointEdited parses into it, and both coordinates are written
    // back to the panel.
    connect(PanelTable, &QTableWidget::cellChanged, this, [this](int row, int column) {
        auto& panels = Edit.Setup().Panels;
        // Rows the record does not have are ignored.
        if (row < 0 || static_cast<size_t>(row) >= panels.size()) return;
        TSlipPoint origin{panels[static_cast<size_t>(row)].TopX,
                          panels[static_cast<size_t>(row)].TopY};
        PointEdited(PanelTable, row, column, origin);
        panels[static_cast<size_t>(row)].TopX = origin.X;
        panels[static_cast<size_t>(row)].TopY = origin.Y;
    });
    return page;
}

void TfrmPrintTicketManager::ShowFirstSteps() {
    // Only one preview window is made; later clicks bring it to the front.
    if (!Preview) {
        Preview = new TfrmGameSlipPreview(this);
        Preview->show();
    }
    Preview->raise();
    Preview->activateWindow();
}

// Column 0 edits X and column 1 edits Y. Text that does not parse leaves the value unchanged, and
// the cell is then rewritten from the value either way: typing " 12.50 " stores 12.5, while typing
// "abc" puts the old value back.
void TfrmPrintTicketManager::PointEdited(QTableWidget* table, int row, int column,
                                         TSlipPoint& point) {
    double& value = column == 0 ? point.X : point.Y;
    QTableWidgetItem* item = table->item(row, column);
    double parsed = 0;
    if (item && TryStrToFloat(item->text().trimmed().toStdString(), parsed)) value = parsed;
    // Blocked because rewriting the cell fires cellChanged again, which would call back into this
    // method.
    const QSignalBlocker block(table);
    if (item) item->setText(Number(value));
}

// ---- Step 2: numbers and panel marks.

QWidget* TfrmPrintTicketManager::BuildNumbers() {
    // Builds step 2: the number positions of one panel and field, grid filling, copying to all
    // panels, and the panel's marks. The Panel and Field boxes start at range 1..1 until
    // RefreshNumbers widens them to fit the record.
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* numbers =
        new QGroupBox(tr("Number positions (centre of the box, from the panel's origin)"), page);
    auto* numbersLayout = new QVBoxLayout(numbers);
    auto* which = new QHBoxLayout;
    NumbersPanel = SpinBox(numbers, "udPanel", 1, 1);
    NumbersField = SpinBox(numbers, "udField", 1, 1);
    which->addWidget(new QLabel(tr("Panel:"), numbers));
    which->addWidget(NumbersPanel);
    which->addWidget(new QLabel(tr("Field:"), numbers));
    which->addWidget(NumbersField);
    which->addStretch(1);
    NumbersTable = PointsTable(numbers, "tblNumbers");
    numbersLayout->addLayout(which);
    numbersLayout->addWidget(NumbersTable, 1);

    auto* right = new QVBoxLayout;
    auto* grid = new QGroupBox(tr("Fill numbers as a grid"), page);
    auto* gridForm = new QFormLayout(grid);
    // The grid boxes start from a default-constructed TNumberGrid.
    const printing::TNumberGrid defaults;
    GridX = Decimal(grid, "edtGridX", -10000, 10000);
    GridY = Decimal(grid, "edtGridY", -10000, 10000);
    GridColumns = SpinBox(grid, "udGridColumns", 1, printing::MaxSetupBalls);
    GridColSpacing = Decimal(grid, "edtGridColumnSpacing", -1000, 1000);
    GridRowSpacing = Decimal(grid, "edtGridRowSpacing", -1000, 1000);
    GridByColumns = Named(new QCheckBox(tr("Numbers run down the columns"), grid), "cbByColumns");
    GridX->setValue(defaults.FirstX);
    GridY->setValue(defaults.FirstY);
    GridColumns->setValue(defaults.Columns);
    GridColSpacing->setValue(defaults.ColumnSpacing);
    GridRowSpacing->setValue(defaults.RowSpacing);
    gridForm->addRow(tr("Number 1 at X:"), GridX);
    gridForm->addRow(tr("Number 1 at Y:"), GridY);
    gridForm->addRow(tr("Columns:"), GridColumns);
    gridForm->addRow(tr("Column spacing:"), GridColSpacing);
    gridForm->addRow(tr("Row spacing:"), GridRowSpacing);
    gridForm->addRow(GridByColumns);
    auto* fill = Named(new QPushButton(tr("Fill"), grid), "btnFillGrid");
    auto* copy = Named(new QPushButton(tr("Copy to All Panels"), grid), "btnCopyToAll");
    copy->setToolTip(tr("Gives every panel this panel's numbers and marks"));
    gridForm->addRow(fill);
    gridForm->addRow(copy);
    auto* marks = new QGroupBox(tr("Panel marks (from the panel's origin)"), page);
    auto* marksLayout = new QVBoxLayout(marks);
    auto* marksRow = new QHBoxLayout;
    PanelMarks = SpinBox(marks, "udPanelMarks", 0, printing::MaxSetupMarks);
    marksRow->addWidget(new QLabel(tr("Marks per panel:"), marks));
    marksRow->addWidget(PanelMarks);
    PanelMarksTable = PointsTable(marks, "tblPanelMarks");
    marksLayout->addLayout(marksRow);
    marksLayout->addWidget(PanelMarksTable, 1);
    right->addWidget(grid);
    right->addWidget(marks, 1);
    layout->addWidget(numbers, 1);
    layout->addLayout(right, 1);

    connect(NumbersPanel, &QSpinBox::valueChanged, this, [this](int) { RefreshNumbers(); });
    connect(NumbersField, &QSpinBox::valueChanged, this, [this](int) { RefreshNumbers(); });
    connect(fill, &QPushButton::clicked, this, [this] {
        // The checkbox is passed inverted: when checked, meaning the numbers run down the columns,
        // the grid's last value is false.
        Edit.FillNumbers(NumbersPanel->value(), NumbersField->value(),
                         {GridX->value(), GridY->value(), GridColumns->value(),
                          GridColSpacing->value(), GridRowSpacing->value(),
                          !GridByColumns->isChecked()});
        RefreshNumbers();
    });
    connect(copy, &QPushButton::clicked, this, [this] {
        // The shown panel, numbered from 1, is the source copied to every panel.
        Edit.CopyToAllPanels(NumbersPanel->value());
        RefreshNumbers();
    });
    connect(PanelMarks, &QSpinBox::valueChanged, this, [this](int n) {
        // The count goes to Edit, then RefreshNumbers rebuilds the marks table from the record.
        Edit.SetTotalPanelMarks(n);
        RefreshNumbers();
    });
    connect(NumbersTable, &QTableWidget::cellChanged, this, [this](int row, int column) {
        auto& panels = Edit.Setup().Panels;
        // Both spin boxes start at 1, so subtracting 1 gives 0-based indices; the guard below
        // drops edits that point outside the record.
        const auto p = static_cast<size_t>(NumbersPanel->value()) - 1;
        const auto f = static_cast<size_t>(NumbersField->value()) - 1;
        if (p >= panels.size() || f >= panels[p].Numbers.size() || row < 0 ||
            static_cast<size_t>(row) >= panels[p].Numbers[f].size())
            return;
        // PointEdited writes straight into the record's point.
        PointEdited(NumbersTable, row, column, panels[p].Numbers[f][static_cast<size_t>(row)]);
    });
    connect(PanelMarksTable, &QTableWidget::cellChanged, this, [this](int row, int column) {
        auto& panels = Edit.Setup().Panels;
        const auto p = static_cast<size_t>(NumbersPanel->value()) - 1;
        if (p >= panels.size() || row < 0 || static_cast<size_t>(row) >= panels[p].Marks.size())
            return;
        PointEdited(PanelMarksTable, row, column, panels[p].Marks[static_cast<size_t>(row)]);
    });
    return page;
}

// ---- Step 3: extra marks.

QWidget* TfrmPrintTicketManager::BuildExtraMarks() {
    // Builds step 3: a count of slip-wide marks and a table of their positions.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* hint = new QLabel(tr("Marks that belong to the whole slip rather than to a panel (for "
                               "example the number of draws), measured from the slip's top-left "
                               "corner."),
                            page);
    hint->setWordWrap(true);
    auto* countRow = new QHBoxLayout;
    ExtraMarks = SpinBox(page, "udExtraMarks", 0, printing::MaxSetupMarks);
    countRow->addWidget(new QLabel(tr("Extra marks:"), page));
    countRow->addWidget(ExtraMarks);
    countRow->addStretch(1);
    ExtraMarksTable = PointsTable(page, "tblExtraMarks");
    layout->addWidget(hint);
    layout->addLayout(countRow);
    layout->addWidget(ExtraMarksTable, 1);
    connect(ExtraMarks, &QSpinBox::valueChanged, this, [this](int n) {
        Edit.SetTotalExtraMarks(n);
        RefreshExtraMarks();
    });
    connect(ExtraMarksTable, &QTableWidget::cellChanged, this, [this](int row, int column) {
        auto& marks = Edit.Setup().ExtraMarks;
        if (row < 0 || static_cast<size_t>(row) >= marks.size()) return;
        PointEdited(ExtraMarksTable, row, column, marks[static_cast<size_t>(row)]);
    });
    return page;
}

// ---- Step 4: the look of a mark.

QWidget* TfrmPrintTicketManager::BuildMarkLook() {
    // Builds step 4: the mark's type, transparency, size, radius and letter, with a sample of
    // panel 1 that is redrawn on every change.
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* look = new QGroupBox(tr("Mark"), page);
    auto* form = new QFormLayout(look);
    MarkType = Named(new QComboBox(look), "cbMarkType");
    // The item index is the value stored in MarkType, and RefreshMarkLook compares it with
    // TMarkType::RoundedRect and TMarkType::Letter, so the order of the items matters.
    MarkType->addItems(
        {tr("Filled rectangle"), tr("Filled ellipse"), tr("Rounded rectangle"), tr("Letter")});
    Transparency = SpinBox(look, "udTransparency", 0, 100);
    Transparency->setSuffix(QStringLiteral(" %"));
    MarkWidth = Decimal(look, "edtMarkWidth", 0, 1000);
    MarkHeight = Decimal(look, "edtMarkHeight", 0, 1000);
    MarkRadius = Decimal(look, "edtMarkRadius", 0, 1000);
    MarkLetter = Named(new QLineEdit(look), "edtMarkLetter");
    MarkLetter->setMaxLength(1);
    form->addRow(tr("Type:"), MarkType);
    form->addRow(tr("Transparency:"), Transparency);
    form->addRow(tr("Width:"), MarkWidth);
    form->addRow(tr("Height:"), MarkHeight);
    form->addRow(tr("Corner radius:"), MarkRadius);
    form->addRow(tr("Letter:"), MarkLetter);
    auto* sampleBox = new QGroupBox(tr("Panel 1 with its drawn numbers marked"), page);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    MarkSample = new TSlipView(sampleBox);
    MarkSample->setObjectName(QStringLiteral("imgMarkSample"));
    sampleLayout->addWidget(MarkSample);
    layout->addWidget(look);
    layout->addWidget(sampleBox, 1);
    connect(MarkType, &QComboBox::currentIndexChanged, this, [this](int i) {
        // currentIndexChanged gives -1 when the box has no current item; that is stored as 0.
        Edit.Setup().MarkType = static_cast<uint8_t>(std::max(i, 0));
        RefreshMarkLook();
    });
    connect(Transparency, &QSpinBox::valueChanged, this, [this](int v) {
        Edit.Setup().MarkTransparency = v;
        RefreshMarkLook();
    });
    auto bindDecimal = [this](QDoubleSpinBox* box, double TPresetListRecord::*member) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, member](double v) {
            Edit.Setup().*member = v;
            RefreshMarkLook();
        });
    };
    bindDecimal(MarkWidth, &TPresetListRecord::MarkWidth);
    bindDecimal(MarkHeight, &TPresetListRecord::MarkHeight);
    bindDecimal(MarkRadius, &TPresetListRecord::MarkRadius);
    // textEdited fires only for the user's typing, not for setText in RefreshMarkLook, so the
    // refresh does not loop. Trim turns a typed space into an empty letter.
    connect(MarkLetter, &QLineEdit::textEdited, this, [this](const QString& text) {
        Edit.Setup().MarkLetter = Trim(text.toStdString());
        RefreshMarkLook();
    });
    return page;
}

// ---- Step 5: check and save.

QWidget* TfrmPrintTicketManager::BuildSave() {
    // Builds step 5: a full preview of the slip, the first problem or a hint, and Save.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    SlipPreview = new TSlipView(page);
    SlipPreview->setObjectName(QStringLiteral("imgSlipPreview"));
    Problems = Named(new QLabel(page), "lblProblems");
    Problems->setWordWrap(true);
    auto* row = new QHBoxLayout;
    auto* save = Named(new QPushButton(tr("Save"), page), "btnSave");
    row->addWidget(Problems, 1);
    row->addWidget(save);
    layout->addWidget(SlipPreview, 1);
    layout->addLayout(row);
    connect(save, &QPushButton::clicked, this, &TfrmPrintTicketManager::SaveClick);
    return page;
}

void TfrmPrintTicketManager::SaveClick() {
    // Only the first problem is shown, and nothing is written while any problem remains.
    const std::vector<std::string> problems = Edit.Problems();
    if (!problems.empty()) {
        Dialogs.Error(this, QString::fromStdString(problems.front()));
        return;
    }
    TPresetListRecord& s = Edit.Setup();
    // A modified set-up goes back to its own file; a new one gets a file from its name,
    // which must not replace another set-up unasked.
    const std::string file = s.FileName.empty() ? Store.SetupFileName(s.PresetName) : s.FileName;
    // With the error_code form, exists reports an error as false instead of throwing, so the
    // overwrite question is then skipped.
    std::error_code ec;
    // Only a new set-up asks first; a modified one always rewrites its own file.
    if (s.FileName.empty() && std::filesystem::exists(file, ec) &&
        !Dialogs.Question(
            this,
            tr("The file %1 already exists. Overwrite it?").arg(QString::fromStdString(file))))
        return;
    // A failed write reports the error and leaves FileName and the list unchanged.
    try {
        printing::WriteSetup(s, file);
    } catch (const std::exception& e) {
        Dialogs.Error(this, QString::fromStdString(e.what()));
        return;
    }
    // Once the file is recorded, later saves of this record go to the same file without the
    // question.
    s.FileName = file;
    Store.Rescan();
    FillList();
    // Selects the saved set-up by name in the welcome list.
    GameSlipList->setCurrentText(QString::fromStdString(s.PresetName));
    Dialogs.Information(
        this, tr("Game slip set-up '%1' saved.").arg(QString::fromStdString(s.PresetName)));
}

// ---- Model to widgets.

void TfrmPrintTicketManager::RefreshAll() {
    // Copies the whole record into every page after New or Modify. RefreshCheck also redraws the
    // mark sample, so RefreshMarkLook runs twice.
    RefreshCounts();
    RefreshPanelTable();
    RefreshNumbers();
    RefreshExtraMarks();
    RefreshMarkLook();
    RefreshCheck();
}

void TfrmPrintTicketManager::RefreshCounts() {
    const TPresetListRecord& s = Edit.Setup();
    // An empty field list still shows 1, the spin box's minimum.
    const int fields = std::max(1, static_cast<int>(s.Fields.size()));
    SetSpin(TotalFields, 1, printing::MaxEditFields, fields);
    // CurrentField is clamped to the field count before it is used as an index: at field 3 with 2
    // fields left, it moves to field 2.
    SetSpin(CurrentField, 1, fields, std::min(CurrentField->value(), fields));
    // Without fields the ball boxes keep their last values.
    if (!s.Fields.empty()) {
        const printing::TSlipField& f = s.Fields[static_cast<size_t>(CurrentField->value()) - 1];
        SetSpin(TotalBalls, printing::MinEditBalls, printing::MaxSetupBalls, f.TotalBalls);
        // Drawn balls stay below total balls: with 6 balls the upper bound is 5, or MaxSetupDrawn
        // when that is smaller, and never less than 1.
        SetSpin(DrawnBalls, 1, std::max(1, std::min(printing::MaxSetupDrawn, f.TotalBalls - 1)),
                f.DrawnBalls);
    }
    // At least 1 panel is shown even when the record has none.
    SetSpin(TotalPanels, 1, printing::MaxSetupPanels, std::max(1, s.TotalPanels));
    SetDecimal(SlipX, s.TopX);
    SetDecimal(SlipY, s.TopY);
    SetDecimal(MultX, s.MultiplierX);
    SetDecimal(MultY, s.MultiplierY);
}

void TfrmPrintTicketManager::RefreshPanelTable() {
    TPointsList origins;
    // One table row per panel, in panel order.
    for (const printing::TPanelRecord& p : Edit.Setup().Panels) origins.push_back({p.TopX, p.TopY});
    FillPoints(PanelTable, origins);
}

void TfrmPrintTicketManager::RefreshNumbers() {
    const TPresetListRecord& s = Edit.Setup();
    const int panels = std::max(1, static_cast<int>(s.Panels.size()));
    const int fields = std::max(1, static_cast<int>(s.Fields.size()));
    // The same clamping as in RefreshCounts, here for the panel and field on step 2.
    SetSpin(NumbersPanel, 1, panels, std::min(NumbersPanel->value(), panels));
    SetSpin(NumbersField, 1, fields, std::min(NumbersField->value(), fields));
    SetSpin(PanelMarks, 0, printing::MaxSetupMarks, s.TotalPanelMarks);
    const auto p = static_cast<size_t>(NumbersPanel->value()) - 1;
    const auto f = static_cast<size_t>(NumbersField->value()) - 1;
    // When that panel or field does not exist, the tables are emptied instead of indexed.
    const bool has = p < s.Panels.size() && f < s.Panels[p].Numbers.size();
    FillPoints(NumbersTable, has ? s.Panels[p].Numbers[f] : TPointsList{});
    FillPoints(PanelMarksTable, p < s.Panels.size() ? s.Panels[p].Marks : TPointsList{});
}

void TfrmPrintTicketManager::RefreshExtraMarks() {
    SetSpin(ExtraMarks, 0, printing::MaxSetupMarks, Edit.Setup().TotalExtraMarks);
    FillPoints(ExtraMarksTable, Edit.Setup().ExtraMarks);
}

void TfrmPrintTicketManager::RefreshMarkLook() {
    const TPresetListRecord& s = Edit.Setup();
    {
        const QSignalBlocker block(MarkType);
        // A stored type beyond the list is shown as the first item; the record itself is not
        // changed.
        MarkType->setCurrentIndex(s.MarkType < MarkType->count() ? s.MarkType : 0);
    }
    // Transparency is clamped for display only.
    SetSpin(Transparency, 0, 100, std::clamp(s.MarkTransparency, 0, 100));
    SetDecimal(MarkWidth, s.MarkWidth);
    SetDecimal(MarkHeight, s.MarkHeight);
    SetDecimal(MarkRadius, s.MarkRadius);
    // Compared first so the line edit is only set when the record differs from it.
    if (MarkLetter->text() != QString::fromStdString(s.MarkLetter))
        MarkLetter->setText(QString::fromStdString(s.MarkLetter));
    // The radius applies only to rounded rectangles and the letter only to the letter type.
    MarkRadius->setEnabled(s.MarkType == static_cast<uint8_t>(printing::TMarkType::RoundedRect));
    MarkLetter->setEnabled(s.MarkType == static_cast<uint8_t>(printing::TMarkType::Letter));
    // The sample: the first panel alone, without the slip's offset.
    TPresetListRecord sample = s;
    sample.TopX = sample.TopY = 0;
    if (sample.Panels.size() > 1) sample.Panels.resize(1);
    if (!sample.Panels.empty()) sample.Panels[0].TopX = sample.Panels[0].TopY = 0;
    // TotalPanels matches the trimmed list, so it is 1 or 0.
    sample.TotalPanels = static_cast<int32_t>(sample.Panels.size());
    // Extra marks belong to the whole slip, not to panel 1, so the sample leaves them out.
    sample.ExtraMarks.clear();
    MarkSample->SetSetup(sample);
}

void TfrmPrintTicketManager::RefreshCheck() {
    // The full preview uses the record unchanged.
    SlipPreview->SetSetup(Edit.Setup());
    RefreshMarkLook();
    const std::vector<std::string> problems = Edit.Problems();
    // Shows the same first problem that SaveClick would report.
    Problems->setText(problems.empty()
                          ? tr("Panel 1 shows the drawn numbers of every field marked.")
                          : QString::fromStdString(problems.front()));
}

void ShowPrintTicketManager(printing::TPrinterPresetsClass& store, const std::string& programFolder,
                            TDialogs& dialogs, QWidget* parent) {
    // Set-ups are kept in a subfolder of the program folder; an empty program folder passes an
    // empty folder to Store.Open.
    const std::string folder =
        programFolder.empty()
            ? std::string()
            : (std::filesystem::path(programFolder) / printing::SetupsFolderName).string();
    // The wizard lives on the stack for the modal exec and is destroyed on return, which also
    // closes any First Steps window.
    TfrmPrintTicketManager form(store, folder, dialogs, parent);
    form.exec();
}

} // namespace corvina::ui
