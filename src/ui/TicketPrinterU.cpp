/*
 * Gathers a covering's blocks and draws ticket slips with QPainter. CoveringBlocks lists the block
 * numbers, and PrepareTicketPrinter sets up A4 full-page paper. PaintSlip draws one slip's marks
 * and PaintSpots their faint outlines for previews. PrintTickets puts each slip of a layout on its
 * own page. Layout positions are millimetres from the paper's corner, scaled by pixelsPerMm from
 * the device's resolution.
 */
#include "TicketPrinterU.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "core/nCkU.h"

namespace corvina::ui {

// The current covering lists blocks 1 to BlockCount, skipping null ones. The best covering decodes
// each rank of BestSnapshot into k points out of v, reusing one buffer; ranks that BlockFromRank
// rejects are skipped.
std::vector<TShortIntArray> CoveringBlocks(const TCoverClass& cover, TBlockKind kind,
                                           const TShortIntArray& mapping) {
    const int v = cover.Params.CurrentPointCount;
    const int k = cover.Params.CurrentBlockSize;
    std::vector<TShortIntArray> blocks;
    auto add = [&](const TShortIntArray& points) {
        blocks.push_back(mapping.empty() ? points : MapPoints(points, mapping));
    };
    if (kind == bkCurrent) {
        for (int i = 1; i <= cover.BlockCount(); ++i)
            if (const TCoveringBlock* block = cover.Block(i)) add(block->Points);
        return blocks;
    }
    // With no block size, no rank can be decoded, so the best covering gives an empty list.
    if (k < 1) return blocks;
    TShortIntArray points(static_cast<size_t>(k), 0);
    for (int32_t rank : cover.BestSnapshot())
        if (BlockFromRank(rank, v, points)) add(points);
    return blocks;
}

void PrepareTicketPrinter(QPrinter& printer) {
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setFullPage(true);
}

void PaintSlip(QPainter& painter, const printing::TTicketSlip& slip,
               const printing::TMarkLook& look, double pixelsPerMm) {
    using namespace printing;
    // Transparency is clamped to 0–100 and turned into integer alpha: 0 gives 255, 25 gives 255 *
    // 75 / 100 = 191, and 100 gives 0.
    const int alpha = 255 * (100 - std::clamp(look.Transparency, 0, 100)) / 100;
    const QColor ink(0, 0, 0, alpha);
    // The mark's size in millimetres becomes device pixels, the same for every mark of the slip.
    const double w = look.Width * pixelsPerMm, h = look.Height * pixelsPerMm;
    const double r = look.Radius * pixelsPerMm;
    const QString letter = QString::fromStdString(look.Letter);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    QFont font = painter.font();
    if (look.Type == MarkLetter && !letter.isEmpty() && h >= 1) {
        // Sized to the box's height first, then narrowed until the letter fits its width.
        font.setPixelSize(std::max(1, static_cast<int>(h)));
        const double advance = QFontMetricsF(font, painter.device()).horizontalAdvance(letter);
        // Advance grows with pixel size, so h * w / advance is the size at which the letter's
        // width equals w. For example, h 40, w 30 and advance 60 give 20.
        if (advance > w && advance > 0)
            font.setPixelSize(std::max(1, static_cast<int>(h * w / advance)));
        painter.setFont(font);
        painter.setPen(ink);
    }
    for (const TTicketMark& m : slip.Marks) {
        // The box is centred on the mark's position.
        const QRectF box(m.X * pixelsPerMm - w / 2, m.Y * pixelsPerMm - h / 2, w, h);
        switch (look.Type) {
        case MarkEllipse:
            painter.drawEllipse(box);
            break;
        case MarkRoundRect:
            painter.drawRoundedRect(box, r, r);
            break;
        case MarkLetter:
            painter.drawText(box, Qt::AlignCenter, letter);
            break;
        // Every other mark type is drawn as a filled rectangle.
        default:
            painter.fillRect(box, ink);
            break;
        }
    }
    painter.restore();
}

void PaintSpots(QPainter& painter, const printing::TTicketSlip& slip,
                const printing::TMarkLook& look, double pixelsPerMm) {
    const double w = look.Width * pixelsPerMm, h = look.Height * pixelsPerMm;
    painter.save();
    // A light grey pen with no brush draws outlines only, so previews stay distinct from painted
    // marks.
    painter.setPen(QColor(190, 190, 190));
    painter.setBrush(Qt::NoBrush);
    for (const printing::TTicketMark& m : slip.Spots)
        painter.drawRect(QRectF(m.X * pixelsPerMm - w / 2, m.Y * pixelsPerMm - h / 2, w, h));
    painter.restore();
}

bool PrintTickets(QPrinter& printer, const printing::TTicketLayout& layout) {
    // Nothing to print returns false before any page is started.
    if (!layout.Ok() || layout.Slips.empty()) return false;
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // resolution() is dots per inch, and 25.4 mm make an inch: 600 dpi gives about 23.6 pixels per
    // millimetre.
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (size_t i = 0; i < layout.Slips.size(); ++i) {
        // A new page comes before every slip but the first, so no blank page trails the last slip.
        if (i > 0) printer.newPage();
        PaintSlip(painter, layout.Slips[i], layout.Look, pixelsPerMm);
    }
    // The result of end() is returned, so a failure while finishing the job shows as false.
    return painter.end();
}

} // namespace corvina::ui
