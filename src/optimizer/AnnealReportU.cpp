// The progress report, the bias graph and the captions of the bias sliders.
#include <algorithm>
#include <cmath>

#include "AnnealU.h"
#include "ProgramU.h"
#include "core/StringU.h"

namespace corvina {

namespace {
// Maps a slider position to one of five words by fixed bands: up to -751 gives words[0], -750 to
// -251 words[1], -250 to 250 words[2], 251 to 750 words[3], and anything above 750 words[4]; for
// example, -300 falls in the second band.
const char* Level(int position, const char* const words[5]) {
    if (position <= -751) return words[0];
    if (position <= -251) return words[1];
    if (position <= 250) return words[2];
    if (position <= 750) return words[3];
    return words[4];
}

// A counter that has stopped at MaxInt32 through SaturatingAdd gets the saturated suffix, whose
// leading "+" shows that the true count is at least the value printed.
std::string Counter(int32_t value, const char* plain, const char* saturated) {
    return std::to_string(value) + (value == MaxInt32 ? saturated : plain);
}
} // namespace

// The caption is the band's word followed by the raw position, so 0 gives "Expand : Normal 0".
std::string BiasExpansionCaption(int position) {
    static const char* const words[5] = {"Expand : V. Low", "Expand : Low", "Expand : Normal",
                                         "Expand : High", "Expand : V. High"};
    return std::string(Level(position, words)) + " " + std::to_string(position);
}

// Same bands as the expansion caption, but the words run from stiff to loose as the position
// rises.
std::string BiasTensionCaption(int position) {
    static const char* const words[5] = {"Tension : V. Stiff", "Tension : Stiff",
                                         "Tension : Normal", "Tension : Loose",
                                         "Tension : V. Loose"};
    return std::string(Level(position, words)) + " " + std::to_string(position);
}

// Leaves one point at the origin, so a new series starts from zero. With GraphPoints at 0,
// BuildReport appends nothing until a report has advanced the counter.
void TAnnealEngineClass::ClearBiasGraph() {
    GraphSeries.clear();
    GraphSeries.emplace_back(0, 0.0);
    GraphPoints = 0;
    P.Host.BiasGraphChanged();
}

// How the blocks fit the filters: the normal filters with their pass counts, then
// the names of the guide filters.
std::string TAnnealEngineClass::FilterFitText(int b) {
    TFilterUnit& unit = P.Filters;
    if (unit.FilterCount() == 0) return "Filters not activated";
    // Percentage of the b blocks, or 0 when there are no blocks so nothing is divided by zero.
    auto share = [b](int32_t count) { return b > 0 ? count / static_cast<double>(b) * 100 : 0.0; };
    std::string text;
    const std::vector<TFilterClass*>& normals = unit.Normals();
    const size_t F = normals.size();
    if (F > 0) {
        text = "Non-Guide Filters fit : ";
        // The summary line of passes across all filters appears only when there is more than one
        // normal filter; its lines end in "\n\r".
        if (F > 1)
            text += FormatText("%2d ( %d - %2.2f", unit.TrialPassAll, unit.BestPassAll,
                               share(unit.BestPassAll)) +
                    "% )\n\r";
        for (size_t i = 0; i < F; ++i) {
            TFilterClass& filter = *normals[i];
            if (F > 1) text += "  ";
            const int32_t best = unit.BestCount(filter);
            // For each filter: its trial count, then its best count and that count's share of the
            // blocks.
            text += FormatText("%s - %d [%d - %2.2f", unit.FilterName(filter).c_str(),
                               unit.TrialCount(filter), best, share(best)) +
                    "%]";
            if (i + 1 < F) text += "\n\r";
        }
    }
    const std::vector<TFilterClass*>& guides = unit.Guides();
    if (!guides.empty()) {
        // The guide section gets a separating line break only when normal-filter text comes before
        // it.
        if (!text.empty()) text += "\n\r";
        text += FormatText("Guide Filters active : %d", static_cast<int>(guides.size())) + "\n\r";
        for (size_t i = 0; i < guides.size(); ++i) {
            text += FormatText("  %s", unit.FilterName(*guides[i]).c_str());
            if (i + 1 < guides.size()) text += "\n\r";
        }
    }
    return text;
}

// Does nothing unless CommitMove has set ReportPending; the flag is cleared once the report has
// been shown.
void TAnnealEngineClass::BuildReport() {
    if (!ReportPending) return;
    const bool graphOn = P.Settings.ActiveBiasGraph;
    if (GraphPoints > 0 && graphOn) {
        // The series keeps at most 60 points, dropping the oldest first; the bias is rounded to
        // three decimals, so 0.12345 is stored as 0.123.
        if (GraphSeries.size() >= 60) GraphSeries.pop_front();
        GraphSeries.emplace_back(GraphPoints, std::nearbyint(Bias * 1000) / 1000);
        P.Host.BiasGraphChanged();
    }
    // Starts at 116 and is set to 134 when the extra filtered-coverage line is added.
    Report.FilterFitTop = 116;
    if (P.Engines.Count() == 0) throw ECorvinaError("No coverage engines activated!");

    const int b = P.Cover.BlockCount();
    std::string coverage;
    for (int i = 1; i <= P.Engines.Count(); ++i) {
        const TCoverEngineClass& e = *P.Engines.Engine(i);
        const std::string usage =
            FormatText("Speedup allowed : %s ", e.Speedup->UsageText().c_str());
        if (i == 1)
            Report.SpeedUsageMain = usage;
        else if (i == 2)
            Report.SpeedUsageAdd = usage;
        if (i == 2) coverage += "\n\rAdd. Coverage : ";
        const int64_t total = e.Data->MSubsetTotal;
        // A lower bound on the uncovered count: b blocks can cover at most b * CoverPerBlock
        // subsets. For example, total 1000, 10 blocks and 84 per block give 160, floored at 0.
        const int64_t bound =
            std::max<int64_t>(0, total - static_cast<int64_t>(b) * e.Data->CoverPerBlock);
        coverage += FormatText("%d ( %d - %d ) / %d", e.UncoveredCount(),
                               static_cast<int>(total - e.BestCovered), static_cast<int>(bound),
                               static_cast<int>(total));
        coverage +=
            " [" + FormatText("%2.7f", e.BestCovered / static_cast<double>(total) * 100) + "%]";
        // The filtered line is added only for the main engine, only with allowed blocks and only
        // when m equals k.
        if (i == 1 && !AllowedBlocks.empty() && e.Data->m == e.Data->k) {
            const int a = static_cast<int>(AllowedBlocks.size());
            coverage += "\n\r- Filtered : " +
                        FormatText("%d ( %d ) / %d", e.FilteredUncoveredCount(),
                                   a - e.BestFilteredCovered, a) +
                        " [" +
                        FormatText("%2.7f", e.BestFilteredCovered / static_cast<double>(a) * 100) +
                        "%]";
            Report.FilterFitTop = 134;
        }
        // The main prefix is added after the engine's text is built, so the additional engine's
        // section follows it.
        if (i == 1) coverage = "Main Coverage : " + coverage;
    }
    Report.Coverage = coverage;
    Report.FilterFit = FilterFitText(b);
    Report.Improved = "Improvements : " + Counter(Improvements, " ( ", "+ ( ") +
                      Counter(EqualMoves, " / ", "+ / ") +
                      Counter(MovesSinceImprovement, " )", "+ )");
    P.Host.ShowReport(Report);
    ReportPending = false;
    // Each report advances the graph counter while the graph is on; switching it off clears the
    // graph once.
    if (graphOn)
        ++GraphPoints;
    else if (GraphPoints > 0)
        ClearBiasGraph();
    P.Host.ProcessMessages();
}

} // namespace corvina
