#pragma once
// Where the marks of a covering's tickets go on game slips: one block per panel, in
// the covering's order, as many slips as it takes. Positions are in millimetres from
// the top-left corner of the paper, so that any paint device can place them.
//
// Paper position of a set-up point: ((slip TopX + panel TopX + point X) * MultiplierX,
// (slip TopY + panel TopY + point Y) * MultiplierY); extra marks leave out the panel's
// origin. The mark's width and radius scale with MultiplierX, its height with
// MultiplierY, and a mark is centred on its position.
//
// What is marked:
// - every panel that holds a block: the block's numbers on field 1, and the panel's
//   own marks (the panel's "this panel is played" boxes); a second field stays blank;
// - every slip: the extra marks (slip-wide boxes such as the draw days);
// - panels of the last slip beyond the covering's end: nothing.
//
// What fits: the numbers must lie in 1..TotalBalls of field 1 and every one needs a
// position in its panel. A block with fewer numbers than field 1's DrawnBalls is not
// a valid ticket and is refused; one with more is a system bet, laid out but flagged
// in Note, since only some slips take system bets.
#include <cstdint>
#include <string>
#include <vector>

#include "core/TypesU.h"
#include "printing/GameSlipSetupU.h"

namespace corvina::printing {

enum class TTicketMarkKind : uint8_t { Number, PanelMark, ExtraMark };

// How far from the paper's corner a mark, or how large, a layout may be.
inline constexpr double MaxPaperMm = 10000;

struct TTicketMark {
    double X = 0, Y = 0; // centre, in mm from the paper's top-left corner
    TTicketMarkKind Kind = TTicketMarkKind::Number;
    int Panel = 0;  // 1-based panel of the slip; 0 for an extra mark
    int Number = 0; // the number marked; 0 for panel and extra marks
};

struct TTicketSlip {
    int FirstBlock = 0; // 1-based number in the covering of the block in panel 1
    int BlockCount = 0; // panels used on this slip
    std::vector<TTicketMark> Marks;
    // Every number position of field 1 in the panels used, marked or not: what a
    // preview draws faintly so that the marks can be checked against the slip.
    std::vector<TTicketMark> Spots;
};

// The look of every mark, with sizes in mm.
struct TMarkLook {
    uint8_t Type = 0; // 0 rectangle, 1 ellipse, 2 rounded rectangle, 3 letter
    double Width = 0, Height = 0, Radius = 0;
    std::string Letter;
    int Transparency = 0; // percent, 0 = opaque; kept within 0..100
};

inline constexpr uint8_t MarkRectangle = 0, MarkEllipse = 1, MarkRoundRect = 2, MarkLetter = 3;

struct TTicketLayout {
    std::vector<TTicketSlip> Slips;
    TMarkLook Look;
    int PanelsPerSlip = 0;
    int Blocks = 0;
    std::string Error; // why the covering cannot go on the set-up's slips; empty: it can
    std::string Note;  // worth saying before printing (system bets)
    bool Ok() const { return Error.empty(); }
};

// Lays out `blocks` (each block's numbers, already the numbers to mark) on the slips
// of `setup` (null: no set-up chosen). On an error the layout holds no slips.
TTicketLayout BuildTicketLayout(const TPresetListRecord* setup,
                                const std::vector<TShortIntArray>& blocks);

} // namespace corvina::printing
