/*
 * Runs the coverage computation on a worker thread and shows its rows in a grid with seven
 * columns. TCoverageFrame owns the worker and FRows, which starts with the header row in the
 * constructor and is cut back to it on each start. The worker's callbacks post to the GUI thread:
 * there AddRow appends to FRows and to the grid, and RunEnded clears the busy flag and calls
 * OnCompleted. TCoverageForm sends its spin box values to StartOrStop, switches the button
 * caption, and polls the status every second while a run is on. On close it stops and waits for
 * the worker before it saves its geometry.
 */
#include "CoverageFormU.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <fstream>

#include "CoverageTableU.h"
#include "QtHostU.h"
#include "core/CoverU.h"
#include "core/nCkU.h"

namespace corvina::ui {

namespace {

constexpr const char* GeometryKey = "CoverageWindow/Geometry";
// AppendGridRow reads this many texts from each row, so every row it gets must hold at least
// seven.
constexpr int Columns = 7;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// ---- The frame.

TCoverageFrame::TCoverageFrame(const TCoverClass& cover, TQtHost& host, QWidget* parent)
    : QWidget(parent), Cover(cover), Host(host) {
    setObjectName("frmCoverage");
    Grid = new QTableWidget(this);
    Grid->setObjectName("grdCoverage");
    Grid->setColumnCount(Columns);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->horizontalHeader()->setSectionsClickable(false);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(false);
    // Compact rows, as a string grid has them.
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The rows are kept fixed at the font height plus 6 pixels, so they do not grow with their
    // content.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The first two columns stay at 32 pixels. UpdateColumnWidths spreads the rest of the width
    // over columns 2 to 6.
    Grid->setColumnWidth(0, 32);
    Grid->setColumnWidth(1, 32);

    Menu = new QMenu(this);
    Menu->setObjectName("mnuCoverage");
    QAction* copy = Menu->addAction(tr("Copy to clipboard"));
    copy->setObjectName("actCopyToClipboard");
    QAction* csv = Menu->addAction(tr("Save as CSV..."));
    csv->setObjectName("actSaveAsCsv");
    connect(copy, &QAction::triggered, this, &TCoverageFrame::CopyToClipboard);
    connect(csv, &QAction::triggered, this, &TCoverageFrame::SaveAsCsv);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Menu->popup(Grid->viewport()->mapToGlobal(pos)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);

    // ShowRows takes FRows.front() as the header labels, so FRows must never be empty.
    FRows.push_back(CoverRateHeader());
    ShowRows();
}

TCoverageFrame::~TCoverageFrame() {
    // The worker is stopped and waited for before the frame goes, because its callbacks capture
    // this frame.
    StopAndWait();
}

void TCoverageFrame::StartOrStop(int L, int mFrom, int tMin, int mTo) {
    if (FBusy) {
        // While busy, the arguments are ignored and the worker is only asked to end. FBusy stays
        // true until RunEnded arrives, and the rows already added stay.
        if (Thread) Thread->Terminate();
        return;
    }
    // Each run gets a new worker, and the assignment releases the previous one.
    Thread = std::make_unique<TCoverRatesThread>(Cover);
    Thread->Prepare(L);
    // The order differs from StartOrStop's own (L, mFrom, tMin, mTo): the range goes as mFrom,
    // mTo, tMin.
    Thread->SetRange(mFrom, mTo, tMin);
    // The callbacks run on the worker: they only post to this thread. The frame
    // outlives them (it stops and joins the worker before it goes), and a posted call
    // dies with its receiver; the guard covers a call posted just before that.
    QPointer<TCoverageFrame> guard(this);
    Thread->SetOnCell([this, guard](const TCoverRateCell& cell) {
        // The cell is captured by value, so the posted call keeps its own copy after the worker's
        // callback returns.
        QMetaObject::invokeMethod(
            this,
            [guard, cell] {
                // The guard is null if the frame was destroyed between the post and its delivery.
                if (guard) guard->AddRow(cell);
            },
            Qt::QueuedConnection);
    });
    Thread->SetOnFinished([this, guard](TCoverRatesEnd) {
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (guard) guard->RunEnded();
            },
            Qt::QueuedConnection);
    });
    // The busy flag is set and the grid is cut to its header before Start, so every posted row
    // lands after the header.
    FBusy = true;
    FRows.resize(1);
    ShowRows();
    Thread->Start();
}

void TCoverageFrame::StopAndWait() {
    if (!Thread) return;
    // Stop, then Wait. No RunEnded comes from here, so on this path the form itself resets its
    // status.
    Thread->Stop();
    Thread->Wait();
}

QString TCoverageFrame::StatusText() const {
    // When idle there is no text, so the status label is cleared on the next timer tick.
    if (!FBusy || !Thread) return {};
    return Q(Thread->StatusText());
}

void TCoverageFrame::AddRow(const TCoverRateCell& cell) {
    std::vector<std::string> row = CoverRateRowTexts(cell);
    // An empty row is dropped from both FRows and the grid, so the two stay in step.
    if (row.empty()) return;
    FRows.push_back(std::move(row));
    AppendGridRow(FRows.back());
}

void TCoverageFrame::AppendGridRow(const std::vector<std::string>& row) {
    const int r = Grid->rowCount();
    Grid->setRowCount(r + 1);
    for (int c = 0; c < Columns; ++c) {
        auto* item = new QTableWidgetItem(Q(row[static_cast<size_t>(c)]));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The first two columns are the grid's fixed ones.
        if (c < 2) item->setBackground(palette().button());
        Grid->setItem(r, c, item);
    }
}

void TCoverageFrame::RunEnded() {
    FBusy = false;
    if (OnCompleted) OnCompleted();
}

void TCoverageFrame::ShowRows() {
    QStringList header;
    for (const std::string& text : FRows.front()) header << Q(text);
    Grid->setHorizontalHeaderLabels(header);
    // The grid is rebuilt from FRows. Index 0 is the header and is skipped when the rows are
    // added.
    Grid->setRowCount(0);
    for (size_t r = 1; r < FRows.size(); ++r) AppendGridRow(FRows[r]);
}

void TCoverageFrame::CopyToClipboard() {
    Host.SetClipboardText(CoverRatesClipboardText(FRows));
}

void TCoverageFrame::SaveAsCsv() {
    const QString file = Host.Dialogs().SaveFile(
        this, tr("Save as CSV"), QStringLiteral("coverage.csv"), tr("CSV file (*.csv)"));
    if (file.isEmpty()) return;
    // The stream is binary so that the CR LF line ends of the CSV text are written unchanged, with
    // no newline translation.
    std::ofstream out(file.toStdString(), std::ios::binary);
    out << CoverRatesCsvText(FRows);
    out.close();
    // The stream is checked after close, so a failed write and a failed close both reach the error
    // message.
    if (!out) Host.Dialogs().Error(this, tr("Unable to write %1.").arg(file));
}

void TCoverageFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateColumnWidths();
}

void TCoverageFrame::UpdateColumnWidths() {
    // For example, a grid 620 wide with a first column of 32 gives (620 - 64 - 27) / 5 = 105 for
    // each of columns 2 to 6.
    const int width = CoverageColumnWidth(Grid->width(), Grid->columnWidth(0));
    for (int c = 2; c < Columns; ++c) Grid->setColumnWidth(c, width);
}

// ---- The window.

TCoverageForm::TCoverageForm(const TCoverClass& cover, TQtHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName("CoverageForm");
    // The form frees itself once closed. GrabCoverageForm tracks it with a QPointer for that
    // reason.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(
        Q(CoverageCaption(cover.Params.CurrentPointCount, cover.Params.CurrentBlockSize)));

    auto spin = [this](const char* name, int min, int max, int value) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(min, max);
        box->setValue(value);
        return box;
    };
    udL = spin("udL", 1, 99, 1);
    udMinT = spin("udMinT", 1, 10, 2);
    udMFrom = spin("udMFrom", 1, 12, 2);
    udMTo = spin("udMTo", 1, 12, 7);
    btnCalculate = new QPushButton(tr("Calculate"), this);
    btnCalculate->setObjectName("btnCalculate");
    connect(btnCalculate, &QPushButton::clicked, this, &TCoverageForm::CalculateClick);

    auto* controls = new QHBoxLayout;
    auto label = [this, controls](const QString& text, QSpinBox* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        controls->addWidget(l);
        controls->addWidget(buddy);
    };
    label(tr("&L"), udL);
    controls->addWidget(btnCalculate);
    controls->addSpacing(12);
    label(tr("min &t"), udMinT);
    label(tr("&m"), udMFrom);
    label(tr("t&o"), udMTo);
    controls->addStretch(1);

    FFrame = new TCoverageFrame(cover, host, this);
    // The frame's completion comes back here to reset the button, the timer and the status line.
    FFrame->OnCompleted = [this] { Completed(); };

    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setFrameShape(QFrame::StyledPanel);
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().height() + 6);

    tmrStatus = new QTimer(this);
    tmrStatus->setObjectName("tmrStatus");
    // While a run is on, the status text is polled once a second.
    tmrStatus->setInterval(1000);
    connect(tmrStatus, &QTimer::timeout, this,
            [this] { lblStatus->setText(FFrame->StatusText()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(controls);
    layout->addWidget(FFrame, 1);
    layout->addWidget(lblStatus);

    RestorePlacement();
}

TCoverageForm::~TCoverageForm() = default;

void TCoverageForm::CalculateClick() {
    if (FFrame->Busy()) {
        // When busy, the zeros are ignored and the run is only asked to stop. The caption and the
        // timer are reset later, by Completed.
        FFrame->StartOrStop(0, 0, 0, 0);
        return;
    }
    FFrame->StartOrStop(udL->value(), udMFrom->value(), udMinT->value(), udMTo->value());
    btnCalculate->setText(tr("Stop"));
    tmrStatus->start();
}

void TCoverageForm::Completed() {
    btnCalculate->setText(tr("Calculate"));
    tmrStatus->stop();
    lblStatus->clear();
}

void TCoverageForm::RestorePlacement() {
    // screen() can be null before the window is placed. The code then falls back to the primary
    // screen, and without any screen to a fixed 1366 by 768 area.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = shown ? shown->availableGeometry() : QRect(0, 0, 1366, 768);
    QSettings settings;
    const QByteArray saved = settings.value(QString::fromLatin1(GeometryKey)).toByteArray();
    // With no saved geometry, or one that fails to restore, the window is 620 by 380 and centred
    // on the available area.
    if (saved.isEmpty() || !restoreGeometry(saved)) {
        resize(620, 380);
        move(available.center() - rect().center());
    }
    // A restored geometry is clamped too. For example, a saved 1600 by 900 on a 1366 by 768 area
    // becomes 1366 by 768.
    if (width() > available.width() || height() > available.height())
        resize(std::min(width(), available.width()), std::min(height(), available.height()));
}

void TCoverageForm::showEvent(QShowEvent* event) {
    // The geometry is saved only if the window was shown, so a form closed unseen does not
    // overwrite the stored placement.
    WasShown = true;
    QWidget::showEvent(event);
}

void TCoverageForm::closeEvent(QCloseEvent* event) {
    // The worker first: nothing of it may run once the window is going.
    FFrame->StopAndWait();
    tmrStatus->stop();
    if (WasShown) {
        QSettings settings;
        settings.setValue(QString::fromLatin1(GeometryKey), saveGeometry());
    }
    event->accept();
}

QPixmap GrabCoverageForm(TQtHost& host, QWidget* parent) {
    TCoverClass cover;
    // The design has 12 points and blocks of 6. If the parameters are rejected, there is no
    // picture.
    if (!cover.SetBlockParameters(12, 6)) return {};
    const int8_t blocks[][6] = {{1, 2, 3, 4, 5, 6},    {7, 8, 9, 10, 11, 12}, {1, 2, 3, 7, 8, 9},
                                {4, 5, 6, 10, 11, 12}, {1, 4, 7, 10, 2, 5},   {3, 6, 9, 12, 8, 11}};
    for (const auto& points : blocks) {
        int8_t sorted[6];
        std::copy(std::begin(points), std::end(points), sorted);
        // Each block is sorted before it is ranked. For example, {1, 4, 7, 10, 2, 5} becomes {1,
        // 2, 4, 5, 7, 10}.
        std::sort(std::begin(sorted), std::end(sorted));
        cover.Blocks.AddRecord(
            std::make_unique<TCoveringBlock>(cover.Params, BlockRank(sorted, 12, 6)));
    }
    cover.StoreBest();
    QPointer<TCoverageForm> form = new TCoverageForm(cover, host, parent);
    form->show();
    // The new frame is idle, so this starts a run.
    form->CalculateClick();
    // The run ends at once; its rows arrive as posted calls.
    while (form && form->Frame()->Busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!form) return {};
    const QPixmap picture = form->grab();
    form->close();
    // Closed windows go later; this one reads the covering above, which goes now.
    delete form.data();
    return picture;
}

} // namespace corvina::ui
