// The "Engines" page driven through its controls inside the main window: values
// reach the model, enabling follows the run state, failures show their message, the
// Functions menu reaches the generators, and a guide filter set here rules a run.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "optimizer/ProgramU.h"
#include "ui/FiltersFrameU.h"
#include "ui/MainFormU.h"
#include "ui/NumbersFrameU.h"
#include "ui/TrackBarFrameU.h"

using namespace corvina;
using namespace corvina::ui;

namespace {

// Each test builds a fresh program and main window and reaches the Engines page through the
// window's object tree. So a test sees the page exactly as the window wires it, with the model
// shared between window and page.
struct TFiltersFrameTest : ::testing::Test {
    TQtHost Host;
    std::unique_ptr<TProgram> Program;
    std::unique_ptr<TMForm> Form;
    TFiltersFrame* Frame = nullptr;

    void SetUp() override {
        // Scripted mode is switched on before the program and window exist, so no dialog raised
        // while they are built or used waits for a user; unqueued ones are recorded and refused.
        Host.Dialogs().SetScripted(true);
        Program = std::make_unique<TProgram>(Host, std::string{}, 4321);
        Form = std::make_unique<TMForm>(*Program, Host);
        // The page is found by its object name; the ASSERT ends the test here if the window has no
        // such child.
        Frame = Form->findChild<TFiltersFrame*>(QStringLiteral("FiltersFrame"));
        ASSERT_NE(Frame, nullptr);
    }
    void TearDown() override {
        // A test that paused or started a run leaves the run state behind; it is put back to
        // rsCleared unless it is already cleared or the anneal loop is still active.
        if (Program->Env.RunState() != rsCleared && !Program->Anneal.LoopActive())
            Program->Env.SetRunState(rsCleared);
        // The window is built from the program, so it is destroyed first, while the program it
        // refers to still exists.
        Form.reset();
        Program.reset();
    }

    // The filter model that every control of the page writes into, and that the checks read back.
    TFilterSettings& F() { return Program->FilterSettings; }
    // Looks up any child of the main window by object name and type. A missing or wrongly typed
    // widget fails the test with its name but still returns, so the helper can sit inside
    // expressions.
    template <class T = QWidget> T* W(const char* name) {
        T* w = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Click(const char* name) { QTest::mouseClick(W<QAbstractButton>(name), Qt::LeftButton); }
    void Check(const char* name, bool on) { W<QCheckBox>(name)->setChecked(on); }
    void Spin(const char* name, int value) { W<QSpinBox>(name)->setValue(value); }
    // Uses the widget's own hidden flag rather than isVisible, because the main window itself is
    // never shown in these tests.
    bool Shown(const char* name) { return !W(name)->isHidden(); }
    QString Text(const char* name) { return W<QLabel>(name)->text(); }
    // An empty memo gives a list with one empty string, so value(0) is always defined.
    QStringList Memo(const char* name) {
        return W<QPlainTextEdit>(name)->toPlainText().split(QLatin1Char('\n'));
    }
    // All recorded dialog texts, one per line, appended to failure messages to show which dialog
    // appeared unexpectedly.
    std::string ShownTexts() {
        std::string out;
        for (const auto& d : Host.Dialogs().Shown()) out += d.Text.toStdString() + "\n";
        return out;
    }
    // The values-mode pop-up of a range editor or "Values" button: the entry is chosen.
    void ChooseMode(const char* control, bool individual) {
        QWidget* w = W(control);
        // The signal is emitted directly instead of right-clicking, so no real pop-up loop runs;
        // the page builds the named menu in response.
        emit w->customContextMenuRequested(QPoint(1, 1));
        auto* menu = Frame->findChild<QMenu*>(QStringLiteral("mnuValuesMode"));
        ASSERT_NE(menu, nullptr);
        QAction* wanted = menu->findChild<QAction*>(individual ? QStringLiteral("actIndividualMode")
                                                               : QStringLiteral("actSingleMode"));
        ASSERT_NE(wanted, nullptr);
        EXPECT_TRUE(wanted->isVisible()) << control;
        wanted->trigger();
        // The menu is deleted after use so the next call's findChild finds the freshly built menu
        // and not this stale one.
        menu->close();
        delete menu;
    }
    // The Functions menu as the button opens it (built at that moment).
    QMenu* OpenFunctions() {
        Click("btnFunctions");
        // The menu exists only after the click, because the page builds it when the button opens
        // it.
        auto* menu = Frame->findChild<QMenu*>(QStringLiteral("mnuFunctions"));
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Depth-first search through submenus; the first action whose text matches exactly is
    // returned, null if none does.
    static QAction* Find(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions()) {
            if (a->text() == text) return a;
            if (QMenu* sub = a->menu())
                if (QAction* found = Find(sub, text)) return found;
        }
        return nullptr;
    }
    // Only the top level is listed, skipping separators and hidden items, so a hidden Matrix entry
    // does not appear.
    static QStringList Texts(QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible()) out << a->text();
        return out;
    }
    void Trigger(QMenu* menu, const QString& text) {
        QAction* a = Find(menu, text);
        // An ASSERT inside a void helper leaves only this helper; the calling test goes on.
        ASSERT_NE(a, nullptr) << text.toStdString();
        a->trigger();
        menu->close();
    }
};

// Copies the model's number array into a vector so it can be compared with vector literals in
// EXPECT_EQ.
std::vector<int> Numbers(const TShortIntArray& a) {
    return std::vector<int>(a.begin(), a.end());
}

} // namespace

// Each filter kind set through its controls arrives in the model; the set pages
// through their Add buttons (the commit) and memo lines.
TEST_F(TFiltersFrameTest, EachFilterKindReachesTheModel) {
    // The cases run in order on one fixture, so the model and controls keep what earlier cases
    // set. The last check also sees every dialog any case raised.
    struct TCase {
        const char* kind;
        std::function<void(TFiltersFrameTest&)> set;
        std::function<void(TFiltersFrameTest&)> check;
    };
    const TCase cases[] = {
        {"Sums",
         [](TFiltersFrameTest& t) {
             t.Check("chkSums", true);
             t.Spin("sudSumFrom", 30);
             t.Spin("sudSumTo", 40);
             // Raising by 10 is expected to give a priority of 60.
             t.W<TTrackBarFrame>("frmSumsPriority")->Increase(10);
         },
         [](TFiltersFrameTest& t) {
             const auto& s = t.F().Sums;
             EXPECT_TRUE(s.Enabled);
             EXPECT_EQ(s.From, 30);
             EXPECT_EQ(s.To, 40);
             EXPECT_EQ(s.Priority, 60);
             // The largest sum of 6 of 49 balls: 44 + 45 + 46 + 47 + 48 + 49 = 279.
             EXPECT_EQ(t.W<QSpinBox>("sudSumTo")->maximum(), 279); // 6 of 49 balls
         }},
        {"Odd/Even in guide mode",
         [](TFiltersFrameTest& t) {
             t.Check("chkOdd", true);
             t.Check("chkOddGuide", true);
             t.Spin("sudOddFrom", 2);
             t.Spin("sudOddTo", 4);
         },
         [](TFiltersFrameTest& t) {
             const auto& s = t.F().Odd;
             EXPECT_TRUE(s.Enabled && s.Guide);
             EXPECT_EQ(s.From, 2);
             EXPECT_EQ(s.To, 4);
             EXPECT_FALSE(t.Shown("frmOddPriority")); // a guide filter has no priority
         }},
        {"Consecutive",
         [](TFiltersFrameTest& t) {
             t.Check("chkConsecutive", true);
             // The slider's minimum reaches the model as priority 0.
             t.W<TTrackBarFrame>("frmConsecutivePriority")->ToMinimum();
         },
         [](TFiltersFrameTest& t) {
             EXPECT_TRUE(t.F().Consecutive.Enabled);
             EXPECT_EQ(t.F().Consecutive.Priority, 0);
         }},
        {"History compare",
         [](TFiltersFrameTest& t) {
             t.Check("chkHistory", true);
             t.Spin("sudHistoryTo", 3);
             QLineEdit* e = t.W<QLineEdit>("edtHistoryFilename");
             // Selecting all first makes the typed keys replace the edit's text, and the model
             // gets the name through the edit's own key handling.
             e->selectAll();
             QTest::keyClicks(e, QStringLiteral("draws.txt"));
         },
         [](TFiltersFrameTest& t) {
             EXPECT_TRUE(t.F().History.Enabled);
             EXPECT_EQ(t.F().History.To, 3);
             EXPECT_EQ(t.F().HistoryFileName, "draws.txt");
             // "..." puts the chosen file into the edit and the model.
             t.Host.Dialogs().QueueAnswer({true, QStringLiteral("/data/history.txt"), 1});
             t.Click("btnHistoryFile");
             ASSERT_EQ(t.Host.Dialogs().Shown().size(), 1u);
             EXPECT_EQ(t.Host.Dialogs().Shown()[0].Kind, TDialogKind::OpenFile);
             // The expected open-file dialog is cleared so the final "no dialogs" check counts
             // only unexpected ones.
             t.Host.Dialogs().ClearShown();
             EXPECT_EQ(t.F().HistoryFileName, "/data/history.txt");
             EXPECT_EQ(t.W<QLineEdit>("edtHistoryFilename")->text(),
                       QStringLiteral("/data/history.txt"));
         }},
        {"a number group",
         [](TFiltersFrameTest& t) {
             t.Check("chkGroups", true);
             // The numbers 1, 2, 3, 7 appear in the memo as the runs "1-3, 7".
             t.W<TNumbersFrame>("frmGroupNumbers")->SelectNumbers({1, 2, 3, 7});
             t.Spin("sudGroupFrom", 1);
             t.Spin("sudGroupTo", 2);
             // Add commits the edited group and opens a new, empty one, so the count becomes 2 and
             // record 1 is the committed set listed as #1.
             t.Click("btnAddGroup");
         },
         [](TFiltersFrameTest& t) {
             ASSERT_EQ(t.F().Groups.Count(), 2);
             const TGroupRecord* r = t.F().Groups.Sets.GetRecord(1);
             EXPECT_EQ(Numbers(r->Numbers), (std::vector<int>{1, 2, 3, 7}));
             EXPECT_EQ(r->From, 1);
             EXPECT_EQ(r->To, 2);
             EXPECT_TRUE(t.F().Groups.Enabled);
             EXPECT_EQ(t.Memo("memGroupFilters").value(0),
                       QStringLiteral("#1 : 1-3, 7 [ 1 - 2 ] 50%"));
             EXPECT_EQ(t.Text("lblGroupInfo"), QStringLiteral("Group : 2 / 2"));
             // The new group has no numbers: its range can only be 0..0.
             EXPECT_EQ(t.W<QSpinBox>("sudGroupTo")->maximum(), 0);
         }},
        {"a distance",
         [](TFiltersFrameTest& t) {
             t.Check("chkDistances", true);
             // Only the second position is set; the first stays at 1, as the check expects.
             t.Spin("sudDistancePos2", 6);
             t.Spin("sudDistanceFrom", 10);
             t.Spin("sudDistanceTo", 20);
             t.Click("btnAddDistance");
         },
         [](TFiltersFrameTest& t) {
             ASSERT_EQ(t.F().Distances.Count(), 2);
             const TDistanceRecord* r = t.F().Distances.Sets.GetRecord(1);
             EXPECT_EQ(r->Pos1, 1);
             EXPECT_EQ(r->Pos2, 6);
             EXPECT_EQ(r->From, 10);
             EXPECT_EQ(r->To, 20);
             EXPECT_EQ(t.Memo("memDistanceFilters").value(0),
                       QStringLiteral("#1 : 1 - 6 [ 10 - 20 ] 50%"));
             EXPECT_EQ(t.Text("lblDistanceInfo"), QStringLiteral("Set : 2 / 2"));
         }},
        {"a position in guide mode",
         [](TFiltersFrameTest& t) {
             t.Check("chkPositions", true);
             t.Check("chkPositionGuide", true);
             t.Spin("sudPositionPos", 3);
             t.Spin("sudPositionFrom", 5);
             t.Spin("sudPositionTo", 9);
             t.Click("btnAddPosition");
         },
         [](TFiltersFrameTest& t) {
             ASSERT_EQ(t.F().Positions.Count(), 2);
             const TPositionRecord* r = t.F().Positions.Sets.GetRecord(1);
             EXPECT_EQ(r->Pos, 3);
             EXPECT_EQ(r->From, 5);
             EXPECT_EQ(r->To, 9);
             EXPECT_TRUE(r->Guide);
             EXPECT_EQ(t.Memo("memPositionFilters").value(0),
                       QStringLiteral("#1 : 3 [ 5 - 9 ] Guide"));
         }},
        {"additional coverage",
         [](TFiltersFrameTest& t) {
             // The additional-coverage editors stay hidden until their box is checked.
             EXPECT_FALSE(t.Shown("tAddUD"));
             t.Check("chkCovAdd", true);
             t.Spin("tAddUD", 3);
             t.Spin("mAddUD", 4);
             t.Spin("LRateAddUD", 90);
         },
         [](TFiltersFrameTest& t) {
             EXPECT_TRUE(t.F().CovAdd);
             EXPECT_EQ(t.F().tAdd, 3);
             EXPECT_EQ(t.F().mAdd, 4);
             EXPECT_EQ(t.F().LRateAdd, 90);
             EXPECT_TRUE(t.Shown("tAddUD") && t.Shown("lblAddThMin") &&
                         t.Shown("frmCovAdditional"));
             EXPECT_EQ(t.Text("lblAddThMin").toStdString(), t.F().AddThMinText());
             // The label must hold computed values, not the dashes it shows when nothing can be
             // computed.
             EXPECT_NE(t.Text("lblAddThMin"),
                       QStringLiteral("1-Block cover: - / - (%),  Th.Min: -"));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.kind);
        c.set(*this);
        c.check(*this);
    }
    // No case may have raised a dialog beyond the one it cleared itself.
    EXPECT_TRUE(Host.Dialogs().Shown().empty()) << ShownTexts();
}

// The main window's parameters reach the page, and "Reset Filters" shows the reset.
TEST_F(TFiltersFrameTest, MainWindowParametersAndReset) {
    // "Filtered over overall coverage" only when m = k.
    EXPECT_TRUE(W("chkFilteredOverOverall")->isHidden());
    // With k = 6, m = 6 meets the m = k rule and shows the box. Going to 5 hides it and clears the
    // model flag, and coming back shows it unchecked.
    Spin("mUD", 6);
    ASSERT_FALSE(W("chkFilteredOverOverall")->isHidden());
    Check("chkFilteredOverOverall", true);
    EXPECT_TRUE(F().FilteredOverOverall);
    Spin("mUD", 5);
    EXPECT_TRUE(W("chkFilteredOverOverall")->isHidden());
    EXPECT_FALSE(F().FilteredOverOverall);
    Spin("mUD", 6);
    EXPECT_FALSE(W<QCheckBox>("chkFilteredOverOverall")->isChecked());

    // Fewer balls: sums up to the 6 largest of 30, a group frame of 30 numbers.
    Spin("ballsUD", 30);
    // For 30 balls: 25 + 26 + 27 + 28 + 29 + 30 = 165; the largest distance between two balls is
    // 30 - 1 = 29.
    EXPECT_EQ(W<QSpinBox>("sudSumTo")->maximum(), 165);
    EXPECT_EQ(W<QSpinBox>("sudDistanceTo")->maximum(), 29);
    EXPECT_EQ(W<TNumbersFrame>("frmGroupNumbers")->RemainingCount(), 30);
    W<TNumbersFrame>("frmGroupNumbers")->SelectNumbers({28, 29, 30});
    // Lowering to 29 balls drops 30 from the group selection, in the frame and in the model alike.
    Spin("ballsUD", 29);
    EXPECT_EQ(W<TNumbersFrame>("frmGroupNumbers")->SelectedNumbers(), (std::vector<int>{28, 29}));
    EXPECT_EQ(Numbers(F().GroupEdit.SelectedNumbers()), (std::vector<int>{28, 29}));

    // Reset through the menu: the controls follow the model.
    Check("chkSums", true);
    Check("chkCovAdd", true);
    Form->findChild<QAction*>(QStringLiteral("actResetFilters"))->trigger();
    EXPECT_FALSE(W<QCheckBox>("chkSums")->isChecked());
    EXPECT_FALSE(W<QCheckBox>("chkCovAdd")->isChecked());
    EXPECT_TRUE(W("tAddUD")->isHidden());
    EXPECT_EQ(W<TNumbersFrame>("frmGroupNumbers")->SelectedCount(), 0);
    // After the reset the Sums range spans its whole width for 29 balls: 24 + 25 + 26 + 27 + 28 +
    // 29 = 159.
    EXPECT_EQ(W<QSpinBox>("sudSumTo")->value(), 159); // the whole range for 29 balls

    // With an empty second text, the additional label keeps its bare caption.
    Frame->ShowSpeedUsage(QStringLiteral("Speedup allowed : 5% "), QString());
    EXPECT_EQ(Text("lblCovMainSpeedUsage"), QStringLiteral("Speedup allowed : 5% "));
    EXPECT_EQ(Text("lblCovAddSpeedUsage"), QStringLiteral("Speedup usage ratio :"));
}

// The values mode switches through the pop-up menus; the values window edits the
// array in place and the summary follows. Consecutive has no range editors.
TEST_F(TFiltersFrameTest, ValuesModeAndValuesWindow) {
    int seenMin = -1, seenMax = -1;
    // The values window is replaced by a hook, so no window opens. The hook records the range it
    // is given and also allows the lowest value, index 0.
    Frame->ValuesEditor = [&](int min, int max, TBooleanArray& values,
                              std::function<QString(int)> rowText) {
        seenMin = min;
        seenMax = max;
        EXPECT_EQ(rowText(min), QString::number(min));
        values[0] = true; // the lowest value allowed as well
    };
    Spin("sudOddFrom", 2);
    Spin("sudOddTo", 4);
    EXPECT_TRUE(Shown("sudOddFrom"));
    EXPECT_FALSE(Shown("btnValuesOdd"));
    EXPECT_EQ(Text("lblOddValues"), QStringLiteral("-"));
    ChooseMode("sudOddTo", true);
    EXPECT_FALSE(Shown("sudOddFrom"));
    EXPECT_TRUE(Shown("btnValuesOdd"));
    // The odd counts of 6 balls run from 0 to 6, so seven entries; the range 2..4 sets entries 2,
    // 3 and 4.
    EXPECT_EQ(F().Odd.Values, (TBooleanArray{false, false, true, true, true, false, false}));
    EXPECT_EQ(Text("lblOddValues"), QStringLiteral("2-4"));
    EXPECT_EQ(W<QLabel>("lblOddValues")->toolTip(), QStringLiteral("2-4"));

    Click("btnValuesOdd");
    EXPECT_EQ(seenMin, 0);
    EXPECT_EQ(seenMax, 6);
    // The hook added value 0, so the summary becomes "0, 2-4".
    EXPECT_EQ(Text("lblOddValues"), QStringLiteral("0, 2-4"));

    // Going back to a single range takes the lowest and highest allowed values, 0 and 4; the gap
    // at 1 is not kept.
    ChooseMode("btnValuesOdd", false);
    EXPECT_TRUE(Shown("sudOddFrom"));
    EXPECT_EQ(F().Odd.From, 0);
    EXPECT_EQ(F().Odd.To, 4);
    EXPECT_EQ(W<QSpinBox>("sudOddTo")->value(), 4);
    EXPECT_EQ(Text("lblOddValues"), QStringLiteral("-"));

    // A distance set: the range label goes with the editors.
    ChooseMode("sudDistanceFrom", true);
    EXPECT_FALSE(Shown("lblDistanceRange"));
    EXPECT_TRUE(Shown("btnValuesDistance"));
    EXPECT_EQ(Text("lblDistanceValues"), QStringLiteral("1"));

    // Consecutive: always its values, rows named by the patterns.
    QStringList rows;
    Frame->ValuesEditor = [&](int min, int max, TBooleanArray& values,
                              std::function<QString(int)> rowText) {
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max + 1, static_cast<int>(values.size()));
        for (int i = min; i <= max; ++i) rows << rowText(i);
        // Everything is cleared except index 0, so the summary must equal the row text of value 0.
        values.assign(values.size(), false);
        values[0] = true;
    };
    EXPECT_TRUE(Shown("btnValuesConsecutive"));
    Click("btnValuesConsecutive");
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].toStdString(), F().PatternUnit().PatternText(0));
    EXPECT_EQ(Text("lblConsecutiveValues"), rows[0]);
}

// Idle-only, pause-too and free controls against the run states; a range editor
// follows its guide box.
TEST_F(TFiltersFrameTest, EnablingFollowsTheRunState) {
    // The states are set with RefreshRunState directly, so no run is needed. The three lists hold
    // controls usable only when idle, also when paused, and always.
    const char* idleOnly[] = {
        "chkSums", "chkGroupGuide", "btnAddGroup",        "btnFunctions",   "frmGroupNumbers",
        "tAddE",   "chkCovAdd",     "edtHistoryFilename", "btnHistoryFile", "sudDistancePos1"};
    const char* pauseToo[] = {"frmCovMain", "LBaseAddE",  "frmSumsPriority", "frmGroupPriority",
                              "sudSumFrom", "sudGroupTo", "tshFilters1"};
    const char* free[] = {"frmDistancePriority", "memGroupFilters", "memPositionFilters"};
    Check("chkCovAdd", true); // shows the additional editors
    for (const TRunState s : {rsCleared, rsImported, rsPaused, rsRunning}) {
        SCOPED_TRACE(static_cast<int>(s));
        Form->RefreshRunState(s);
        // Both cleared and imported count as idle.
        const bool idle = s == rsCleared || s == rsImported;
        for (const char* n : idleOnly) EXPECT_EQ(W(n)->isEnabled(), idle) << n;
        for (const char* n : pauseToo) EXPECT_EQ(W(n)->isEnabled(), idle || s == rsPaused) << n;
        for (const char* n : free) EXPECT_TRUE(W(n)->isEnabled()) << n;
    }
    // Guide mode makes the Sums range idle-only.
    Form->RefreshRunState(rsCleared);
    // The guide box is toggled while cleared, and its effect is checked in the paused state, where
    // only guide mode takes the Sums range away.
    Check("chkSumsGuide", true);
    Form->RefreshRunState(rsPaused);
    EXPECT_FALSE(W("sudSumFrom")->isEnabled());
    EXPECT_FALSE(W("edtSumTo")->isEnabled());
    EXPECT_TRUE(W("sudOddFrom")->isEnabled());
    Form->RefreshRunState(rsCleared);
    Check("chkSumsGuide", false);
    Form->RefreshRunState(rsPaused);
    EXPECT_TRUE(W("sudSumFrom")->isEnabled());
    Form->RefreshRunState(rsCleared);
}

// A failed commit shows its message and nothing moves; Remove asks first and the
// last set cannot go.
TEST_F(TFiltersFrameTest, CommitFailuresAndRemoval) {
    // With one group there is nothing that may be removed.
    EXPECT_FALSE(W("btnRemoveGroup")->isEnabled());
    // Committing the empty default group fails with an error box. The count stays 1 and the Groups
    // box is not checked on.
    Click("btnAddGroup"); // the default group has no numbers
    ASSERT_EQ(Host.Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Kind, TDialogKind::Error);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Text,
              QStringLiteral("The settings of Numbers Group #1 are invalid."));
    EXPECT_EQ(F().Groups.Count(), 1);
    EXPECT_EQ(Text("lblGroupInfo"), QStringLiteral("Group : 1 / 1"));
    EXPECT_FALSE(W<QCheckBox>("chkGroups")->isChecked());

    // Two distance sets with the same positions: the second cannot be left.
    Spin("sudDistancePos2", 6);
    // Set #1 is committed with positions 1 - 6; set #2 is then given the same positions, and
    // leaving it with Prev tries to commit it.
    Click("btnAddDistance");
    Spin("sudDistancePos2", 6);
    Spin("sudDistanceTo", 9);
    Host.Dialogs().ClearShown();
    Click("btnPrevDistance");
    ASSERT_EQ(Host.Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Text,
              QStringLiteral("Already defined the distance of 1 - 6 at Distance set #1."));
    EXPECT_EQ(Text("lblDistanceInfo"), QStringLiteral("Set : 2 / 2"));
    // After the refused commit the editors still hold the edited values of set #2.
    EXPECT_EQ(W<QSpinBox>("sudDistancePos2")->value(), 6);
    EXPECT_EQ(W<QSpinBox>("sudDistanceTo")->value(), 9);

    // Remove: No keeps the set, Yes removes it without a commit.
    Host.Dialogs().ClearShown();
    ASSERT_TRUE(W("btnRemoveDistance")->isEnabled());
    // An explicit No refuses the question, so the set stays.
    Host.Dialogs().QueueNo();
    Click("btnRemoveDistance");
    EXPECT_EQ(F().Distances.Count(), 2);
    Host.Dialogs().QueueYes();
    Click("btnRemoveDistance");
    // Two questions were recorded since the clear, the first being the No that was answered.
    ASSERT_EQ(Host.Dialogs().Shown().size(), 2u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Kind, TDialogKind::Question);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Text, QStringLiteral("Remove selected Distance set #2?"));
    EXPECT_EQ(F().Distances.Count(), 1);
    EXPECT_EQ(Text("lblDistanceInfo"), QStringLiteral("Set : 1 / 1"));
    // What remains is set #1 as committed, with the default range 1 - 1 and 50%. Set #2's pending
    // edits went with it and were never committed.
    EXPECT_EQ(Memo("memDistanceFilters"), QStringList{QStringLiteral("#1 : 1 - 6 [ 1 - 1 ] 50%")});
    EXPECT_FALSE(W("btnRemoveDistance")->isEnabled());
    EXPECT_FALSE(W("btnPrevDistance")->isEnabled());
    EXPECT_FALSE(W("btnNextDistance")->isEnabled());
}

// The Functions menu is built as it opens and its items run the generators; a
// generator's failure is an error box that changes nothing.
TEST_F(TFiltersFrameTest, FunctionsMenu) {
    QMenu* menu = OpenFunctions();
    ASSERT_NE(menu, nullptr);
    // No group numbers yet: no Matrix.
    EXPECT_EQ(Texts(menu), (QStringList{"Bankers", "Low/High", "Ranges", "Number series"}));
    ASSERT_NE(Find(menu, QStringLiteral("of 5 Numbers")), nullptr);
    EXPECT_NE(Find(menu, QStringLiteral("Set numbers 16 to 20")), nullptr);
    EXPECT_NE(Find(menu, QStringLiteral("High Filter")), nullptr);
    // Prime selects the 15 primes up to 49 and also turns the Groups filter on.
    Trigger(menu, QStringLiteral("Prime"));
    EXPECT_EQ(Numbers(F().GroupEdit.SelectedNumbers()),
              (std::vector<int>{2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}));
    EXPECT_EQ(W<TNumbersFrame>("frmGroupNumbers")->SelectedCount(), 15);
    EXPECT_TRUE(W<QCheckBox>("chkGroups")->isChecked());

    // Rebuilt on opening: the numbers are there now, Matrix offers r = 1..5 (k = 6).
    menu = OpenFunctions();
    QAction* matrix = Find(menu, QStringLiteral("Matrix"));
    ASSERT_NE(matrix, nullptr);
    EXPECT_TRUE(matrix->isVisible());
    EXPECT_EQ(Texts(matrix->menu()).size(), 5);
    menu->close();

    // Bankers with 15 numbers fails; nothing changes.
    Host.Dialogs().ClearShown();
    // Bankers needs 1 to 5 selected numbers; with 15 it fails and leaves guide mode off.
    Trigger(OpenFunctions(), QStringLiteral("Bankers"));
    ASSERT_EQ(Host.Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Kind, TDialogKind::Error);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Text,
              QStringLiteral("Cannot define group as Banker numbers. The amount of selected "
                             "numbers must be between 1 and 5."));
    EXPECT_FALSE(W<QCheckBox>("chkGroupGuide")->isChecked());

    // Low needs "My numbers".
    Host.Dialogs().ClearShown();
    Trigger(OpenFunctions(), QStringLiteral("Low filter"));
    ASSERT_EQ(Host.Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Host.Dialogs().Shown()[0].Text,
              QStringLiteral("Cannot setup the Low/High group. The \"My Numbers\" selection is "
                             "incomplete."));
    std::vector<int> my;
    // My numbers 21..40 are 20 numbers; High Filter takes their upper 10, 31..40.
    for (int n = 21; n <= 40; ++n) my.push_back(n);
    W<TNumbersFrame>("frmNumbers")->SelectNumbers(my);
    Trigger(OpenFunctions(), QStringLiteral("High Filter"));
    EXPECT_EQ(Numbers(F().GroupEdit.SelectedNumbers()),
              (std::vector<int>{31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
    EXPECT_EQ(W<TNumbersFrame>("frmGroupNumbers")->SelectedNumbers(),
              (std::vector<int>{31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));

    // Bankers with 3 numbers: range 3..3 in guide mode, slider hidden.
    W<TNumbersFrame>("frmGroupNumbers")->SelectNumbers({4, 9, 16});
    Trigger(OpenFunctions(), QStringLiteral("Bankers"));
    EXPECT_TRUE(W<QCheckBox>("chkGroupGuide")->isChecked());
    EXPECT_EQ(W<QSpinBox>("sudGroupFrom")->value(), 3);
    EXPECT_EQ(W<QSpinBox>("sudGroupTo")->value(), 3);
    EXPECT_FALSE(Shown("frmGroupPriority"));

    // "Create all sets of range 5" with v = 20 adds four groups after this one.
    Trigger(OpenFunctions(), QStringLiteral("Create all sets of range 5"));
    EXPECT_EQ(F().Groups.Count(), 5);
    const QStringList memo = Memo("memGroupFilters");
    ASSERT_EQ(memo.size(), 5);
    EXPECT_TRUE(memo[1].startsWith(QStringLiteral("#2 : 1-5 ["))) << memo[1].toStdString();
    EXPECT_TRUE(memo[4].startsWith(QStringLiteral("#5 : 16-20 ["))) << memo[4].toStdString();
    EXPECT_EQ(Text("lblGroupInfo"), QStringLiteral("Group : 5 / 5"));
}

// A run started with Optimize honours a Sums guide filter set on this page: every
// block of the saved best covering has a sum inside the range, summed here.
TEST_F(TFiltersFrameTest, GuideFilterRulesARun) {
    // A small run of 7 numbers in blocks of 3 with t = m = 2 and 7 blocks. The Sums guide allows
    // sums from 9 to 13 only.
    Spin("vUD", 7);
    Spin("kUD", 3);
    Spin("tUD", 2);
    Spin("mUD", 2);
    W<QLineEdit>("bE")->setText(QStringLiteral("7"));
    W<TNumbersFrame>("frmNumbers")->SelectNumbers({1, 2, 3, 4, 5, 6, 7});
    Check("chkSums", true);
    Check("chkSumsGuide", true);
    Spin("sudSumFrom", 9);
    Spin("sudSumTo", 13);
    ASSERT_TRUE(F().Sums.Enabled && F().Sums.Guide);

    QObject scope;
    // The click on Optimize returns only after the run has stopped, so the Stop is scheduled
    // first. The zero timer fires inside the run's event processing and starts a 50 ms timer that
    // presses Stop. The scope object owns both timers and ends them with the test.
    QTimer::singleShot(0, &scope, [&] {
        auto* later = new QTimer(&scope);
        later->setSingleShot(true);
        later->setInterval(50);
        QObject::connect(later, &QTimer::timeout, &scope, [&] { Click("btnStop"); });
        later->start();
    });
    Click("btnOptimize");
    ASSERT_EQ(Program->Env.RunState(), rsPaused) << ShownTexts();
    // The run kept the 7 blocks asked for in bE.
    ASSERT_EQ(Program->Cover.BlockCount(), 7);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("guided.txt"));
    Host.Dialogs().ClearShown();
    // A best covering with duplicates raises a question before the save dialog, so a Yes is queued
    // for it, ahead of the file name.
    if (Program->Cover.BestHasDuplicates()) Host.Dialogs().QueueYes();
    Host.Dialogs().QueueAnswer({true, path, 1});
    Form->findChild<QAction*>(QStringLiteral("actSave"))->trigger();
    // Both queued answers must have been used, proving the save went through the expected dialogs.
    EXPECT_EQ(Host.Dialogs().PendingAnswers(), 0) << ShownTexts();

    std::ifstream in(path.toStdString(), std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string line;
    int blocks = 0;
    while (std::getline(in, line)) {
        std::istringstream numbers(line);
        int n = 0, sum = 0, count = 0;
        while (numbers >> n) {
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 7);
            sum += n;
            ++count;
        }
        // Lines without numbers are skipped; every other line is one block of 3 numbers from 1 to
        // 7 whose sum lies within the guide range 9..13.
        if (count == 0) continue;
        ++blocks;
        EXPECT_EQ(count, 3) << line;
        EXPECT_GE(sum, 9) << line;
        EXPECT_LE(sum, 13) << line;
    }
    // All 7 blocks were found in the file.
    EXPECT_EQ(blocks, 7);
}
