#pragma once
// Editing a game slip set-up: the working record of the set-up window, the defaults of
// a new set-up, the count changes that keep every list the right length, the grid
// helper that places a field's numbers, and where every mark lands on paper.
#include <cstdint>
#include <string>
#include <vector>

#include "printing/GameSlipSetupU.h"

namespace corvina::printing {

// The editor's ranges (the reader accepts wider ones).
inline constexpr int32_t MaxEditFields = 2;
inline constexpr int32_t MinEditBalls = 2;

// Numbers laid out in a grid, from the panel's origin: number 1 at (FirstX, FirstY),
// Columns numbers to a row. By rows, 1..Columns fill the first row, the next numbers
// the next row; by columns, numbers run down the first column (as many rows as the
// count needs with that many columns), then down the next one.
struct TNumberGrid {
    double FirstX = 3, FirstY = 3;
    int32_t Columns = 7;
    double ColumnSpacing = 5, RowSpacing = 4;
    bool ByRows = true;
};

// Positions of `count` numbers in the grid (Columns below 1 counts as 1).
TPointsList GridPoints(const TNumberGrid& grid, int32_t count);

// Panels side by side (or one below the other): panel n at First + (n - 1) * Step.
struct TPanelSpacing {
    double FirstX = 0, FirstY = 0, StepX = 40, StepY = 0;
};

// One mark on paper, in millimetres from the paper's top-left corner (the rule of
// GameSlipSetupU.h): its centre and size.
struct TPaperMark {
    enum TKind : uint8_t { mkNumber, mkPanelMark, mkExtraMark } Kind = mkNumber;
    int32_t Panel = 0;  // 1-based; 0 for an extra mark
    int32_t Field = 0;  // 1-based, numbers only
    int32_t Number = 0; // the number, or the mark's 1-based index
    double X = 0, Y = 0, Width = 0, Height = 0;
};

// Every number and mark of the set-up on paper, panel by panel, then the extra marks.
std::vector<TPaperMark> PaperLayout(const TPresetListRecord& setup);

class TGameSlipEditor {
  public:
    // A usable set-up of the given name, in millimetres: one field 6 of 49, five panels
    // side by side, numbers in a 7-column grid, a filled rectangular mark.
    static TPresetListRecord NewSetup(const std::string& name);
    // The grid a field's numbers get by default in a panel: field 1 at the top, a
    // later field below the numbers of the field before it.
    static TNumberGrid DefaultGrid(const TPresetListRecord& setup, int32_t field);

    TGameSlipEditor() = default;
    void StartNew(const std::string& name) { Working = NewSetup(name); }
    void Load(const TPresetListRecord& setup) { Working = setup; }
    TPresetListRecord& Setup() { return Working; }
    const TPresetListRecord& Setup() const { return Working; }

    // The count changes clamp to the editor's ranges and return the value taken; lists
    // grow with default positions and shrink from the end. A field's drawn balls stay
    // below its total.
    int32_t SetTotalFields(int32_t count);               // 1..MaxEditFields
    int32_t SetTotalBalls(int32_t field, int32_t count); // MinEditBalls..MaxSetupBalls
    int32_t SetDrawnBalls(int32_t field, int32_t count); // 1..min(12, total - 1)
    // A new panel copies the last one's numbers and marks, one step further on (the
    // step between the last two panels, or 40 to the right).
    int32_t SetTotalPanels(int32_t count); // 1..MaxSetupPanels
    int32_t SetTotalPanelMarks(int32_t count);
    int32_t SetTotalExtraMarks(int32_t count);

    // Places the numbers of one field (1-based) in one panel (1-based); false when
    // either does not exist.
    bool FillNumbers(int32_t panel, int32_t field, const TNumberGrid& grid);
    // Gives every other panel the numbers and marks of this one (positions inside a
    // panel are the same on every panel of a real slip).
    bool CopyToAllPanels(int32_t panel);
    void PlacePanels(const TPanelSpacing& spacing);

    // What stops the working record from being saved as a usable set-up; empty when
    // nothing does.
    std::vector<std::string> Problems() const;

  private:
    TPresetListRecord Working;
};

} // namespace corvina::printing
