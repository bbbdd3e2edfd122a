#pragma once
// TPrintTicketsForm: "Print Tickets". Lays out the best (or the current) covering on
// the slips of a game slip set-up, says how many slips that makes or why it cannot,
// shows the first slip, and prints, previews or saves the slips as a PDF file. The
// set-ups are those the program's set-up store holds when the window opens.
#include <QDialog>
#include <QPixmap>
#include <memory>

#include "printing/TicketLayoutU.h"

namespace corvina {
class TProgram;
}

namespace corvina::ui {

class TQtHost;

class TPrintTicketsForm : public QDialog {
    Q_OBJECT
  public:
    TPrintTicketsForm(TProgram& program, TQtHost& host, QWidget* parent = nullptr);
    ~TPrintTicketsForm() override;

    const printing::TTicketLayout& Layout() const;
    // Takes the covering and the set-up list again (the run may have moved on).
    void Refresh();
    void Print();
    void Preview();
    void SavePdf();

  private:
    struct TImpl;
    void Relayout();
    std::unique_ptr<TImpl> D;
};

// The window with a sample set-up and a small covering of 10 numbers, for the
// screenshots; only while no covering is loaded (a null picture otherwise).
QPixmap GrabPrintTicketsSample(TProgram& program, TQtHost& host, QWidget* parent);

} // namespace corvina::ui
