// The import window driven through its controls, over the main window, on the
// offscreen platform with the dialogs answered by the test seam. A modal window
// (a nested derived import, the menu's and the command line's import) is driven
// from inside its own event loop and always closed at the end of the drive.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "UiWait.h"
#include "optimizer/ProgramU.h"
#include "ui/ImportFormU.h"
#include "ui/MainFormU.h"
#include "ui/NumbersFrameU.h"

using namespace corvina;
using namespace corvina::ui;

namespace {

using TBlocks = std::vector<std::vector<int>>;

// Each test gets a fresh temporary directory, a host whose dialogs are answered from a queue
// filled by the test, a program rooted in that directory (built with the fixed value 12345), and a
// main window over that program. Program is declared before Form because the window is built over
// the program, and TearDown resets them in the reverse order.
struct TImportFormTest : ::testing::Test {
    QTemporaryDir Dir;
    TQtHost Host;
    std::unique_ptr<TProgram> Program;
    std::unique_ptr<TMForm> Form;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // Scripted mode is switched on before the program and the window are built, so every
        // dialog from then on is taken from the queued answers instead of waiting for a user.
        Host.Dialogs().SetScripted(true);
        Program = std::make_unique<TProgram>(Host, Dir.path().toStdString(), 12345);
        Form = std::make_unique<TMForm>(*Program, Host);
    }
    void TearDown() override {
        // The watch is stopped first, so a drive still waiting cannot fire into a window that is
        // being destroyed.
        ModalWatch.stop();
        // Setting the state directly asks no question, so a test that left an imported covering
        // does not hold a covering when the window is destroyed.
        if (Program->Env.RunState() != rsCleared) Program->Env.SetRunState(rsCleared);
        Form.reset();
        Program.reset();
    }

    // Binary mode keeps the "\n" line ends exactly as written. The temporary stream is flushed and
    // closed at the end of its statement, so the file is complete when the path is returned.
    QString WriteFile(const char* name, const char* text) {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        std::ofstream(path.toStdString(), std::ios::binary) << text;
        return path;
    }
    // Looks a child up by object name. A missing child records a non-fatal failure that carries
    // the name, so the report shows which control was not found.
    template <class T = QWidget> static T* W(QWidget* parent, const char* name) {
        T* w = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A real mouse click sends the button's clicked signal through the same path a user's click
    // takes.
    static void Click(QWidget* parent, const char* name) {
        QTest::mouseClick(W<QPushButton>(parent, name), Qt::LeftButton);
    }
    // Chooses `file` through the "..." button and its open dialog.
    void ChooseThroughDialog(QWidget* window, const QString& file, int filterIndex = 1) {
        // The answer (accepted, the file, the filter index) has to be queued before the click,
        // because the open dialog is asked for inside the "..." button's handler.
        Host.Dialogs().QueueAnswer({true, file, filterIndex});
        Click(window, "FileB");
    }
    // Blocks are numbered from 1 to BlockCount. The sort makes the comparison independent of the
    // order the covering keeps its blocks in, while the points inside each block stay in their
    // stored order.
    TBlocks CoverBlocks() const {
        TBlocks blocks;
        for (int i = 1; i <= Program->Cover.BlockCount(); ++i) {
            const auto& points = Program->Cover.Block(i)->Points;
            blocks.emplace_back(points.begin(), points.end());
        }
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }
    // Lists the texts of every dialog shown since the last ClearShown, in the order they were
    // shown.
    std::vector<QString> ShownTexts() {
        std::vector<QString> out;
        for (const auto& d : Host.Dialogs().Shown()) out.push_back(d.Text);
        return out;
    }
    // Runs `drive` on the next import window that runs modally, once its event loop
    // runs, then closes it if the drive left it open, so that a failing drive cannot
    // hang the test. The watch stops with the test.
    QTimer ModalWatch;
    void DriveModal(std::function<void(TImportForm&)> drive) {
        // Dropping the connections of an earlier drive leaves only one drive attached to the
        // timer.
        ModalWatch.disconnect();
        // The window's exec blocks the test until the window ends, and only timer events get
        // through inside that nested loop. So the watch polls every 5 ms, and it must be armed
        // before the action that opens the window.
        ModalWatch.setInterval(5);
        QObject::connect(&ModalWatch, &QTimer::timeout, [this, drive] {
            auto* window = qobject_cast<TImportForm*>(QApplication::activeModalWidget());
            // Ticks that come before the import window has become the active modal widget are
            // skipped.
            if (!window) return;
            // Stopping before the drive runs makes it run exactly once, even if the drive spins
            // event loops of its own.
            ModalWatch.stop();
            drive(*window);
            // reject ends the window's exec, so the call that opened the window returns.
            if (window->isVisible()) window->reject();
        });
        ModalWatch.start();
    }
};

TEST_F(TImportFormTest, FileImportProposesParametersAndBringsTheCoveringIn) {
    // Two blocks of four numbers over five distinct values (3, 8, 17, 22, 40). The largest value,
    // 40, is above the balls value of 30 that is set on the next line.
    const QString file = WriteFile("two.txt", "3 8 17 40\n8 17 22 40\n");
    W<QSpinBox>(Form.get(), "ballsUD")->setValue(30);
    std::unique_ptr<TImportForm> window = Form->NewImportWindow(SourceFile);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Import covering from file"));
    // Before any file has been chosen, the field holds this placeholder, and Test and Import stay
    // off.
    EXPECT_EQ(W<QLineEdit>(window.get(), "FileE")->text(), QStringLiteral("filename to import"));
    EXPECT_FALSE(W(window.get(), "TestB")->isEnabled());
    EXPECT_FALSE(W(window.get(), "ImportB")->isEnabled());

    ChooseThroughDialog(window.get(), file);
    EXPECT_EQ(W<QLineEdit>(window.get(), "FileE")->text(), file);
    // Test can be enabled on a later event than the choice, so the check polls instead of looking
    // once.
    WAIT_FOR(W(window.get(), "TestB")->isEnabled());
    Click(window.get(), "TestB");
    auto* vUD = W<QSpinBox>(window.get(), "vUD");
    // v is proposed as the 5 distinct numbers of the file, and 5 is also the lowest v the spin box
    // allows.
    EXPECT_EQ(vUD->value(), 5);
    EXPECT_EQ(vUD->minimum(), 5);
    // k comes from the 4 numbers per line and b from the 2 lines.
    EXPECT_EQ(W<QLineEdit>(window.get(), "kE")->text(), QStringLiteral("4"));
    EXPECT_EQ(W<QLineEdit>(window.get(), "bE")->text(), QStringLiteral("2"));
    auto* valid = W<QLabel>(window.get(), "ValidL");
    EXPECT_TRUE(valid->isVisible());
    EXPECT_TRUE(valid->text().startsWith(QStringLiteral("1-Block cover:")))
        << valid->text().toStdString();
    ASSERT_TRUE(W(window.get(), "ImportB")->isEnabled());

    // t above k fails the check; back to a valid t enables Import again.
    W<QSpinBox>(window.get(), "tUD")->setValue(6);
    EXPECT_FALSE(W(window.get(), "ImportB")->isEnabled());
    EXPECT_EQ(valid->text(), QStringLiteral("Invalid parameters or too large to handle..."));
    // Bringing t back to 2 and m to 3 leaves t above neither m nor k = 4, so the check passes
    // again.
    W<QSpinBox>(window.get(), "tUD")->setValue(2);
    W<QSpinBox>(window.get(), "mUD")->setValue(3);
    ASSERT_TRUE(W(window.get(), "ImportB")->isEnabled());

    Click(window.get(), "ImportB");
    // Import accepts the window, fills the progress bar to 100 and hides the window.
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(W<QProgressBar>(window.get(), "progressBar")->value(), 100);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Program->Env.RunState(), rsImported);
    // The values are renumbered in rising order: 3→1, 8→2, 17→3, 22→4, 40→5. So {3,8,17,40}
    // becomes {1,2,3,5} and {8,17,22,40} becomes {2,3,4,5}.
    EXPECT_EQ(CoverBlocks(), (TBlocks{{1, 2, 3, 5}, {2, 3, 4, 5}}));
    // The two lines differ, so no duplicates question is asked after the open dialog.
    EXPECT_TRUE(Host.Dialogs().Shown().size() == 1) << "only the open dialog";
    // The main window shows what the import set.
    EXPECT_EQ(W<QSpinBox>(Form.get(), "vUD")->value(), 5);
    EXPECT_EQ(W<QSpinBox>(Form.get(), "kUD")->value(), 4);
    EXPECT_EQ(W<QSpinBox>(Form.get(), "tUD")->value(), 2);
    EXPECT_EQ(W<QSpinBox>(Form.get(), "mUD")->value(), 3);
    EXPECT_EQ(W<QLineEdit>(Form.get(), "bE")->text(), QStringLiteral("2"));
    // Balls follows the largest number of the file, 40, up from the 30 set before the import.
    EXPECT_EQ(W<QSpinBox>(Form.get(), "ballsUD")->value(), 40);
    // The number frame selects the file's own values, so the renumbered points can be mapped back
    // to them.
    EXPECT_EQ(W<TNumbersFrame>(Form.get(), "frmNumbers")->SelectedNumbers(),
              (std::vector<int>{3, 8, 17, 22, 40}));
    EXPECT_EQ(W<QLabel>(Form.get(), "lblStatus")->text(), QStringLiteral("Covering imported..."));
    EXPECT_FALSE(W(Form.get(), "vUD")->isEnabled()); // tag -3 outside rsCleared
}

TEST_F(TImportFormTest, CompressedFileIsReadAsChosenInTheDialog) {
    // Read as text (filter 1), this file gives no covering: b stays 0 and Import stays off. Read
    // with filter 2, it gives 7 blocks.
    const QString cvc = QStringLiteral(CORVINA_TEST_DATA "/files/covering_fano_v7_k3.cvc");
    std::unique_ptr<TImportForm> window = Form->NewImportWindow(SourceFile);
    window->show();
    // Chosen as text, the compressed file is no covering.
    ChooseThroughDialog(window.get(), cvc, 1);
    Click(window.get(), "TestB");
    EXPECT_FALSE(W(window.get(), "ImportB")->isEnabled());
    EXPECT_EQ(W<QLineEdit>(window.get(), "bE")->text(), QStringLiteral("0"));
    // A second choice through the dialog replaces both the file and the filter before the next
    // Test.
    ChooseThroughDialog(window.get(), cvc, 2);
    Click(window.get(), "TestB");
    EXPECT_EQ(W<QLineEdit>(window.get(), "bE")->text(), QStringLiteral("7"));
    Click(window.get(), "ImportB");
    EXPECT_EQ(Program->Env.RunState(), rsImported);
    EXPECT_EQ(Program->Cover.BlockCount(), 7);
}

TEST_F(TImportFormTest, ClipboardImportAsksOnceAboutDuplicates) {
    struct TCase {
        bool Keep;
        int Blocks;
    };
    // The same four lines are imported twice. Keeping duplicates gives all 4 blocks. Dropping them
    // leaves {1,2,3} and {4,5,6}, which is 2 blocks.
    for (const TCase c : {TCase{true, 4}, TCase{false, 2}}) {
        SCOPED_TRACE(c.Keep);
        // The first round ends in rsImported, so each round returns to the cleared state and
        // empties the clipboard before opening a new window.
        if (Program->Env.RunState() != rsCleared) Program->Env.SetRunState(rsCleared);
        Host.Dialogs().ClearShown();
        QGuiApplication::clipboard()->clear();
        std::unique_ptr<TImportForm> window = Form->NewImportWindow(SourceClipboard);
        window->show();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Import covering from clipboard"));
        EXPECT_FALSE(W(window.get(), "FileE")->isVisible());
        EXPECT_FALSE(W(window.get(), "FileB")->isVisible());
        // TimerTick runs the clipboard poll once straight away. With an empty clipboard, Test
        // stays off.
        window->TimerTick();
        EXPECT_FALSE(W(window.get(), "TestB")->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("1 2 3\n1 2 3\n4 5 6\n1 2 3\n"));
        // The timer sees the text.
        WAIT_FOR(W(window.get(), "TestB")->isEnabled());
        Click(window.get(), "TestB");
        // b counts every line, repeats included, before the question is asked.
        EXPECT_EQ(W<QLineEdit>(window.get(), "bE")->text(), QStringLiteral("4"));
        // This is the answer to the duplicates question. The filter index of 1 is not used by a
        // yes/no question.
        Host.Dialogs().QueueAnswer({c.Keep, {}, 1});
        Click(window.get(), "ImportB");
        EXPECT_EQ(Program->Env.RunState(), rsImported);
        // "1 2 3" appears three times, yet the question is shown exactly once.
        EXPECT_EQ(ShownTexts(), (std::vector<QString>{QString::fromLatin1(DuplicatesQuestion)}));
        EXPECT_EQ(Program->Cover.BlockCount(), c.Blocks);
    }
}

TEST_F(TImportFormTest, MotherCoveringWithBlocksDrawnFromIt) {
    const QString fano =
        QStringLiteral(CORVINA_TEST_DATA "/files/covering_fano_mixed_separators.txt");
    std::unique_ptr<TImportForm> window = Form->NewImportWindow(SourceFile);
    window->show();
    ChooseThroughDialog(window.get(), fano);
    Click(window.get(), "TestB");
    auto* mother = W<QCheckBox>(window.get(), "chkImportMother");
    // Ticking the mother box turns Import into Define, and unticking it turns Define back into
    // Import. The third click leaves the box ticked.
    mother->click();
    EXPECT_EQ(W<QPushButton>(window.get(), "ImportB")->text(), QStringLiteral("Define"));
    mother->click();
    EXPECT_EQ(W<QPushButton>(window.get(), "ImportB")->text(), QStringLiteral("Import"));
    mother->click();
    Host.Dialogs().ClearShown();
    // The answers are queued in the order the three questions come.
    Host.Dialogs().QueueNo();      // not the mother covering as the initial one
    Host.Dialogs().QueueNo();      // no derived covering
    Host.Dialogs().QueueText("3"); // three blocks drawn from the mother covering
    Click(window.get(), "ImportB");
    EXPECT_EQ(ShownTexts(), (std::vector<QString>{QString::fromLatin1(MotherAsInitialQuestion),
                                                  QString::fromLatin1(DerivedImportQuestion),
                                                  QStringLiteral("How many blocks will be the "
                                                                 "initial covering?")}));
    // No answer is left over, so none of the three questions was skipped.
    EXPECT_EQ(Host.Dialogs().PendingAnswers(), 0);
    EXPECT_EQ(Program->Env.RunState(), rsImported);
    EXPECT_TRUE(Program->Anneal.FilteredImport);
    const auto& allowed = Program->Anneal.AllowedBlocks;
    // One allowed entry per block of the mother file. The list is sorted, which the binary_search
    // below depends on.
    EXPECT_EQ(allowed.size(), 7u);
    EXPECT_TRUE(std::is_sorted(allowed.begin(), allowed.end()));
    ASSERT_EQ(Program->Cover.BlockCount(), 3);
    // Each of the 3 drawn blocks has a rank that is among the mother's blocks.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(
            std::binary_search(allowed.begin(), allowed.end(), Program->Cover.Block(i)->Rank));
    // The main window's b shows the 3 blocks drawn, not the mother's 7.
    EXPECT_EQ(W<QLineEdit>(Form.get(), "bE")->text(), QStringLiteral("3"));
}

TEST_F(TImportFormTest, MotherCoveringAsTheInitialOne) {
    const QString fano =
        QStringLiteral(CORVINA_TEST_DATA "/files/covering_fano_mixed_separators.txt");
    std::unique_ptr<TImportForm> window = Form->NewImportWindow(SourceFile);
    window->show();
    ChooseThroughDialog(window.get(), fano);
    Click(window.get(), "TestB");
    W<QCheckBox>(window.get(), "chkImportMother")->click();
    Host.Dialogs().ClearShown();
    // Yes to the first question takes the mother's 7 blocks as the covering, and no further
    // question follows.
    Host.Dialogs().QueueYes();
    Click(window.get(), "ImportB");
    EXPECT_EQ(ShownTexts(), (std::vector<QString>{QString::fromLatin1(MotherAsInitialQuestion)}));
    EXPECT_EQ(Program->Cover.BlockCount(), 7);
    // The import is marked as filtered even when the whole mother is taken.
    EXPECT_TRUE(Program->Anneal.FilteredImport);
    EXPECT_EQ(Program->Env.RunState(), rsImported);
}

TEST_F(TImportFormTest, DerivedImportInItsOwnWindowChecksTheMother) {
    const QString fano =
        QStringLiteral(CORVINA_TEST_DATA "/files/covering_fano_mixed_separators.txt");
    // Three blocks of the Fano plane on all its 7 points, and a covering on other
    // points that cannot belong to it.
    const QString derived = WriteFile("derived.txt", "1 2 3\n1 4 5\n1 6 7\n");
    const QString other = WriteFile("other.txt", "1 2 3\n4 5 8\n");
    std::unique_ptr<TImportForm> window = Form->NewImportWindow(SourceFile);
    window->show();
    ChooseThroughDialog(window.get(), fano);
    Click(window.get(), "TestB");
    W<QCheckBox>(window.get(), "chkImportMother")->click();
    // The two answers go to the first window. Each answer in the second window is queued by its
    // own ChooseThroughDialog call.
    Host.Dialogs().QueueNo();  // not as initial
    Host.Dialogs().QueueYes(); // a derived covering, in a second window
    bool driven = false;
    // The drive is armed before the click because the click does not return until the second
    // window closes.
    DriveModal([&](TImportForm& second) {
        driven = true;
        EXPECT_EQ(second.windowTitle(), QStringLiteral("Import covering derived from mother"));
        // In the derived window the mother box is hidden and v is locked, because the derived
        // covering has to fit the mother's v and k.
        EXPECT_FALSE(W(&second, "chkImportMother")->isVisible());
        EXPECT_FALSE(W(&second, "vUD")->isEnabled());
        // other.txt uses point 8, which lies outside the mother's v = 7, so Test reports the
        // mismatch and Import stays off.
        ChooseThroughDialog(&second, other);
        Click(&second, "TestB");
        EXPECT_EQ(Host.Dialogs().Shown().back().Text,
                  QStringLiteral("Covering does not match v = 7, k = 3 of mother covering "
                                 "parameters"));
        EXPECT_FALSE(W(&second, "ImportB")->isEnabled());
        ChooseThroughDialog(&second, derived);
        Click(&second, "TestB");
        ASSERT_TRUE(W(&second, "ImportB")->isEnabled());
        Click(&second, "ImportB");
        EXPECT_FALSE(second.isVisible());
    });
    Click(window.get(), "ImportB");
    // driven is only set if a modal import window really opened during the click.
    EXPECT_TRUE(driven);
    EXPECT_EQ(Host.Dialogs().PendingAnswers(), 0);
    EXPECT_EQ(CoverBlocks(), (TBlocks{{1, 2, 3}, {1, 4, 5}, {1, 6, 7}}));
    EXPECT_TRUE(Program->Anneal.FilteredImport);
    EXPECT_EQ(Program->Env.RunState(), rsImported);
    // Once the derived import finishes, the first window closes as well.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(TImportFormTest, DerivedBlockOutsideTheMotherStopsTheImport) {
    const QString fano =
        QStringLiteral(CORVINA_TEST_DATA "/files/covering_fano_mixed_separators.txt");
    // {1, 2, 4} is no line of the Fano plane.
    const QString derived = WriteFile("derived.txt", "1 2 3\n1 2 4\n5 6 7\n");
    std::unique_ptr<TImportForm> window = Form->NewImportWindow(SourceFile);
    window->show();
    ChooseThroughDialog(window.get(), fano);
    Click(window.get(), "TestB");
    W<QCheckBox>(window.get(), "chkImportMother")->click();
    // As before: No to using the mother as the initial covering, and Yes to a derived one.
    Host.Dialogs().QueueNo();
    Host.Dialogs().QueueYes();
    bool driven = false;
    DriveModal([&](TImportForm& second) {
        driven = true;
        ChooseThroughDialog(&second, derived);
        Click(&second, "TestB");
        Click(&second, "ImportB");
        // The import stops at the second line, {1,2,4}, and the error is the last dialog shown.
        EXPECT_EQ(Host.Dialogs().Shown().back().Text, QString::fromLatin1(NotInMotherError));
        // Only closing is left.
        EXPECT_TRUE(second.isVisible());
        // After the stop, every control of the window is off except Cancel.
        for (const char* name : {"TestB", "ImportB", "FileB", "FileE", "chkImportMother"})
            EXPECT_FALSE(W(&second, name)->isEnabled()) << name;
        // Even a poll tick does not switch Test back on after the stop.
        second.TimerTick();
        EXPECT_FALSE(W(&second, "TestB")->isEnabled());
        ASSERT_TRUE(W(&second, "CancelB")->isEnabled());
        Click(&second, "CancelB");
        EXPECT_FALSE(second.isVisible());
    });
    Click(window.get(), "ImportB");
    EXPECT_TRUE(driven);
    // The block before the stop stays, so no blocks are drawn from the mother.
    EXPECT_EQ(CoverBlocks(), (TBlocks{{1, 2, 3}}));
    EXPECT_EQ(Host.Dialogs().PendingAnswers(), 0);
    EXPECT_EQ(Program->Env.RunState(), rsImported);
}

TEST_F(TImportFormTest, MenuImportClearsFirstAndOpensTheWindow) {
    const QString file = WriteFile("two.txt", "3 8 17 40\n8 17 22 40\n");
    // The menu action is looked up by object name. It is an action, not a widget.
    QAction* item = Form->findChild<QAction*>(QStringLiteral("actImportFile"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // The drive is armed before each trigger because the trigger returns only once the modal
    // window has closed.
    auto importThroughMenu = [&] {
        DriveModal([&](TImportForm& window) {
            ChooseThroughDialog(&window, file);
            Click(&window, "TestB");
            Click(&window, "ImportB");
        });
        item->trigger();
    };
    // The first import starts from the cleared state and is not preceded by a clear question.
    importThroughMenu();
    ASSERT_EQ(Program->Env.RunState(), rsImported);
    // With a covering held: No to the clear question opens nothing.
    Host.Dialogs().ClearShown();
    Host.Dialogs().QueueNo();
    // No drive is armed for this trigger, and the only dialog shown is the clear question.
    item->trigger();
    EXPECT_EQ(ShownTexts(), (std::vector<QString>{QString::fromLatin1(ClearCoveringQuestion)}));
    EXPECT_EQ(Program->Env.RunState(), rsImported);
    // Yes clears, and the window imports again.
    Host.Dialogs().QueueYes();
    importThroughMenu();
    EXPECT_EQ(Program->Env.RunState(), rsImported);
    // Two blocks, not four: the second import took the place of the cleared covering.
    EXPECT_EQ(Program->Cover.BlockCount(), 2);
}

TEST_F(TImportFormTest, FileFromOutsideOpensTheImportWindowWithIt) {
    const QString cvc = QStringLiteral(CORVINA_TEST_DATA "/files/covering_fano_v7_k3.cvc");
    // The window opens with the file already filled in and Test enabled. No open dialog picks a
    // filter, yet the compressed file gives 7 blocks and v = 7.
    DriveModal([&](TImportForm& window) {
        EXPECT_EQ(W<QLineEdit>(&window, "FileE")->text(), cvc);
        EXPECT_TRUE(W(&window, "TestB")->isEnabled());
        Click(&window, "TestB");
        Click(&window, "ImportB");
    });
    // OpenFile returns only after the modal window has been driven and closed.
    Form->OpenFile(cvc);
    EXPECT_EQ(Program->Env.RunState(), rsImported);
    EXPECT_EQ(Program->Cover.BlockCount(), 7);
    EXPECT_EQ(W<QSpinBox>(Form.get(), "vUD")->value(), 7);
}

TEST_F(TImportFormTest, DroppedPresetLoadsWithoutAQuestion) {
    const QString preset = QStringLiteral(CORVINA_TEST_DATA "/presets/Hand made.ini");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(preset)});
    // The drag must be accepted on enter before a drop is meaningful. Both events are sent
    // straight to the main window.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &drop);
    // Loading the preset may follow the drop on a later event, so the test waits for v to reach
    // 12.
    WAIT_FOR((W<QSpinBox>(Form.get(), "vUD")->value()) == (12));
    EXPECT_EQ(W<QSpinBox>(Form.get(), "kUD")->value(), 5);
    EXPECT_EQ(W<QLineEdit>(Form.get(), "bE")->text(), QStringLiteral("77"));
    // A preset dropped on the window loads without asking anything.
    EXPECT_TRUE(Host.Dialogs().Shown().empty());
}

} // namespace
