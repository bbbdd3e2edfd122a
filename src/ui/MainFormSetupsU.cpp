/*
 * Builds the printer set-up manager command and its screenshot producers. ProgramFolderOf gives
 * the manager the folder above the presets folder. Each screenshot lambda makes its own
 * QTemporaryDir store, shows the form, lets pending events run so it lays out and paints, grabs
 * it, and lets the scratch folder go when the lambda returns.
 */
#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <filesystem>

#include "optimizer/ProgramU.h"
#include "printing/GameSlipEditU.h"
#include "ui/GameSlipPreviewU.h"
#include "ui/MainFormU.h"
#include "ui/PrintTicketManagerU.h"

namespace corvina::ui {

namespace {

// The program folder is the one the presets live in.
std::string ProgramFolderOf(const TProgram& p) {
    // An empty presets folder gives an empty program folder, not the parent of an empty path;
    // otherwise "/a/presets" gives "/a".
    const std::string presets = p.Presets.Folder();
    return presets.empty() ? std::string() : std::filesystem::path(presets).parent_path().string();
}

} // namespace

void TMForm::PrintSetupCommand() {
    ShowPrintTicketManager(P.PrinterSetups, ProgramFolderOf(P), Host.Dialogs(), this);
}

void TMForm::AddSetupScreenshots(TScreenshotRegistry& registry) {
    // A scratch folder with two set-ups, so that the list shows something.
    registry.Add(QStringLiteral("setups"), [this] {
        // The scratch folder and the store live only for this lambda, so the written set-ups
        // vanish after the grab.
        QTemporaryDir scratch;
        printing::TPrinterPresetsClass store;
        store.Open(scratch.path().toStdString());
        // Each name is written as a fresh set-up file in the store, so the list has these two
        // entries to show.
        for (const char* name : {"Lotto 6 of 49", "Euro 5 of 50 + 2 of 12"})
            printing::WriteSetup(printing::TGameSlipEditor::NewSetup(name),
                                 store.SetupFileName(name));
        // The store's own folder stands in as the program folder here, so the manager reads the
        // two files just written.
        TfrmPrintTicketManager form(store, store.Folder(), Host.Dialogs(), this);
        form.show();
        QCoreApplication::processEvents();
        return form.grab();
    });
    // A new set-up's step pages.
    const std::pair<TfrmPrintTicketManager::TPage, const char*> pages[] = {
        {TfrmPrintTicketManager::pgPanels, "setups-panels"},
        {TfrmPrintTicketManager::pgNumbers, "setups-numbers"},
        {TfrmPrintTicketManager::pgMarkLook, "setups-mark"},
        {TfrmPrintTicketManager::pgSave, "setups-check"}};
    for (const auto& [page, name] : pages)
        registry.Add(QString::fromLatin1(name), [this, page = page] {
            QTemporaryDir scratch;
            printing::TPrinterPresetsClass store;
            // The store is never opened; only the scratch path is given, so the form starts with
            // an empty list.
            TfrmPrintTicketManager form(store, scratch.path().toStdString(), Host.Dialogs(), this);
            // The name field is filled before NewClick, so the new set-up has a name when its step
            // pages are reached.
            form.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("Lotto"));
            form.NewClick();
            // Each registered lambda captures its own page, so every picture shows a different
            // step of the same new set-up.
            form.GoToPage(page);
            form.show();
            QCoreApplication::processEvents();
            return form.grab();
        });
    registry.Add(QStringLiteral("setups-slip"), [this] {
        TfrmGameSlipPreview window(this);
        // The window lives on this lambda's stack, so closing it must not also delete it.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QCoreApplication::processEvents();
        return window.grab();
    });
}

} // namespace corvina::ui
