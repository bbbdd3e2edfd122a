// The main window driven through its controls, on the offscreen platform, with the
// dialogs answered by the test seam.
#include <gtest/gtest.h>

#include <QAction>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QXYSeries>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include "optimizer/ProgramU.h"
#include "ui/MainFormU.h"
#include "ui/TrackBarFrameU.h"

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace corvina;
using namespace corvina::ui;

namespace {

// The program is built with an empty directory, and the dialogs are answered from the queue as in
// the import tests.
struct TMainFormTest : ::testing::Test {
    TQtHost Host;
    std::unique_ptr<TProgram> Program;
    std::unique_ptr<TMForm> Form;

    void SetUp() override {
        Host.Dialogs().SetScripted(true);
        Program = std::make_unique<TProgram>(Host, std::string{}, 12345);
        Form = std::make_unique<TMForm>(*Program, Host);
    }
    void TearDown() override {
        // A test that left a covering clears it without a question.
        if (Program->Env.RunState() != rsCleared && !Program->Anneal.LoopActive())
            Program->Env.SetRunState(rsCleared);
        // The window is destroyed before the program it was built over.
        Form.reset();
        Program.reset();
    }

    template <class T = QWidget> T* W(const char* name) {
        T* w = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Each line holds the dialog kind as a number, then the title and the text. It is used to make
    // failure messages readable.
    std::string ShownTexts() {
        std::string out;
        for (const auto& d : Host.Dialogs().Shown())
            out += std::to_string(static_cast<int>(d.Kind)) + " " + d.Title.toStdString() + ": " +
                   d.Text.toStdString() + "\n";
        return out;
    }
    QAction* A(const char* name) { return W<QAction>(name); }
    // Looks the control up as a QAbstractButton, so push buttons, tool buttons and check boxes can
    // all be clicked the same way.
    void Click(const char* name) { QTest::mouseClick(W<QAbstractButton>(name), Qt::LeftButton); }
    void SetSpin(const char* name, int value) { W<QSpinBox>(name)->setValue(value); }

    // The small design c(7,3,2,2) with 7 blocks.
    void SmallDesign() {
        SetSpin("vUD", 7);
        SetSpin("kUD", 3);
        SetSpin("tUD", 2);
        SetSpin("mUD", 2);
        W<QLineEdit>("bE")->setText(QStringLiteral("7"));
    }

    // Clicks Optimize; a timer started while the run goes on pauses it again (the
    // click returns when the run loop has ended). `during` runs inside the run.
    bool RunAndPause(const std::function<void()>& during = {}) {
        // This is only set when the later timer fires while the state is still rsRunning, which
        // proves the run loop pumps events.
        bool sawRunning = false;
        QObject scope; // ends whatever timer did not fire
        // The zero-delay shot is queued before the click and fires once the run's loop processes
        // events, which is where the 30 ms timer is started.
        QTimer::singleShot(0, &scope, [&] {
            // Started during the run: fires only if the loop keeps pumping events.
            auto* later = new QTimer(&scope);
            later->setSingleShot(true);
            later->setInterval(30);
            QObject::connect(later, &QTimer::timeout, &scope, [&] {
                sawRunning = Program->Env.RunState() == rsRunning;
                if (during) during();
                // While running, the Stop button reads "Pause", so this click pauses the run and
                // the loop ends.
                Click("btnStop");
            });
            later->start();
        });
        // Returns only after the run loop has ended, so sawRunning already holds its final value.
        Click("btnOptimize");
        return sawRunning;
    }
};

} // namespace

// Enabling by the tags against the run states, with the captions and the menu.
TEST_F(TMainFormTest, EnablingFollowsTheRunState) {
    // Rows below: tag 3 controls are on only in rsCleared, tag 2 in rsCleared and rsImported, and
    // tag 1 in every state but rsRunning.
    const char* tagged3[] = {"vE", "vUD", "kE", "kUD", "bE"};
    const char* tagged2[] = {
        "tE",     "tUD",     "mE",           "mUD",         "MemAllocCB", "chkCoverSpeedup",
        "ballsE", "ballsUD", "btnSelectAll", "btnClearAll", "frmNumbers"};
    const char* tagged1[] = {"LBaseE",     "LBaseUD",           "LRateUD",
                             "LRateUp",    "AnnealSearchCB",    "ImprovementModeCB",
                             "frmVarBias", "frmBiasMultiplier", "chkRemoveHighestDependency"};
    struct TRow {
        TRunState state;
        bool e3, e2, e1;
        const char *optimize, *stop, *status;
        bool optimizeOn, stopOn, save, saveFull, clear, lrateLabel;
    } rows[] = {
        {rsCleared, true, true, true, "Optimize", "Cleared", "Waiting for user action...", true,
         false, false, true, false, true},
        {rsImported, false, true, true, "Optimize", "Clear", "Covering imported...", true, true,
         false, false, true, true},
        {rsRunning, false, false, false, "Resumed", "Pause", "Optimization started...", false, true,
         true, false, false, false},
        {rsPaused, false, false, true, "Resume", "Clear", "Optimization paused...", true, true,
         true, false, true, true},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.state));
        // The state is applied straight to the window, so only the window's reaction is checked
        // here, not the engine's.
        Form->RefreshRunState(r.state);
        for (const char* n : tagged3) EXPECT_EQ(W(n)->isEnabled(), r.e3) << n;
        for (const char* n : tagged2) EXPECT_EQ(W(n)->isEnabled(), r.e2) << n;
        for (const char* n : tagged1) EXPECT_EQ(W(n)->isEnabled(), r.e1) << n;
        // Untagged controls stay usable in every state.
        EXPECT_TRUE(W("chkReduce")->isEnabled());
        EXPECT_TRUE(W("chkActiveBiasGraph")->isEnabled());
        EXPECT_EQ(W<QPushButton>("btnOptimize")->text(), QString::fromLatin1(r.optimize));
        EXPECT_EQ(W<QPushButton>("btnStop")->text(), QString::fromLatin1(r.stop));
        EXPECT_EQ(W<QLabel>("lblStatus")->text(), QString::fromLatin1(r.status));
        EXPECT_EQ(W("btnOptimize")->isEnabled(), r.optimizeOn);
        EXPECT_EQ(W("btnStop")->isEnabled(), r.stopOn);
        EXPECT_EQ(A("actSave")->isEnabled(), r.save);
        EXPECT_EQ(A("actCopy")->isEnabled(), r.save);
        EXPECT_EQ(A("actAddBlocks")->isEnabled(), r.save);
        EXPECT_EQ(A("actSaveFull")->isEnabled(), r.saveFull);
        EXPECT_EQ(A("actClear")->isEnabled(), r.clear);
        EXPECT_EQ(A("actExit")->isEnabled(), r.state != rsRunning);
        EXPECT_EQ(W("lblLRate")->isEnabled(), r.lrateLabel);
        EXPECT_EQ(A("actHits")->isEnabled(), r.state == rsImported || r.state == rsPaused);
        // The covering windows need a covering.
        EXPECT_EQ(A("actBest")->isEnabled(), r.state != rsCleared);
        EXPECT_EQ(A("actCurrent")->isEnabled(), r.state != rsCleared);
    }
    // The cleared state resets the report texts.
    Form->ShowReport({"Main Coverage : 1", "fit", "Improvements : 3 ( 0 / 1 )", {}, {}, 116});
    EXPECT_EQ(W<QLabel>("txtImproved")->text(), QStringLiteral("Improvements : 3 ( 0 / 1 )"));
    Form->RefreshRunState(rsCleared);
    EXPECT_EQ(W<QLabel>("txtCoverage")->text(), QStringLiteral("Coverage : -"));
    EXPECT_EQ(W<QLabel>("txtFilterFit")->text(), QStringLiteral("Filters fit : -"));
    EXPECT_EQ(W<QLabel>("txtImproved")->text(), QStringLiteral("Improvements : -"));
}

TEST_F(TMainFormTest, LRateArrowsClickAndInputBox) {
    auto* label = W<QLabel>("lblLRate");
    EXPECT_EQ(label->text(), QStringLiteral("100"));
    struct TCase {
        int32_t from;
        const char* button;
        int32_t to;
        const char* shown;
    } cases[] = {{9950, "LRateUp", 10000, "100"},
                 {9950, "LRateDown", 9900, "99"},
                 {100, "LRateDown", 100, "1"}};
    // Real clicks on the arrow buttons. The result reaches Settings.LRate, and the label shows
    // whole percents: 9900 shows as "99" and 100 as "1".
    for (const TCase& c : cases) {
        Form->SetLRate(c.from);
        Click(c.button);
        EXPECT_EQ(Form->LRate(), c.to) << c.from << " " << c.button;
        EXPECT_EQ(Program->Settings.LRate, c.to);
        EXPECT_EQ(label->text(), QString::fromLatin1(c.shown));
    }

    // The label opens the input box; 0 and 150 are out of range and change nothing.
    Form->SetLRate(9950);
    // Each answer is queued before the label click that opens the input box. A refused answer
    // leaves the value at 9950.
    for (const char* answer : {"0", "150", "abc"}) {
        Host.Dialogs().QueueText(QString::fromLatin1(answer));
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(Form->LRate(), 9950) << answer;
    }
    Host.Dialogs().QueueText(QStringLiteral("12.5"));
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(Form->LRate(), 1250);
    EXPECT_EQ(Program->Settings.LRate, 1250);
    EXPECT_EQ(label->text(), QStringLiteral("12.5"));
    // Four clicks gave four dialogs, so the refused answers showed no extra error box.
    ASSERT_EQ(Host.Dialogs().Shown().size(), 4u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Kind, TDialogKind::Input);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Title, QStringLiteral("Set L rate %"));
    // While running the label is disabled and asks nothing.
    Form->RefreshRunState(rsRunning);
    // The disabled label opens no box, so the count stays at 4. The state is then reset for
    // TearDown.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(Host.Dialogs().Shown().size(), 4u);
    Form->RefreshRunState(rsCleared);
}

TEST_F(TMainFormTest, BiasSlidersCaptionsAndCommands) {
    auto* expansion = W<TTrackBarFrame>("frmVarBias");
    auto* tension = W<TTrackBarFrame>("frmBiasMultiplier");
    // Expansion runs from -999 to 1000, while tension starts at -1000.
    EXPECT_EQ(expansion->Minimum(), -999);
    EXPECT_EQ(expansion->Maximum(), 1000);
    EXPECT_EQ(tension->Minimum(), -1000);
    EXPECT_EQ(expansion->LabelText(), QStringLiteral("Expand : Normal 0"));
    expansion->ToMinimum();
    EXPECT_EQ(expansion->LabelText(), QStringLiteral("Expand : V. Low -999"));
    EXPECT_EQ(Program->Settings.VarBias, -999);
    expansion->SetPosition(251);
    EXPECT_EQ(expansion->LabelText(), QStringLiteral("Expand : High 251"));
    EXPECT_EQ(Program->Settings.VarBias, 251);
    expansion->ToDefault();
    EXPECT_EQ(Program->Settings.VarBias, 0);
    tension->ToMaximum();
    EXPECT_EQ(tension->LabelText(), QStringLiteral("Tension : V. Loose 1000"));
    EXPECT_EQ(Program->Settings.BiasMultiplier, 1000);
    // Down 1750 from 1000 gives -750, which is the top of the Stiff band.
    tension->Decrease(1750);
    EXPECT_EQ(tension->LabelText(), QStringLiteral("Tension : Stiff -750"));
    EXPECT_EQ(Program->Settings.BiasMultiplier, -750);
}

// The parameters write into the model as they change, and the derived texts follow.
TEST_F(TMainFormTest, ParametersWriteTheModels) {
    SetSpin("vUD", 60);
    EXPECT_EQ(Program->Settings.v, 60);
    // Raising v to 60 also raises balls to 60, both in the spin box and in both settings models.
    EXPECT_EQ(W<QSpinBox>("ballsUD")->value(), 60); // raised to [v]
    EXPECT_EQ(Program->Settings.Balls, 60);
    EXPECT_EQ(Program->FilterSettings.Balls(), 60);

    SmallDesign();
    EXPECT_EQ(Program->Settings.b, 7);
    EXPECT_EQ(W<QLabel>("lblInverse")->text(), QStringLiteral("Inverse c(07,04,04,05)"));
    EXPECT_TRUE(W("btnOptimize")->isEnabled());
    // The minimum label's tooltip mirrors its text.
    EXPECT_EQ(W<QLabel>("lblThMin")->toolTip(), W<QLabel>("lblThMin")->text());

    // A b that is not a number makes the summary invalid and turns Optimize off.
    W<QLineEdit>("bE")->setText(QStringLiteral("x"));
    EXPECT_EQ(W<QLabel>("lblThMin")->text(),
              QStringLiteral("Invalid parameters or too large to handle..."));
    EXPECT_EQ(W<QLabel>("lblInverse")->text(), QStringLiteral("Inverse - Unable to construct"));
    EXPECT_FALSE(W("btnOptimize")->isEnabled());
    W<QLineEdit>("bE")->setText(QStringLiteral("7"));
    SetSpin("tUD", 4); // t > m
    EXPECT_FALSE(W("btnOptimize")->isEnabled());
    SetSpin("tUD", 2);
    EXPECT_TRUE(W("btnOptimize")->isEnabled());

    auto* search = W<QComboBox>("AnnealSearchCB");
    // Index 3 is the extensive cyclic search and shows the full-cyclic box. Index 1 hides it
    // again.
    search->setCurrentIndex(3);
    EXPECT_EQ(Program->Settings.SearchKind, skExtensiveCyclic);
    EXPECT_FALSE(W("chkFullCyclic")->isHidden());
    search->setCurrentIndex(1);
    EXPECT_TRUE(W("chkFullCyclic")->isHidden());
    W<QComboBox>("ImprovementModeCB")->setCurrentIndex(0);
    EXPECT_EQ(Program->Settings.ImprovementMode, 0);

    // A memory text that is no integer is refused with the box and reset to "0".
    auto* mem = W<QComboBox>("MemAllocCB");
    // The typed text reaches the settings at once. It is only checked when editing finishes, and
    // then both the box and the setting are reset to "0".
    mem->setEditText(QStringLiteral("12a"));
    EXPECT_EQ(Program->Settings.MemAlloc, "12a");
    emit mem->lineEdit()->editingFinished();
    ASSERT_FALSE(Host.Dialogs().Shown().empty());
    EXPECT_EQ(Host.Dialogs().Shown().back().Kind, TDialogKind::Error);
    EXPECT_EQ(Host.Dialogs().Shown().back().Text, QStringLiteral("12a is not a valid value!"));
    EXPECT_EQ(mem->currentText(), QStringLiteral("0"));
    EXPECT_EQ(Program->Settings.MemAlloc, "0");

    // Reduce is written both to the settings and to the annealer.
    Click("chkReduce");
    EXPECT_TRUE(Program->Settings.Reduce);
    EXPECT_TRUE(Program->Anneal.AutoReduce);
}

TEST_F(TMainFormTest, CloseRules) {
    Form->show();
    SmallDesign();
    // Refused while running, with the reason in a box.
    bool closedWhileRunning = true;
    // The close is tried from inside the run. It is refused with an information box, and
    // RunAndPause's stop then leaves the run paused.
    RunAndPause([&] { closedWhileRunning = Form->close(); });
    EXPECT_FALSE(closedWhileRunning);
    ASSERT_FALSE(Host.Dialogs().Shown().empty());
    EXPECT_EQ(Host.Dialogs().Shown().back().Kind, TDialogKind::Information);
    ASSERT_EQ(Program->Env.RunState(), rsPaused);

    // Paused: the question decides.
    Host.Dialogs().ClearShown();
    // No to the removal question keeps the paused covering. Yes below clears it and lets the close
    // go through.
    Host.Dialogs().QueueNo();
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Program->Env.RunState(), rsPaused);
    ASSERT_EQ(Host.Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Text,
              QStringLiteral("Existing covering will be removed. Proceed?"));
    Host.Dialogs().QueueYes();
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(Program->Env.RunState(), rsCleared);
    EXPECT_EQ(Program->Cover.BlockCount(), 0);

    // Cleared: closes without a question.
    Form->show();
    Host.Dialogs().ClearShown();
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(Host.Dialogs().Shown().empty());
}

// A whole session through the window: optimize, pause, resume, block requests, save;
// the saved file is read back here and checked pair by pair.
TEST_F(TMainFormTest, OptimizePauseResumeSaveFlow) {
    SmallDesign();
    EXPECT_TRUE(RunAndPause()) << "the timer started during the run did not fire during it";
    ASSERT_EQ(Program->Env.RunState(), rsPaused);
    EXPECT_EQ(W<QPushButton>("btnOptimize")->text(), QStringLiteral("Resume"));
    EXPECT_FALSE(W("vE")->isEnabled());
    EXPECT_TRUE(W("LBaseE")->isEnabled());
    EXPECT_TRUE(W<QLabel>("txtImproved")->text().startsWith(QStringLiteral("Improvements : ")));
    EXPECT_TRUE(W<QLabel>("txtCoverage")->text().startsWith(QStringLiteral("Main Coverage : ")))
        << W<QLabel>("txtCoverage")->text().toStdString();

    // Block requests while paused: a text that is no integer requests nothing.
    Host.Dialogs().ClearShown();
    // "abc" shows the Add Blocks box and then an error box, and requests nothing.
    Host.Dialogs().QueueText(QStringLiteral("abc"));
    A("actAddBlocks")->trigger();
    EXPECT_EQ(Program->Anneal.PendingBlockChange, 0);
    ASSERT_EQ(Host.Dialogs().Shown().size(), 2u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Title, QStringLiteral("Add Blocks"));
    EXPECT_EQ(Host.Dialogs().Shown()[1].Kind, TDialogKind::Error);
    Host.Dialogs().QueueText(QStringLiteral("2"));
    // Requests replace each other rather than add up: -2 followed by 2 leaves 2, not 0.
    A("actRemoveBlocks")->trigger();
    EXPECT_EQ(Program->Anneal.PendingBlockChange, -2);
    Host.Dialogs().QueueText(QStringLiteral("2"));
    A("actAddBlocks")->trigger();
    EXPECT_EQ(Program->Anneal.PendingBlockChange, 2);

    // Resume carries out the request: 9 blocks, shown in bE.
    EXPECT_TRUE(RunAndPause());
    ASSERT_EQ(Program->Env.RunState(), rsPaused);
    EXPECT_EQ(Program->Cover.BlockCount(), 9);
    EXPECT_EQ(W<QLineEdit>("bE")->text(), QStringLiteral("9"));
    // Run once more so the best covering settles at full coverage of the pairs.
    for (int i = 0;
         i < 20 && Program->Anneal.Report.Coverage.find("[100.0000000%]") == std::string::npos; ++i)
        RunAndPause();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fano.txt"));
    // Random added blocks may repeat one: the save says so before its dialog.
    const bool duplicates = Program->Cover.BestHasDuplicates();
    Host.Dialogs().ClearShown();
    // Yes is queued first because the duplicates question comes before the save dialog.
    if (duplicates) Host.Dialogs().QueueYes();
    Host.Dialogs().QueueAnswer({true, path, 1});
    A("actSave")->trigger();
    const auto& shown = Host.Dialogs().Shown();
    ASSERT_EQ(shown.size(), duplicates ? 2u : 1u) << ShownTexts();
    if (duplicates) {
        EXPECT_EQ(shown[0].Text, QStringLiteral("Found duplicate blocks"));
    }
    EXPECT_EQ(shown.back().Kind, TDialogKind::SaveFile);
    EXPECT_EQ(Host.Dialogs().PendingAnswers(), 0);

    // Independent reading: lines of three numbers in 1..7; every pair in some block.
    std::ifstream in(path.toStdString(), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::set<std::pair<int, int>> pairs;
    std::set<std::vector<int>> distinct;
    int blocks = 0;
    for (std::string line; std::getline(in, line);) {
        // getline strips the LF, so a CR left at the end proves the CR LF line ends.
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << "CR LF line ends";
        std::istringstream numbers(line);
        std::vector<int> block;
        for (int x; numbers >> x;) block.push_back(x);
        ASSERT_EQ(block.size(), 3u) << line;
        for (int x : block) ASSERT_TRUE(x >= 1 && x <= 7) << line;
        // Pairs are stored in the order their numbers appear in the line.
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) pairs.insert({block[i], block[j]});
        distinct.insert(block);
        ++blocks;
    }
    // Repeated lines in the file appear exactly when the covering reported duplicates.
    EXPECT_EQ(distinct.size() < static_cast<size_t>(blocks), duplicates);
    EXPECT_EQ(blocks, 9);
    in.close();
    // All 21 pairs of 1..7 must occur in some block.
    for (int a = 1; a <= 7; ++a)
        for (int b = a + 1; b <= 7; ++b) EXPECT_TRUE(pairs.count({a, b})) << a << "-" << b;

    // The copy holds the same lines as the text file (both with single blanks).
    QGuiApplication::clipboard()->clear();
    // The clipboard text must equal the file byte for byte, CR LF included.
    A("actCopy")->trigger();
    std::ifstream again(path.toStdString(), std::ios::binary);
    const std::string fileText((std::istreambuf_iterator<char>(again)),
                               std::istreambuf_iterator<char>());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), fileText);

    // Clear from the paused state asks first.
    Host.Dialogs().QueueYes();
    // In the paused state the Stop button reads "Clear", and the queued Yes answers its question.
    Click("btnStop");
    EXPECT_EQ(Program->Env.RunState(), rsCleared);
    EXPECT_EQ(W<QLabel>("txtCoverage")->text(), QStringLiteral("Coverage : -"));
}

TEST_F(TMainFormTest, MenuCommandsInTheClearedState) {
    // News display: stored and followed by the restart note.
    auto* news = A("actNews");
    // Toggling the news action stores the new value under NewsDisplay and shows only the restart
    // note.
    const bool was = news->isChecked();
    news->trigger();
    EXPECT_NE(news->isChecked(), was);
    EXPECT_EQ(QSettings().value(QStringLiteral("NewsDisplay")).toBool(), !was);
    ASSERT_EQ(Host.Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Text,
              QStringLiteral("Please restart the application for changes to take effect."));

    // Priority items apply and keep the class.
    A("actPriority16384")->trigger();
    EXPECT_EQ(Program->Env.PriorityClass, 16384);
    EXPECT_TRUE(A("actPriority16384")->isChecked());
    A("actPriority32")->trigger();
    EXPECT_EQ(Program->Env.PriorityClass, 32);

    // Clear in the cleared state asks nothing.
    Host.Dialogs().ClearShown();
    // From the cleared state, ClearCommand succeeds without a question.
    EXPECT_TRUE(Form->ClearCommand());
    EXPECT_TRUE(Host.Dialogs().Shown().empty());

    // The shortcuts stand on their menu items.
    EXPECT_EQ(A("actOptimize")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(A("actStop")->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(A("actSave")->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(A("actCopy")->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(A("actExit")->shortcut(), QKeySequence(QKeySequence::Quit));
}

// Placement: kept only for a window that was shown, and never larger than the screen.
TEST_F(TMainFormTest, PlacementRememberedAndKeptOnTheScreen) {
    QSettings().remove(QStringLiteral("MainWindow/Geometry"));
    // A window that was never shown saves no placement when closed.
    EXPECT_TRUE(Form->close()); // never shown: nothing saved
    EXPECT_FALSE(QSettings().contains(QStringLiteral("MainWindow/Geometry")));

    Form->show();
    // Odd amounts make the saved size differ from the default one.
    Form->resize(Form->width() + 37, Form->height() + 23);
    const QSize shown = Form->size();
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(QSettings().contains(QStringLiteral("MainWindow/Geometry")));
    // A new window reads the saved placement when it is built.
    Form = std::make_unique<TMForm>(*Program, Host);
    EXPECT_EQ(Form->size(), shown);

    // A placement saved on a larger monitor.
    QWidget huge;
    // A geometry far larger than the screen; the new window must fit within the available area.
    huge.setGeometry(0, 0, 9000, 7000);
    QSettings().setValue(QStringLiteral("MainWindow/Geometry"), huge.saveGeometry());
    Form = std::make_unique<TMForm>(*Program, Host);
    const QRect available = Form->screen()->availableGeometry();
    EXPECT_LE(Form->width(), available.width());
    EXPECT_LE(Form->height(), available.height());
}

// Long preparations show a window-modal progress box whose Cancel stops them.
TEST_F(TMainFormTest, PreparationProgressCanBeCancelled) {
    // Each hook opens the box on its first call and keeps returning true until Cancel is pressed;
    // after that it returns false.
    for (auto* hook : {&Program->Anneal.OnPreparation, &Program->Anneal.OnSpeedupBuild,
                       &Program->Anneal.OnGuideEnumeration}) {
        ASSERT_TRUE(*hook);
        EXPECT_TRUE((*hook)(1, 10));
        auto* box = Form->findChild<QProgressDialog*>(QStringLiteral("PreparationProgress"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->value(), 100);
        box->cancel();
        EXPECT_FALSE((*hook)(2, 10));
        // The box is removed through a deferred delete, so the posted deletes are run before
        // checking that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Form->findChild<QProgressDialog*>(QStringLiteral("PreparationProgress")),
                  nullptr);
    }
    // A finished preparation closes the box by itself.
    EXPECT_TRUE(Program->Anneal.OnPreparation(10, 10));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Form->findChild<QProgressDialog*>(QStringLiteral("PreparationProgress")), nullptr);
}

// Save Full Construction writes every block of C(v, k) and leaves the window as it was.
TEST_F(TMainFormTest, SaveFullConstructionFromTheMenu) {
    SmallDesign();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.txt"));
    Host.Dialogs().QueueAnswer({true, path, 1});
    // After the save, the state is still cleared, m is still 2 and Optimize is still on, which is
    // the window as it was before.
    A("actSaveFull")->trigger();
    EXPECT_EQ(Host.Dialogs().PendingAnswers(), 0);
    EXPECT_EQ(Program->Env.RunState(), rsCleared);
    EXPECT_EQ(W<QSpinBox>("mUD")->value(), 2);
    EXPECT_EQ(Program->Settings.m, 2);
    EXPECT_TRUE(W("btnOptimize")->isEnabled());

    std::ifstream in(path.toStdString(), std::ios::binary);
    std::set<std::vector<int>> blocks;
    for (std::string line; std::getline(in, line);) {
        std::istringstream numbers(line);
        std::vector<int> block;
        for (int x; numbers >> x;) block.push_back(x);
        ASSERT_EQ(block.size(), 3u) << line;
        // Each line holds three rising points within 1..7.
        ASSERT_TRUE(block[0] >= 1 && block[0] < block[1] && block[1] < block[2] && block[2] <= 7);
        blocks.insert(block);
    }
    EXPECT_EQ(blocks.size(), 35u); // C(7, 3), each once
}

TEST_F(TMainFormTest, ReportTextsAndBiasGraph) {
    // Line breaks written as "\n\r" are shown as "\n" only. The final value 116 is passed through
    // unchanged.
    Form->ShowReport({"Main Coverage : 3 ( 2 - 0 ) / 21 [90.4761905%]\n\rAdd. Coverage : 1",
                      "Non-Guide Filters fit : \n\rSum - 7 [7 - 100.00%]",
                      "Improvements : 2147483647+ ( 0 / 5 )",
                      {},
                      {},
                      116});
    auto* coverage = W<QLabel>("txtCoverage");
    EXPECT_EQ(coverage->text(), QStringLiteral("Main Coverage : 3 ( 2 - 0 ) / 21 "
                                               "[90.4761905%]\nAdd. Coverage : 1"));
    // The tooltip repeats the full text.
    EXPECT_EQ(coverage->toolTip(), coverage->text());
    EXPECT_EQ(W<QLabel>("txtFilterFit")->text(),
              QStringLiteral("Non-Guide Filters fit : \nSum - 7 [7 - 100.00%]"));
    EXPECT_EQ(W<QLabel>("txtImproved")->text(),
              QStringLiteral("Improvements : 2147483647+ ( 0 / 5 )"));
    // Writes both the b field and Settings.b.
    Form->ShowBlockCount(12);
    EXPECT_EQ(W<QLineEdit>("bE")->text(), QStringLiteral("12"));
    EXPECT_EQ(Program->Settings.b, 12);

    // The chart shows the engine's series as it is, also after points were dropped.
    auto* view = W<QChartView>("BiasChart");
    ASSERT_EQ(view->chart()->series().size(), 1);
    auto* series = qobject_cast<QXYSeries*>(view->chart()->series()[0]);
    ASSERT_NE(series, nullptr);
    // The series starts empty until the engine's series is pushed in.
    EXPECT_EQ(series->count(), 0);
    Click("chkActiveBiasGraph");
    EXPECT_TRUE(Program->Settings.ActiveBiasGraph);
    EXPECT_FALSE(W("pnlChart")->isHidden());
    Program->Anneal.GraphSeries = {{61, 0.5}, {62, 0.25}, {63, 0.125}};
    // The chart copies GraphSeries only when BiasGraphChanged is called; an empty GraphSeries
    // empties the chart.
    Form->BiasGraphChanged();
    ASSERT_EQ(series->count(), 3);
    EXPECT_EQ(series->at(0), QPointF(61, 0.5));
    EXPECT_EQ(series->at(2), QPointF(63, 0.125));
    Program->Anneal.GraphSeries.clear();
    Form->BiasGraphChanged();
    EXPECT_EQ(series->count(), 0);
    // Unticking the box hides the chart panel again.
    Click("chkActiveBiasGraph");
    EXPECT_TRUE(W("pnlChart")->isHidden());
}
