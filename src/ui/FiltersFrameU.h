#pragma once
// TFiltersFrame: the "Engines" page. Every control shows a value of TFilterSettings;
// a change writes it into the model (or calls the model's operation) and the whole
// frame is read back from the model, so no rule lives here.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/TypesU.h"
#include "filters/FilterSettingsU.h"
#include "optimizer/HostU.h"

class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace Ui {
class TFiltersFrame;
}

namespace corvina {
struct TMainSettings;
}

namespace corvina::ui {

class TDialogs;
class TNumbersFrame;
class TTrackBarFrame;

class TFiltersFrame : public QWidget {
    Q_OBJECT
  public:
    // The pages of pgeFilters, in order.
    enum TPage { pgCoverage = 0, pgFilters1, pgGroups, pgDistance, pgPosition };

    // `main` gives "My numbers" for the Low/High generators.
    TFiltersFrame(TFilterSettings& settings, const TMainSettings& main, TDialogs& dialogs,
                  QWidget* parent = nullptr);
    ~TFiltersFrame() override;

    // Every control read again from the model.
    void Refresh();
    // Enables the controls by their edit class for the run state.
    void SetRunState(TRunState state);
    void ShowPage(TPage page);
    // The progress report's speedup texts into the engines' labels; an empty text
    // leaves its label as it is.
    void ShowSpeedUsage(const QString& main, const QString& additional);

    // Opens the individual values window for the values min..max (edited in place).
    std::function<void(int min, int max, TBooleanArray& values,
                       std::function<QString(int)> rowText)>
        ValuesEditor;

  private:
    // Controls of one single filter of the "Filters I" page (Consecutive has no range).
    struct TSingleControls {
        QCheckBox* Enable = nullptr;
        QCheckBox* Guide = nullptr;
        TTrackBarFrame* Priority = nullptr;
        QSpinBox* From = nullptr;
        QSpinBox* To = nullptr;
        QPushButton* Values = nullptr;
        QLabel* Summary = nullptr;
    };
    // Controls of one set page (groups, distances, positions).
    struct TSetControls {
        QCheckBox* Enable = nullptr;
        QCheckBox* Guide = nullptr;
        TTrackBarFrame* Priority = nullptr;
        QSpinBox* From = nullptr;
        QSpinBox* To = nullptr;
        QLabel* RangeLabel = nullptr;
        QPushButton* Values = nullptr;
        QLabel* Summary = nullptr;
        QLabel* Info = nullptr;
        QPushButton* Prev = nullptr;
        QPushButton* Next = nullptr;
        QPushButton* Add = nullptr;
        QPushButton* Remove = nullptr;
        QPlainTextEdit* Memo = nullptr;
    };

    void BuildCoveragePage();
    void BuildFilters1Page();
    void BuildGroupsPage();
    void BuildDistancePage();
    void BuildPositionPage();
    void BuildSetNavigation(QWidget* page, TSetControls& c, const char* kind,
                            const QString& addCaption, const QString& removeCaption);
    static QLayout* NavigationRows(const TSetControls& c, QWidget* extra);
    // A priority slider: 0..100, "%", default 50.
    TTrackBarFrame* Priority(QWidget* parent, const char* name);
    // An up-down named `ud` whose edit field is named `edit`.
    QSpinBox* UpDown(QWidget* parent, const char* ud, const char* edit);
    // The range editors' and the "Values" button's pop-up menu of the values mode.
    void AddModeMenu(TValuesTarget target, std::initializer_list<QWidget*> widgets);
    void ShowModeMenu(TValuesTarget target, const QPoint& globalPos);

    void RefreshCoverage();
    void RefreshSingle(TSingleControls& c, const TSingleFilterSettings& f, TValuesTarget target,
                       bool hasGuide);
    void RefreshGroups();
    void RefreshDistances();
    void RefreshPositions();
    void RefreshEnabling();
    static void SetSpin(QSpinBox* spin, const TRange& limits, int value);
    static void SetMemo(QPlainTextEdit* memo, const std::vector<std::string>& lines);

    // Runs a model operation; a failure goes to an error box. The frame is read back
    // either way (a failed operation changed nothing).
    void Run(const std::function<void()>& operation);
    // A change of a control: written into the model unless the frame is loading.
    void Edit(const std::function<void()>& write);
    void OpenValues(TValuesTarget target);
    void OpenConsecutiveValues();
    void RemoveSet(TSetControls& c);
    void ChooseHistoryFile();
    void BuildFunctionsMenu();

    TFilterSettings& F;
    const TMainSettings& Main;
    TDialogs& Dialogs;
    std::unique_ptr<Ui::TFiltersFrame> UiForm;
    TRunState RunState = rsCleared;
    bool Loading = false;
    int FrameBalls = 0; // the ball count the group numbers frame was built for

    QCheckBox *chkCovMain = nullptr, *chkFilteredOverOverall = nullptr, *chkCovAdd = nullptr;
    TTrackBarFrame *frmCovMain = nullptr, *frmCovAdditional = nullptr;
    QSpinBox *tAddUD = nullptr, *mAddUD = nullptr, *LBaseAddUD = nullptr, *LRateAddUD = nullptr;
    QLabel *lblCovMainSpeedUsage = nullptr, *lblAddThMin = nullptr, *lblCovAddSpeedUsage = nullptr;
    std::vector<QWidget*> AdditionalControls; // shown only with additional coverage

    TSingleControls Sums, Odd, Consecutive, History;
    QLineEdit* edtHistoryFilename = nullptr;

    TSetControls Groups, Distances, Positions;
    TNumbersFrame* frmGroupNumbers = nullptr;
    QPushButton* btnFunctions = nullptr;
    QMenu* mnuFunctions = nullptr;
    QSpinBox *sudDistancePos1 = nullptr, *sudDistancePos2 = nullptr, *sudPositionPos = nullptr;
    QLabel* lblDistancePositions = nullptr;
};

} // namespace corvina::ui
