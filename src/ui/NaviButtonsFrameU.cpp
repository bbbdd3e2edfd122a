/*
 * Shows first, previous, next and last buttons above a horizontal scroll bar for choosing a page
 * from 1 to FPageCount. The scroll bar's value is the one place the page is held. GoToPage sets
 * that value with signals blocked and then calls Synchronise, and a drag reaches Synchronise
 * through valueChanged. Synchronise copies the value into FCurrentPage, enables the buttons and
 * calls OnPageChange only when the page differs. SetPageCount sets the range, hides the frame when
 * there is just one page and clamps the current page.
 */
#include "NaviButtonsFrameU.h"

#include <QGridLayout>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

namespace corvina::ui {

TNaviButtonsFrame::TNaviButtonsFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("NBF"));
    setMinimumSize(229, 33);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(15);
    auto button = [&](const char* name, const QString& text, const QString& hint, int32_t step) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setFont(font);
        b->setFocusPolicy(Qt::NoFocus);
        // Each button is at least 48 pixels wide, or the text's width plus 16 pixels when that is
        // more.
        b->setFixedWidth(std::max(48, b->fontMetrics().horizontalAdvance(text) + 16));
        connect(b, &QPushButton::clicked, this, [this, step] {
            // 0 and INT32_MAX stand for the first and the last page.
            if (step == 0)
                GoToPage(1);
            else if (step == INT32_MAX)
                GoToPage(FPageCount);
            else
                GoToPage(FCurrentPage + step);
        });
        return b;
    };
    StartB = button("StartB", QStringLiteral("|<<"), QStringLiteral("Go to first page."), 0);
    LeftB = button("LeftB", QStringLiteral("<"), QStringLiteral("Go to previous page."), -1);
    RightB = button("RightB", QStringLiteral(">"), QStringLiteral("Go to next page."), 1);
    EndB = button("EndB", QStringLiteral(">>|"), QStringLiteral("Go to last page."), INT32_MAX);
    NaviSB = new QScrollBar(Qt::Horizontal, this);
    NaviSB->setObjectName(QStringLiteral("NaviSB"));
    NaviSB->setToolTip(QStringLiteral("Use the scroll bar to move to any page."));
    // Until SetPageCount is called, the range holds the single page 1.
    NaviSB->setRange(1, 1);
    NaviSB->setPageStep(1);
    NaviSB->setValue(1);
    connect(NaviSB, &QScrollBar::valueChanged, this, [this] { Synchronise(); });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    grid->addWidget(StartB, 0, 0);
    grid->addWidget(LeftB, 0, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(RightB, 0, 3);
    grid->addWidget(EndB, 0, 4);
    grid->addWidget(NaviSB, 1, 0, 1, 5);
    UpdateButtons();
}

void TNaviButtonsFrame::SetPageCount(int32_t n) {
    // A count of zero or less is ignored, and the previous count stays.
    if (n <= 0) return;
    FPageCount = n;
    {
        // The position moves below without a page-change call; GoToPage then
        // reports the change once.
        const QSignalBlocker quiet(NaviSB);
        // If the current page is 7 and the count falls to 5, the value becomes 5 while
        // FCurrentPage still holds 7, so the GoToPage below sees a change and reports it once.
        if (n < FCurrentPage) NaviSB->setValue(n);
        NaviSB->setMaximum(n);
        // The page step is one hundredth of the count and at least 1; 250 pages give a step of 2.
        NaviSB->setPageStep(std::max(1, n / 100));
    }
    setVisible(n > 1);
    const int32_t page = std::clamp(FCurrentPage, 1, n);
    GoToPage(page);
}

void TNaviButtonsFrame::GoToPage(int32_t page) {
    // A page outside 1..FPageCount changes nothing.
    if (page < 1 || page > FPageCount) return;
    {
        const QSignalBlocker quiet(NaviSB);
        NaviSB->setValue(page);
    }
    Synchronise();
}

void TNaviButtonsFrame::Synchronise() {
    const int32_t old = FCurrentPage;
    FCurrentPage = NaviSB->value();
    UpdateButtons();
    if (FCurrentPage != old && OnPageChange) OnPageChange();
}

void TNaviButtonsFrame::UpdateButtons() {
    const bool several = FPageCount > 1;
    for (QWidget* w : {static_cast<QWidget*>(StartB), static_cast<QWidget*>(LeftB),
                       static_cast<QWidget*>(RightB), static_cast<QWidget*>(EndB),
                       static_cast<QWidget*>(NaviSB)})
        w->setEnabled(several);
    // With a single page every control stays disabled; otherwise first and previous are disabled
    // on page 1, and next and last are disabled on the last page.
    if (!several) return;
    StartB->setEnabled(FCurrentPage > 1);
    LeftB->setEnabled(FCurrentPage > 1);
    RightB->setEnabled(FCurrentPage < FPageCount);
    EndB->setEnabled(FCurrentPage < FPageCount);
}

} // namespace corvina::ui
