#include <gtest/gtest.h>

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
