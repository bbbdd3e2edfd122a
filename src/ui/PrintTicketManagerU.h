#pragma once
// TfrmPrintTicketManager: the set-up window "Print Ticket Manager Setup". The Welcome
// page lists the set-ups of the store's folder to modify or delete, and starts a new
// one by name; five step pages then edit the working record (fields and panels,
// numbers and panel marks, extra marks, the look of a mark) and the last one draws the
// slip and saves it. Every rule lives in printing::TGameSlipEditor; the window binds.
//
// Modify reads the selected set-up and goes to the last page, where the whole slip is
// drawn: the user checks it there and goes back with "<" to change what is wrong.
// "<" and ">" show on every step page (not on Welcome) and do not wrap; the step pages
// open only once New or Modify made a working set-up. "Cancel" closes the window
// without saving.
#include <QDialog>
#include <QPointer>

#include "printing/GameSlipEditU.h"
#include "ui/GameSlipPreviewU.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QCheckBox;

namespace corvina::ui {

class TDialogs;

class TfrmPrintTicketManager : public QDialog {
    Q_OBJECT
  public:
    enum TPage { pgWelcome, pgPanels, pgNumbers, pgExtraMarks, pgMarkLook, pgSave, pgCount };

    // Opens the folder in the store (made when missing) and lists its set-ups.
    TfrmPrintTicketManager(printing::TPrinterPresetsClass& store, const std::string& folder,
                           TDialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmPrintTicketManager() override;

    const printing::TGameSlipEditor& Editor() const { return Edit; }
    int CurrentPage() const;
    // The explanation window while it is open.
    TfrmGameSlipPreview* PreviewWindow() const { return Preview; }

    // The buttons' actions, also for tests and screenshots.
    void ModifyClick();
    void DeleteClick();
    void NewClick();
    void SaveClick();
    void GoToPage(int page);

  private:
    QWidget* BuildWelcome();
    QWidget* BuildPanels();
    QWidget* BuildNumbers();
    QWidget* BuildExtraMarks();
    QWidget* BuildMarkLook();
    QWidget* BuildSave();
    void FillList();
    void ShowFirstSteps();
    // Model to widgets, each part without feeding its own signals back.
    void RefreshAll();
    void RefreshCounts();
    void RefreshPanelTable();
    void RefreshNumbers();
    void RefreshExtraMarks();
    void RefreshMarkLook();
    void RefreshCheck();
    void RefreshButtons();
    // A points table's edit: the cell's text as a decimal, or the old value back.
    void PointEdited(QTableWidget* table, int row, int column, printing::TSlipPoint& point);

    printing::TPrinterPresetsClass& Store;
    TDialogs& Dialogs;
    printing::TGameSlipEditor Edit;
    QPointer<TfrmGameSlipPreview> Preview;

    QStackedWidget* Pages = nullptr;
    QPushButton *BackButton = nullptr, *NextButton = nullptr;
    // Welcome.
    QComboBox* GameSlipList = nullptr;
    QLineEdit* NameEdit = nullptr;
    // Step 1.
    QSpinBox *TotalFields = nullptr, *CurrentField = nullptr, *TotalBalls = nullptr,
             *DrawnBalls = nullptr, *TotalPanels = nullptr;
    QDoubleSpinBox *SlipX = nullptr, *SlipY = nullptr, *MultX = nullptr, *MultY = nullptr,
                   *PanelStepX = nullptr, *PanelStepY = nullptr;
    QTableWidget* PanelTable = nullptr;
    // Step 2.
    QSpinBox *NumbersPanel = nullptr, *NumbersField = nullptr, *GridColumns = nullptr,
             *PanelMarks = nullptr;
    QDoubleSpinBox *GridX = nullptr, *GridY = nullptr, *GridColSpacing = nullptr,
                   *GridRowSpacing = nullptr;
    QCheckBox* GridByColumns = nullptr;
    QTableWidget *NumbersTable = nullptr, *PanelMarksTable = nullptr;
    // Step 3.
    QSpinBox* ExtraMarks = nullptr;
    QTableWidget* ExtraMarksTable = nullptr;
    // Step 4.
    QComboBox* MarkType = nullptr;
    QSpinBox* Transparency = nullptr;
    QDoubleSpinBox *MarkWidth = nullptr, *MarkHeight = nullptr, *MarkRadius = nullptr;
    QLineEdit* MarkLetter = nullptr;
    TSlipView* MarkSample = nullptr;
    // Step 5.
    TSlipView* SlipPreview = nullptr;
    QLabel* Problems = nullptr;
};

// The window over the program's store, opened on "<program folder>/Printer setups",
// shown modally.
void ShowPrintTicketManager(printing::TPrinterPresetsClass& store, const std::string& programFolder,
                            TDialogs& dialogs, QWidget* parent);

} // namespace corvina::ui
