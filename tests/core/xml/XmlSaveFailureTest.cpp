// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlDocument.h"

#include "core/Error.h"
#include "core/files/SystemReason.h"
#include "tests/support/core/TempFolder.h"
#include "tests/support/core/Unprivileged.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace koravel {
namespace {

// A catalogue in a folder that already holds an older tree.xml; each test makes the next save
// fail and checks that the old file is whole and nothing else was left behind.
class XmlSaveFailure : public testing::Test {
protected:
    // The document is built in memory and never loaded from tree.xml, so the old file and the new
    // content have nothing in common but the path.
    void SetUp() override {
        folder.write(QStringLiteral("tree.xml"), oldBytes);
        document.setVersion(QStringLiteral("1.0"));
        document.setEncoding(QStringLiteral("gb2312"));
        XmlNode root = document.addDocumentElement(QStringLiteral("CollFload"));
        // Each element takes at least 19 bytes, with two bytes for each Chinese character, so 2000
        // of them come to 38000 bytes or more, well past the 4096 byte limit one test sets.
        for (int i = 0; i < 2000; ++i)
            root.appendElement(QStringLiteral("Coll"))
                .setAttribute(QStringLiteral("Name"), QStringLiteral("藏品"));
    }

    // Gives back the rights that some tests take away, so that the folder can be emptied again.
    // The members are destroyed after this has run.
    void TearDown() override {
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner);
    }

    QString target() const { return folder.file(QStringLiteral("tree.xml")); }

    // ADD_FAILURE records the fault and goes on, so the checks of the old file run even when the
    // save wrongly succeeds.
    void expectSaveFailsLeavingTheOldFile(const QString& systemReason) {
        try {
            document.save(target());
            ADD_FAILURE() << "the save did not fail";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(target()))) << error.what();
            EXPECT_TRUE(error.message().contains(systemReason)) << error.what();
        }
        EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), oldBytes);
        // Hidden entries are listed too, so a temporary file whose name starts with a dot also
        // counts as left behind.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("tree.xml")});
    }

    test::TempFolder folder;
    XmlDocument document;
    const QByteArray oldBytes = "<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"old\"/>";
};

TEST_F(XmlSaveFailure, AFileTooLargeForTheSystemLimitLeavesTheOldFile) {
    // The file size limit stands in for a full disk, and holds for every user.
    struct rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    // By default this signal ends the process. Ignored, it lets the write fail with EFBIG, which
    // the save can report.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit is lowered: the hard one stays, so the process may raise the limit again
    // without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expectSaveFailsLeavingTheOldFile(SystemReason::of(EFBIG));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // The same document saves once the limit is gone, so the failed save did it no harm, and its
    // size shows that the limit was what stopped it.
    document.save(target());
    EXPECT_GT(folder.read(QStringLiteral("tree.xml")).size(), 4096);
}

TEST_F(XmlSaveFailure, AReadOnlyFolderLeavesTheOldFile) {
    // The file itself may be written: only the folder refuses the new one beside it.
    ASSERT_TRUE(QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                                    QFile::WriteOther));
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
    // Permission bits do not hold back root, so the refusal shows only without root's rights. The
    // bits are set before this, while the process still owns the file and folder.
    const test::Unprivileged asUser;
    expectSaveFailsLeavingTheOldFile(SystemReason::of(EACCES));
}

TEST_F(XmlSaveFailure, AReadOnlyFileIsNotReplaced) {
    ASSERT_TRUE(QFile::setPermissions(target(), QFile::ReadOwner | QFile::ReadOther));
    // A folder open to everyone would allow a new file to be renamed over the old one, whatever
    // the old one's own bits say. The refusal must therefore come from looking at the file itself.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::WriteOther |
                                                         QFile::ExeOther));
    const test::Unprivileged asUser;
    expectSaveFailsLeavingTheOldFile(QStringLiteral("只读"));
}

TEST_F(XmlSaveFailure, AFolderInPlaceOfTheFileIsNotReplaced) {
    const QString path = folder.file(QStringLiteral("tree.xml.d"));
    QDir(folder.path()).mkdir(QStringLiteral("tree.xml.d"));
    EXPECT_THROW(document.save(path), Error);
    EXPECT_TRUE(QFileInfo(path).isDir());
    // Still a folder and still empty: the save has put nothing inside it either.
    EXPECT_TRUE(QDir(path).isEmpty());
}

} // namespace
} // namespace koravel
