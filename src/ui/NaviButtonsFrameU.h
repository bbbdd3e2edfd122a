#pragma once
// TNaviButtonsFrame: the strip of four buttons and a scroll bar that selects a page.
// The strip is shown only when there is more than one page.
#include <QFrame>
#include <cstdint>
#include <functional>

class QPushButton;
class QScrollBar;

namespace corvina::ui {

class TNaviButtonsFrame : public QFrame {
    Q_OBJECT
  public:
    explicit TNaviButtonsFrame(QWidget* parent = nullptr);

    int32_t CurrentPage() const { return FCurrentPage; }
    int32_t PageCount() const { return FPageCount; }
    // Called after the page changed (not when the same page is set again).
    void SetOnPageChange(std::function<void()> onPageChange) {
        OnPageChange = std::move(onPageChange);
    }

    // Ignored for n <= 0; keeps the current page when it still exists, else goes to
    // the new last page.
    void SetPageCount(int32_t n);
    // Pages outside 1..PageCount are ignored.
    void GoToPage(int32_t page);

  private:
    void Synchronise();
    void UpdateButtons();

    QPushButton *StartB = nullptr, *LeftB = nullptr, *RightB = nullptr, *EndB = nullptr;
    QScrollBar* NaviSB = nullptr;
    int32_t FCurrentPage = 0;
    int32_t FPageCount = 1;
    std::function<void()> OnPageChange;
};

} // namespace corvina::ui
