#include "CoverageTableU.h"

#include <algorithm>

namespace corvina::ui {

int CoverageColumnWidth(int gridWidth, int firstColumnWidth) {
    // 27: the vertical scroll bar and the grid lines.
    return std::max(1, (gridWidth - 2 * firstColumnWidth - 27) / 5);
}

namespace {

std::string CsvField(const std::string& text) {
    // The percentages are padded for the aligned grid; a spreadsheet wants numbers.
    const size_t first = text.find_first_not_of(' ');
    const std::string trimmed = first == std::string::npos
                                    ? std::string()
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (trimmed.find_first_of(",\"\r\n") == std::string::npos) return trimmed;
    std::string quoted = "\"";
    for (char c : trimmed) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string CoverRatesCsvText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (size_t col = 0; col < row.size(); ++col) {
            if (col > 0) text += ',';
            text += CsvField(row[col]);
        }
        text += "\r\n";
    }
    return text;
}

} // namespace corvina::ui
