/*
 * Holds the state of the filter frames. There are four single-range filters (Sums, Odd, History,
 * Consecutive) and three set lists (groups, distances, positions), each list with one editor that
 * mirrors its displayed set. Edits go from editor to record through Commit*, which checks them and
 * then reloads the editor from the record. Add, Prev and Next commit first, so an invalid editor
 * throws and the list is left as it was. A filter is in range mode (From/To) while its Values
 * array is empty and in individual mode otherwise; ApplyMode converts between the two.
 * SetParameters fits every limit to v, k and balls, and EditClass maps control names to run
 * states.
 */
#include "FilterSettingsU.h"

#include <algorithm>

#include "core/StringU.h"
#include "coverage/SingleBlockCoverU.h"

namespace corvina {

namespace {

// Joins the runs of true elements; `piece` writes the value of one element.
template <class Piece> std::string RunsText(const TBooleanArray& values, Piece piece) {
    // Each maximal run of true elements becomes "a-b", and a single one just "a"; with ValuesText
    // and base 0, F T T T F T gives "1-3, 5".
    std::string text;
    const int n = static_cast<int>(values.size());
    for (int i = 0; i < n; ++i) {
        if (!values[i]) continue;
        int j = i;
        while (j + 1 < n && values[j + 1]) ++j;
        if (!text.empty()) text += ", ";
        text += piece(i);
        if (j > i) text += "-" + piece(j);
        i = j;
    }
    return text;
}

// An individual values array of `length` elements with the elements of first..last
// (indices, clamped to the array) true.
TBooleanArray RangeValues(int length, int first, int last) {
    // At least one element, because an empty array would mean range mode. For example, length 5,
    // first 1 and last 9 set indices 1..4.
    TBooleanArray values(static_cast<size_t>(std::max(length, 1)), false);
    const int hi = std::min(last, static_cast<int>(values.size()) - 1);
    for (int i = std::max(first, 0); i <= hi; ++i) values[i] = true;
    return values;
}

// The values mode switch of one filter or displayed set.
void ApplyMode(int& from, int& to, const TRange& fromLimits, const TRange& toLimits,
               TBooleanArray* values, bool single) {
    // No displayed set: there is nothing to switch.
    if (!values) return;
    if (single) {
        // Already in range mode; From and To are kept.
        if (values->empty()) return;
        const int n = static_cast<int>(values->size());
        int first = 0, last = n - 1;
        // With nothing selected the whole range is taken.
        const auto firstTrue = std::find(values->begin(), values->end(), true);
        if (firstTrue != values->end()) {
            first = static_cast<int>(firstTrue - values->begin());
            last = first;
            for (int i = n - 1; i > first; --i)
                if ((*values)[i]) {
                    last = i;
                    break;
                }
        }
        // Indices map back to values by the lower limit; with Min 3 and values F T F T, From
        // becomes 4 and To becomes 6. Clearing Values then marks range mode.
        from = fromLimits.Min + first;
        to = fromLimits.Min + last;
        values->clear();
        return;
    }
    // An existing array of the right length keeps its selection; otherwise From..To is rebuilt.
    // For example, limits 0..6 with From 2 and To 4 give 7 elements with indices 2..4 true.
    const int length = toLimits.Max - fromLimits.Min + 1;
    if (values->empty() || static_cast<int>(values->size()) != length)
        *values = RangeValues(length, from - fromLimits.Min, to - fromLimits.Min);
}

// Clamps used when the limits change: outside the range becomes `fallback`.
int Into(int value, const TRange& limits, int fallback) {
    // Unlike InLimits, an outside value takes the fallback and not the nearest bound.
    return limits.Contains(value) ? value : fallback;
}

std::string PriorityText(bool guide, int priority) {
    return guide ? std::string("Guide") : FormatText("%d%%", priority);
}

} // namespace

// ---- The group editor's numbers.

int TGroupEditor::SelectedCount() const {
    int n = 0;
    // Index 0 is unused; the numbers start at 1.
    for (size_t i = 1; i < Numbers.size(); ++i) n += Numbers[i];
    return n;
}

TShortIntArray TGroupEditor::SelectedNumbers() const {
    TShortIntArray out;
    // Stops at 99 so that every number fits an int8_t.
    for (size_t i = 1; i < Numbers.size() && i <= 99; ++i)
        if (Numbers[i]) out.push_back(static_cast<int8_t>(i));
    return out;
}

// ---- Start-up.

TFilterSettings::TFilterSettings() {
    // Form defaults; the first SetParameters clamps them into the ranges.
    Sums.From = 1;
    // Far above any sums limit, so the first clamp moves it to the maximum.
    Sums.To = 9999;
    Odd.From = 0;
    Odd.To = 12;
    History.From = 0;
    History.To = 12;
    // Each list starts with one empty set, added through the same path as a user's Add.
    AddGroupSet();
    AddDistanceSet();
    AddPositionSet();
    SetParameters(Vp, Kp, BallsP, M_, Tp);
}

std::string TFilterSettings::AddThMinText() const {
    std::string text;
    // A failure leaves whatever text the computation produced; it is not reported.
    SingleBlockCoverText(Vp, KLimit(), tAdd, mAdd, LBaseAdd, LRateAdd / 100.0, 1, text);
    return text;
}

bool TFilterSettings::AnyFilterOn() const {
    return Sums.Enabled || Odd.Enabled || Consecutive.Enabled || History.Enabled ||
           Groups.Enabled || Distances.Enabled || Positions.Enabled;
}

// ---- Parameters.

void TFilterSettings::SetParameters(int v, int k, int balls, int m, int t) {
    Vp = v;
    Kp = k;
    BallsP = balls;
    M_ = m;
    Tp = t;
    // KLimit, not k, bounds every position and count limit below.
    const int kl = KLimit();
    Patterns.InitFilters(v, kl, nullptr, true);

    if (!FilteredOverOverallVisible()) FilteredOverOverall = false;
    tAddLimits.Max = kl;

    // Sums: from the sum of 1..k' to the sum of the k' largest balls.
    const TRange sums{kl * (kl + 1) / 2, kl * (2 * balls - kl + 1) / 2};
    Sums.FromLimits = Sums.ToLimits = sums;
    // Clamping comes first, so an individual array is rebuilt from the clamped range when its
    // length no longer fits the limits.
    ClampSingle(Sums);
    ApplySingleMode(Sums);
    for (TSingleFilterSettings* f : {&Odd, &History}) {
        f->FromLimits = f->ToLimits = TRange{0, kl};
        ClampSingle(*f);
        ApplySingleMode(*f);
    }
    RefreshConsecutiveValues();

    // The group numbers frame is rebuilt for 1..balls: numbers above it are lost.
    for (size_t i = static_cast<size_t>(std::max(balls + 1, 1)); i < GroupEdit.Numbers.size(); ++i)
        GroupEdit.Numbers[i] = false;
    // The count of selected numbers may have dropped, so the group range limits are recomputed.
    GroupNumbersChanged();

    TDistanceEditor& d = DistanceEdit;
    // Pos1 stops at k'-1 and Pos2 starts at 2, so a pair with Pos1 < Pos2 always fits the limits.
    d.Pos1Limits = {1, kl - 1};
    d.Pos2Limits = {2, kl};
    d.FromLimits = d.ToLimits = TRange{1, balls - 1};
    d.Pos1 = Into(d.Pos1, d.Pos1Limits, d.Pos1Limits.Min);
    d.Pos2 = Into(d.Pos2, d.Pos2Limits, d.Pos2Limits.Min);
    d.From = Into(d.From, d.FromLimits, d.FromLimits.Min);
    d.To = Into(d.To, d.ToLimits, d.ToLimits.Min);
    // Passes the current mode, so an individual array only has its length fitted to the new
    // limits.
    if (const TDistanceRecord* r = Distances.Displayed())
        SetValuesMode(vtDistance, r->Values.empty());

    TPositionEditor& p = PositionEdit;
    p.PosLimits = {1, kl};
    p.FromLimits = p.ToLimits = TRange{1, balls};
    p.Pos = Into(p.Pos, p.PosLimits, p.PosLimits.Min);
    p.From = Into(p.From, p.FromLimits, p.FromLimits.Min);
    p.To = Into(p.To, p.ToLimits, p.ToLimits.Min);
}

void TFilterSettings::ClampSingle(TSingleFilterSettings& f) {
    // Out of range, From goes to the minimum and To to the maximum, so the pair spans the whole
    // range.
    f.From = Into(f.From, f.FromLimits, f.FromLimits.Min);
    f.To = Into(f.To, f.ToLimits, f.ToLimits.Max);
}

void TFilterSettings::ApplySingleMode(TSingleFilterSettings& f) {
    ApplyMode(f.From, f.To, f.FromLimits, f.ToLimits, &f.Values, f.Values.empty());
}

void TFilterSettings::RefreshConsecutiveValues() {
    const int count = Patterns.PatternCount();
    // A changed pattern count selects every pattern; the same count keeps the selection.
    if (static_cast<int>(Consecutive.Values.size()) != count)
        Consecutive.Values.assign(static_cast<size_t>(count), true);
}

// ---- Values mode and texts.

TFilterSettings::TModeRefs TFilterSettings::ModeRefs(TValuesTarget target) {
    // The set lists take From, To and limits from their editor but Values from the displayed
    // record. That pointer is null when no set is displayed, and ApplyMode then does nothing.
    auto single = [](TSingleFilterSettings& f) {
        return TModeRefs{&f.From, &f.To, &f.FromLimits, &f.ToLimits, &f.Values};
    };
    switch (target) {
    case vtSums:
        return single(Sums);
    case vtOdd:
        return single(Odd);
    case vtHistory:
        return single(History);
    case vtGroup: {
        TGroupRecord* r = Groups.Displayed();
        return {&GroupEdit.From, &GroupEdit.To, &GroupEdit.FromLimits, &GroupEdit.ToLimits,
                r ? &r->Values : nullptr};
    }
    case vtDistance: {
        TDistanceRecord* r = Distances.Displayed();
        return {&DistanceEdit.From, &DistanceEdit.To, &DistanceEdit.FromLimits,
                &DistanceEdit.ToLimits, r ? &r->Values : nullptr};
    }
    case vtPosition:
    default: {
        TPositionRecord* r = Positions.Displayed();
        return {&PositionEdit.From, &PositionEdit.To, &PositionEdit.FromLimits,
                &PositionEdit.ToLimits, r ? &r->Values : nullptr};
    }
    }
}

// Same choice as ModeRefs, read-only, giving only the values array.
const TBooleanArray* TFilterSettings::TargetValues(TValuesTarget target) const {
    switch (target) {
    case vtSums:
        return &Sums.Values;
    case vtOdd:
        return &Odd.Values;
    case vtHistory:
        return &History.Values;
    case vtGroup:
        return Groups.Displayed() ? &Groups.Displayed()->Values : nullptr;
    case vtDistance:
        return Distances.Displayed() ? &Distances.Displayed()->Values : nullptr;
    case vtPosition:
        return Positions.Displayed() ? &Positions.Displayed()->Values : nullptr;
    }
    return nullptr;
}

void TFilterSettings::SetValuesMode(TValuesTarget target, bool single) {
    const TModeRefs r = ModeRefs(target);
    ApplyMode(*r.From, *r.To, *r.FromLimits, *r.ToLimits, r.Values, single);
}

bool TFilterSettings::IndividualMode(TValuesTarget target) const {
    const TBooleanArray* values = TargetValues(target);
    // No displayed set counts as range mode.
    return values && !values->empty();
}

// The value of element 0 of the target's values array.
int TFilterSettings::ValuesBase(TValuesTarget target) const {
    switch (target) {
    case vtSums:
        return Sums.FromLimits.Min;
    case vtOdd:
        return Odd.FromLimits.Min;
    case vtHistory:
        return History.FromLimits.Min;
    case vtGroup:
        return GroupEdit.FromLimits.Min;
    case vtDistance:
        return DistanceEdit.FromLimits.Min;
    case vtPosition:
        return PositionEdit.FromLimits.Min;
    }
    return 0;
}

std::string TFilterSettings::ValuesText(const TBooleanArray& values, int base) {
    return RunsText(values, [base](int i) { return FormatText("%d", base + i); });
}

std::string TFilterSettings::ConsecutiveValuesText() const {
    return RunsText(Consecutive.Values, [this](int i) { return Patterns.PatternText(i); });
}

std::string TFilterSettings::SummaryText(TValuesTarget target) const {
    // "-" means range mode.
    if (!IndividualMode(target)) return "-";
    return ValuesText(*TargetValues(target), ValuesBase(target));
}

std::string TFilterSettings::NumbersText(const TShortIntArray& numbers) {
    std::string text;
    const size_t n = numbers.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = i;
        while (j + 1 < n && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += FormatText("%d", numbers[i]);
        if (j > i) text += FormatText("-%d", numbers[j]);
        i = j;
    }
    return text;
}

// ---- Commits.

void TFilterSettings::CommitGroup() {
    TGroupRecord* r = Groups.Displayed();
    if (!r) return;
    const std::string invalid =
        FormatText("The settings of Numbers Group #%d are invalid.", Groups.Current);
    // Checked before anything is stored, so a reversed range leaves the record untouched.
    if (GroupEdit.To < GroupEdit.From) throw ECorvinaError(invalid);
    r->From = GroupEdit.From;
    r->To = GroupEdit.To;
    r->PriorityPercent = GroupEdit.Priority;
    r->Guide = GroupEdit.Guide;
    // The range and priority stay stored even when the numbers are missing.
    if (GroupEdit.SelectedCount() == 0) throw ECorvinaError(invalid);
    r->Numbers = GroupEdit.SelectedNumbers();
    // Reloads the editor from the record and clamps it to the current limits.
    DisplayGroups();
}

void TFilterSettings::CommitDistance() {
    TDistanceRecord* r = Distances.Displayed();
    if (!r) return;
    const TDistanceEditor& e = DistanceEdit;
    // The duplicate check comes before the range check and names the other set by its index from
    // 1.
    for (int i = 1; i <= Distances.Count(); ++i) {
        if (i == Distances.Current) continue;
        const TDistanceRecord* other = Distances.Sets.GetRecord(i);
        if (other->Pos1 == e.Pos1 && other->Pos2 == e.Pos2)
            throw ECorvinaError(FormatText("Already defined the distance of %d - %d at Distance "
                                           "set #%d.",
                                           e.Pos1, e.Pos2, i));
    }
    // Pos1 must be below Pos2, and To must not be below From.
    if (e.Pos1 >= e.Pos2 || e.To < e.From)
        throw ECorvinaError(
            FormatText("The settings of Distance set #%d are invalid.", Distances.Current));
    r->Pos1 = e.Pos1;
    r->Pos2 = e.Pos2;
    r->From = e.From;
    r->To = e.To;
    r->PriorityPercent = e.Priority;
    r->Guide = e.Guide;
    DisplayDistances();
}

void TFilterSettings::CommitPosition() {
    TPositionRecord* r = Positions.Displayed();
    if (!r) return;
    const TPositionEditor& e = PositionEdit;
    for (int i = 1; i <= Positions.Count(); ++i) {
        if (i == Positions.Current) continue;
        // Each position may belong to only one set.
        if (Positions.Sets.GetRecord(i)->Pos == e.Pos)
            throw ECorvinaError(
                FormatText("Already defined the position %d at Position set #%d.", e.Pos, i));
    }
    if (e.To < e.From)
        throw ECorvinaError(
            FormatText("The settings of Position set #%d are invalid.", Positions.Current));
    r->Pos = e.Pos;
    r->From = e.From;
    r->To = e.To;
    r->PriorityPercent = e.Priority;
    r->Guide = e.Guide;
    DisplayPositions();
}

// ---- Displays: the editors from the displayed record. The info lines, the memo and
// the button states are read through GroupInfo, GroupMemo, CanGoPrev and the like.

void TFilterSettings::DisplayGroups() {
    ShowDisplayedGroup();
}
void TFilterSettings::DisplayDistances() {
    ShowDisplayedDistance();
}
void TFilterSettings::DisplayPositions() {
    ShowDisplayedPosition();
}

// An up-down shows a stored value within its limits, as the control itself would.
static int InLimits(int x, const TRange& r) {
    // Clamps to the nearest bound; for example 15 with limits 0..12 shows 12.
    return x < r.Min ? r.Min : x > r.Max ? r.Max : x;
}
static int SliderPosition(int x) {
    return x < 0 ? 0 : x > 100 ? 100 : x;
}

void TFilterSettings::ShowDisplayedGroup() {
    const TGroupRecord* r = Groups.Displayed();
    if (!r) return;
    GroupEdit.From = r->From;
    GroupEdit.To = r->To;
    GroupEdit.Guide = r->Guide;
    // A stored priority outside 0..100 shows at the slider's end and is stored again only at the
    // next commit.
    GroupEdit.Priority = SliderPosition(r->PriorityPercent);
    // The numbers set the limits of the range editors and bring From and To below
    // the maximum; the minimum holds too.
    if (r->Numbers.empty())
        ClearGroupNumbers();
    else
        SelectGroupNumbers(r->Numbers);
    // Clamped after the numbers, because the numbers set these limits.
    GroupEdit.From = InLimits(GroupEdit.From, GroupEdit.FromLimits);
    GroupEdit.To = InLimits(GroupEdit.To, GroupEdit.ToLimits);
    SetValuesMode(vtGroup, r->Values.empty());
}

void TFilterSettings::ShowDisplayedDistance() {
    const TDistanceRecord* r = Distances.Displayed();
    if (!r) return;
    // Only the editor is clamped; the record keeps its values until the next commit.
    DistanceEdit.From = InLimits(r->From, DistanceEdit.FromLimits);
    DistanceEdit.To = InLimits(r->To, DistanceEdit.ToLimits);
    DistanceEdit.Guide = r->Guide;
    DistanceEdit.Priority = SliderPosition(r->PriorityPercent);
    DistanceEdit.Pos1 = InLimits(r->Pos1, DistanceEdit.Pos1Limits);
    DistanceEdit.Pos2 = InLimits(r->Pos2, DistanceEdit.Pos2Limits);
    SetValuesMode(vtDistance, r->Values.empty());
}

void TFilterSettings::ShowDisplayedPosition() {
    const TPositionRecord* r = Positions.Displayed();
    if (!r) return;
    PositionEdit.From = InLimits(r->From, PositionEdit.FromLimits);
    PositionEdit.To = InLimits(r->To, PositionEdit.ToLimits);
    PositionEdit.Guide = r->Guide;
    PositionEdit.Priority = SliderPosition(r->PriorityPercent);
    PositionEdit.Pos = InLimits(r->Pos, PositionEdit.PosLimits);
    SetValuesMode(vtPosition, r->Values.empty());
}

// ---- Adding, navigating and removing sets.

void TFilterSettings::AddGroupSet() {
    // A failed commit throws before the add, so the list and Current stay as they were.
    CommitGroup();
    Groups.Sets.AddRecord(std::make_unique<TGroupRecord>());
    // The new set becomes the displayed one.
    Groups.Current = Groups.Count();
    DisplayGroups();
}
void TFilterSettings::AddDistanceSet() {
    CommitDistance();
    Distances.Sets.AddRecord(std::make_unique<TDistanceRecord>());
    Distances.Current = Distances.Count();
    DisplayDistances();
}
void TFilterSettings::AddPositionSet() {
    CommitPosition();
    Positions.Sets.AddRecord(std::make_unique<TPositionRecord>());
    Positions.Current = Positions.Count();
    DisplayPositions();
}

void TFilterSettings::AddGroupClick() {
    AddGroupSet();
    // Reached only when the add succeeds, because a failed commit throws first.
    Groups.Enabled = true;
}
void TFilterSettings::AddDistanceClick() {
    AddDistanceSet();
    Distances.Enabled = true;
}
void TFilterSettings::AddPositionClick() {
    AddPositionSet();
    Positions.Enabled = true;
}

void TFilterSettings::PrevGroup() {
    CommitGroup();
    // At the first or last set the commit and redisplay still happen.
    if (Groups.Current > 1) --Groups.Current;
    DisplayGroups();
}
void TFilterSettings::NextGroup() {
    CommitGroup();
    if (Groups.Current < Groups.Count()) ++Groups.Current;
    DisplayGroups();
}
void TFilterSettings::PrevDistance() {
    CommitDistance();
    if (Distances.Current > 1) --Distances.Current;
    DisplayDistances();
}
void TFilterSettings::NextDistance() {
    CommitDistance();
    if (Distances.Current < Distances.Count()) ++Distances.Current;
    DisplayDistances();
}
void TFilterSettings::PrevPosition() {
    CommitPosition();
    if (Positions.Current > 1) --Positions.Current;
    DisplayPositions();
}
void TFilterSettings::NextPosition() {
    CommitPosition();
    if (Positions.Current < Positions.Count()) ++Positions.Current;
    DisplayPositions();
}

namespace {
// The displayed set goes without a commit; the list never becomes empty.
template <class R> bool RemoveDisplayed(TSetList<R>& list) {
    // Keeps at least one set in each list.
    if (list.Count() <= 1 || !list.Displayed()) return false;
    list.Sets.DeleteRecord(list.Current);
    // Removing the last set moves to the new last one; for example, Current 3 of 3 becomes Current
    // 2 of 2.
    list.Current = std::min(list.Current, list.Count());
    return true;
}
} // namespace

void TFilterSettings::RemoveGroup() {
    if (RemoveDisplayed(Groups)) DisplayGroups();
}
void TFilterSettings::RemoveDistance() {
    if (RemoveDisplayed(Distances)) DisplayDistances();
}
void TFilterSettings::RemovePosition() {
    if (RemoveDisplayed(Positions)) DisplayPositions();
}

std::string TFilterSettings::RemoveGroupQuestion() const {
    return FormatText("Remove selected Numbers Group #%d?", Groups.Current);
}
std::string TFilterSettings::RemoveDistanceQuestion() const {
    return FormatText("Remove selected Distance set #%d?", Distances.Current);
}
std::string TFilterSettings::RemovePositionQuestion() const {
    return FormatText("Remove selected Position set #%d?", Positions.Current);
}

// ---- The group numbers.

void TFilterSettings::GroupNumbersChanged() {
    // For example, 4 numbers selected with k' 6 give limits 0..4, and a To of 5 becomes 4.
    const int max = std::min(GroupEdit.SelectedCount(), KLimit());
    GroupEdit.FromLimits = GroupEdit.ToLimits = TRange{0, max};
    GroupEdit.To = Into(GroupEdit.To, GroupEdit.ToLimits, max);
    // A spin box cannot hold a From above its maximum either.
    if (GroupEdit.From > max) GroupEdit.From = max;
    if (const TGroupRecord* r = Groups.Displayed()) SetValuesMode(vtGroup, r->Values.empty());
}

void TFilterSettings::SelectGroupNumbers(const TShortIntArray& numbers) {
    std::fill(GroupEdit.Numbers.begin(), GroupEdit.Numbers.end(), false);
    // Numbers outside 1..balls or beyond the array are dropped.
    for (const int8_t n : numbers)
        if (n >= 1 && n <= BallsP && static_cast<size_t>(n) < GroupEdit.Numbers.size())
            GroupEdit.Numbers[n] = true;
    GroupNumbersChanged();
}

void TFilterSettings::ClearGroupNumbers() {
    std::fill(GroupEdit.Numbers.begin(), GroupEdit.Numbers.end(), false);
    GroupNumbersChanged();
}

std::string TFilterSettings::GroupInfo() const {
    return FormatText("Group : %d / %d", Groups.Current, Groups.Count());
}
std::string TFilterSettings::DistanceInfo() const {
    return FormatText("Set : %d / %d", Distances.Current, Distances.Count());
}
std::string TFilterSettings::PositionInfo() const {
    return FormatText("Set : %d / %d", Positions.Current, Positions.Count());
}

// ---- Memo lines.

std::vector<std::string> TFilterSettings::GroupMemo() const {
    std::vector<std::string> lines;
    for (int i = 1; i <= Groups.Count(); ++i) {
        const TGroupRecord& r = *Groups.Sets.GetRecord(i);
        const std::string numbers = NumbersText(r.Numbers);
        std::string line =
            r.Values.empty() ? FormatText("#%d : %s [ %d - %d ] ", i, numbers.c_str(), r.From, r.To)
                             : FormatText("#%d : %s [ %s ] ", i, numbers.c_str(),
                                          ValuesText(r.Values, 0).c_str());
        lines.push_back(line + PriorityText(r.Guide, r.PriorityPercent));
    }
    return lines;
}

std::vector<std::string> TFilterSettings::DistanceMemo() const {
    std::vector<std::string> lines;
    for (int i = 1; i <= Distances.Count(); ++i) {
        const TDistanceRecord& r = *Distances.Sets.GetRecord(i);
        std::string line = r.Values.empty() ? FormatText("#%d : %d - %d [ %d - %d ] ", i, r.Pos1,
                                                         r.Pos2, r.From, r.To)
                                            : FormatText("#%d : %d - %d [ %s ] ", i, r.Pos1, r.Pos2,
                                                         ValuesText(r.Values, 1).c_str());
        lines.push_back(line + PriorityText(r.Guide, r.PriorityPercent));
    }
    return lines;
}

std::vector<std::string> TFilterSettings::PositionMemo() const {
    std::vector<std::string> lines;
    for (int i = 1; i <= Positions.Count(); ++i) {
        const TPositionRecord& r = *Positions.Sets.GetRecord(i);
        std::string line =
            r.Values.empty()
                ? FormatText("#%d : %d [ %d - %d ] ", i, r.Pos, r.From, r.To)
                : FormatText("#%d : %d [ %s ] ", i, r.Pos, ValuesText(r.Values, 1).c_str());
        lines.push_back(line + PriorityText(r.Guide, r.PriorityPercent));
    }
    return lines;
}

// ---- Whole-frame operations.

void TFilterSettings::ResetFilters(int v, int k, int balls, int m, int t, bool proportional) {
    // Clears every setting except the History range, its file name and its guide box.
    FilteredOverOverall = false;
    CovAdd = false;
    CovMainPriority = CovAdditionalPriority = DefaultPriority;
    for (TSingleFilterSettings* f : {&Sums, &Odd, &Consecutive, &History}) {
        f->Enabled = false;
        f->Priority = DefaultPriority;
        f->Values.clear();
    }
    Sums.Guide = Odd.Guide = Consecutive.Guide = false;
    Groups.Enabled = Distances.Enabled = Positions.Enabled = false;
    // The lists are emptied so that ReloadFromStores adds one fresh set to each.
    Groups.Sets.Clear();
    Distances.Sets.Clear();
    Positions.Sets.Clear();
    Groups.Current = Distances.Current = Positions.Current = 0;
    ReloadFromStores(v, k, proportional);
    SetParameters(v, k, balls, m, t);
    // The History compare range and file name are kept on purpose.
    Sums.From = Sums.FromLimits.Min;
    Sums.To = Sums.ToLimits.Max;
    Odd.From = Odd.FromLimits.Min;
    Odd.To = Odd.ToLimits.Max;
}

void TFilterSettings::ReloadFromStores(int v, int k, bool proportional) {
    Patterns.InitFilters(v, k, nullptr, proportional);
    ApplySingleMode(Sums);
    ApplySingleMode(Odd);
    ApplySingleMode(History);
    RefreshConsecutiveValues();
    // Existing sets show from the first; an empty list gets one new set, which becomes current.
    if (Groups.Count() > 0) {
        Groups.Current = 1;
        DisplayGroups();
    } else {
        Groups.Current = 0;
        // The editor's numbers are cleared so the new group does not take numbers left from the
        // previous set.
        ClearGroupNumbers();
        AddGroupSet();
    }
    if (Distances.Count() > 0) {
        Distances.Current = 1;
        DisplayDistances();
    } else {
        Distances.Current = 0;
        AddDistanceSet();
    }
    if (Positions.Count() > 0) {
        Positions.Current = 1;
        DisplayPositions();
    } else {
        Positions.Current = 0;
        AddPositionSet();
    }
}

// ---- Enabling by run state.
//
// Control names, as the desktop frame names its widgets:
//
//   Idle-only   chkSums chkOdd chkConsecutive chkHistory chkGroups chkDistances
//               chkPositions; chkSumsGuide chkOddGuide chkConsecutiveGuide
//               chkGroupGuide chkDistanceGuide chkPositionGuide; btnAddGroup
//               btnAddDistance btnAddPosition btnRemoveGroup btnRemoveDistance
//               btnRemovePosition btnFunctions frmGroupNumbers; chkCovAdd tAddUD tAddE
//               mAddUD mAddE; the History compare controls sudHistoryFrom
//               sudHistoryTo edtHistoryFrom edtHistoryTo btnValuesHistory
//               edtHistoryFilename btnHistoryFile; the set positions sudDistancePos1
//               edtDistancePos1 sudDistancePos2 edtDistancePos2 sudPositionPos
//               edtPositionPos (they decide which filters a run has).
//   Pause-too   tshCoverage tshFilters1 (the pages as a whole); frmCovMain
//               frmCovAdditional frmSumsPriority frmOddPriority
//               frmConsecutivePriority frmGroupPriority; LBaseAddUD LBaseAddE
//               LRateAddUD LRateAddE chkFilteredOverOverall.
//   By guide    idle-only while the filter's (or displayed set's) guide box is on,
//               else pause-too: sudSumFrom sudSumTo edtSumFrom edtSumTo
//               btnValuesSums; sudOddFrom sudOddTo edtOddFrom edtOddTo btnValuesOdd;
//               btnValuesConsecutive; sudGroupFrom sudGroupTo edtGroupFrom
//               edtGroupTo btnValuesGroup; sudDistanceFrom sudDistanceTo
//               edtDistanceFrom edtDistanceTo btnValuesDistance; sudPositionFrom
//               sudPositionTo edtPositionFrom edtPositionTo btnValuesPosition.
//   Not tied    everything else: btnPrevGroup btnNextGroup btnPrevDistance
//               btnNextDistance btnPrevPosition btnNextPosition, frmDistancePriority
//               frmPositionPriority, memGroupFilters memDistanceFilters
//               memPositionFilters, chkCovMain, the labels.

namespace {

struct TClassEntry {
    const char* Name;
    TEditClass Class;
};

constexpr TClassEntry FixedClasses[] = {
    {"chkSums", ecIdleOnly},
    {"chkOdd", ecIdleOnly},
    {"chkConsecutive", ecIdleOnly},
    {"chkHistory", ecIdleOnly},
    {"chkGroups", ecIdleOnly},
    {"chkDistances", ecIdleOnly},
    {"chkPositions", ecIdleOnly},
    {"chkSumsGuide", ecIdleOnly},
    {"chkOddGuide", ecIdleOnly},
    {"chkConsecutiveGuide", ecIdleOnly},
    {"chkGroupGuide", ecIdleOnly},
    {"chkDistanceGuide", ecIdleOnly},
    {"chkPositionGuide", ecIdleOnly},
    {"btnAddGroup", ecIdleOnly},
    {"btnAddDistance", ecIdleOnly},
    {"btnAddPosition", ecIdleOnly},
    {"btnRemoveGroup", ecIdleOnly},
    {"btnRemoveDistance", ecIdleOnly},
    {"btnRemovePosition", ecIdleOnly},
    {"btnFunctions", ecIdleOnly},
    {"frmGroupNumbers", ecIdleOnly},
    {"chkCovAdd", ecIdleOnly},
    {"tAddUD", ecIdleOnly},
    {"tAddE", ecIdleOnly},
    {"mAddUD", ecIdleOnly},
    {"mAddE", ecIdleOnly},
    {"sudHistoryFrom", ecIdleOnly},
    {"sudHistoryTo", ecIdleOnly},
    {"edtHistoryFrom", ecIdleOnly},
    {"edtHistoryTo", ecIdleOnly},
    {"btnValuesHistory", ecIdleOnly},
    {"edtHistoryFilename", ecIdleOnly},
    {"btnHistoryFile", ecIdleOnly},
    {"sudDistancePos1", ecIdleOnly},
    {"edtDistancePos1", ecIdleOnly},
    {"sudDistancePos2", ecIdleOnly},
    {"edtDistancePos2", ecIdleOnly},
    {"sudPositionPos", ecIdleOnly},
    {"edtPositionPos", ecIdleOnly},
    {"tshCoverage", ecPauseToo},
    {"tshFilters1", ecPauseToo},
    {"frmCovMain", ecPauseToo},
    {"frmCovAdditional", ecPauseToo},
    {"frmSumsPriority", ecPauseToo},
    {"frmOddPriority", ecPauseToo},
    {"frmConsecutivePriority", ecPauseToo},
    {"frmGroupPriority", ecPauseToo},
    {"LBaseAddUD", ecPauseToo},
    {"LBaseAddE", ecPauseToo},
    {"LRateAddUD", ecPauseToo},
    {"LRateAddE", ecPauseToo},
    {"chkFilteredOverOverall", ecPauseToo},
};

// The range editors and "Values" buttons, by the guide box they follow.
enum TGuideOwner : uint8_t { goSums, goOdd, goConsecutive, goGroup, goDistance, goPosition };

struct TGuideEntry {
    const char* Name;
    TGuideOwner Owner;
};

constexpr TGuideEntry GuideClasses[] = {
    {"sudSumFrom", goSums},
    {"sudSumTo", goSums},
    {"edtSumFrom", goSums},
    {"edtSumTo", goSums},
    {"btnValuesSums", goSums},
    {"sudOddFrom", goOdd},
    {"sudOddTo", goOdd},
    {"edtOddFrom", goOdd},
    {"edtOddTo", goOdd},
    {"btnValuesOdd", goOdd},
    {"btnValuesConsecutive", goConsecutive},
    {"sudGroupFrom", goGroup},
    {"sudGroupTo", goGroup},
    {"edtGroupFrom", goGroup},
    {"edtGroupTo", goGroup},
    {"btnValuesGroup", goGroup},
    {"sudDistanceFrom", goDistance},
    {"sudDistanceTo", goDistance},
    {"edtDistanceFrom", goDistance},
    {"edtDistanceTo", goDistance},
    {"btnValuesDistance", goDistance},
    {"sudPositionFrom", goPosition},
    {"sudPositionTo", goPosition},
    {"edtPositionFrom", goPosition},
    {"edtPositionTo", goPosition},
    {"btnValuesPosition", goPosition},
};

} // namespace

TEditClass TFilterSettings::EditClass(const std::string& control) const {
    // The fixed table is searched first, by exact, case-sensitive name.
    for (const TClassEntry& e : FixedClasses)
        if (control == e.Name) return e.Class;
    for (const TGuideEntry& e : GuideClasses) {
        if (control != e.Name) continue;
        // Groups, distances and positions use the editor's guide box, which may not be committed
        // yet.
        bool guide = false;
        switch (e.Owner) {
        case goSums:
            guide = Sums.Guide;
            break;
        case goOdd:
            guide = Odd.Guide;
            break;
        case goConsecutive:
            guide = Consecutive.Guide;
            break;
        case goGroup:
            guide = GroupEdit.Guide;
            break;
        case goDistance:
            guide = DistanceEdit.Guide;
            break;
        case goPosition:
            guide = PositionEdit.Guide;
            break;
        }
        // A guide filter's allowed blocks are fixed for the run, so its range waits
        // for the next preparation.
        return guide ? ecIdleOnly : ecPauseToo;
    }
    // A control in neither table is never disabled by the run state.
    return ecAlways;
}

} // namespace corvina
