// The coverage window: its table rules without widgets, then runs driven through the
// window's controls over small coverings whose rates are counted here by brute force.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "UiWait.h"
#include "core/nCkU.h"
#include "optimizer/ProgramU.h"
#include "ui/CoverageFormU.h"
#include "ui/CoverageTableU.h"
#include "ui/MainFormU.h"

using namespace corvina;
using namespace corvina::ui;

namespace {

using TRows = std::vector<std::vector<std::string>>;

// ---- The table rules.

TEST(CoverageTable, ColumnWidthRule) {
    struct TCase {
        int Grid, First, Width;
    };
    const TCase cases[] = {
        {600, 32, (600 - 64 - 27) / 5},
        {537, 40, (537 - 80 - 27) / 5},
        {50, 32, 1}, // narrower than the fixed parts: the columns stay visible
    };
    for (const TCase& c : cases) EXPECT_EQ(CoverageColumnWidth(c.Grid, c.First), c.Width) << c.Grid;
}

TEST(CoverageTable, CsvTrimsAndQuotes) {
    const TRows rows = {CoverRateHeader(),
                        CoverRateRowTexts({2, 3, 84, 80}),
                        {"a,b", "say \"hi\"", "line\nbreak", "  ", "", "x", "y"}};
    EXPECT_EQ(CoverRatesCsvText(rows), "t,m,Tested,Covered,Covered%,Uncovered,Uncovered%\r\n"
                                       "2,3,84,80,95.23810%,4,4.76190%\r\n"
                                       "\"a,b\",\"say \"\"hi\"\"\",\"line\nbreak\",,,x,y\r\n");
}

// ---- The window.

// The points of a block as a 64-bit mask, bit p - 1 for point p.
uint64_t Mask(const std::vector<int>& points) {
    uint64_t mask = 0;
    for (int p : points) mask |= uint64_t{1} << (p - 1);
    return mask;
}

// The expected grid by counting every m-subset of 1..v (v <= 20) directly.
TRows BruteForceRows(int v, int k, const std::vector<std::vector<int>>& blocks, int L, int mFrom,
                     int tMin, int mTo) {
    TRows rows = {CoverRateHeader()};
    for (int m = std::max(mFrom, tMin); m <= mTo; ++m) {
        int32_t tested = 0;
        std::vector<int32_t> covered(13, 0);
        for (uint64_t subset = 0; subset < (uint64_t{1} << v); ++subset) {
            if (std::popcount(subset) != m) continue;
            ++tested;
            for (int t = 0; t <= m; ++t) {
                int meeting = 0;
                for (const auto& block : blocks)
                    meeting += std::popcount(subset & Mask(block)) >= t;
                covered[static_cast<size_t>(t)] += meeting >= L;
            }
        }
        for (int t = tMin; t <= std::min(k, m); ++t)
            if (!(t == m && m == k))
                rows.push_back(CoverRateRowTexts({t, m, tested, covered[static_cast<size_t>(t)]}));
    }
    return rows;
}

struct TCoverageFormTest : ::testing::Test {
    QTemporaryDir Dir;
    TQtHost Host;
    std::unique_ptr<TProgram> Program;
    QPointer<TCoverageForm> Form;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Host.Dialogs().SetScripted(true);
        Program = std::make_unique<TProgram>(Host, std::string{}, 12345);
    }
    void TearDown() override {
        delete Form.data();
        Program.reset();
    }

    // The blocks as the best covering of the store.
    void SetBest(int v, int k, const std::vector<std::vector<int>>& blocks) {
        TCoverClass& cover = Program->Cover;
        ASSERT_TRUE(cover.SetBlockParameters(v, k));
        for (const auto& block : blocks) {
            std::vector<int8_t> points(block.begin(), block.end());
            cover.Blocks.AddRecord(std::make_unique<TCoveringBlock>(
                cover.Params, BlockRank(std::span<const int8_t>(points), v)));
        }
        cover.StoreBest();
    }
    void Open() {
        Form = new TCoverageForm(Program->Cover, Host);
        Form->show();
    }
    template <class T = QWidget> T* W(const char* name) {
        T* w = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Set(int L, int tMin, int mFrom, int mTo) {
        W<QSpinBox>("udL")->setValue(L);
        W<QSpinBox>("udMinT")->setValue(tMin);
        W<QSpinBox>("udMFrom")->setValue(mFrom);
        W<QSpinBox>("udMTo")->setValue(mTo);
    }
    void Click() { QTest::mouseClick(W<QPushButton>("btnCalculate"), Qt::LeftButton); }
    QString Caption() { return W<QPushButton>("btnCalculate")->text(); }
    // The grid as shown, the header row first.
    TRows Shown() {
        auto* grid = W<QTableWidget>("grdCoverage");
        TRows rows(1);
        for (int c = 0; c < grid->columnCount(); ++c)
            rows[0].push_back(grid->horizontalHeaderItem(c)->text().toStdString());
        for (int r = 0; r < grid->rowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < grid->columnCount(); ++c)
                rows.back().push_back(grid->item(r, c)->text().toStdString());
        }
        return rows;
    }
};

// A small covering of 10 points by blocks of 4: every setting gives the rows counted
// here, in order of m, then t, without t = m = k; copy and CSV give the same rows.
TEST_F(TCoverageFormTest, GridHoldsTheCountedRates) {
    const std::vector<std::vector<int>> blocks = {{1, 2, 3, 4},  {1, 5, 6, 7},  {2, 5, 8, 9},
                                                  {3, 6, 8, 10}, {4, 7, 9, 10}, {1, 2, 8, 10}};
    SetBest(10, 4, blocks);
    Open();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Coverage of 10, 4, t if m"));
    EXPECT_EQ(Caption(), QStringLiteral("Calculate"));
    // The value columns share the grid's width, also after a resize.
    for (int width : {700, 450}) {
        Form->resize(width, 360);
        QCoreApplication::processEvents();
        auto* grid = W<QTableWidget>("grdCoverage");
        for (int c = 2; c < 7; ++c)
            EXPECT_EQ(grid->columnWidth(c),
                      CoverageColumnWidth(grid->width(), grid->columnWidth(0)))
                << width;
    }
    struct TCase {
        int L, tMin, mFrom, mTo;
    };
    const TCase cases[] = {{1, 2, 2, 7}, {2, 1, 1, 6}, {3, 3, 4, 5}, {7, 2, 2, 4}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "L " << c.L << " t " << c.tMin << " m " << c.mFrom << ".." << c.mTo);
        Set(c.L, c.tMin, c.mFrom, c.mTo);
        Click();
        WAIT_FOR((Caption()) == (QStringLiteral("Calculate")));
        EXPECT_FALSE(Form->Frame()->Busy());
        EXPECT_TRUE(W<QLabel>("lblStatus")->text().isEmpty());
        const TRows expected = BruteForceRows(10, 4, blocks, c.L, c.mFrom, c.tMin, c.mTo);
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(Form->Frame()->Rows(), expected);
    }
    // L = 7 is more than the 6 blocks: nothing is covered.
    for (size_t r = 1; r < Shown().size(); ++r) EXPECT_EQ(Shown()[r][3], "0");

    Set(1, 2, 2, 4);
    Click();
    WAIT_FOR((Caption()) == (QStringLiteral("Calculate")));
    const TRows rows = BruteForceRows(10, 4, blocks, 1, 2, 2, 4);
    Form->findChild<QAction*>(QStringLiteral("actCopyToClipboard"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), CoverRatesClipboardText(rows));

    const QString file = Dir.filePath(QStringLiteral("rates.csv"));
    Host.Dialogs().QueueText(file);
    Form->findChild<QAction*>(QStringLiteral("actSaveAsCsv"))->trigger();
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), CoverRatesCsvText(rows));
    EXPECT_EQ(Host.Dialogs().PendingAnswers(), 0);
}

// A design large enough that the run is still going: 49 points, 120 blocks of 6,
// m up to 7. Stop ends it with the rows so far kept; the worker has ended.
std::vector<std::vector<int>> LargeBlocksOf49() {
    std::minstd_rand random(7);
    std::vector<std::vector<int>> blocks;
    while (blocks.size() < 120) {
        std::vector<int> block;
        while (block.size() < 6) {
            const int p = static_cast<int>(random() % 49) + 1;
            if (std::find(block.begin(), block.end(), p) == block.end()) block.push_back(p);
        }
        std::sort(block.begin(), block.end());
        blocks.push_back(block);
    }
    return blocks;
}

struct TLargeCoverageFormTest : TCoverageFormTest {
    const std::vector<std::vector<int>> LargeBlocks = LargeBlocksOf49();
    void SetUp() override {
        TCoverageFormTest::SetUp();
        SetBest(49, 6, LargeBlocks);
    }
};

TEST_F(TLargeCoverageFormTest, StopEndsTheRunMidway) {
    Open();
    Set(1, 2, 2, 7);
    Click();
    EXPECT_EQ(Caption(), QStringLiteral("Stop"));
    EXPECT_TRUE(Form->Frame()->Busy());
    // The rows of m = 2 and 3, and the status line from the timer.
    WAIT_FOR(Shown().size() >= 4);
    WAIT_FOR(W<QLabel>("lblStatus")->text().startsWith(QStringLiteral("Computing x if ")));
    Click();
    WAIT_FOR((Caption()) == (QStringLiteral("Calculate")));
    EXPECT_FALSE(Form->Frame()->WorkerRunning());
    EXPECT_TRUE(W<QLabel>("lblStatus")->text().isEmpty());
    const size_t kept = Shown().size();
    EXPECT_GE(kept, 4u);
    EXPECT_LT(kept, 1u + 19u); // the full table has 19 rows
    // The first row, (2,2): the pairs inside some block, counted here.
    int32_t pairs = 0;
    for (int a = 1; a <= 49; ++a)
        for (int b = a + 1; b <= 49; ++b)
            pairs += std::any_of(LargeBlocks.begin(), LargeBlocks.end(), [&](const auto& block) {
                return std::popcount(Mask(block) & Mask({a, b})) == 2;
            });
    EXPECT_EQ(Shown()[1], CoverRateRowTexts({2, 2, 1176, pairs}));
    // Nothing arrives later: the rows were posted before the end.
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown().size(), kept);
}

TEST_F(TLargeCoverageFormTest, ClosingDuringARunStopsTheWorker) {
    Open();
    Set(1, 2, 2, 7);
    Click();
    WAIT_FOR(Shown().size() >= 2);
    TCoverageFrame* frame = Form->Frame();
    ASSERT_TRUE(frame->WorkerRunning());
    EXPECT_TRUE(Form->close());
    EXPECT_FALSE(frame->WorkerRunning());
    // It frees itself.
    WAIT_FOR(Form.isNull());
}

// A window closed and opened again comes back with the size it had.
TEST_F(TCoverageFormTest, PlacementIsKept) {
    SetBest(10, 4, {{1, 2, 3, 4}});
    Open();
    Form->resize(500, 333);
    QCoreApplication::processEvents();
    const QSize size = Form->size();
    EXPECT_TRUE(Form->close());
    WAIT_FOR(Form.isNull());
    Open();
    EXPECT_EQ(Form->size(), size);
}

// Display > Coverage from the main window: only with a covering, one window at most,
// closed when the optimization runs again.
TEST(CoverageMenu, OpensOnceAndClosesWithARun) {
    TQtHost host;
    host.Dialogs().SetScripted(true);
    TProgram program(host, std::string{}, 12345);
    TMForm form(program, host);
    auto* action = form.findChild<QAction*>(QStringLiteral("actCoverage"));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(form.findChild<TCoverageForm*>(), nullptr);

    // A small run, paused by a timer started inside it.
    form.findChild<QSpinBox*>(QStringLiteral("vUD"))->setValue(7);
    form.findChild<QSpinBox*>(QStringLiteral("kUD"))->setValue(3);
    form.findChild<QSpinBox*>(QStringLiteral("tUD"))->setValue(2);
    form.findChild<QSpinBox*>(QStringLiteral("mUD"))->setValue(2);
    form.findChild<QLineEdit*>(QStringLiteral("bE"))->setText(QStringLiteral("7"));
    auto runAndPause = [&](const std::function<void()>& during) {
        QObject scope;
        QTimer::singleShot(0, &scope, [&] {
            auto* later = new QTimer(&scope);
            later->setSingleShot(true);
            later->setInterval(30);
            QObject::connect(later, &QTimer::timeout, &scope, [&] {
                if (during) during();
                QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnStop")),
                                  Qt::LeftButton);
            });
            later->start();
        });
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("btnOptimize")),
                          Qt::LeftButton);
    };
    runAndPause({});
    ASSERT_EQ(program.Env.RunState(), rsPaused);
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    QPointer<TCoverageForm> window = form.findChild<TCoverageForm*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    action->trigger();
    EXPECT_EQ(form.findChildren<TCoverageForm*>().size(), 1);

    bool closedWhileRunning = false;
    runAndPause([&] { closedWhileRunning = !window || !window->isVisible(); });
    EXPECT_TRUE(closedWhileRunning);
    WAIT_FOR(window.isNull());
    program.Env.SetRunState(rsCleared);
}

// The screenshots' sample runs to its end before the grab and leaves no window.
TEST(CoverageScreenshot, GrabsAFinishedSample) {
    TQtHost host;
    TProgram program(host, std::string{}, 12345);
    QWidget parent;
    const QPixmap picture = GrabCoverageForm(host, &parent);
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(parent.findChildren<TCoverageForm*>().isEmpty());
}

} // namespace
