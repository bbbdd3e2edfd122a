/*
 * Main window of the covering optimizer: it mirrors the program's models (P.Settings,
 * P.FilterSettings, P.Cover, P.Anneal, P.Env) in the controls and turns menu and button commands
 * into run-state changes. Control handlers write into P.Settings unless the Loading flag is set,
 * which SettingsToControls raises while it copies the models back into the controls. Every
 * run-state change goes through P.Env.SetRunState inside Guarded, and RefreshRunState then enables
 * widgets and actions for the new state. The annealer's preparation callbacks drive one shared
 * progress dialog. The constructor registers the window with the host and the destructor unhooks
 * it; AddScreenshots registers pictures of the dialogs built from small sample data.
 */
#include "MainFormU.h"

#include "OptionsFormU.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QScreen>
#include <QSettings>
#include <QSplineSeries>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QValueAxis>
#include <array>
#include <exception>
#include <fstream>

#include "BlockFormU.h"
#include "CoverageFormU.h"
#include "FiltersFrameU.h"
#include "HitsFormU.h"
#include "ImportFormU.h"
#include "MainFormLogicU.h"
#include "NumbersFrameU.h"
#include "OpenFileU.h"
#include "OptionsFormU.h"
#include "PresetsFrameU.h"
#include "PrintTicketsFormU.h"
#include "TrackBarFrameU.h"
#include "UiVersionU.h"
#include "ValuesFormU.h"
#include "core/StringU.h"
#include "core/nCkU.h"
#include "filters/PresetSettingsU.h"
#include "optimizer/ProgramU.h"
#include "ui_MainFormU.h"

namespace corvina::ui {

namespace {

// The core separates lines with "\n\r"; a label wants plain line breaks.
QString Shown(const std::string& text) {
    // Both line-break orders become one "\n"; for example "a\n\rb" and "a\r\nb" both show as two
    // lines "a" and "b".
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// The same question is asked by ClearCommand and by closeEvent when a paused covering would be
// lost.
constexpr const char* ClearQuestion = "Existing covering will be removed. Proceed?";
// The QSettings key read by RestorePlacement and written by SavePlacement.
constexpr const char* GeometryKey = "MainWindow/Geometry";

} // namespace

// Runs a command and turns any std::exception into an error dialog; the progress dialog is closed
// first so it does not hide or block the message. Exceptions not derived from std::exception are
// not caught here.
template <class F> void TMForm::Guarded(F&& command) {
    try {
        command();
    } catch (const std::exception& e) {
        CloseProgress();
        Host.Dialogs().Error(this, Shown(e.what()));
    }
}

// The order matters: the frames and menus must exist before SettingsToControls, because it reaches
// LBaseEChange (which enables actOptimize) and FiltersFrame.
TMForm::TMForm(TProgram& program, TQtHost& host, QWidget* parent)
    : QMainWindow(parent), P(program), Host(host), UiForm(std::make_unique<Ui::TMForm>()) {
    UiForm->setupUi(this);
    setWindowTitle(ProductCaption());
    Host.SetMainWindow(this);
    Host.SetView(this);

    BuildFrames();
    BuildChart();
    BuildMenus();
    CreateKeyboardShortcuts();
    ConnectControls();
    HookPreparationProgress();

    // Starts from the models (defaults, or what start-up loaded into them).
    SettingsToControls();
    // SelectPriority both checks the matching menu item and applies the class through P.Env.
    SelectPriority(PriorityMenuClass(P.Env.PriorityClass));
    {
        QSettings settings;
        // The news option defaults to on when nothing is stored; ToggleNewsDisplay stores 1 or 0,
        // which toBool reads back.
        actNews->setChecked(settings.value(QStringLiteral("NewsDisplay"), true).toBool());
    }
    RestorePlacement();
    // Run last, so the enabling uses the ParamsValid that SettingsToControls has just computed.
    RefreshRunState(P.Env.RunState());
    // A preset or covering file dropped on the window opens as from the command line.
    setAcceptDrops(true);
}

// The annealer's callbacks capture this window, so they are cleared before it goes away; otherwise
// a later preparation would call into a destroyed form.
TMForm::~TMForm() {
    P.Anneal.OnPreparation = nullptr;
    P.Anneal.OnSpeedupBuild = nullptr;
    P.Anneal.OnGuideEnumeration = nullptr;
    Host.SetView(nullptr);
    Host.SetMainWindow(nullptr);
}

// ---- Construction.

void TMForm::BuildFrames() {
    auto& u = *UiForm;
    // The spin boxes' own edit fields are the documented edit boxes.
    const std::pair<QSpinBox*, const char*> edits[] = {
        {u.vUD, "vE"}, {u.kUD, "kE"},         {u.tUD, "tE"},
        {u.mUD, "mE"}, {u.LBaseUD, "LBaseE"}, {u.ballsUD, "ballsE"}};
    // Each spin box's inner line edit gets a name and a limit of two characters, so values up to
    // 99 can be typed.
    for (auto [spin, name] : edits) {
        spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        spin->setGroupSeparatorShown(false);
        if (auto* edit = spin->findChild<QLineEdit*>()) {
            edit->setObjectName(QString::fromLatin1(name));
            edit->setMaxLength(2);
        }
    }
    // Lets eventFilter see clicks on the rate label, which has no click signal of its own.
    u.lblLRate->installEventFilter(this);
    // The rate's arrows stand together as high as one edit row, like the spin boxes'.
    const int row = u.vUD->sizeHint().height();
    // Each arrow is one row wide and half a row high, so the two stacked arrows together match one
    // spin box row.
    for (QToolButton* arrow : {u.LRateUp, u.LRateDown}) arrow->setFixedSize(row, row / 2);
    u.lblLRate->setFixedHeight(row);
    // Extra width goes to the pages; the parameters keep their natural width.
    u.gbParams->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    u.mainLayout->setStretch(1, 1);
    // Every page title stays readable: the tabs set the page control's least width.
    u.pgeParams->setMinimumWidth(u.pgeParams->tabBar()->sizeHint().width() + 4);

    frmPresets = new TPresetsFrame(P, Host, u.tabPresets);
    u.presetsLayout->addWidget(frmPresets);
    // A loaded preset replaces the models, so the controls are refilled and the host refreshes the
    // other parameter frames.
    connect(frmPresets, &TPresetsFrame::PresetLoaded, this, [this] {
        SettingsToControls();
        Host.RefreshParameterFrames();
    });

    frmVarBias = new TTrackBarFrame(u.VarBiasHolder);
    frmVarBias->setObjectName(QStringLiteral("frmVarBias"));
    // The "tag" property marks widgets whose enabling RefreshRunState decides through TagEnabled.
    frmVarBias->setProperty("tag", -1);
    frmVarBias->SetRange(-999, 1000);
    frmVarBias->SetDefault(0);
    frmVarBias->SetTextCallback(
        [](int position) { return QString::fromStdString(BiasExpansionCaption(position)); });
    u.VarBiasLayout->addWidget(frmVarBias);

    frmBiasMultiplier = new TTrackBarFrame(u.BiasMultiplierHolder);
    frmBiasMultiplier->setObjectName(QStringLiteral("frmBiasMultiplier"));
    frmBiasMultiplier->setProperty("tag", -1);
    frmBiasMultiplier->SetRange(-1000, 1000);
    frmBiasMultiplier->SetDefault(0);
    frmBiasMultiplier->SetTextCallback(
        [](int position) { return QString::fromStdString(BiasTensionCaption(position)); });
    u.BiasMultiplierLayout->addWidget(frmBiasMultiplier);

    frmNumbers = new TNumbersFrame(u.tabMyNumbers);
    frmNumbers->setObjectName(QStringLiteral("frmNumbers"));
    u.NumbersFrameLayout->addWidget(frmNumbers, 1);

    // The filters frame edits P.FilterSettings directly and reads P.Settings.
    FiltersFrame = new TFiltersFrame(P.FilterSettings, P.Settings, Host.Dialogs(), u.tabEngines);
    FiltersFrame->setObjectName(QStringLiteral("FiltersFrame"));
    u.enginesLayout->addWidget(FiltersFrame);
}

void TMForm::BuildChart() {
    Chart = new QChart;
    Chart->legend()->hide();
    BiasSeries = new QSplineSeries;
    Chart->addSeries(BiasSeries);
    AxisX = new QValueAxis;
    AxisX->setTitleText(QStringLiteral("Time Snapshot"));
    AxisX->setGridLineVisible(false);
    AxisX->setLabelFormat(QStringLiteral("%d"));
    AxisY = new QValueAxis;
    AxisY->setTitleText(QStringLiteral("Bad Moves Allowance Bias"));
    AxisY->setGridLineVisible(false);
    Chart->addAxis(AxisX, Qt::AlignBottom);
    Chart->addAxis(AxisY, Qt::AlignLeft);
    BiasSeries->attachAxis(AxisX);
    BiasSeries->attachAxis(AxisY);
    // The same default ranges BiasGraphChanged falls back to when there are no points.
    AxisX->setRange(1, 60);
    AxisY->setRange(0, 1);
    auto* view = new QChartView(Chart, UiForm->pnlChart);
    view->setObjectName(QStringLiteral("BiasChart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(160);
    QFont titleFont = AxisY->titleFont();
    // Both axis titles use 80 percent of the default title size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 0.8);
    AxisX->setTitleFont(titleFont);
    AxisY->setTitleFont(titleFont);
    UiForm->chartLayout->addWidget(view);
    // The chart takes the page's height when shown.
    UiForm->pnlChart->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // With stretch factor 1 the chart panel takes the engine page's spare height.
    UiForm->engineLayout->setStretchFactor(UiForm->pnlChart, 1);
}

void TMForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    // Every action gets an object name so it can be found by name, and its triggered signal runs
    // the given slot.
    auto add = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* covering = bar->addMenu(QStringLiteral("&Covering"));
    covering->setToolTipsVisible(true);
    actClear = add(covering, "actClear", QStringLiteral("C&lear"), [this] { ClearCommand(); });
    covering->addSeparator();
    actImportFile = add(covering, "actImportFile", QStringLiteral("Import From &File..."),
                        [this] { ImportCommand(SourceFile); });
    actImportClipboard =
        add(covering, "actImportClipboard", QStringLiteral("Import From Clip&board"),
            [this] { ImportCommand(SourceClipboard); });
    covering->addSeparator();
    actCopy =
        add(covering, "actCopy", QStringLiteral("&Copy To Clipboard"), [this] { CopyCommand(); });
    actSave = add(covering, "actSave", QStringLiteral("&Save..."), [this] { SaveCommand(false); });
    actSaveInverse = add(covering, "actSaveInverse", QStringLiteral("Save &Inverse..."),
                         [this] { SaveCommand(true); });
    actSaveFull = add(covering, "actSaveFull", QStringLiteral("Save F&ull Construction..."),
                      [this] { SaveFullConstructionCommand(); });
    covering->addSeparator();
    actPrintTickets = add(covering, "actPrintTickets", QStringLiteral("Print &Tickets..."),
                          [this] { PrintTicketsCommand(); });
    covering->addSeparator();
    actExit = add(covering, "actExit", QStringLiteral("E&xit"), [this] { close(); });

    QMenu* commands = bar->addMenu(QStringLiteral("C&ommands"));
    // The action only goes ahead when the button would, so the shortcut cannot start a run the
    // button would refuse.
    actOptimize = add(commands, "actOptimize", QStringLiteral("&Optimize"), [this] {
        if (UiForm->btnOptimize->isEnabled()) btnOptimizeClick();
    });
    actStop = add(commands, "actStop", QStringLiteral("&Stop / Pause"), [this] {
        if (UiForm->btnStop->isEnabled()) btnStopClick();
    });
    commands->addSeparator();
    actAddBlocks = add(commands, "actAddBlocks", QStringLiteral("&Add Block(s)..."),
                       [this] { BlockChangeCommand(true); });
    actRemoveBlocks = add(commands, "actRemoveBlocks", QStringLiteral("&Remove Block(s)..."),
                          [this] { BlockChangeCommand(false); });
    actRestart = add(commands, "actRestart", QStringLiteral("R&estart"), [this] {
        // Restart only sets a request flag for the annealer, and only while a run is going on.
        if (P.Env.RunState() == rsRunning) P.Anneal.RestartRequested = true;
    });
    commands->addSeparator();
    // The frame is refreshed even when ResetFilters throws, so it shows whatever state the filters
    // were left in.
    actResetFilters = add(commands, "actResetFilters", QStringLiteral("Reset &Filters"), [this] {
        const auto& s = P.Settings;
        Guarded([&] {
            P.FilterSettings.ResetFilters(s.v, s.k, s.Balls, s.m, s.t, s.ImprovementMode == 1);
        });
        FiltersFrame->Refresh();
    });

    QMenu* display = bar->addMenu(QStringLiteral("&Display"));
    display->setToolTipsVisible(true);
    actCoverage =
        add(display, "actCoverage", QStringLiteral("&Coverage"), [this] { CoverageCommand(); });
    actHits = add(display, "actHits", QStringLiteral("&Hits"), [this] { HitsCommand(false); });
    actHitsFiltered = add(display, "actHitsFiltered", QStringLiteral("Hits ( &Filtered )"),
                          [this] { HitsCommand(true); });
    display->addSeparator();
    actBest = add(display, "actBest", QStringLiteral("&Best Covering"),
                  [this] { BestCoveringCommand(); });
    actCurrent = add(display, "actCurrent", QStringLiteral("C&urrent Covering"),
                     [this] { CurrentCoveringCommand(); });

    QMenu* printing = bar->addMenu(QStringLiteral("P&rinting"));
    printing->setObjectName(QStringLiteral("mnuPrinting"));
    printing->setToolTipsVisible(true);
    actPrintSetup = add(printing, "actPrintSetup", QStringLiteral("Print Tickets Manager Setup"),
                        [this] { PrintSetupCommand(); });

    QMenu* options = bar->addMenu(QStringLiteral("O&ptions"));
    options->setToolTipsVisible(true);
    QMenu* priority = options->addMenu(QStringLiteral("P&riority"));
    PriorityGroup = new QActionGroup(this);
    const std::pair<const char*, int32_t> priorities[] = {
        {"Normal", 32}, {"Below Normal", 16384}, {"Idle", 64}};
    // Each priority value is kept as the action's data, which SelectPriority matches to check the
    // right item.
    for (auto [text, cls] : priorities) {
        QAction* a = priority->addAction(QString::fromLatin1(text));
        a->setObjectName(QStringLiteral("actPriority%1").arg(cls));
        a->setCheckable(true);
        a->setData(cls);
        PriorityGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, cls = cls] { SelectPriority(cls); });
    }
    actNews = add(options, "actNews", QStringLiteral("Display Latest &News"),
                  [this] { ToggleNewsDisplay(); });
    actNews->setCheckable(true);
    options->addSeparator();
    actPreferences = add(options, "actPreferences", QStringLiteral("&Preferences..."),
                         [this] { TOptionsForm::ShowModal(P.Options, Host.Dialogs(), this); });
    actPreferences->setMenuRole(QAction::PreferencesRole);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setToolTipsVisible(true);
    actHelpFile =
        add(help, "actHelpFile", QStringLiteral("&Help File"), [this] { OpenHelpFile(); });
    // The home page item does nothing and stays disabled.
    actHomePage = add(help, "actHomePage", QStringLiteral("Corvina on the &Internet"), [] {});
    actHomePage->setEnabled(false);
    actHomePage->setToolTip(QStringLiteral("The program has no home page yet."));
    help->addSeparator();
    actAbout = add(help, "actAbout", QStringLiteral("&About Corvina"), [this] {
        Host.Dialogs().Information(
            this, ProductCaption() +
                      QStringLiteral("\nCovering designs optimized by simulated annealing."));
    });
}

// Every shortcut is assigned here, so the keys are seen in one place.
void TMForm::CreateKeyboardShortcuts() {
    actOptimize->setShortcut(QKeySequence(Qt::Key_F9));
    actStop->setShortcut(QKeySequence(Qt::Key_F10));
    actSave->setShortcut(QKeySequence::Save);
    // An edit box with the focus takes its own Ctrl+C first (shortcut override).
    actCopy->setShortcut(QKeySequence::Copy);
    actExit->setShortcut(QKeySequence::Quit);
    actHelpFile->setShortcut(QKeySequence::HelpContents);
    // Window context makes these keys work from any child widget of the main window.
    for (QAction* a : {actOptimize, actStop, actSave, actCopy, actExit, actHelpFile})
        a->setShortcutContext(Qt::WindowShortcut);
}

void TMForm::ConnectControls() {
    auto& u = *UiForm;
    auto& s = P.Settings;
    const auto spin = qOverload<int>(&QSpinBox::valueChanged);
    // Member pointers map each spin box to its settings field, so one lambda serves all four
    // parameters.
    const std::pair<QSpinBox*, int TMainSettings::*> params[] = {{u.vUD, &TMainSettings::v},
                                                                 {u.kUD, &TMainSettings::k},
                                                                 {u.tUD, &TMainSettings::t},
                                                                 {u.mUD, &TMainSettings::m}};
    for (auto [box, field] : params)
        connect(box, spin, this, [this, box = box, field = field](int value) {
            if (Loading) return;
            P.Settings.*field = value;
            // The box's own line edit is passed on as the sender; vEChange then refreshes the
            // summary, numbers and filters.
            vEChange(box->findChild<QLineEdit*>());
        });
    connect(u.LBaseUD, spin, this, [this](int value) {
        if (Loading) return;
        P.Settings.LBase = value;
        LBaseEChange(UiForm->LBaseUD->findChild<QLineEdit*>());
    });
    connect(u.bE, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (Loading) return;
        int32_t b = 0;
        // b is stored only when the text parses; LBaseEChange still runs and shows the failure
        // texts for bad input.
        if (TryStrToInt(text.toStdString(), b)) P.Settings.b = b;
        LBaseEChange(UiForm->bE);
    });
    connect(u.LRateUp, &QToolButton::clicked, this, [this] { LRateUDClick(true); });
    connect(u.LRateDown, &QToolButton::clicked, this, [this] { LRateUDClick(false); });
    connect(u.chkReduce, &QCheckBox::clicked, this, [this](bool checked) {
        P.Settings.Reduce = checked;
        // The reduce option goes to the annealer at once, not only into the settings.
        P.Anneal.SetAutoReduce(checked);
    });
    connect(u.btnOptimize, &QPushButton::clicked, this, [this] { btnOptimizeClick(); });
    connect(u.btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });

    connect(u.AnnealSearchCB, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                // The full cyclic box shows only for the two cyclic kinds; its visibility follows
                // the index even while Loading.
                UiForm->chkFullCyclic->setVisible(index == skStandardCyclic ||
                                                  index == skExtensiveCyclic);
                // An index of -1, as an emptied combo box reports, is never stored.
                if (!Loading && index >= 0) P.Settings.SearchKind = index;
            });
    connect(u.chkFullCyclic, &QCheckBox::toggled, this, [&s](bool on) { s.FullCyclic = on; });
    connect(u.ImprovementModeCB, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (!Loading && index >= 0) P.Settings.ImprovementMode = index;
            });
    connect(frmVarBias, &TTrackBarFrame::PositionChanged, this, [this](int position) {
        if (!Loading) P.Settings.VarBias = position;
    });
    connect(frmBiasMultiplier, &TTrackBarFrame::PositionChanged, this, [this](int position) {
        if (!Loading) P.Settings.BiasMultiplier = position;
    });
    connect(u.MemAllocCB, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!Loading) P.Settings.MemAlloc = text.toStdString();
    });
    // The memory field accepts at most four characters; its value is checked when editing ends, in
    // MemAllocCBExit.
    u.MemAllocCB->lineEdit()->setMaxLength(4);
    connect(u.MemAllocCB->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { MemAllocCBExit(); });
    connect(u.chkCoverSpeedup, &QCheckBox::toggled, this, [&s](bool on) { s.CoverSpeedup = on; });
    connect(u.chkRemoveHighestDependency, &QCheckBox::toggled, this,
            [&s](bool on) { s.RemoveHighestDependency = on; });
    connect(u.chkActiveBiasGraph, &QCheckBox::toggled, this, [this](bool on) {
        P.Settings.ActiveBiasGraph = on;
        UiForm->pnlChart->setVisible(on);
    });

    connect(u.ballsUD, spin, this, [this](int value) {
        if (Loading) return;
        P.Settings.Balls = value;
        ballsEChange();
    });
    connect(frmNumbers, &TNumbersFrame::SelectionChanged, this, [this] {
        if (Loading) return;
        auto& selected = P.Settings.Selected;
        // The whole selection is rebuilt from the frame; numbers outside 1 to size-1 are skipped,
        // and index 0 is never set.
        std::fill(selected.begin(), selected.end(), false);
        for (int n : frmNumbers->SelectedNumbers())
            if (n > 0 && n < static_cast<int>(selected.size())) selected[n] = true;
    });
    connect(u.btnSelectAll, &QPushButton::clicked, this, [this] {
        TNumbersFrame::TStates all;
        // Every state set to 1 marks every number as selected.
        all.fill(1);
        frmNumbers->SetStates(all);
    });
    connect(u.btnClearAll, &QPushButton::clicked, this, [this] { frmNumbers->ClearNumbers(); });
}

void TMForm::HookPreparationProgress() {
    // Each callback returns whether to go on; false, from the Cancel button, stops the
    // preparation.
    P.Anneal.OnPreparation = [this](int64_t done, int64_t total) {
        return PreparationProgress(QStringLiteral("Preparing the coverage engines..."), done,
                                   total);
    };
    P.Anneal.OnSpeedupBuild = [this](int64_t done, int64_t total) {
        return PreparationProgress(QStringLiteral("Building the covering speedup..."), done, total);
    };
    P.Anneal.OnGuideEnumeration = [this](int64_t done, int64_t total) {
        return PreparationProgress(QStringLiteral("Judging the blocks for the guide filters..."),
                                   done, total);
    };
}

// ---- Models and controls.

void TMForm::SettingsToControls() {
    auto& u = *UiForm;
    const auto& s = P.Settings;
    {
        // Handlers skip writing back while Loading is set; the TReset guard clears the flag when
        // the block ends, even if a setter throws.
        Loading = true;
        struct TReset {
            bool& Flag;
            ~TReset() { Flag = false; }
        } reset{Loading};
        u.vUD->setValue(s.v);
        u.kUD->setValue(s.k);
        u.tUD->setValue(s.t);
        u.mUD->setValue(s.m);
        u.LBaseUD->setValue(s.LBase);
        u.bE->setText(QString::number(s.b));
        u.chkReduce->setChecked(s.Reduce);
        u.AnnealSearchCB->setCurrentIndex(s.SearchKind);
        u.chkFullCyclic->setChecked(s.FullCyclic);
        u.ImprovementModeCB->setCurrentIndex(s.ImprovementMode);
        frmVarBias->SetPosition(s.VarBias);
        frmBiasMultiplier->SetPosition(s.BiasMultiplier);
        u.MemAllocCB->setCurrentText(QString::fromStdString(s.MemAlloc));
        u.chkCoverSpeedup->setChecked(s.CoverSpeedup);
        u.chkRemoveHighestDependency->setChecked(s.RemoveHighestDependency);
        u.chkActiveBiasGraph->setChecked(s.ActiveBiasGraph);
        u.ballsUD->setValue(s.Balls);
        // Number n is kept at Selected[n] and shown at states[n-1]; at most 100 numbers are
        // copied.
        TNumbersFrame::TStates states{};
        for (int n = 1; n <= 100 && n < static_cast<int>(s.Selected.size()); ++n)
            states[n - 1] = s.Selected[n] ? 1 : 0;
        frmNumbers->SetupNumbers(s.Balls, 1);
        frmNumbers->SetLimits(0, s.v);
        frmNumbers->SetStates(states);
    }
    // These run after the block, with Loading clear, so the derived updates happen once with all
    // values in place.
    u.pnlChart->setVisible(s.ActiveBiasGraph);
    SetLRate(s.LRate);
    ballsEChange();
    vEChange(nullptr);
}

void TMForm::LBaseEChange(QObject* sender) {
    auto& u = *UiForm;
    auto& s = P.Settings;
    // The edit fields belong to their spin boxes, which already hold the value, so
    // `sender` needs no up-down update here.
    (void)sender;
    // Balls is raised to at least v; since the value changes, the spin box's handler stores it and
    // refreshes the numbers.
    if (s.Balls < s.v) u.ballsUD->setValue(s.v);
    int32_t b = 0;
    TParameterSummary summary;
    // The summary needs a whole-number b; for example "12" gives the real summary, while "" or "x"
    // gives the failure texts.
    if (TryStrToInt(u.bE->text().toStdString(), b))
        summary = SummarizeParameters(s.v, s.k, s.t, s.m, s.LBase, FLRate, b);
    else
        summary = SummarizeParameters(0, 0, 0, 0, 0, 0, 0); // the failure texts
    ParamsValid = summary.Valid;
    // Optimizing needs valid parameters and no running search; the menu item follows the button.
    u.btnOptimize->setEnabled(ParamsValid && P.Env.RunState() != rsRunning);
    actOptimize->setEnabled(u.btnOptimize->isEnabled());
    u.lblThMin->setText(QString::fromStdString(summary.CheckText));
    u.lblThMin->setToolTip(u.lblThMin->text());
    u.lblInverse->setText(QString::fromStdString(summary.InverseText));
    u.MemDemandL->setText(QString::fromStdString(summary.MemDemandText));
}

void TMForm::vEChange(QObject* sender) {
    // A change of v, k, t or m reaches the summary, the numbers frame and the filters, in that
    // order.
    LBaseEChange(sender);
    RefreshNumbersFrame();
    const auto& s = P.Settings;
    P.FilterSettings.SetParameters(s.v, s.k, s.Balls, s.m, s.t);
    FiltersFrame->Refresh();
}

void TMForm::RefreshNumbersFrame() {
    const auto& s = P.Settings;
    // The settings hold the selection, not the frame: an import changes it there.
    TNumbersFrame::TStates states{};
    for (int n = 1; n <= 100 && n < static_cast<int>(s.Selected.size()); ++n)
        states[n - 1] = s.Selected[n] ? 1 : 0;
    // The selection comes from P.Settings; the frame is set up for the ball count and limited to
    // at most v selected numbers.
    frmNumbers->SetupNumbers(s.Balls, 1);
    // Numbers up to a raised ball count can be selected at once.
    for (int n = 1; n <= 99; ++n) frmNumbers->SetDisabled(n, n > s.Balls);
    frmNumbers->SetLimits(0, s.v);
    frmNumbers->SetStates(states);
}

void TMForm::ballsEChange() {
    const auto& s = P.Settings;
    RefreshNumbersFrame();
    for (int n = 1; n <= 99; ++n) frmNumbers->SetDisabled(n, n > s.Balls);
    P.FilterSettings.SetParameters(s.v, s.k, s.Balls, s.m, s.t);
    FiltersFrame->Refresh();
    update();
}

void TMForm::SetLRate(int32_t value) {
    // An invalid rate is ignored and every shown value stays as it was; FLRate and
    // P.Settings.LRate always change together.
    if (!LRateValid(value)) return;
    FLRate = value;
    P.Settings.LRate = value;
    UiForm->lblLRate->setText(QString::fromStdString(LRateText(value)));
    UiForm->LRateE->setText(QString::number(value));
    LBaseEChange(UiForm->LRateE);
}

void TMForm::LRateUDClick(bool up) {
    // LRateArrow gives the next rate in the chosen direction; SetLRate rejects it if it is out of
    // range.
    SetLRate(LRateArrow(FLRate, up));
}

void TMForm::lblLRateClick() {
    // Reached through eventFilter; a disabled label, as RefreshRunState sets it, ignores clicks.
    if (!UiForm->lblLRate->isEnabled()) return;
    QString text = QString::fromStdString(LRateText(FLRate));
    if (!Host.Dialogs().Input(this, QStringLiteral("Set L rate %"), QStringLiteral("L rate %"),
                              text))
        return;
    int32_t value = 0;
    // The typed text is parsed with the current rate as reference; only a parsed, valid value is
    // applied.
    if (LRateFromInput(text.toStdString(), FLRate, value)) SetLRate(value);
}

void TMForm::MemAllocCBExit() {
    QComboBox* box = UiForm->MemAllocCB;
    int32_t value = 0;
    // A whole number is kept as typed; anything else is replaced by the first item, and the
    // rejected text is captured before that for the message.
    if (TryStrToInt(box->currentText().toStdString(), value)) return;
    const QString text = box->currentText();
    box->setCurrentIndex(0);
    box->setEditText(box->itemText(0));
    Host.Dialogs().Error(this, text + QStringLiteral(" is not a valid value!"));
}

bool TMForm::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the rate label counts as a click, and it is consumed; every
    // other event goes on as usual.
    if (watched == UiForm->lblLRate && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblLRateClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Run control.

void TMForm::RefreshRunState(TRunState state) {
    auto& u = *UiForm;
    // Every child widget with a "tag" property, such as the two track bar frames with -1, is
    // enabled as TagEnabled decides for this state.
    const auto widgets = findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        const QVariant tag = w->property("tag");
        if (tag.isValid()) w->setEnabled(TagEnabled(tag.toInt(), state));
    }
    FiltersFrame->SetRunState(state);
    u.btnOptimize->setEnabled(state != rsRunning && ParamsValid);
    // Stop stays available in every state except cleared.
    u.btnStop->setEnabled(state != rsCleared);
    actOptimize->setEnabled(u.btnOptimize->isEnabled());
    actStop->setEnabled(u.btnStop->isEnabled());

    TRunCaptions captions{};
    // The captions change only when RunCaptions has texts for this state; otherwise the old texts
    // remain.
    if (RunCaptions(state, captions)) {
        u.btnOptimize->setText(QString::fromLatin1(captions.Optimize));
        u.btnStop->setText(QString::fromLatin1(captions.Stop));
        u.lblStatus->setText(QString::fromLatin1(captions.Status));
    }
    if (state == rsCleared) {
        u.txtCoverage->setText(QStringLiteral("Coverage : -"));
        u.txtCoverage->setToolTip({});
        u.txtFilterFit->setText(QStringLiteral("Filters fit : -"));
        u.txtFilterFit->setToolTip({});
        u.txtImproved->setText(QStringLiteral("Improvements : -"));
    }

    // The menu enabling depends on the state and on k and m.
    const TMenuEnabling e = MenuEnabling(state, P.Settings.k, P.Settings.m);
    actClear->setEnabled(e.Clear);
    actExit->setEnabled(e.Exit);
    actCopy->setEnabled(e.Copy);
    actSave->setEnabled(e.Save);
    actSaveInverse->setEnabled(e.SaveInverse);
    actAddBlocks->setEnabled(e.AddBlocks);
    actRemoveBlocks->setEnabled(e.RemoveBlocks);
    actRestart->setEnabled(e.Restart);
    actSaveFull->setEnabled(e.SaveFullConstruction);
    actResetFilters->setEnabled(e.ResetFilters);
    u.lblLRate->setEnabled(e.LRateLabel);
    actImportFile->setEnabled(e.Import);
    actImportClipboard->setEnabled(e.Import);
    actCoverage->setEnabled(e.Coverage);
    // The coverage window survives only an imported or paused state.
    if (CoverageWindow && state != rsImported && state != rsPaused) CoverageWindow->close();
    actHits->setEnabled(e.Hits);
    actHitsFiltered->setEnabled(e.HitsFiltered);
    actBest->setEnabled(e.BlockWindows);
    actCurrent->setEnabled(e.BlockWindows);
    actPrintTickets->setEnabled(e.BlockWindows);
    // The hits windows analyse the covering they opened with.
    for (const QPointer<THitsForm>& form : HitsForms)
        if (form) form->close();

    // Paint the new state before the transition's work starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMForm::CoverageCommand() {
    if (P.Env.RunState() == rsCleared) return;
    // A closed window is gone or going: only an open one is brought back.
    if (!CoverageWindow || !CoverageWindow->isVisible())
        CoverageWindow = new TCoverageForm(P.Cover, Host, this);
    CoverageWindow->show();
    CoverageWindow->raise();
    CoverageWindow->activateWindow();
}

void TMForm::btnOptimizeClick() {
    // The progress page is shown even when the state does not allow a start.
    UiForm->pgeParams->setCurrentIndex(pgProgress);
    const TRunState state = P.Env.RunState();
    if (state != rsCleared && state != rsImported && state != rsPaused) return;
    // Starting may run the preparation callbacks and their progress dialog; CloseProgress then
    // removes it whether the start succeeded or failed.
    Guarded([this] { P.Env.SetRunState(rsRunning); });
    CloseProgress();
}

void TMForm::btnStopClick() {
    // StopAction decides from the state whether Stop clears, pauses, asks before clearing or does
    // nothing.
    switch (StopAction(P.Env.RunState())) {
    case TStopAction::Clear:
        Guarded([this] { P.Env.SetRunState(rsCleared); });
        break;
    case TStopAction::Pause:
        Guarded([this] { P.Env.SetRunState(rsPaused); });
        break;
    case TStopAction::AskClear:
        ClearCommand();
        break;
    case TStopAction::None:
        break;
    }
    // The preset list is refreshed after every Stop, whatever it did.
    frmPresets->RefreshList();
}

void TMForm::HitsCommand(bool filtered) {
    if (P.Env.RunState() == rsCleared) return;
    // Slot 0 holds the unfiltered hits window and slot 1 the filtered one.
    QPointer<THitsForm>& form = HitsForms[filtered ? 1 : 0];
    if (form) {
        form->show();
        form->raise();
        form->activateWindow();
        return;
    }
    Guarded([&] {
        // A filtered view of an imported covering needs the engines prepared first; if that
        // throws, no window is made.
        if (filtered && P.Env.RunState() == rsImported) P.Env.PrepareEngines();
        form = new THitsForm(P, Host, filtered, this);
        // The window's close callback clears its open flag.
        form->OnClosed = [this, filtered] { HitsOpen[filtered ? 1 : 0] = false; };
        form->show();
        HitsOpen[filtered ? 1 : 0] = true;
    });
}

bool TMForm::ClearCommand() {
    // Asks only when there is something to lose; a declined question leaves everything as it is
    // and returns false.
    if (P.Env.RunState() != rsCleared &&
        !Host.Dialogs().Question(this, QString::fromLatin1(ClearQuestion)))
        return false;
    Guarded([this] { P.Env.SetRunState(rsCleared); });
    // The parameters are reapplied so that the summary, numbers and filters match the cleared
    // state.
    vEChange(nullptr);
    // True only if clearing worked; Guarded may have caught a failure and left the old state.
    return P.Env.RunState() == rsCleared;
}

void TMForm::CopyCommand() {
    // Ctrl+C in an edit box copies the edit's text, not the covering.
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus)) return;
    if (P.Env.RunState() == rsCleared) return;
    Guarded([this] { P.Anneal.CopyToClipboard(); });
}

void TMForm::SaveCommand(bool inverse) {
    if (P.Env.RunState() == rsCleared) return;
    // The false second argument is passed to Save unchanged; only the inverse choice comes from
    // the menu.
    Guarded([this, inverse] { P.Anneal.Save(inverse, false); });
}

void TMForm::SaveFullConstructionCommand() {
    // A full construction is started only from the cleared state.
    if (P.Env.RunState() != rsCleared) return;
    Guarded([this] { P.Env.SetRunState(rsFullConstruction); });
    CloseProgress();
    // The construction borrowed [m]; show the models as they are now.
    SettingsToControls();
}

void TMForm::BlockChangeCommand(bool add) {
    const TRunState state = P.Env.RunState();
    if (state != rsRunning && state != rsPaused) return;
    QString text = QStringLiteral("1");
    // Both dialogs start with the text "1".
    const bool answered =
        add ? Host.Dialogs().Input(this, QStringLiteral("Add Blocks"),
                                   QStringLiteral("How many blocks to add?"), text)
            : Host.Dialogs().Input(this, QStringLiteral("Remove Blocks"),
                                   QStringLiteral("How many blocks to remove?"), text);
    if (!answered) return;
    int32_t n = 0;
    if (!TryStrToInt(text.toStdString(), n)) {
        Host.Dialogs().Error(this, QStringLiteral("'%1' is not a valid integer value").arg(text));
        return;
    }
    // Removal is sent as a negative count, so removing 3 blocks requests -3.
    Guarded([this, add, n] { P.Anneal.RequestBlockChange(add ? n : -n); });
}

void TMForm::SelectPriority(int32_t priorityClass) {
    for (QAction* a : PriorityGroup->actions())
        if (a->data().toInt() == priorityClass) a->setChecked(true);
    P.Env.SetPriority(priorityClass);
}

void TMForm::ToggleNewsDisplay() {
    QSettings settings;
    settings.setValue(QStringLiteral("NewsDisplay"), actNews->isChecked() ? 1 : 0);
    Host.Dialogs().Information(this, QStringLiteral("Please restart the application for changes to "
                                                    "take effect."));
}

void TMForm::OpenHelpFile() {
    // AppFolder is joined without a separator, so it is expected to end with one.
    const QString path = QString::fromStdString(P.Env.AppFolder) + QStringLiteral("CV.doc");
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Host.Dialogs().Error(this, QStringLiteral("Unable to open help file."));
}

bool TMForm::PreparationProgress(const QString& label, int64_t done, int64_t total) {
    // One dialog is made on the first callback and shared by all three preparation stages, which
    // only change its label; it counts from 0 to 1000 and appears after 400 ms.
    if (!Progress) {
        Progress = new QProgressDialog(label, QStringLiteral("Cancel"), 0, 1000, this);
        Progress->setObjectName(QStringLiteral("PreparationProgress"));
        // Window-modal: no other command of this window can start while it runs.
        Progress->setWindowModality(Qt::WindowModal);
        Progress->setMinimumDuration(400);
        Progress->setAutoReset(false);
        Progress->setAutoClose(false);
    }
    if (Progress->labelText() != label) Progress->setLabelText(label);
    // For example 250 done of 1000 gives 250, 3 of 7 gives 428, and a total of 0 gives 0; the
    // result never exceeds 1000.
    const int value =
        total > 0 ? static_cast<int>(std::min<int64_t>(1000, done * 1000 / total)) : 0;
    Progress->setValue(value);
    QCoreApplication::processEvents();
    // Progress is checked again because the event processing can reach CloseProgress, which clears
    // it.
    const bool go = Progress && !Progress->wasCanceled();
    // The dialog is closed on cancel or once the last step is reported; returning false tells the
    // caller to stop.
    if (!go || (total > 0 && done >= total)) CloseProgress();
    return go;
}

// deleteLater leaves the deletion to the event loop, so this may be called while the dialog's own
// events are being handled.
void TMForm::CloseProgress() {
    if (!Progress) return;
    Progress->hide();
    Progress->deleteLater();
    Progress = nullptr;
}

// ---- Report display.

void TMForm::ShowReport(const TReportTexts& texts) {
    auto& u = *UiForm;
    // The coverage tooltip repeats its text, so a cut-off line can still be read.
    u.txtCoverage->setText(Shown(texts.Coverage));
    u.txtCoverage->setToolTip(u.txtCoverage->text());
    u.txtFilterFit->setText(Shown(texts.FilterFit));
    u.txtImproved->setText(Shown(texts.Improved));
    FiltersFrame->ShowSpeedUsage(Shown(texts.SpeedUsageMain), Shown(texts.SpeedUsageAdd));
}

void TMForm::ShowBlockCount(int blocks) {
    // The block count shown in bE also goes through its textChanged handler, which stores it when
    // it parses.
    UiForm->bE->setText(QString::number(blocks));
}

void TMForm::BiasGraphChanged() {
    QList<QPointF> points;
    double low = 0, high = 0;
    // The low and high values start at the first point's y, then widen to cover every point.
    for (const auto& [x, y] : P.Anneal.GraphSeries) {
        if (points.isEmpty()) low = high = y;
        low = std::min(low, y);
        high = std::max(high, y);
        points.append(QPointF(x, y));
    }
    BiasSeries->replace(points);
    if (points.isEmpty()) {
        AxisX->setRange(1, 60);
        AxisY->setRange(0, 1);
        return;
    }
    // The x range is at least one unit wide; a single point at x 5 gives 5 to 6.
    AxisX->setRange(points.front().x(), std::max(points.back().x(), points.front().x() + 1));
    // For example y from 0.2 to 0.6 pads by 0.02, giving 0.18 to 0.62; equal values of 0.5 pad by
    // 0.025, and 0 pads by 0.001; the bottom never goes below 0.
    const double pad = high > low ? (high - low) * 0.05 : std::max(1e-3, high * 0.05);
    AxisY->setRange(std::max(0.0, low - pad), high + pad);
}

void TMForm::RefreshParameterFrames() {
    vEChange(nullptr);
}

// ---- The covering blocks windows. The flags are cleared by the windows' close
// callbacks; the pointers also guard against a window already being freed.

void TMForm::BestCoveringCommand() {
    ShowBlockWindow(bkBest);
}
void TMForm::CurrentCoveringCommand() {
    ShowBlockWindow(bkCurrent);
}

void TMForm::ShowBlockWindow(TBlockKind kind) {
    const TRunState state = P.Env.RunState();
    if (state == rsCleared) return;
    // References pick the pointer and the open flag for the chosen kind, so the rest of the code
    // serves both windows.
    QPointer<TBlockForm>& window = kind == bkBest ? BestForm : CurrentForm;
    bool& open = kind == bkBest ? BestOpen : CurrentOpen;
    if (open && window) {
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    // An imported covering needs its engines prepared before a block window can show it; a failure
    // is reported and the window still opens.
    if (state == rsImported) Guarded([this] { P.Env.PrepareEngines(); });
    window = new TBlockForm(P, Host.Dialogs(), this);
    // The close callback clears the flag for the kind it was made for.
    window->SetOnWindowClose([this, kind] { (kind == bkBest ? BestOpen : CurrentOpen) = false; });
    window->SetKind(kind);
    window->show();
    open = true;
}

// A covering of c(10,6,3,3) under ten selected numbers, taken away again;
// only when no covering is held, so that a real one is never touched.
QPixmap TMForm::GrabBlocksSample() {
    // No picture is made when a covering is held or the 10 of 6 block parameters are refused.
    if (P.Env.RunState() != rsCleared || !P.Cover.SetBlockParameters(10, 6)) return {};
    const TMainSettings kept = P.Settings;
    P.Settings.v = 10;
    // Ten selected numbers match v of 10; the kept copy of the settings undoes these changes
    // afterwards.
    for (int n : {3, 8, 11, 15, 22, 27, 30, 35, 41, 49}) P.Settings.Selected[n] = true;
    // 150 blocks: two pages, so that the navigator shows.
    for (int32_t i = 0; i < 150; ++i) P.Cover.AddBlock(i * 11 % 210);
    const QPixmap picture = GrabBlockForm(P, Host.Dialogs(), this);
    // The sample blocks are cleared before the settings are put back, leaving the program as
    // cleared as it was.
    P.Cover.ClearAll();
    P.Settings = kept;
    return picture;
}

void TMForm::RefreshBestWindow() {
    // A window is repainted only when its flag says open and the pointer still holds it.
    if (BestOpen && BestForm) BestForm->RepaintPage();
}
void TMForm::RefreshCurrentWindow() {
    if (CurrentOpen && CurrentForm) CurrentForm->RepaintPage();
}
void TMForm::ResetBlockWindows() {
    if (BestOpen && BestForm) BestForm->Refresh();
    if (CurrentOpen && CurrentForm) CurrentForm->Refresh();
}
void TMForm::CloseBlockWindows() {
    for (QPointer<TBlockForm>* window : {&BestForm, &CurrentForm})
        if (*window) (*window)->close();
}

// ---- Placement and closing.

void TMForm::RestorePlacement() {
    // A window with no screen measures against a 1366 by 768 area instead.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    // The designed least size gives way on a small or strongly scaled screen.
    setMinimumSize(std::min(600, available.width()), std::min(400, available.height()));
    QSettings settings;
    const QByteArray saved = settings.value(QString::fromLatin1(GeometryKey)).toByteArray();
    // With no saved geometry, or one that cannot be restored, the window takes its preferred size
    // and is centred.
    if (saved.isEmpty() || !restoreGeometry(saved)) {
        resize(sizeHint().expandedTo(minimumSize()));
        move(available.center() - rect().center());
    }
    // Never larger than the screen, whatever was saved on another monitor.
    if (width() > available.width() || height() > available.height())
        resize(std::min(width(), available.width()), std::min(height(), available.height()));
}

void TMForm::SavePlacement() {
    // A window that was never shown does not overwrite the saved geometry.
    if (!WasShown) return;
    QSettings settings;
    settings.setValue(QString::fromLatin1(GeometryKey), saveGeometry());
}

void TMForm::showEvent(QShowEvent* event) {
    WasShown = true;
    QMainWindow::showEvent(event);
    // Shows from the window system, such as a restore after minimizing, skip the rescan; the news
    // starts only on the first show that gets this far.
    if (event->spontaneous()) return;
    P.Presets.Rescan();
    frmPresets->RefreshList();
    if (!NewsStarted) {
        NewsStarted = true;
        StartNews();
    }
}

// ---- Import and files from outside.

std::unique_ptr<TImportForm> TMForm::NewImportWindow(uint8_t source) {
    auto window = std::make_unique<TImportForm>(P, Host, source, this);
    // After an import the controls are refilled from the models and the enabling follows the state
    // it left.
    connect(window.get(), &TImportForm::Imported, this, [this] {
        SettingsToControls();
        RefreshRunState(P.Env.RunState());
    });
    return window;
}

void TMForm::ImportCommand(uint8_t source, const QString& fileName) {
    // An import always clears first; if the user declines, nothing is imported.
    if (!ClearCommand()) return;
    {
        // The window lives only in this block, so it is gone before the preset list is refreshed.
        std::unique_ptr<TImportForm> window = NewImportWindow(source);
        // A given file name is preselected, with the file type filter chosen from its name.
        if (!fileName.isEmpty())
            window->ChooseFile(fileName, CoveringFilterIndex(fileName.toStdString()));
        window->exec();
    }
    frmPresets->RefreshList();
}

void TMForm::OpenFile(const QString& fileName) {
    // A covering file that exists is imported; any other name goes to OpenStartFile, which decides
    // what else it can open.
    if (IsCoveringFileName(fileName.toStdString()) && QFileInfo(fileName).isFile()) {
        ImportCommand(SourceFile, fileName);
        return;
    }
    if (OpenStartFile(fileName.toStdString(), P, Host)) {
        SettingsToControls();
        frmPresets->RefreshList();
    }
}

void TMForm::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a single local file is accepted, and never while a search is running.
    if (urls.size() == 1 && urls.front().isLocalFile() && P.Env.RunState() != rsRunning)
        event->acceptProposedAction();
}

void TMForm::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    const QString file = urls.front().toLocalFile();
    // After the drop has finished: the import window is modal.
    QTimer::singleShot(0, this, [this, file] { OpenFile(file); });
}

void TMForm::closeEvent(QCloseEvent* event) {
    switch (P.Env.RunState()) {
    case rsRunning:
        Host.Dialogs().Information(
            this, QStringLiteral("The optimization is running. Pause it before closing."));
        event->ignore();
        return;
    case rsPaused:
        if (!Host.Dialogs().Question(this, QString::fromLatin1(ClearQuestion))) {
            event->ignore();
            return;
        }
        break;
    default:
        break;
    }
    // A paused or imported covering is cleared before closing; a failure is reported by Guarded.
    if (P.Env.RunState() != rsCleared) Guarded([this] { P.Env.SetRunState(rsCleared); });
    // If clearing failed, the window stays open rather than lose a covering it could not release.
    if (P.Env.RunState() != rsCleared) {
        event->ignore();
        return;
    }
    CloseProgress();
    // The placement is saved only once closing is certain.
    SavePlacement();
    event->accept();
}

void TMForm::AddScreenshots(TScreenshotRegistry& registry) {
    // Each picture comes from a dialog shown, given a round of events to lay out, grabbed and
    // closed.
    registry.Add(QStringLiteral("preferences"), [this] {
        TOptionsForm form(P.Options, Host.Dialogs(), this);
        form.show();
        QCoreApplication::processEvents();
        const QPixmap picture = form.grab();
        form.close();
        return picture;
    });
    // The main window's own grab shows only the filters' first page.
    const std::pair<TFiltersFrame::TPage, const char*> pages[] = {
        {TFiltersFrame::pgCoverage, "filters-Coverage"},
        {TFiltersFrame::pgFilters1, "filters-Filters-I"},
        {TFiltersFrame::pgGroups, "filters-Groups"},
        {TFiltersFrame::pgDistance, "filters-Distance"},
        {TFiltersFrame::pgPosition, "filters-Position"}};
    for (const auto& [page, name] : pages)
        registry.Add(QString::fromLatin1(name), [this, page = page] {
            // The engines page is made current so the filters frame is visible in the grab.
            UiForm->pgeParams->setCurrentIndex(pgEngines);
            FiltersFrame->ShowPage(page);
            QCoreApplication::processEvents();
            const QPixmap picture = grab();
            // The first filters page is shown again so the next picture starts from it.
            FiltersFrame->ShowPage(TFiltersFrame::pgCoverage);
            return picture;
        });
    registry.Add(QStringLiteral("values"), [] { return GrabValuesForm(); });
    AddNewsScreenshot(registry);
    registry.Add(QStringLiteral("coverage"), [this] { return GrabCoverageForm(Host, this); });
    registry.Add(QStringLiteral("blocks"), [this] { return GrabBlocksSample(); });
    registry.Add(QStringLiteral("print-tickets"),
                 [this] { return GrabPrintTicketsSample(P, Host, this); });
    registry.Add(QStringLiteral("import"), [this] {
        // A small tested covering, so that the proposed parameters show; named from
        // the scratch folder as the working folder, so that the picture is the same
        // on every run.
        QTemporaryDir scratch;
        // The working folder is changed to the scratch folder so the file is named by a short
        // relative path, and is put back before returning.
        const QString working = QDir::currentPath();
        QDir::setCurrent(scratch.path());
        // Three blocks of six numbers each.
        std::ofstream("lotto.txt") << "3 8 17 40 41 45\n8 17 22 40 41 49\n1 3 8 22 40 45\n";
        TImportForm form(P, Host, SourceFile, this);
        form.ChooseFile(QStringLiteral("lotto.txt"), 1);
        // Testing the chosen file fills in the proposed parameters before the grab.
        form.TestBClick();
        form.show();
        QCoreApplication::processEvents();
        const QPixmap picture = form.grab();
        form.close();
        QDir::setCurrent(working);
        return picture;
    });
    registry.Add(QStringLiteral("hits"), [this] {
        // A small covering of 10 numbers in blocks of 5, only while nothing is loaded.
        if (P.Cover.BlockCount() > 0 || !P.Cover.SetBlockParameters(10, 5)) return QPixmap();
        const int8_t blocks[][5] = {
            {1, 2, 3, 4, 5}, {1, 2, 6, 7, 8}, {3, 4, 6, 9, 10}, {5, 7, 8, 9, 10}, {1, 3, 5, 7, 9}};
        for (const auto& block : blocks) P.Cover.AddBlock(BlockRank(block, 10, 5));
        // The five blocks are stored as the best covering, which the hits window reads.
        P.Cover.StoreBest();
        QPixmap picture;
        {
            THitsForm form(P, Host, false, this);
            form.setAttribute(Qt::WA_DeleteOnClose, false);
            // Category 5 asks for hits on all five numbers of a block.
            form.findChild<QSpinBox*>(QStringLiteral("udCategory"))->setValue(5);
            form.show();
            QCoreApplication::processEvents();
            picture = form.grab();
            form.close();
        }
        // The sample is cleared again so the program holds no covering afterwards.
        P.Cover.ClearAll();
        return picture;
    });
    AddSetupScreenshots(registry);
    // Replaces the picture of the empty page: the screenshots mode's program folder
    // is a scratch folder, where a few example presets may be saved.
    registry.Add(QStringLiteral("main-Presets"), [this] {
        // The four numbers are v, k, t and m, in that order.
        const std::pair<const char*, std::array<int, 4>> examples[] = {
            {"Lotto 6/49", {49, 6, 3, 3}},
            {"Pick 5 of 35", {35, 5, 3, 3}},
            {"Small wheel", {12, 6, 4, 4}}};
        const TMainSettings kept = P.Settings;
        for (const auto& [name, vktm] : examples) {
            P.Settings.v = vktm[0];
            P.Settings.k = vktm[1];
            P.Settings.t = vktm[2];
            P.Settings.m = vktm[3];
            // Each save is guarded on its own, so one failure does not stop the other presets.
            Guarded([&] { SavePreset(P.Presets, name, P.Settings, P.FilterSettings); });
        }
        // The kept settings undo the example values once the presets are saved.
        P.Settings = kept;
        frmPresets->RefreshList();
        if (auto* list = frmPresets->findChild<QComboBox*>(QStringLiteral("cbPresets")))
            list->setCurrentIndex(0);
        UiForm->pgeParams->setCurrentIndex(pgPresets);
        QCoreApplication::processEvents();
        const QPixmap picture = grab();
        // The progress page is made current again after the grab.
        UiForm->pgeParams->setCurrentIndex(pgProgress);
        return picture;
    });
}

} // namespace corvina::ui
