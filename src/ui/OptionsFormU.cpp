/*
 * A modal options dialog. A list of three captions selects the matching page of a stacked widget.
 * The controls are filled from TProgramOptions through OptionsToControls while Loading silences
 * the change handlers. Any later edit enables Update. Apply checks the controls with
 * CheckOptionsControls, writes them back with ApplyOptionsControls and reloads them. Closing with
 * Update enabled asks before the edits are lost. Turning on sound or auto-save demands an existing
 * file or folder, and unchecks the box when none is chosen.
 */
#include "OptionsFormU.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPixmap>
#include <QShowEvent>
#include <QSoundEffect>
#include <QStyle>
#include <QUrl>
#include <algorithm>

#include "DialogsU.h"
#include "ui_OptionsFormU.h"

namespace corvina::ui {

namespace {

// The list row is used directly as the stacked page index and as the TPage value, so this order
// must match the pages.
const char* const PageCaptions[] = {"Optimization", "Improvement Actions", "Blocks Display / Save"};

QString ToQ(const std::string& text) {
    return QString::fromStdString(text);
}

// An empty name is refused without asking the file system.
bool FileExists(const QString& name) {
    return !name.isEmpty() && QFileInfo(name).isFile();
}

bool FolderExists(const QString& name) {
    return !name.isEmpty() && QFileInfo(name).isDir();
}

} // namespace

TOptionsForm::TOptionsForm(TProgramOptions& options, TDialogs& dialogs, QWidget* parent)
    : QDialog(parent), UiForm(new Ui::TOptionsForm), Options(options), Dialogs(dialogs) {
    UiForm->setupUi(this);
    setWindowTitle(OptionsCaption);

    for (const char* caption : PageCaptions) UiForm->LV->addItem(caption);
    UiForm->LV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiForm->LV->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    FitToFont();
    // Each page carries its name as a title bar.
    for (QLabel* title : {UiForm->lblOptimizationTitle, UiForm->lblImprovementsTitle,
                          UiForm->lblBlocksDisplayTitle}) {
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        title->setAutoFillBackground(true);
        title->setBackgroundRole(QPalette::Mid);
        title->setMargin(4);
    }
    for (const char* item : NumberSeparatorItems) UiForm->NumbersDrawSepE->addItem(item);
    // The separator is a single character, typed or picked from the list.
    UiForm->NumbersDrawSepE->lineEdit()->setMaxLength(1);
    UiForm->NumbersDrawSepE->setMinimumContentsLength(3);
    UiForm->SoundPlayB->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));

    connect(UiForm->LV, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1, which a list reports when it has no current item, leaves the page unchanged.
        if (row >= 0) UiForm->pgeOptions->setCurrentIndex(row);
    });
    connect(UiForm->chkSpeedupMode, &QCheckBox::toggled, this, &TOptionsForm::Changed);
    connect(UiForm->edtMaxMotherBlocksFocus, &QLineEdit::textChanged, this, &TOptionsForm::Changed);
    connect(UiForm->SoundFileE, &QLineEdit::textChanged, this, &TOptionsForm::Changed);
    connect(UiForm->NumbersDrawSepE, &QComboBox::editTextChanged, this, &TOptionsForm::Changed);
    connect(UiForm->SoundFileB, &QToolButton::clicked, this, [this] {
        ChooseSoundFile();
        Changed();
    });
    connect(UiForm->SoundPlayB, &QToolButton::clicked, this, &TOptionsForm::PlaySound);
    connect(UiForm->chkPlaySound, &QCheckBox::toggled, this, &TOptionsForm::PlaySoundToggled);
    connect(UiForm->chkAutoSave, &QCheckBox::toggled, this, &TOptionsForm::CheckAutoSaveFolder);
    // textEdited fires only for typing, not for setText from LoadControls or the folder chooser.
    connect(UiForm->AutoSaveE, &QLineEdit::textEdited, this, &TOptionsForm::Changed);
    // At the end of an edit rather than at every key: a half-typed folder never exists.
    connect(UiForm->AutoSaveE, &QLineEdit::editingFinished, this, [this] {
        // isModified is set only by typing. It is reset so that leaving the field again without
        // typing does not open the chooser a second time.
        if (UiForm->AutoSaveE->isModified()) CheckAutoSaveFolder();
        UiForm->AutoSaveE->setModified(false);
    });
    connect(UiForm->AutoSaveB, &QToolButton::clicked, this, &TOptionsForm::ChooseAutoSaveFolder);
    connect(UiForm->UpdateB, &QPushButton::clicked, this, &TOptionsForm::Apply);
    connect(UiForm->CloseB, &QPushButton::clicked, this, &TOptionsForm::reject);

    // Loaded after the connections exist; LoadControls then disables Update, so the form opens
    // unchanged.
    LoadControls();
    UiForm->LV->setCurrentRow(0);
}

TOptionsForm::~TOptionsForm() {
    delete UiForm;
}

// The form lives on the stack and exec blocks until it closes, so the options are only touched
// while it is shown.
void TOptionsForm::ShowModal(TProgramOptions& options, TDialogs& dialogs, QWidget* parent) {
    TOptionsForm form(options, dialogs, parent);
    form.exec();
}

// Only a show the program asks for, not one from the window system, resets the list to the first
// page.
void TOptionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    UiForm->LV->setCurrentRow(0);
    UiForm->LV->setFocus();
}

void TOptionsForm::FitToFont() {
    // The list is as wide as its longest caption, in the current font.
    const QFontMetrics metrics(UiForm->LV->font());
    int width = 0;
    for (const char* caption : PageCaptions)
        width = std::max(width, metrics.horizontalAdvance(caption));
    // The longest caption, both frame borders and three average characters of slack.
    UiForm->LV->setFixedWidth(width + 2 * UiForm->LV->frameWidth() +
                              3 * metrics.averageCharWidth());
    // Room for every 32-bit integer.
    QLineEdit* edit = UiForm->edtMaxMotherBlocksFocus;
    const QFontMetrics digits(edit->font());
    // A sign and ten digits: the longest text a 32-bit integer prints is eleven characters, as in
    // -2147483648.
    edit->setFixedWidth(digits.horizontalAdvance(QStringLiteral("-0000000000")) +
                        2 * digits.averageCharWidth());
}

void TOptionsForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitToFont();
}

void TOptionsForm::ShowPage(TPage page) {
    UiForm->LV->setCurrentRow(static_cast<int>(page));
}

TOptionsForm::TPage TOptionsForm::CurrentPage() const {
    return static_cast<TPage>(UiForm->pgeOptions->currentIndex());
}

void TOptionsForm::LoadControls() {
    const TOptionsControls c = OptionsToControls(Options);
    // setChecked and setText fire the connected signals; with Loading set, Changed,
    // PlaySoundToggled and CheckAutoSaveFolder all return early.
    Loading = true;
    UiForm->chkSpeedupMode->setChecked(c.SpeedupMode);
    UiForm->edtMaxMotherBlocksFocus->setText(ToQ(c.MaxMotherBlocksFocus));
    UiForm->chkPlaySound->setChecked(c.PlaySound);
    UiForm->SoundFileE->setText(ToQ(c.SoundFile));
    UiForm->chkAutoSave->setChecked(c.AutoSave);
    UiForm->AutoSaveE->setText(ToQ(c.AutoSaveFolder));
    UiForm->NumbersDrawSepE->setEditText(ToQ(c.NumberSeparator));
    UiForm->UpdateB->setEnabled(false);
    Loading = false;
}

TOptionsControls TOptionsForm::ReadControls() const {
    TOptionsControls c;
    c.SpeedupMode = UiForm->chkSpeedupMode->isChecked();
    c.MaxMotherBlocksFocus = UiForm->edtMaxMotherBlocksFocus->text().toStdString();
    c.PlaySound = UiForm->chkPlaySound->isChecked();
    c.SoundFile = UiForm->SoundFileE->text().toStdString();
    c.AutoSave = UiForm->chkAutoSave->isChecked();
    c.AutoSaveFolder = UiForm->AutoSaveE->text().toStdString();
    c.NumberSeparator = UiForm->NumbersDrawSepE->currentText().toStdString();
    return c;
}

void TOptionsForm::Changed() {
    if (!Loading) UiForm->UpdateB->setEnabled(true);
}

bool TOptionsForm::Apply() {
    const TOptionsControls controls = ReadControls();
    const TOptionsCheck check = CheckOptionsControls(controls);
    if (check.Field != TOptionsField::None) {
        // Nothing is applied; the failing control's page comes to the front.
        const bool number = check.Field == TOptionsField::MaxMotherBlocksFocus;
        // Only the focus field goes to the Optimization page; every other failing field sends the
        // user to the separator on the Blocks Display page.
        ShowPage(number ? TPage::Optimization : TPage::BlocksDisplay);
        Dialogs.Error(this, ToQ(check.Message));
        if (number)
            UiForm->edtMaxMotherBlocksFocus->setFocus();
        else
            UiForm->NumbersDrawSepE->setFocus();
        return false;
    }
    ApplyOptionsControls(controls, Options);
    // Reloading shows the values as applied and disables Update again.
    LoadControls();
    Dialogs.Information(this, OptionsAppliedText);
    return true;
}

void TOptionsForm::reject() {
    // Escape and the window's close button also end in reject. A "no" to the question keeps the
    // dialog open with its edits.
    if (UiForm->UpdateB->isEnabled() && !Dialogs.Question(this, OptionsChangesLostText)) return;
    QDialog::reject();
}

void TOptionsForm::ChooseSoundFile() {
    const QString current = UiForm->SoundFileE->text();
    // The chooser starts in the current sound file's folder, or in the dialog's own default when
    // the field is empty.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString file =
        Dialogs.OpenFile(this, "Sound file (.wav) selection", folder, "Audio wav files (*.wav)");
    // A cancelled choice leaves the field as it was.
    if (!file.isEmpty()) UiForm->SoundFileE->setText(QDir::toNativeSeparators(file));
}

void TOptionsForm::PlaySound() {
    // A second click while a sound plays stops it instead of starting another.
    if (Sound && Sound->isPlaying()) {
        Sound->stop();
        return;
    }
    const QString file = UiForm->SoundFileE->text();
    if (!FileExists(file)) return;
    // Made only on first use and parented to the form, so it goes with it.
    if (!Sound) Sound = new QSoundEffect(this);
    Sound->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    Sound->play();
}

void TOptionsForm::PlaySoundToggled(bool checked) {
    if (Loading) return;
    // Checking with no existing file opens the chooser. If there is still no file, the box is
    // unchecked with its signals blocked so that this handler does not run again.
    if (checked && !FileExists(UiForm->SoundFileE->text())) {
        ChooseSoundFile();
        if (!FileExists(UiForm->SoundFileE->text())) {
            const QSignalBlocker block(UiForm->chkPlaySound);
            UiForm->chkPlaySound->setChecked(false);
        }
    }
    Changed();
}

void TOptionsForm::CheckAutoSaveFolder() {
    if (Loading) return;
    // The same rule as for the sound file, applied to the auto-save folder.
    if (UiForm->chkAutoSave->isChecked() && !FolderExists(UiForm->AutoSaveE->text())) {
        ChooseAutoSaveFolder();
        if (!FolderExists(UiForm->AutoSaveE->text())) {
            const QSignalBlocker block(UiForm->chkAutoSave);
            UiForm->chkAutoSave->setChecked(false);
        }
    }
    Changed();
}

void TOptionsForm::ChooseAutoSaveFolder() {
    const QString folder =
        Dialogs.Folder(this, "Auto-save folder selection", UiForm->AutoSaveE->text());
    if (!folder.isEmpty()) UiForm->AutoSaveE->setText(QDir::toNativeSeparators(folder));
    // Update is enabled even when the chooser was cancelled.
    Changed();
}

void GrabOptionsForm(TProgramOptions& options, TDialogs& dialogs, const QString& file) {
    TOptionsForm form(options, dialogs);
    // Polishing applies the style before sizeHint is read, so the form renders to the PNG at its
    // styled size without being shown.
    form.ensurePolished();
    form.resize(form.sizeHint());
    form.grab().save(file, "PNG");
}

} // namespace corvina::ui
