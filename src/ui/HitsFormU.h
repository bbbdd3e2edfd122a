#pragma once
// THitsForm: the "Detailed Hits Analysis" window. It shows the folded hit profiles of
// the best covering (THitsDisplayClass) in a grid and the draws per winning division
// in a bar chart. The analysis runs on this thread and pumps events while the
// progress bar moves, so Stop and closing work during a run.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QCloseEvent;
class QResizeEvent;
class QShowEvent;

namespace corvina {
class TProgram;
class THitsDisplayClass;
} // namespace corvina

namespace corvina::ui {

class TQtHost;

class THitsForm : public QWidget {
    Q_OBJECT
  public:
    // The filtered variant raises "Error : No mother covering or guide filters have
    // been defined." when the prepared run has no allowed blocks.
    THitsForm(TProgram& program, TQtHost& host, bool filtered, QWidget* parent = nullptr);
    ~THitsForm() override;

    const THitsDisplayClass& Hits() const;
    bool Busy() const;
    // Shows the chosen category and fold; errors are reported in a message box.
    void Start();
    void Stop();
    void SortOnOccurrence();
    void SortOnDivision();
    void CopyToClipboard();
    void SaveCsv();

    // Called once when the window is really gone (not while a close waits for the
    // analysis to stop).
    std::function<void()> OnClosed;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct TImpl;
    void Progress(int32_t done, int32_t total);
    void Refresh();
    void FitColumns();

    std::unique_ptr<TImpl> D;
};

} // namespace corvina::ui
