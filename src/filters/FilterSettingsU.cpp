#include "FilterSettingsU.h"

// Interim bodies so that the optimizer and presets can build against the model while
// the full rules are written; replaced wholesale by the settings work.

namespace corvina {

int TGroupEditor::SelectedCount() const {
    int n = 0;
    for (size_t i = 1; i < Numbers.size(); ++i) n += Numbers[i];
    return n;
}

TShortIntArray TGroupEditor::SelectedNumbers() const {
    TShortIntArray out;
    for (size_t i = 1; i < Numbers.size() && i <= 99; ++i)
        if (Numbers[i]) out.push_back(static_cast<int8_t>(i));
    return out;
}

TFilterSettings::TFilterSettings() {
    AddGroupSet();
    AddDistanceSet();
    AddPositionSet();
}

std::string TFilterSettings::AddThMinText() const {
    return {};
}

bool TFilterSettings::AnyFilterOn() const {
    return Sums.Enabled || Odd.Enabled || Consecutive.Enabled || History.Enabled ||
           Groups.Enabled || Distances.Enabled || Positions.Enabled;
}

void TFilterSettings::SetParameters(int v, int k, int balls, int m, int t) {
    Vp = v;
    Kp = k;
    BallsP = balls;
    M_ = m;
    Tp = t;
}

void TFilterSettings::SetValuesMode(TValuesTarget, bool) {}
bool TFilterSettings::IndividualMode(TValuesTarget) const {
    return false;
}
int TFilterSettings::ValuesBase(TValuesTarget) const {
    return 0;
}
std::string TFilterSettings::ValuesText(const TBooleanArray&, int) {
    return {};
}
std::string TFilterSettings::ConsecutiveValuesText() const {
    return {};
}
std::string TFilterSettings::SummaryText(TValuesTarget) const {
    return "-";
}
std::string TFilterSettings::NumbersText(const TShortIntArray&) {
    return {};
}

void TFilterSettings::CommitGroup() {
    TGroupRecord* r = Groups.Displayed();
    if (!r) return;
    r->From = GroupEdit.From;
    r->To = GroupEdit.To;
    r->PriorityPercent = GroupEdit.Priority;
    r->Guide = GroupEdit.Guide;
    r->Numbers = GroupEdit.SelectedNumbers();
}
void TFilterSettings::CommitDistance() {
    TDistanceRecord* r = Distances.Displayed();
    if (!r) return;
    r->Pos1 = DistanceEdit.Pos1;
    r->Pos2 = DistanceEdit.Pos2;
    r->From = DistanceEdit.From;
    r->To = DistanceEdit.To;
    r->PriorityPercent = DistanceEdit.Priority;
    r->Guide = DistanceEdit.Guide;
}
void TFilterSettings::CommitPosition() {
    TPositionRecord* r = Positions.Displayed();
    if (!r) return;
    r->Pos = PositionEdit.Pos;
    r->From = PositionEdit.From;
    r->To = PositionEdit.To;
    r->PriorityPercent = PositionEdit.Priority;
    r->Guide = PositionEdit.Guide;
}
void TFilterSettings::DisplayGroups() {}
void TFilterSettings::DisplayDistances() {}
void TFilterSettings::DisplayPositions() {}
void TFilterSettings::AddGroupSet() {
    CommitGroup();
    Groups.Sets.AddRecord(std::make_unique<TGroupRecord>());
    Groups.Current = Groups.Count();
}
void TFilterSettings::AddDistanceSet() {
    CommitDistance();
    Distances.Sets.AddRecord(std::make_unique<TDistanceRecord>());
    Distances.Current = Distances.Count();
}
void TFilterSettings::AddPositionSet() {
    CommitPosition();
    Positions.Sets.AddRecord(std::make_unique<TPositionRecord>());
    Positions.Current = Positions.Count();
}
void TFilterSettings::PrevGroup() {}
void TFilterSettings::NextGroup() {}
void TFilterSettings::PrevDistance() {}
void TFilterSettings::NextDistance() {}
void TFilterSettings::PrevPosition() {}
void TFilterSettings::NextPosition() {}
void TFilterSettings::RemoveGroup() {}
void TFilterSettings::RemoveDistance() {}
void TFilterSettings::RemovePosition() {}
std::string TFilterSettings::RemoveGroupQuestion() const {
    return {};
}
std::string TFilterSettings::RemoveDistanceQuestion() const {
    return {};
}
std::string TFilterSettings::RemovePositionQuestion() const {
    return {};
}
void TFilterSettings::GroupNumbersChanged() {}
std::string TFilterSettings::GroupInfo() const {
    return {};
}
std::string TFilterSettings::DistanceInfo() const {
    return {};
}
std::string TFilterSettings::PositionInfo() const {
    return {};
}
std::vector<std::string> TFilterSettings::GroupMemo() const {
    return {};
}
std::vector<std::string> TFilterSettings::DistanceMemo() const {
    return {};
}
std::vector<std::string> TFilterSettings::PositionMemo() const {
    return {};
}
void TFilterSettings::ResetFilters(int, int, int, int, int, bool) {}
void TFilterSettings::ReloadFromStores(int, int, bool) {
    if (Groups.Count() == 0) AddGroupSet();
    if (Distances.Count() == 0) AddDistanceSet();
    if (Positions.Count() == 0) AddPositionSet();
    Groups.Current = Distances.Current = Positions.Current = 1;
}
TEditClass TFilterSettings::EditClass(const std::string&) const {
    return ecAlways;
}
void TFilterSettings::ApplySingleMode(TSingleFilterSettings&) {}
void TFilterSettings::ClampSingle(TSingleFilterSettings&) {}
void TFilterSettings::ShowDisplayedGroup() {}
void TFilterSettings::ShowDisplayedDistance() {}
void TFilterSettings::ShowDisplayedPosition() {}

TFunctionsMenu BuildFunctionsMenu(const TFilterSettings&) {
    return {};
}
void GenerateBankers(TFilterSettings&) {}
void GenerateLow(TFilterSettings&, const TShortIntArray&) {}
void GenerateHigh(TFilterSettings&, const TShortIntArray&) {}
void GenerateRange(TFilterSettings&, int, int) {}
void GenerateAllRanges(TFilterSettings&, int) {}
void GenerateMatrix(TFilterSettings&, int) {}
void GenerateSeries(TFilterSettings&, TNumberSeries) {}

} // namespace corvina
