// SPDX-License-Identifier: GPL-3.0-or-later

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// The main of the tests of core code: an event loop and the application's paths, nothing of the
// desktop, as the command-line tool runs.
int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
