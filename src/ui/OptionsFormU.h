#pragma once
// TOptionsForm: the Preferences window. It edits copies of the program options in its
// controls and applies them on Update, only when every control's content is valid.
#include <QDialog>
#include <QString>

#include "files/OptionsU.h"

class QSoundEffect;

namespace Ui {
class TOptionsForm;
}

namespace corvina::ui {

class TDialogs;

class TOptionsForm : public QDialog {
    Q_OBJECT
  public:
    // The pages of pgeOptions, in the order of the rows of LV.
    enum class TPage { Optimization, Improvements, BlocksDisplay };

    TOptionsForm(TProgramOptions& options, TDialogs& dialogs, QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // The main window's "Preferences" command: shows the window modally.
    static void ShowModal(TProgramOptions& options, TDialogs& dialogs, QWidget* parent);

    void ShowPage(TPage page);
    TPage CurrentPage() const;
    // UpdateB: checks every control, then applies all or nothing. True when applied.
    bool Apply();

  public slots:
    // Closing with unapplied changes asks first; No keeps the window open.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void FitToFont();
    void LoadControls();
    TOptionsControls ReadControls() const;
    void Changed();
    void ChooseSoundFile();
    void PlaySound();
    void PlaySoundToggled(bool checked);
    void CheckAutoSaveFolder();
    void ChooseAutoSaveFolder();

    Ui::TOptionsForm* UiForm;
    TProgramOptions& Options;
    TDialogs& Dialogs;
    QSoundEffect* Sound = nullptr; // made on the first play
    bool Loading = false;          // filling the controls is no change
};

// Builds the Preferences window over the options and saves a picture of it (the
// screenshot mode).
void GrabOptionsForm(TProgramOptions& options, TDialogs& dialogs, const QString& file);

} // namespace corvina::ui
