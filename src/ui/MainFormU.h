#pragma once
// TMForm: the main window. It binds its controls to the settings models and calls
// the same operations the command-line tool calls; the core reaches it through the
// host as a TMainView.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "BlockPagesU.h"
#include "QtHostU.h"
#include "ScreenshotsU.h"

class QAction;
class QActionGroup;
class QProgressDialog;
class QChart;
class QSplineSeries;
class QValueAxis;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QShowEvent;

namespace Ui {
class TMForm;
}

namespace corvina {
class TProgram;
}

namespace corvina::ui {

class TBlockForm;
class TFiltersFrame;
class TCoverageForm;
class THitsForm;
class TImportForm;
class TNumbersFrame;
class TPresetsFrame;
class TTrackBarFrame;

class TMForm : public QMainWindow, public TMainView, public TScreenshotSource {
    Q_OBJECT
  public:
    // The windows of its menus for the screenshots mode (the pages come by themselves).
    void AddScreenshots(TScreenshotRegistry& registry) override;

    // The pages of pgeParams, in order.
    enum TPage { pgProgress = 0, pgPresets, pgOptimization, pgMyNumbers, pgEngines };

    TMForm(TProgram& program, TQtHost& host, QWidget* parent = nullptr);
    ~TMForm() override;

    void RefreshRunState(TRunState state) override;
    void RefreshParameterFrames() override;
    void ShowReport(const TReportTexts& texts) override;
    void ShowBlockCount(int blocks) override;
    void BiasGraphChanged() override;
    void RefreshBestWindow() override;
    void RefreshCurrentWindow() override;
    void ResetBlockWindows() override;
    void CloseBlockWindows() override;

    // The parameter handlers; `sender` is the edit box that changed, or none.
    void LBaseEChange(QObject* sender);
    void vEChange(QObject* sender);
    void ballsEChange();
    // The L rate in hundredths of a percent; values outside 1..10000 change nothing.
    void SetLRate(int32_t value);
    int32_t LRate() const { return FLRate; }
    void LRateUDClick(bool up);
    void lblLRateClick();

    void btnOptimizeClick();
    void btnStopClick();
    // Display > Coverage: the coverage window, created unless one is open.
    void CoverageCommand();
    // Covering > Clear; false when the user kept the covering.
    bool ClearCommand();

    // The controls shown again from the models, e.g. after a preset was applied.
    void SettingsToControls();

    // Covering > Import From File / From Clipboard: clears (asking when a covering is
    // held), then shows the import window modally for `source` (SourceFile,
    // SourceClipboard), with `fileName` already chosen when given.
    void ImportCommand(uint8_t source, const QString& fileName = {});
    // The import window as ImportCommand shows it, not yet shown: a complete import
    // shows the new parameters and covering in this window.
    std::unique_ptr<TImportForm> NewImportWindow(uint8_t source);
    // A file from outside (command line, drop): a preset is loaded without the
    // question, a covering file (.txt, .cvc) opens the import window with it.
    void OpenFile(const QString& fileName);
    // Bounds the news call of the next start of the news line (10 s unless set).
    void SetNewsTimeout(int ms) { NewsTimeoutMs = ms; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildFrames();
    void BuildChart();
    void BuildMenus();
    void CreateKeyboardShortcuts();
    void ConnectControls();
    void RestorePlacement();
    void SavePlacement();
    void RefreshNumbersFrame();
    void MemAllocCBExit();
    void SelectPriority(int32_t priorityClass);
    void CopyCommand();
    void SaveCommand(bool inverse);
    void SaveFullConstructionCommand();
    void BlockChangeCommand(bool add);
    void ToggleNewsDisplay();
    // The news line: started once, when the window is first shown (MainFormNewsU.cpp).
    void StartNews();
    void AddNewsScreenshot(TScreenshotRegistry& registry);
    // The game slip set-up window (MainFormSetupsU.cpp) and ticket printing
    // (MainFormTicketsU.cpp).
    void PrintSetupCommand();
    // The set-up window's pictures (MainFormSetupsU.cpp).
    void AddSetupScreenshots(TScreenshotRegistry& registry);
    void PrintTicketsCommand();
    void OpenHelpFile();
    void BestCoveringCommand();
    void CurrentCoveringCommand();
    void ShowBlockWindow(TBlockKind kind);
    QPixmap GrabBlocksSample();
    void HookPreparationProgress();
    bool PreparationProgress(const QString& label, int64_t done, int64_t total);
    void CloseProgress();
    // Runs a command; a failure is shown in an error box, as the toolkit would.
    template <class F> void Guarded(F&& command);

    TProgram& P;
    TQtHost& Host;
    std::unique_ptr<Ui::TMForm> UiForm;
    TTrackBarFrame* frmVarBias = nullptr;
    TTrackBarFrame* frmBiasMultiplier = nullptr;
    TNumbersFrame* frmNumbers = nullptr;
    TFiltersFrame* FiltersFrame = nullptr;
    TPresetsFrame* frmPresets = nullptr;
    QChart* Chart = nullptr;
    QSplineSeries* BiasSeries = nullptr;
    QValueAxis* AxisX = nullptr;
    QValueAxis* AxisY = nullptr;
    QPointer<QProgressDialog> Progress;
    QPointer<TCoverageForm> CoverageWindow;

    QAction *actClear = nullptr, *actImportFile = nullptr, *actImportClipboard = nullptr,
            *actCopy = nullptr, *actSave = nullptr, *actSaveInverse = nullptr,
            *actSaveFull = nullptr, *actExit = nullptr, *actOptimize = nullptr, *actStop = nullptr,
            *actAddBlocks = nullptr, *actRemoveBlocks = nullptr, *actRestart = nullptr,
            *actResetFilters = nullptr, *actCoverage = nullptr, *actHits = nullptr,
            *actHitsFiltered = nullptr, *actBest = nullptr, *actCurrent = nullptr,
            *actNews = nullptr, *actPrintTickets = nullptr, *actPrintSetup = nullptr,
            *actPreferences = nullptr, *actHelpFile = nullptr, *actHomePage = nullptr,
            *actAbout = nullptr;
    QActionGroup* PriorityGroup = nullptr;

    int32_t FLRate = 10000;
    bool ParamsValid = false;
    bool Loading = false; // controls being set from the models: no write-back
    bool WasShown = false;
    bool NewsStarted = false;
    int NewsTimeoutMs = 10000;

    // Display > Hits (false) and Hits ( Filtered ) (true).
    void HitsCommand(bool filtered);
    QPointer<THitsForm> HitsForms[2];
    bool HitsOpen[2] = {false, false};
    QPointer<TBlockForm> BestForm, CurrentForm;
    bool BestOpen = false, CurrentOpen = false;
};

} // namespace corvina::ui
