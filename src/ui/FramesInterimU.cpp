// Interim bodies of the frames so the windows build while the frames are written;
// replaced by NumbersFrameU.cpp and TrackBarFrameU.cpp.
#include <algorithm>

#include "NumbersFrameU.h"
#include "TrackBarFrameU.h"

namespace corvina::ui {

// Holds the numbers' state. States is indexed by position (number minus First), and 1 means
// selected. With the defaults (49 numbers from 1 and a cap of 0), nothing can be selected until
// SetLimits raises the cap.
struct TNumbersFrame::TImpl {
    int Count = 49, First = 1, MaxSelected = 0;
    TStates States{};
};
TNumbersFrame::TNumbersFrame(QWidget* parent) : QWidget(parent), D(new TImpl) {}
TNumbersFrame::~TNumbersFrame() {
    delete D;
}
void TNumbersFrame::SetupNumbers(int count, int first) {
    D->Count = count;
    D->First = first;
    // A new numbering clears the selection, so states from the old layout never carry over.
    D->States.fill(0);
}
// Only the cap is kept. Lowering it does not trim a selection that is already made.
void TNumbersFrame::SetLimits(int, int maxSelected) {
    D->MaxSelected = maxSelected;
}
int TNumbersFrame::SelectedCount() const {
    return static_cast<int>(std::count(D->States.begin(), D->States.end(), 1));
}
TNumbersFrame::TStates TNumbersFrame::GetStates() const {
    return D->States;
}
void TNumbersFrame::SetStates(const TStates& states) {
    D->States.fill(0);
    int n = 0;
    // Positions are copied in order until the cap is reached. For example, with a cap of 6 and
    // eight marked positions, the lowest six are kept. The scan stops at Count and at 100, the
    // bound SelectedNumbers also uses.
    for (int p = 0; p < D->Count && p < 100; ++p)
        if (states[p] == 1 && n < D->MaxSelected) {
            D->States[p] = 1;
            ++n;
        }
    emit SelectionChanged(0);
}
void TNumbersFrame::SelectNumbers(const std::vector<int>& numbers) {
    D->States.fill(0);
    // Numbers outside First..First+Count-1 are dropped, and so is any number past the cap. With
    // First 1 and Count 49, 0 and 50 are skipped and 7 lands at position 6. A duplicate sets the
    // same state again and does not count twice.
    for (int x : numbers)
        if (x >= D->First && x < D->First + D->Count && SelectedCount() < D->MaxSelected)
            D->States[x - D->First] = 1;
    emit SelectionChanged(0);
}
void TNumbersFrame::ClearNumbers() {
    D->States.fill(0);
    emit SelectionChanged(0);
}
void TNumbersFrame::SetDisabled(int, bool) {}
int TNumbersFrame::RemainingCount() const {
    // Clamped at 0, because after a lower cap the selected count can exceed MaxSelected.
    return std::max(0, D->MaxSelected - SelectedCount());
}
std::vector<int> TNumbersFrame::SelectedNumbers() const {
    std::vector<int> out;
    // Gives the numbers in ascending order.
    for (int p = 0; p < 100; ++p)
        if (D->States[p] == 1) out.push_back(D->First + p);
    return out;
}
QString TNumbersFrame::HintText() const {
    return {};
}

struct TTrackBarFrame::TImpl {
    int Min = 0, Max = 100, Pos = 50, Def = 50;
    QString Suffix;
    std::function<QString(int)> Text;
};
TTrackBarFrame::TTrackBarFrame(QWidget* parent) : QWidget(parent), D(new TImpl) {}
TTrackBarFrame::~TTrackBarFrame() {
    delete D;
}
void TTrackBarFrame::SetRange(int min, int max) {
    // An inverted range is ignored, so the limits and the position stay as they were.
    if (max < min) return;
    D->Min = min;
    D->Max = max;
    // A new range recentres the position by integer division: 0..100 gives 50, and 0..5 gives 2.
    SetPosition((min + max) / 2);
}
int TTrackBarFrame::Minimum() const {
    return D->Min;
}
int TTrackBarFrame::Maximum() const {
    return D->Max;
}
int TTrackBarFrame::Position() const {
    return D->Pos;
}
void TTrackBarFrame::SetPosition(int position) {
    position = std::clamp(position, D->Min, D->Max);
    // PositionChanged fires only on a real move. Because of the clamp, Increase past Max stops at
    // Max and then emits nothing more.
    if (position == D->Pos) return;
    D->Pos = position;
    emit PositionChanged(position);
}
void TTrackBarFrame::SetDefault(int value) {
    // The default is stored unclamped; ToDefault clamps it when it is applied.
    D->Def = value;
}
int TTrackBarFrame::Default() const {
    return D->Def;
}
void TTrackBarFrame::SetSuffix(const QString& suffix) {
    D->Suffix = suffix;
}
void TTrackBarFrame::SetTextCallback(std::function<QString(int)> callback) {
    D->Text = std::move(callback);
}
QString TTrackBarFrame::LabelText() const {
    // A callback replaces the number-plus-suffix text entirely. Without one, position 50 with
    // suffix "%" reads "50%".
    return D->Text ? D->Text(D->Pos) : QString::number(D->Pos) + D->Suffix;
}
void TTrackBarFrame::Increase(int step) {
    SetPosition(D->Pos + step);
}
void TTrackBarFrame::Decrease(int step) {
    SetPosition(D->Pos - step);
}
void TTrackBarFrame::ToDefault() {
    SetPosition(D->Def);
}
void TTrackBarFrame::ToMinimum() {
    SetPosition(D->Min);
}
void TTrackBarFrame::ToMaximum() {
    SetPosition(D->Max);
}

} // namespace corvina::ui
