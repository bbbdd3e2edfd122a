/*
 * Draws game slips in three widgets. TSlipView asks printing::PaperLayout for the marks of a
 * stored set-up and fits their extent into the widget. It then paints in passes: the paper area,
 * the panels' outlines, and the number boxes and marks, so later passes land on top. TExampleSlip
 * paints a fixed example slip in its own design coordinates and needs no set-up.
 * TfrmGameSlipPreview puts a help text and a TExampleSlip side by side, at equal stretch. DrawMark
 * is shared by the pass over number boxes and the pass over other marks.
 */
#include "ui/GameSlipPreviewU.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBrowser>
#include <algorithm>
#include <cmath>

#include "printing/GameSlipEditU.h"

namespace corvina::ui {

using printing::TMarkType;
using printing::TPaperMark;

namespace {

// One mark in its look (the rule of GameSlipSetupU.h), in a rectangle already scaled.
void DrawMark(QPainter& painter, const QRectF& box, const printing::TPresetListRecord& s,
              double scale) {
    // The transparency is clamped to 0..100 and turned into alpha. For example, 30 gives 0.7, and
    // 100 makes the mark invisible.
    const int transparency = std::clamp(s.MarkTransparency, 0, 100);
    QColor ink(Qt::black);
    ink.setAlphaF((100 - transparency) / 100.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    switch (static_cast<TMarkType>(s.MarkType)) {
    case TMarkType::FilledEllipse:
        painter.drawEllipse(box);
        break;
    case TMarkType::RoundedRect: {
        // The radius is scaled like the box: the set-up's radius times MultiplierX times the pixel
        // scale. A negative result becomes 0.
        const double r = std::max(0.0, s.MarkRadius * s.MultiplierX * scale);
        painter.drawRoundedRect(box, r, r);
        break;
    }
    case TMarkType::Letter: {
        // Only the first character is used; an empty letter draws nothing.
        const QString letter = QString::fromStdString(s.MarkLetter).left(1);
        QFont font = painter.font();
        // The pixel size follows the box height, with at least 1 so a tiny box still gives a valid
        // font size.
        font.setPixelSize(std::max(1, static_cast<int>(box.height())));
        painter.setFont(font);
        // Text is drawn with the pen, not the brush, so the ink goes on the pen here.
        painter.setPen(ink);
        painter.drawText(box, Qt::AlignCenter, letter);
        break;
    }
    // Any other MarkType value, including one outside the enum, draws a filled rectangle.
    default:
        painter.drawRect(box);
    }
}

} // namespace

TSlipView::TSlipView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(240, 160);
    setAutoFillBackground(false);
}

void TSlipView::SetSetup(const printing::TPresetListRecord& setup) {
    // Stores its own copy and only schedules a repaint; the layout is worked out at paint time.
    Setup = setup;
    update();
}

void TSlipView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    // The marks are recomputed from the stored set-up on every paint.
    const std::vector<TPaperMark> marks = printing::PaperLayout(Setup);
    if (marks.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, tr("Nothing to show yet."));
        return;
    }
    // The area the marks use on paper, from the paper's corner, with a margin.
    double right = 1, bottom = 1;
    // X and Y are centres, so each extent adds half the size; abs lets a negative size still
    // count. Starting at 1 keeps the divisor below above 0. For example, a mark at X 100 with
    // width 8 gives right 104, then 109 with the margin.
    for (const TPaperMark& m : marks) {
        right = std::max(right, m.X + std::abs(m.Width) / 2);
        bottom = std::max(bottom, m.Y + std::abs(m.Height) / 2);
    }
    right += 5;
    bottom += 5;
    // The scale fits both dimensions inside a 5-pixel border on each side. For a widget 520 wide
    // and right 109, that is 510/109, about 4.68, unless the height gives less.
    const double scale = std::min((width() - 10) / right, (height() - 10) / bottom);
    // A widget under 10 pixels gives a zero or negative scale and the paint stops after the
    // background. The negated test also stops on NaN.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    painter.translate(5, 5);
    painter.fillRect(QRectF(0, 0, right * scale, bottom * scale), QColor(255, 250, 235));
    painter.setPen(QColor(200, 120, 60));
    painter.drawRect(QRectF(0, 0, right * scale, bottom * scale));

    // The panels' outlines: around their numbers and marks.
    std::vector<QRectF> panels(Setup.Panels.size());
    // Each panel's outline is the union of its marks' boxes. Panel numbers are 1-based; marks with
    // panel 0 or a panel past Setup.Panels belong to no outline. A default QRectF is null, so the
    // first box starts the union.
    for (const TPaperMark& m : marks) {
        const QRectF box((m.X - m.Width / 2) * scale, (m.Y - m.Height / 2) * scale, m.Width * scale,
                         m.Height * scale);
        if (m.Panel >= 1 && static_cast<size_t>(m.Panel) <= panels.size()) {
            QRectF& p = panels[static_cast<size_t>(m.Panel) - 1];
            p = p.isNull() ? box : p.united(box);
        }
    }
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < panels.size(); ++i) {
        if (panels[i].isNull()) continue;
        // The outline gets 4 pixels of padding. The label goes 16 up and then 12 down, which puts
        // its baseline 4 pixels above the outline's top edge.
        const QRectF p = panels[i].adjusted(-4, -4, 4, 4);
        painter.setPen(QColor(200, 120, 60));
        painter.drawRect(p);
        painter.drawText(p.adjusted(0, -16, 0, 0).topLeft() + QPointF(0, 12),
                         QString::number(i + 1));
    }
    // Boxes with their numbers; marks drawn on the drawn numbers of each field.
    QFont small = painter.font();
    // Boxes are drawn after the outlines so they lie on top.
    for (const TPaperMark& m : marks) {
        const QRectF box((m.X - m.Width / 2) * scale, (m.Y - m.Height / 2) * scale, m.Width * scale,
                         m.Height * scale);
        if (m.Kind == TPaperMark::mkNumber) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QColor(220, 60, 60));
            painter.drawRect(box);
            // A number counts as drawn when it is at most its field's DrawnBalls (fields are
            // 1-based). In a 6-of-49 field, numbers 1 to 6 get marks, and only in panel 1. Other
            // numbers are printed when the box is at least 7 pixels tall, in a font 80 % of the
            // box height with at least 6 pixels.
            const bool drawn =
                m.Field >= 1 && static_cast<size_t>(m.Field) <= Setup.Fields.size() &&
                m.Number <= Setup.Fields[static_cast<size_t>(m.Field) - 1].DrawnBalls;
            if (drawn && m.Panel == 1) {
                DrawMark(painter, box, Setup, scale);
            } else if (box.height() >= 7) {
                small.setPixelSize(std::max(6, static_cast<int>(box.height() * 0.8)));
                painter.setFont(small);
                painter.drawText(box, Qt::AlignCenter, QString::number(m.Number));
            }
        } else {
            // Marks that are not numbers are always drawn in the mark's look.
            DrawMark(painter, box, Setup, scale);
        }
    }
}

TExampleSlip::TExampleSlip(QWidget* parent) : QWidget(parent) {
    setMinimumSize(300, 240);
}

void TExampleSlip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    // A slip of 3 x 2 panels, each of 7 x 7 numbers, in a fixed design space scaled
    // to the widget.
    const double designW = 420, designH = 330;
    // A uniform scale fits the 420 x 330 design into the widget. The translate comes before the
    // scale, so the centring offset is in widget pixels.
    const double scale = std::min(width() / designW, height() / designH);
    painter.translate((width() - designW * scale) / 2, (height() - designH * scale) / 2);
    painter.scale(scale, scale);

    const QColor orange(220, 110, 40), paper(255, 250, 235);
    const QRectF slip(30, 30, 370, 270);
    painter.setPen(QPen(orange, 1.5));
    painter.setBrush(paper);
    painter.drawRoundedRect(slip, 8, 8);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);

    // The slip's origin, measured from the paper's corner.
    painter.setPen(QPen(Qt::darkBlue, 1, Qt::DashLine));
    // Dashed lines run from the paper's edges to the slip corner at (30, 30), showing where TopX
    // and TopY are measured from.
    painter.drawLine(QPointF(0, 30), QPointF(30, 30));
    painter.drawLine(QPointF(30, 0), QPointF(30, 30));
    painter.setPen(Qt::darkBlue);
    painter.drawText(QPointF(34, 22), QStringLiteral("slip TopX, TopY"));

    const double panelW = 110, panelH = 110, gap = 10;
    // Only panels 1 and 2 have drawn numbers. The empty braces zero-fill the rest, and since
    // numbers start at 1, a 0 never matches and panels 3 to 6 stay unmarked.
    const int drawnInPanel[2][3][6] = {{{3, 11, 19, 27, 35, 43}, {1, 9, 17, 25, 40, 48}, {}},
                                       {{}, {}, {}}};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            // Columns are 120 apart and rows 130 apart (110 + 10 + 10, leaving room for the
            // caption). For example, row 1, column 2 starts at (280, 190).
            const QRectF panel(slip.left() + 10 + col * (panelW + gap),
                               slip.top() + 30 + row * (panelH + gap + 10), panelW, panelH);
            painter.setPen(QPen(orange, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(panel);
            painter.setPen(orange);
            painter.drawText(panel.topLeft() + QPointF(2, -4),
                             QStringLiteral("Panel %1").arg(row * 3 + col + 1));
            painter.setPen(QPen(Qt::darkBlue, 2));
            painter.drawPoint(panel.topLeft()); // the panel's origin
            for (int n = 1; n <= 49; ++n) {
                // The 7 x 7 grid is row-major. For example, n 10 gives row 1, column 2, a box at
                // the panel's corner plus (35, 20.5).
                const int r = (n - 1) / 7, c = (n - 1) % 7;
                const QRectF box(panel.left() + 6 + c * 14.5, panel.top() + 6 + r * 14.5, 10, 8);
                bool marked = false;
                for (int d : drawnInPanel[row][col]) marked = marked || d == n;
                if (marked) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(Qt::black);
                    painter.drawRect(box);
                } else {
                    painter.setPen(QPen(QColor(220, 60, 60), 0.8));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(box);
                }
            }
        }
    // Labels for the first panel's number 1 and the mark of number 3.
    painter.setPen(Qt::darkBlue);
    painter.drawText(QPointF(40, 316), QStringLiteral("number 1 = panel origin + (X, Y)"));
    painter.drawText(QPointF(250, 316), QStringLiteral("black: a mark"));
}

TfrmGameSlipPreview::TfrmGameSlipPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmGameSlipPreview"));
    // The window deletes itself when closed, so the opener keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("First Steps to a Game Slip"));
    auto* layout = new QHBoxLayout(this);
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("memText"));
    text->setReadOnly(true);
    text->setHtml(tr("<h3>First steps to a game slip</h3>"
                     "<p>A game slip is the paper form of a lottery. It holds one or more "
                     "<b>panels</b>; each panel is one ticket and holds the numbers of every "
                     "<b>field</b> of the game (for example 6 of 49, and 1 of 10 for a bonus "
                     "number).</p>"
                     "<p>Measure the slip with a ruler, in any unit you like. Then tell the "
                     "set-up:</p><ol>"
                     "<li>where the slip lies on the paper that goes into the printer (slip TopX, "
                     "TopY), and how many millimetres one of your units is (the multipliers: 1 for "
                     "millimetres, 10 for centimetres, 25.4 for inches);</li>"
                     "<li>where each panel starts, measured from the slip's top-left corner;</li>"
                     "<li>where the centre of every number's box lies, measured from its panel's "
                     "start. Numbers usually sit in a grid: give the first one, the columns and "
                     "the spacing, and the set-up fills in the rest;</li>"
                     "<li>the marks that are not numbers (for example \"quick pick\" or the number "
                     "of draws), inside a panel or anywhere on the slip;</li>"
                     "<li>how a mark looks: a filled box, an ellipse, a rounded box or a "
                     "letter, its size and how dark it prints.</li></ol>"
                     "<p>The last step draws the whole slip so that you can check it before "
                     "saving.</p>"));
    // Equal stretch gives the text and the picture half the width each.
    layout->addWidget(text, 1);
    auto* picture = new TExampleSlip(this);
    picture->setObjectName(QStringLiteral("imgSlip"));
    layout->addWidget(picture, 1);
    resize(860, 420);
}

} // namespace corvina::ui
