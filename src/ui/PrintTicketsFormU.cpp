/*
 * Builds the "Print Tickets" dialog, which turns the program's covering and a chosen printer
 * set-up into a ticket layout, shows the first slip as a small picture, and prints, previews or
 * saves that layout. Refresh rebuilds the set-up list and recomputes the covering's blocks;
 * Relayout builds the layout from those blocks and the chosen set-up, then updates the labels,
 * buttons and picture. A set-up change calls only Relayout, while a covering change calls Refresh.
 * Print, Preview and SavePdf each do nothing unless the last layout is Ok.
 */
#include "PrintTicketsFormU.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "QtHostU.h"
#include "TicketPrinterU.h"
#include "core/ErrorsU.h"
#include "core/nCkU.h"
#include "optimizer/ProgramU.h"

namespace corvina::ui {

namespace {

// A4 in the small picture of the first slip.
constexpr double PaperWidthMm = 210, PaperHeightMm = 297, PicturePixelsPerMm = 0.9;

QString ToQ(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// Shared state behind the form: the widgets, the blocks and any error from the last Refresh, the
// layout from the last Relayout, and the folder of the last PDF save.
struct TPrintTicketsForm::TImpl {
    TProgram& P;
    TQtHost& Host;
    QComboBox* cbSetup = nullptr;
    QRadioButton *rbBest = nullptr, *rbCurrent = nullptr;
    QLabel *lblSummary = nullptr, *lblMessage = nullptr, *imgSlip = nullptr;
    QGroupBox* grpSlip = nullptr;
    QPushButton *btnPrint = nullptr, *btnPreview = nullptr, *btnSavePdf = nullptr,
                *btnClose = nullptr;
    std::vector<TShortIntArray> Blocks;
    std::string BlocksError;
    printing::TTicketLayout Layout;
    QString PdfFolder;

    TImpl(TProgram& program, TQtHost& host) : P(program), Host(host) {}

    // The combo index counts from 0 and the store's records from 1, so index 0 gives record 1. An
    // empty combo has index -1, which gives null.
    const printing::TPresetListRecord* ChosenSetup() const {
        const int i = cbSetup->currentIndex();
        return i < 0 ? nullptr : P.PrinterSetups.Setups.GetRecord(i + 1);
    }
};

TPrintTicketsForm::TPrintTicketsForm(TProgram& program, TQtHost& host, QWidget* parent)
    : QDialog(parent), D(std::make_unique<TImpl>(program, host)) {
    setObjectName(QStringLiteral("frmPrintTickets"));
    setWindowTitle(QStringLiteral("Print Tickets"));

    auto* setupLabel = new QLabel(QStringLiteral("Game slip set-up :"), this);
    D->cbSetup = new QComboBox(this);
    D->cbSetup->setObjectName(QStringLiteral("cbSetup"));
    D->cbSetup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setupLabel->setBuddy(D->cbSetup);

    auto* coveringBox = new QGroupBox(QStringLiteral("Covering"), this);
    D->rbBest = new QRadioButton(QStringLiteral("&Best covering"), coveringBox);
    D->rbBest->setObjectName(QStringLiteral("rbBest"));
    D->rbBest->setChecked(true);
    D->rbCurrent = new QRadioButton(QStringLiteral("&Current covering"), coveringBox);
    D->rbCurrent->setObjectName(QStringLiteral("rbCurrent"));
    auto* coveringLayout = new QHBoxLayout(coveringBox);
    coveringLayout->addWidget(D->rbBest);
    coveringLayout->addWidget(D->rbCurrent);
    coveringLayout->addStretch();

    D->lblSummary = new QLabel(this);
    D->lblSummary->setObjectName(QStringLiteral("lblSummary"));
    D->lblMessage = new QLabel(this);
    D->lblMessage->setObjectName(QStringLiteral("lblMessage"));
    D->lblMessage->setWordWrap(true);
    D->lblMessage->setMinimumWidth(320);
    D->grpSlip = new QGroupBox(this);
    D->grpSlip->setObjectName(QStringLiteral("grpSlip"));
    D->imgSlip = new QLabel(D->grpSlip);
    D->imgSlip->setObjectName(QStringLiteral("imgSlip"));
    D->imgSlip->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* buttons = new QDialogButtonBox(this);
    auto button = [&](const char* name, const QString& text, QDialogButtonBox::ButtonRole role) {
        QPushButton* b = buttons->addButton(text, role);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps the action buttons from becoming the default button, so Enter does not start a
        // print.
        b->setAutoDefault(false);
        return b;
    };
    D->btnPrint = button("btnPrint", QStringLiteral("&Print..."), QDialogButtonBox::ActionRole);
    D->btnPreview =
        button("btnPreview", QStringLiteral("Pre&view..."), QDialogButtonBox::ActionRole);
    D->btnSavePdf =
        button("btnSavePdf", QStringLiteral("Save P&DF..."), QDialogButtonBox::ActionRole);
    D->btnClose = button("btnClose", QStringLiteral("Close"), QDialogButtonBox::RejectRole);

    auto* form = new QFormLayout;
    form->addRow(setupLabel, D->cbSetup);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(coveringBox);
    left->addWidget(D->lblSummary);
    left->addWidget(D->lblMessage);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    auto* slipLayout = new QVBoxLayout(D->grpSlip);
    slipLayout->addWidget(D->imgSlip);
    columns->addWidget(D->grpSlip);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addWidget(buttons);

    // Changing the set-up reuses the blocks already computed. Toggling rbBest, which fires
    // whenever the covering choice changes, recomputes them.
    connect(D->cbSetup, &QComboBox::currentIndexChanged, this, [this] { Relayout(); });
    connect(D->rbBest, &QRadioButton::toggled, this, [this] { Refresh(); });
    connect(D->btnPrint, &QPushButton::clicked, this, &TPrintTicketsForm::Print);
    connect(D->btnPreview, &QPushButton::clicked, this, &TPrintTicketsForm::Preview);
    connect(D->btnSavePdf, &QPushButton::clicked, this, &TPrintTicketsForm::SavePdf);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Fills the list and computes a layout before the window is first shown.
    Refresh();
}

TPrintTicketsForm::~TPrintTicketsForm() = default;

const printing::TTicketLayout& TPrintTicketsForm::Layout() const {
    return D->Layout;
}

void TPrintTicketsForm::Refresh() {
    // The chosen name is read before the list is rebuilt, so the same set-up stays selected. If it
    // is gone, findText gives -1 and std::max picks the first item.
    const QString chosen = D->cbSetup->currentText();
    {
        // Blocks currentIndexChanged while the list is cleared and refilled, so Relayout runs
        // once, after the new blocks are known.
        const QSignalBlocker block(D->cbSetup);
        D->cbSetup->clear();
        const auto& setups = D->P.PrinterSetups.Setups;
        for (int i = 1; i <= setups.Count(); ++i)
            D->cbSetup->addItem(ToQ(setups.GetRecord(i)->PresetName));
        D->cbSetup->setCurrentIndex(std::max(0, D->cbSetup->findText(chosen)));
    }
    // Cleared first, so a throw leaves no blocks and only the error text.
    D->Blocks.clear();
    D->BlocksError.clear();
    try {
        D->Blocks = CoveringBlocks(D->P.Cover, D->rbBest->isChecked() ? bkBest : bkCurrent,
                                   D->P.Settings.Mapping());
    } catch (const ECorvinaError& e) {
        D->BlocksError = e.what();
    }
    Relayout();
}

void TPrintTicketsForm::Relayout() {
    TImpl& d = *D;
    const bool noSetups = d.cbSetup->count() == 0;
    d.cbSetup->setEnabled(!noSetups);
    d.Layout = printing::BuildTicketLayout(d.ChosenSetup(), d.Blocks);
    // A covering error wins over the set-up: the layout loses its slips and takes the covering's
    // error text, which the message line then shows.
    if (!d.BlocksError.empty()) {
        d.Layout.Slips.clear();
        d.Layout.Error = d.BlocksError;
    }
    const printing::TTicketLayout& layout = d.Layout;

    if (layout.Ok())
        d.lblSummary->setText(QStringLiteral("%1 block(s) on %2 slip(s) of %3 panel(s).")
                                  .arg(layout.Blocks)
                                  .arg(layout.Slips.size())
                                  .arg(layout.PanelsPerSlip));
    else
        d.lblSummary->setText(QStringLiteral("%1 block(s).").arg(layout.Blocks));
    // The missing set-up hint comes first, then a layout error, then the layout's note.
    QString message;
    if (noSetups)
        message = QStringLiteral("There are no game slip set-ups yet. Make one with "
                                 "Printing \u2192 Print Tickets Manager Setup.");
    else if (!layout.Ok())
        message = ToQ(layout.Error);
    else
        message = ToQ(layout.Note);
    d.lblMessage->setText(message);
    d.lblMessage->setStyleSheet(layout.Ok() ? QString() : QStringLiteral("color: #a00000;"));

    for (QPushButton* b : {d.btnPrint, d.btnPreview, d.btnSavePdf}) b->setEnabled(layout.Ok());

    // The first slip on a small A4 page, so that the set-up can be checked by eye.
    QImage page(static_cast<int>(PaperWidthMm * PicturePixelsPerMm),
                static_cast<int>(PaperHeightMm * PicturePixelsPerMm), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setPen(Qt::gray);
        // The rectangle is shrunk by one pixel so its right and bottom edges fall inside the
        // image.
        painter.drawRect(page.rect().adjusted(0, 0, -1, -1));
        if (layout.Ok() && !layout.Slips.empty()) {
            // PaintSpots runs before PaintSlip, so the slip is drawn over the spots.
            PaintSpots(painter, layout.Slips.front(), layout.Look, PicturePixelsPerMm);
            PaintSlip(painter, layout.Slips.front(), layout.Look, PicturePixelsPerMm);
        }
    }
    d.imgSlip->setPixmap(QPixmap::fromImage(page));
    d.grpSlip->setTitle(layout.Slips.empty()
                            ? QStringLiteral("Slip")
                            : QStringLiteral("Slip 1 of %1").arg(layout.Slips.size()));
}

void TPrintTicketsForm::Print() {
    // Checked again because these actions are public and can be called while the buttons are
    // disabled.
    if (!D->Layout.Ok()) return;
    QPrinter printer(QPrinter::HighResolution);
    PrepareTicketPrinter(printer);
    // Cancelling the print dialog ends here without an error.
    if (!D->Host.Dialogs().Print(this, printer)) return;
    if (!PrintTickets(printer, D->Layout))
        D->Host.Dialogs().Error(this, QStringLiteral("The tickets could not be printed."));
}

void TPrintTicketsForm::Preview() {
    if (!D->Layout.Ok()) return;
    QPrinter printer(QPrinter::HighResolution);
    PrepareTicketPrinter(printer);
    // The lambda refers to this local copy, which lives only until PrintPreview returns, so the
    // callback must not be kept past that call.
    const printing::TTicketLayout layout = D->Layout;
    D->Host.Dialogs().PrintPreview(this, printer,
                                   [&layout](QPrinter& target) { PrintTickets(target, layout); });
}

void TPrintTicketsForm::SavePdf() {
    if (!D->Layout.Ok()) return;
    // Starts from the folder of the last save, or from the current directory before any save.
    const QString folder = D->PdfFolder.isEmpty() ? QDir::currentPath() : D->PdfFolder;
    QString file = D->Host.Dialogs().SaveFile(this, QStringLiteral("Save tickets as PDF"),
                                              QDir(folder).filePath(QStringLiteral("tickets.pdf")),
                                              QStringLiteral("PDF file (*.pdf)"));
    if (file.isEmpty()) return;
    // When the user declines the replacement, nothing is written and the folder is not remembered.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        // The dialog asked about the name without the suffix.
        file += QStringLiteral(".pdf");
        if (QFileInfo::exists(file) &&
            !D->Host.Dialogs().Question(
                this, QStringLiteral("%1 already exists. Do you want to replace it?").arg(file)))
            return;
    }
    // Remembered as soon as a name is accepted, even if the write below fails.
    D->PdfFolder = QFileInfo(file).absolutePath();
    // Printed beside the file first and then renamed over it, so that a failed print
    // leaves an earlier file as it was.
    const QString part = file + QStringLiteral(".part");
    bool written = false;
    {
        // The printer is scoped so it is destroyed, and the PDF finished, before the part file's
        // size is checked and the file is renamed.
        QPrinter printer(QPrinter::HighResolution);
        PrepareTicketPrinter(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(part);
        written = PrintTickets(printer, D->Layout);
    }
    std::error_code ec;
    // A print that reports success but leaves an empty file is also treated as a failure. Rename
    // replaces any earlier file of that name.
    if (written && QFileInfo(part).size() > 0)
        std::filesystem::rename(part.toStdString(), file.toStdString(), ec);
    else
        ec = std::make_error_code(std::errc::io_error);
    if (ec) {
        // Every failure removes the part file, so no ".part" file is left beside the target.
        QFile::remove(part);
        D->Host.Dialogs().Error(this, QStringLiteral("Could not write the file %1.").arg(file));
    }
}

// Builds the dialog on a throw-away sample and returns a picture of it. The sample is a covering
// of ten numbers picked three at a time plus one set-up, and both are cleared after the grab.
QPixmap GrabPrintTicketsSample(TProgram& program, TQtHost& host, QWidget* parent) {
    TProgram& P = program;
    // A covering that already has blocks, or that rejects the 10/3 parameters, gives a null
    // picture.
    if (P.Cover.BlockCount() > 0 || !P.Cover.SetBlockParameters(10, 3)) return QPixmap();
    const int8_t blocks[][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 4, 10}, {2, 7, 10}};
    for (const auto& block : blocks) P.Cover.AddBlock(BlockRank(block, 10, 3));
    // Makes the five blocks the best covering, which the form shows because Best is checked at
    // start.
    P.Cover.StoreBest();

    // Measured in centimetres: four panels of two rows of five numbers, a "played"
    // box beside each panel and one extra mark for the draw day.
    auto setup = std::make_unique<printing::TPresetListRecord>();
    setup->PresetName = "Pick 3 of 10";
    setup->TotalFields = 1;
    setup->Fields = {{10, 3}};
    setup->TopX = 2;
    setup->TopY = 3;
    setup->MultiplierX = setup->MultiplierY = 10;
    setup->TotalPanels = 4;
    setup->TotalPanelMarks = 1;
    setup->TotalExtraMarks = 1;
    for (int p = 0; p < 4; ++p) {
        printing::TPanelRecord panel;
        // Two panels per row: for example, p = 3 gives TopX 8.5 and TopY 1.5 + 3.5 = 5.0.
        panel.TopX = (p % 2) * 8.5;
        panel.TopY = 1.5 + (p / 2) * 3.5;
        panel.Numbers.resize(1);
        for (int j = 0; j < 10; ++j)
            panel.Numbers[0].push_back({0.6 + (j % 5) * 1.2, 0.6 + (j / 5) * 1.2});
        panel.Marks = {{6.8, 0.6}};
        setup->Panels.push_back(panel);
    }
    setup->ExtraMarks = {{0.6, 0.2}};
    setup->MarkType = printing::MarkRoundRect;
    setup->MarkWidth = 0.8;
    setup->MarkHeight = 0.5;
    setup->MarkRadius = 0.1;
    P.PrinterSetups.Setups.AddRecord(std::move(setup));

    QPixmap picture;
    {
        // Scoped so the form is destroyed before the set-ups and the covering it reads are
        // cleared.
        TPrintTicketsForm form(P, host, parent);
        form.show();
        // Lets the shown window lay itself out and paint before it is grabbed.
        QCoreApplication::processEvents();
        picture = form.grab();
        form.close();
    }
    // Clears the whole set-up list and the covering, not only the sample's records.
    P.PrinterSetups.Setups.Clear();
    P.Cover.ClearAll();
    return picture;
}

} // namespace corvina::ui
