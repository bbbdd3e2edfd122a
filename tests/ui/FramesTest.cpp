// The numbers frame and the value slider frame driven as a user drives them: clicks,
// keys and menu commands on the controls found by their names.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <climits>

#include "UiWait.h"
#include "ui/NumbersFrameU.h"
#include "ui/TrackBarFrameU.h"

using namespace corvina::ui;

namespace {

QPushButton* Button(TNumbersFrame& f, int number) {
    auto* b = f.findChild<QPushButton*>(QString("btnNumber%1").arg(number));
    EXPECT_NE(b, nullptr) << number;
    return b;
}

void Click(TNumbersFrame& f, int number) {
    QTest::mouseClick(Button(f, number), Qt::LeftButton);
}

QAction* Action(QWidget& w, const char* name) {
    auto* a = w.findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
}

// What the menu offers as it opens.
QMenu* OpenMenu(QWidget& w, const char* name) {
    auto* menu = w.findChild<QMenu*>(name);
    EXPECT_NE(menu, nullptr);
    emit menu->aboutToShow();
    return menu;
}

struct NumbersFrame : ::testing::Test {
    TNumbersFrame Frame;
    QSignalSpy Changes{&Frame, &TNumbersFrame::SelectionChanged};
    void SetUp() override {
        Frame.setObjectName("frmNumbers");
        Frame.SetupNumbers(49, 1);
        Frame.SetLimits(0, 6);
        Changes.clear();
    }
    QString Hint() { return Frame.findChild<QWidget*>("pnlNumbers")->toolTip(); }
};

} // namespace

// Six of 49: the seventh click does nothing, a click on a selected number frees it,
// and the hint over the buttons follows.
TEST_F(NumbersFrame, ClicksSelectUpToTheLimit) {
    EXPECT_EQ(Hint(), "6 number(s) remaining to complete selection");
    ASSERT_NE(Button(Frame, 49), nullptr);
    EXPECT_EQ(Frame.findChild<QPushButton*>("btnNumber50"), nullptr);
    for (int n : {3, 9, 17, 22, 40, 49}) Click(Frame, n);
    EXPECT_EQ(Hint(), "Numbers selection completed");
    EXPECT_EQ(Frame.HintText(), Hint());
    ASSERT_EQ(Changes.size(), 6);
    EXPECT_EQ(Changes.at(5).at(0).toInt(), 49);

    Click(Frame, 5);
    EXPECT_EQ(Changes.size(), 6);
    EXPECT_EQ(Frame.SelectedCount(), 6);

    Click(Frame, 17);
    EXPECT_EQ(Changes.size(), 7);
    EXPECT_EQ(Changes.at(6).at(0).toInt(), 17);
    EXPECT_EQ(Hint(), "1 number(s) remaining to complete selection");
    EXPECT_EQ(Frame.SelectedNumbers(), (std::vector<int>{3, 9, 22, 40, 49}));
    EXPECT_EQ(Frame.RemainingCount(), 1);

    // A selected number is bold and larger than an unselected one.
    EXPECT_TRUE(Button(Frame, 3)->font().bold());
    EXPECT_FALSE(Button(Frame, 17)->font().bold());
    EXPECT_GT(Button(Frame, 3)->font().pointSizeF(), Button(Frame, 17)->font().pointSizeF());
    EXPECT_EQ(Button(Frame, 3)->text(), "3");
}

// Space activates like a click; Backspace and the middle button step backward.
TEST_F(NumbersFrame, KeysAndMiddleButton) {
    QTest::keyClick(Button(Frame, 8), Qt::Key_Space);
    EXPECT_EQ(Frame.SelectedNumbers(), (std::vector<int>{8}));
    QTest::keyClick(Button(Frame, 8), Qt::Key_Backspace);
    EXPECT_EQ(Frame.SelectedCount(), 0);
    QTest::mouseClick(Button(Frame, 12), Qt::MiddleButton);
    EXPECT_EQ(Frame.SelectedNumbers(), (std::vector<int>{12}));
    QTest::mouseClick(Button(Frame, 12), Qt::MiddleButton);
    EXPECT_EQ(Frame.SelectedCount(), 0);
    EXPECT_EQ(Changes.size(), 4);
}

// Fewer balls: the numbers above are disabled, show "-" and lose their state; the
// bulk operations skip them and signal 0.
TEST_F(NumbersFrame, DisabledNumbersAndBulkChanges) {
    Click(Frame, 1);
    Click(Frame, 45);
    for (int i = 1; i <= 99; ++i) Frame.SetDisabled(i, i > 40);
    EXPECT_EQ(Frame.SelectedNumbers(), (std::vector<int>{1}));
    EXPECT_EQ(Hint(), "5 number(s) remaining to complete selection");
    EXPECT_FALSE(Button(Frame, 45)->isEnabled());
    EXPECT_EQ(Button(Frame, 45)->text(), "-");
    EXPECT_EQ(Button(Frame, 40)->text(), "40");

    Changes.clear();
    TNumbersFrame::TStates all{};
    all.fill(1);
    Frame.SetStates(all);
    EXPECT_EQ(Frame.SelectedNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    Frame.SelectNumbers({44, 39, 41, 38});
    EXPECT_EQ(Frame.SelectedNumbers(), (std::vector<int>{38, 39}));
    Frame.ClearNumbers();
    EXPECT_EQ(Frame.SelectedCount(), 0);
    ASSERT_EQ(Changes.size(), 3);
    for (const auto& args : Changes) EXPECT_EQ(args.at(0).toInt(), 0);

    // The flags outlive a new set-up.
    Frame.SetupNumbers(49, 1);
    EXPECT_FALSE(Button(Frame, 41)->isEnabled());
}

// The menu: clear and copy need a selection, paste needs a usable number on the
// clipboard; copy writes two digits from ten balls on.
TEST_F(NumbersFrame, MenuCopyAndPaste) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("50 60 0");
    QMenu* menu = OpenMenu(Frame, "mnuNumbers");
    QStringList captions;
    for (QAction* a : menu->actions()) captions << (a->isSeparator() ? "|" : a->text());
    EXPECT_EQ(captions,
              (QStringList{"Clear numbers selection", "|", "Copy numbers", "Paste numbers"}));
    EXPECT_FALSE(Action(Frame, "actClearNumbers")->isEnabled());
    EXPECT_FALSE(Action(Frame, "actCopyNumbers")->isEnabled());
    EXPECT_FALSE(Action(Frame, "actPasteNumbers")->isEnabled());

    clipboard->setText("5, 5; 7");
    OpenMenu(Frame, "mnuNumbers");
    ASSERT_TRUE(Action(Frame, "actPasteNumbers")->isEnabled());
    Action(Frame, "actPasteNumbers")->trigger();
    EXPECT_EQ(Frame.SelectedNumbers(), (std::vector<int>{5, 7}));
    EXPECT_EQ(Hint(), "4 number(s) remaining to complete selection");
    ASSERT_EQ(Changes.size(), 1);
    EXPECT_EQ(Changes.at(0).at(0).toInt(), 0);

    OpenMenu(Frame, "mnuNumbers");
    EXPECT_TRUE(Action(Frame, "actCopyNumbers")->isEnabled());
    Action(Frame, "actCopyNumbers")->trigger();
    EXPECT_EQ(clipboard->text(), "05 07");

    Frame.SetupNumbers(9, 1);
    Frame.SelectNumbers({7, 3});
    Action(Frame, "actCopyNumbers")->trigger();
    EXPECT_EQ(clipboard->text(), "3 7");

    OpenMenu(Frame, "mnuNumbers");
    EXPECT_TRUE(Action(Frame, "actClearNumbers")->isEnabled());
    Action(Frame, "actClearNumbers")->trigger();
    EXPECT_EQ(Frame.SelectedCount(), 0);
}

namespace {

struct TrackBar : ::testing::Test {
    TTrackBarFrame Frame;
    QSignalSpy Moves{&Frame, &TTrackBarFrame::PositionChanged};
    QString Label() { return Frame.findChild<QLabel*>("lblValue")->text(); }
    void Press(const char* button) {
        QTest::mouseClick(Frame.findChild<QToolButton*>(button), Qt::LeftButton);
    }
};

} // namespace

// A priority slider: "+" and the x10 step stop at the maximum, with no signal for
// a position that does not change.
TEST_F(TrackBar, PrioritySliderCommands) {
    Frame.SetSuffix("%");
    EXPECT_EQ(Label(), "50%");
    auto* slider = Frame.findChild<QSlider*>("tbrValue");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->tickInterval(), 10);

    QStringList captions;
    for (QAction* a : Frame.findChild<QMenu*>("mnuValue")->actions())
        captions << (a->isSeparator() ? "|" : a->text());
    EXPECT_EQ(captions, (QStringList{"Decrease", "Increase", "Decrease by x10", "Increase by x10",
                                     "|", "Default", "Minimum", "Maximum"}));

    Frame.SetPosition(95);
    Moves.clear();
    Action(Frame, "actIncrease10")->trigger();
    EXPECT_EQ(Frame.Position(), 100);
    EXPECT_EQ(Label(), "100%");
    Press("btnPlus");
    Action(Frame, "actIncrease")->trigger();
    EXPECT_EQ(Frame.Position(), 100);
    EXPECT_EQ(Label(), "100%");
    EXPECT_EQ(Moves.size(), 1);

    Press("btnMinus");
    EXPECT_EQ(Frame.Position(), 99);
    Action(Frame, "actDecrease")->trigger();
    Action(Frame, "actDecrease10")->trigger();
    EXPECT_EQ(Label(), "88%");
    Action(Frame, "actDefault")->trigger();
    EXPECT_EQ(Frame.Position(), 50);
    Action(Frame, "actMinimum")->trigger();
    EXPECT_EQ(Frame.Position(), 0);
    Action(Frame, "actDecrease10")->trigger();
    EXPECT_EQ(Frame.Position(), 0);
    Action(Frame, "actMaximum")->trigger();
    EXPECT_EQ(Frame.Position(), 100);
    Frame.SetPosition(-5);
    EXPECT_EQ(Frame.Position(), 0);
    ASSERT_FALSE(Moves.isEmpty());
    EXPECT_EQ(Moves.last().at(0).toInt(), 0);
}

// A bias slider: a text callback, the default 0, and the range rules.
TEST_F(TrackBar, BiasSliderRangeAndCallback) {
    Frame.SetTextCallback([](int p) { return QString("x%1").arg(p); });
    Frame.SetDefault(0);
    Frame.SetRange(-999, 1000);
    EXPECT_EQ(Frame.Position(), 0);
    EXPECT_EQ(Label(), "x0");
    ASSERT_EQ(Moves.size(), 1);
    EXPECT_EQ(Moves.at(0).at(0).toInt(), 0);
    Frame.SetPosition(300);
    Action(Frame, "actDefault")->trigger();
    EXPECT_EQ(Frame.Position(), 0);

    Frame.SetPosition(7);
    Moves.clear();
    Frame.SetRange(5, 4);
    EXPECT_EQ(Frame.Minimum(), -999);
    EXPECT_EQ(Frame.Maximum(), 1000);
    EXPECT_EQ(Frame.Position(), 7);
    EXPECT_TRUE(Moves.isEmpty());

    Frame.SetRange(-7, 0); // -3.5 truncates toward zero
    EXPECT_EQ(Frame.Position(), -3);
    Frame.SetRange(INT_MAX - 10, INT_MAX); // the sum does not fit an int
    EXPECT_EQ(Frame.Position(), INT_MAX - 5);
    EXPECT_EQ(Label(), QString("x%1").arg(INT_MAX - 5));
}

// The wheel over the buttons moves the scroll bar by a fixed step, down and back up
// to the top.
TEST_F(NumbersFrame, WheelScrollsTheButtons) {
    Frame.SetupNumbers(100, 1);
    Frame.resize(Frame.sizeHint().width(), Frame.sizeHint().height() / 2);
    Frame.show();
    auto* bar = Frame.findChild<QScrollArea*>("sbxNumbers")->verticalScrollBar();
    WAIT_FOR(bar->maximum() > 0);
    auto wheel = [&](int delta) {
        QWidget* target = Button(Frame, 15);
        const QPointF at(5, 5);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    wheel(-120);
    const int step = bar->value();
    EXPECT_GT(step, 0);
    wheel(-240);
    EXPECT_EQ(bar->value(), std::min(3 * step, bar->maximum()));
    wheel(120);
    EXPECT_EQ(bar->value(), std::min(3 * step, bar->maximum()) - step);
    wheel(120 * 5);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(Frame.SelectedCount(), 0); // scrolling selects nothing
}
