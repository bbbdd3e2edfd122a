/*
 * Scrolls one line of text leftwards by painting it at a negative horizontal offset that a 20 ms
 * timer advances according to the time actually passed. SetText resets the offset and measures the
 * text, and a font change measures it again, so painting and stepping never have to measure. The
 * timer runs only while the widget is visible, has text and has a positive speed; the setters and
 * the show and hide events each recheck this through UpdateTimer. Once the offset passes the
 * text's width it drops back to zero.
 */
#include "MarqueeLabelU.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace corvina::ui {

namespace {
// About 50 frames a second: smooth movement at the news line's speed.
constexpr int FrameMs = 20;
} // namespace

TMarqueeLabel::TMarqueeLabel(QWidget* parent) : QWidget(parent) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00)); // maroon
    setPalette(colours);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Timer.setInterval(FrameMs);
    connect(&Timer, &QTimer::timeout, this, &TMarqueeLabel::Step);
}

void TMarqueeLabel::SetText(const QString& text) {
    FText = text;
    FOffset = 0;
    TextWidth = QFontMetricsF(font()).horizontalAdvance(FText);
    UpdateTimer();
    update();
}

void TMarqueeLabel::SetSpeed(int speed) {
    FSpeed = std::max(0, speed);
    UpdateTimer();
}

void TMarqueeLabel::SkipLeadingBlanks() {
    qsizetype blanks = 0;
    while (blanks < FText.size() && FText.at(blanks).isSpace()) ++blanks;
    // The offset becomes the width of the leading blanks, which puts the first non-blank character
    // at the left edge.
    FOffset = QFontMetricsF(font()).horizontalAdvance(FText.left(blanks));
    update();
}

QSize TMarqueeLabel::sizeHint() const {
    // Any width: the strip decides; one line high.
    return {100, fontMetrics().height() + 4};
}

QSize TMarqueeLabel::minimumSizeHint() const {
    return {10, fontMetrics().height() + 4};
}

void TMarqueeLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        TextWidth = QFontMetricsF(font()).horizontalAdvance(FText);
}

void TMarqueeLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    // Starting the rectangle at -FOffset shifts the text left by the offset; the rectangle is as
    // wide as the text plus one pixel, not as wide as the widget.
    const QRectF area(-FOffset, 0, TextWidth + 1, height());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FText);
}

void TMarqueeLabel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UpdateTimer();
}

void TMarqueeLabel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    UpdateTimer();
}

void TMarqueeLabel::UpdateTimer() {
    // Nothing to move, or nobody to see it: no timer.
    const bool run = isVisible() && !FText.isEmpty() && FSpeed > 0;
    // SinceStep restarts only when the timer starts, so the first step does not count time spent
    // hidden or stopped.
    if (run && !Timer.isActive()) {
        SinceStep.start();
        Timer.start();
    } else if (!run) {
        Timer.stop();
    }
}

void TMarqueeLabel::Step() {
    // By the time passed, so that a late timer does not slow the text down.
    const double seconds = static_cast<double>(SinceStep.restart()) / 1000.0;
    // At speed 300 and a 20 ms step this adds 0.02 * 300 / 5 = 1.2 pixels.
    FOffset += seconds * FSpeed / 5.0;
    // Once the whole text has moved past the left edge, it starts again from the left edge.
    if (FOffset > TextWidth) FOffset = 0;
    update();
}

} // namespace corvina::ui
