#pragma once
// Plain helpers of the hits window that are not about widgets: the CSV export of the
// shown table and the draws per winning division for the chart.
#include <array>
#include <cstdint>
#include <string>

namespace corvina {
class THitsDisplayClass;
}

namespace corvina::ui {

// One CSV field: quoted (inner quotes doubled) when it holds a comma, a quote, CR or LF.
std::string CsvField(const std::string& text);
// The shown table as CSV, rows ended by CR LF; the cells' column padding is trimmed.
std::string HitsCsvText(const THitsDisplayClass& hits);
// Element d: the draws in which the best ticket matches exactly d numbers, summed
// over the folded rows (all profiles of a row share that top level).
std::array<int64_t, 13> DrawsPerDivision(const THitsDisplayClass& hits);

} // namespace corvina::ui
