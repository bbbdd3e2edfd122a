/*
 * Builds the Presets page in code and runs its Load, Save and Delete commands over the program's
 * preset store. RefreshList fills cbPresets from the store for the current run state and keeps
 * each preset's file beside its shown name. The commands read the selection back through
 * SelectedName and SelectedFile. UpdateButtons and the event filter together keep LoadB and
 * DeleteB off whenever no preset is selected, however the buttons were enabled. After a load
 * attempt the frame emits PresetLoaded so its owner shows the settings again.
 */
#include "PresetsFrameU.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "MainFormLogicU.h"
#include "QtHostU.h"
#include "filters/PresetSettingsU.h"
#include "optimizer/ProgramU.h"

namespace corvina::ui {

namespace {

// Item data slot that holds a preset's file name beside its displayed name.
constexpr int FileRole = Qt::UserRole;

// The frame's texts hold one "%s" for the preset's name.
QString WithName(const char* text, const QString& name) {
    // Every "%s" is replaced, not just the first: "Delete %s?" with "Lotto" becomes "Delete
    // Lotto?".
    return QString::fromLatin1(text).replace(QStringLiteral("%s"), name);
}

} // namespace

TPresetsFrame::TPresetsFrame(TProgram& program, TQtHost& host, QWidget* parent)
    : QWidget(parent), P(program), Host(host) {
    setObjectName(QStringLiteral("frmPresets"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Presets"), this);
    caption->setObjectName(QStringLiteral("lblPresets"));
    layout->addWidget(caption);
    cbPresets = new QComboBox(this);
    cbPresets->setObjectName(QStringLiteral("cbPresets"));
    cbPresets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbPresets->setMinimumContentsLength(24);
    layout->addWidget(cbPresets);
    auto* buttons = new QHBoxLayout;
    // Makes one button in the row, names and tags it, and returns it so the caller can keep the
    // pointer.
    auto button = [&](const char* name, const char* text, int tag) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("tag", tag);
        buttons->addWidget(b);
        return b;
    };
    // LoadB and DeleteB carry the same tag as cbPresets and SaveB its own, so code that enables
    // widgets by tag treats the selection-bound controls together.
    LoadB = button("LoadB", "Load Preset", -2);
    SaveB = button("SaveB", "Save Preset", -1);
    DeleteB = button("DeleteB", "Delete Preset", -2);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    cbPresets->setProperty("tag", -2);

    // The main window enables by tag; a button that works on the selected preset
    // stays off while none is selected.
    LoadB->installEventFilter(this);
    // The filter sees every enable change of these two buttons, so an outside setEnabled(true) can
    // be undone when nothing is selected.
    DeleteB->installEventFilter(this);
    connect(cbPresets, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { UpdateButtons(); });
    connect(LoadB, &QPushButton::clicked, this, [this] { LoadCommand(); });
    connect(SaveB, &QPushButton::clicked, this, [this] { SaveCommand(); });
    connect(DeleteB, &QPushButton::clicked, this, [this] { DeleteCommand(); });
    UpdateButtons();
}

// EnabledChange arrives after the state has changed. Turning the button off again raises a second
// EnabledChange, which ends here because the button is then disabled. The event is always passed
// on.
bool TPresetsFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && (watched == LoadB || watched == DeleteB)) {
        auto* b = static_cast<QPushButton*>(watched);
        if (b->isEnabled() && cbPresets->currentIndex() < 0) b->setEnabled(false);
    }
    return QWidget::eventFilter(watched, event);
}

void TPresetsFrame::UpdateButtons() {
    // Both conditions must hold: TagEnabled decides for the run state, and a selected preset is
    // required on top of that.
    const bool on = TagEnabled(-2, P.Env.RunState()) && cbPresets->currentIndex() >= 0;
    LoadB->setEnabled(on);
    DeleteB->setEnabled(on);
}

QString TPresetsFrame::SelectedName() const {
    return cbPresets->currentIndex() < 0 ? QString() : cbPresets->currentText();
}

QString TPresetsFrame::SelectedFile() const {
    return cbPresets->currentIndex() < 0 ? QString() : cbPresets->currentData(FileRole).toString();
}

void TPresetsFrame::RefreshList() {
    const QString selected = SelectedName();
    const TRunState state = P.Env.RunState();
    std::vector<const TPresetListRecord*> shown;
    // In the cleared state no filter is used and the store's whole list is shown; its records are
    // numbered from 1.
    if (state == rsCleared) {
        // Every preset, in the order the folder listing gave them.
        for (int i = 1; i <= P.Presets.AllPresets.Count(); ++i)
            shown.push_back(P.Presets.AllPresets.GetRecord(i));
    } else {
        // A full construction lists the visible presets unfiltered; every other state filters with
        // pfMatchingVK against P.Settings.v and P.Settings.k.
        const TPresetFilter filter = state == rsFullConstruction ? pfNone : pfMatchingVK;
        shown = P.Presets.VisibleList(filter, P.Settings.v, P.Settings.k);
    }
    {
        // Blocked so clearing and refilling do not call UpdateButtons once per step; it is called
        // once at the end instead.
        const QSignalBlocker block(cbPresets);
        cbPresets->clear();
        for (const TPresetListRecord* r : shown)
            cbPresets->addItem(QString::fromStdString(r->PresetName),
                               QString::fromStdString(r->FileName));
        // findText returns -1 when the old name is no longer listed, which leaves nothing
        // selected; an empty old name also selects nothing.
        cbPresets->setCurrentIndex(selected.isEmpty() ? -1 : cbPresets->findText(selected));
    }
    UpdateButtons();
}

void TPresetsFrame::LoadCommand() {
    const QString name = SelectedName();
    if (name.isEmpty()) return;
    // Nothing is loaded unless the user answers yes.
    if (!Host.Dialogs().Question(this, WithName(LoadPresetQuestion, name))) return;
    bool loaded = false;
    try {
        // The last argument tells LoadPreset whether the run state is rsImported.
        loaded = LoadPreset(SelectedFile().toStdString(), P.Settings, P.FilterSettings,
                            P.Env.RunState() == rsImported);
    } catch (const std::exception& e) {
        // The signal is also emitted before the error box, so the window shows the settings as
        // they stand after the failed attempt.
        emit PresetLoaded();
        Host.Dialogs().Error(this, QString::fromStdString(e.what()));
        return;
    }
    // Also a file that turned out not to be a preset lets the window redisplay.
    emit PresetLoaded();
    // The confirmation appears only when LoadPreset returned true.
    if (loaded) Host.Dialogs().Information(this, WithName(PresetLoadedText, name));
}

void TPresetsFrame::SaveCommand() {
    // The input box opens with the selected name, or empty when none is selected; cancelling ends
    // the command.
    QString name = SelectedName();
    if (!Host.Dialogs().Input(this, QString::fromLatin1(SavePresetCaption),
                              QString::fromLatin1(SavePresetPrompt), name))
        return;
    // Trimmed so "  A " and "A" name the same preset; a blank answer saves nothing.
    name = name.trimmed();
    if (name.isEmpty()) return;
    // Only a name already listed in cbPresets brings up the overwrite question.
    if (cbPresets->findText(name) >= 0 &&
        !Host.Dialogs().Question(this, WithName(OverwritePresetQuestion, name)))
        return;
    try {
        SavePreset(P.Presets, name.toStdString(), P.Settings, P.FilterSettings);
    } catch (const std::exception& e) {
        Host.Dialogs().Error(this, QString::fromStdString(e.what()));
        return;
    }
    // RefreshList keeps the old selection, so the saved name is selected next. If the current
    // filter hides the saved preset, findText gives -1 and nothing is selected.
    RefreshList();
    cbPresets->setCurrentIndex(cbPresets->findText(name));
    Host.Dialogs().Information(this, WithName(PresetSavedText, name));
}

void TPresetsFrame::DeleteCommand() {
    const QString name = SelectedName();
    if (name.isEmpty()) return;
    if (!Host.Dialogs().Question(this, WithName(DeletePresetQuestion, name))) return;
    // The list is refilled only when the store reports the deletion done.
    if (P.Presets.DeletePreset(SelectedFile().toStdString())) RefreshList();
}

} // namespace corvina::ui
