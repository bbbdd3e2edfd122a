#include "optimizer/ProgramU.h"
#include "ui/MainFormU.h"
#include "ui/PrintTicketsFormU.h"

namespace corvina::ui {

// The window is modal to the main window without a nested event loop, so that a
// paused or running search and the tests go on while it is open.
void TMForm::PrintTicketsCommand() {
    if (P.Cover.BlockCount() == 0 && P.Cover.BestRanks().Count() == 0) {
        Host.Dialogs().Information(
            this, QStringLiteral("There is no covering to print yet: optimize or import one."));
        return;
    }
    if (!P.Env.AppFolder.empty())
        P.PrinterSetups.Open(P.Env.AppFolder + printing::SetupsFolderName);
    auto* form = new TPrintTicketsForm(P, Host, this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::WindowModal);
    form->show();
}

} // namespace corvina::ui
