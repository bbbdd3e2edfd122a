#pragma once
// The main window's rules that are not about widgets: the L rate arrows and input,
// the bias slider captions, the parameter summary and the memory texts. Plain C++ so
// they are tested without a window.
#include <cstdint>
#include <string>

#include "optimizer/HostU.h"

namespace corvina::ui {

// The L rate in hundredths of a percent (10000 = 100 %).
inline constexpr int32_t LRateMin = 1, LRateMax = 10000;
bool LRateValid(int32_t value);
// The arrows move to the next whole percent, between 1 % and 100 %.
int32_t LRateArrow(int32_t value, bool up);
// The answer of the "Set L rate %" box as a new value; false when it is no number or
// gives no change. The caller still checks the range (LRateValid).
bool LRateFromInput(const std::string& answer, int32_t current, int32_t& value);
// The label text of the rate, "99.5" for 9950.
std::string LRateText(int32_t value);

// Captions of the two bias sliders.
std::string BiasExpansionCaption(int position);
std::string BiasTensionCaption(int position);

// What a change of the covering parameters shows: the parameter check with its
// summary, the inverse label and the tabulation demand.
struct TParameterSummary {
    bool Valid = false;
    std::string CheckText, InverseText, MemDemandText;
};
TParameterSummary SummarizeParameters(int v, int k, int t, int m, int LBase, int32_t LRate, int b);
// "Each of C(v,k) blocks requires ... KB"; empty when the tables do not cover (v, k).
std::string MemDemandText(int v, int k, int t, int m);

// Enabling by run state: a control's tag (-3, -2, -1) against the state.
bool TagEnabled(int tag, TRunState state);

// The state the Stop button asks for; rsPaused means "run the Clear command".
enum class TStopAction { None, Clear, Pause, AskClear };
TStopAction StopAction(TRunState state);

struct TRunCaptions {
    const char* Optimize;
    const char* Stop;
    const char* Status;
};
// False for rsFullConstruction, which leaves the captions as they are.
bool RunCaptions(TRunState state, TRunCaptions& captions);

// The menu items whose enabling follows the run state.
struct TMenuEnabling {
    bool Clear, Coverage, Hits, HitsFiltered, Import, Exit, Copy, Save, SaveInverse, AddBlocks,
        RemoveBlocks, Restart, SaveFullConstruction, ResetFilters, BlockWindows, LRateLabel;
};
TMenuEnabling MenuEnabling(TRunState state, int k, int m);

} // namespace corvina::ui
