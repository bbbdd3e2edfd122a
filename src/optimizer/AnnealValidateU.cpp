// The run-start validation: every problem of the settings is collected and
// reported in one message, so that the user sees all of them at once.
#include <filesystem>
#include <string>

#include "AnnealU.h"
#include "ProgramU.h"
#include "core/StringU.h"
#include "core/nCkU.h"
#include "coverage/CoverDataU.h"

namespace corvina {

namespace {

// Collects problem texts, each ending in "\n\r". Empty tells whether any problem was found, and
// Fail throws one ECorvinaError that carries all of them.
class TMessages {
  public:
    void Add(const std::string& text) { Text += text + "\n\r"; }
    bool Empty() const { return Text.empty(); }
    [[noreturn]] void Fail() const { throw ECorvinaError(Text); }
    // A guide filter cannot go with the cyclic search nor with a mother covering.
    void Guide(const std::string& name, bool cyclic, bool mother) {
        if (cyclic)
            Add(FormatText("Guide mode in filter %s is not allowed when cyclic is enabled.",
                           name.c_str()));
        if (mother)
            Add(FormatText("Guide mode in filter %s is not allowed when importing blocks as a "
                           "filtered set.",
                           name.c_str()));
    }
    // The commit of the displayed set: when it fails, what was collected so far is
    // the message, or the commit's own when nothing was.
    template <class F> void Commit(F&& commit) const {
        try {
            commit();
        } catch (const ECorvinaError&) {
            // In this case the commit's own text is not added to what is thrown, so only the
            // earlier problems reach the user.
            if (!Empty()) Fail();
            throw;
        }
    }

  private:
    std::string Text;
};

} // namespace

// With secondPass false, only the engine choice, the number selection and the additional engine
// are checked. With true, the filter ranges, guide modes, history file and the group, distance and
// position commits are checked as well. The settings can change on the way: SelectAll may be
// called, and the filter commits write the displayed sets.
void TAnnealEngineClass::ValidateSettings(bool secondPass) {
    TMainSettings& s = P.Settings;
    TFilterSettings& f = P.FilterSettings;
    TMessages messages;

    // A single filter counts as an engine only when enabled with priority 1 or more. History
    // counts when merely enabled. Groups, distances and positions count only when
    // SetsCountAsEngine accepts their sets.
    auto scores = [](const TSingleFilterSettings& x) { return x.Enabled && x.Priority >= 1; };
    const bool engineChosen =
        f.CovMainPriority >= 1 || (f.CovAdd && f.CovAdditionalPriority >= 1) || scores(f.Sums) ||
        scores(f.Odd) || scores(f.Consecutive) || f.History.Enabled ||
        (f.Groups.Enabled && TFilterSettings::SetsCountAsEngine(f.Groups)) ||
        (f.Distances.Enabled && TFilterSettings::SetsCountAsEngine(f.Distances)) ||
        (f.Positions.Enabled && TFilterSettings::SetsCountAsEngine(f.Positions));
    if (!engineChosen)
        messages.Add("No optimization engines were selected, or all priorities of the selected "
                     "engines were set to 0.");

    const std::string incomplete = "The \"My numbers\" selection is incomplete.";
    const int selected = static_cast<int>(s.SelectedNumbers().size());
    // With no filter on, an empty selection becomes all numbers. A partial one smaller than v is
    // reported: for example, v=20 with 15 selected adds the incomplete message.
    if (!f.AnyFilterOn()) {
        if (selected == 0)
            s.SelectAll();
        else if (selected < s.v)
            messages.Add(incomplete);
    } else {
        bool fromV = false;
        // Only flags from index v onward are scanned (from 0 when v is negative). When none of
        // them is set, every number is selected.
        for (int n = std::max(s.v, 0); n < static_cast<int>(s.Selected.size()); ++n)
            fromV = fromV || s.Selected[n];
        if (!fromV) s.SelectAll();
        if (s.v > s.Balls)
            messages.Add("You have selected a higher [v] for the covering than the total balls "
                         "available in your lottery.");
        // Too few numbers here stops validation at once with what has been collected, so the later
        // checks are skipped.
        if (static_cast<int>(s.SelectedNumbers().size()) < s.v) {
            messages.Add(incomplete);
            messages.Fail();
        }
    }

    if (f.CovAdd) {
        // Reported only when t, m and L all equal the main engine's; any one differing is enough
        // to pass.
        if (f.tAdd == s.t && f.mAdd == s.m && f.LBaseAdd == s.LBase)
            messages.Add("Additional coverage engine has the same t,m,L parameters to main "
                         "coverage engine.");
        // Both the parameter check and a positive C(v, mAdd) are required; either failing adds the
        // same message.
        if (!ValidParameters(s.v, s.k, f.tAdd, f.mAdd, 1, 0, 1) || Binomial(s.v, f.mAdd) <= 0)
            messages.Add("Additional coverage engine has invalid t,m parameters set.");
    }

    if (secondPass) {
        // Read once and passed to every Guide call below.
        const bool cyclic = s.CyclicSearch(), mother = FilteredImport;
        if (f.Sums.Enabled) {
            if (f.Sums.To < f.Sums.From) messages.Add("The range in Sums filter is invalid.");
            if (f.Sums.Guide) messages.Guide("SUMS", cyclic, mother);
        }
        if (f.Odd.Enabled) {
            if (f.Odd.To < f.Odd.From) messages.Add("The range in Odd / Even filter is invalid.");
            if (f.Odd.Guide) messages.Guide("ODD/EVEN", cyclic, mother);
        }
        if (f.Consecutive.Enabled && f.Consecutive.Guide)
            messages.Guide("CONSECUTIVE", cyclic, mother);
        if (f.History.Enabled) {
            if (f.History.To < f.History.From)
                messages.Add("The range in History compare filter is invalid.");
            // History goes to Guide without a Guide flag check, so it is reported whenever cyclic
            // search or filtered import is on.
            messages.Guide("HISTORY COMPARE", cyclic, mother);
            // The error_code form does not throw, so a failed query counts as a missing file.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(f.HistoryFileName, ec))
                messages.Add(FormatText("Unable to locate file '%s' for History compare filter.",
                                        f.HistoryFileName.c_str()));
        }
        if (f.Groups.Enabled) {
            // The displayed sets are committed before their records are read, so the loop checks
            // what was just committed.
            messages.Commit([&] { f.CommitGroup(); });
            // Records are numbered 1..Count, the same numbers the messages show.
            for (int n = 1; n <= f.Groups.Count(); ++n) {
                const TGroupRecord& r = *f.Groups.Sets.GetRecord(n);
                if (r.To < r.From)
                    messages.Add(
                        FormatText("The range in Group numbers filter #%d is invalid.", n));
                if (r.Guide) messages.Guide("GROUP#" + std::to_string(n), cyclic, mother);
            }
        }
        if (f.Distances.Enabled) {
            messages.Commit([&] { f.CommitDistance(); });
            for (int n = 1; n <= f.Distances.Count(); ++n) {
                const TDistanceRecord& r = *f.Distances.Sets.GetRecord(n);
                // A distance record needs Pos1 strictly before Pos2 and From not above To; From
                // equal to To passes.
                if (!(r.Pos1 < r.Pos2 && r.From <= r.To))
                    messages.Add(FormatText("The settings in Distance filter #%d are invalid.", n));
                if (r.Guide) messages.Guide("DISTANCE#" + std::to_string(n), cyclic, mother);
            }
        }
        if (f.Positions.Enabled) {
            messages.Commit([&] { f.CommitPosition(); });
            for (int n = 1; n <= f.Positions.Count(); ++n) {
                const TPositionRecord& r = *f.Positions.Sets.GetRecord(n);
                if (r.To < r.From)
                    messages.Add(FormatText("The settings in Position filter #%d are invalid.", n));
                if (r.Guide) messages.Guide("POSITION#" + std::to_string(n), cyclic, mother);
            }
        }
        // A filtered import is accepted only once at least one allowed block exists.
        if (FilteredImport && AllowedBlocks.empty())
            messages.Add("No blocks are imported for filtered operation!");
    }
    // Every collected problem leaves in a single exception; an empty collection means the settings
    // pass.
    if (!messages.Empty()) messages.Fail();
}

} // namespace corvina
