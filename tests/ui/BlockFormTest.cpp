// The covering blocks window: its page arithmetic and texts, the page navigator, and
// the window opened from the main window while a run goes on.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>

#include "UiWait.h"
#include "core/nCkU.h"
#include "optimizer/ProgramU.h"
#include "ui/BlockFormU.h"
#include "ui/ImportFormU.h"
#include "ui/MainFormU.h"
#include "ui/NaviButtonsFrameU.h"

// Declared so that googletest prints QString values in failure messages through this overload.
void PrintTo(const QString& text, std::ostream* os);

using namespace corvina;
using namespace corvina::ui;

namespace {

// Points mapped by hand: the p-th of `numbers`, "%2.2d", joined by " - ".
std::string ExpectedText(int32_t rank, int v, int k, const std::vector<int>& numbers) {
    // Decodes the rank into k points with BlockFromRank and returns "?" if that fails; each point
    // p is then shown as itself or as the p-th entry of numbers, padded to two digits. For
    // example, point 1 with numbers starting at 30 reads "30".
    TShortIntArray points(static_cast<size_t>(k));
    if (!BlockFromRank(rank, v, points)) return "?";
    std::string out;
    for (int8_t p : points) {
        const int n = numbers.empty() ? p : numbers[static_cast<size_t>(p - 1)];
        if (!out.empty()) out += " - ";
        out += (n < 10 ? "0" : "") + std::to_string(n);
    }
    return out;
}

// Each test gets a fresh covering store.
struct TBlockPagesTest : ::testing::Test {
    TCoverClass Cover;
};

} // namespace

// Pages hold 100 rows: 0 blocks still make one page of no rows, 250 blocks make 3 pages with 50
// rows on the last, and page 0 or a page past the count has no rows.
TEST(BlockPages, PageCountsAndRows) {
    struct {
        int blocks, page, pages, rows;
    } cases[] = {{0, 1, 1, 0},   {1, 1, 1, 1},    {100, 1, 1, 100}, {101, 1, 2, 100},
                 {101, 2, 2, 1}, {250, 3, 3, 50}, {150, 2, 2, 50},  {200, 2, 2, 100},
                 {250, 4, 3, 0}, {250, 0, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blocks << " blocks, page " << c.page);
        EXPECT_EQ(PageCountOf(c.blocks), c.pages);
        EXPECT_EQ(RowsOnPage(c.blocks, c.page), c.rows);
    }
    // Block numbers are 1-based across pages: row 1 of page 3 is (3 - 1) * 100 + 1 = 201.
    EXPECT_EQ(BlockNumberAt(3, 1), 201);
}

TEST_F(TBlockPagesTest, TextsOfBothCoveringsUnderMyNumbers) {
    // C(10, 6) = 210, so ranks run from 0 to 209.
    ASSERT_TRUE(Cover.SetBlockParameters(10, 6));
    Cover.AddBlock(0);   // {1, 2, 3, 4, 5, 6}
    Cover.AddBlock(209); // {5, 6, 7, 8, 9, 10}, the last rank of C(10, 6)
    // Point p reads as mine[p - 1], so block {1..6} becomes 03 - 08 - 11 - 15 - 22 - 27.
    const TShortIntArray mine{3, 8, 11, 15, 22, 27, 30, 35, 41, 49};
    EXPECT_EQ(BlockText(Cover, bkCurrent, 1, mine), "03 - 08 - 11 - 15 - 22 - 27");
    EXPECT_EQ(BlockText(Cover, bkCurrent, 2, mine), "22 - 27 - 30 - 35 - 41 - 49");
    EXPECT_EQ(BlockText(Cover, bkCurrent, 1, {}), "01 - 02 - 03 - 04 - 05 - 06");
    // Block numbers 0 and past the count give an empty text, not an error.
    EXPECT_EQ(BlockText(Cover, bkCurrent, 3, mine), "");
    EXPECT_EQ(BlockText(Cover, bkCurrent, 0, mine), "");

    // The best covering keeps its ranks while the current one moves on.
    Cover.RemoveBlock(2, false);
    Cover.Block(1)->ResetFromRank(209);
    EXPECT_EQ(BlockText(Cover, bkCurrent, 1, {}), "05 - 06 - 07 - 08 - 09 - 10");
    EXPECT_EQ(BlockText(Cover, bkBest, 1, {}), "01 - 02 - 03 - 04 - 05 - 06");
    EXPECT_EQ(BlockText(Cover, bkBest, 2, mine), "22 - 27 - 30 - 35 - 41 - 49");
    EXPECT_EQ(BlockText(Cover, bkBest, 3, mine), "");

    // The CSV has CRLF endings, one header row and unpadded numbers mapped through the same list.
    EXPECT_EQ(BlocksCsv(Cover, bkBest, mine),
              "Block,Number 1,Number 2,Number 3,Number 4,Number 5,Number 6\r\n"
              "1,3,8,11,15,22,27\r\n"
              "2,22,27,30,35,41,49\r\n");
    EXPECT_EQ(BlocksCsv(Cover, bkCurrent, {}),
              "Block,Number 1,Number 2,Number 3,Number 4,Number 5,Number 6\r\n"
              "1,5,6,7,8,9,10\r\n");
    // ClearAll empties the best covering as well.
    Cover.ClearAll();
    EXPECT_EQ(BlockText(Cover, bkBest, 1, {}), "");
}

TEST(NaviButtonsFrame, PagesButtonsAndScrollBar) {
    QWidget owner;
    // The frame is owned by owner and deleted with it.
    auto* nbf = new TNaviButtonsFrame(&owner);
    auto b = [&](const char* name) {
        return nbf->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    auto* bar = nbf->findChild<QScrollBar*>(QStringLiteral("NaviSB"));
    ASSERT_TRUE(b("StartB") && b("LeftB") && b("RightB") && b("EndB") && bar);
    // With no pages yet the current page is 0 and the forward buttons are off.
    EXPECT_EQ(nbf->CurrentPage(), 0);
    EXPECT_FALSE(b("RightB")->isEnabled());
    int changes = 0;
    nbf->SetOnPageChange([&] { ++changes; });

    // With one page, that page becomes current, which counts as one change, and the frame hides
    // itself.
    nbf->SetPageCount(1);
    EXPECT_EQ(nbf->CurrentPage(), 1);
    EXPECT_TRUE(nbf->isHidden());
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(changes, 1);

    nbf->SetPageCount(250);
    EXPECT_FALSE(nbf->isHidden());
    EXPECT_EQ(bar->pageStep(), 2);
    // The bar's maximum equals the page count, so its value is a page number directly.
    EXPECT_EQ(bar->maximum(), 250);
    EXPECT_FALSE(b("StartB")->isEnabled());
    EXPECT_FALSE(b("LeftB")->isEnabled());
    EXPECT_TRUE(b("RightB")->isEnabled());
    EXPECT_EQ(changes, 1); // still page 1

    // Right, End, Left, the bar and Start each change the page once, so the count reaches 1 + 5 =
    // 6.
    QTest::mouseClick(b("RightB"), Qt::LeftButton);
    EXPECT_EQ(nbf->CurrentPage(), 2);
    QTest::mouseClick(b("EndB"), Qt::LeftButton);
    EXPECT_EQ(nbf->CurrentPage(), 250);
    EXPECT_FALSE(b("RightB")->isEnabled());
    EXPECT_FALSE(b("EndB")->isEnabled());
    EXPECT_TRUE(b("LeftB")->isEnabled());
    QTest::mouseClick(b("LeftB"), Qt::LeftButton);
    EXPECT_EQ(nbf->CurrentPage(), 249);
    bar->setValue(100);
    EXPECT_EQ(nbf->CurrentPage(), 100);
    QTest::mouseClick(b("StartB"), Qt::LeftButton);
    EXPECT_EQ(nbf->CurrentPage(), 1);
    EXPECT_EQ(changes, 6);

    // Ignored values.
    nbf->GoToPage(0);
    nbf->GoToPage(251);
    nbf->SetPageCount(0);
    EXPECT_EQ(nbf->CurrentPage(), 1);
    EXPECT_EQ(nbf->PageCount(), 250);

    // Fewer pages than the current one: the new last page.
    nbf->GoToPage(3);
    nbf->SetPageCount(2);
    EXPECT_EQ(nbf->CurrentPage(), 2);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(bar->pageStep(), 1);
    EXPECT_FALSE(b("EndB")->isEnabled());
}

namespace {

// Program is built in SetUp, after the dialogs are scripted; the unique_ptr allows that late
// construction.
struct TBlockFormTest : ::testing::Test {
    TQtHost Host;
    std::unique_ptr<TProgram> Program;

    void SetUp() override {
        Host.Dialogs().SetScripted(true);
        Program = std::make_unique<TProgram>(Host, std::string{}, 12345);
    }

    // Every page's texts, reached with the ">" button.
    std::map<int, QString> CollectPages(TBlockForm& form) {
        std::map<int, QString> seen;
        auto* right = form.findChild<QPushButton*>(QStringLiteral("RightB"));
        for (int guard = 0; guard < 100; ++guard) {
            EXPECT_EQ(form.CellText(0, 0), QStringLiteral("Block"));
            for (int row = 1; row < form.RowCount(); ++row) {
                const int number = form.CellText(row, 0).toInt();
                EXPECT_TRUE(seen.emplace(number, form.CellText(row, 1)).second)
                    << "block " << number << " shown twice";
            }
            if (!right->isEnabled()) break;
            QTest::mouseClick(right, Qt::LeftButton);
        }
        return seen;
    }
};

} // namespace

TEST_F(TBlockFormTest, PagingShowsEveryBlockOnceInMyNumbers) {
    const int v = 20, k = 6;
    ASSERT_TRUE(Program->Cover.SetBlockParameters(v, k));
    // Ranks 0, 37, ..., 36963 all lie below C(20, 6) = 38760 and ascend, giving 1000 blocks in 10
    // pages of 100.
    for (int32_t rank = 0; rank < 1000; ++rank) Program->Cover.AddBlock(rank * 37);
    Program->Settings.v = v;
    std::vector<int> mine;
    // My numbers are 30..49, so point p reads as 29 + p.
    for (int n = 30; n < 30 + v; ++n) {
        Program->Settings.Selected[static_cast<size_t>(n)] = true;
        mine.push_back(n);
    }

    for (TBlockKind kind : {bkCurrent, bkBest}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TBlockForm form(*Program, Host.Dialogs());
        // The form lives on the stack, so it must not delete itself on close.
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.SetKind(kind);
        EXPECT_EQ(form.windowTitle(), kind == bkBest ? QStringLiteral("Best covering")
                                                     : QStringLiteral("Current covering"));
        EXPECT_EQ(form.Navigator()->PageCount(), 10);
        const std::map<int, QString> seen = CollectPages(form);
        ASSERT_EQ(seen.size(), 1000u);
        EXPECT_EQ(seen.begin()->first, 1);
        EXPECT_EQ(seen.rbegin()->first, 1000);
        for (const auto& [number, text] : seen) {
            // The best covering keeps its ranks ascending: rank order is block order here.
            const std::string expected = ExpectedText((number - 1) * 37, v, k, mine);
            ASSERT_EQ(text.toStdString(), expected) << "block " << number;
        }
    }
}

TEST_F(TBlockFormTest, RefreshFollowsTheStoreAndSavesCsv) {
    ASSERT_TRUE(Program->Cover.SetBlockParameters(10, 3));
    // C(10, 3) = 120, so ranks 0..100 are valid; 101 blocks make 2 pages, the second holding the
    // header and block 101.
    for (int32_t rank = 0; rank < 101; ++rank) Program->Cover.AddBlock(rank);
    TBlockForm form(*Program, Host.Dialogs());
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.SetKind(bkCurrent);
    form.Navigator()->GoToPage(2);
    EXPECT_EQ(form.RowCount(), 2);
    EXPECT_EQ(form.CellText(1, 0), QStringLiteral("101"));

    // A move changes the store only; the repaint reads it again.
    Program->Cover.Block(101)->ResetFromRank(119); // {8, 9, 10}
    // RepaintPage reads the store again without changing the page.
    form.RepaintPage();
    EXPECT_EQ(form.CellText(1, 1), QStringLiteral("08 - 09 - 10"));

    // Blocks removed: the navigator falls back to the one page left.
    Program->Cover.RemoveBlock(101, true);
    // Refresh recounts the pages: 100 blocks fit on one page, giving the header plus 100 rows.
    form.Refresh();
    EXPECT_EQ(form.Navigator()->CurrentPage(), 1);
    EXPECT_EQ(form.RowCount(), 101);
    EXPECT_TRUE(form.Navigator()->isHidden());

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("blocks.csv"));
    // The queued text answers the file-name question, so the action writes to this path.
    Host.Dialogs().QueueText(name);
    form.findChild<QAction*>(QStringLiteral("actSaveCsv"))->trigger();
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 102); // header, 100 blocks, the empty rest after the last CRLF
    EXPECT_EQ(lines[0], QByteArray("Block,Number 1,Number 2,Number 3\r"));
    EXPECT_EQ(lines[1], QByteArray("1,1,2,3\r"));

    // Cancelled: nothing written, nothing shown.
    Host.Dialogs().ClearShown();
    Host.Dialogs().QueueNo();
    form.SaveCsv();
    EXPECT_EQ(Host.Dialogs().Shown().size(), 1u);
}

TEST_F(TBlockFormTest, ClosedDuringARunTheRunGoesOn) {
    // The main window is set to v 7, k 3, t 2, m 2 and 6 blocks through its own controls.
    TMForm main(*Program, Host);
    main.show();
    main.findChild<QSpinBox*>(QStringLiteral("vUD"))->setValue(7);
    main.findChild<QSpinBox*>(QStringLiteral("kUD"))->setValue(3);
    main.findChild<QSpinBox*>(QStringLiteral("tUD"))->setValue(2);
    main.findChild<QSpinBox*>(QStringLiteral("mUD"))->setValue(2);
    main.findChild<QLineEdit*>(QStringLiteral("bE"))->setText(QStringLiteral("6"));
    // Six blocks can't cover every pair of seven points, so the run goes on until
    // stopped however slowly the timers below fire.
    auto* best = main.findChild<QAction*>(QStringLiteral("actBest"));
    auto* current = main.findChild<QAction*>(QStringLiteral("actCurrent"));
    ASSERT_TRUE(best && current);
    // Nothing to show before a covering exists: not offered, and the command does
    // nothing either.
    EXPECT_FALSE(current->isEnabled());
    current->trigger();
    EXPECT_TRUE(main.findChildren<TBlockForm*>().isEmpty());

    QList<QPointer<TBlockForm>> opened;
    bool runningAfterClose = false;
    std::vector<int> rowsWhileRunning;
    QObject scope;
    // Schedules step once after ms milliseconds; the timer and its connection belong to scope and
    // go with it at the end of the test.
    auto after = [&](int ms, std::function<void()> step) {
        auto* t = new QTimer(&scope);
        t->setSingleShot(true);
        t->setInterval(ms);
        QObject::connect(t, &QTimer::timeout, &scope, std::move(step));
        t->start();
    };
    bool openedInLoop = false, freedWhileRunning = false;
    int tries = 0;
    // Declared before the lambdas so that openWhenLooping can reschedule itself by reference.
    std::function<void()> openWhenLooping;
    // Queued before the click. The expectations after the click show it returns only once the run
    // is stopped, so every step here runs inside the run's own event pumping.
    QTimer::singleShot(0, &scope, [&] {
        // Started during the start-up; fires when the loop pumps events. Inside the
        // run: open both windows, close them, let the run go on, pause.
        // The preparation pumps events too: wait (a bounded number of steps) until the
        // move loop itself runs.
        openWhenLooping = [&] {
            // Retries every 5 ms, at most 400 times; openedInLoop records whether the loop was
            // really reached.
            if (!Program->Anneal.LoopActive() && ++tries < 400) {
                after(5, openWhenLooping);
                return;
            }
            openedInLoop = Program->Anneal.LoopActive();
            current->trigger();
            best->trigger();
            current->trigger(); // already open: no second window
            // Both forms are children of main, found here and watched through QPointer, which
            // becomes null when its form is deleted.
            for (TBlockForm* w : main.findChildren<TBlockForm*>()) opened.append(w);
            after(30, [&] {
                // While running, each window shows the header and the 6 blocks.
                for (const auto& w : opened)
                    if (w) rowsWhileRunning.push_back(w->RowCount());
                for (const auto& w : opened)
                    if (w) w->close();
                after(60, [&] {
                    // Sixty ms after closing, the run must still be going and both windows already
                    // deleted; Stop then pauses the run, which ends the click above.
                    runningAfterClose = Program->Env.RunState() == rsRunning;
                    freedWhileRunning = opened[0].isNull() && opened[1].isNull();
                    QTest::mouseClick(main.findChild<QPushButton*>(QStringLiteral("btnStop")),
                                      Qt::LeftButton);
                });
            });
        };
        after(20, openWhenLooping);
    });
    QTest::mouseClick(main.findChild<QPushButton*>(QStringLiteral("btnOptimize")), Qt::LeftButton);

    EXPECT_TRUE(openedInLoop);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(runningAfterClose);
    // Freed while the loop still ran and refreshed the open windows after every move.
    EXPECT_TRUE(freedWhileRunning);
    EXPECT_EQ(rowsWhileRunning, (std::vector<int>{7, 7})); // header and the 6 blocks
    EXPECT_EQ(Program->Env.RunState(), rsPaused);
    // Freed once the events reach them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened[0].isNull() && opened[1].isNull(); }));

    // Paused: the menu opens a new window, which shows the covering.
    best->trigger();
    // Only the new window exists, since the closed ones were deleted.
    const QList<TBlockForm*> now = main.findChildren<TBlockForm*>();
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(now[0]->Kind(), bkBest);
    EXPECT_EQ(now[0]->RowCount(), 7);
    EXPECT_FALSE(now[0]->CellText(1, 1).isEmpty());

    // Clearing closes it.
    QPointer<TBlockForm> last = now[0];
    // Clearing the run closes the window, which deletes itself once events reach it.
    Program->Env.SetRunState(rsCleared);
    EXPECT_TRUE(QTest::qWaitFor([&] { return last.isNull(); }));
}

TEST_F(TBlockFormTest, EachKindComesBackWhereItWasClosed) {
    ASSERT_TRUE(Program->Cover.SetBlockParameters(10, 3));
    Program->Cover.AddBlock(5);
    // A heap form that deletes itself on close; QPointer tells when it is gone.
    QPointer<TBlockForm> form = new TBlockForm(*Program, Host.Dialogs());
    form->SetKind(bkBest);
    form->show();
    form->resize(420, 520);
    bool told = false;
    // The close callback runs during close.
    form->SetOnWindowClose([&] { told = true; });
    form->close();
    EXPECT_TRUE(told);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));

    TBlockForm again(*Program, Host.Dialogs());
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.SetKind(bkBest);
    // Size is remembered per kind: the best kind returns at 420 x 520, while the current kind does
    // not.
    EXPECT_EQ(again.size(), QSize(420, 520));
    TBlockForm other(*Program, Host.Dialogs());
    other.setAttribute(Qt::WA_DeleteOnClose, false);
    other.SetKind(bkCurrent);
    EXPECT_NE(other.size(), QSize(420, 520));
    // Never shown: its placement is not saved over the shown one's.
    again.resize(300, 300);
    again.close();
    TBlockForm third(*Program, Host.Dialogs());
    third.setAttribute(Qt::WA_DeleteOnClose, false);
    third.SetKind(bkBest);
    // The third best form still opens at the size saved from the shown one.
    EXPECT_EQ(third.size(), QSize(420, 520));
}

TEST_F(TBlockFormTest, ImportedCoveringPreparesEnginesAndShowsMyNumbers) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("two.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Two blocks of 4 numbers drawn from 3, 8, 17, 22 and 40.
        out.write("3 8 17 40\n8 17 22 40\n");
    }
    TMForm main(*Program, Host);
    std::unique_ptr<TImportForm> import = main.NewImportWindow(SourceFile);
    import->ChooseFile(file, 1);
    // WAIT_FOR polls until the test button becomes enabled.
    WAIT_FOR(import->findChild<QWidget*>(QStringLiteral("TestB"))->isEnabled());
    import->TestBClick();
    import->findChild<QSpinBox*>(QStringLiteral("tUD"))->setValue(2);
    import->findChild<QSpinBox*>(QStringLiteral("mUD"))->setValue(3);
    import->ImportBClick();
    // The import is finished; the import window is destroyed before the block window is opened.
    ASSERT_EQ(Program->Env.RunState(), rsImported);
    import.reset();
    // The import leaves the engines unbuilt; the window's command builds them.
    EXPECT_TRUE(Program->Anneal.Candidate.empty());

    main.findChild<QAction*>(QStringLiteral("actCurrent"))->trigger();
    EXPECT_EQ(Program->Anneal.Candidate.size(), 4u);
    const QList<TBlockForm*> windows = main.findChildren<TBlockForm*>();
    ASSERT_EQ(windows.size(), 1);
    // The header plus the two imported blocks.
    ASSERT_EQ(windows[0]->RowCount(), 3);
    // The import selected the covering's numbers 3, 8, 17, 22, 40 as "My numbers".
    EXPECT_EQ(windows[0]->CellText(1, 1), QStringLiteral("03 - 08 - 17 - 40"));
    EXPECT_EQ(windows[0]->CellText(2, 1), QStringLiteral("08 - 17 - 22 - 40"));
    // Clearing the run closes the block window, as in the run test above.
    Program->Env.SetRunState(rsCleared);
}
