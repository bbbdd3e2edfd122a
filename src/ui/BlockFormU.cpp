/*
 * A top-level window that shows one page of a covering's blocks, current or best, in a two-column
 * table, with page buttons below it and a CSV export. The table model holds only the page's rows
 * and computes each cell's text on demand from the shared cover through BlockNumberAt and
 * BlockText, so a page move only resets or refreshes the model. Until SetKind runs, the table has
 * no rows and the page buttons have no callback. Closing saves the geometry only when the window
 * was shown, and it detaches the page callback before notifying OnWindowClose.
 */
#include "BlockFormU.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "DialogsU.h"
#include "NaviButtonsFrameU.h"
#include "optimizer/ProgramU.h"

namespace corvina::ui {

// Rows of the visible page only; the header row is the view's header.
class TBlockForm::TModel : public QAbstractTableModel {
  public:
    // Holds a reference to the cover, which must outlive the model.
    TModel(const TCoverClass& cover, QObject* parent) : QAbstractTableModel(parent), Cover(cover) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A table model has no children; only the root reports rows.
        return parent.isValid() ? 0 : Rows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        // Model rows are shifted by one so that Text's numbering, where row 0 is the header, is
        // shared with CellText.
        const int row = index.row() + 1;
        switch (role) {
        case Qt::DisplayRole:
            return Text(row, index.column());
        case Qt::TextAlignmentRole:
            return index.column() == 0 ? int(Qt::AlignCenter)
                                       : int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (index.column() == 0) return QColor(0xF0, 0xF0, 0xF0);
            // Stripes follow Text's row number: the second, fourth and later even rows of the page
            // are blue.
            return row % 2 == 0 ? QColor(0xA6, 0xCA, 0xF0) : QColor(Qt::white);
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("Block") : QString();
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // Row 0 is the header.
    QString Text(int row, int column) const {
        if (row == 0) return column == 0 ? QStringLiteral("Block") : QString();
        // BlockNumberAt maps the page and the 1-based row to the block's number in the covering.
        const int number = BlockNumberAt(Page, row);
        if (column == 0) return QString::number(number);
        return QString::fromStdString(BlockText(Cover, Kind, number, Mapping));
    }

    void SetPage(TBlockKind kind, int page, int rows, TShortIntArray mapping) {
        Kind = kind;
        Page = page;
        Mapping = std::move(mapping);
        // A changed row count needs a model reset; an unchanged one only signals changed data, so
        // the view keeps its scroll position and selection.
        if (rows != Rows) {
            beginResetModel();
            Rows = rows;
            endResetModel();
        } else if (Rows > 0) {
            // Only marks the rows dirty: the view redraws the visible ones when it
            // next paints, however many moves came in between.
            emit dataChanged(index(0, 0), index(Rows - 1, 1), {Qt::DisplayRole});
        }
    }

  private:
    const TCoverClass& Cover;
    TBlockKind Kind = bkCurrent;
    int Page = 1;
    int Rows = 0;
    TShortIntArray Mapping;
};

// The grid's own colours: a selected cell keeps its colour at half strength with
// white text, so that the row stripes still show through a selection.
class TBlockCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Colours come from the model's roles rather than the style's palette, so the header
        // column and the stripes look the same under any style.
        QColor back = index.data(Qt::BackgroundRole).value<QColor>();
        QColor fore = index.data(Qt::ForegroundRole).value<QColor>();
        if (option.state & QStyle::State_Selected) {
            // Halves each channel: the blue stripe A6CAF0 becomes 5365 78 in hex (53, 65, 78), and
            // white becomes 7F7F7F.
            back = QColor(back.red() / 2, back.green() / 2, back.blue() / 2);
            fore = Qt::white;
        }
        // Saving and restoring the painter keeps this pen and font from affecting the view's later
        // painting.
        painter->save();
        painter->fillRect(option.rect, back);
        painter->setPen(fore);
        painter->setFont(option.font);
        const int align = index.data(Qt::TextAlignmentRole).toInt();
        // A 2-pixel inset on each side keeps the text off the cell borders.
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), align,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

TBlockForm::TBlockForm(TProgram& program, TDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), P(program), Dialogs(dialogs) {
    setObjectName(QStringLiteral("BlockForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Covering Blocks"));
    resize(301, 434);

    Model = new TModel(P.Cover, this);
    SG = new QTableView(this);
    SG->setObjectName(QStringLiteral("SG"));
    SG->setModel(Model);
    // Parented to the view, so the delegate is deleted along with it.
    SG->setItemDelegate(new TBlockCellDelegate(SG));
    SG->verticalHeader()->hide();
    SG->verticalHeader()->setDefaultSectionSize(16);
    SG->verticalHeader()->setMinimumSectionSize(16);
    SG->horizontalHeader()->setStretchLastSection(true);
    SG->setColumnWidth(0, 64);
    SG->setColumnWidth(1, 215);
    SG->setWordWrap(false);
    SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SG->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* saveCsv = new QAction(QStringLiteral("Save as &CSV..."), this);
    saveCsv->setObjectName(QStringLiteral("actSaveCsv"));
    saveCsv->setShortcut(QKeySequence::Save);
    // The action is added to both the view, for the context menu, and the window, so the save
    // shortcut works wherever focus is within this window but in no other window.
    saveCsv->setShortcutContext(Qt::WindowShortcut);
    connect(saveCsv, &QAction::triggered, this, &TBlockForm::SaveCsv);
    SG->addAction(saveCsv);
    addAction(saveCsv);

    NBF = new TNaviButtonsFrame(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SG, 1);
    layout->addWidget(NBF);
}

TBlockForm::~TBlockForm() = default;

QString TBlockForm::SettingsKey() const {
    // Best and current windows keep separate geometry under these settings keys.
    return FKind == bkBest ? QStringLiteral("BestCoveringWindow/Geometry")
                           : QStringLiteral("CurrentCoveringWindow/Geometry");
}

void TBlockForm::SetKind(TBlockKind kind) {
    FKind = kind;
    setWindowTitle(kind == bkBest ? QStringLiteral("Best covering")
                                  : QStringLiteral("Current covering"));
    // Restored here rather than in the constructor, because the key depends on the kind.
    const QByteArray saved = QSettings().value(SettingsKey()).toByteArray();
    if (!saved.isEmpty()) restoreGeometry(saved);
    // Never larger than the screen, whatever was saved on another monitor.
    if (const QScreen* s = screen()) {
        const QRect available = s->availableGeometry();
        if (width() > available.width() || height() > available.height())
            resize(std::min(width(), available.width()), std::min(height(), available.height()));
    }
    Refresh();
}

void TBlockForm::Refresh() {
    // The callback is set again on each Refresh; closeEvent clears it so that the buttons cannot
    // call into a closed form.
    NBF->SetOnPageChange([this] { RepaintPage(); });
    NBF->SetPageCount(PageCountOf(P.Cover.BlockCount()));
    RepaintPage();
}

void TBlockForm::RepaintPage() {
    // A page below 1 from the buttons is read as page 1.
    const int page = std::max(1, NBF->CurrentPage());
    Model->SetPage(FKind, page, RowsOnPage(P.Cover.BlockCount(), page), P.Settings.Mapping());
}

int TBlockForm::RowCount() const {
    // Counts the header as row 0, matching Text's numbering, so CellText(0, 0) gives "Block".
    return Model->rowCount() + 1;
}

QString TBlockForm::CellText(int row, int column) const {
    // Cells outside the table give an empty string and never reach the cover.
    if (row < 0 || row >= RowCount() || column < 0 || column > 1) return {};
    return Model->Text(row, column);
}

void TBlockForm::SaveCsv() {
    const QString name = Dialogs.SaveFile(this, QStringLiteral("Save as CSV"),
                                          FKind == bkBest ? QStringLiteral("best.csv")
                                                          : QStringLiteral("current.csv"),
                                          QStringLiteral("CSV file (*.csv)"));
    // Nothing is written when no name comes back from the dialog.
    if (name.isEmpty()) return;
    const std::string text = BlocksCsv(P.Cover, FKind, P.Settings.Mapping());
    QFile file(name);
    // A failed open and a short write are both reported, with QFile's message.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        Dialogs.Error(this, QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(QDir::toNativeSeparators(name), file.errorString()));
    }
}

void TBlockForm::showEvent(QShowEvent* event) {
    // Geometry is saved on close only after a show, so a form closed while never seen does not
    // overwrite the stored size.
    WasShown = true;
    QWidget::showEvent(event);
}

void TBlockForm::closeEvent(QCloseEvent* event) {
    if (WasShown) QSettings().setValue(SettingsKey(), saveGeometry());
    // The page buttons lose their callback here, before the form is deleted on close.
    NBF->SetOnPageChange({});
    if (OnWindowClose) OnWindowClose();
    event->accept();
}

QPixmap GrabBlockForm(TProgram& program, TDialogs& dialogs, QWidget* parent) {
    TBlockForm form(program, dialogs, parent);
    // The form lives on the stack, so delete-on-close is turned off; it is hidden rather than
    // closed, so its geometry is not saved.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.SetKind(bkCurrent);
    form.show();
    // Lets pending layout and paint events run so that the grab shows the filled table.
    QCoreApplication::processEvents();
    const QPixmap picture = form.grab();
    form.hide();
    return picture;
}

} // namespace corvina::ui
