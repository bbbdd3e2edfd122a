#pragma once
// The platform for the core, over Qt: throttled message pumping, timers, the dialogs
// (through TDialogs, with its test seam), clipboard, cursor, sound, the user's
// settings area and the process priority. Window refreshes go to the main view.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "DialogsU.h"
#include "optimizer/HostU.h"

class QTimer;
class QSoundEffect;

namespace corvina::ui {

// What the core asks of the main window; the main window implements it.
class TMainView {
  public:
    virtual ~TMainView() = default;
    virtual void RefreshRunState(TRunState state) = 0;
    virtual void RefreshParameterFrames() = 0;
    virtual void ShowReport(const TReportTexts& texts) = 0;
    virtual void ShowBlockCount(int blocks) = 0;
    virtual void BiasGraphChanged() = 0;
    virtual void RefreshBestWindow() = 0;
    virtual void RefreshCurrentWindow() = 0;
    virtual void ResetBlockWindows() = 0;
    virtual void CloseBlockWindows() = 0;
};

class TQtHost : public QObject, public THost {
    Q_OBJECT
  public:
    // The settings area is QSettings' default: set the organisation and application
    // names before the first use.
    explicit TQtHost(QObject* parent = nullptr);
    ~TQtHost() override;

    TDialogs& Dialogs() { return DialogBoxes; }
    // The window the dialogs belong to, and the view that receives refreshes.
    void SetMainWindow(QWidget* window) { Window = window; }
    void SetView(TMainView* view) { View = view; }
    // Real event processing happens at most this often from ProcessMessages.
    void SetPumpInterval(int ms) { PumpIntervalMs = ms; }

    void ProcessMessages() override;
    TTimerId CreateTimer(int intervalMs, std::function<void()> onTick) override;
    void SetTimerEnabled(TTimerId id, bool enabled) override;
    bool TimerEnabled(TTimerId id) const override;
    void DestroyTimer(TTimerId id) override;

    bool WarningBox(const std::string& text) override;
    bool ConfirmBox(const std::string& text) override;
    void InfoBox(const std::string& text) override;
    void ErrorBox(const std::string& text) override;
    bool InputBox(const std::string& title, const std::string& prompt, std::string& value) override;
    bool SaveDialog(const std::string& folder, const std::string& proposedName, bool textOnly,
                    std::string& chosenPath, int& filterIndex) override;

    void SetHourglass(bool on) override;
    void SetClipboardText(const std::string& text) override;
    void PlaySound(const std::string& waveFile) override;

    bool ReadRegistryInt(const std::string& name, int32_t& value) override;
    bool WriteRegistryInt(const std::string& name, int32_t value) override;
    bool SetProcessPriority(int32_t priorityClass) override;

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
    TDialogs DialogBoxes;
    QPointer<QWidget> Window;
    TMainView* View = nullptr;
    QElapsedTimer SincePump;
    int PumpIntervalMs = 15;
    int HourglassDepth = 0;
    TTimerId NextTimerId = 1;
    std::map<TTimerId, QTimer*> Timers;
    std::unique_ptr<QSoundEffect> Sound;
};

} // namespace corvina::ui
