/*
 * Carries out the core's platform requests with Qt. ProcessMessages pumps events at most once per
 * PumpIntervalMs, measured by SincePump. Timers are QTimers owned by this object and found by id
 * in Timers. Dialogs go through DialogBoxes with Window as their parent, and settings are integers
 * in QSettings' default store. SetHourglass keeps HourglassDepth equal to the number of override
 * cursors it has pushed, so the destructor can pop each one still pushed. The refresh calls are
 * forwarded to View and dropped while no view is set.
 */
#include "QtHostU.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QSettings>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <sys/resource.h>

namespace corvina::ui {

namespace {
// Converts the core's std::string, read as UTF-8, into the QString that every Qt call below takes.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

TQtHost::TQtHost(QObject* parent) : QObject(parent) {
    // The clock starts at construction, so a ProcessMessages within PumpIntervalMs of it processes
    // nothing.
    SincePump.start();
}

TQtHost::~TQtHost() {
    // Timers holds only live timers, because DestroyTimer erases each timer it hands to
    // deleteLater.
    for (auto& [id, timer] : Timers) delete timer;
    while (HourglassDepth > 0) SetHourglass(false);
}

void TQtHost::ProcessMessages() {
    // Called after every candidate: a clock check, and real processing only every
    // PumpIntervalMs, so the search keeps its speed and the window stays responsive.
    if (SincePump.elapsed() < PumpIntervalMs) return;
    // The restart comes before processing, so the next interval is counted from the start of this
    // pump.
    SincePump.restart();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

THost::TTimerId TQtHost::CreateTimer(int intervalMs, std::function<void()> onTick) {
    auto* timer = new QTimer(this);
    timer->setInterval(intervalMs);
    // The callback is moved into the lambda, and this object is the connection's context, so ticks
    // stop once the host is destroyed.
    QObject::connect(timer, &QTimer::timeout, this, [tick = std::move(onTick)] { tick(); });
    // Ids start at 1 and only grow, so the id of a destroyed timer finds nothing in later calls.
    const TTimerId id = NextTimerId++;
    Timers[id] = timer;
    return id;
}

void TQtHost::SetTimerEnabled(TTimerId id, bool enabled) {
    auto it = Timers.find(id);
    if (it == Timers.end()) return;
    // start() on a running QTimer would restart its interval, so enabling an active timer leaves
    // its countdown running.
    if (enabled && !it->second->isActive())
        it->second->start();
    else if (!enabled)
        it->second->stop();
}

bool TQtHost::TimerEnabled(TTimerId id) const {
    auto it = Timers.find(id);
    return it != Timers.end() && it->second->isActive();
}

void TQtHost::DestroyTimer(TTimerId id) {
    auto it = Timers.find(id);
    if (it == Timers.end()) return;
    it->second->stop();
    // deleteLater rather than delete, so a timer destroyed from inside its own tick is not freed
    // while its signal is still being delivered.
    it->second->deleteLater();
    Timers.erase(it);
}

bool TQtHost::WarningBox(const std::string& text) {
    return DialogBoxes.Warning(Window, Q(text));
}
bool TQtHost::ConfirmBox(const std::string& text) {
    return DialogBoxes.Question(Window, Q(text));
}
void TQtHost::InfoBox(const std::string& text) {
    DialogBoxes.Information(Window, Q(text));
}
void TQtHost::ErrorBox(const std::string& text) {
    DialogBoxes.Error(Window, Q(text));
}

bool TQtHost::InputBox(const std::string& title, const std::string& prompt, std::string& value) {
    QString text = Q(value);
    // On cancel, value keeps what the caller passed in.
    if (!DialogBoxes.Input(Window, Q(title), Q(prompt), text)) return false;
    value = text.toStdString();
    return true;
}

bool TQtHost::SaveDialog(const std::string& folder, const std::string& proposedName, bool textOnly,
                         std::string& chosenPath, int& filterIndex) {
    const QString filter = textOnly ? QStringLiteral("Text file (*.txt)")
                                    : QStringLiteral("Text file (*.txt);;Compressed (*.cvc)");
    const QString proposed = folder.empty() ? Q(proposedName) : Q(folder) + '/' + Q(proposedName);
    // With textOnly there is only one filter, so filterIndex reports 1 whatever the dialog leaves
    // in index.
    int index = 1;
    const QString path = DialogBoxes.SaveFile(Window, {}, proposed, filter, &index);
    // An empty path means the dialog was cancelled; chosenPath and filterIndex stay untouched.
    if (path.isEmpty()) return false;
    chosenPath = path.toStdString();
    filterIndex = textOnly ? 1 : index;
    return true;
}

void TQtHost::SetHourglass(bool on) {
    if (on) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Each "on" pushes one override cursor. An "off" pops only while the depth is positive, so
        // surplus "off" calls are ignored.
        ++HourglassDepth;
    } else if (HourglassDepth > 0) {
        QApplication::restoreOverrideCursor();
        --HourglassDepth;
    }
}

void TQtHost::SetClipboardText(const std::string& text) {
    // clipboard() can be null when no application object exists, and then the text is dropped.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(Q(text));
}

void TQtHost::PlaySound(const std::string& waveFile) {
    // One effect at a time, played asynchronously; a new sound does not cut one that
    // is still playing.
    if (Sound && Sound->isPlaying()) return;
    // Created lazily on the first sound and then reused for every later sound.
    if (!Sound) Sound = std::make_unique<QSoundEffect>();
    Sound->setSource(QUrl::fromLocalFile(Q(waveFile)));
    Sound->play();
}

bool TQtHost::ReadRegistryInt(const std::string& name, int32_t& value) {
    QSettings settings;
    const QVariant v = settings.value(Q(name));
    bool ok = false;
    const int read = v.toInt(&ok);
    // A missing key or a value that is not an integer gives false, and value keeps its old
    // content.
    if (!v.isValid() || !ok) return false;
    value = read;
    return true;
}

bool TQtHost::WriteRegistryInt(const std::string& name, int32_t value) {
    QSettings settings;
    settings.setValue(Q(name), value);
    // sync() writes now, so status() reports the outcome of this write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool TQtHost::SetProcessPriority(int32_t priorityClass) {
    // Class 64 maps to nice 19, 16384 to nice 10 and any other class to 0. setpriority on the
    // calling process returns 0 on success.
    const int nice = priorityClass == 64 ? 19 : priorityClass == 16384 ? 10 : 0;
    return setpriority(PRIO_PROCESS, 0, nice) == 0;
}

void TQtHost::RefreshRunState(TRunState state) {
    // Each refresh below is silently dropped while no view is set.
    if (View) View->RefreshRunState(state);
}
void TQtHost::RefreshParameterFrames() {
    if (View) View->RefreshParameterFrames();
}
void TQtHost::ShowReport(const TReportTexts& texts) {
    if (View) View->ShowReport(texts);
}
void TQtHost::ShowBlockCount(int blocks) {
    if (View) View->ShowBlockCount(blocks);
}
void TQtHost::BiasGraphChanged() {
    if (View) View->BiasGraphChanged();
}
void TQtHost::RefreshBestWindow() {
    if (View) View->RefreshBestWindow();
}
void TQtHost::RefreshCurrentWindow() {
    if (View) View->RefreshCurrentWindow();
}
void TQtHost::ResetBlockWindows() {
    if (View) View->ResetBlockWindows();
}
void TQtHost::CloseBlockWindows() {
    if (View) View->CloseBlockWindows();
}

} // namespace corvina::ui
