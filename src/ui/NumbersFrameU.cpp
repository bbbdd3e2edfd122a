/*
 * Shows the numbers of a TNumbersSelection model as one fixed-size push button each, ten to a row,
 * inside a scroll area. The model owns every state. Each change goes to the model first, then
 * RefreshButton and RefreshHint redraw what it touched, and SelectionChanged follows. One event
 * filter, installed on the buttons, the container and the viewport, turns middle presses and
 * Backspace into backward steps, Enter into a click, and wheel notches into scroll-bar steps. The
 * context menu clears, copies and pastes through the clipboard. Rebuild remakes every button
 * whenever the numbers or the font change.
 */
#include "NumbersFrameU.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "NumbersSelectionU.h"

namespace corvina::ui {

namespace {
// Grid width in buttons: position p goes to row p / 10, column p % 10, so 49 numbers fill rows 0
// to 4 and the last row holds 9.
constexpr int Columns = 10;
// Only the preferred height uses this; the minimum is two rows.
constexpr int VisibleRows = 7;
} // namespace

struct TNumbersFrame::TImpl {
    TNumbersSelection Model;
    QScrollArea* Scroll = nullptr;
    QWidget* Container = nullptr;
    QGridLayout* Grid = nullptr;
    std::vector<QPushButton*> Buttons;
    QMenu* Menu = nullptr;
    QAction* ClearAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;
    int WheelDelta = 0; // partial notches of high-resolution wheels
    int Side = 25;      // button side in pixels, from the font
};

// The model is set up for 49 numbers from 1 before the first Rebuild, because Rebuild reads its
// count and first number.
TNumbersFrame::TNumbersFrame(QWidget* parent) : QWidget(parent), D(new TImpl) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    D->Scroll = new QScrollArea(this);
    D->Scroll->setObjectName("sbxNumbers");
    D->Scroll->setFrameShape(QFrame::NoFrame);
    D->Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    D->Scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    D->Scroll->setWidgetResizable(true);
    // The viewport is filtered so that a wheel turned over the empty space beside the buttons
    // scrolls the same way as one turned over a button.
    D->Scroll->viewport()->installEventFilter(this);
    layout->addWidget(D->Scroll);

    D->Menu = new QMenu(this);
    D->Menu->setObjectName("mnuNumbers");
    D->ClearAction = D->Menu->addAction("Clear numbers selection");
    D->ClearAction->setObjectName("actClearNumbers");
    D->Menu->addSeparator();
    D->CopyAction = D->Menu->addAction("Copy numbers");
    D->CopyAction->setObjectName("actCopyNumbers");
    D->PasteAction = D->Menu->addAction("Paste numbers");
    D->PasteAction->setObjectName("actPasteNumbers");
    connect(D->Menu, &QMenu::aboutToShow, this, &TNumbersFrame::UpdateMenu);
    connect(D->ClearAction, &QAction::triggered, this, [this] {
        ClearNumbers();
        FocusButtons();
    });
    connect(D->CopyAction, &QAction::triggered, this, [this] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(QString::fromStdString(D->Model.CopyText()));
    });
    connect(D->PasteAction, &QAction::triggered, this, [this] {
        const QString text = QGuiApplication::clipboard()->text();
        if (text.isEmpty()) return;
        SelectNumbers(D->Model.PastedNumbers(text.toStdString()));
        FocusButtons();
    });

    // Must come before Rebuild, which builds the buttons from the model's count and first number.
    D->Model.Setup(49, 1);
    Rebuild();
}

// D is a raw pointer owned by the frame; the widgets it points to are Qt children and are not
// deleted here.
TNumbersFrame::~TNumbersFrame() {
    delete D;
}

// Ten sides, the left margin and the scroll bar's width across; seven rows down. With Side 25,
// fewer than 71 numbers and a 16-pixel bar: 250 + 8 + 16 = 274 wide, 175 high.
QSize TNumbersFrame::sizeHint() const {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {Columns * D->Side + LeftMargin() + bar, VisibleRows * D->Side};
}

QSize TNumbersFrame::minimumSizeHint() const {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {Columns * D->Side + LeftMargin() + bar, 2 * D->Side};
}

// Integer arithmetic: Side 25 gives 8 and Side 30 gives 9.
int TNumbersFrame::LeftMargin() const {
    // Below 71 numbers there is no scroll bar to leave room for.
    return D->Model.Count() < 71 ? D->Side * 8 / 25 : 0;
}

// State 0 on an enabled number keeps the frame's font. Selected numbers are enlarged and bold.
// Second-state and disabled numbers are enlarged but not bold. A font sized in pixels reports a
// point size of 0 or less and falls back to 14 points; an 8-point font becomes 14 points.
QFont TNumbersFrame::ButtonFont(int state, bool disabled) const {
    // The regular number at the frame's font; the selected and "-" looks 14/8 of it.
    QFont f = font();
    if (state == 0 && !disabled) return f;
    f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 14 / 8 : 14);
    f.setBold(state == 1 && !disabled);
    return f;
}

void TNumbersFrame::Rebuild() {
    // Deleting the old container also deletes its buttons, which are its children, so the stale
    // pointers are dropped at once.
    delete D->Container;
    D->Buttons.clear();
    D->Container = new QWidget;
    D->Container->setObjectName("pnlNumbers");
    // Filtered so that wheel events over the container reach the same handling as those over the
    // buttons.
    D->Container->installEventFilter(this);

    // The side fits a selected (bold, larger) number of the widest kind.
    const QFontMetricsF big(ButtonFont(1, false));
    // At least "88", so a frame of one-digit numbers still gets room for two bold digits; a frame
    // ending at 100 measures "100".
    const QString widest = QString::number(std::max(88, D->Model.Last()));
    // Side is the larger of 1.9 line heights and the bold text plus 6 pixels, rounded up: a line
    // height of 15 gives 28.5, text of 20 gives 26, so Side is 29.
    D->Side = static_cast<int>(std::ceil(
        std::max(QFontMetricsF(font()).height() * 1.9, big.horizontalAdvance(widest) + 6)));

    D->Grid = new QGridLayout(D->Container);
    D->Grid->setSpacing(0);
    D->Grid->setContentsMargins(LeftMargin(), 0, 0, 0);
    D->Grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QWidget* previous = nullptr;
    for (int p = 0; p < D->Model.Count(); ++p) {
        const int number = D->Model.First() + p;
        auto* b = new QPushButton(D->Container);
        b->setObjectName(QString("btnNumber%1").arg(number));
        // eventFilter reads this property back to know which number a key or middle press belongs
        // to.
        b->setProperty("number", number);
        // Keeps a focused button from becoming a dialog's default button when the frame sits in a
        // dialog.
        b->setAutoDefault(false);
        b->setFixedSize(D->Side, D->Side);
        b->setFocusPolicy(Qt::StrongFocus);
        // Only the active and inactive groups take the window text colour; the disabled group
        // keeps the style's colour, so disabled "-" buttons still look disabled.
        QPalette pal = b->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::ButtonText, pal.color(group, QPalette::WindowText));
        b->setPalette(pal);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, number] { Click(number, true); });
        D->Grid->addWidget(b, p / Columns, p % Columns);
        // Tab moves through the buttons in ascending number order.
        if (previous) setTabOrder(previous, b);
        previous = b;
        D->Buttons.push_back(b);
        // Applies the state the model kept, so a rebuild after a font change shows the same
        // selection.
        RefreshButton(number);
    }
    D->Scroll->setWidget(D->Container);
    // The scroll bar's single step equals the wheel step in eventFilter, apart from that step's
    // minimum of 1.
    D->Scroll->verticalScrollBar()->setSingleStep(D->Side * 8 / 25);
    RefreshHint();
    updateGeometry();
}

// Numbers without a button are ignored. Second-state and disabled numbers show "-", and a disabled
// number's button is also disabled.
void TNumbersFrame::RefreshButton(int number) {
    const int p = number - D->Model.First();
    if (p < 0 || p >= static_cast<int>(D->Buttons.size())) return;
    QPushButton* b = D->Buttons[p];
    const int state = D->Model.State(number);
    const bool disabled = D->Model.Disabled(number);
    b->setText(state == 2 || disabled ? QStringLiteral("-") : QString::number(number));
    b->setFont(ButtonFont(state, disabled));
    b->setEnabled(!disabled);
}

void TNumbersFrame::RefreshAllButtons() {
    for (int p = 0; p < D->Model.Count(); ++p) RefreshButton(D->Model.First() + p);
}

void TNumbersFrame::RefreshHint() {
    D->Container->setToolTip(HintText());
}

// The button, the hint and the signal are left alone when the model reports no change. For
// example, with both limits at 0 a forward step from 0 skips 1 and 2 and comes back to 0.
void TNumbersFrame::Click(int number, bool forward) {
    const bool changed = forward ? D->Model.StepForward(number) : D->Model.StepBackward(number);
    if (!changed) return;
    RefreshButton(number);
    RefreshHint();
    emit SelectionChanged(number);
}

// Focus goes to the first enabled button; when every number is disabled it goes to the scroll
// area.
void TNumbersFrame::FocusButtons() {
    for (QPushButton* b : D->Buttons)
        if (b->isEnabled()) {
            b->setFocus();
            return;
        }
    D->Scroll->setFocus();
}

// Paste is enabled only when the clipboard text holds at least one usable number, so the text is
// parsed each time the menu opens.
void TNumbersFrame::UpdateMenu() {
    const bool any = D->Model.SelectedCount() > 0;
    D->ClearAction->setEnabled(any);
    D->CopyAction->setEnabled(any);
    D->PasteAction->setEnabled(
        D->Model.CanPaste(QGuiApplication::clipboard()->text().toStdString()));
}

// exec blocks until an action is chosen or the menu is dismissed.
void TNumbersFrame::contextMenuEvent(QContextMenuEvent* event) {
    D->Menu->exec(event->globalPos());
}

// Middle presses and Backspace on a button step backward, and Return or Enter clicks it. Wheel
// events on any watched object are taken over here.
bool TNumbersFrame::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    // Each button carries its number; asked only for the events that step.
    auto number = [button] { return button->property("number").toInt(); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (button && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
            Click(number(), false);
            // The event is consumed, so the button never sees the press.
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (button) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Backspace) {
                Click(number(), false);
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // click() emits clicked, so the key takes the same forward path as a left click.
                button->click();
                return true;
            }
        }
        break;
    case QEvent::Wheel: {
        QScrollBar* bar = D->Scroll->verticalScrollBar();
        // With no scroll range the event is not consumed and passes on.
        if (bar->maximum() <= 0) return false;
        // A standard notch is 120; finer wheels send smaller deltas, which add up here until a
        // whole notch is reached.
        D->WheelDelta += static_cast<QWheelEvent*>(event)->angleDelta().y();
        const int step = std::max(1, D->Side * 8 / 25);
        // Negative deltas scroll down. An accumulated -300 makes two steps down and keeps -60 for
        // later events.
        for (; D->WheelDelta <= -120; D->WheelDelta += 120)
            bar->setValue(WheelScrollPosition(bar->value(), bar->maximum(), step, true));
        for (; D->WheelDelta >= 120; D->WheelDelta -= 120)
            bar->setValue(WheelScrollPosition(bar->value(), bar->maximum(), step, false));
        // Consumed even when less than a notch has accumulated, so the scroll area does not scroll
        // a second time on its own.
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TNumbersFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Without a container no buttons exist yet, so there is nothing to resize.
    if (event->type() == QEvent::FontChange && D->Container) {
        // The sizes follow the font; the states live in the model and stay.
        Rebuild();
    }
}

// The model's set-up clears every state, so the frame starts with no selection.
void TNumbersFrame::SetupNumbers(int count, int first) {
    D->Model.Setup(count, first);
    Rebuild();
}

// The hint is refreshed only when the model accepted the limits. States already set are not
// trimmed to the new limits, and no button changes.
void TNumbersFrame::SetLimits(int maxSecond, int maxSelected) {
    if (D->Model.SetLimits(maxSecond, maxSelected)) RefreshHint();
}

int TNumbersFrame::SelectedCount() const {
    return D->Model.SelectedCount();
}

TNumbersFrame::TStates TNumbersFrame::GetStates() const {
    return D->Model.States();
}

// Signals 0 because many numbers may have changed at once.
void TNumbersFrame::SetStates(const TStates& states) {
    D->Model.SetStates(states);
    RefreshAllButtons();
    RefreshHint();
    emit SelectionChanged(0);
}

void TNumbersFrame::SelectNumbers(const std::vector<int>& numbers) {
    D->Model.SelectNumbers(numbers);
    RefreshAllButtons();
    RefreshHint();
    emit SelectionChanged(0);
}

void TNumbersFrame::ClearNumbers() {
    D->Model.Clear();
    RefreshAllButtons();
    RefreshHint();
    emit SelectionChanged(0);
}

// Numbers outside the model's positions are ignored. No SelectionChanged is emitted, even when
// disabling cleared a selected number.
void TNumbersFrame::SetDisabled(int number, bool disabled) {
    if (!D->Model.SetDisabled(number, disabled)) return;
    RefreshButton(number);
    RefreshHint();
}

int TNumbersFrame::RemainingCount() const {
    return D->Model.RemainingCount();
}

std::vector<int> TNumbersFrame::SelectedNumbers() const {
    return D->Model.SelectedNumbers();
}

QString TNumbersFrame::HintText() const {
    return QString::fromStdString(D->Model.HintText());
}

} // namespace corvina::ui
