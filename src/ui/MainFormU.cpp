// Interim main window: an empty frame with the host wired, replaced by the real one.
#include "MainFormU.h"

#include "UiVersionU.h"
#include "optimizer/ProgramU.h"

namespace corvina::ui {

TMForm::TMForm(TProgram& program, TQtHost& host, QWidget* parent)
    : QMainWindow(parent), P(program), Host(host) {
    setWindowTitle(ProductCaption());
    Host.SetMainWindow(this);
    Host.SetView(this);
}

TMForm::~TMForm() {
    Host.SetView(nullptr);
}

void TMForm::RefreshRunState(TRunState) {}
void TMForm::RefreshParameterFrames() {}
void TMForm::ShowReport(const TReportTexts&) {}
void TMForm::ShowBlockCount(int) {}
void TMForm::BiasGraphChanged() {}
void TMForm::RefreshBestWindow() {}
void TMForm::RefreshCurrentWindow() {}
void TMForm::ResetBlockWindows() {}
void TMForm::CloseBlockWindows() {}

} // namespace corvina::ui
