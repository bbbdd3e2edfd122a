#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>

#include "ui/DialogsU.h"

using namespace corvina::ui;

// Scripted dialogs take queued answers in order and never block; an unqueued one is
// recorded and refused.
TEST(Dialogs, ScriptedAnswersAndUnansweredCalls) {
    TDialogs d;
    d.SetScripted(true);
    d.QueueYes();
    d.QueueText(QStringLiteral("12.5"));
    d.QueueAnswer({true, QStringLiteral("/tmp/x.cvc"), 2});
    EXPECT_TRUE(d.Question(nullptr, QStringLiteral("Proceed?")));
    QString value = QStringLiteral("100");
    EXPECT_TRUE(
        d.Input(nullptr, QStringLiteral("Set L rate %"), QStringLiteral("L rate %"), value));
    EXPECT_EQ(value, QStringLiteral("12.5"));
    int index = 0;
    EXPECT_EQ(d.SaveFile(nullptr, {}, {}, {}, &index), QStringLiteral("/tmp/x.cvc"));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(d.Question(nullptr, QStringLiteral("Again?")));
    ASSERT_EQ(d.Shown().size(), 4u);
    EXPECT_TRUE(d.Shown()[2].Answered);
    EXPECT_FALSE(d.Shown()[3].Answered);
    EXPECT_EQ(d.Shown()[3].Text, QStringLiteral("Again?"));
}

// The print dialogs never block either: unanswered they print nothing, and an answer
// with a file name sends the output to that PDF file.
TEST(Dialogs, ScriptedPrintAndPreview) {
    TDialogs d;
    d.SetScripted(true);
    QPrinter printer;
    int painted = 0;
    const auto paint = [&](QPrinter& target) {
        ++painted;
        EXPECT_EQ(&target, &printer);
    };
    EXPECT_FALSE(d.Print(nullptr, printer));
    d.PrintPreview(nullptr, printer, paint);
    d.QueueYes();
    d.PrintPreview(nullptr, printer, paint); // accepted without a file: nothing to look at
    EXPECT_EQ(painted, 0);
    EXPECT_TRUE(printer.outputFileName().isEmpty());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    d.QueueText(pdf);
    EXPECT_TRUE(d.Print(nullptr, printer));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), pdf);
    d.QueueText(pdf);
    d.PrintPreview(nullptr, printer, paint);
    EXPECT_EQ(painted, 1);

    ASSERT_EQ(d.Shown().size(), 5u);
    EXPECT_EQ(d.Shown()[0].Kind, TDialogKind::Print);
    EXPECT_FALSE(d.Shown()[0].Answered);
    EXPECT_EQ(d.Shown()[1].Kind, TDialogKind::PrintPreview);
    EXPECT_FALSE(d.Shown()[1].Answered);
    EXPECT_TRUE(d.Shown()[4].Answered);
}
