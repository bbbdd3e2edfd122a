/*
 * Keeps a game slip set-up consistent while it is edited, and places its marks on paper.
 * TGameSlipEditor owns one working record. Its count setters clamp the new count, resize every
 * parallel list (Fields, each panel's Numbers and Marks, ExtraMarks) and set the matching Total
 * field, so SetupProblem's length checks keep holding. New number positions come from GridPoints
 * applied to DefaultGrid, which reads the first panel's earlier fields, so fields must be laid out
 * in ascending order.
 */
#include "printing/GameSlipEditU.h"

#include <algorithm>
#include <cmath>

namespace corvina::printing {

namespace {

// NewSetup puts its five panels at TopX 0, 40, 80, 120 and 160, and SetTotalPanels uses this step
// when only one panel exists.
constexpr double DefaultPanelStep = 40;

TSlipField& FieldAt(TPresetListRecord& s, int32_t field) {
    return s.Fields[static_cast<size_t>(field) - 1];
}

bool HasField(const TPresetListRecord& s, int32_t field) {
    return field >= 1 && field <= static_cast<int32_t>(s.Fields.size());
}

// Lengthens or shortens a field's numbers in every panel, new numbers at their place
// in the field's default grid.
void ResizeNumbers(TPresetListRecord& s, int32_t field) {
    // Stored positions are kept up to the new length, and only the added tail takes default
    // places. Going from 49 to 52 balls keeps 1..49 and puts 50..52 where a fresh 52-number grid
    // would. Going down to 40 drops 41..49. TotalBalls is read here, so the caller sets it first.
    const int32_t balls = FieldAt(s, field).TotalBalls;
    const TPointsList defaults = GridPoints(TGameSlipEditor::DefaultGrid(s, field), balls);
    for (TPanelRecord& panel : s.Panels) {
        // A panel lacking this field's list gets empty lists added, which then fill wholly from
        // the defaults.
        if (panel.Numbers.size() < static_cast<size_t>(field))
            panel.Numbers.resize(static_cast<size_t>(field));
        TPointsList& numbers = panel.Numbers[static_cast<size_t>(field) - 1];
        const size_t kept = std::min(numbers.size(), defaults.size());
        numbers.resize(defaults.size());
        std::copy(defaults.begin() + static_cast<std::ptrdiff_t>(kept), defaults.end(),
                  numbers.begin() + static_cast<std::ptrdiff_t>(kept));
    }
}

} // namespace

// Rows are derived so that the by-columns layout knows when to start the next column. With the
// default grid and 49 numbers, by rows i = 8 gives column 1, row 1, at (8, 7). By columns, rows =
// (49 + 6) / 7 = 7, and i = 8 also gives column 1, row 1. Ten numbers by columns give rows = 2, so
// they fill five columns of two.
TPointsList GridPoints(const TNumberGrid& grid, int32_t count) {
    TPointsList points;
    if (count <= 0) return points;
    const int32_t columns = std::max(grid.Columns, 1);
    const int32_t rows = (count + columns - 1) / columns;
    points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t column = grid.ByRows ? i % columns : i / rows;
        const int32_t row = grid.ByRows ? i / columns : i % rows;
        points.push_back(
            {grid.FirstX + column * grid.ColumnSpacing, grid.FirstY + row * grid.RowSpacing});
    }
    return points;
}

// Slip, panel and point offsets are added in set-up units and then scaled by the multipliers. With
// MultiplierX 10, a slip TopX of 0.5, a panel TopX of 4 and a number X of 0.3 give x = 4.8 * 10 =
// 48. Every mark has the same scaled width and height.
std::vector<TPaperMark> PaperLayout(const TPresetListRecord& s) {
    std::vector<TPaperMark> marks;
    const double w = s.MarkWidth * s.MultiplierX, h = s.MarkHeight * s.MultiplierY;
    auto add = [&](TPaperMark::TKind kind, int32_t panel, int32_t field, int32_t number, double x,
                   double y) {
        marks.push_back({kind, panel, field, number, x * s.MultiplierX, y * s.MultiplierY, w, h});
    };
    for (size_t p = 0; p < s.Panels.size(); ++p) {
        const TPanelRecord& panel = s.Panels[p];
        const double ox = s.TopX + panel.TopX, oy = s.TopY + panel.TopY;
        const int32_t pn = static_cast<int32_t>(p) + 1;
        for (size_t f = 0; f < panel.Numbers.size(); ++f)
            for (size_t j = 0; j < panel.Numbers[f].size(); ++j)
                add(TPaperMark::mkNumber, pn, static_cast<int32_t>(f) + 1,
                    static_cast<int32_t>(j) + 1, ox + panel.Numbers[f][j].X,
                    oy + panel.Numbers[f][j].Y);
        for (size_t i = 0; i < panel.Marks.size(); ++i)
            add(TPaperMark::mkPanelMark, pn, 0, static_cast<int32_t>(i) + 1, ox + panel.Marks[i].X,
                oy + panel.Marks[i].Y);
    }
    // Extra marks belong to no panel: only the slip's TopX and TopY offset them.
    for (size_t i = 0; i < s.ExtraMarks.size(); ++i)
        add(TPaperMark::mkExtraMark, 0, 0, static_cast<int32_t>(i) + 1, s.TopX + s.ExtraMarks[i].X,
            s.TopY + s.ExtraMarks[i].Y);
    return marks;
}

// One panel is built and copied five times with only TopX changed, so all five panels hold the
// same number positions. TotalPanels is set to match the list.
TPresetListRecord TGameSlipEditor::NewSetup(const std::string& name) {
    TPresetListRecord s;
    s.PresetName = name;
    s.TopX = 5;
    s.TopY = 10;
    s.MultiplierX = s.MultiplierY = 1; // millimetres
    s.TotalFields = 1;
    s.Fields = {{49, 6}};
    s.MarkType = static_cast<uint8_t>(TMarkType::FilledRect);
    s.MarkTransparency = 0;
    s.MarkWidth = 3;
    s.MarkHeight = 2;
    s.MarkRadius = 0.5;
    s.MarkLetter.assign(1, 'X'); // assign: GCC 12 misreads a literal here (-Wrestrict)
    TPanelRecord panel;
    panel.Numbers.push_back(GridPoints(TNumberGrid{}, 49));
    for (int i = 0; i < 5; ++i) {
        panel.TopX = i * DefaultPanelStep;
        s.Panels.push_back(panel);
    }
    s.TotalPanels = 5;
    return s;
}

// Only the first panel is read. For field 1 with 49 numbers in the default grid, the last row lies
// at Y = 3 + 6 * 4 = 27. Field 2 then starts at FirstY = 27 + 2 * 4 = 35, leaving one empty row.
// Fields missing from that panel are skipped.
TNumberGrid TGameSlipEditor::DefaultGrid(const TPresetListRecord& s, int32_t field) {
    TNumberGrid grid;
    if (field <= 1 || s.Panels.empty()) return grid;
    const TPanelRecord& panel = s.Panels.front();
    double lowest = grid.FirstY;
    for (int32_t f = 0; f < field - 1 && f < static_cast<int32_t>(panel.Numbers.size()); ++f)
        for (const TSlipPoint& p : panel.Numbers[static_cast<size_t>(f)])
            lowest = std::max(lowest, p.Y);
    grid.FirstY = lowest + 2 * grid.RowSpacing;
    return grid;
}

// Fields is resized before any layout, so ResizeNumbers sees each added field's balls; an added
// field gets 10 balls with 1 drawn. Only the added fields are laid out, in ascending order, since
// DefaultGrid reads the fields before them. Shrinking just drops the last fields.
int32_t TGameSlipEditor::SetTotalFields(int32_t count) {
    count = std::clamp(count, 1, MaxEditFields);
    const int32_t old = static_cast<int32_t>(Working.Fields.size());
    Working.Fields.resize(static_cast<size_t>(count), TSlipField{10, 1});
    Working.TotalFields = count;
    for (TPanelRecord& panel : Working.Panels) panel.Numbers.resize(static_cast<size_t>(count));
    for (int32_t f = old + 1; f <= count; ++f) ResizeNumbers(Working, f);
    return count;
}

int32_t TGameSlipEditor::SetTotalBalls(int32_t field, int32_t count) {
    if (!HasField(Working, field)) return 0;
    count = std::clamp(count, MinEditBalls, MaxSetupBalls);
    TSlipField& f = FieldAt(Working, field);
    f.TotalBalls = count;
    // With count at least MinEditBalls, the upper bound is at least 1, so std::clamp's bounds stay
    // ordered. Lowering the total to 5 leaves at most 4 drawn.
    f.DrawnBalls = std::clamp(f.DrawnBalls, 1, std::min(MaxSetupDrawn, count - 1));
    ResizeNumbers(Working, field);
    return count;
}

int32_t TGameSlipEditor::SetDrawnBalls(int32_t field, int32_t count) {
    if (!HasField(Working, field)) return 0;
    TSlipField& f = FieldAt(Working, field);
    // max(1, ...) covers a loaded field with a single ball, whose total - 1 is 0. Without it the
    // upper bound would fall below the lower, which std::clamp does not allow.
    f.DrawnBalls = std::clamp(count, 1, std::max(1, std::min(MaxSetupDrawn, f.TotalBalls - 1)));
    return f.DrawnBalls;
}

int32_t TGameSlipEditor::SetTotalPanels(int32_t count) {
    count = std::clamp(count, 1, MaxSetupPanels);
    auto& panels = Working.Panels;
    // The reader accepts zero panels. Building one here from the default grids and the current
    // mark count gives the loop below a last panel to copy.
    if (panels.empty()) {
        TPanelRecord first;
        for (size_t f = 0; f < Working.Fields.size(); ++f)
            first.Numbers.push_back(GridPoints(DefaultGrid(Working, static_cast<int32_t>(f) + 1),
                                               Working.Fields[f].TotalBalls));
        first.Marks.resize(static_cast<size_t>(std::max(Working.TotalPanelMarks, 0)));
        panels.push_back(first);
    }
    // Each new panel repeats the last spacing: panels at TopX 0 and 45 give the next at 90. `last`
    // is only read before the push_back that may reallocate.
    while (static_cast<int32_t>(panels.size()) < count) {
        const TPanelRecord& last = panels.back();
        double stepX = DefaultPanelStep, stepY = 0;
        if (panels.size() >= 2) {
            const TPanelRecord& before = panels[panels.size() - 2];
            stepX = last.TopX - before.TopX;
            stepY = last.TopY - before.TopY;
        }
        TPanelRecord next = last;
        next.TopX += stepX;
        next.TopY += stepY;
        panels.push_back(std::move(next));
    }
    // Only shrinks; after growing, the list already has `count` panels.
    panels.resize(static_cast<size_t>(count));
    Working.TotalPanels = count;
    return count;
}

int32_t TGameSlipEditor::SetTotalPanelMarks(int32_t count) {
    count = std::clamp(count, 0, MaxSetupMarks);
    // Every panel gets the same mark count, as SetupProblem demands.
    for (TPanelRecord& panel : Working.Panels) panel.Marks.resize(static_cast<size_t>(count));
    Working.TotalPanelMarks = count;
    return count;
}

int32_t TGameSlipEditor::SetTotalExtraMarks(int32_t count) {
    count = std::clamp(count, 0, MaxSetupMarks);
    Working.ExtraMarks.resize(static_cast<size_t>(count));
    Working.TotalExtraMarks = count;
    return count;
}

bool TGameSlipEditor::FillNumbers(int32_t panel, int32_t field, const TNumberGrid& grid) {
    if (panel < 1 || panel > static_cast<int32_t>(Working.Panels.size()) ||
        !HasField(Working, field))
        return false;
    TPanelRecord& p = Working.Panels[static_cast<size_t>(panel) - 1];
    if (p.Numbers.size() < static_cast<size_t>(field)) p.Numbers.resize(static_cast<size_t>(field));
    p.Numbers[static_cast<size_t>(field) - 1] =
        GridPoints(grid, FieldAt(Working, field).TotalBalls);
    return true;
}

bool TGameSlipEditor::CopyToAllPanels(int32_t panel) {
    if (panel < 1 || panel > static_cast<int32_t>(Working.Panels.size())) return false;
    // This is a copy, so the source's lists stay fixed while every panel, the source among them,
    // is assigned. TopX and TopY are not changed.
    const TPanelRecord source = Working.Panels[static_cast<size_t>(panel) - 1];
    for (TPanelRecord& p : Working.Panels) {
        p.Numbers = source.Numbers;
        p.Marks = source.Marks;
    }
    return true;
}

void TGameSlipEditor::PlacePanels(const TPanelSpacing& spacing) {
    for (size_t i = 0; i < Working.Panels.size(); ++i) {
        // With FirstX 5 and StepX 40, panel 3 (i = 2) lands at TopX 85.
        Working.Panels[i].TopX = spacing.FirstX + static_cast<double>(i) * spacing.StepX;
        Working.Panels[i].TopY = spacing.FirstY + static_cast<double>(i) * spacing.StepY;
    }
}

// SetupProblem's first failure comes first, then every editor check, all collected rather than
// stopping at one. The `!(x > 0)` forms also reject NaN.
std::vector<std::string> TGameSlipEditor::Problems() const {
    std::vector<std::string> problems;
    const std::string consistency = SetupProblem(Working);
    if (!consistency.empty()) problems.push_back(consistency);
    if (Working.Panels.empty()) problems.emplace_back("The slip needs at least one panel.");
    if (!(Working.MultiplierX > 0) || !(Working.MultiplierY > 0))
        problems.emplace_back(
            "The multipliers must be above 0 (1: millimetres, 10: centimetres, 25.4: inches).");
    if (!(Working.MarkWidth > 0) || !(Working.MarkHeight > 0))
        problems.emplace_back("A mark needs a width and a height above 0.");
    if (Working.MarkType > static_cast<uint8_t>(TMarkType::Letter))
        problems.emplace_back("The mark type is unknown.");
    if (Working.MarkType == static_cast<uint8_t>(TMarkType::RoundedRect) &&
        !(Working.MarkRadius >= 0))
        problems.emplace_back("The corner radius cannot be below 0.");
    if (Working.MarkType == static_cast<uint8_t>(TMarkType::Letter) && Working.MarkLetter.empty())
        problems.emplace_back("A letter mark needs a letter.");
    if (Working.MarkTransparency < 0 || Working.MarkTransparency > 100)
        problems.emplace_back("The transparency lies in 0..100 %.");
    return problems;
}

} // namespace corvina::printing
