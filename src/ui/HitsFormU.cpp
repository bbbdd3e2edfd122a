/*
 * Shows the hit analysis of a THitsDisplayClass built from the program's cover. THitsModel feeds a
 * table view from the display object, THitsDelegate colours the grid, and a bar chart counts draws
 * per division. Start runs the analysis synchronously on the GUI thread. Its progress callback
 * pumps events, so Stop and a close can be handled mid-run; a close while busy is deferred through
 * ClosePending until Start resumes. After every run or sort, Refresh reloads the grid and rebuilds
 * the chart. The geometry is saved under separate keys for the filtered and unfiltered windows.
 */
#include "HitsFormU.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <exception>
#include <fstream>

#include "HitsTableU.h"
#include "QtHostU.h"
#include "core/ErrorsU.h"
#include "coverage/HitsDisplayU.h"
#include "optimizer/ProgramU.h"

namespace corvina::ui {

namespace {

// MoneyGreen colours the grid's last two rows, and SkyBlue alternates with the base colour on the
// other rows.
const QColor MoneyGreen(0xC0, 0xDC, 0xC0);
const QColor SkyBlue(0xA6, 0xCA, 0xF0);
constexpr int FixedColumnWidth = 48;

// The grid's cell drawing: the cell's colour with black text, or, selected, the
// colour at half strength with white text; 2-pixel margins.
void DrawCellText(QPainter* painter, const QRect& rect, const QString& text, const QColor& colour,
                  Qt::Alignment horizontal, bool selected) {
    // Selection halves each channel. For example, SkyBlue (166, 202, 240) becomes (83, 101, 120).
    const QColor fill =
        selected ? QColor(colour.red() / 2, colour.green() / 2, colour.blue() / 2) : colour;
    painter->fillRect(rect, fill);
    painter->setPen(selected ? Qt::white : Qt::black);
    painter->drawText(rect.adjusted(2, 2, -2, -2), horizontal | Qt::AlignVCenter, text);
}

// Exception texts are read in the local 8-bit encoding.
QString Shown(const std::string& text) {
    return QString::fromLocal8Bit(text.c_str());
}

class THitsModel : public QAbstractTableModel {
  public:
    explicit THitsModel(const THitsDisplayClass& hits, QObject* parent)
        : QAbstractTableModel(parent), Hits(hits) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        // While the display object reports the grid hidden, there are no rows and the view is
        // empty. Valid parents have no children because the table is flat.
        return parent.isValid() || !Hits.GridVisible() ? 0 : Hits.RowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : Hits.ColCount();
    }
    // Only the display role is served. An exception from CellText, which takes the column first,
    // leaves the cell empty instead of escaping into the paint.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        try {
            return QString::fromStdString(Hits.CellText(index.column(), index.row()));
        } catch (const std::exception&) {
            return {};
        }
    }
    // A reset makes the view reread the counts and every cell after the display object changed.
    void Reload() {
        beginResetModel();
        endResetModel();
    }

  private:
    // Refers to the display object held by the form's TImpl and copies nothing.
    const THitsDisplayClass& Hits;
};

class THitsDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The first row and column are headers in the button colour, centred. The last two rows
        // are green. Otherwise odd rows take the base colour and even rows SkyBlue.
        const int rows = index.model()->rowCount();
        QColor colour;
        Qt::Alignment horizontal = Qt::AlignRight;
        if (index.row() == 0 || index.column() == 0) {
            colour = option.palette.color(QPalette::Button);
            horizontal = Qt::AlignHCenter;
        } else if (index.row() >= rows - 2) {
            colour = MoneyGreen;
        } else {
            colour = index.row() % 2 ? option.palette.color(QPalette::Base) : SkyBlue;
        }
        DrawCellText(painter, option.rect, index.data().toString(), colour, horizontal,
                     option.state.testFlag(QStyle::State_Selected));
    }
};

} // namespace

struct THitsForm::TImpl {
    // The filtered window restricts the analysis to the annealer's AllowedBlocks; the unfiltered
    // one passes an empty array.
    TImpl(TProgram& program, TQtHost& host, bool filtered)
        : P(program), Host(host), Filtered(filtered),
          Hits(program.Cover, program.Settings.m, filtered,
               filtered ? program.Anneal.AllowedBlocks : TIntArray{}) {}
    TProgram& P;
    TQtHost& Host;
    bool Filtered;
    THitsDisplayClass Hits;
    THitsModel* Model = nullptr;
    QLabel* lblCategory = nullptr;
    QSpinBox* udCategory = nullptr;
    QLabel* lblFold = nullptr;
    QSpinBox* udFold = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnStop = nullptr;
    QProgressBar* pbProgress = nullptr;
    QTableView* sgDraws = nullptr;
    QChartView* chartView = nullptr;
    QBarSeries* Series = nullptr;
    QBarCategoryAxis* AxisX = nullptr;
    QValueAxis* AxisY = nullptr;
    bool ClosePending = false;
    bool WasShown = false;
    // Separate keys let the filtered and unfiltered windows keep their own places.
    QString GeometryKey() const {
        return Filtered ? QStringLiteral("HitsFilteredWindow/Geometry")
                        : QStringLiteral("HitsWindow/Geometry");
    }
};

THitsForm::THitsForm(TProgram& program, TQtHost& host, bool filtered, QWidget* parent)
    : QWidget(parent, Qt::Window), D(std::make_unique<TImpl>(program, host, filtered)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(filtered ? QStringLiteral("frmHitsFiltered") : QStringLiteral("frmHits"));
    setWindowTitle(QString::fromStdString(D->Hits.Caption()));

    auto* top = new QHBoxLayout;
    D->lblCategory = new QLabel(QStringLiteral("Match [m] category"), this);
    D->udCategory = new QSpinBox(this);
    D->udCategory->setObjectName(QStringLiteral("udCategory"));
    // The category runs from 1 to 12 with default 1, and the fold from 0 to 12 with default 3.
    D->udCategory->setRange(1, 12);
    D->udCategory->setValue(1);
    D->lblFold = new QLabel(QStringLiteral("Fold ranges at"), this);
    D->udFold = new QSpinBox(this);
    D->udFold->setObjectName(QStringLiteral("udFold"));
    D->udFold->setRange(0, 12);
    D->udFold->setValue(3);
    D->btnStart = new QPushButton(QStringLiteral("Start"), this);
    D->btnStart->setObjectName(QStringLiteral("btnStart"));
    D->btnStop = new QPushButton(QStringLiteral("Stop"), this);
    D->btnStop->setObjectName(QStringLiteral("btnStop"));
    D->btnStop->hide();
    D->pbProgress = new QProgressBar(this);
    D->pbProgress->setObjectName(QStringLiteral("pbProgress"));
    D->pbProgress->setRange(0, 100);
    D->pbProgress->hide();
    for (QWidget* w : {static_cast<QWidget*>(D->lblCategory), static_cast<QWidget*>(D->udCategory),
                       static_cast<QWidget*>(D->lblFold), static_cast<QWidget*>(D->udFold),
                       static_cast<QWidget*>(D->btnStart), static_cast<QWidget*>(D->btnStop)})
        top->addWidget(w);
    top->addWidget(D->pbProgress, 1);
    top->addStretch();
    if (filtered) {
        // The draws are blocks of size k: the category is fixed.
        D->udCategory->setValue(D->Hits.k);
        D->lblCategory->hide();
        D->udCategory->hide();
    }

    D->Model = new THitsModel(D->Hits, this);
    D->sgDraws = new QTableView(this);
    D->sgDraws->setObjectName(QStringLiteral("sgDraws"));
    D->sgDraws->setModel(D->Model);
    D->sgDraws->setItemDelegate(new THitsDelegate(D->sgDraws));
    D->sgDraws->horizontalHeader()->hide();
    D->sgDraws->verticalHeader()->hide();
    D->sgDraws->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    D->sgDraws->setEditTriggers(QAbstractItemView::NoEditTriggers);
    D->sgDraws->setContextMenuPolicy(Qt::ActionsContextMenu);
    D->sgDraws->hide();
    // The splitter resizes the grid without resizing the window.
    D->sgDraws->viewport()->installEventFilter(this);
    // Each action is owned by the grid. With ActionsContextMenu, the actions form its right-click
    // menu in the order they are added.
    auto addAction = [this](const char* name, const QString& text, auto slot) {
        auto* a = new QAction(text, D->sgDraws);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        D->sgDraws->addAction(a);
        return a;
    };
    addAction("actHitsCopy", QStringLiteral("Copy to clipboard"), [this] { CopyToClipboard(); });
    auto* separator = new QAction(D->sgDraws);
    separator->setSeparator(true);
    D->sgDraws->addAction(separator);
    addAction("actSortOccurrence", QStringLiteral("Sort on occurrence"),
              [this] { SortOnOccurrence(); });
    addAction("actSortDivision", QStringLiteral("Sort on winning division"),
              [this] { SortOnDivision(); });
    addAction("actHitsSaveCsv", QStringLiteral("Save as CSV..."), [this] { SaveCsv(); });

    auto* chart = new QChart;
    // Divisions by the best ticket of each draw.
    chart->setTitle(QStringLiteral("Draws per division"));
    chart->legend()->hide();
    D->Series = new QBarSeries(chart);
    chart->addSeries(D->Series);
    D->AxisX = new QBarCategoryAxis(chart);
    D->AxisY = new QValueAxis(chart);
    D->AxisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(D->AxisX, Qt::AlignBottom);
    chart->addAxis(D->AxisY, Qt::AlignLeft);
    D->Series->attachAxis(D->AxisX);
    D->Series->attachAxis(D->AxisY);
    D->chartView = new QChartView(chart, this);
    D->chartView->setObjectName(QStringLiteral("chartDivisions"));
    D->chartView->setRenderHint(QPainter::Antialiasing);
    D->chartView->setMinimumWidth(200);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(D->sgDraws);
    splitter->addWidget(D->chartView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({660, 200});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);

    D->Hits.OnProgress = [this](int32_t done, int32_t total) { Progress(done, total); };
    connect(D->btnStart, &QPushButton::clicked, this, [this] { Start(); });
    connect(D->btnStop, &QPushButton::clicked, this, [this] { Stop(); });
    const auto spin = qOverload<int>(&QSpinBox::valueChanged);
    // Changing either spin box starts a new analysis at once; Start ignores the change while a run
    // is busy.
    connect(D->udCategory, spin, this, [this] { Start(); });
    connect(D->udFold, spin, this, [this] { Start(); });

    resize(880, 420);
    // A 1366 x 768 area stands in when the form has no screen.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    const QByteArray saved = QSettings().value(D->GeometryKey()).toByteArray();
    // Saved geometry is used only if it restores and still intersects the available area;
    // otherwise the window is centred. It is then shrunk to fit the screen.
    if (saved.isEmpty() || !restoreGeometry(saved) || !available.intersects(geometry()))
        move(available.center() - rect().center());
    if (width() > available.width() || height() > available.height())
        resize(std::min(width(), available.width()), std::min(height(), available.height()));
    Refresh();
}

THitsForm::~THitsForm() = default;

const THitsDisplayClass& THitsForm::Hits() const {
    return D->Hits;
}
bool THitsForm::Busy() const {
    return D->Hits.Busy();
}

void THitsForm::Start() {
    // Start can be reached again through processEvents in Progress while Show runs; this guard
    // keeps runs from nesting.
    if (D->Hits.Busy()) return;
    // The controls are disabled so nothing can be edited while events are pumped during the run.
    D->udCategory->setEnabled(false);
    D->udFold->setEnabled(false);
    D->sgDraws->setEnabled(false);
    try {
        // Returns only when the analysis ends or is stopped. An error goes to a box, and the
        // controls are re-enabled either way.
        D->Hits.Show(D->udCategory->value(), D->udFold->value());
    } catch (const std::exception& e) {
        D->Host.Dialogs().Error(this, Shown(e.what()));
    }
    D->udCategory->setEnabled(true);
    D->udFold->setEnabled(true);
    D->sgDraws->setEnabled(true);
    // A close asked for during the analysis waited for it to stop.
    if (D->ClosePending) {
        close();
        return;
    }
    Refresh();
}

void THitsForm::Stop() {
    // Only raises the display object's flag and returns; the controls come back when Start's call
    // to Show returns.
    D->Hits.StopRequested = true;
}

void THitsForm::SortOnOccurrence() {
    D->Hits.SortOnOccurrence();
    Refresh();
}

void THitsForm::SortOnDivision() {
    // Sorting on division reruns the analysis with the current category and fold.
    Start();
}

void THitsForm::CopyToClipboard() {
    try {
        D->Host.SetClipboardText(D->Hits.ClipboardText());
    } catch (const std::exception& e) {
        D->Host.Dialogs().Error(this, Shown(e.what()));
    }
}

void THitsForm::SaveCsv() {
    const QString path =
        D->Host.Dialogs().SaveFile(this, QStringLiteral("Save as CSV"), QStringLiteral("hits.csv"),
                                   QStringLiteral("CSV file (*.csv)"));
    if (path.isEmpty()) return;
    try {
        const std::string text = HitsCsvText(D->Hits);
        // Binary mode writes the text byte for byte. The stream is checked after close, so a
        // failed flush is caught too and reported in the error box.
        std::ofstream out(path.toLocal8Bit().toStdString(), std::ios::binary);
        out << text;
        out.close();
        if (!out) throw ECorvinaError("Cannot write " + path.toLocal8Bit().toStdString());
    } catch (const std::exception& e) {
        D->Host.Dialogs().Error(this, Shown(e.what()));
    }
}

void THitsForm::Progress(int32_t done, int32_t total) {
    // A negative position means the run is over: the bar and Stop give way to Start.
    const int position = HitsProgressPosition(done, total);
    if (position < 0) {
        D->pbProgress->hide();
        D->btnStop->hide();
        D->btnStart->show();
        return;
    }
    // An unchanged value skips the update. Otherwise processEvents repaints and lets Stop clicks
    // and closes arrive; without it the window would freeze until the run ends.
    if (D->pbProgress->isVisible() && D->pbProgress->value() == position) return;
    D->pbProgress->setValue(position);
    D->pbProgress->show();
    D->btnStart->hide();
    D->btnStop->show();
    QCoreApplication::processEvents();
}

void THitsForm::Refresh() {
    D->Model->Reload();
    D->sgDraws->setVisible(D->Hits.GridVisible());
    FitColumns();

    // Counts are indexed by match level. The bars run from k down to 0, so k 6 gives categories 6,
    // 5, ... 0; k is clamped to 0..12.
    const auto draws = DrawsPerDivision(D->Hits);
    // The old bar set is removed and a new one is appended on every refresh.
    D->Series->clear();
    D->AxisX->clear();
    auto* set = new QBarSet(QStringLiteral("Draws"));
    set->setColor(SkyBlue.darker(130));
    QStringList levels;
    int64_t most = 0;
    const int top = std::clamp(D->Hits.k, 0, 12);
    for (int level = top; level >= 0; --level) {
        levels << QString::number(level);
        *set << static_cast<double>(draws[static_cast<size_t>(level)]);
        most = std::max(most, draws[static_cast<size_t>(level)]);
    }
    D->AxisX->append(levels);
    D->AxisX->setTitleText(QStringLiteral("Matches"));
    // The maximum is at least 1 so an empty chart still has a valid range; applyNiceNumbers then
    // rounds the axis.
    D->AxisY->setRange(0, static_cast<double>(std::max<int64_t>(most, 1)));
    D->AxisY->applyNiceNumbers();
    D->Series->append(set);
    D->chartView->setVisible(D->Hits.GridVisible());
}

void THitsForm::FitColumns() {
    const int columns = D->Hits.ColCount();
    // Fewer than two columns would leave nothing to divide (columns - 1 is the divisor).
    if (columns < 2) return;
    const int width = D->sgDraws->viewport()->width();
    // Never narrower than the widest percentage: the grid scrolls instead.
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("100.00%")) + 4;
    // For example, a 660-pixel viewport with 6 columns gives (660 - 48) / 5 = 122 pixels each,
    // unless the percentage width is larger.
    const int each = std::max(least, (width - FixedColumnWidth) / (columns - 1));
    D->sgDraws->setColumnWidth(0, FixedColumnWidth);
    for (int c = 1; c < columns; ++c) D->sgDraws->setColumnWidth(c, each);
}

void THitsForm::closeEvent(QCloseEvent* event) {
    // Destroying the form now would free Hits under the running Show. Instead the window hides,
    // the event is ignored, and Start calls close after Show returns.
    if (D->Hits.Busy()) {
        // The analysis is on the stack below us: stop it and close once it returns.
        D->Hits.StopRequested = true;
        D->ClosePending = true;
        hide();
        event->ignore();
        return;
    }
    // Geometry is saved only if the window was ever shown, so a form that never appeared keeps the
    // stored place.
    if (D->WasShown) QSettings().setValue(D->GeometryKey(), saveGeometry());
    event->accept();
    // The callback is moved out and cleared before it is called, so it runs at most once, even if
    // it leads to another close.
    if (auto closed = std::move(OnClosed)) {
        OnClosed = nullptr;
        closed();
    }
}

void THitsForm::showEvent(QShowEvent* event) {
    D->WasShown = true;
    QWidget::showEvent(event);
    // The viewport has its real width only once the window is shown.
    FitColumns();
}

void THitsForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitColumns();
}

bool THitsForm::eventFilter(QObject* watched, QEvent* event) {
    // Only resize events of the grid's viewport refit the columns; D and the grid are checked for
    // null first.
    if (D && D->sgDraws && watched == D->sgDraws->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    return QWidget::eventFilter(watched, event);
}

} // namespace corvina::ui
