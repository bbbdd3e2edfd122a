#pragma once
// TImportForm: the import window. Every control is bound to a TCoverImportModel,
// which holds the rules; the window shows the model's fields, hands the edits and
// button presses to it and asks its questions through the host's dialogs.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "optimizer/CoverImportU.h"

class QTimer;

namespace Ui {
class TImportForm;
}

namespace corvina {
class TProgram;
}

namespace corvina::ui {

class TQtHost;

class TImportForm : public QDialog {
    Q_OBJECT
  public:
    // A window with a model of its own, set up for `source` (SourceFile,
    // SourceClipboard).
    TImportForm(TProgram& program, TQtHost& host, uint8_t source, QWidget* parent = nullptr);
    // A window over a model that is already set up (the derived import of a mother
    // import, whose model lives in the mother's import).
    TImportForm(TCoverImportModel& model, TProgram& program, TQtHost& host,
                QWidget* parent = nullptr);
    ~TImportForm() override;

    TCoverImportModel& Model() { return M; }
    // A file chosen without the dialog (the command line, a dropped file):
    // filterIndex 2 reads it as a compressed covering file.
    void ChooseFile(const QString& fileName, int filterIndex);

    // The buttons' commands, also for the menu-less callers.
    void FileBClick();
    void TestBClick();
    void ImportBClick();
    // The timer's tick: whether Test may be pressed now.
    void TimerTick();

  public slots:
    // Closing waits while the import runs (the window pumps messages meanwhile).
    void reject() override;

  signals:
    // A complete import: the main window shows the new parameters and covering.
    void Imported();

  private:
    void Init();
    void ConnectControls();
    // Shows the model's fields in the controls.
    void ModelToControls();
    // The derived import of a mother import: a nested modal window.
    void ShowDerived(TCoverImportModel& derived);

    std::unique_ptr<TCoverImportModel> Owned;
    TCoverImportModel& M;
    TProgram& P;
    TQtHost& Host;
    std::unique_ptr<Ui::TImportForm> UiForm;
    QTimer* Timer = nullptr;
    bool Loading = false; // controls being set from the model: no write-back
    bool Importing = false;
};

} // namespace corvina::ui
