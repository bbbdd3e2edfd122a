#pragma once
// The "Engines" page as a model: coverage priorities, the additional coverage
// requirement, the four single lottery filters and the group, distance and position
// set lists with the displayed set's uncommitted editors. Every rule, clamp and text
// lives here; the desktop frame only binds widgets to it, and the command-line tool
// and the presets fill it directly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FilterU.h"
#include "core/BaseStoreU.h"
#include "core/ErrorsU.h"
#include "core/TypesU.h"

namespace corvina {

// The limits of an up-down control.
struct TRange {
    int Min = 0;
    int Max = 0;
    bool Contains(int x) const { return x >= Min && x <= Max; }
};

// One of the four filters of the "Filters I" page. `Values` empty means single range
// mode (From..To); otherwise element i allows the value FromLimits.Min + i.
struct TSingleFilterSettings {
    bool Enabled = false;
    bool Guide = false; // History compare ignores it: it always guides
    int Priority = 50;  // slider, 0..100
    int From = 0, To = 0;
    TRange FromLimits, ToLimits;
    TBooleanArray Values;
    bool IndividualMode() const { return !Values.empty(); }
};

struct TGroupRecord {
    int32_t From = 0, To = 0, PriorityPercent = 50;
    bool Guide = false;
    TShortIntArray Numbers; // ascending lottery numbers
    TBooleanArray Values;   // element i: i group numbers in the block; empty: range mode
};

struct TDistanceRecord {
    int32_t From = 1, To = 1, PriorityPercent = 50, Pos1 = 1, Pos2 = 2;
    bool Guide = false;
    TBooleanArray Values; // element i: distance 1 + i
};

struct TPositionRecord {
    int32_t Pos = 1, From = 1, To = 1, PriorityPercent = 50;
    bool Guide = false;
    TBooleanArray Values; // element i: number 1 + i at the position
};

// The editors of the displayed set: what the user typed, stored into the set's record
// only by a commit.
struct TGroupEditor {
    int From = 0, To = 0, Priority = 50;
    bool Guide = false;
    std::vector<bool> Numbers = std::vector<bool>(101, false); // lottery numbers 1..100
    TRange FromLimits, ToLimits;
    int SelectedCount() const;
    TShortIntArray SelectedNumbers() const;
};

struct TDistanceEditor {
    int Pos1 = 1, Pos2 = 2, From = 1, To = 1, Priority = 50;
    bool Guide = false;
    TRange Pos1Limits{1, 1}, Pos2Limits{2, 2}, FromLimits{1, 1}, ToLimits{1, 1};
};

struct TPositionEditor {
    int Pos = 1, From = 1, To = 1, Priority = 50;
    bool Guide = false;
    TRange PosLimits{1, 1}, FromLimits{1, 1}, ToLimits{1, 1};
};

// A set list with its 1-based displayed index (0 = none) and its page's enable box.
template <class R> struct TSetList {
    bool Enabled = false;
    TRecordStore<R> Sets;
    int Current = 0;
    int Count() const { return Sets.Count(); }
    R* Displayed() const { return Sets.GetRecord(Current); }
};

// How a control follows the run state: idle-only controls work only while no run is
// running or paused; pause-too controls also while a run is paused.
enum TEditClass : uint8_t { ecAlways = 0, ecIdleOnly = 1, ecPauseToo = 2 };

// The filters whose values mode can be switched.
enum TValuesTarget : uint8_t {
    vtSums = 0,
    vtOdd = 1,
    vtHistory = 2,
    vtGroup = 3,
    vtDistance = 4,
    vtPosition = 5,
};

class TFilterSettings {
  public:
    // Start-up: one default set in each list, each displayed.
    TFilterSettings();
    TFilterSettings(const TFilterSettings&) = delete;
    TFilterSettings& operator=(const TFilterSettings&) = delete;

    // ---- Coverage page.
    int CovMainPriority = 50;         // frmCovMain, 0..100
    bool FilteredOverOverall = false; // "Filtered over overall coverage"
    bool CovAdd = false;              // "Enable additional coverage"
    int tAdd = 4, mAdd = 5, LBaseAdd = 1;
    int LRateAdd = 100;             // percent
    int CovAdditionalPriority = 50; // frmCovAdditional, 0..100
    TRange tAddLimits{1, 6};
    // "Filtered over overall coverage" is shown only when m = k'.
    bool FilteredOverOverallVisible() const { return M_ == KLimit(); }
    // The additional requirement's single-block line (and its hint).
    std::string AddThMinText() const;

    // ---- Filters I page.
    TSingleFilterSettings Sums, Odd, Consecutive, History;
    std::string HistoryFileName = "Filename for history compare";

    // ---- Set lists and the displayed set's editors.
    TSetList<TGroupRecord> Groups;
    TSetList<TDistanceRecord> Distances;
    TSetList<TPositionRecord> Positions;
    TGroupEditor GroupEdit;
    TDistanceEditor DistanceEdit;
    TPositionEditor PositionEdit;

    // True when any of the seven filter kinds is enabled.
    bool AnyFilterOn() const;

    // ---- Parameters from the main window.
    void SetParameters(int v, int k, int balls, int m, int t);
    int V() const { return Vp; }
    int K() const { return Kp; }
    int Balls() const { return BallsP; }
    int T() const { return Tp; }
    int M() const { return M_; }
    int KLimit() const { return Kp < BallsP ? Kp : BallsP; } // k' = min(k, balls)
    // The consecutive pattern table for k' (texts, count).
    const TFilterUnit& PatternUnit() const { return Patterns; }

    // ---- Values mode and texts.
    void SetValuesMode(TValuesTarget target, bool single);
    bool IndividualMode(TValuesTarget target) const;
    // The first value of the target's range editors (element 0 of its values).
    int ValuesBase(TValuesTarget target) const;
    // Runs of true elements as "21-25, 28"; Consecutive writes pattern texts.
    static std::string ValuesText(const TBooleanArray& values, int base);
    std::string ConsecutiveValuesText() const;
    // The summary label of a target: ValuesText, or "-" in single range mode.
    std::string SummaryText(TValuesTarget target) const;
    // "1-3, 7" for ascending numbers.
    static std::string NumbersText(const TShortIntArray& numbers);

    // ---- Set lists. Failures raise ECorvinaError with the set's message and change
    // nothing further (the displayed set stays).
    void CommitGroup();
    void CommitDistance();
    void CommitPosition();
    void DisplayGroups();
    void DisplayDistances();
    void DisplayPositions();
    void AddGroupSet();
    void AddDistanceSet();
    void AddPositionSet();
    // The buttons "Add Group", "Add Distance", "Add Position": AddXSet, then the
    // page's enable box is switched on (start-up and presets add sets without it).
    void AddGroupClick();
    void AddDistanceClick();
    void AddPositionClick();
    void PrevGroup();
    void NextGroup();
    void PrevDistance();
    void NextDistance();
    void PrevPosition();
    void NextPosition();
    // Deletes the displayed set without a commit; nothing when only one set is left.
    // The window asks RemoveGroupQuestion() etc. first.
    void RemoveGroup();
    void RemoveDistance();
    void RemovePosition();
    std::string RemoveGroupQuestion() const;
    std::string RemoveDistanceQuestion() const;
    std::string RemovePositionQuestion() const;
    // The group numbers frame changed: limits of the range editors follow.
    void GroupNumbersChanged();
    // The group numbers frame's SelectNumbers and ClearNumbers: only 1..balls can be
    // selected; both fire GroupNumbersChanged.
    void SelectGroupNumbers(const TShortIntArray& numbers);
    void ClearGroupNumbers();
    // "Group : 2 / 3", "Set : 1 / 1".
    std::string GroupInfo() const;
    std::string DistanceInfo() const;
    std::string PositionInfo() const;
    // The summary memo lines, one per set.
    std::vector<std::string> GroupMemo() const;
    std::vector<std::string> DistanceMemo() const;
    std::vector<std::string> PositionMemo() const;
    bool CanGoPrev(int current) const { return current > 1; }
    bool CanGoNext(int current, int count) const { return current < count; }
    // "Remove ..." also needs no run running or paused: the window adds that.
    bool CanRemove(int count) const { return count >= 2; }

    // ---- Whole-frame operations.
    // "Reset Filters": everything back to defaults, except the History compare range
    // and file name; then SetParameters with the given main-window values.
    void ResetFilters(int v, int k, int balls, int m, int t, bool proportional);
    // After a preset refilled the lists and values.
    void ReloadFromStores(int v, int k, bool proportional);

    // ---- Enabling by run state: what a window reads for each control (by its
    // object name, e.g. "chkSums", "sudSumFrom", "btnAddGroup").
    // Controls that are not named in the table are not tied to the run state.
    TEditClass EditClass(const std::string& control) const;

    // ---- Run-start reading.
    // True when the list has a normal set with priority above 0, or no normal set.
    template <class R> static bool SetsCountAsEngine(const TSetList<R>& list) {
        bool anyNormal = false;
        for (int i = 1; i <= list.Count(); ++i) {
            const R* r = list.Sets.GetRecord(i);
            if (r->Guide) continue;
            anyNormal = true;
            if (r->PriorityPercent > 0) return true;
        }
        return !anyNormal;
    }

    static constexpr int DefaultPriority = 50; // every slider's "Default" entry

  private:
    // What SetValuesMode works on: the target's range editors and values array
    // (none for a set page without a displayed set).
    struct TModeRefs {
        int* From;
        int* To;
        const TRange* FromLimits;
        const TRange* ToLimits;
        TBooleanArray* Values;
    };
    TModeRefs ModeRefs(TValuesTarget target);
    const TBooleanArray* TargetValues(TValuesTarget target) const;
    // Applies the filter's current values mode again (single range when it has no
    // values), so that values of a stale length are remade from From..To.
    void ApplySingleMode(TSingleFilterSettings& f);
    void ClampSingle(TSingleFilterSettings& f);
    void ShowDisplayedGroup();
    void ShowDisplayedDistance();
    void ShowDisplayedPosition();
    void RefreshConsecutiveValues();

    int Vp = 20, Kp = 6, BallsP = 49, Tp = 4, M_ = 5;
    TFilterUnit Patterns; // only for the consecutive pattern table of k'
};

// ---- The lottery-set generators of the Groups page's "Functions" menu.
struct TRangeMenuItem {
    std::string Caption;     // "Set numbers %d to %d" or "Create all sets of range %d"
    int First = 0, Last = 0; // the numbers; for "Create all" First = Last = 0
    bool CreateAll = false;
    bool Separator = false; // a separator line before "Create all sets ..."
};
struct TRangeSubmenu {
    std::string Caption; // "of %d Numbers"
    int Size = 0;
    std::vector<TRangeMenuItem> Items;
};
struct TFunctionsMenu {
    std::vector<TRangeSubmenu> Ranges; // empty: "Ranges" hidden
    std::vector<std::string> Matrix;   // "requesting %d numbers" for r = 1..n; empty: hidden
};

// Built each time the menu opens. The generators (NumberGroupsU.cpp) raise
// ECorvinaError with the documented texts; nothing changes before a failed check,
// except that "Create all sets" keeps the groups it made so far.
TFunctionsMenu BuildFunctionsMenu(const TFilterSettings& f);
// The group numbers become bankers: range s..s, guide mode.
void GenerateBankers(TFilterSettings& f);
// `myNumbers`: the "My numbers" selection, ascending.
void GenerateLow(TFilterSettings& f, const TShortIntArray& myNumbers);
void GenerateHigh(TFilterSettings& f, const TShortIntArray& myNumbers);
// "Set numbers %d to %d": the numbers first..last, then CommitGroup.
void GenerateRange(TFilterSettings& f, int first, int last);
// "Create all sets of range %d".
void GenerateAllRanges(TFilterSettings& f, int size);
// "requesting %d numbers": none or exactly r group numbers, guide mode.
void GenerateMatrix(TFilterSettings& f, int r);
enum TNumberSeries : uint8_t { nsPrime = 0, nsFibonacci = 1 };
void GenerateSeries(TFilterSettings& f, TNumberSeries series);

} // namespace corvina
