// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/files/SystemReason.h"

#include "core/Error.h"
#include "core/files/DurableFiles.h"
#include "tests/support/core/TempFolder.h"
#include "tests/support/core/Unprivileged.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace koravel {
namespace {

// Checks that error numbers turn into Chinese phrases, first straight from SystemReason and then
// at the end of the messages DurableFiles throws. This helper reports two or more adjacent ASCII
// letters, so a lone letter in a phrase still passes.
bool hasLatinWords(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

// The reasons a user meets most are said in the program's language, never in the C library's
// English.
TEST(SystemReason, TheCommonReasonsAreSaidInChinese) {
    const int common[] = {ENOSPC, EDQUOT,  EFBIG,  EACCES,    EPERM, ENOENT,       EROFS, EMFILE, ENFILE, EIO,
                          EEXIST, ENOTDIR, EISDIR, ENOTEMPTY, EXDEV, ENAMETOOLONG, ELOOP, EBUSY,  ENOMEM};
    for (const int code : common) {
        const QString reason = SystemReason::of(code);
        SCOPED_TRACE(std::strerror(code));
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(hasLatinWords(reason)) << reason.toStdString();
    }
    // One catch-all Chinese phrase would pass the whole loop, so two codes must also differ.
    EXPECT_NE(SystemReason::of(ENOSPC), SystemReason::of(EACCES));
}

// Another reason is still told: the system's words, with its number, inside a Chinese phrase.
TEST(SystemReason, AnotherReasonKeepsTheSystemsWordsAndNumber) {
    const QString reason = SystemReason::of(EPROTO);
    EXPECT_TRUE(reason.contains(QString::number(EPROTO))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QString::fromLocal8Bit(std::strerror(EPROTO)))) << reason.toStdString();
    EXPECT_TRUE(reason.startsWith(QStringLiteral("系统错误"))) << reason.toStdString();
}

// The durable file steps, which every restore and backup goes through, give those reasons.
TEST(SystemReason, TheDurableFileStepsSayWhyInChinese) {
    test::TempFolder folder;
    folder.write(QStringLiteral("a"), "a");
    // Removing, renaming and creating entries need write permission on the folder, not on the
    // file, so no one gets it here. Read and execute stay for others too, so that looking up a
    // missing name gives ENOENT rather than EACCES.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
    QStringList messages;
    {
        const test::Unprivileged asUser;
        for (const auto& step : std::initializer_list<std::function<void()>>{
                 [&] { DurableFiles::remove(folder.file(QStringLiteral("a"))); },
                 [&] {
                     DurableFiles::renameReplacing(folder.file(QStringLiteral("a")),
                                                   folder.file(QStringLiteral("b")));
                 },
                 [&] { DurableFiles::writeWhole(folder.file(QStringLiteral("c")), "c"); },
                 [&] { DurableFiles::syncFile(folder.file(QStringLiteral("missing"))); },
             }) {
            try {
                step();
                // A step that succeeds still adds an entry, which keeps each message at its step's
                // index and makes only that step's check fail.
                messages << QStringLiteral("no error");
            } catch (const Error& error) {
                messages << error.message();
            }
        }
    }
    // Write permission comes back after the unprivileged scope has ended and before the ASSERT,
    // which would leave the test at once and skip it.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(messages.size(), 4);
    // The first three steps change the folder's entries and are denied; the last only opens a name
    // that isn't there.
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(messages[index].endsWith(SystemReason::of(EACCES))) << messages[index].toStdString();
    EXPECT_TRUE(messages[3].endsWith(SystemReason::of(ENOENT))) << messages[3].toStdString();
}

} // namespace
} // namespace koravel
