/*
 * Implements the import model. SetUp picks the source, and Test analyses the file or clipboard
 * text and fills K, B and the minimum v from it. CheckParameters validates the edited values, and
 * Import writes them into the settings and brings each block in by its rank. Blocks go either into
 * the covering store or, for a mother import, into the optimizer's sorted allowed-block list,
 * which a later derived import checks each block against. Import needs a valid analysis from Test
 * first, and a complete import ends in rsImported with a possible change of the auto-save folder.
 */
#include "CoverImportU.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ProgramU.h"
#include "core/StringU.h"
#include "core/nCkU.h"
#include "coverage/SingleBlockCoverU.h"

namespace corvina {

namespace {

// Strips trailing slashes but keeps a lone "/", so the root stays a folder; for example "/data//"
// becomes "/data".
std::string WithoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

} // namespace

std::string AutoSaveRedirectQuestion(const std::string& fileFolder,
                                     const std::string& autoSaveFolder) {
    return FormatText("The auto save on improvement is active.\n\rThe imported covering resides "
                      "in %s\n\rhowever the autosave feature will store improvements in "
                      "%s.\n\rDo you want to set the auto save feature directory to be the same "
                      "as the covering?",
                      fileFolder.c_str(), autoSaveFolder.c_str());
}

// When the run is not cleared, a No returns false and leaves it as it is. The state is read again
// afterwards, so a refused change also gives false.
bool ClearForImport(TProgram& program) {
    if (program.Env.RunState() != rsCleared) {
        if (!program.Host.ConfirmBox(ClearCoveringQuestion)) return false;
        program.Env.SetRunState(rsCleared);
    }
    return program.Env.RunState() == rsCleared;
}

TCoverImportModel::TCoverImportModel(TProgram& program) : P(program) {}

// The clipboard source hides the file row. A derived import disables v, t and m, which follow the
// mother, and hides the mother option.
void TCoverImportModel::SetUp(uint8_t source) {
    ImportSource = source;
    FileRowVisible = source != SourceClipboard;
    ParametersEnabled = source != SourceDerived;
    MotherVisible = source != SourceDerived;
    switch (source) {
    case SourceClipboard:
        Title = "Import covering from clipboard";
        break;
    case SourceDerived:
        Title = "Import covering derived from mother";
        break;
    default:
        Title = "Import covering from file";
        break;
    }
}

// T and M get the same ranges SetT and SetM use (1..11 and 1..12). The Mother fields keep the raw
// values, which Test compares against.
void TCoverImportModel::SetMotherParameters(int v, int k, int t, int m) {
    MotherV = v;
    MotherK = k;
    MotherT = t;
    MotherM = m;
    T = std::clamp(t, 1, 11);
    M = std::clamp(m, 1, 12);
}

void TCoverImportModel::ChooseFile(const std::string& path, int filterIndex) {
    FileText = path;
    DialogFile = path;
    DialogCompressed = filterIndex == 2;
}

// The file and derived sources both need FileText to name an existing regular file.
bool TCoverImportModel::TestAvailable(bool clipboardHasText) const {
    if (!ControlsEnabled) return false;
    if (ImportSource == SourceClipboard) return clipboardHasText;
    std::error_code ec;
    return std::filesystem::is_regular_file(FileText, ec);
}

void TCoverImportModel::SetV(int v) {
    // v may not drop below VMin, which Test sets from the analysed point count.
    V = std::clamp(v, VMin, 99);
    CheckParameters();
}

void TCoverImportModel::SetT(int t) {
    T = std::clamp(t, 1, 11);
    CheckParameters();
}

void TCoverImportModel::SetM(int m) {
    M = std::clamp(m, 1, 12);
    CheckParameters();
}

// K and B are text; if either fails to parse, the fixed failure text is shown and Import stays
// disabled. ValidVisible turns on after the first check, whatever its outcome.
bool TCoverImportModel::CheckParameters() {
    int32_t k = 0, b = 0;
    bool ok = TryStrToInt(K, k) && TryStrToInt(B, b);
    if (ok)
        ok = SingleBlockCoverText(V, k, T, M, 1, 1.0, b, ValidText);
    else
        ValidText = SingleBlockCoverFailureText;
    ValidVisible = true;
    ImportEnabled = ok;
    return ok;
}

bool TCoverImportModel::Test(const std::optional<std::string>& clipboardText) {
    // Import stays disabled until the analysis is valid and the parameter check passes again.
    ImportEnabled = false;
    if (ImportSource == SourceClipboard)
        Analysis.Analyse(SourceClipboard, "", false, clipboardText);
    else
        Analysis.Analyse(SourceFile, DialogFile, DialogCompressed);
    if (!Analysis.ErrorText.empty()) P.Host.ErrorBox(Analysis.ErrorText);
    // A derived covering must match both mother values; for example, a mother with v=49, k=6
    // rejects a file of 5-number blocks.
    if (Analysis.Valid && ImportSource == SourceDerived &&
        (Analysis.PointCount != MotherV || Analysis.BlockSize != MotherK)) {
        // Import refuses a covering the mother covering cannot contain.
        Analysis.Valid = false;
        P.Host.ErrorBox(
            FormatText("Covering does not match v = %d, k = %d of mother covering parameters",
                       MotherV, MotherK));
        return false;
    }
    if (!Analysis.Valid) return false;
    K = std::to_string(Analysis.BlockSize);
    B = std::to_string(Analysis.LineCount());
    // v is reset to the new minimum, so a larger v from an earlier test is not kept.
    VMin = std::clamp(static_cast<int>(Analysis.PointCount), 2, 99);
    V = VMin;
    CheckParameters();
    return true;
}

bool TCoverImportModel::Import() {
    if (!Analysis.Valid) {
        P.Host.ErrorBox(InvalidDataError);
        return false;
    }
    ControlsEnabled = false;
    ImportEnabled = false;
    ProgressVisible = true;

    const int v = V, k = Analysis.BlockSize, t = T, m = M;
    // The mother option applies only to file and clipboard imports; a derived import always fills
    // the covering store.
    const bool mother = MotherChecked && ImportSource != SourceDerived;

    TMainSettings& s = P.Settings;
    // Balls only ever grows, enough to hold the highest imported point.
    if (s.Balls < Analysis.HighestPoint) s.Balls = Analysis.HighestPoint;
    s.v = v;
    s.k = k;
    s.t = t;
    s.m = m;
    // Idle already for the entry points, and for a derived import (the mother's list
    // must survive); this only clears a model used without them.
    if (P.Env.RunState() != rsCleared) P.Env.SetRunState(rsCleared);
    // A refused transition ends the import without a message.
    if (P.Env.RunState() != rsCleared) return false;

    // The question is asked only for a mother import; a Yes adds each mother block to the covering
    // as it is read.
    const bool asInitial = mother && P.Host.ConfirmBox(MotherAsInitialQuestion);
    if (!P.Cover.SetBlockParameters(v, k)) {
        P.Host.ErrorBox(SingleBlockCoverFailureText);
        return false;
    }
    if (!ImportBlocks(v, k, mother, asInitial)) return false;

    // Selected is indexed from 1 while SelectedFlags starts at 0. At most 100 numbers are copied.
    for (int n = 1; n < static_cast<int>(s.Selected.size()) && n <= 100; ++n)
        s.Selected[n] = Analysis.SelectedFlags[n - 1] != 0;
    P.Host.RefreshParameterFrames();

    if (mother) {
        // Sorting lets a derived import run binary_search on this list. FilteredImport restricts
        // the run to it.
        std::sort(P.Anneal.AllowedBlocks.begin(), P.Anneal.AllowedBlocks.end());
        P.Anneal.FilteredImport = true;
        // Only when the mother was not taken as the initial covering does the user get to import
        // or draw one.
        if (!asInitial && !P.Anneal.AllowedBlocks.empty()) InitialFromMother(v, k, t, m);
    }

    // b is read back from the store, so kept duplicates count and dropped ones do not.
    s.b = P.Cover.BlockCount();
    P.Host.ShowBlockCount(s.b);
    P.Env.SetRunState(rsImported);
    RedirectAutoSave();
    return true;
}

// Each line becomes a block rank over v points. A line that cannot be mapped, or has other than k
// points, stops the import at that line.
bool TCoverImportModel::ImportBlocks(int v, int k, bool mother, bool asInitial) {
    const int lines = Analysis.LineCount();
    TIntArray& allowed = P.Anneal.AllowedBlocks;
    // The list is resized to the line count up front and filled by position, replacing any earlier
    // list.
    if (mother) allowed.assign(static_cast<size_t>(lines), 0);
    bool duplicatesAsked = false, keepDuplicates = false;
    TShortIntArray points;
    for (int i = 1; i <= lines; ++i) {
        if (!Analysis.GetMappedBlock(i, points) || static_cast<int>(points.size()) != k) {
            P.Host.ErrorBox(InvalidDataError);
            return false;
        }
        const int32_t rank = BlockRank(points, v);
        if (mother) {
            allowed[static_cast<size_t>(i - 1)] = rank;
            if (asInitial) P.Cover.AddBlock(rank);
        } else {
            if (ImportSource == SourceDerived &&
                !std::binary_search(allowed.begin(), allowed.end(), rank)) {
                P.Host.ErrorBox(NotInMotherError);
                return false;
            }
            const bool duplicate = P.Cover.ContainsRank(rank);
            // The question is asked at most once, and its answer holds for every later duplicate.
            // Duplicates are judged against the store, including blocks added earlier in this
            // loop.
            if (duplicate && !duplicatesAsked) {
                duplicatesAsked = true;
                keepDuplicates = P.Host.ConfirmBox(DuplicatesQuestion);
            }
            if (!duplicate || keepDuplicates) P.Cover.AddBlock(rank);
        }
        const int percent = static_cast<int>(std::nearbyint(i * 100.0 / lines));
        if (percent != Progress) {
            Progress = percent;
            if (OnProgress) OnProgress();
            P.Host.ProcessMessages();
        }
    }
    return true;
}

void TCoverImportModel::InitialFromMother(int v, int k, int t, int m) {
    const TIntArray& allowed = P.Anneal.AllowedBlocks;
    // Without a face for the second window a Yes imports nothing, and the
    // blocks are drawn from the mother covering below.
    if (P.Host.ConfirmBox(DerivedImportQuestion) && OnDerivedImport) {
        TCoverImportModel derived(P);
        derived.SetUp(SourceDerived);
        derived.SetMotherParameters(v, k, t, m);
        OnDerivedImport(derived);
    }
    // Blocks already added by the derived import end this step; otherwise a count is asked for,
    // starting at 1.
    if (P.Cover.BlockCount() > 0) return;
    std::string value = "1";
    int32_t count = 1;
    if (P.Host.InputBox("Covering blocks", "How many blocks will be the initial covering?",
                        value)) {
        // Cancelling keeps count at 1. Text that is not a number adds only the first allowed
        // block. A count of 0 or less adds none.
        if (!TryStrToInt(value, count)) {
            P.Cover.AddBlock(allowed.front());
            return;
        }
    }
    const auto size = static_cast<int32_t>(allowed.size());
    // Each block is a separate draw from the allowed list, so one block may be added more than
    // once.
    for (int32_t i = 0; i < count; ++i) P.Cover.AddBlock(allowed[P.Random.AsInteger(size)]);
}

void TCoverImportModel::RedirectAutoSave() {
    TProgramOptions& o = P.Options;
    std::error_code ec;
    // Nothing happens unless auto-save is on and FileText names an existing regular file.
    if (!o.ImprovementAutoSaveMode || !std::filesystem::is_regular_file(FileText, ec)) return;
    // The folder of the file as the program sees it: relative names are taken
    // from the working folder.
    const std::string folder =
        WithoutTrailingSeparator(std::filesystem::absolute(FileText, ec).parent_path().string());
    const std::string autoSave = WithoutTrailingSeparator(o.ImprovementAutoSaveDir);
    // Both sides are compared without trailing slashes, so "/a/b/" and "/a/b" count as the same
    // folder.
    if (folder == autoSave) return;
    // The question shows the folder with one trailing '/', which after stripping only the root
    // already has; the stored folder stays without it.
    const std::string shown = !folder.empty() && folder.back() == '/' ? folder : folder + "/";
    if (P.Host.ConfirmBox(AutoSaveRedirectQuestion(shown, o.ImprovementAutoSaveDir)))
        o.ImprovementAutoSaveDir = folder;
}

} // namespace corvina
