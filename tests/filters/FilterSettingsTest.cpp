/*
 * Tests TFilterSettings, the model behind the filters page. SetParameters takes v, k, the ball
 * count, m and t; it recomputes every limit from these and clamps editors that fall outside. Each
 * filter has a range mode and an individual values mode, and SummaryText and the memo lines are
 * built from the values. The group, distance and position sets are committed from their editors by
 * the navigation and add or remove calls, which stop with a message when the editor is invalid.
 * Further tests cover reset and reload, edit classes by control name, and the additional coverage
 * line. ErrorOf returns the message of the error a call raises.
 */
#include <gtest/gtest.h>

#include "ErrorTextU.h"

#include "filters/FilterSettingsU.h"

using namespace corvina;
using corvina::testutil::ErrorOf;

namespace {

// Values are narrowed to int8_t; every number used here fits.
TShortIntArray Nums(std::initializer_list<int> list) {
    TShortIntArray n;
    for (int x : list) n.push_back(static_cast<int8_t>(x));
    return n;
}

// Element i true exactly for the listed indices.
TBooleanArray Marks(int length, std::initializer_list<int> on) {
    // Every listed index must be below length.
    TBooleanArray values(static_cast<size_t>(length), false);
    for (int i : on) values[static_cast<size_t>(i)] = true;
    return values;
}

} // namespace

// KLimit is the smaller of k and the ball count. Sums run from 1+…+KLimit to the sum of the KLimit
// highest balls; for k 12 of 99 that is 78..1122.
TEST(FilterSettingsParameters, SumsAndSmallRangesFollowTheBlockLimit) {
    // Each row starts from a fresh model (6 of 49: Sums 21..279, Odd/Even 0..6): an
    // editor inside the new range stays, one outside goes to the nearer end it left.
    struct Row {
        int k, balls, sumMin, sumMax, kLimit, sumTo, smallTo;
    };
    // In the second row, From 21 is below 78 and rises to 78, while To 279 is inside and stays. In
    // the third row, only 4 balls cap KLimit at 4, so the sums collapse to 10..10 and the small
    // ranges to 4.
    const Row rows[] = {
        {6, 49, 21, 279, 6, 279, 6}, {12, 99, 78, 1122, 12, 279, 6}, {6, 4, 10, 10, 4, 10, 4}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "k " << r.k << " balls " << r.balls);
        TFilterSettings f;
        f.SetParameters(20, r.k, r.balls, 5, 4);
        EXPECT_EQ(f.KLimit(), r.kLimit);
        EXPECT_EQ(f.Sums.FromLimits.Min, r.sumMin);
        EXPECT_EQ(f.Sums.ToLimits.Max, r.sumMax);
        EXPECT_EQ(f.Sums.From, r.sumMin);
        EXPECT_EQ(f.Sums.To, r.sumTo);
        EXPECT_EQ(f.Odd.ToLimits.Max, r.kLimit);
        EXPECT_EQ(f.Odd.To, r.smallTo);
        EXPECT_EQ(f.History.To, r.smallTo);
        EXPECT_EQ(f.tAddLimits.Max, r.kLimit);
        EXPECT_EQ(f.PositionEdit.PosLimits.Max, r.kLimit);
        EXPECT_EQ(f.DistanceEdit.Pos2Limits.Max, r.kLimit);
        EXPECT_EQ(f.DistanceEdit.ToLimits.Max, r.balls - 1);
    }
}

TEST(FilterSettingsParameters, FreshModelIsConsistent) {
    TFilterSettings f;
    EXPECT_EQ(f.Sums.From, 21);
    EXPECT_EQ(f.Sums.To, 279);
    EXPECT_EQ(f.Odd.From, 0);
    EXPECT_EQ(f.Odd.To, 6);
    // Eleven consecutive values go with k 6; with k 5 there are seven.
    EXPECT_EQ(f.Consecutive.Values, TBooleanArray(11, true));
    EXPECT_EQ(f.ConsecutiveValuesText(), "111111-6");
    for (int count : {f.Groups.Count(), f.Distances.Count(), f.Positions.Count()})
        EXPECT_EQ(count, 1);
    EXPECT_EQ(f.Groups.Current, 1);
    EXPECT_FALSE(f.Groups.Enabled);
    EXPECT_EQ(f.GroupInfo(), "Group : 1 / 1");
    EXPECT_EQ(f.DistanceInfo(), "Set : 1 / 1");
    EXPECT_EQ(f.GroupMemo(), std::vector<std::string>{"#1 :  [ 0 - 0 ] 50%"});
    EXPECT_EQ(f.DistanceMemo(), std::vector<std::string>{"#1 : 1 - 2 [ 1 - 1 ] 50%"});
    EXPECT_EQ(f.PositionMemo(), std::vector<std::string>{"#1 : 1 [ 1 - 1 ] 50%"});
    // A fresh filter in range mode over its full range summarises as a dash.
    EXPECT_EQ(f.SummaryText(vtSums), "-");
}

TEST(FilterSettingsParameters, FilteredOverOverallOnlyWhileMEqualsBlockLimit) {
    TFilterSettings f;
    // m 6 equals KLimit 6, so the FilteredOverOverall checkbox is shown.
    f.SetParameters(20, 6, 49, 6, 4);
    ASSERT_TRUE(f.FilteredOverOverallVisible());
    f.FilteredOverOverall = true;
    f.SetParameters(20, 6, 49, 6, 3); // an unrelated change keeps it
    EXPECT_TRUE(f.FilteredOverOverall);
    // When m differs from KLimit the checkbox is hidden and its value cleared. Making them equal
    // again shows it but does not turn it back on.
    f.SetParameters(20, 6, 49, 5, 3);
    EXPECT_FALSE(f.FilteredOverOverallVisible());
    EXPECT_FALSE(f.FilteredOverOverall);
    f.SetParameters(20, 6, 49, 6, 3);
    EXPECT_TRUE(f.FilteredOverOverallVisible());
    EXPECT_FALSE(f.FilteredOverOverall);
    // k' = 4 with four balls: m = 4 shows it although k is 6.
    f.SetParameters(20, 6, 4, 4, 3);
    EXPECT_TRUE(f.FilteredOverOverallVisible());
}

TEST(FilterSettingsParameters, EditorsOutsideNewLimitsAreClamped) {
    TFilterSettings f;
    f.Sums.From = 100;
    f.Sums.To = 200;
    f.Odd.From = 5;
    f.Odd.To = 6;
    f.DistanceEdit.Pos1 = 5;
    f.DistanceEdit.Pos2 = 6;
    f.DistanceEdit.From = 40;
    f.DistanceEdit.To = 48;
    f.PositionEdit.Pos = 6;
    f.PositionEdit.From = 3;
    f.PositionEdit.To = 45;
    f.tAdd = 6;
    // With k 4 and 30 balls, KLimit is 4, and sums span 10 (1+2+3+4) to 114 (27+28+29+30).
    f.SetParameters(20, 4, 30, 4, 3);
    // Sums 10..114: a From inside stays, a To outside becomes the maximum.
    EXPECT_EQ(f.Sums.From, 100);
    EXPECT_EQ(f.Sums.To, 114);
    // Odd/Even 0..4: From outside goes to the minimum, To to the maximum.
    EXPECT_EQ(f.Odd.From, 0);
    EXPECT_EQ(f.Odd.To, 4);
    // Distance and position editors outside go to their minimum.
    EXPECT_EQ(f.DistanceEdit.Pos1, 1);
    EXPECT_EQ(f.DistanceEdit.Pos2, 2);
    EXPECT_EQ(f.DistanceEdit.From, 1);
    EXPECT_EQ(f.DistanceEdit.To, 1);
    EXPECT_EQ(f.PositionEdit.Pos, 1);
    EXPECT_EQ(f.PositionEdit.From, 3);
    // Position To 45 is beyond 29 and falls to the minimum 1, unlike Sums.To, which goes to the
    // maximum.
    EXPECT_EQ(f.PositionEdit.To, 1);
    EXPECT_EQ(f.tAddLimits.Max, 4);
}

TEST(FilterSettingsParameters, ValuesAndNumbersFollowTheParameters) {
    TFilterSettings f;
    // Sums in individual values mode: a new range length replaces the values by the
    // (clamped) range.
    f.Sums.From = 30;
    f.Sums.To = 40;
    f.SetValuesMode(vtSums, false);
    // 279 − 21 + 1 = 259 values.
    ASSERT_EQ(f.Sums.Values.size(), 259u);
    f.SetParameters(20, 6, 40, 5, 4);
    // With 40 balls the top sum is 35+…+40 = 225, and the values are rebuilt from the clamped
    // range 30..40.
    ASSERT_EQ(f.Sums.Values.size(), 205u); // 21..225
    EXPECT_EQ(f.SummaryText(vtSums), "30-40");

    // The consecutive values survive while the table keeps its length.
    f.Consecutive.Values[3] = false;
    f.SetParameters(20, 6, 45, 5, 4);
    EXPECT_FALSE(f.Consecutive.Values[3]);
    f.SetParameters(20, 5, 45, 5, 4);
    // A new k changes the table length, so the table resets to all true.
    EXPECT_EQ(f.Consecutive.Values, TBooleanArray(7, true));

    // Group numbers above the number of balls are dropped; the limits follow.
    f.SetParameters(20, 6, 49, 5, 4);
    f.SelectGroupNumbers(Nums({1, 30, 45}));
    f.GroupEdit.To = 3;
    f.SetParameters(20, 6, 40, 5, 4);
    // 45 exceeds 40 balls and is dropped. ToLimits.Max becomes the two remaining numbers, and To
    // is clamped from 3 to 2.
    EXPECT_EQ(f.GroupEdit.SelectedNumbers(), Nums({1, 30}));
    EXPECT_EQ(f.GroupEdit.ToLimits.Max, 2);
    EXPECT_EQ(f.GroupEdit.To, 2);
}

TEST(FilterSettingsValues, ModeSwitchBothWays) {
    TFilterSettings f;
    // Only the sums 30 and 40 selected: the single range spans them.
    f.Sums.Values = Marks(259, {30 - 21, 40 - 21});
    // A second argument of true selects range mode: From and To span the lowest to the highest
    // selected value.
    f.SetValuesMode(vtSums, true);
    EXPECT_FALSE(f.IndividualMode(vtSums));
    EXPECT_EQ(f.Sums.From, 30);
    EXPECT_EQ(f.Sums.To, 40);
    // Nothing selected: the whole range.
    f.Sums.Values = TBooleanArray(259, false);
    f.SetValuesMode(vtSums, true);
    EXPECT_EQ(f.Sums.From, 21);
    EXPECT_EQ(f.Sums.To, 279);
    EXPECT_EQ(f.SummaryText(vtSums), "-");

    f.Odd.From = 2;
    f.Odd.To = 4;
    f.SetValuesMode(vtOdd, false);
    EXPECT_EQ(f.Odd.Values, Marks(7, {2, 3, 4}));
    EXPECT_EQ(f.SummaryText(vtOdd), "2-4");
    // Switching again keeps the values made by the user.
    f.Odd.Values[6] = true;
    // Switching to individual mode while already in it keeps the user's values instead of
    // rebuilding them from the range.
    f.SetValuesMode(vtOdd, false);
    EXPECT_EQ(f.SummaryText(vtOdd), "2-4, 6");

    // A set page works on the displayed record; distances count from 1.
    f.DistanceEdit.From = 5;
    f.DistanceEdit.To = 7;
    f.SetValuesMode(vtDistance, false);
    // 48 distances for 49 balls; index 0 is distance 1, so index 9 below is distance 10.
    ASSERT_EQ(f.Distances.Displayed()->Values.size(), 48u);
    EXPECT_EQ(f.SummaryText(vtDistance), "5-7");
    f.Distances.Displayed()->Values = Marks(48, {9});
    f.SetValuesMode(vtDistance, true);
    EXPECT_EQ(f.DistanceEdit.From, 10);
    EXPECT_EQ(f.DistanceEdit.To, 10);
}

TEST(FilterSettingsValues, Texts) {
    // The second argument is the value of index 0: indexes 0–4 become 21-25 and index 7 becomes
    // 28.
    EXPECT_EQ(TFilterSettings::ValuesText(Marks(10, {0, 1, 2, 3, 4, 7}), 21), "21-25, 28");
    EXPECT_EQ(TFilterSettings::ValuesText(Marks(10, {}), 21), "");
    EXPECT_EQ(TFilterSettings::ValuesText(Marks(4, {0, 1, 3}), 0), "0-1, 3");
    // Runs of consecutive numbers print as ranges.
    EXPECT_EQ(TFilterSettings::NumbersText(Nums({1, 2, 3, 7})), "1-3, 7");
    EXPECT_EQ(TFilterSettings::NumbersText(Nums({4, 9, 10})), "4, 9-10");
    EXPECT_EQ(TFilterSettings::NumbersText({}), "");
    TFilterSettings f;
    f.Consecutive.Values = Marks(11, {0, 2, 3, 10});
    EXPECT_EQ(f.ConsecutiveValuesText(), "111111, 2211-222, 6");
}

TEST(FilterSettingsCommit, GroupFailuresKeepTheSetDisplayed) {
    TFilterSettings f;
    // A valid range without numbers fails; range and priority are stored anyway.
    f.GroupEdit.Priority = 70;
    // No numbers makes the group invalid, yet the range and the priority 70 are stored before the
    // error.
    EXPECT_EQ(ErrorOf([&] { f.CommitGroup(); }), "The settings of Numbers Group #1 are invalid.");
    EXPECT_EQ(f.Groups.Displayed()->PriorityPercent, 70);
    EXPECT_TRUE(f.Groups.Displayed()->Numbers.empty());

    f.SelectGroupNumbers(Nums({3, 4, 5}));
    f.GroupEdit.From = 2;
    f.GroupEdit.To = 1;
    f.GroupEdit.Priority = 10;
    EXPECT_EQ(ErrorOf([&] { f.NextGroup(); }), "The settings of Numbers Group #1 are invalid.");
    // With To below From nothing is stored, so the priority stays 70.
    EXPECT_EQ(f.Groups.Displayed()->PriorityPercent, 70); // To < From stores nothing
    // A failed add creates no set and does not enable the groups.
    EXPECT_EQ(ErrorOf([&] { f.AddGroupClick(); }), "The settings of Numbers Group #1 are invalid.");
    EXPECT_EQ(f.Groups.Count(), 1);
    EXPECT_FALSE(f.Groups.Enabled);

    f.GroupEdit.To = 3;
    f.CommitGroup();
    EXPECT_EQ(f.Groups.Displayed()->Numbers, Nums({3, 4, 5}));
    EXPECT_EQ(f.GroupMemo(), std::vector<std::string>{"#1 : 3-5 [ 2 - 3 ] 10%"});
}

TEST(FilterSettingsCommit, DistanceAndPositionMessages) {
    TFilterSettings f;
    f.DistanceEdit.Pos2 = 6;
    // Commits set 1 with positions 1-6, adds set 2 and turns the distances on.
    f.AddDistanceClick();
    EXPECT_TRUE(f.Distances.Enabled);
    f.DistanceEdit.Pos2 = 6;
    // The same position pair in set 2 is refused, and the message names set 1.
    EXPECT_EQ(ErrorOf([&] { f.CommitDistance(); }),
              "Already defined the distance of 1 - 6 at Distance set #1.");
    struct Row {
        int pos1, pos2, from, to;
    };
    // The rows are equal positions, reversed positions and From above To. PrevDistance commits
    // first, so each failure keeps set 2 displayed.
    for (const Row& r : {Row{3, 3, 1, 1}, Row{4, 2, 1, 1}, Row{1, 5, 4, 3}}) {
        f.DistanceEdit.Pos1 = r.pos1;
        f.DistanceEdit.Pos2 = r.pos2;
        f.DistanceEdit.From = r.from;
        f.DistanceEdit.To = r.to;
        EXPECT_EQ(ErrorOf([&] { f.PrevDistance(); }),
                  "The settings of Distance set #2 are invalid.");
        EXPECT_EQ(f.Distances.Current, 2);
    }

    f.PositionEdit.Pos = 3;
    f.AddPositionClick();
    f.PositionEdit.Pos = 3;
    EXPECT_EQ(ErrorOf([&] { f.CommitPosition(); }),
              "Already defined the position 3 at Position set #1.");
    f.PositionEdit.Pos = 4;
    f.PositionEdit.From = 9;
    f.PositionEdit.To = 8;
    // The add commits set 2 first, fails, and leaves the count at 2.
    EXPECT_EQ(ErrorOf([&] { f.AddPositionClick(); }),
              "The settings of Position set #2 are invalid.");
    EXPECT_EQ(f.Positions.Count(), 2);
}

TEST(FilterSettingsSets, NavigationAddAndRemove) {
    TFilterSettings f;
    EXPECT_FALSE(f.CanRemove(f.Positions.Count()));
    f.RemovePosition(); // the last set stays
    EXPECT_EQ(f.Positions.Count(), 1);

    // Each pass adds a set and edits it without committing.
    for (int pos = 2; pos <= 3; ++pos) {
        f.AddPositionClick();
        f.PositionEdit.Pos = pos;
        f.PositionEdit.To = pos * 10;
    }
    // Moving away commits the displayed set, here To 30 for set 3.
    f.PrevPosition(); // commits set 3
    f.PrevPosition();
    EXPECT_EQ(f.Positions.Current, 1);
    EXPECT_FALSE(f.CanGoPrev(f.Positions.Current));
    // Navigation stops at the first set and at the last.
    f.PrevPosition(); // not below 1
    EXPECT_EQ(f.Positions.Current, 1);
    f.NextPosition();
    f.NextPosition();
    f.NextPosition();
    EXPECT_EQ(f.Positions.Current, 3);
    EXPECT_EQ(f.PositionEdit.To, 30);
    EXPECT_EQ(f.PositionInfo(), "Set : 3 / 3");

    // Removing the last of three shows the new last set; its edits were not committed.
    f.PositionEdit.To = 44;
    EXPECT_EQ(f.RemovePositionQuestion(), "Remove selected Position set #3?");
    // The uncommitted To 44 is discarded, and set 2 shows its committed Pos 2 and To 20.
    f.RemovePosition();
    EXPECT_EQ(f.Positions.Count(), 2);
    EXPECT_EQ(f.Positions.Current, 2);
    EXPECT_EQ(f.PositionEdit.Pos, 2);
    EXPECT_EQ(f.PositionEdit.To, 20);
    EXPECT_EQ(f.RemoveGroupQuestion(), "Remove selected Numbers Group #1?");
    EXPECT_EQ(f.RemoveDistanceQuestion(), "Remove selected Distance set #1?");
}

TEST(FilterSettingsSets, MemoLines) {
    TFilterSettings f;
    f.DistanceEdit.Pos2 = 3;
    f.AddDistanceClick();
    f.DistanceEdit.Pos2 = 6;
    f.DistanceEdit.From = 10;
    f.DistanceEdit.To = 20;
    f.CommitDistance();
    EXPECT_EQ(f.DistanceMemo()[1], "#2 : 1 - 6 [ 10 - 20 ] 50%");
    f.DistanceEdit.Guide = true;
    f.CommitDistance();
    // With Guide on, the memo shows "Guide" in place of the priority percent.
    EXPECT_EQ(f.DistanceMemo()[1], "#2 : 1 - 6 [ 10 - 20 ] Guide");
    f.SetValuesMode(vtDistance, false);
    f.Distances.Displayed()->Values[0] = true;
    // In individual mode the memo lists the values, and the added distance 1 comes before 10-20.
    EXPECT_EQ(f.DistanceMemo()[1], "#2 : 1 - 6 [ 1, 10-20 ] Guide");

    f.SelectGroupNumbers(Nums({1, 2, 3, 7}));
    f.GroupEdit.To = 3;
    f.SetValuesMode(vtGroup, false);
    f.Groups.Displayed()->Values[1] = false;
    f.CommitGroup();
    // Group values start at 0, so range 0..3 with index 1 cleared prints as 0, 2-3.
    EXPECT_EQ(f.GroupMemo()[0], "#1 : 1-3, 7 [ 0, 2-3 ] 50%");

    f.PositionEdit.Pos = 2;
    f.PositionEdit.Priority = 5;
    f.PositionEdit.To = 5;
    f.SetValuesMode(vtPosition, false);
    f.CommitPosition();
    EXPECT_EQ(f.PositionMemo()[0], "#1 : 2 [ 1-5 ] 5%");
}

TEST(FilterSettingsSets, GroupLimitsFollowTheNumbers) {
    TFilterSettings f;
    f.SelectGroupNumbers(Nums({1, 2, 3, 4, 5, 6, 7, 8}));
    // The upper limit is the number of selected numbers, capped at KLimit: 8 numbers give 6.
    EXPECT_EQ(f.GroupEdit.ToLimits.Max, 6); // at most k'
    f.GroupEdit.From = 3;
    f.GroupEdit.To = 6;
    f.SetValuesMode(vtGroup, false);
    f.SelectGroupNumbers(Nums({1, 2}));
    // With two numbers, To falls to 2 and From 3 is clamped down to 2.
    EXPECT_EQ(f.GroupEdit.ToLimits.Max, 2);
    EXPECT_EQ(f.GroupEdit.To, 2);
    EXPECT_EQ(f.GroupEdit.From, 2);
    // The individual values took the new length 0..2.
    EXPECT_EQ(f.Groups.Displayed()->Values, Marks(3, {2}));

    // Displaying a set restores its numbers and limits.
    f.CommitGroup();
    // A new set has no numbers, so its upper limit is 0.
    f.AddGroupSet();
    EXPECT_EQ(f.GroupEdit.SelectedCount(), 0);
    EXPECT_EQ(f.GroupEdit.ToLimits.Max, 0);
    f.Groups.Current = 1;
    // Displaying set 1 reloads its numbers, its individual mode and its values.
    f.DisplayGroups();
    EXPECT_EQ(f.GroupEdit.SelectedNumbers(), Nums({1, 2}));
    EXPECT_TRUE(f.IndividualMode(vtGroup));
    EXPECT_EQ(f.SummaryText(vtGroup), "2");
}

TEST(FilterSettingsFrame, ResetKeepsHistoryRangeAndFileName) {
    TFilterSettings f;
    f.History.From = 1;
    f.History.To = 3;
    f.History.Enabled = true;
    f.HistoryFileName = "draws.txt";
    f.Sums.From = 50;
    f.Sums.Enabled = f.Sums.Guide = true;
    f.Odd.Values = Marks(7, {1});
    f.CovAdd = f.FilteredOverOverall = true;
    f.CovMainPriority = 10;
    f.Consecutive.Priority = 0;
    f.AddPositionClick();
    f.PositionEdit.Pos = 2;
    f.AddPositionClick();

    // Arguments are v 30, k 5, 49 balls, m 5, t 3 and a final flag. History settings survive,
    // while enables, guides and extras are cleared and priorities return to 50.
    f.ResetFilters(30, 5, 49, 5, 3, true);
    EXPECT_EQ(f.History.From, 1);
    EXPECT_EQ(f.History.To, 3);
    EXPECT_EQ(f.HistoryFileName, "draws.txt");
    EXPECT_FALSE(f.AnyFilterOn());
    EXPECT_FALSE(f.Sums.Guide);
    EXPECT_FALSE(f.CovAdd);
    EXPECT_FALSE(f.FilteredOverOverall);
    EXPECT_EQ(f.CovMainPriority, 50);
    EXPECT_EQ(f.Consecutive.Priority, 50);
    // 1+…+5 = 15 and 45+…+49 = 235.
    EXPECT_EQ(f.Sums.From, 15); // k = 5
    EXPECT_EQ(f.Sums.To, 235);
    EXPECT_EQ(f.Odd.From, 0);
    EXPECT_EQ(f.Odd.To, 5);
    EXPECT_FALSE(f.IndividualMode(vtOdd));
    EXPECT_EQ(f.Consecutive.Values, TBooleanArray(7, true));
    EXPECT_EQ(f.Positions.Count(), 1);
    EXPECT_EQ(f.Positions.Current, 1);
    EXPECT_EQ(f.PositionEdit.Pos, 1);
    EXPECT_EQ(f.V(), 30);
}

TEST(FilterSettingsFrame, ReloadFromStoresShowsFirstSetOrAddsOne) {
    TFilterSettings f;
    f.SelectGroupNumbers(Nums({5, 6}));
    // The stores are replaced by hand, so the editor still holds the old numbers 5 and 6.
    f.Groups.Sets.Clear();
    f.Groups.Current = 0;
    auto a = std::make_unique<TGroupRecord>();
    a->Numbers = Nums({1, 2, 3});
    a->To = 2;
    f.Groups.Sets.AddRecord(std::move(a));
    f.Groups.Sets.AddRecord(std::make_unique<TGroupRecord>());
    f.Distances.Sets.Clear();
    f.Distances.Current = 0;
    f.Sums.Values = Marks(5, {1}); // a preset for another range
    // Current 0 moves to the first group set and loads its numbers and limits into the editor. An
    // empty distance store gets one set. Sums values of the wrong length are rebuilt for 21..279.
    f.ReloadFromStores(20, 6, true);
    EXPECT_EQ(f.Groups.Current, 1);
    EXPECT_EQ(f.GroupEdit.SelectedNumbers(), Nums({1, 2, 3}));
    EXPECT_EQ(f.GroupEdit.To, 2);
    EXPECT_EQ(f.Distances.Count(), 1);
    EXPECT_EQ(f.Distances.Current, 1);
    EXPECT_EQ(f.Sums.Values.size(), 259u);
}

TEST(FilterSettingsFrame, EditClassesByControlName) {
    TFilterSettings f;
    struct Row {
        const char* control;
        TEditClass expected;
    };
    const Row fixed[] = {
        {"chkSums", ecIdleOnly},         {"chkSumsGuide", ecIdleOnly},
        {"chkGroups", ecIdleOnly},       {"btnAddGroup", ecIdleOnly},
        {"btnRemoveGroup", ecIdleOnly},  {"btnFunctions", ecIdleOnly},
        {"frmGroupNumbers", ecIdleOnly}, {"chkCovAdd", ecIdleOnly},
        {"tAddUD", ecIdleOnly},          {"mAddUD", ecIdleOnly},
        {"sudHistoryFrom", ecIdleOnly},  {"btnValuesHistory", ecIdleOnly},
        {"frmSumsPriority", ecPauseToo}, {"frmGroupPriority", ecPauseToo},
        {"LBaseAddUD", ecPauseToo},      {"LRateAddUD", ecPauseToo},
        {"frmCovMain", ecPauseToo},      {"chkFilteredOverOverall", ecPauseToo},
        {"tshFilters1", ecPauseToo},     {"frmDistancePriority", ecAlways},
        {"btnPrevGroup", ecAlways},      {"memGroupFilters", ecAlways},
        {"noSuchControl", ecAlways},
    };
    // An unknown control name gives ecAlways.
    for (const Row& r : fixed) EXPECT_EQ(f.EditClass(r.control), r.expected) << r.control;

    // Range editors and "Values" follow their guide box.
    EXPECT_EQ(f.EditClass("sudSumFrom"), ecPauseToo);
    EXPECT_EQ(f.EditClass("btnValuesSums"), ecPauseToo);
    f.Sums.Guide = true;
    // Turning on a filter's guide moves its range editors and its Values button to ecIdleOnly.
    // Other filters' controls keep their class.
    EXPECT_EQ(f.EditClass("sudSumFrom"), ecIdleOnly);
    EXPECT_EQ(f.EditClass("btnValuesSums"), ecIdleOnly);
    EXPECT_EQ(f.EditClass("sudOddFrom"), ecPauseToo);
    EXPECT_EQ(f.EditClass("sudDistanceTo"), ecPauseToo);
    f.DistanceEdit.Guide = true;
    EXPECT_EQ(f.EditClass("sudDistanceTo"), ecIdleOnly);
    EXPECT_EQ(f.EditClass("btnValuesGroup"), ecPauseToo);
    f.GroupEdit.Guide = true;
    EXPECT_EQ(f.EditClass("btnValuesGroup"), ecIdleOnly);
}

TEST(FilterSettingsFrame, AdditionalCoverageLine) {
    TFilterSettings f;
    f.SetParameters(49, 6, 49, 6, 3);
    f.tAdd = 3;
    f.mAdd = 6;
    // 13983816 is 49 choose 6. 260624 counts the 6-sets sharing at least 3 numbers with one block,
    // which is 1.86375%, and 13983816 / 260624 ≈ 53.655.
    EXPECT_EQ(f.AddThMinText(), "1-Block cover: 260624 / 13983816 (1.86375%) - Th.Min: 53.655");
    f.mAdd = 3;
    f.LBaseAdd = 2;
    f.LRateAdd = 50;
    // 18424 is 49 choose 3, and a 6-block holds 20 of those 3-sets. 18424 / 20 = 921.2, and times
    // the shown L of 1.50 that gives 1381.800.
    EXPECT_EQ(f.AddThMinText(),
              "1-Block cover: 20 / 18424 (0.10855%) - Th.Min: 1381.800 [ L=1.50 ]");
    f.tAdd = 4; // t > m
    // A t above m gives the fixed message in place of numbers.
    EXPECT_EQ(f.AddThMinText(), "Invalid parameters or too large to handle...");
}
