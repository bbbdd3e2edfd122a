/*
 * Turns a game slip set-up and a covering's blocks into a layout in millimetres. BuildTicketLayout
 * checks the set-up with CheckSetup, then the blocks against field 1 with CheckBlocks, and only
 * then fills in the mark's look and the slips. Blocks are dealt to panels in order, one slip's
 * worth of panels at a time, and every slip also gets all the extra marks. A failed check returns
 * with Error set and no slips. A last pass refuses the whole layout when any size or position lies
 * beyond MaxPaperMm.
 */
#include "TicketLayoutU.h"

#include <algorithm>
#include <cmath>

#include "core/StringU.h"

namespace corvina::printing {

namespace {

// Checks what BuildTicketLayout needs before it indexes: Fields[0] and Panels[0] must exist and
// both multipliers must be positive; the negated comparisons also refuse NaN multipliers, since
// NaN > 0 is false.
std::string CheckSetup(const TPresetListRecord& s) {
    const char* name = s.PresetName.c_str();
    if (s.Fields.empty() || s.Fields[0].TotalBalls < 1)
        return FormatText("The game slip set-up '%s' has no field to mark.", name);
    if (s.Panels.empty()) return FormatText("The game slip set-up '%s' has no panel.", name);
    if (!(s.MultiplierX > 0) || !(s.MultiplierY > 0))
        return FormatText("The game slip set-up '%s' needs multipliers above 0.", name);
    return {};
}

// Relies on CheckSetup having passed, so Fields[0] exists; returns a message for the first block
// whose size is above TotalBalls or below DrawnBalls, or that holds a number outside
// 1..TotalBalls. For example, with 49 balls and 6 drawn, a block of 5 numbers, or one holding 0 or
// 50, is refused.
std::string CheckBlocks(const TPresetListRecord& s, const std::vector<TShortIntArray>& blocks) {
    const TSlipField& field = s.Fields[0];
    for (size_t b = 0; b < blocks.size(); ++b) {
        const int number = static_cast<int>(b) + 1;
        const int k = static_cast<int>(blocks[b].size());
        if (k > field.TotalBalls)
            return FormatText("Block %d has %d numbers, more than the %d numbers of field 1 of "
                              "the slip.",
                              number, k, field.TotalBalls);
        if (k < field.DrawnBalls)
            return FormatText("Block %d has %d numbers, fewer than the %d numbers a ticket "
                              "takes on field 1 of the slip.",
                              number, k, field.DrawnBalls);
        for (int8_t n : blocks[b])
            if (n < 1 || n > field.TotalBalls)
                return FormatText("Block %d holds the number %d, which is not on field 1 of the "
                                  "slip (numbers 1 to %d).",
                                  number, static_cast<int>(n), field.TotalBalls);
    }
    return {};
}

} // namespace

TTicketLayout BuildTicketLayout(const TPresetListRecord* setup,
                                const std::vector<TShortIntArray>& blocks) {
    TTicketLayout layout;
    // Set before any check, so even an error layout reports how many blocks the covering has.
    layout.Blocks = static_cast<int>(blocks.size());
    if (!setup) {
        layout.Error = "No game slip set-up has been chosen.";
        return layout;
    }
    const TPresetListRecord& s = *setup;
    layout.Error = CheckSetup(s);
    if (!layout.Ok()) return layout;
    // Set before the blocks are checked, so an empty covering still reports the slip's panel
    // count.
    layout.PanelsPerSlip = static_cast<int>(s.Panels.size());
    if (blocks.empty()) {
        layout.Error = "The covering has no blocks to print.";
        return layout;
    }
    layout.Error = CheckBlocks(s, blocks);
    if (!layout.Ok()) return layout;

    const double mx = s.MultiplierX, my = s.MultiplierY;
    layout.Look.Type = s.MarkType;
    layout.Look.Width = s.MarkWidth * mx;
    layout.Look.Height = s.MarkHeight * my;
    layout.Look.Radius = s.MarkRadius * mx;
    layout.Look.Letter = s.MarkLetter;
    layout.Look.Transparency = std::clamp(s.MarkTransparency, 0, 100);

    size_t largest = 0;
    for (const TShortIntArray& block : blocks) largest = std::max(largest, block.size());
    // Only the largest block decides the note: with 6 drawn and blocks of 6 and 8 numbers, the
    // note names 8.
    if (static_cast<int>(largest) > s.Fields[0].DrawnBalls)
        layout.Note = FormatText("Blocks of %d numbers on a field of %d drawn numbers are system "
                                 "bets: print them only on slips that take system bets.",
                                 static_cast<int>(largest), s.Fields[0].DrawnBalls);

    const size_t perSlip = s.Panels.size();
    // Each pass fills one slip with up to perSlip blocks; for example, 10 blocks on 4-panel slips
    // give slips starting at blocks 1, 5 and 9, and the last has BlockCount 2, leaving panels 3
    // and 4 unmarked.
    for (size_t first = 0; first < blocks.size(); first += perSlip) {
        TTicketSlip slip;
        slip.FirstBlock = static_cast<int>(first) + 1;
        slip.BlockCount = static_cast<int>(std::min(perSlip, blocks.size() - first));
        for (int p = 0; p < slip.BlockCount; ++p) {
            const TPanelRecord& panel = s.Panels[static_cast<size_t>(p)];
            const double ox = s.TopX + panel.TopX, oy = s.TopY + panel.TopY;
            for (int8_t n : blocks[first + static_cast<size_t>(p)]) {
                // CheckBlocks has kept n at 1 or above, so at is a 0-based index; the panel's
                // position list for field 1 can still be shorter than TotalBalls, which the next
                // test catches.
                const size_t at = static_cast<size_t>(n) - 1;
                if (panel.Numbers.empty() || at >= panel.Numbers[0].size()) {
                    // Slips built so far are dropped, so that an error layout holds no slips.
                    layout.Slips.clear();
                    layout.Error = FormatText("The game slip set-up '%s' has no position for "
                                              "number %d in panel %d.",
                                              s.PresetName.c_str(), static_cast<int>(n), p + 1);
                    return layout;
                }
                const TSlipPoint& at1 = panel.Numbers[0][at];
                slip.Marks.push_back({(ox + at1.X) * mx, (oy + at1.Y) * my, TTicketMarkKind::Number,
                                      p + 1, static_cast<int>(n)});
            }
            // Spots hold every field-1 position of a used panel, numbered from 1, whether that
            // number is marked or not.
            if (!panel.Numbers.empty())
                for (size_t j = 0; j < panel.Numbers[0].size(); ++j) {
                    const TSlipPoint& at = panel.Numbers[0][j];
                    slip.Spots.push_back({(ox + at.X) * mx, (oy + at.Y) * my,
                                          TTicketMarkKind::Number, p + 1, static_cast<int>(j) + 1});
                }
            for (const TSlipPoint& m : panel.Marks)
                slip.Marks.push_back(
                    {(ox + m.X) * mx, (oy + m.Y) * my, TTicketMarkKind::PanelMark, p + 1, 0});
        }
        // Extra marks repeat on every slip and take only the slip's origin, with no panel offset.
        for (const TSlipPoint& m : s.ExtraMarks)
            slip.Marks.push_back(
                {(s.TopX + m.X) * mx, (s.TopY + m.Y) * my, TTicketMarkKind::ExtraMark, 0, 0});
        layout.Slips.push_back(std::move(slip));
    }
    // A set-up file may hold any number: keep what reaches the painter within reach of
    // paper, so that no size or position overflows on the way to device units.
    auto near = [](double mm) { return std::isfinite(mm) && std::abs(mm) <= MaxPaperMm; };
    // Runs after every slip is built, so a single far position anywhere empties the whole layout;
    // NaN and infinite values fail isfinite.
    bool fits = near(layout.Look.Width) && near(layout.Look.Height) && near(layout.Look.Radius);
    for (const TTicketSlip& slip : layout.Slips) {
        for (const TTicketMark& m : slip.Marks) fits = fits && near(m.X) && near(m.Y);
        for (const TTicketMark& m : slip.Spots) fits = fits && near(m.X) && near(m.Y);
    }
    if (!fits) {
        layout.Slips.clear();
        layout.Error = FormatText("The game slip set-up '%s' places marks or sizes more than "
                                  "%d mm from the paper.",
                                  s.PresetName.c_str(), static_cast<int>(MaxPaperMm));
    }
    return layout;
}

} // namespace corvina::printing
