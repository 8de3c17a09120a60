// The test main of the window tests: GoogleTest with a QApplication on the offscreen platform
// (unless the environment names another one).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "platform/Files.hpp"

int main(int argc, char** argv) {
    // A crash ends the suite with a status other than 0, under Wine too (see tests/main.cpp).
    Platform::OnCrash(nullptr, "Testprogramm abgestürzt");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    // Copied results follow the locale; the tests name theirs (ScopedLocale), whatever LANG is.
    QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
