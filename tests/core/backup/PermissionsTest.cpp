// SPDX-License-Identifier: GPL-3.0-or-later

// Who may read a collection's files after each step that writes them whole: the steps never widen
// what the owner allowed, and what they make new is the owner's alone, whatever the umask.

#include "tests/core/backup/BackupFixture.h"

#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "core/backup/Compaction.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/store/CollectionDatabase.h"
#include "tests/core/backup/CraftedArchive.h"

#include <QFile>

#include <functional>
#include <sys/stat.h>

namespace koravel {
namespace {

// Runs the steps that write collection files and reads the resulting mode bits back with stat().
// The Permissions fixture holds a umask of 022 during each test, so a file created with the usual
// 0666 would show up as 0644. The parameterised suite sets a mode, runs one step and expects the
// same mode afterwards; the plain tests expect 0600 for files that did not exist before. A path
// that stat() cannot read yields 07777, which lies outside the 0777 mask and so equals no expected
// mode.
mode_t permissionsOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 07777;
    return status.st_mode & 0777;
}

// chmod() ignores the umask, so the file gets exactly `mode`. A failed assertion leaves only this
// helper, not the test that called it.
void setPermissions(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The umask of most desktops, which alone would make every new file readable by everyone.
class CommonUmask {
public:
    // umask() sets the new mask and returns the old one, which the destructor puts back. The mask
    // belongs to the whole process, so without that it would leak into later tests.
    CommonUmask() : previous_(::umask(022)) {}
    ~CommonUmask() { ::umask(previous_); }
    CommonUmask(const CommonUmask&) = delete;
    CommonUmask& operator=(const CommonUmask&) = delete;

private:
    mode_t previous_;
};

class Permissions : public test::BackupFixture {
protected:
    // A member, so it is in force before SetUp() runs and until after TearDown().
    CommonUmask umask;
};

// The steps that write a collection's files whole, each on the collection in `folder`, with
// `spare` a folder of its own for what the step leaves beside.
using Step = std::function<void(const QString& folder, const QString& spare)>;

// The archive holds the folder's own files, so the restore replaces them with the same collection
// and the modes are what is at stake. `spare` takes both this backup and the restore's safety
// backup.
void restoreOverItself(const QString& folder, const QString& spare) {
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(folder, spare);
    ASSERT_TRUE(backup);
    ASSERT_TRUE(CollectionRestore::restore(backup->archive, folder, spare));
}

void compact(const QString& folder, const QString& spare) {
    ASSERT_TRUE(Compaction::compact(folder, spare));
}

void saveCatalogue(const QString& folder, const QString&) {
    const QString tree = QDir(folder).filePath(QStringLiteral("tree.xml"));
    CatalogueDocument document;
    document.open(tree);
    // Changes the document so that what is saved differs from the file on disk. Database.dat takes
    // no part in this step.
    document.topLevelElement().setAttribute(QStringLiteral("Name"), QStringLiteral("改名"));
    ASSERT_TRUE(document.save(tree));
}

struct Replacing {
    // Becomes the test's name, so it must be unique and made of letters, digits and underscores.
    const char* what;
    mode_t before;
    Step step;
};

class PermissionsKept : public Permissions, public testing::WithParamInterface<Replacing> {};

TEST_P(PermissionsKept, ByTheFilesThatTakeThePlaceOfOthers) {
    setPermissions(tree(), GetParam().before);
    setPermissions(database(), GetParam().before);
    GetParam().step(collection, backups);
    // An ASSERT inside the step returns only from the step, so its failure has to be looked for
    // here before the modes are compared.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(permissionsOf(tree()), GetParam().before);
    EXPECT_EQ(permissionsOf(database()), GetParam().before);
}

// Under the umask of 022 a plainly created file would be 0644, which matches neither mode. 0640
// also catches a step that makes every file 0600 instead of keeping what was there.
INSTANTIATE_TEST_SUITE_P(Files, PermissionsKept,
                         testing::Values(Replacing{"RestoreOfPrivateFiles", 0600, restoreOverItself},
                                         Replacing{"RestoreOfFilesSharedWithAGroup", 0640, restoreOverItself},
                                         Replacing{"Compacting", 0640, compact},
                                         Replacing{"CatalogueSave", 0640, saveCatalogue}),
                         [](const testing::TestParamInfo<Replacing>& test) {
                             return std::string(test.param.what);
                         });

TEST_F(Permissions, ARestoreIntoAnEmptyFolderMakesPrivateFiles) {
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);
    // Not created here, so there are no earlier files whose mode the restore could take over.
    const QString restored = root.file(QStringLiteral("restored"));
    ASSERT_TRUE(CollectionRestore::restore(backup->archive, restored, root.file(QStringLiteral("safety"))));
    EXPECT_EQ(permissionsOf(QDir(restored).filePath(QStringLiteral("tree.xml"))), mode_t(0600));
    EXPECT_EQ(permissionsOf(QDir(restored).filePath(QStringLiteral("Database.dat"))), mode_t(0600));
}

TEST_F(Permissions, NewCollectionFilesAndBackupsArePrivate) {
    const QString fresh = root.file(QStringLiteral("fresh"));
    QDir().mkpath(fresh);
    const QString newTree = QDir(fresh).filePath(QStringLiteral("tree.xml"));
    const QString newDatabase = QDir(fresh).filePath(QStringLiteral("Database.dat"));
    CatalogueDocument document;
    // No file exists at this path yet; save() is what creates it.
    document.open(newTree);
    ASSERT_TRUE(document.save(newTree));
    ASSERT_TRUE(CollectionDatabase::createIfMissing(newDatabase));
    EXPECT_EQ(permissionsOf(newTree), mode_t(0600));
    EXPECT_EQ(permissionsOf(newDatabase), mode_t(0600));

    // The sources are made readable by everyone, so an archive that merely copied their mode would
    // be 0644 and fail below.
    setPermissions(tree(), 0644);
    setPermissions(database(), 0644);
    const std::optional<BackupResult> inFolder = CollectionBackup::toFolder(collection, backups);
    const std::optional<BackupResult> inFile =
        CollectionBackup::toFile(collection, root.file(QStringLiteral("mine.zip")));
    ASSERT_TRUE(inFolder && inFile);
    EXPECT_EQ(permissionsOf(inFolder->archive), mode_t(0600));
    EXPECT_EQ(permissionsOf(inFile->archive), mode_t(0600));
    // What an unzip by hand makes of the members.
    for (const auto& [member, permissions] : test::memberPermissions(inFolder->archive))
        EXPECT_EQ(permissions, 0600u) << member.toStdString();
}

} // namespace
} // namespace koravel
