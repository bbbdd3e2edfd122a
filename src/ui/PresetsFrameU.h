#pragma once
// TPresetsFrame: the "Presets" page. It lists the presets of the program's store
// that fit the run state and offers Load, Save and Delete, with their questions and
// information boxes through the host's dialogs. The files themselves are the
// store's and the preset settings unit's business.
#include <QWidget>

class QComboBox;
class QPushButton;

namespace corvina {
class TProgram;
}

namespace corvina::ui {

class TQtHost;

class TPresetsFrame : public QWidget {
    Q_OBJECT
  public:
    TPresetsFrame(TProgram& program, TQtHost& host, QWidget* parent = nullptr);

    // Refills cbPresets for the run state, keeping the selected name when it is
    // still listed, and updates the buttons.
    void RefreshList();

    void LoadCommand();
    void SaveCommand();
    void DeleteCommand();

  signals:
    // A preset was applied to the settings: the window shows them again.
    void PresetLoaded();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void UpdateButtons();
    // The selected preset's name and file; empty when none is selected.
    QString SelectedName() const;
    QString SelectedFile() const;

    TProgram& P;
    TQtHost& Host;
    QComboBox* cbPresets = nullptr;
    QPushButton* LoadB = nullptr;
    QPushButton* SaveB = nullptr;
    QPushButton* DeleteB = nullptr;
};

} // namespace corvina::ui
