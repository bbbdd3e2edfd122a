/*
 * Builds a Qt panel of filter pages (coverage, single filters, groups, distances, positions) and
 * keeps it in step with a TFilterSettings model held by reference. Control signals write to the
 * model through Edit, which drops writes while Refresh is pushing model values into the controls,
 * and through Run, which shows any ECorvinaError in a dialog and then re-reads the whole model.
 * The three set pages show the record the model currently displays and step through records with
 * the model's Prev, Next, Add and Remove commands. Enabling is decided by object name:
 * RefreshEnabling asks the model which run states allow each named widget, so renaming a control
 * changes when it is enabled.
 */
#include "FiltersFrameU.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "DialogsU.h"
#include "NumbersFrameU.h"
#include "TrackBarFrameU.h"
#include "ValuesFormU.h"
#include "core/ErrorsU.h"
#include "core/MainSettingsU.h"
#include "ui_FiltersFrameU.h"

namespace corvina::ui {

namespace {

// Converts model text to a QString, reading the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The page's controls sit in a scroll area, so small screens and large fonts keep
// every control reachable.
QGridLayout* PageGrid(QWidget* page) {
    // The page gets a margin-free vertical layout that holds only the scroll area. The grid
    // returned belongs to the inner widget, and callers use its parentWidget() as the parent of
    // every control.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable scroll widget follows the viewport's size, so the grid stretches to fill the
    // page and scroll bars appear only when the page is smaller than the grid's minimum size.
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    auto* grid = new QGridLayout(inner);
    return grid;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Creates a named push button. Auto-default is turned off so that pressing Enter in a field does
// not click the button when the frame sits inside a dialog.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// A null name leaves the label unnamed. RefreshEnabling skips unnamed widgets, so such a label is
// never enabled or disabled by run state.
QLabel* Label(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Cleared and imported are the only run states counted as idle. Controls of class ecIdleOnly are
// enabled only in these two states.
bool IdleState(TRunState s) {
    return s == rsCleared || s == rsImported;
}

} // namespace

// setupUi must run first because the Build*Page methods place their controls on the form's tab
// pages. Refresh must run last because it reads every control that the builders create, including
// edtHistoryFilename.
TFiltersFrame::TFiltersFrame(TFilterSettings& settings, const TMainSettings& main,
                             TDialogs& dialogs, QWidget* parent)
    : QWidget(parent), F(settings), Main(main), Dialogs(dialogs),
      UiForm(std::make_unique<Ui::TFiltersFrame>()) {
    // The modal values window; tests put a stand-in here.
    ValuesEditor = [this](int min, int max, TBooleanArray& values,
                          std::function<QString(int)> rowText) {
        // ValuesEditor is a replaceable std::function. OpenValues and OpenConsecutiveValues call
        // it with a minimum, a maximum, the value flags to edit and a text for each row.
        EditIndividualValues(this, min, max, values, std::move(rowText));
    };
    UiForm->setupUi(this);
    BuildCoveragePage();
    BuildFilters1Page();
    BuildGroupsPage();
    BuildDistancePage();
    BuildPositionPage();
    Refresh();
}

TFiltersFrame::~TFiltersFrame() = default;

void TFiltersFrame::ShowPage(TPage page) {
    // The TPage value is used directly as the index of the page widget.
    UiForm->pgeFilters->setCurrentIndex(page);
}

void TFiltersFrame::ShowSpeedUsage(const QString& main, const QString& additional) {
    // An empty string leaves that label unchanged, so a caller can update one speed usage label
    // without touching the other.
    if (!main.isEmpty()) lblCovMainSpeedUsage->setText(main);
    if (!additional.isEmpty()) lblCovAddSpeedUsage->setText(additional);
}

// ---- Construction.

TTrackBarFrame* TFiltersFrame::Priority(QWidget* parent, const char* name) {
    // Every priority slider runs from 0 to 100 percent and uses TFilterSettings::DefaultPriority
    // as its default.
    auto* frame = new TTrackBarFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->SetRange(0, 100);
    frame->SetSuffix(QStringLiteral("%"));
    frame->SetDefault(TFilterSettings::DefaultPriority);
    return frame;
}

QSpinBox* TFiltersFrame::UpDown(QWidget* parent, const char* ud, const char* edit) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(ud));
    // With keyboard tracking off, valueChanged fires only when typing is finished (Enter or focus
    // loss), not once per keystroke. Without this, a user typing 12 would first write 1 to the
    // model.
    spin->setGroupSeparatorShown(false);
    spin->setKeyboardTracking(false);
    // The spin box's inner line edit gets its own object name so that RefreshEnabling can find it
    // by name, and so can anything that looks the widget up by name.
    if (auto* line = spin->findChild<QLineEdit*>()) line->setObjectName(QString::fromLatin1(edit));
    return spin;
}

// Connects a right-click menu for switching a values target between its range mode and its
// individual values mode to each listed widget.
void TFiltersFrame::AddModeMenu(TValuesTarget target, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        std::vector<QWidget*> owners{w};
        // A spin box's edit field has a menu of its own: the mode menu replaces it.
        if (auto* spin = qobject_cast<QSpinBox*>(w))
            if (auto* line = spin->findChild<QLineEdit*>()) owners.push_back(line);
        // Both the widget and, for a spin box, its line edit get the custom policy. The click
        // position arrives in the coordinates of the widget that was clicked, which is why x is
        // captured and used for mapToGlobal.
        for (QWidget* x : owners) {
            x->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(x, &QWidget::customContextMenuRequested, this,
                    [this, target, x](const QPoint& pos) {
                        ShowModeMenu(target, x->mapToGlobal(pos));
                    });
        }
    }
}

void TFiltersFrame::ShowModeMenu(TValuesTarget target, const QPoint& globalPos) {
    // A new menu is built on every right click. WA_DeleteOnClose frees it once it closes, so
    // popups do not pile up as children of the frame.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuValuesMode"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool individual = F.IndividualMode(target);
    QAction* toIndividual = menu->addAction(QStringLiteral("Enable individual values mode"));
    toIndividual->setObjectName(QStringLiteral("actIndividualMode"));
    // Only the action that leaves the current mode is visible. For example, in individual mode
    // only "Enable single range mode" shows.
    toIndividual->setVisible(!individual);
    QAction* toSingle = menu->addAction(QStringLiteral("Enable single range mode"));
    toSingle->setObjectName(QStringLiteral("actSingleMode"));
    toSingle->setVisible(individual);
    // Mode changes go through Run, so a model error is shown and the page is refreshed to the new
    // mode either way.
    connect(toIndividual, &QAction::triggered, this,
            [this, target] { Run([this, target] { F.SetValuesMode(target, false); }); });
    connect(toSingle, &QAction::triggered, this,
            [this, target] { Run([this, target] { F.SetValuesMode(target, true); }); });
    // popup() does not block. The chosen action reaches the model later, through the triggered
    // connections above.
    menu->popup(globalPos);
}

void TFiltersFrame::BuildCoveragePage() {
    QWidget* page = UiForm->tshCoverage;
    QGridLayout* g = PageGrid(page);
    QWidget* p = g->parentWidget();

    chkCovMain = Check(p, "chkCovMain", QStringLiteral("Enable main coverage"));
    chkCovMain->setChecked(true);
    // The main coverage box stays checked and disabled. No signal is connected to it, so it never
    // writes to the model.
    chkCovMain->setEnabled(false); // the main coverage engine always exists
    frmCovMain = Priority(p, "frmCovMain");
    lblCovMainSpeedUsage =
        Label(p, "lblCovMainSpeedUsage", QStringLiteral("Speedup usage ratio :"));
    chkFilteredOverOverall =
        Check(p, "chkFilteredOverOverall", QStringLiteral("Filtered over overall coverage"));
    chkCovAdd = Check(p, "chkCovAdd", QStringLiteral("Enable additional coverage"));

    tAddUD = UpDown(p, "tAddUD", "tAddE");
    mAddUD = UpDown(p, "mAddUD", "mAddE");
    LBaseAddUD = UpDown(p, "LBaseAddUD", "LBaseAddE");
    LRateAddUD = UpDown(p, "LRateAddUD", "LRateAddE");
    // These three ranges are set once here. tAddUD gets no range here because RefreshCoverage sets
    // its range from F.tAddLimits each time.
    mAddUD->setRange(1, 12);
    LBaseAddUD->setRange(1, 99);
    LRateAddUD->setRange(1, 100);
    frmCovAdditional = Priority(p, "frmCovAdditional");
    lblAddThMin = Label(p, "lblAddThMin", QStringLiteral("1-Block cover: - / - (%),  Th.Min: -"));
    lblCovAddSpeedUsage = Label(p, "lblCovAddSpeedUsage", QStringLiteral("Speedup usage ratio :"));

    int row = 0;
    g->addWidget(chkCovMain, row, 0);
    g->addWidget(frmCovMain, row++, 1);
    g->addWidget(lblCovMainSpeedUsage, row++, 0, 1, 2);
    g->addWidget(chkFilteredOverOverall, row++, 0, 1, 2);
    g->addWidget(chkCovAdd, row, 0);
    g->addWidget(frmCovAdditional, row++, 1);
    // Each spin box gets a caption label in column 0 and the box itself in column 1. Both are
    // added to AdditionalControls so they are shown and hidden together with the additional
    // coverage option.
    const std::pair<QSpinBox*, QString> edits[] = {
        {tAddUD, QStringLiteral("[t] Common points")},
        {mAddUD, QStringLiteral("[m] Match condition")},
        {LBaseAddUD, QStringLiteral("[L] Base Coverage")},
        {LRateAddUD, QStringLiteral("[L] % Coverage")}};
    // RefreshCoverage sets the visibility of every widget in this list from F.CovAdd.
    AdditionalControls = {frmCovAdditional, lblAddThMin, lblCovAddSpeedUsage};
    for (const auto& [spin, caption] : edits) {
        auto* label = Label(p, nullptr, caption);
        // The buddy ties the caption to its spin box, so that keyboard focus given to the label
        // moves to the box.
        label->setBuddy(spin);
        g->addWidget(label, row, 0);
        g->addWidget(spin, row++, 1, Qt::AlignLeft);
        AdditionalControls.push_back(label);
        AdditionalControls.push_back(spin);
    }
    g->addWidget(lblAddThMin, row++, 0, 1, 2);
    g->addWidget(lblCovAddSpeedUsage, row++, 0, 1, 2);
    // The empty stretching row below the last control and the stretching column 2 take up spare
    // space, which keeps the controls packed at the top left.
    g->setRowStretch(row, 1);
    g->setColumnStretch(2, 1);

    // Every handler below writes through Edit, so the values that Refresh sets never echo back
    // into the model.
    connect(frmCovMain, &TTrackBarFrame::PositionChanged, this,
            [this](int v) { Edit([this, v] { F.CovMainPriority = v; }); });
    connect(frmCovAdditional, &TTrackBarFrame::PositionChanged, this,
            [this](int v) { Edit([this, v] { F.CovAdditionalPriority = v; }); });
    connect(chkFilteredOverOverall, &QCheckBox::toggled, this,
            [this](bool on) { Edit([this, on] { F.FilteredOverOverall = on; }); });
    connect(chkCovAdd, &QCheckBox::toggled, this,
            [this](bool on) { Edit([this, on] { F.CovAdd = on; }); });
    connect(tAddUD, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.tAdd = v; }); });
    connect(mAddUD, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.mAdd = v; }); });
    connect(LBaseAddUD, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.LBaseAdd = v; }); });
    connect(LRateAddUD, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.LRateAdd = v; }); });
}

void TFiltersFrame::BuildFilters1Page() {
    QWidget* page = UiForm->tshFilters1;
    QGridLayout* g = PageGrid(page);
    QWidget* p = g->parentWidget();

    // Describes one row group of the page. A null name means that row has no such control:
    // Consecutive has no from/to spin boxes, and History has no Guide box or priority slider.
    struct TDef {
        TSingleControls* C;
        TSingleFilterSettings* S;
        const char *Enable, *EnableText, *Guide, *Priority, *From, *FromE, *To, *ToE, *Values,
            *Summary;
        TValuesTarget Target;
    };
    // Target is read only for rows with a From spin box. It chooses which values the row's mode
    // menu and Values button act on.
    const TDef defs[] = {
        {&Sums, &F.Sums, "chkSums", "Enable sums", "chkSumsGuide", "frmSumsPriority", "sudSumFrom",
         "edtSumFrom", "sudSumTo", "edtSumTo", "btnValuesSums", "lblSumValues", vtSums},
        {&Odd, &F.Odd, "chkOdd", "Enable odd / even", "chkOddGuide", "frmOddPriority", "sudOddFrom",
         "edtOddFrom", "sudOddTo", "edtOddTo", "btnValuesOdd", "lblOddValues", vtOdd},
        {&Consecutive, &F.Consecutive, "chkConsecutive", "Enable consecutive",
         "chkConsecutiveGuide", "frmConsecutivePriority", nullptr, nullptr, nullptr, nullptr,
         "btnValuesConsecutive", "lblConsecutiveValues", vtSums},
        {&History, &F.History, "chkHistory", "Enable history compare", nullptr, nullptr,
         "sudHistoryFrom", "edtHistoryFrom", "sudHistoryTo", "edtHistoryTo", "btnValuesHistory",
         "lblHistoryValues", vtHistory},
    };
    int row = 0;
    // Each definition produces two grid rows: the enable/guide/priority row, then a row with the
    // range, the Values button and the summary text. The priority slider spans columns 2 to 4.
    for (const TDef& d : defs) {
        TSingleControls& c = *d.C;
        // s points into the model held by F. The handlers capture that pointer and write to it
        // directly.
        TSingleFilterSettings* s = d.S;
        c.Enable = Check(p, d.Enable, QString::fromLatin1(d.EnableText));
        g->addWidget(c.Enable, row, 0);
        if (d.Guide) {
            c.Guide = Check(p, d.Guide, QStringLiteral("Guide"));
            c.Priority = Priority(p, d.Priority);
            g->addWidget(c.Guide, row, 1);
            g->addWidget(c.Priority, row, 2, 1, 3);
        }
        ++row;
        auto* range = new QHBoxLayout;
        // Only rows with a range get From/To boxes. For example, Consecutive skips this block and
        // its range row holds just the Values button and the summary.
        if (d.From) {
            c.From = UpDown(p, d.From, d.FromE);
            c.To = UpDown(p, d.To, d.ToE);
            range->addWidget(Label(p, nullptr, QStringLiteral("from")));
            range->addWidget(c.From);
            range->addWidget(Label(p, nullptr, QStringLiteral("to")));
            range->addWidget(c.To);
        }
        c.Values = Button(p, d.Values, QStringLiteral("Values"));
        c.Summary = Label(p, d.Summary, QStringLiteral("-"));
        c.Summary->setMinimumWidth(60);
        range->addWidget(c.Values);
        range->addWidget(c.Summary, 1);
        g->addLayout(range, row++, 0, 1, 5);

        connect(c.Enable, &QCheckBox::toggled, this,
                [this, s](bool on) { Edit([s, on] { s->Enabled = on; }); });
        // c.Guide and c.From stay null when the row lacks them, and those null checks pick which
        // signals get connected.
        if (c.Guide) {
            connect(c.Guide, &QCheckBox::toggled, this,
                    [this, s](bool on) { Edit([s, on] { s->Guide = on; }); });
            connect(c.Priority, &TTrackBarFrame::PositionChanged, this,
                    [this, s](int v) { Edit([s, v] { s->Priority = v; }); });
        }
        if (c.From) {
            connect(c.From, &QSpinBox::valueChanged, this,
                    [this, s](int v) { Edit([s, v] { s->From = v; }); });
            connect(c.To, &QSpinBox::valueChanged, this,
                    [this, s](int v) { Edit([s, v] { s->To = v; }); });
            const TValuesTarget target = d.Target;
            AddModeMenu(target, {c.From, c.To, c.Values});
            // Range rows open the shared values editor for their target. Consecutive, in the else
            // branch, opens a pattern list instead.
            connect(c.Values, &QPushButton::clicked, this, [this, target] { OpenValues(target); });
        } else {
            connect(c.Values, &QPushButton::clicked, this, [this] { OpenConsecutiveValues(); });
        }
    }

    edtHistoryFilename = new QLineEdit(p);
    edtHistoryFilename->setObjectName(QStringLiteral("edtHistoryFilename"));
    auto* browse = Button(p, "btnHistoryFile", QStringLiteral("..."));
    // The browse button is made just wide enough for four dots plus 16 pixels of padding, so it
    // stays small next to the stretching file name field.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    auto* file = new QHBoxLayout;
    file->addWidget(edtHistoryFilename, 1);
    file->addWidget(browse);
    g->addLayout(file, row++, 0, 1, 5);
    g->setRowStretch(row, 1);
    g->setColumnStretch(4, 1);
    // textEdited fires only for user typing, not for setText calls, so Refresh can put the model's
    // file name into the field without writing it back.
    connect(edtHistoryFilename, &QLineEdit::textEdited, this, [this](const QString& text) {
        Edit([this, text] { F.HistoryFileName = text.toStdString(); });
    });
    connect(browse, &QPushButton::clicked, this, [this] { ChooseHistoryFile(); });
}

// Creates the info label, the Prev/Next/Add/Remove buttons and the read-only list memo for one set
// page. Only Remove is connected here. The page builder connects Add, Prev and Next, because each
// set uses its own model commands for those.
void TFiltersFrame::BuildSetNavigation(QWidget* p, TSetControls& c, const char* kind,
                                       const QString& addCaption, const QString& removeCaption) {
    // Object names are built from kind. For example, "Distance" gives lblDistanceInfo,
    // btnPrevDistance, btnAddDistance and memDistanceFilters, names that RefreshEnabling passes to
    // F.EditClass.
    const QString k = QString::fromLatin1(kind);
    c.Info = Label(p, nullptr, QString());
    c.Info->setObjectName(QStringLiteral("lbl%1Info").arg(k));
    c.Prev = Button(p, nullptr, QStringLiteral("<"));
    c.Prev->setObjectName(QStringLiteral("btnPrev%1").arg(k));
    c.Next = Button(p, nullptr, QStringLiteral(">"));
    c.Next->setObjectName(QStringLiteral("btnNext%1").arg(k));
    // The arrow buttons are fixed to the width of "<<" plus 16 pixels, so they stay compact.
    for (QPushButton* b : {c.Prev, c.Next})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("<<")) + 16);
    c.Add = Button(p, nullptr, addCaption);
    c.Add->setObjectName(QStringLiteral("btnAdd%1").arg(k));
    c.Remove = Button(p, nullptr, removeCaption);
    c.Remove->setObjectName(QStringLiteral("btnRemove%1").arg(k));
    c.Memo = new QPlainTextEdit(p);
    c.Memo->setObjectName(kind == QLatin1String("Group") ? QStringLiteral("memGroupFilters")
                                                         : QStringLiteral("mem%1Filters").arg(k));
    c.Memo->setReadOnly(true);
    c.Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo always shows at least three text lines plus 12 pixels of frame space. Wrapping is
    // off, so each model line stays on one visual line.
    c.Memo->setMinimumHeight(c.Memo->fontMetrics().lineSpacing() * 3 + 12);
    // c is a member of the frame, so capturing it by reference stays valid for the whole life of
    // the connection.
    connect(c.Remove, &QPushButton::clicked, this, [this, &c] { RemoveSet(c); });
}

// The set's place and arrows above its list buttons: one row is too wide for large
// fonts.
QLayout* TFiltersFrame::NavigationRows(const TSetControls& c, QWidget* extra) {
    // Returns a layout that is not yet owned. The caller must add it to a parent layout.
    auto* rows = new QVBoxLayout;
    auto* place = new QHBoxLayout;
    place->addWidget(c.Info);
    place->addWidget(c.Prev);
    place->addWidget(c.Next);
    place->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(c.Add);
    buttons->addWidget(c.Remove);
    // The Groups page passes its Functions button here. The other set pages pass null.
    if (extra) buttons->addWidget(extra);
    buttons->addStretch(1);
    rows->addLayout(place);
    rows->addLayout(buttons);
    return rows;
}

void TFiltersFrame::BuildGroupsPage() {
    QWidget* page = UiForm->tshGroups;
    QGridLayout* g = PageGrid(page);
    QWidget* p = g->parentWidget();
    // Enabled is written to F.Groups itself. Guide, priority and range go to F.GroupEdit, which
    // edits the displayed group.
    TSetControls& c = Groups;
    c.Enable = Check(p, "chkGroups", QStringLiteral("Enable number groups"));
    c.Guide = Check(p, "chkGroupGuide", QStringLiteral("Guide"));
    c.Priority = Priority(p, "frmGroupPriority");
    c.From = UpDown(p, "sudGroupFrom", "edtGroupFrom");
    c.To = UpDown(p, "sudGroupTo", "edtGroupTo");
    c.Values = Button(p, "btnValuesGroup", QStringLiteral("Values"));
    c.Summary = Label(p, "lblGroupValues", QStringLiteral("-"));
    BuildSetNavigation(p, c, "Group", QStringLiteral("Add Group"), QStringLiteral("Remove Group"));
    frmGroupNumbers = new TNumbersFrame(p);
    frmGroupNumbers->setObjectName(QStringLiteral("frmGroupNumbers"));
    btnFunctions = Button(p, "btnFunctions", QStringLiteral("Functions"));
    mnuFunctions = new QMenu(this);
    mnuFunctions->setObjectName(QStringLiteral("mnuFunctions"));

    auto* top = new QHBoxLayout;
    top->addWidget(c.Enable);
    top->addWidget(c.Guide);
    top->addWidget(c.Priority);
    top->addStretch(1);
    auto* range = new QHBoxLayout;
    range->addWidget(Label(p, nullptr, QStringLiteral("from")));
    range->addWidget(c.From);
    range->addWidget(Label(p, nullptr, QStringLiteral("to")));
    range->addWidget(c.To);
    range->addWidget(c.Values);
    range->addWidget(c.Summary, 1);
    QLayout* nav = NavigationRows(c, btnFunctions);
    int row = 0;
    g->addLayout(top, row++, 0);
    g->addLayout(range, row++, 0);
    // AlignLeft keeps the number grid at its natural size instead of stretching it across the
    // page.
    g->addWidget(frmGroupNumbers, row++, 0, Qt::AlignLeft);
    g->addLayout(nav, row++, 0);
    g->addWidget(c.Memo, row, 0);
    g->setRowStretch(row, 1);

    connect(c.Enable, &QCheckBox::toggled, this,
            [this](bool on) { Edit([this, on] { F.Groups.Enabled = on; }); });
    connect(c.Guide, &QCheckBox::toggled, this,
            [this](bool on) { Edit([this, on] { F.GroupEdit.Guide = on; }); });
    connect(c.Priority, &TTrackBarFrame::PositionChanged, this,
            [this](int v) { Edit([this, v] { F.GroupEdit.Priority = v; }); });
    connect(c.From, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.GroupEdit.From = v; }); });
    connect(c.To, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.GroupEdit.To = v; }); });
    // Converts the frame's int selection to the model's int8_t array. This relies on the numbers
    // fitting in int8_t, which the grid's limit of FrameBalls numbers is meant to keep true.
    connect(frmGroupNumbers, &TNumbersFrame::SelectionChanged, this, [this] {
        Edit([this] {
            TShortIntArray numbers;
            for (const int n : frmGroupNumbers->SelectedNumbers())
                numbers.push_back(static_cast<int8_t>(n));
            F.SelectGroupNumbers(numbers);
        });
    });
    AddModeMenu(vtGroup, {c.From, c.To, c.Values});
    connect(c.Values, &QPushButton::clicked, this, [this] { OpenValues(vtGroup); });
    connect(c.Prev, &QPushButton::clicked, this, [this] { Run([this] { F.PrevGroup(); }); });
    connect(c.Next, &QPushButton::clicked, this, [this] { Run([this] { F.NextGroup(); }); });
    connect(c.Add, &QPushButton::clicked, this, [this] { Run([this] { F.AddGroupClick(); }); });
    // The menu's contents are rebuilt from the model each time it is about to open, so the Ranges
    // and Matrix entries follow the current settings.
    connect(mnuFunctions, &QMenu::aboutToShow, this, [this] { BuildFunctionsMenu(); });
    connect(btnFunctions, &QPushButton::clicked, this, [this] {
        // The menu opens at the button's bottom-right corner, mapped to screen coordinates.
        mnuFunctions->popup(btnFunctions->mapToGlobal(btnFunctions->rect().bottomRight()));
    });
}

void TFiltersFrame::BuildDistancePage() {
    QWidget* page = UiForm->tshDistance;
    QGridLayout* g = PageGrid(page);
    QWidget* p = g->parentWidget();
    TSetControls& c = Distances;
    c.Enable = Check(p, "chkDistances", QStringLiteral("Enable distances"));
    c.Guide = Check(p, "chkDistanceGuide", QStringLiteral("Guide"));
    c.Priority = Priority(p, "frmDistancePriority");
    // The two position spin boxes have no mode menu. They always write F.DistanceEdit.Pos1 and
    // Pos2 directly.
    sudDistancePos1 = UpDown(p, "sudDistancePos1", "edtDistancePos1");
    sudDistancePos2 = UpDown(p, "sudDistancePos2", "edtDistancePos2");
    c.From = UpDown(p, "sudDistanceFrom", "edtDistanceFrom");
    c.To = UpDown(p, "sudDistanceTo", "edtDistanceTo");
    // RangeLabel is kept in the controls so that RefreshDistances can hide it with From/To in
    // individual mode.
    c.RangeLabel = Label(p, "lblDistanceRange", QStringLiteral("Distance"));
    c.Values = Button(p, "btnValuesDistance", QStringLiteral("Values"));
    c.Summary = Label(p, "lblDistanceValues", QStringLiteral("-"));
    BuildSetNavigation(p, c, "Distance", QStringLiteral("Add Distance"),
                       QStringLiteral("Remove Distance"));

    auto* top = new QHBoxLayout;
    top->addWidget(c.Enable);
    top->addWidget(c.Guide);
    top->addWidget(c.Priority);
    top->addStretch(1);
    auto* positions = new QHBoxLayout;
    positions->addWidget(Label(p, nullptr, QStringLiteral("Positions")));
    positions->addWidget(sudDistancePos1);
    positions->addWidget(Label(p, nullptr, QStringLiteral("-")));
    positions->addWidget(sudDistancePos2);
    positions->addStretch(1);
    auto* range = new QHBoxLayout;
    range->addWidget(c.RangeLabel);
    range->addWidget(c.From);
    range->addWidget(c.To);
    range->addWidget(c.Values);
    range->addWidget(c.Summary, 1);
    // The distance page has no extra button next to Add and Remove.
    QLayout* nav = NavigationRows(c, nullptr);
    int row = 0;
    g->addLayout(top, row++, 0);
    g->addLayout(positions, row++, 0);
    g->addLayout(range, row++, 0);
    g->addLayout(nav, row++, 0);
    g->addWidget(c.Memo, row, 0);
    g->setRowStretch(row, 1);

    connect(c.Enable, &QCheckBox::toggled, this,
            [this](bool on) { Edit([this, on] { F.Distances.Enabled = on; }); });
    connect(c.Guide, &QCheckBox::toggled, this,
            [this](bool on) { Edit([this, on] { F.DistanceEdit.Guide = on; }); });
    connect(c.Priority, &TTrackBarFrame::PositionChanged, this,
            [this](int v) { Edit([this, v] { F.DistanceEdit.Priority = v; }); });
    connect(sudDistancePos1, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.DistanceEdit.Pos1 = v; }); });
    connect(sudDistancePos2, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.DistanceEdit.Pos2 = v; }); });
    connect(c.From, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.DistanceEdit.From = v; }); });
    connect(c.To, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.DistanceEdit.To = v; }); });
    AddModeMenu(vtDistance, {c.From, c.To, c.Values});
    connect(c.Values, &QPushButton::clicked, this, [this] { OpenValues(vtDistance); });
    connect(c.Prev, &QPushButton::clicked, this, [this] { Run([this] { F.PrevDistance(); }); });
    connect(c.Next, &QPushButton::clicked, this, [this] { Run([this] { F.NextDistance(); }); });
    connect(c.Add, &QPushButton::clicked, this, [this] { Run([this] { F.AddDistanceClick(); }); });
}

void TFiltersFrame::BuildPositionPage() {
    QWidget* page = UiForm->tshPosition;
    QGridLayout* g = PageGrid(page);
    QWidget* p = g->parentWidget();
    TSetControls& c = Positions;
    c.Enable = Check(p, "chkPositions", QStringLiteral("Enable positions"));
    c.Guide = Check(p, "chkPositionGuide", QStringLiteral("Guide"));
    c.Priority = Priority(p, "frmPositionPriority");
    // A single position spin box. Its range comes from F.PositionEdit.PosLimits during refresh.
    sudPositionPos = UpDown(p, "sudPositionPos", "edtPositionPos");
    c.From = UpDown(p, "sudPositionFrom", "edtPositionFrom");
    c.To = UpDown(p, "sudPositionTo", "edtPositionTo");
    c.RangeLabel = Label(p, "lblPositionRange", QStringLiteral("Numbers"));
    c.Values = Button(p, "btnValuesPosition", QStringLiteral("Values"));
    c.Summary = Label(p, "lblPositionValues", QStringLiteral("-"));
    BuildSetNavigation(p, c, "Position", QStringLiteral("Add Position"),
                       QStringLiteral("Remove Position"));

    auto* top = new QHBoxLayout;
    top->addWidget(c.Enable);
    top->addWidget(c.Guide);
    top->addWidget(c.Priority);
    top->addStretch(1);
    auto* position = new QHBoxLayout;
    position->addWidget(Label(p, nullptr, QStringLiteral("Position")));
    position->addWidget(sudPositionPos);
    position->addStretch(1);
    auto* range = new QHBoxLayout;
    range->addWidget(c.RangeLabel);
    range->addWidget(c.From);
    range->addWidget(c.To);
    range->addWidget(c.Values);
    range->addWidget(c.Summary, 1);
    QLayout* nav = NavigationRows(c, nullptr);
    int row = 0;
    g->addLayout(top, row++, 0);
    g->addLayout(position, row++, 0);
    g->addLayout(range, row++, 0);
    g->addLayout(nav, row++, 0);
    g->addWidget(c.Memo, row, 0);
    g->setRowStretch(row, 1);

    connect(c.Enable, &QCheckBox::toggled, this,
            [this](bool on) { Edit([this, on] { F.Positions.Enabled = on; }); });
    connect(c.Guide, &QCheckBox::toggled, this,
            [this](bool on) { Edit([this, on] { F.PositionEdit.Guide = on; }); });
    connect(c.Priority, &TTrackBarFrame::PositionChanged, this,
            [this](int v) { Edit([this, v] { F.PositionEdit.Priority = v; }); });
    connect(sudPositionPos, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.PositionEdit.Pos = v; }); });
    connect(c.From, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.PositionEdit.From = v; }); });
    connect(c.To, &QSpinBox::valueChanged, this,
            [this](int v) { Edit([this, v] { F.PositionEdit.To = v; }); });
    // The mode menu goes on both range boxes and on the Values button, so the user can switch back
    // from either mode.
    AddModeMenu(vtPosition, {c.From, c.To, c.Values});
    connect(c.Values, &QPushButton::clicked, this, [this] { OpenValues(vtPosition); });
    connect(c.Prev, &QPushButton::clicked, this, [this] { Run([this] { F.PrevPosition(); }); });
    connect(c.Next, &QPushButton::clicked, this, [this] { Run([this] { F.NextPosition(); }); });
    connect(c.Add, &QPushButton::clicked, this, [this] { Run([this] { F.AddPositionClick(); }); });
}

// ---- Commands.

void TFiltersFrame::Run(const std::function<void()>& operation) {
    // Only ECorvinaError is caught and shown. Refresh runs after success and after a caught error
    // alike, so a rejected change snaps the controls back to what the model holds.
    try {
        operation();
    } catch (const ECorvinaError& e) {
        Dialogs.Error(this, Q(e.what()));
    }
    Refresh();
}

void TFiltersFrame::Edit(const std::function<void()>& write) {
    // Refresh sets Loading while it writes to the controls. Any change signal raised then would
    // otherwise write the same, or a clamped, value back into the model and start another refresh.
    if (Loading) return;
    Run(write);
}

void TFiltersFrame::OpenValues(TValuesTarget target) {
    TBooleanArray* values = nullptr;
    // Set targets use the record that their list currently displays. When nothing is displayed,
    // values stays null and the window does not open.
    switch (target) {
    case vtSums:
        values = &F.Sums.Values;
        break;
    case vtOdd:
        values = &F.Odd.Values;
        break;
    case vtHistory:
        values = &F.History.Values;
        break;
    case vtGroup:
        if (TGroupRecord* r = F.Groups.Displayed()) values = &r->Values;
        break;
    case vtDistance:
        if (TDistanceRecord* r = F.Distances.Displayed()) values = &r->Values;
        break;
    case vtPosition:
        if (TPositionRecord* r = F.Positions.Displayed()) values = &r->Values;
        break;
    }
    // Empty value flags also skip the window, so max below is never less than base.
    if (!values || values->empty()) return;
    const int base = F.ValuesBase(target);
    // Flag i stands for value base + i. For example, base 3 with 10 flags gives the range 3..12.
    const int max = base + static_cast<int>(values->size()) - 1;
    ValuesEditor(base, max, *values, [](int value) { return QString::number(value); });
    // The editor changes the model's flags in place, so Refresh is called directly to redraw the
    // summaries.
    Refresh();
}

void TFiltersFrame::OpenConsecutiveValues() {
    // The unit reference is captured by the row-text lambda. It is used only while the editor call
    // runs, and rows are indexed from 0 to PatternCount() - 1.
    const TFilterUnit& unit = F.PatternUnit();
    if (F.Consecutive.Values.empty()) return;
    ValuesEditor(0, unit.PatternCount() - 1, F.Consecutive.Values,
                 [&unit](int index) { return Q(unit.PatternText(index)); });
    Refresh();
}

void TFiltersFrame::RemoveSet(TSetControls& c) {
    std::string question;
    int count = 0;
    // The set is identified by address. Any controls other than Groups and Distances are treated
    // as Positions.
    if (&c == &Groups) {
        question = F.RemoveGroupQuestion();
        count = F.Groups.Count();
    } else if (&c == &Distances) {
        question = F.RemoveDistanceQuestion();
        count = F.Distances.Count();
    } else {
        question = F.RemovePositionQuestion();
        count = F.Positions.Count();
    }
    // The question is asked only when the model allows removal for the current count. A declined
    // question leaves the model and the controls untouched, with no refresh.
    if (!F.CanRemove(count) || !Dialogs.Question(this, Q(question))) return;
    // Capturing c and this by reference is fine because Run calls the lambda before returning.
    Run([this, &c] {
        if (&c == &Groups)
            F.RemoveGroup();
        else if (&c == &Distances)
            F.RemoveDistance();
        else
            F.RemovePosition();
    });
}

void TFiltersFrame::ChooseHistoryFile() {
    const QFileInfo current(Q(F.HistoryFileName));
    // The dialog starts in the folder of the current history file only if that file exists.
    // Otherwise an empty folder lets the dialog choose where to start.
    const QString folder = current.exists() ? current.absolutePath() : QString();
    const QString name =
        Dialogs.OpenFile(this, QStringLiteral("Open"), folder, QStringLiteral("Text file (*.txt)"));
    // A cancelled dialog returns an empty name and keeps the current file name.
    if (name.isEmpty()) return;
    Run([this, &name] { F.HistoryFileName = name.toStdString(); });
}

void TFiltersFrame::BuildFunctionsMenu() {
    QMenu* m = mnuFunctions;
    // Clears the previous build's entries before adding new ones, so reopening the menu does not
    // duplicate items.
    m->clear();
    const TFunctionsMenu model = corvina::BuildFunctionsMenu(F);
    // Each entry runs its generator through Run, so generator errors are shown and the pages are
    // refreshed afterwards.
    auto item = [this](QMenu* menu, const QString& caption, std::function<void()> generator) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, generator] { Run(generator); });
        return a;
    };
    item(m, QStringLiteral("Bankers"), [this] { GenerateBankers(F); });

    QMenu* lowHigh = m->addMenu(QStringLiteral("Low/High"));
    item(lowHigh, QStringLiteral("Low filter"), [this] { GenerateLow(F, Main.SelectedNumbers()); });
    item(lowHigh, QStringLiteral("High Filter"),
         [this] { GenerateHigh(F, Main.SelectedNumbers()); });

    QMenu* ranges = m->addMenu(QStringLiteral("Ranges"));
    for (const TRangeSubmenu& sub : model.Ranges) {
        QMenu* s = ranges->addMenu(Q(sub.Caption));
        for (const TRangeMenuItem& it : sub.Items) {
            // A separator flag adds a divider just before that entry's action.
            if (it.Separator) s->addSeparator();
            if (it.CreateAll) {
                // A create-all entry generates every range of the submenu's size. Any other entry
                // generates the single range from First to Last.
                const int size = sub.Size;
                item(s, Q(it.Caption), [this, size] { GenerateAllRanges(F, size); });
            } else {
                const int first = it.First, last = it.Last;
                item(s, Q(it.Caption), [this, first, last] { GenerateRange(F, first, last); });
            }
        }
    }
    // The Ranges and Matrix submenus are still created when the model has none of them, but their
    // menu entries are hidden.
    ranges->menuAction()->setVisible(!model.Ranges.empty());

    QMenu* matrix = m->addMenu(QStringLiteral("Matrix"));
    for (size_t i = 0; i < model.Matrix.size(); ++i) {
        // Matrix entries are numbered from 1. For example, the third caption calls
        // GenerateMatrix(F, 3).
        const int r = static_cast<int>(i) + 1;
        item(matrix, Q(model.Matrix[i]), [this, r] { GenerateMatrix(F, r); });
    }
    matrix->menuAction()->setVisible(!model.Matrix.empty());

    QMenu* series = m->addMenu(QStringLiteral("Number series"));
    item(series, QStringLiteral("Prime"), [this] { GenerateSeries(F, nsPrime); });
    item(series, QStringLiteral("Fibonacci"), [this] { GenerateSeries(F, nsFibonacci); });
}

// ---- Showing the model.

void TFiltersFrame::SetSpin(QSpinBox* spin, const TRange& limits, int value) {
    // The range is set before the value. Otherwise, with an old range of 1..10, a new value of 15
    // in a new range of 1..20 would first be clamped to 10.
    spin->setRange(limits.Min, limits.Max);
    spin->setValue(value);
}

void TFiltersFrame::SetMemo(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines) text << Q(line);
    const QString joined = text.join(QLatin1Char('\n'));
    // The text is replaced only when it differs, so a refresh that changes nothing keeps the
    // memo's scroll position and cursor.
    if (memo->toPlainText() != joined) memo->setPlainText(joined);
}

void TFiltersFrame::Refresh() {
    // The previous flag is saved and restored rather than cleared, so a Refresh nested inside
    // another one leaves Loading set until the outer one ends.
    const bool wasLoading = Loading;
    Loading = true;
    RefreshCoverage();
    RefreshSingle(Sums, F.Sums, vtSums, true);
    RefreshSingle(Odd, F.Odd, vtOdd, true);
    // Consecutive has no range controls, so the target passed here is never read.
    RefreshSingle(Consecutive, F.Consecutive, vtSums, true);
    RefreshSingle(History, F.History, vtHistory, false);
    // The field is written only on a change, which keeps the cursor in place while the user is
    // typing a file name.
    if (edtHistoryFilename->text() != Q(F.HistoryFileName))
        edtHistoryFilename->setText(Q(F.HistoryFileName));
    RefreshGroups();
    RefreshDistances();
    RefreshPositions();
    Loading = wasLoading;
    // Enabling runs after Loading is restored. It only changes enabled states, which write nothing
    // to the model.
    RefreshEnabling();
}

void TFiltersFrame::RefreshCoverage() {
    frmCovMain->SetPosition(F.CovMainPriority);
    chkFilteredOverOverall->setVisible(F.FilteredOverOverallVisible());
    chkFilteredOverOverall->setChecked(F.FilteredOverOverall);
    chkCovAdd->setChecked(F.CovAdd);
    // The whole additional coverage block, including its spin box captions, follows the CovAdd
    // flag.
    for (QWidget* w : AdditionalControls) w->setVisible(F.CovAdd);
    SetSpin(tAddUD, F.tAddLimits, F.tAdd);
    // These three boxes keep their fixed ranges from construction, so setValue clamps the model
    // value into those ranges.
    mAddUD->setValue(F.mAdd);
    LBaseAddUD->setValue(F.LBaseAdd);
    LRateAddUD->setValue(F.LRateAdd);
    frmCovAdditional->SetPosition(F.CovAdditionalPriority);
    lblAddThMin->setText(Q(F.AddThMinText()));
    // The tooltip repeats the label text, so the full text can still be read when the label is cut
    // short.
    lblAddThMin->setToolTip(lblAddThMin->text());
}

void TFiltersFrame::RefreshSingle(TSingleControls& c, const TSingleFilterSettings& f,
                                  TValuesTarget target, bool hasGuide) {
    c.Enable->setChecked(f.Enabled);
    // History is refreshed with hasGuide false and has no Guide box. The c.Guide check also guards
    // against rows built without one.
    if (hasGuide && c.Guide) {
        c.Guide->setChecked(f.Guide);
        c.Priority->SetPosition(f.Priority);
        // While Guide is on, the priority slider is hidden.
        c.Priority->setVisible(!f.Guide);
    }
    QString summary;
    // In individual mode the range boxes are hidden and the Values button is shown. In range mode
    // it is the other way round.
    if (c.From) {
        const bool individual = F.IndividualMode(target);
        SetSpin(c.From, f.FromLimits, f.From);
        SetSpin(c.To, f.ToLimits, f.To);
        c.From->setVisible(!individual);
        c.To->setVisible(!individual);
        c.Values->setVisible(individual);
        summary = Q(F.SummaryText(target));
    } else {
        summary = Q(F.ConsecutiveValuesText()); // Consecutive: always individual values
    }
    c.Summary->setText(summary);
    // A summary of "-" gets no tooltip.
    c.Summary->setToolTip(summary == QLatin1String("-") ? QString() : summary);
}

void TFiltersFrame::RefreshGroups() {
    TSetControls& c = Groups;
    const TGroupEditor& e = F.GroupEdit;
    c.Enable->setChecked(F.Groups.Enabled);
    c.Guide->setChecked(e.Guide);
    c.Priority->SetPosition(e.Priority);
    c.Priority->setVisible(!e.Guide);
    SetSpin(c.From, e.FromLimits, e.From);
    SetSpin(c.To, e.ToLimits, e.To);
    const bool individual = F.IndividualMode(vtGroup);
    c.From->setVisible(!individual);
    c.To->setVisible(!individual);
    c.Values->setVisible(individual);
    const QString summary = Q(F.SummaryText(vtGroup));
    c.Summary->setText(summary);
    c.Summary->setToolTip(summary == QLatin1String("-") ? QString() : summary);

    // The number grid is rebuilt only when the model's ball count changes. FrameBalls caches the
    // count from the last rebuild, so ordinary refreshes keep the grid's widgets.
    if (FrameBalls != F.Balls()) {
        FrameBalls = F.Balls();
        frmGroupNumbers->SetupNumbers(FrameBalls, 1);
        frmGroupNumbers->SetLimits(0, FrameBalls);
    }
    std::vector<int> wanted;
    for (const int8_t n : e.SelectedNumbers()) wanted.push_back(n);
    // The selection is pushed into the grid only when it differs from the model. This avoids extra
    // SelectionChanged signals, although Edit would drop them anyway while Loading is set.
    if (frmGroupNumbers->SelectedNumbers() != wanted) {
        if (wanted.empty())
            frmGroupNumbers->ClearNumbers();
        else
            frmGroupNumbers->SelectNumbers(wanted);
    }

    c.Info->setText(Q(F.GroupInfo()));
    SetMemo(c.Memo, F.GroupMemo());
}

void TFiltersFrame::RefreshDistances() {
    TSetControls& c = Distances;
    const TDistanceEditor& e = F.DistanceEdit;
    c.Enable->setChecked(F.Distances.Enabled);
    c.Guide->setChecked(e.Guide);
    c.Priority->SetPosition(e.Priority);
    c.Priority->setVisible(!e.Guide);
    SetSpin(sudDistancePos1, e.Pos1Limits, e.Pos1);
    SetSpin(sudDistancePos2, e.Pos2Limits, e.Pos2);
    SetSpin(c.From, e.FromLimits, e.From);
    SetSpin(c.To, e.ToLimits, e.To);
    const bool individual = F.IndividualMode(vtDistance);
    // The range caption is hidden together with From/To, because in individual mode only the
    // Values button and the summary remain.
    for (QWidget* w : {static_cast<QWidget*>(c.From), static_cast<QWidget*>(c.To),
                       static_cast<QWidget*>(c.RangeLabel)})
        w->setVisible(!individual);
    c.Values->setVisible(individual);
    const QString summary = Q(F.SummaryText(vtDistance));
    c.Summary->setText(summary);
    c.Summary->setToolTip(summary == QLatin1String("-") ? QString() : summary);
    c.Info->setText(Q(F.DistanceInfo()));
    SetMemo(c.Memo, F.DistanceMemo());
}

void TFiltersFrame::RefreshPositions() {
    TSetControls& c = Positions;
    const TPositionEditor& e = F.PositionEdit;
    c.Enable->setChecked(F.Positions.Enabled);
    c.Guide->setChecked(e.Guide);
    c.Priority->SetPosition(e.Priority);
    c.Priority->setVisible(!e.Guide);
    SetSpin(sudPositionPos, e.PosLimits, e.Pos);
    SetSpin(c.From, e.FromLimits, e.From);
    SetSpin(c.To, e.ToLimits, e.To);
    const bool individual = F.IndividualMode(vtPosition);
    for (QWidget* w : {static_cast<QWidget*>(c.From), static_cast<QWidget*>(c.To),
                       static_cast<QWidget*>(c.RangeLabel)})
        w->setVisible(!individual);
    c.Values->setVisible(individual);
    const QString summary = Q(F.SummaryText(vtPosition));
    c.Summary->setText(summary);
    c.Summary->setToolTip(summary == QLatin1String("-") ? QString() : summary);
    c.Info->setText(Q(F.PositionInfo()));
    SetMemo(c.Memo, F.PositionMemo());
}

// ---- Enabling by run state.

void TFiltersFrame::SetRunState(TRunState state) {
    // Stores the state that RefreshEnabling reads. Refresh also calls RefreshEnabling, so it uses
    // the last state set here.
    RunState = state;
    RefreshEnabling();
}

void TFiltersFrame::RefreshEnabling() {
    const bool idle = IdleState(RunState);
    // Controls of class ecPauseToo are enabled when idle and also when paused.
    const bool pauseToo = idle || RunState == rsPaused;
    // Each child widget, at any depth, is classified by its object name. Unnamed widgets, such as
    // the helper labels created with a null name, are skipped.
    const auto widgets = findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty()) continue;
        switch (F.EditClass(name.toStdString())) {
        case ecIdleOnly:
            w->setEnabled(idle);
            break;
        case ecPauseToo:
            w->setEnabled(pauseToo);
            break;
        case ecAlways:
            // ecAlways leaves the widget's enabled state as it is.
            break;
        }
    }
    // The set pages' own rules come on top of the run state.
    const std::pair<TSetControls*, std::pair<int, int>> lists[] = {
        {&Groups, {F.Groups.Current, F.Groups.Count()}},
        {&Distances, {F.Distances.Current, F.Distances.Count()}},
        {&Positions, {F.Positions.Current, F.Positions.Count()}}};
    // These calls run after the loop, so for these three buttons they override the run-state
    // result. Prev and Next depend only on the current index and the count, while Remove also
    // needs an idle state.
    for (const auto& [c, at] : lists) {
        c->Prev->setEnabled(F.CanGoPrev(at.first));
        c->Next->setEnabled(F.CanGoNext(at.first, at.second));
        c->Remove->setEnabled(idle && F.CanRemove(at.second));
    }
}

} // namespace corvina::ui
