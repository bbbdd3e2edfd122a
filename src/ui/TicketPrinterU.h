#pragma once
// Paints laid-out tickets: each slip on its own page, every mark black, drawn as the
// set-up's mark type, centred on its position, with the set-up's transparency.
// Positions are measured from the paper's corner, so printers print full page.
#include <vector>

#include "core/CoverU.h"
#include "core/TypesU.h"
#include "printing/TicketLayoutU.h"
#include "ui/BlockPagesU.h"

class QPainter;
class QPrinter;

namespace corvina::ui {

// The numbers of every block of the current or the best covering, mapped through
// `mapping` ("My numbers"; empty: as they are), in the covering's order.
std::vector<TShortIntArray> CoveringBlocks(const TCoverClass& cover, TBlockKind kind,
                                           const TShortIntArray& mapping);

// A4, portrait, full page: what the tickets are printed on unless the user chooses
// another paper in the print dialog.
void PrepareTicketPrinter(QPrinter& printer);

// Paints one slip's marks; `pixelsPerMm` converts the layout's millimetres to the
// painter's coordinates, whose origin is the paper's top-left corner.
void PaintSlip(QPainter& painter, const printing::TTicketSlip& slip,
               const printing::TMarkLook& look, double pixelsPerMm);

// The slip's number positions as faint outlines of the mark, for previews on screen.
void PaintSpots(QPainter& painter, const printing::TTicketSlip& slip,
                const printing::TMarkLook& look, double pixelsPerMm);

// Every slip of `layout` on its own page of `printer`. False when there is nothing
// to print or the printer cannot be painted on.
bool PrintTickets(QPrinter& printer, const printing::TTicketLayout& layout);

} // namespace corvina::ui
