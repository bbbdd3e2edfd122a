// The hits window over a small best covering, on the offscreen platform with the
// dialogs answered by the test seam.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "UiWait.h"
#include "core/nCkU.h"
#include "coverage/HitsDisplayU.h"
#include "optimizer/ProgramU.h"
#include "ui/HitsFormU.h"
#include "ui/HitsTableU.h"
#include "ui/MainFormU.h"

using namespace corvina;
using namespace corvina::ui;

namespace {

using TBlocks = std::vector<std::vector<int>>;

// Each test gets its own temporary directory and a host whose dialogs are scripted, so tests read
// raised messages through Shown() and answer file prompts through QueueText().
struct THitsFormTest : ::testing::Test {
    QTemporaryDir Dir;
    TQtHost Host;
    std::unique_ptr<TProgram> Program;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The seam is switched on before the program is built, so any dialog from then on is
        // recorded instead of shown.
        Host.Dialogs().SetScripted(true);
        Program = std::make_unique<TProgram>(Host, Dir.path().toStdString(), 12345);
    }
    // The program was built over Host, so it is released here, before the fixture's Host and Dir
    // members are destroyed.
    void TearDown() override { Program.reset(); }

    // Builds a best covering from 1-based points: each block is ranked by BlockRank at the given v
    // and k, added, and StoreBest makes the set the best covering the forms display.
    void SetBest(int v, int k, const TBlocks& blocks) {
        ASSERT_TRUE(Program->Cover.SetBlockParameters(v, k));
        for (const auto& block : blocks) {
            std::vector<int8_t> points(block.begin(), block.end());
            Program->Cover.AddBlock(BlockRank(points.data(), v, k));
        }
        Program->Cover.StoreBest();
    }
    // Reads the display text through the grid's model with row first; THitsDisplayClass::CellText
    // below takes column first.
    static QString Cell(const THitsForm& form, int row, int col) {
        auto* grid = form.findChild<QTableView*>(QStringLiteral("sgDraws"));
        return grid->model()->index(row, col).data().toString();
    }
};

// Profiles counted directly: for every m-subset of 1..v, how many blocks share
// exactly j points with it.
std::map<std::array<int, 13>, int> CountProfiles(int v, int m, const TBlocks& blocks) {
    // Keys are full hit profiles, so identical profiles merge into one count and the values sum to
    // C(v, m).
    std::map<std::array<int, 13>, int> counts;
    // Bit p-1 of the mask stands for point p, so this needs v below 32; for v = 6 it walks 64
    // masks and keeps the 20 with three bits set.
    for (unsigned mask = 0; mask < (1u << v); ++mask) {
        if (__builtin_popcount(mask) != m) continue;
        std::array<int, 13> hits{};
        for (const auto& block : blocks) {
            int common = 0;
            // For the subset {1, 2, 4} and the block {1, 2, 3} this adds 1 for points 1 and 2,
            // giving common = 2.
            for (int p : block) common += (mask >> (p - 1)) & 1;
            ++hits[common];
        }
        ++counts[hits];
    }
    return counts;
}

TEST_F(THitsFormTest, FoldedTableMatchesModelAndIndependentCount) {
    const TBlocks blocks = {{1, 2, 3}, {1, 4, 5}, {2, 4, 6}};
    SetBest(6, 3, blocks);
    THitsForm form(*Program, Host, false);
    // Each setValue on the spin boxes reruns the display, and setting the category to 3 computes
    // the 3-subsets.
    form.findChild<QSpinBox*>(QStringLiteral("udFold"))->setValue(0); // no merging
    form.findChild<QSpinBox*>(QStringLiteral("udCategory"))->setValue(3);
    // An empty list shows the computation raised no error message.
    ASSERT_TRUE(Host.Dialogs().Shown().empty());
    auto* grid = form.findChild<QTableView*>(QStringLiteral("sgDraws"));
    ASSERT_FALSE(grid->isHidden());

    // An independent display model over the same covering, shown with category 3 and fold 0 like
    // the form, gives the reference text.
    THitsDisplayClass model(Program->Cover, 3, false);
    model.Show(3, 0);
    ASSERT_EQ(grid->model()->rowCount(), model.RowCount());
    // One label column, one per level 3 to 0, then total, percent and running percent, matching
    // the CSV header checked below.
    ASSERT_EQ(grid->model()->columnCount(), 3 + 5);
    for (int row = 0; row < model.RowCount(); ++row)
        for (int col = 0; col < model.ColCount(); ++col)
            EXPECT_EQ(Cell(form, row, col).toStdString(), model.CellText(col, row))
                << row << "," << col;

    // With fold 0 every distinct profile is its own row: compare the levels 3..0
    // (columns 1..4) and the draws (column 5) with the direct count.
    const auto expected = CountProfiles(6, 3, blocks);
    // Besides the profile rows there is a header row 0 and two summary rows after the profiles;
    // the first summary row carries the draw total in column 5.
    const int rows = grid->model()->rowCount() - 3;
    ASSERT_EQ(rows, static_cast<int>(expected.size()));
    int total = 0;
    for (int row = 1; row <= rows; ++row) {
        std::array<int, 13> hits{};
        // Level 3 maps to column 1 and level 0 to column 4.
        for (int level = 3; level >= 0; --level)
            hits[level] = Cell(form, row, 1 + 3 - level).toInt();
        const auto found = expected.find(hits);
        ASSERT_NE(found, expected.end()) << "row " << row;
        EXPECT_EQ(Cell(form, row, 5).toInt(), found->second);
        total += Cell(form, row, 5).toInt();
    }
    // 20 is C(6, 3), every 3-subset of six points counted once.
    EXPECT_EQ(total, 20);
    EXPECT_EQ(Cell(form, rows + 1, 5), QStringLiteral("20"));

    // The chart's draws per division: the best ticket's matches, from the same count.
    std::array<int64_t, 13> divisions{};
    // A draw falls in the division of its highest nonzero level; the subset {1, 2, 3} has hits[3]
    // = 1 and goes to division 3, and a profile with no shared point at all goes to division 0.
    for (const auto& [hits, draws] : expected) {
        int top = 12;
        while (top > 0 && hits[top] == 0) --top;
        divisions[top] += draws;
    }
    EXPECT_EQ(DrawsPerDivision(form.Hits()), divisions);
}

TEST_F(THitsFormTest, SortCopyAndCsv) {
    // With one block in five points the ten 3-subsets share 3 points once, 2 points six times (3
    // pairs times 2 outside points) and 1 point three times.
    SetBest(5, 3, {{1, 2, 3}});
    THitsForm form(*Program, Host, false);
    form.findChild<QSpinBox*>(QStringLiteral("udCategory"))->setValue(3);
    // Profile order: 3 matches (1 draw), 2 (6), 1 (3).
    EXPECT_EQ(Cell(form, 1, 5), QStringLiteral("1"));
    // Sorting by occurrence orders the profiles by draws, 6 then 3; sorting by division restores
    // the 3, 2, 1 order.
    form.findChild<QAction*>(QStringLiteral("actSortOccurrence"))->trigger();
    EXPECT_EQ(Cell(form, 1, 5), QStringLiteral("6"));
    EXPECT_EQ(Cell(form, 2, 5), QStringLiteral("3"));
    form.findChild<QAction*>(QStringLiteral("actSortDivision"))->trigger();
    EXPECT_EQ(Cell(form, 1, 5), QStringLiteral("1"));

    form.findChild<QAction*>(QStringLiteral("actHitsCopy"))->trigger();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Details information on 3 hits\r\n---")))
        << copied.toStdString();
    EXPECT_EQ(copied.toStdString(), form.Hits().ClipboardText());

    const QString path = Dir.filePath(QStringLiteral("hits.csv"));
    // The scripted save dialog answers with this path.
    Host.Dialogs().QueueText(path);
    form.findChild<QAction*>(QStringLiteral("actHitsSaveCsv"))->trigger();
    // Binary mode keeps the \r\n line ends exactly as written.
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string csv = text.str();
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), ",3,2,1,0,Total,%,Sum %");
    // The single 3-match draw is 1 of 10, so both its percent and its running percent read 10.00%.
    EXPECT_NE(csv.find("\r\n,1,0,0,0,1,10.00%,10.00%\r\n"), std::string::npos) << csv;
    // No ticket reaches 3 matches in 9 draws, 2 matches in 3 draws (those with 1).
    EXPECT_NE(csv.find("\r\n0H,9,3,0,0,10,,\r\n0%,90.00%,30.00%,0.00%,0.00%,,,\r\n"),
              std::string::npos)
        << csv;
    // A field holding a comma or quote is wrapped in quotes with each inner quote doubled.
    EXPECT_EQ(CsvField("a,\"b\""), "\"a,\"\"b\"\"\"");
}

TEST_F(THitsFormTest, StopLeavesTheCategoryUncomputed) {
    // Category 7 over 14 points gives C(14, 7) = 3432 subsets, enough work for the run to pump
    // events while it goes.
    SetBest(14, 6, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    THitsForm form(*Program, Host, false);
    auto* stop = form.findChild<QPushButton*>(QStringLiteral("btnStop"));
    auto* start = form.findChild<QPushButton*>(QStringLiteral("btnStart"));
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("pbProgress"));
    form.show();
    // Runs from the events pumped at the first move of the progress bar.
    bool stopShown = false;
    QTimer::singleShot(0, &form, [&] {
        // Captured mid-run: Stop and the progress bar are visible and Start is hidden.
        stopShown = stop->isVisible() && !start->isVisible() && bar->isVisible();
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    form.findChild<QSpinBox*>(QStringLiteral("udCategory"))->setValue(7);
    EXPECT_TRUE(stopShown);
    // A stopped run leaves this category's profile store empty and the grid hidden instead of
    // showing partial counts.
    EXPECT_TRUE(form.Hits().ProfileStores[6].IsEmpty());
    EXPECT_FALSE(form.Hits().GridVisible());
    EXPECT_TRUE(form.findChild<QTableView*>(QStringLiteral("sgDraws"))->isHidden());
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(stop->isVisible());
    EXPECT_FALSE(bar->isVisible());

    // The next Start computes the category from the beginning.
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_FALSE(form.Hits().ProfileStores[6].IsEmpty());
    int64_t draws = 0;
    // Records are read from 1 to Count inclusive.
    for (int i = 1; i <= form.Hits().FoldedRows.Count(); ++i)
        draws += form.Hits().FoldedRows.GetRecord(i)->Draws;
    EXPECT_EQ(draws, 3432); // C(14, 7)
}

TEST_F(THitsFormTest, ClosingDuringARunStopsFirst) {
    SetBest(14, 6, {{1, 2, 3, 4, 5, 6}});
    // The form deletes itself when closed, so a QPointer is used to notice the deletion without
    // touching a freed object.
    QPointer<THitsForm> form = new THitsForm(*Program, Host, false);
    bool closed = false;
    form->OnClosed = [&] { closed = true; };
    form->show();
    // The close arrives while setValue is still running the computation; the test expects the run
    // to stop and OnClosed to fire before setValue returns.
    QTimer::singleShot(0, form, [&] { form->close(); });
    form->findChild<QSpinBox*>(QStringLiteral("udCategory"))->setValue(7);
    EXPECT_TRUE(closed);
    // Deletion happens later through the event loop, so the test waits for it.
    WAIT_FOR(form.isNull());
}

TEST_F(THitsFormTest, FilteredWithoutAllowedBlocksRaises) {
    SetBest(6, 3, {{1, 2, 3}});
    try {
        THitsForm form(*Program, Host, true);
        // Reached only if the filtered constructor did not throw.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Error : No mother covering or guide filters have been defined.");
    }
}

TEST_F(THitsFormTest, FilteredVariantDrawsTheAllowedBlocks) {
    SetBest(6, 3, {{1, 2, 3}});
    // Two allowed draws: the block itself and its complement.
    const int8_t same[] = {1, 2, 3}, other[] = {4, 5, 6};
    // Ranked with the same v and k as the covering so the ranks match its blocks.
    Program->Anneal.AllowedBlocks = {BlockRank(same, 6, 3), BlockRank(other, 6, 3)};
    THitsForm form(*Program, Host, true);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Detailed Hits Analysis (Filtered)"));
    auto* category = form.findChild<QSpinBox*>(QStringLiteral("udCategory"));
    EXPECT_TRUE(category->isHidden());
    EXPECT_EQ(category->value(), 3);
    form.findChild<QPushButton*>(QStringLiteral("btnStart"))->click();
    ASSERT_TRUE(Host.Dialogs().Shown().empty());
    // Two profiles, one per allowed draw, plus the three header and summary rows.
    ASSERT_EQ(form.Hits().RowCount(), 2 + 3);
    EXPECT_EQ(Cell(form, 1, 1), QStringLiteral("1")); // 3 matches once
    EXPECT_EQ(Cell(form, 2, 4), QStringLiteral("1")); // 0 matches once
    EXPECT_EQ(Cell(form, 3, 5), QStringLiteral("2")); // total draws
}

TEST_F(THitsFormTest, PlacementComesBackOnlyAfterTheWindowWasShown) {
    SetBest(6, 3, {{1, 2, 3}});
    {
        THitsForm hidden(*Program, Host, false);
        // The form lives on the stack, so close must not also schedule its deletion.
        hidden.setAttribute(Qt::WA_DeleteOnClose, false);
        hidden.resize(333, 222);
        hidden.close(); // never shown: nothing saved
    }
    {
        THitsForm form(*Program, Host, false);
        // The size set on the never-shown form was not stored, so it does not come back.
        EXPECT_NE(form.size(), QSize(333, 222));
        form.show();
        form.resize(640, 360);
        // The resize is applied asynchronously; waiting makes close store 640 by 360 and not an
        // earlier size.
        WAIT_FOR((form.size()) == (QSize(640, 360)));
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.close();
    }
    THitsForm again(*Program, Host, false);
    EXPECT_EQ(again.size(), QSize(640, 360));
}

// The Display menu over the main window: one window per variant, closed by a change of
// the run state.
TEST_F(THitsFormTest, DisplayMenuOpensOneWindowAndRunStateClosesIt) {
    auto& s = Program->Settings;
    s.v = 6;
    s.k = 3;
    s.t = 2;
    s.m = 3;
    TMForm main(*Program, Host);
    auto* hits = main.findChild<QAction*>(QStringLiteral("actHits"));
    // No best covering exists yet, so no hits window is created.
    hits->trigger(); // cleared: nothing to analyse
    EXPECT_EQ(main.findChild<THitsForm*>(), nullptr);

    SetBest(6, 3, {{1, 2, 3}, {4, 5, 6}});
    // Importing the run state is what enables the Display actions.
    ASSERT_TRUE(Program->Env.SetRunState(rsImported));
    EXPECT_TRUE(hits->isEnabled());
    hits->trigger();
    QPointer<THitsForm> form = main.findChild<THitsForm*>(QStringLiteral("frmHits"));
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    // A second trigger reuses the open window instead of adding another.
    hits->trigger();
    EXPECT_EQ(main.findChildren<THitsForm*>().size(), 1u);

    // Without guide filters the filtered variant has no draws.
    main.findChild<QAction*>(QStringLiteral("actHitsFiltered"))->trigger();
    // The filtered constructor's error reaches the user as a recorded dialog, not as an exception
    // out of trigger.
    ASSERT_EQ(Host.Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Text,
              QStringLiteral("Error : No mother covering or guide filters have been defined."));
    EXPECT_EQ(main.findChild<THitsForm*>(QStringLiteral("frmHitsFiltered")), nullptr);

    // A change of run state closes the open hits window, which is then deleted later.
    main.RefreshRunState(rsPaused);
    WAIT_FOR(form.isNull());
    hits->trigger(); // opens anew
    EXPECT_NE(main.findChild<THitsForm*>(QStringLiteral("frmHits")), nullptr);
    // Leaves the environment cleared before main and the program are destroyed.
    Program->Env.SetRunState(rsCleared);
}

} // namespace
