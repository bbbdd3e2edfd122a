#pragma once
// The coverage window: for the best covering, how many m-subsets meet at least L
// blocks in at least t points, computed on a worker thread (TCoverRatesThread) and
// shown row by row as each m finishes. TCoverageFrame holds the grid and the run;
// TCoverageForm adds the controls, the status line and the placement.
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coverage/CoverRateU.h"

class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace corvina {
class TCoverClass;
}

namespace corvina::ui {

class TQtHost;

class TCoverageFrame : public QWidget {
    Q_OBJECT
  public:
    TCoverageFrame(const TCoverClass& cover, TQtHost& host, QWidget* parent = nullptr);
    ~TCoverageFrame() override;

    // Idle: starts a run over the best covering, the grid cut to its header row.
    // Busy: asks the run to end (its rows stay; the completion still comes).
    void StartOrStop(int L, int mFrom, int tMin, int mTo);
    // Ends the run without its completion and waits for the worker; for closing.
    void StopAndWait();
    bool Busy() const { return FBusy; }
    bool WorkerRunning() const { return Thread && Thread->Running(); }
    // The run's progress text, empty when idle.
    QString StatusText() const;
    // Called (on this thread) when a run has ended and the frame is idle again.
    std::function<void()> OnCompleted;

    // The grid's rows, the header row first.
    const std::vector<std::vector<std::string>>& Rows() const { return FRows; }
    void CopyToClipboard();
    void SaveAsCsv();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void AddRow(const TCoverRateCell& cell);
    void AppendGridRow(const std::vector<std::string>& row);
    void RunEnded();
    void ShowRows();
    void UpdateColumnWidths();

    const TCoverClass& Cover;
    TQtHost& Host;
    QTableWidget* Grid = nullptr;
    QMenu* Menu = nullptr;
    std::unique_ptr<TCoverRatesThread> Thread;
    std::vector<std::vector<std::string>> FRows;
    bool FBusy = false;
};

class TCoverageForm : public QWidget {
    Q_OBJECT
  public:
    // A window of its own over `parent`; it frees itself when closed.
    TCoverageForm(const TCoverClass& cover, TQtHost& host, QWidget* parent = nullptr);
    ~TCoverageForm() override;

    // "Calculate" / "Stop".
    void CalculateClick();
    TCoverageFrame* Frame() const { return FFrame; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Completed();
    void RestorePlacement();

    TCoverageFrame* FFrame = nullptr;
    QSpinBox* udL = nullptr;
    QSpinBox* udMinT = nullptr;
    QSpinBox* udMFrom = nullptr;
    QSpinBox* udMTo = nullptr;
    QPushButton* btnCalculate = nullptr;
    QLabel* lblStatus = nullptr;
    QTimer* tmrStatus = nullptr;
    bool WasShown = false;
};

// A sample: a small covering of 12 points by blocks of 6, computed in full.
QPixmap GrabCoverageForm(TQtHost& host, QWidget* parent);

} // namespace corvina::ui
