/*
 * Checks the number-group tools of TFilterSettings: the functions menu built from the settings,
 * and the generators that fill the group editor. The menu gives one range submenu per group size
 * and the matrix items that depend on how many group numbers are selected. Each generator writes
 * numbers or values into GroupEdit or commits groups, and it sets Groups.Enabled. When a generator
 * fails, the settings must stay as they were and the error message is returned.
 */
#include <gtest/gtest.h>

#include "ErrorTextU.h"

#include "filters/FilterSettingsU.h"

using namespace corvina;
using corvina::testutil::ErrorOf;

namespace {

// Builds the numbers first..last as int8_t, both ends included.
TShortIntArray Span(int first, int last) {
    TShortIntArray n;
    for (int x = first; x <= last; ++x) n.push_back(static_cast<int8_t>(x));
    return n;
}

TShortIntArray Nums(std::initializer_list<int> list) {
    TShortIntArray n;
    for (int x : list) n.push_back(static_cast<int8_t>(x));
    return n;
}

// Group records are numbered from 1 to Count().
std::vector<TShortIntArray> GroupNumbers(const TFilterSettings& f) {
    std::vector<TShortIntArray> out;
    for (int i = 1; i <= f.Groups.Count(); ++i) out.push_back(f.Groups.Sets.GetRecord(i)->Numbers);
    return out;
}

} // namespace

TEST(NumberGroupsMenu, RangesAndMatrixItems) {
    TFilterSettings f;
    f.SetParameters(10, 6, 49, 5, 4);
    TFunctionsMenu menu = BuildFunctionsMenu(f);
    // With v = 10 there is a submenu for each range size from 2 to 9, so index 1 is the size-3
    // submenu.
    ASSERT_EQ(menu.Ranges.size(), 8u); // sizes 2..9
    const TRangeSubmenu& three = menu.Ranges[1];
    EXPECT_EQ(three.Caption, "of 3 Numbers");
    std::vector<std::string> captions;
    for (const TRangeMenuItem& item : three.Items) captions.push_back(item.Caption);
    // The numbers 1..10 are cut into blocks of 3, and the last block holds only 10. A final
    // "create all" item follows, set apart by a separator.
    EXPECT_EQ(captions, (std::vector<std::string>{"Set numbers 1 to 3", "Set numbers 4 to 6",
                                                  "Set numbers 7 to 9", "Set numbers 10 to 10",
                                                  "Create all sets of range 3"}));
    EXPECT_EQ(three.Items[3].First, 10);
    EXPECT_EQ(three.Items[3].Last, 10);
    EXPECT_TRUE(three.Items[4].CreateAll);
    EXPECT_TRUE(three.Items[4].Separator);
    EXPECT_FALSE(three.Items[3].Separator);
    EXPECT_TRUE(menu.Matrix.empty()); // no group numbers

    // With v = 2 no size from 2 to v − 1 exists, so there are no range submenus.
    f.SetParameters(2, 2, 49, 2, 1);
    EXPECT_TRUE(BuildFunctionsMenu(f).Ranges.empty());

    // Matrix: up to s items while s < k', else k' - 1.
    struct Row {
        int selected;
        size_t items;
    };
    f.SetParameters(20, 6, 49, 5, 4);
    // Compared with k' = 6: 4 and 1 selected give as many items, while 6 and 8 give k' − 1 = 5.
    // The last item asks for the largest count.
    for (const Row& r : {Row{4, 4}, Row{6, 5}, Row{8, 5}, Row{1, 1}}) {
        f.SelectGroupNumbers(Span(1, r.selected));
        menu = BuildFunctionsMenu(f);
        ASSERT_EQ(menu.Matrix.size(), r.items) << r.selected;
        EXPECT_EQ(menu.Matrix.back(), "requesting " + std::to_string(r.items) + " numbers");
    }
}

TEST(NumberGroupsGenerators, Bankers) {
    TFilterSettings f;
    f.SelectGroupNumbers(Span(1, 5));
    f.GroupEdit.To = 2;
    // Individual values mode is turned off first, and Bankers must set the same state again.
    f.SetValuesMode(vtGroup, false);
    // Five selected numbers give From = To = 5: all of them must be drawn, and the group becomes a
    // guide.
    GenerateBankers(f);
    EXPECT_FALSE(f.IndividualMode(vtGroup));
    EXPECT_EQ(f.GroupEdit.From, 5);
    EXPECT_EQ(f.GroupEdit.To, 5);
    EXPECT_TRUE(f.GroupEdit.Guide);
    EXPECT_TRUE(f.Groups.Enabled);

    const std::string message = "Cannot define group as Banker numbers. The amount of selected "
                                "numbers must be between 1 and 5.";
    // Six numbers and zero numbers both fall outside 1..5. Each must fail without touching the
    // mode, the guide flag or Enabled.
    for (int selected : {6, 0}) {
        TFilterSettings g;
        if (selected > 0) g.SelectGroupNumbers(Span(1, selected));
        g.GroupEdit.To = 1;
        g.SetValuesMode(vtGroup, false);
        EXPECT_EQ(ErrorOf([&] { GenerateBankers(g); }), message);
        // Nothing changed.
        EXPECT_TRUE(g.IndividualMode(vtGroup));
        EXPECT_FALSE(g.GroupEdit.Guide);
        EXPECT_FALSE(g.Groups.Enabled);
    }
}

TEST(NumberGroupsGenerators, LowAndHigh) {
    struct Row {
        int v;
        TShortIntArray my, low, high;
    };
    // Low takes the lower half of the My numbers and High takes the rest. With 7 numbers, 3 go to
    // Low and 4 go to High.
    const Row rows[] = {
        {20, Span(1, 20), Span(1, 10), Span(11, 20)},
        {7, Nums({3, 8, 12, 20, 33, 41, 49}), Nums({3, 8, 12}), Nums({20, 33, 41, 49})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.v);
        TFilterSettings f;
        f.SetParameters(r.v, 6, 49, 5, 4);
        f.GroupEdit.From = 1;
        f.GroupEdit.Priority = 30;
        GenerateLow(f, r.my);
        EXPECT_EQ(f.GroupEdit.SelectedNumbers(), r.low);
        EXPECT_TRUE(f.Groups.Enabled);
        EXPECT_EQ(f.GroupEdit.From, 1); // range and priority stay
        EXPECT_EQ(f.GroupEdit.Priority, 30);
        GenerateHigh(f, r.my);
        EXPECT_EQ(f.GroupEdit.SelectedNumbers(), r.high);
    }

    // Only Low leaves individual values mode.
    TFilterSettings f;
    f.SetParameters(7, 6, 49, 5, 4);
    f.SelectGroupNumbers(Span(1, 3));
    f.SetValuesMode(vtGroup, false);
    GenerateHigh(f, Span(1, 7));
    EXPECT_TRUE(f.IndividualMode(vtGroup));
    GenerateLow(f, Span(1, 7));
    EXPECT_FALSE(f.IndividualMode(vtGroup));

    // Too few My numbers: nothing changes.
    f.SelectGroupNumbers(Nums({40}));
    f.Groups.Enabled = false;
    const std::string message =
        "Cannot setup the Low/High group. The \"My Numbers\" selection is incomplete.";
    EXPECT_EQ(ErrorOf([&] { GenerateLow(f, Span(1, 6)); }), message);
    EXPECT_EQ(ErrorOf([&] { GenerateHigh(f, {}); }), message);
    EXPECT_EQ(f.GroupEdit.SelectedNumbers(), Nums({40}));
    EXPECT_FALSE(f.Groups.Enabled);
}

TEST(NumberGroupsGenerators, RangeItemCommitsTheGroup) {
    TFilterSettings f;
    f.GroupEdit.To = 0;
    // Even with To = 0 in the editor, the range item commits the numbers 4..6 to the displayed
    // group.
    GenerateRange(f, 4, 6);
    EXPECT_EQ(f.Groups.Displayed()->Numbers, Span(4, 6));
    EXPECT_TRUE(f.Groups.Enabled);

    // A failing commit reports its message and leaves the group as it was.
    f.Groups.Enabled = false;
    f.SelectGroupNumbers(Span(1, 3));
    // From 2 above To 1 makes the commit fail. The editor goes back to 1..3, and the displayed
    // record keeps 4..6.
    f.GroupEdit.From = 2;
    f.GroupEdit.To = 1;
    EXPECT_EQ(ErrorOf([&] { GenerateRange(f, 7, 9); }),
              "The settings of Numbers Group #1 are invalid.");
    EXPECT_EQ(f.GroupEdit.SelectedNumbers(), Span(1, 3));
    EXPECT_EQ(f.Groups.Displayed()->Numbers, Span(4, 6));
    EXPECT_FALSE(f.Groups.Enabled);
}

TEST(NumberGroupsGenerators, CreateAllSetsOfRange) {
    // Starting from an empty group the first range goes into it.
    TFilterSettings f;
    f.SetParameters(10, 6, 49, 5, 4);
    // Ranges of 3 over 1..10 give four groups, the last being {10}. The last group made becomes
    // the current one.
    GenerateAllRanges(f, 3);
    EXPECT_EQ(GroupNumbers(f),
              (std::vector<TShortIntArray>{Span(1, 3), Span(4, 6), Span(7, 9), Nums({10})}));
    EXPECT_EQ(f.Groups.Current, 4);
    EXPECT_TRUE(f.Groups.Enabled);

    // A group that holds numbers is kept and the ranges follow it.
    TFilterSettings g;
    // The group that already holds {40, 41} is kept, and the ranges are added as new groups after
    // it.
    g.SelectGroupNumbers(Nums({40, 41}));
    GenerateAllRanges(g, 5);
    EXPECT_EQ(GroupNumbers(g), (std::vector<TShortIntArray>{Nums({40, 41}), Span(1, 5), Span(6, 10),
                                                            Span(11, 15), Span(16, 20)}));

    // A failing commit stops the series where it is, keeping the groups made so far.
    TFilterSettings h;
    h.SetParameters(10, 6, 49, 5, 4);
    h.SelectGroupNumbers(Nums({40}));
    h.GroupEdit.From = 1;
    h.GroupEdit.To = 1;
    h.AddGroupClick();
    h.SelectGroupNumbers(Nums({41}));
    h.GroupEdit.From = 1;
    // From 1 above To 0 makes group 2 fail on commit, so the series stops with the two groups made
    // so far.
    h.GroupEdit.To = 0; // group 2 cannot be committed
    EXPECT_EQ(ErrorOf([&] { GenerateAllRanges(h, 4); }),
              "The settings of Numbers Group #2 are invalid.");
    EXPECT_EQ(h.Groups.Count(), 2);
}

TEST(NumberGroupsGenerators, MatrixNoneOrExactlyR) {
    TFilterSettings f;
    // With no group numbers the generator does nothing, so neither the mode nor Enabled changes.
    GenerateMatrix(f, 1); // no group numbers: nothing happens
    EXPECT_FALSE(f.IndividualMode(vtGroup));
    EXPECT_FALSE(f.Groups.Enabled);

    f.SelectGroupNumbers(Span(1, 4));
    // With 4 numbers there are 5 possible common counts, 0..4, and only 0 and 2 are allowed. The
    // group is also made a guide.
    GenerateMatrix(f, 2);
    const TGroupRecord& r = *f.Groups.Displayed();
    EXPECT_EQ(r.Values, (TBooleanArray{true, false, true, false, false}));
    EXPECT_TRUE(r.Guide);
    EXPECT_TRUE(f.GroupEdit.Guide);
    EXPECT_TRUE(f.Groups.Enabled);
    EXPECT_EQ(f.SummaryText(vtGroup), "0, 2");

    // With more numbers than k' the values stop at k'.
    f.SelectGroupNumbers(Span(1, 8));
    GenerateMatrix(f, 5);
    EXPECT_EQ(f.Groups.Displayed()->Values.size(), 7u);
    EXPECT_EQ(f.SummaryText(vtGroup), "0, 5");
}

TEST(NumberGroupsGenerators, PrimeAndFibonacciSeries) {
    TFilterSettings f;
    f.GroupEdit.Priority = 20;
    // Primes up to 49. The priority set beforehand is kept.
    GenerateSeries(f, nsPrime);
    EXPECT_EQ(f.GroupEdit.SelectedNumbers(),
              Nums({2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}));
    EXPECT_TRUE(f.Groups.Enabled);
    EXPECT_EQ(f.GroupEdit.Priority, 20);

    f.SetValuesMode(vtGroup, false);
    // Fibonacci numbers up to 49, with 1 written once. The mode that was off stays off.
    GenerateSeries(f, nsFibonacci);
    EXPECT_EQ(f.GroupEdit.SelectedNumbers(), Nums({1, 2, 3, 5, 8, 13, 21, 34}));
    EXPECT_FALSE(f.IndividualMode(vtGroup));

    // The range of numbers is raised to 99, so the series now reaches 55 and 89.
    f.SetParameters(20, 6, 99, 5, 4);
    GenerateSeries(f, nsFibonacci);
    EXPECT_EQ(f.GroupEdit.SelectedNumbers(), Nums({1, 2, 3, 5, 8, 13, 21, 34, 55, 89}));
}
