/*
 * Turns a THitsDisplayClass into what the hits window exports and charts. HitsCsvText walks every
 * cell by row and then column, trims its left padding and quotes it through CsvField.
 * DrawsPerDivision adds each folded row's Draws under the highest division its Low counts reach.
 */
#include "HitsTableU.h"

#include "coverage/HitsDisplayU.h"

namespace corvina::ui {

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote is written twice, so a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string HitsCsvText(const THitsDisplayClass& hits) {
    std::string text;
    for (int row = 0; row < hits.RowCount(); ++row) {
        for (int col = 0; col < hits.ColCount(); ++col) {
            std::string cell = hits.CellText(col, row);
            const size_t first = cell.find_first_not_of(' ');
            cell = first == std::string::npos ? std::string() : cell.substr(first);
            if (col > 0) text += ',';
            text += CsvField(cell);
        }
        text += "\r\n";
    }
    return text;
}

std::array<int64_t, 13> DrawsPerDivision(const THitsDisplayClass& hits) {
    std::array<int64_t, 13> draws{};
    for (int i = 1; i <= hits.FoldedRows.Count(); ++i) {
        const TFoldedRow* row = hits.FoldedRows.GetRecord(i);
        if (!row) continue;
        int top = -1;
        // Scans from index 12 down and stops at the first nonzero Low entry; a row whose Low
        // entries are all zero adds nothing.
        for (int j = 12; j >= 0 && top < 0; --j)
            if (row->Low[j] > 0) top = j;
        if (top >= 0) draws[static_cast<size_t>(top)] += row->Draws;
    }
    return draws;
}

} // namespace corvina::ui
