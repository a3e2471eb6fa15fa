// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Error.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "tests/support/core/TempFolder.h"
#include "tests/support/core/Unprivileged.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace koravel {
namespace {

// A catalogue opened from an existing tree.xml and then changed; the save of the change fails
// for a reason outside the program. The error is raised, the old file is whole, the change is
// still in memory, and the first save after the cause is gone writes it.
class SaveFault : public testing::Test {
protected:
    void SetUp() override {
        // Open to everyone, so that an unprivileged save may write here.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        folder.write(QStringLiteral("tree.xml"), oldBytes);
        QFile::setPermissions(tree(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        document.open(tree());
        XmlNode root = document.topLevelElement();
        for (int i = 0; i < 3000; ++i) {
            XmlNode item = root.appendElement(CatalogueElement::itemTag());
            item.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("新藏品 %1").arg(i));
            item.setAttribute(CatalogueElement::idAttribute(), i + 1);
        }
    }

    QString tree() const { return folder.file(QStringLiteral("tree.xml")); }

    bool saveFails() {
        try {
            document.save(tree());
        } catch (const Error&) {
            return true;
        }
        return false;
    }

    void expectFailedSaveKeepsEverything(bool saveFailed) {
        EXPECT_TRUE(saveFailed) << "the save did not report an error";
        EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), oldBytes);
        EXPECT_EQ(document.topLevelElement().childCount(), 3000);
    }

    void expectNextSaveWritesTheChange() {
        ASSERT_TRUE(document.save(tree()));
        CatalogueDocument reloaded;
        reloaded.open(tree());
        const XmlNode root = reloaded.topLevelElement();
        ASSERT_EQ(root.childCount(), 3000);
        EXPECT_EQ(CatalogueElement::name(root.child(2999)), QStringLiteral("新藏品 2999"));
        EXPECT_EQ(CatalogueElement::id(root.child(2999)), 3000);
    }

    test::TempFolder folder;
    CatalogueDocument document;
    const QByteArray oldBytes =
        QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"old\"/>");
};

TEST_F(SaveFault, AFullDisk) {
    // The file size limit stands in for a full disk: writes past it fail with EFBIG.
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expectFailedSaveKeepsEverything(saveFails());
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    expectNextSaveWritesTheChange();
}

// The save refuses a read-only file by asking whether the process's real user may write it,
// which a changed file-system user does not affect; so an ordinary user tries it, in a child
// process that drops root for good.
bool failsAsAnOrdinaryUser(const std::function<bool()>& fails) {
    if (geteuid() != 0)
        return fails();
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(2);
        _exit(fails() ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SaveFault, AReadOnlyFile) {
    ASSERT_TRUE(QFile::setPermissions(tree(), QFile::ReadOwner | QFile::ReadOther));
    expectFailedSaveKeepsEverything(failsAsAnOrdinaryUser([&] { return saveFails(); }));
    ASSERT_TRUE(QFile::setPermissions(tree(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    expectNextSaveWritesTheChange();
}

TEST_F(SaveFault, AReadOnlyFolder) {
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
    {
        test::Unprivileged unprivileged;
        expectFailedSaveKeepsEverything(saveFails());
    }
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    expectNextSaveWritesTheChange();
}

} // namespace
} // namespace koravel
