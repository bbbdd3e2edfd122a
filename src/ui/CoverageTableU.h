#pragma once
// The coverage window's table rules without widgets: the width of its value columns
// and the table as CSV text.
#include <string>
#include <vector>

namespace corvina::ui {

// The width of each of the five value columns (2 to 6) of a grid `gridWidth` wide
// whose first column is `firstColumnWidth` wide; never below 1.
int CoverageColumnWidth(int gridWidth, int firstColumnWidth);

// The rows (rows[0] the header row) as CSV: comma-separated, a field holding a
// comma, a quote or a line break quoted with its quotes doubled, surrounding blanks
// of the aligned cells dropped, lines ended CR LF.
std::string CoverRatesCsvText(const std::vector<std::vector<std::string>>& rows);

} // namespace corvina::ui
