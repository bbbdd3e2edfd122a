#pragma once
// A fixture that runs its tests with the C library in a locale whose decimal point
// is a comma, as the desktop program may run: it takes its locale from the
// environment.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace corvina::testutil {

class TCommaLocaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "nl_NL.UTF-8", "ru_RU.UTF-8"})
            if (std::setlocale(LC_ALL, name) &&
                std::strcmp(std::localeconv()->decimal_point, ",") == 0)
                return;
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a comma as the decimal point is installed "
                        "(scripts/setup generates de_DE.UTF-8)";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

} // namespace corvina::testutil
