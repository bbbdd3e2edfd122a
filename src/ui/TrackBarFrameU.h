#pragma once
// TTrackBarFrame: one integer setting as a slider with "-" and "+" buttons, a label
// with the value as text, and a menu of steps and presets.
#include <QWidget>
#include <functional>

namespace corvina::ui {

class TTrackBarFrame : public QWidget {
    Q_OBJECT
  public:
    explicit TTrackBarFrame(QWidget* parent = nullptr);
    ~TTrackBarFrame() override;

    // Ignored when max < min; otherwise the position becomes (min + max) / 2.
    void SetRange(int min, int max);
    int Minimum() const;
    int Maximum() const;
    int Position() const;
    // Clamped into the range; an unchanged position signals nothing.
    void SetPosition(int position);
    // The "Default" command's value (50 for priorities, 0 for the bias sliders).
    void SetDefault(int value);
    int Default() const;
    void SetSuffix(const QString& suffix);
    void SetTextCallback(std::function<QString(int)> callback);
    QString LabelText() const;

    // The commands of the buttons and the menu.
    void Increase(int step = 1);
    void Decrease(int step = 1);
    void ToDefault();
    void ToMinimum();
    void ToMaximum();

  signals:
    void PositionChanged(int position);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void RefreshLabel();

    struct TImpl;
    TImpl* D;
};

} // namespace corvina::ui
