/*
 * Puts every message box, input box, file dialog and print dialog behind one object. Each call
 * first goes through Scripting, which records it in ShownDialogs. In scripted mode, Scripting
 * fills the answer from the queue and nothing is shown. The real Qt dialog opens only when
 * Scripting returns false, so interactive calls are recorded as well.
 */
#include "DialogsU.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "UiVersionU.h"

namespace corvina::ui {

bool TDialogs::Scripting(TDialogKind kind, const QString& title, const QString& text,
                         TDialogAnswer& answer) {
    // Each call is recorded as answered and is marked otherwise below if the queue is empty.
    ShownDialogs.push_back({kind, title, text, true});
    if (!Scripted) return false;
    if (Answers.empty()) {
        ShownDialogs.back().Answered = false;
        // An empty queue answers No / Cancel, with an empty text and filter 1.
        answer = TDialogAnswer{false, {}, 1};
    } else {
        // Answers are taken in the order they were queued.
        answer = Answers.front();
        Answers.pop_front();
    }
    return true;
}

void TDialogs::Information(QWidget* parent, const QString& text) {
    TDialogAnswer a;
    if (Scripting(TDialogKind::Information, {}, text, a)) return;
    QMessageBox::information(parent, ApplicationTitle(), text);
}

void TDialogs::Error(QWidget* parent, const QString& text) {
    TDialogAnswer a;
    if (Scripting(TDialogKind::Error, {}, text, a)) return;
    QMessageBox::critical(parent, ApplicationTitle(), text);
}

bool TDialogs::Warning(QWidget* parent, const QString& text) {
    TDialogAnswer a;
    if (Scripting(TDialogKind::Warning, {}, text, a)) return a.Accept;
    return QMessageBox::warning(parent, ApplicationTitle(), text,
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TDialogs::Question(QWidget* parent, const QString& text) {
    TDialogAnswer a;
    if (Scripting(TDialogKind::Question, {}, text, a)) return a.Accept;
    return QMessageBox::question(parent, ApplicationTitle(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TDialogs::Input(QWidget* parent, const QString& title, const QString& prompt, QString& value) {
    TDialogAnswer a;
    if (Scripting(TDialogKind::Input, title, prompt, a)) {
        // When cancelled, value is left as it was, in both modes.
        if (a.Accept) value = a.Text;
        return a.Accept;
    }
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = text;
    return ok;
}

QString TDialogs::OpenFile(QWidget* parent, const QString& title, const QString& folder,
                           const QString& filter, int* filterIndex) {
    TDialogAnswer a;
    // The start folder is recorded as the call's text, so a test can check it.
    if (Scripting(TDialogKind::OpenFile, title, folder, a)) {
        if (filterIndex) *filterIndex = a.FilterIndex;
        return a.Accept ? a.Text : QString();
    }
    QString selected;
    const QString file = QFileDialog::getOpenFileName(parent, title, folder, filter, &selected);
    if (filterIndex) {
        const QStringList filters = filter.split(QStringLiteral(";;"));
        *filterIndex = std::max(1, static_cast<int>(filters.indexOf(selected)) + 1);
    }
    return file;
}

QString TDialogs::SaveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                           const QString& filter, int* filterIndex) {
    TDialogAnswer a;
    if (Scripting(TDialogKind::SaveFile, title, proposedPath, a)) {
        if (filterIndex) *filterIndex = a.FilterIndex;
        return a.Accept ? a.Text : QString();
    }
    QString selected;
    const QString file =
        QFileDialog::getSaveFileName(parent, title, proposedPath, filter, &selected);
    if (filterIndex) {
        const QStringList filters = filter.split(QStringLiteral(";;"));
        *filterIndex = std::max(1, static_cast<int>(filters.indexOf(selected)) + 1);
    }
    return file;
}

QString TDialogs::Folder(QWidget* parent, const QString& title, const QString& start) {
    TDialogAnswer a;
    // A scripted cancel gives an empty folder name.
    if (Scripting(TDialogKind::Folder, title, start, a)) return a.Accept ? a.Text : QString();
    return QFileDialog::getExistingDirectory(parent, title, start);
}

namespace {

void RedirectToPdf(QPrinter& printer, const QString& file) {
    // The PDF format makes the printer write to that file instead of to a device.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

} // namespace

bool TDialogs::Print(QWidget* parent, QPrinter& printer) {
    TDialogAnswer a;
    if (Scripting(TDialogKind::Print, QStringLiteral("Print"), printer.printerName(), a)) {
        // An accepted answer with no text returns true, and the printer keeps its own output
        // settings.
        if (a.Accept && !a.Text.isEmpty()) RedirectToPdf(printer, a.Text);
        return a.Accept;
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void TDialogs::PrintPreview(QWidget* parent, QPrinter& printer,
                            const std::function<void(QPrinter&)>& paint) {
    TDialogAnswer a;
    if (Scripting(TDialogKind::PrintPreview, QStringLiteral("Print preview"), {}, a)) {
        if (a.Accept && !a.Text.isEmpty()) {
            RedirectToPdf(printer, a.Text);
            // paint is called once and directly, without the preview's paintRequested signal.
            paint(printer);
        }
        return;
    }
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

} // namespace corvina::ui
