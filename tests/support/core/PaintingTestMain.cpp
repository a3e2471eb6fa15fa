// SPDX-License-Identifier: GPL-3.0-or-later

#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The main of the tests of core code that paints text (printed catalogues): fonts need a
// QGuiApplication (the offscreen platform does); still nothing of the widgets.
int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
