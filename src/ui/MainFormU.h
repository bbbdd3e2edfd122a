#pragma once
// TMForm: the main window. It binds its controls to the settings models and calls
// the same operations the command-line tool calls; the core reaches it through the
// host as a TMainView.
#include <QMainWindow>

#include "QtHostU.h"

namespace corvina {
class TProgram;
}

namespace corvina::ui {

class TMForm : public QMainWindow, public TMainView {
    Q_OBJECT
  public:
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

  private:
    TProgram& P;
    TQtHost& Host;
};

} // namespace corvina::ui
