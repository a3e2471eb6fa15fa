// SPDX-License-Identifier: GPL-3.0-or-later

// Whether a file that was renamed into place would survive a power cut cannot be seen from a
// running system; what can be seen is that its folder was synced after the rename. This test
// program stands in for the C library's fsync: every call of the program's code reaches the
// stand-in, which tells the test about each folder synced and then syncs it.

#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/collection/CollectionLock.h"
#include "core/database/DatabaseFileCreator.h"
#include "tests/support/core/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <climits>
#include <dlfcn.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(const QString& folder)>& folderSynced() {
    static std::function<void(const QString&)> observer;
    return observer;
}

std::function<void(const QString& file)>& fileSynced() {
    static std::function<void(const QString&)> observer;
    return observer;
}

QString pathOfDescriptor(int descriptor) {
    char path[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    const ssize_t length = readlink(link.constData(), path, sizeof path);
    return length > 0 ? QFile::decodeName(QByteArray(path, static_cast<int>(length))) : QString();
}

} // namespace

extern "C" int fsync(int descriptor) {
    struct stat status {};
    if (folderSynced() && fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode))
        folderSynced()(pathOfDescriptor(descriptor));
    if (fileSynced() && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        fileSynced()(pathOfDescriptor(descriptor));
    static const auto systemFsync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return systemFsync(descriptor);
}

namespace koravel {
namespace {

class DurableSave : public testing::Test {
protected:
    void TearDown() override {
        folderSynced() = nullptr;
        fileSynced() = nullptr;
    }

    // The folders synced, each with what `file` held at that moment.
    struct Sync {
        QString folder;
        QByteArray fileThen;
    };
    void watchSyncs(const QString& file) {
        syncs_.clear();
        folderSynced() = [this, file](const QString& synced) {
            QFile then(file);
            syncs_.push_back({synced, then.open(QIODevice::ReadOnly) ? then.readAll() : QByteArray()});
        };
    }
    const std::vector<Sync>& syncs() const { return syncs_; }

    test::TempFolder folder;

private:
    std::vector<Sync> syncs_;
};

QByteArray catalogueNamed(const char* name) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"") + name + "\"/>";
}

void saveRenamed(const QString& path, const char* name) {
    CatalogueDocument catalogue;
    catalogue.open(path);
    catalogue.topLevelElement().setAttribute(CatalogueElement::nameAttribute(), QString::fromLatin1(name));
    catalogue.save(path);
}

TEST_F(DurableSave, TheFolderOfTreeXmlIsSyncedOnceTheNewFileIsInPlace) {
    folder.write(QStringLiteral("tree.xml"), catalogueNamed("old"));
    const QString tree = folder.file(QStringLiteral("tree.xml"));
    watchSyncs(tree);
    saveRenamed(tree, "new");
    ASSERT_EQ(folder.read(QStringLiteral("tree.xml")), catalogueNamed("new"));
    ASSERT_FALSE(syncs().empty()) << "no folder was synced";
    EXPECT_EQ(syncs().back().folder, folder.path());
    EXPECT_EQ(syncs().back().fileThen, catalogueNamed("new"));
}

TEST_F(DurableSave, ThroughALinkTheFolderOfTheFileItselfIsSynced) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("real")));
    folder.write(QStringLiteral("real/tree.xml"), catalogueNamed("old"));
    const QString tree = folder.file(QStringLiteral("tree.xml"));
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("real/tree.xml")), tree));
    watchSyncs(folder.file(QStringLiteral("real/tree.xml")));
    saveRenamed(tree, "new");
    ASSERT_FALSE(syncs().empty()) << "no folder was synced";
    EXPECT_EQ(syncs().back().folder, folder.file(QStringLiteral("real")));
    EXPECT_EQ(syncs().back().fileThen, catalogueNamed("new"));
}

TEST_F(DurableSave, TheFolderOfANewDatabaseIsSyncedOnceItIsInPlace) {
    const QString database = folder.file(QStringLiteral("Database.dat"));
    watchSyncs(database);
    ASSERT_TRUE(DatabaseFileCreator::createIfMissing(database, QStringLiteral("CREATE TABLE t (a);")));
    ASSERT_FALSE(syncs().empty()) << "no folder was synced";
    EXPECT_EQ(syncs().back().folder, folder.path());
    EXPECT_TRUE(syncs().back().fileThen.startsWith("SQLite format 3")) << "synced before the rename";
}

// A lock file that a power cut could leave empty would keep earlier versions out: it is synced
// once it names its holder, and its folder after it.
TEST_F(DurableSave, TheLockFileIsSyncedOnceItNamesItsHolderAndItsFolderAfterIt) {
    const QString lockFile = folder.file(CollectionLock::fileName());
    QByteArrayList lockSyncs;
    fileSynced() = [&](const QString& synced) {
        if (synced == lockFile)
            lockSyncs << folder.read(CollectionLock::fileName());
    };
    watchSyncs(lockFile);
    CollectionLock lock(folder.path());
    ASSERT_EQ(lock.take(), CollectionLock::Outcome::Taken);
    const QByteArray holder = QByteArray::number(getpid()) + '\n';
    ASSERT_EQ(lockSyncs.size(), 1);
    EXPECT_TRUE(lockSyncs.first().startsWith(holder)) << lockSyncs.first().toStdString();
    ASSERT_FALSE(syncs().empty()) << "the folder was not synced";
    EXPECT_EQ(syncs().back().folder, folder.path());
    EXPECT_TRUE(syncs().back().fileThen.startsWith(holder));
}

} // namespace
} // namespace koravel
