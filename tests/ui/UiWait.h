#pragma once
// Waits that fail the test. QTest's QTRY_* macros report to QTest's own log, which
// GoogleTest never reads: a failed wait would only return from the test quietly.
#include <QTest>
#include <gtest/gtest.h>

#define WAIT_FOR(condition)                                                                        \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, 20000))              \
        << "waited for: " #condition
