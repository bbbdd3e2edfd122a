// The generators behind the Groups page's "Functions" button: each fills the displayed
// number group (or a series of groups) with a common lottery set-up. They only change
// settings; the filters are made from them when a run is prepared.
#include <algorithm>

#include "FilterSettingsU.h"
#include "core/StringU.h"

namespace corvina {

namespace {

// The displayed group leaves individual values mode for its range From..To.
void ToSingleRange(TFilterSettings& f) {
    if (f.IndividualMode(vtGroup)) f.SetValuesMode(vtGroup, true);
}

TShortIntArray NumbersFromTo(int first, int last) {
    TShortIntArray numbers;
    for (int n = first; n <= last && n <= 99; ++n) numbers.push_back(static_cast<int8_t>(n));
    return numbers;
}

// The numbers 1..100 that belong to the series (the frame keeps those up to balls).
TShortIntArray SeriesNumbers(TNumberSeries series) {
    static constexpr int8_t Primes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                        43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97};
    static constexpr int8_t Fibonacci[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89};
    if (series == nsPrime) return TShortIntArray(std::begin(Primes), std::end(Primes));
    return TShortIntArray(std::begin(Fibonacci), std::end(Fibonacci));
}

const TShortIntArray& CheckedMyNumbers(const TFilterSettings& f, const TShortIntArray& myNumbers) {
    if (static_cast<int>(myNumbers.size()) < f.V())
        throw ECorvinaError(
            "Cannot setup the Low/High group. The \"My Numbers\" selection is incomplete.");
    return myNumbers;
}

} // namespace

TFunctionsMenu BuildFunctionsMenu(const TFilterSettings& f) {
    TFunctionsMenu menu;
    const int v = f.V();
    for (int a = 2; a <= v - 1; ++a) {
        TRangeSubmenu sub;
        sub.Caption = FormatText("of %d Numbers", a);
        sub.Size = a;
        for (int i = 0; i <= (v - 1) / a; ++i) {
            TRangeMenuItem item;
            item.First = a * i + 1;
            item.Last = std::min(a * i + a, v);
            item.Caption = FormatText("Set numbers %d to %d", item.First, item.Last);
            sub.Items.push_back(item);
        }
        TRangeMenuItem all;
        all.Caption = FormatText("Create all sets of range %d", a);
        all.CreateAll = true;
        all.Separator = true;
        sub.Items.push_back(all);
        menu.Ranges.push_back(std::move(sub));
    }
    const int s = f.GroupEdit.SelectedCount();
    const int kl = f.KLimit();
    const int n = s < kl ? s : kl - 1;
    for (int r = 1; r <= n; ++r) menu.Matrix.push_back(FormatText("requesting %d numbers", r));
    return menu;
}

void GenerateBankers(TFilterSettings& f) {
    const int s = f.GroupEdit.SelectedCount();
    const int most = f.KLimit() - 1;
    if (s < 1 || s > most)
        throw ECorvinaError(FormatText("Cannot define group as Banker numbers. The amount of "
                                       "selected numbers must be between 1 and %d.",
                                       most));
    ToSingleRange(f);
    // Every block must hold all the group numbers.
    f.GroupEdit.From = f.GroupEdit.FromLimits.Max;
    f.GroupEdit.To = f.GroupEdit.ToLimits.Max;
    f.GroupEdit.Guide = true;
    f.Groups.Enabled = true;
}

void GenerateLow(TFilterSettings& f, const TShortIntArray& myNumbers) {
    TShortIntArray sorted = CheckedMyNumbers(f, myNumbers);
    std::sort(sorted.begin(), sorted.end());
    ToSingleRange(f);
    sorted.resize(static_cast<size_t>(f.V() / 2));
    f.SelectGroupNumbers(sorted);
    f.Groups.Enabled = true;
}

void GenerateHigh(TFilterSettings& f, const TShortIntArray& myNumbers) {
    TShortIntArray sorted = CheckedMyNumbers(f, myNumbers);
    std::sort(sorted.begin(), sorted.end());
    const size_t take = static_cast<size_t>((f.V() + 1) / 2);
    f.SelectGroupNumbers(
        TShortIntArray(sorted.end() - static_cast<std::ptrdiff_t>(take), sorted.end()));
    f.Groups.Enabled = true;
}

void GenerateRange(TFilterSettings& f, int first, int last) {
    // A failed commit leaves the group as it was, its numbers included.
    const TGroupEditor editor = f.GroupEdit;
    TGroupRecord* group = f.Groups.Displayed();
    const TGroupRecord record = group ? *group : TGroupRecord{};
    try {
        f.SelectGroupNumbers(NumbersFromTo(first, last));
        f.CommitGroup();
    } catch (const ECorvinaError&) {
        f.GroupEdit = editor;
        if (group) *group = record;
        throw;
    }
    f.Groups.Enabled = true;
}

void GenerateAllRanges(TFilterSettings& f, int size) {
    if (size < 1) return;
    const int v = f.V();
    for (int i = 0; i <= (v - 1) / size; ++i) {
        // A group that already holds numbers is kept; the series goes on in a new one.
        if (f.GroupEdit.SelectedCount() > 0) f.AddGroupClick();
        f.SelectGroupNumbers(NumbersFromTo(size * i + 1, std::min(size * i + size, v)));
    }
    f.CommitGroup();
    f.Groups.Enabled = true;
}

void GenerateMatrix(TFilterSettings& f, int r) {
    TGroupRecord* group = f.Groups.Displayed();
    const int s = f.GroupEdit.SelectedCount();
    if (!group || s == 0) return;
    const int c = std::min(s, f.KLimit());
    if (r < 1 || r > c) return;
    // A block passes with none or exactly r of the group numbers.
    group->Guide = true;
    group->Values.assign(static_cast<size_t>(c + 1), false);
    group->Values[0] = true;
    group->Values[r] = true;
    f.SetValuesMode(vtGroup, false);
    f.GroupEdit.Guide = true;
    f.Groups.Enabled = true;
}

void GenerateSeries(TFilterSettings& f, TNumberSeries series) {
    ToSingleRange(f);
    f.SelectGroupNumbers(SeriesNumbers(series));
    f.Groups.Enabled = true;
}

} // namespace corvina
