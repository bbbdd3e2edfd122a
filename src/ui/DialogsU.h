#pragma once
// Every message box, question, input box and file dialog of the desktop program goes
// through one TDialogs object, owned by the Qt host and handed to the windows. In
// scripted mode (tests, screenshots) nothing is shown: each call takes the next
// queued answer, and a call with no answer queued is recorded as unanswered and
// answered No / Cancel, so a forgotten dialog fails a test instead of hanging it.
#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace corvina::ui {

enum class TDialogKind {
    Information,
    Warning,
    Error,
    Question,
    Input,
    OpenFile,
    SaveFile,
    Folder,
    Print,
    PrintPreview
};

struct TDialogAnswer {
    bool Accept = true;  // Yes / OK; false: No / Cancel
    QString Text;        // input text, file or folder name
    int FilterIndex = 1; // open and save dialogs: the chosen filter, 1-based
};

struct TShownDialog {
    TDialogKind Kind;
    QString Title, Text;
    bool Answered = true;
};

class TDialogs {
  public:
    // Boxes. Question and Warning ask Yes/No and return true for Yes.
    void Information(QWidget* parent, const QString& text);
    void Error(QWidget* parent, const QString& text);
    bool Warning(QWidget* parent, const QString& text);
    bool Question(QWidget* parent, const QString& text);
    // False when cancelled; `value` holds the initial text and receives the answer.
    bool Input(QWidget* parent, const QString& title, const QString& prompt, QString& value);
    // File dialogs: empty when cancelled. `filter` in Qt's form, e.g.
    // "Text file (*.txt);;Compressed covering (*.cvc)".
    // `filterIndex` receives the chosen filter, 1-based.
    QString OpenFile(QWidget* parent, const QString& title, const QString& folder,
                     const QString& filter, int* filterIndex = nullptr);
    QString SaveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                     const QString& filter, int* filterIndex = nullptr);
    // A folder that may be created in the dialog.
    QString Folder(QWidget* parent, const QString& title, const QString& start);
    // The print dialog for `printer`: true when the user chose to print. Scripted, an
    // accepted answer with a Text sends the output to that PDF file instead, so that a
    // test can look at what would have been printed.
    bool Print(QWidget* parent, QPrinter& printer);
    // The print preview of what `paint` draws on `printer`. Scripted, an accepted
    // answer with a Text paints once into that PDF file.
    void PrintPreview(QWidget* parent, QPrinter& printer,
                      const std::function<void(QPrinter&)>& paint);

    // ---- The seam.
    void SetScripted(bool scripted) { Scripted = scripted; }
    bool IsScripted() const { return Scripted; }
    void QueueAnswer(const TDialogAnswer& answer) { Answers.push_back(answer); }
    void QueueYes() { QueueAnswer({true, {}, 1}); }
    void QueueNo() { QueueAnswer({false, {}, 1}); }
    void QueueText(const QString& text) { QueueAnswer({true, text, 1}); }
    int PendingAnswers() const { return static_cast<int>(Answers.size()); }
    // Every dialog asked for, in order (also in interactive mode).
    const std::vector<TShownDialog>& Shown() const { return ShownDialogs; }
    void ClearShown() { ShownDialogs.clear(); }

  private:
    // Records the call; in scripted mode fills `answer` from the queue.
    bool Scripting(TDialogKind kind, const QString& title, const QString& text,
                   TDialogAnswer& answer);

    bool Scripted = false;
    std::deque<TDialogAnswer> Answers;
    std::vector<TShownDialog> ShownDialogs;
};

} // namespace corvina::ui
