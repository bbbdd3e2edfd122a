/*
 * Builds the value widget: a QSlider between "-" and "+" tool buttons above a label, plus a
 * context menu of steps and presets, all held in TImpl behind D. Every command ends in
 * SetPosition, which clamps the value; the slider's valueChanged then refreshes the label and
 * emits PositionChanged. SetRange is the one path that moves the slider with its signals blocked
 * and emits PositionChanged itself. The label shows the text callback's result when one is set,
 * otherwise the number followed by Suffix.
 */
#include "TrackBarFrameU.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <cstdint>

namespace corvina::ui {

struct TTrackBarFrame::TImpl {
    QSlider* Slider = nullptr;
    QToolButton* Minus = nullptr;
    QToolButton* Plus = nullptr;
    QLabel* Label = nullptr;
    QMenu* Menu = nullptr;
    // Def is the target of ToDefault and matches the slider's starting 50; it is only clamped when
    // applied.
    int Def = 50;
    QString Suffix;
    std::function<QString(int)> Text;
};

TTrackBarFrame::TTrackBarFrame(QWidget* parent) : QWidget(parent), D(new TImpl) {
    D->Slider = new QSlider(Qt::Horizontal, this);
    D->Slider->setObjectName("tbrValue");
    D->Slider->setRange(0, 100);
    D->Slider->setValue(50);
    D->Slider->setTickInterval(10);
    D->Slider->setTickPosition(QSlider::TicksBelow);
    D->Slider->setPageStep(10);

    QFont bold = font();
    bold.setBold(true);
    // The buttons are square, sized from the bold font's height plus 2 pixels.
    const int side = QFontMetrics(bold).height() + 2;
    auto makeButton = [&](const char* name, const QString& caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setFont(bold);
        b->setFixedSize(side, side);
        b->setAutoRaise(false);
        return b;
    };
    D->Minus = makeButton("btnMinus", "-");
    D->Plus = makeButton("btnPlus", "+");

    D->Label = new QLabel(this);
    D->Label->setObjectName("lblValue");
    D->Label->setAlignment(Qt::AlignCenter);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    grid->addWidget(D->Minus, 0, 0, Qt::AlignVCenter);
    grid->addWidget(D->Slider, 0, 1);
    grid->addWidget(D->Plus, 0, 2, Qt::AlignVCenter);
    grid->addWidget(D->Label, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // At least 16 average characters wide, so the slider keeps a usable length in narrow layouts.
    setMinimumWidth(QFontMetrics(font()).averageCharWidth() * 16);

    D->Menu = new QMenu(this);
    D->Menu->setObjectName("mnuValue");
    auto addCommand = [this](const char* name, const QString& caption, auto command) {
        QAction* a = D->Menu->addAction(caption);
        a->setObjectName(name);
        // The frame is the connection's context, so the menu commands disconnect when it is
        // destroyed.
        connect(a, &QAction::triggered, this, command);
    };
    addCommand("actDecrease", "Decrease", [this] { Decrease(1); });
    addCommand("actIncrease", "Increase", [this] { Increase(1); });
    addCommand("actDecrease10", "Decrease by x10", [this] { Decrease(10); });
    addCommand("actIncrease10", "Increase by x10", [this] { Increase(10); });
    D->Menu->addSeparator();
    addCommand("actDefault", "Default", [this] { ToDefault(); });
    addCommand("actMinimum", "Minimum", [this] { ToMinimum(); });
    addCommand("actMaximum", "Maximum", [this] { ToMaximum(); });

    connect(D->Minus, &QToolButton::clicked, this, [this] { Decrease(1); });
    connect(D->Plus, &QToolButton::clicked, this, [this] { Increase(1); });
    // valueChanged fires only on a real change, which covers buttons, menu, keyboard and dragging
    // alike.
    connect(D->Slider, &QSlider::valueChanged, this, [this](int position) {
        RefreshLabel();
        emit PositionChanged(position);
    });
    // The label is filled once here, because no valueChanged has fired yet.
    RefreshLabel();
}

TTrackBarFrame::~TTrackBarFrame() {
    // The widgets are children of this frame and are deleted by Qt, so deleting D frees only the
    // struct.
    delete D;
}

void TTrackBarFrame::contextMenuEvent(QContextMenuEvent* event) {
    // exec blocks until the menu closes, and the chosen action runs its command before that.
    D->Menu->exec(event->globalPos());
}

void TTrackBarFrame::RefreshLabel() {
    D->Label->setText(LabelText());
}

void TTrackBarFrame::SetRange(int min, int max) {
    // An inverted range changes nothing and signals nothing.
    if (max < min) return;
    const int old = D->Slider->value();
    // The mean in 64 bits: min + max may not fit an int.
    const int middle = static_cast<int>((static_cast<int64_t>(min) + max) / 2);
    {
        // Blocked because setRange may clamp, and setValue may move, each of which would signal
        // separately. One PositionChanged follows instead. For example, 0–100 at 30 becomes
        // SetRange(10, 20), the position moves to 15 and 15 is emitted.
        const QSignalBlocker block(D->Slider);
        D->Slider->setRange(min, max);
        D->Slider->setValue(middle);
    }
    RefreshLabel();
    // Compared with the position before the call, so a range whose middle equals the old value
    // emits nothing.
    if (middle != old) emit PositionChanged(middle);
}

int TTrackBarFrame::Minimum() const {
    return D->Slider->minimum();
}

int TTrackBarFrame::Maximum() const {
    return D->Slider->maximum();
}

int TTrackBarFrame::Position() const {
    return D->Slider->value();
}

void TTrackBarFrame::SetPosition(int position) {
    // QSlider clamps and signals only a change.
    D->Slider->setValue(std::clamp(position, Minimum(), Maximum()));
}

void TTrackBarFrame::SetDefault(int value) {
    D->Def = value;
}

int TTrackBarFrame::Default() const {
    return D->Def;
}

void TTrackBarFrame::SetSuffix(const QString& suffix) {
    D->Suffix = suffix;
    RefreshLabel();
}

void TTrackBarFrame::SetTextCallback(std::function<QString(int)> callback) {
    D->Text = std::move(callback);
    RefreshLabel();
}

QString TTrackBarFrame::LabelText() const {
    const int p = Position();
    return D->Text ? D->Text(p) : QString::number(p) + D->Suffix;
}

void TTrackBarFrame::Increase(int step) {
    // Summed in 64 bits so that Position() + step cannot overflow near INT_MAX. For example, 95 +
    // 10 with a maximum of 100 gives 100.
    SetPosition(
        static_cast<int>(std::min<int64_t>(static_cast<int64_t>(Position()) + step, Maximum())));
}

void TTrackBarFrame::Decrease(int step) {
    // The same in the other direction: 5 - 10 with a minimum of 0 gives 0.
    SetPosition(
        static_cast<int>(std::max<int64_t>(static_cast<int64_t>(Position()) - step, Minimum())));
}

void TTrackBarFrame::ToDefault() {
    // A default outside the current range is clamped by SetPosition.
    SetPosition(D->Def);
}

void TTrackBarFrame::ToMinimum() {
    SetPosition(Minimum());
}

void TTrackBarFrame::ToMaximum() {
    SetPosition(Maximum());
}

} // namespace corvina::ui
