#pragma once
// TMarqueeLabel: one line of text scrolling from right to left, painted on a timer.
// The text starts at the left edge and moves left; once all of it has gone, it starts
// again. Lead blanks in the text make it enter from the right.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace corvina::ui {

class TMarqueeLabel : public QWidget {
    Q_OBJECT
  public:
    // The news line's speed setting.
    static constexpr int DefaultSpeed = 300;

    explicit TMarqueeLabel(QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& Text() const { return FText; }
    // The scroll rate in fifths of a pixel per second: 300 moves the text by 60 pixels
    // a second, slow enough to read a line while it passes.
    void SetSpeed(int speed);
    int Speed() const { return FSpeed; }
    // How far the text has moved left, in pixels.
    double Offset() const { return FOffset; }
    // Moves the text so that its first character that is not a blank stands at the left
    // edge (the screenshots show the news without waiting for it).
    void SkipLeadingBlanks();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Step();
    void UpdateTimer();

    QString FText;
    int FSpeed = DefaultSpeed;
    double FOffset = 0;
    double TextWidth = 0; // of FText in the widget's font
    QTimer Timer;
    QElapsedTimer SinceStep;
};

} // namespace corvina::ui
