/*
 * Drives the import dialog from a TCoverImportModel. ModelToControls fills the controls from the
 * model, and every edit or click calls the matching model method and then refreshes the controls.
 * A half-second timer keeps the Test button's enabling in step with the clipboard. The Loading
 * flag stops a refresh from feeding values back to the model, and Importing holds off Cancel and
 * closing while Import runs. A mother import can open a nested dialog over a derived model, whose
 * Imported signal is passed on.
 */
#include "ImportFormU.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <exception>

#include "QtHostU.h"
#include "optimizer/ProgramU.h"
#include "ui_ImportFormU.h"

namespace corvina::ui {

namespace {

// The core separates lines with "\n\r"; a label wants plain line breaks.
QString Shown(const std::string& text) {
    QString s = QString::fromStdString(text);
    // Only the two-character pair is replaced; a lone \n or \r stays as it is.
    s.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    return s;
}

// "Name|*.ext|Name|*.ext" as Qt's "Name (*.ext);;Name (*.ext)".
QString QtFilter(const char* filter) {
    const QStringList parts = QString::fromLatin1(filter).split(QLatin1Char('|'));
    QStringList out;
    // Walks the parts in pairs, and a trailing part with no pattern is dropped: "A|*.a|B" gives "A
    // (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return out.join(QStringLiteral(";;"));
}

// The clipboard's text, or none when it holds no text.
std::optional<std::string> ClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // A missing clipboard, missing mime data or data without text all give nullopt, which
    // TimerTick and TestBClick read as no text.
    if (!data || !data->hasText()) return std::nullopt;
    return clipboard->text().toStdString();
}

} // namespace

// Owned is declared before M, so the model exists when M binds to it; it is set up for the source
// before Init reads its fields.
TImportForm::TImportForm(TProgram& program, TQtHost& host, uint8_t source, QWidget* parent)
    : QDialog(parent), Owned(std::make_unique<TCoverImportModel>(program)), M(*Owned), P(program),
      Host(host), UiForm(std::make_unique<Ui::TImportForm>()) {
    M.SetUp(source);
    Init();
}

TImportForm::TImportForm(TCoverImportModel& model, TProgram& program, TQtHost& host,
                         QWidget* parent)
    : QDialog(parent), M(model), P(program), Host(host),
      UiForm(std::make_unique<Ui::TImportForm>()) {
    Init();
}

// The model's callbacks capture this, so they are cleared for a model that outlives the window,
// such as a derived model held by the mother import.
TImportForm::~TImportForm() {
    M.OnProgress = nullptr;
    M.OnDerivedImport = nullptr;
}

void TImportForm::Init() {
    UiForm->setupUi(this);
    setObjectName(QStringLiteral("ImportForm"));
    setWindowTitle(QStringLiteral("Import covering"));
    // The spin boxes' own edit fields are the documented edit boxes.
    const std::pair<QSpinBox*, const char*> edits[] = {
        {UiForm->vUD, "vE"}, {UiForm->tUD, "tE"}, {UiForm->mUD, "mE"}};
    // Each spin box's inner line edit gets its name and a two-character limit.
    for (auto [spin, name] : edits) {
        spin->setGroupSeparatorShown(false);
        if (auto* edit = spin->findChild<QLineEdit*>()) {
            edit->setObjectName(QString::fromLatin1(name));
            edit->setMaxLength(2);
        }
    }
    UiForm->progressBar->setRange(0, 100);
    // Room for a file name with some of its folders.
    UiForm->FileE->setMinimumWidth(fontMetrics().averageCharWidth() * 56);
    M.OnProgress = [this] { UiForm->progressBar->setValue(M.Progress); };
    M.OnDerivedImport = [this](TCoverImportModel& derived) { ShowDerived(derived); };

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(500);
    connect(Timer, &QTimer::timeout, this, &TImportForm::TimerTick);
    ConnectControls();
    ModelToControls();
    Timer->start();
}

void TImportForm::ConnectControls() {
    auto& u = *UiForm;
    const auto spin = qOverload<int>(&QSpinBox::valueChanged);
    // Every handler returns early while Loading is set, because ModelToControls sets these same
    // controls and would otherwise send the values straight back to the model.
    connect(u.vUD, spin, this, [this](int value) {
        if (Loading) return;
        M.SetV(value);
        ModelToControls();
    });
    connect(u.tUD, spin, this, [this](int value) {
        if (Loading) return;
        M.SetT(value);
        ModelToControls();
    });
    connect(u.mUD, spin, this, [this](int value) {
        if (Loading) return;
        M.SetM(value);
        ModelToControls();
    });
    // A name typed by hand is read like a chosen one; its extension tells the format.
    connect(u.FileE, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A name ending in .cvc in any letter case is read with filter index 2, and any other name
        // with index 1.
        ChooseFile(text, text.endsWith(QStringLiteral(".cvc"), Qt::CaseInsensitive) ? 2 : 1);
    });
    connect(u.FileB, &QPushButton::clicked, this, [this] { FileBClick(); });
    connect(u.TestB, &QPushButton::clicked, this, [this] { TestBClick(); });
    connect(u.ImportB, &QPushButton::clicked, this, [this] { ImportBClick(); });
    connect(u.CancelB, &QPushButton::clicked, this, &QDialog::reject);
    connect(u.chkImportMother, &QCheckBox::toggled, this, [this](bool on) {
        if (Loading) return;
        M.SetMother(on);
        ModelToControls();
    });
}

void TImportForm::ModelToControls() {
    auto& u = *UiForm;
    // Loading stays set for the whole refresh, and the guard's destructor clears it on every way
    // out, including an exception from a setter.
    Loading = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{Loading};
    setWindowTitle(QString::fromStdString(M.Title));
    u.InfoL->setText(QString::fromStdString(M.Title));
    // The text is written only on a difference, because setText would move the cursor of a name
    // being typed.
    if (u.FileE->text().toStdString() != M.FileText)
        u.FileE->setText(QString::fromStdString(M.FileText));
    u.FileE->setVisible(M.FileRowVisible);
    u.FileB->setVisible(M.FileRowVisible);
    // The minimum is set before the value, so setValue is checked against the new range rather
    // than the old one.
    u.vUD->setMinimum(M.VMin);
    u.vUD->setValue(M.V);
    u.kE->setText(QString::fromStdString(M.K));
    u.tUD->setValue(M.T);
    u.mUD->setValue(M.M);
    u.bE->setText(QString::fromStdString(M.B));
    const bool parameters = M.ControlsEnabled && M.ParametersEnabled;
    for (QWidget* w :
         {static_cast<QWidget*>(u.vUD), static_cast<QWidget*>(u.tUD), static_cast<QWidget*>(u.mUD)})
        w->setEnabled(parameters);
    u.FileE->setEnabled(M.ControlsEnabled);
    u.FileB->setEnabled(M.ControlsEnabled);
    // Test is only switched off here; switching it on is left to TimerTick, which also checks the
    // clipboard.
    if (!M.ControlsEnabled) u.TestB->setEnabled(false);
    u.ValidL->setText(Shown(M.ValidText));
    u.ValidL->setToolTip(u.ValidL->text());
    u.ValidL->setVisible(M.ValidVisible);
    u.progressBar->setVisible(M.ProgressVisible);
    u.progressBar->setValue(M.Progress);
    u.chkImportMother->setVisible(M.MotherVisible);
    u.chkImportMother->setEnabled(M.ControlsEnabled);
    u.chkImportMother->setChecked(M.MotherChecked);
    u.ImportB->setText(QString::fromStdString(M.ImportCaption()));
    u.ImportB->setEnabled(M.ControlsEnabled && M.ImportEnabled);
}

void TImportForm::ChooseFile(const QString& fileName, int filterIndex) {
    M.ChooseFile(fileName.toStdString(), filterIndex);
    ModelToControls();
    // The tick runs at once, so the Test button follows the new file without waiting up to half a
    // second.
    TimerTick();
}

void TImportForm::FileBClick() {
    // filterIndex starts at 1 and is handed over by address; its value afterwards picks the format
    // in ChooseFile. The dialog opens in the current file's folder only when that file exists.
    int filterIndex = 1;
    const QFileInfo current(UiForm->FileE->text());
    const QString folder = current.exists() ? current.absolutePath() : QString();
    const QString file = Host.Dialogs().OpenFile(this, QStringLiteral("Import covering"), folder,
                                                 QtFilter(ImportFileFilter), &filterIndex);
    if (!file.isEmpty()) ChooseFile(file, filterIndex);
}

void TImportForm::TimerTick() {
    // Only a clipboard source depends on text being present; for other sources hasText is false
    // and the model decides alone.
    const bool hasText = M.ImportSource == SourceClipboard && ClipboardText().has_value();
    UiForm->TestB->setEnabled(M.TestAvailable(hasText));
}

void TImportForm::TestBClick() {
    if (M.ImportSource == SourceClipboard)
        M.Test(ClipboardText());
    else
        M.Test();
    ModelToControls();
}

void TImportForm::ImportBClick() {
    // The timer stops and Test and Cancel are disabled so nothing else acts on the model during
    // Import. Importing makes reject ignore Escape and the close button meanwhile.
    Timer->stop();
    UiForm->TestB->setEnabled(false);
    UiForm->CancelB->setEnabled(false);
    bool done = false;
    Importing = true;
    try {
        done = M.Import();
    } catch (const std::exception& e) {
        // An exception is shown as an error and leaves done false, so the window stays open.
        Host.Dialogs().Error(this, Shown(e.what()));
    }
    Importing = false;
    ModelToControls();
    UiForm->CancelB->setEnabled(true);
    if (!done) {
        // An import that did not start leaves the window as it was; one that stopped
        // part-way can only be closed.
        if (M.ControlsEnabled) Timer->start();
        return;
    }
    // Imported is emitted before accept closes the dialog.
    emit Imported();
    accept();
}

void TImportForm::reject() {
    if (!Importing) QDialog::reject();
}

void TImportForm::ShowDerived(TCoverImportModel& derived) {
    // The nested window lives on the stack over the derived model, and exec blocks until it
    // closes. Its destructor then clears the derived model's callbacks.
    TImportForm window(derived, P, Host, this);
    // The derived import shows its covering the same way as this one.
    connect(&window, &TImportForm::Imported, this, &TImportForm::Imported);
    window.exec();
}

} // namespace corvina::ui
