#pragma once
// TBlockForm: the covering blocks window. It lists the current or the best covering,
// 100 blocks a page, and follows the running optimizer. It holds no copy of the
// blocks: a cell's text is read from the covering store when the cell is drawn, so a
// repaint after every move costs only the visible rows.
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

#include "BlockPagesU.h"

class QAbstractTableModel;
class QTableView;

namespace corvina {
class TProgram;
}

namespace corvina::ui {

class TDialogs;
class TNaviButtonsFrame;

class TBlockForm : public QWidget {
    Q_OBJECT
  public:
    TBlockForm(TProgram& program, TDialogs& dialogs, QWidget* parent = nullptr);
    ~TBlockForm() override;

    // Called when the window closes, before it is freed.
    void SetOnWindowClose(std::function<void()> onWindowClose) {
        OnWindowClose = std::move(onWindowClose);
    }
    // Sets the caption and the placement of that kind, then Refresh.
    void SetKind(TBlockKind kind);
    TBlockKind Kind() const { return FKind; }
    // The page count from the store, then RepaintPage.
    void Refresh();
    // The grid takes the page's row count and is redrawn; nothing is read before the
    // rows are drawn.
    void RepaintPage();
    // Asks for a file name and writes the whole covering as CSV.
    void SaveCsv();

    TNaviButtonsFrame* Navigator() const { return NBF; }
    // The grid's rows including the header row, and the text of a cell in those
    // coordinates (row 0 is the header, column 0 the block number).
    int RowCount() const;
    QString CellText(int row, int column) const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    class TModel;
    QString SettingsKey() const;

    TProgram& P;
    TDialogs& Dialogs;
    TModel* Model = nullptr;
    QTableView* SG = nullptr;
    TNaviButtonsFrame* NBF = nullptr;
    TBlockKind FKind = bkCurrent;
    std::function<void()> OnWindowClose;
    bool WasShown = false;
};

// A sample: the current covering of a small design, for the screenshots.
QPixmap GrabBlockForm(TProgram& program, TDialogs& dialogs, QWidget* parent);

} // namespace corvina::ui
