#pragma once
// The import window as a model: a covering from a file, the clipboard or (for the
// start of a mother run) a file derived from the mother covering is read, checked
// and brought into the covering store or the optimizer's allowed-block list. The
// window only binds its controls to the fields and calls the commands; questions
// and errors go through the host.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "files/FileAnalyseU.h"

namespace corvina {

class TProgram;

inline constexpr uint8_t SourceDerived = 2; // a covering derived from the mother covering

inline constexpr const char* ImportFileHint = "filename to import";
inline constexpr const char* ImportFileFilter = "Text file|*.txt|Corvina compressed file|*.cvc";

// The question asked before an import when the run is not idle.
inline constexpr const char* ClearCoveringQuestion = "Existing covering will be removed. Proceed?";
inline constexpr const char* MotherAsInitialQuestion =
    "Do you want to import the mother covering as the initial covering?";
inline constexpr const char* DerivedImportQuestion =
    "Do you want to import an existing covering as initial covering?";
inline constexpr const char* DuplicatesQuestion =
    "The imported covering contains duplicate blocks. Do you want to retain these duplicates?";
inline constexpr const char* NotInMotherError =
    "The covering contains blocks not allowed by the mother covering.";
inline constexpr const char* InvalidDataError = "Invalid data!";

// The text of the question that points the auto-save folder at the imported file's
// folder (given with its trailing separator).
std::string AutoSaveRedirectQuestion(const std::string& fileFolder,
                                     const std::string& autoSaveFolder);

// The entry points' first step: clears the run (asking first when it is not idle).
// True when the run is idle afterwards and the import may go on.
bool ClearForImport(TProgram& program);

class TCoverImportModel {
  public:
    explicit TCoverImportModel(TProgram& program);
    TCoverImportModel(const TCoverImportModel&) = delete;
    TCoverImportModel& operator=(const TCoverImportModel&) = delete;

    // Before the window is shown: the source (SourceFile, SourceClipboard or
    // SourceDerived) decides the title and which controls take part.
    void SetUp(uint8_t source);
    // For a derived import: the parameters the covering must match.
    void SetMotherParameters(int v, int k, int t, int m);

    // The file chosen in the open dialog; filterIndex 2 is the compressed format.
    void ChooseFile(const std::string& path, int filterIndex);
    // Whether Test may be pressed now (the window's timer asks every 500 ms).
    // clipboardHasText is what the clipboard holds now (clipboard source only).
    bool TestAvailable(bool clipboardHasText) const;

    // Edits of v, t and m: the parameter check runs after each.
    void SetV(int v);
    void SetT(int t);
    void SetM(int m);
    void SetMother(bool on) { MotherChecked = on; }
    std::string ImportCaption() const { return MotherChecked ? "Define" : "Import"; }

    // Reads and checks the source; clipboardText is the clipboard's text for the
    // clipboard source (no value: none). True when the analysis is valid.
    bool Test(const std::optional<std::string>& clipboardText = std::nullopt);
    // Runs the parameter check on the fields; enables Import when it passes.
    bool CheckParameters();
    // Brings the tested covering in; true when the window may close after a
    // complete import. Errors are shown through the host.
    bool Import();

    // Shows a derived import (a second window, modal) for a mother import; the model
    // passed in is already set up. Without it a Yes to the question imports nothing.
    std::function<void(TCoverImportModel&)> OnDerivedImport;
    // Told each time Progress changes during an import, before the host pumps its
    // messages, so that a window can show the new percentage.
    std::function<void()> OnProgress;

    // Window fields.
    uint8_t ImportSource = SourceFile;
    TFileAnalyseClass Analysis;
    int MotherV = 0, MotherK = 0, MotherT = 0, MotherM = 0;

    // Control values and states.
    std::string Title;
    std::string FileText = ImportFileHint; // FileE
    std::string DialogFile;                // the name last chosen in the dialog
    bool DialogCompressed = false;
    bool FileRowVisible = true;
    bool ParametersEnabled = true; // v, t and m
    bool MotherVisible = true;
    bool MotherChecked = false;
    int V = 20, VMin = 2;
    std::string K = "6";
    int T = 1, M = 1;
    std::string B = "0";
    std::string ValidText;
    bool ValidVisible = false;
    bool ImportEnabled = false;
    bool ControlsEnabled = true; // everything but the progress bar, during an import
    bool ProgressVisible = false;
    int Progress = 0;

  private:
    bool ImportBlocks(int v, int k, bool mother, bool asInitial);
    void InitialFromMother(int v, int k, int t, int m);
    void RedirectAutoSave();

    TProgram& P;
};

} // namespace corvina
