// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/FuzzChecks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace koravel {
namespace {

// Every input a fuzz target once found a fault with is kept in inputs/TARGET and goes through
// that target's check again here; a check that breaks aborts the program, failing the test.
TEST(FuzzRegression, KeptInputsPassTheirTargetsCheck) {
    const std::map<QString, std::function<void(const QByteArray&)>> checks = {
        {QStringLiteral("fuzz_tree_load"), fuzz::checkTreeLoad},
        {QStringLiteral("fuzz_tree_roundtrip"), fuzz::checkTreeRoundTrip},
        {QStringLiteral("fuzz_tree_commands"), fuzz::checkTreeCommands},
        {QStringLiteral("fuzz_crypt"), fuzz::checkCrypt},
        {QStringLiteral("fuzz_picture"), fuzz::checkPicture},
    };
    const QDir inputs(QStringLiteral(KORAVEL_FUZZ_INPUTS));
    int checked = 0;
    for (const QString& target : inputs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto check = checks.find(target);
        ASSERT_NE(check, checks.end()) << "no fuzz target named " << target.toStdString();
        QDirIterator files(inputs.filePath(target), QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            SCOPED_TRACE(file.fileName().toStdString());
            check->second(file.readAll());
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "the kept inputs were not found in " << KORAVEL_FUZZ_INPUTS;
}

} // namespace
} // namespace koravel
