/*
 * Holds the main window's stateless rules. They step the L rate, kept in hundredths, with the
 * arrows or read it from typed input. They also pick the five-level bias captions and build a
 * parameter summary that falls back to fixed failure texts. Per-state tables give the enabled
 * tags, the Stop action, the captions and the menu items.
 */
#include "MainFormLogicU.h"

#include <cmath>

#include "core/StringU.h"
#include "core/nCkU.h"
#include "coverage/CoverEngineDataU.h"
#include "coverage/InverseU.h"
#include "coverage/SingleBlockCoverU.h"

namespace corvina::ui {

bool LRateValid(int32_t value) {
    return value >= LRateMin && value <= LRateMax;
}

int32_t LRateArrow(int32_t value, bool up) {
    // Up goes to the next whole hundred above value and down to the hundred below it: 950 gives
    // 1000 up and 900 down, and 1000 gives 1100 up and 900 down. Results are held between 100 and
    // LRateMax, so 50 down gives 100.
    const int32_t next = up ? value / 100 * 100 + 100 : (value - 1) / 100 * 100;
    return next < 100 ? 100 : next > LRateMax ? LRateMax : next;
}

bool LRateFromInput(const std::string& answer, int32_t current, int32_t& value) {
    double rate = 0;
    // Rejects text that is not a number, is infinite or NaN, or exceeds 1e7 in size, so rate*100
    // fits in int32 before rounding; 99.5 becomes 9950.
    if (!TryStrToFloat(answer, rate) || !std::isfinite(rate) || std::fabs(rate) > 1e7) return false;
    const auto rounded = static_cast<int32_t>(std::lround(rate * 100));
    // An answer equal to current returns false and leaves value untouched.
    if (rounded == current) return false;
    value = rounded;
    return true;
}

std::string LRateText(int32_t value) {
    return FormatFloatG(value / 100.0);
}

namespace {
std::string Caption(const char* const words[5], int position) {
    // The bands are -751 and below, -750 to -251, -250 to 250, 251 to 750, and 751 and above;
    // position 300 gives level 3, shown as "Expand : High 300".
    const int level = position <= -751   ? 0
                      : position <= -251 ? 1
                      : position <= 250  ? 2
                      : position <= 750  ? 3
                                         : 4;
    return std::string(words[level]) + " " + std::to_string(position);
}
} // namespace

std::string BiasExpansionCaption(int position) {
    static constexpr const char* words[5] = {"Expand : V. Low", "Expand : Low", "Expand : Normal",
                                             "Expand : High", "Expand : V. High"};
    return Caption(words, position);
}

std::string BiasTensionCaption(int position) {
    static constexpr const char* words[5] = {"Tension : V. Stiff", "Tension : Stiff",
                                             "Tension : Normal", "Tension : Loose",
                                             "Tension : V. Loose"};
    return Caption(words, position);
}

std::string MemDemandText(int v, int k, int t, int m) {
    const int32_t blocks = Binomial(v, k);
    const int32_t perBlock = TCoverEngineDataClass::OneBlockCoverCount(v, k, t, m);
    // Empty whenever either count is not positive. Otherwise, for example, k 6 and perBlock 2048
    // give 6*2048/1024 = 12.00 KB.
    if (blocks <= 0 || perBlock <= 0) return {};
    return "Each of " + std::to_string(blocks) + " blocks requires " +
           FormatText("%.2f", k * static_cast<double>(perBlock) / 1024) + " KB";
}

TParameterSummary SummarizeParameters(int v, int k, int t, int m, int LBase, int32_t LRate, int b) {
    TParameterSummary s;
    try {
        // LRate is passed as a fraction, so 10000 becomes 1.0.
        s.Valid = SingleBlockCoverText(v, k, t, m, LBase, LRate / 10000.0, b, s.CheckText);
        int vI = 0, kI = 0, tI = 0, mI = 0;
        if (s.Valid && TInverseClass::InverseParameters(v, k, t, m, vI, kI, tI, mI))
            s.InverseText = FormatText("Inverse c(%2.2d,%2.2d,%2.2d,%2.2d)", vI, kI, tI, mI);
        else
            s.InverseText = InverseUnableText;
        if (s.Valid) s.MemDemandText = MemDemandText(v, k, t, m);
    } catch (const std::exception&) {
        s = {};
    }
    // An invalid result has whatever check text was written replaced by the fixed failure text,
    // and the inverse label reports it could not be formed.
    if (!s.Valid) {
        s.CheckText = SingleBlockCoverFailureText;
        s.InverseText = InverseUnableText;
    }
    return s;
}

// Tag -3 is enabled only when cleared, -2 also when imported, and -1 also when paused; any other
// tag is always enabled.
bool TagEnabled(int tag, TRunState state) {
    switch (tag) {
    case -3:
        return state == rsCleared;
    case -2:
        return state == rsCleared || state == rsImported;
    case -1:
        return state == rsCleared || state == rsImported || state == rsPaused;
    default:
        return true;
    }
}

TStopAction StopAction(TRunState state) {
    switch (state) {
    case rsImported:
        return TStopAction::Clear;
    case rsRunning:
        return TStopAction::Pause;
    case rsPaused:
        return TStopAction::AskClear;
    default:
        return TStopAction::None;
    }
}

bool RunCaptions(TRunState state, TRunCaptions& c) {
    switch (state) {
    case rsCleared:
        c = {"Optimize", "Cleared", "Waiting for user action..."};
        return true;
    case rsImported:
        c = {"Optimize", "Clear", "Covering imported..."};
        return true;
    case rsRunning:
        c = {"Resumed", "Pause", "Optimization started..."};
        return true;
    case rsPaused:
        c = {"Resume", "Clear", "Optimization paused..."};
        return true;
    default:
        return false;
    }
}

TMenuEnabling MenuEnabling(TRunState s, int k, int m) {
    // covering means a covering exists to analyse, and active means a run has started. Filtered
    // hits also need k equal to m.
    const bool covering = s == rsImported || s == rsPaused;
    const bool active = s == rsRunning || s == rsPaused;
    TMenuEnabling e{};
    e.Clear = e.Coverage = e.Hits = covering;
    e.HitsFiltered = e.Hits && k == m;
    e.Import = e.Exit = s != rsRunning;
    e.Copy = e.Save = e.SaveInverse = e.AddBlocks = e.RemoveBlocks = e.Restart = active;
    e.SaveFullConstruction = s == rsCleared;
    e.ResetFilters = s == rsCleared || s == rsImported;
    e.BlockWindows = s != rsCleared;
    e.LRateLabel = s != rsRunning;
    return e;
}

} // namespace corvina::ui
