#pragma once
// Pictures of game slips: TSlipView draws a set-up as it would land on paper (every
// number's box and every mark, to scale), and TfrmGameSlipPreview is the window "First
// Steps to a Game Slip", a short explanation beside a drawn example slip of six panels.
#include <QWidget>

#include "printing/GameSlipSetupU.h"

namespace corvina::ui {

// Draws a set-up to scale, fitted into the widget: the paper area the marks use, the
// panels' outlines, a box per number (with the number while there is room) and the
// marks in their look. Holds a copy of the set-up; SetSetup repaints.
class TSlipView : public QWidget {
  public:
    explicit TSlipView(QWidget* parent = nullptr);
    void SetSetup(const printing::TPresetListRecord& setup);
    QSize sizeHint() const override { return {520, 300}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    printing::TPresetListRecord Setup;
};

// The example slip of the explanation window, drawn without any set-up.
class TExampleSlip : public QWidget {
  public:
    explicit TExampleSlip(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {420, 330}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Not modal; deletes itself when closed.
class TfrmGameSlipPreview : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmGameSlipPreview(QWidget* parent = nullptr);
};

} // namespace corvina::ui
