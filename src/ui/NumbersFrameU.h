#pragma once
// TNumbersFrame: the lottery numbers as a grid of buttons, some selected up to a
// limit ("My numbers" and the group numbers). The selection rules live in a model
// without Qt; the frame shows it and forwards clicks, keys, the wheel and its menu.
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

namespace corvina::ui {

class TNumbersFrame : public QWidget {
    Q_OBJECT
  public:
    using TStates = std::array<uint8_t, 100>; // position p-1 for number FirstNumber+p-1

    explicit TNumbersFrame(QWidget* parent = nullptr);
    ~TNumbersFrame() override;

    void SetupNumbers(int count, int first);
    void SetLimits(int maxSecond, int maxSelected);
    int SelectedCount() const;
    TStates GetStates() const;
    void SetStates(const TStates& states);
    void SelectNumbers(const std::vector<int>& numbers);
    void ClearNumbers();
    void SetDisabled(int number, bool disabled);
    int RemainingCount() const;
    // The selected numbers, ascending.
    std::vector<int> SelectedNumbers() const;
    // "Numbers selection completed" or "N number(s) remaining to complete selection".
    QString HintText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // After every change: the number after a click, 0 after a bulk change.
    void SelectionChanged(int number);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int LeftMargin() const;
    QFont ButtonFont(int state, bool disabled) const;
    // Makes the buttons anew for the model's numbers (sizes follow the font).
    void Rebuild();
    void RefreshButton(int number);
    void RefreshAllButtons();
    void RefreshHint();
    // A step of one number's state, forward (click) or backward (middle button).
    void Click(int number, bool forward);
    void FocusButtons();
    // The menu's enabling, as it opens.
    void UpdateMenu();

    struct TImpl;
    TImpl* D;
};

} // namespace corvina::ui
