// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's backups, restore, recycle bin and compacting, as a user drives them.

#include "core/backup/ArchiveNames.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionVerifier.h"
#include "core/backup/DatabaseFiles.h"
#include "core/database/DatabaseFileCreator.h"
#include "core/database/SqliteCalls.h"
#include "core/store/CollectionSchema.h"
#include "gui/application/ProgramSettings.h"
#include "gui/backup/BackupSettings.h"
#include "tests/core/backup/CraftedArchive.h"
#include "tests/core/backup/SampleCollection.h"
#include "tests/gui/main/MainWindowFixture.h"
#include "tests/support/core/OlderDatabase.h"
#include "tests/support/gui/FileChoice.h"
#include "tests/support/gui/MainLoop.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// The standard-named archives of a folder.
QStringList archivesIn(const QString& folder) {
    // entryList() gives nothing for a folder that does not exist, so callers can count archives
    // without first checking that a backup has created the folder. Files whose name stampOf()
    // cannot read are passed over.
    QStringList archives;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (ArchiveNames::stampOf(name))
            archives << QDir(folder).filePath(name);
    return archives;
}

// The returned step runs later, when the dialog is open, so `startedIn` has to outlive the
// ModalAnswerer that holds it; null means the starting folder is not wanted. It is noted before
// the choice, which may move the dialog to another folder.
ModalAnswerer::Step chooseFile(const QString& path, QString* startedIn = nullptr) {
    return [path, startedIn](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        if (startedIn != nullptr)
            *startedIn = dialog->directory().absolutePath();
        chooseInFileDialog(dialog, path);
    };
}

// The program's windows on smallCatalogue(): 粉彩盘 (ID 1, with a picture) and 铜镜 (ID 2) have
// their records, and record 3 is one that no node refers to, with a large picture.
class SafetyNet : public testing::Test {
protected:
    // The window in `f` already exists here, as members are built before SetUp() runs. The three
    // inserts take IDs 1, 2 and 3 in that order, which ties the first two to the nodes of
    // smallCatalogue(). The 600000 bytes of q.jpg make record 3 most of the database file, and the
    // tests on compacting count on that.
    void SetUp() override {
        programSettings().clear();
        runSql(f.databasePath(),
               QStringLiteral("insert into collinfo (CPBH) values ('FC-1'), ('TJ-1'), ('OLD-3')"));
        runSql(f.databasePath(), QStringLiteral("insert into pic (collid, FileName, exc, pic) values "
                                                "(1, 'p.wmf', NULL, zeroblob(2000)), "
                                                "(3, 'q.jpg', 'jpg', randomblob(600000))"));
    }
    // programSettings() is shared by the tests of the process, so what one of them sets would
    // otherwise still be set in the next.
    void TearDown() override { programSettings().clear(); }

    QString collection() { return f.folder().path(); }
    QString automaticFolder() { return f.folder().file(QStringLiteral("备份")); }
    // The answer is queued before the click because the confirmation is modal: click() returns
    // only after it has been answered. A failed ASSERT in here leaves just this helper, and the
    // calling test goes on.
    void deleteItem(const QStringList& path) {
        f.click(f.node(path));
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes);
        f.button("colldelete")->click();
        ASSERT_TRUE(answers.waitDone());
    }

    MainWindowFixture f{smallCatalogue()};
};

TEST_F(SafetyNet, TheActionsAreInTheMenusWhereAUserLooks) {
    const struct {
        const char* menu;
        const char* action;
        QString text;
    } entries[] = {{"menuFile", "actionBackup", QStringLiteral("备份…")},
                   {"menuFile", "actionRestore", QStringLiteral("从备份恢复…")},
                   {"menuView", "actionRecycleBin", QStringLiteral("回收站")},
                   {"menuTools", "actionCompact", QStringLiteral("压缩数据库")}};
    for (const auto& entry : entries) {
        QAction* action = f.action(entry.action);
        EXPECT_EQ(action->text(), entry.text);
        EXPECT_TRUE(f.control<QMenu>(entry.menu)->actions().contains(action)) << entry.action;
    }
    EXPECT_EQ(f.control<QMenu>("menuFile")->actions().last()->objectName(), QStringLiteral("actionQuit"));
}

// "备份…" asks for a folder, starting in the automatic backups' folder, then in the one chosen
// last; the archive there passes the check, and the message says what it holds.
TEST_F(SafetyNet, BackupGoesIntoTheChosenFolderWhichIsRemembered) {
    QTemporaryDir target;
    QString startedIn;
    ModalAnswerer answers;
    answers.then(chooseFile(target.path(), &startedIn)).answer(QMessageBox::Ok);
    f.action("actionBackup")->trigger();
    ASSERT_TRUE(answers.waitDone());

    EXPECT_EQ(startedIn, QFileInfo(collection()).absoluteFilePath()) << "备份 is made only by a backup";
    const QStringList archives = archivesIn(target.path());
    ASSERT_EQ(archives.size(), 1);
    EXPECT_TRUE(CollectionVerifier::archive(archives.first()).ok());
    EXPECT_TRUE(answers.texts().first().startsWith(QStringLiteral("备份完成")))
        << answers.texts().first().toStdString();
    EXPECT_TRUE(answers.texts().first().contains(QDir::toNativeSeparators(archives.first())));
    // The database holds three records and two pictures. Record 3 has no node in the tree, so it
    // and q.jpg are left out of the count: 2 items and 1 picture.
    EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("藏品 2 件，图片 1 张")));
    EXPECT_EQ(BackupSettings::chosenFolder(), target.path());

    ModalAnswerer again;
    again.then(chooseFile(target.path(), &startedIn)).answer(QMessageBox::Ok);
    f.action("actionBackup")->trigger();
    ASSERT_TRUE(again.waitDone());
    EXPECT_EQ(startedIn, target.path());
    // The second backup follows at once, yet needs a name of its own; were it to reuse the first
    // one's, the folder would still hold a single archive.
    EXPECT_EQ(archivesIn(target.path()).size(), 2);
}

// Cancelled in its progress window, a backup leaves nothing in the folder.
TEST_F(SafetyNet, ACancelledBackupLeavesNoFile) {
    // Counting from 1 while i is below 60 gives 60 rows of 400000 random bytes, about 24 MB that
    // hardly compress, so there is still work left when the progress window appears and is
    // cancelled.
    runSql(f.databasePath(),
           QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<60) "
                          "insert into pic (collid, FileName, exc, pic) "
                          "select 1, 'big.jpg', 'jpg', randomblob(400000) from n"));
    QTemporaryDir target;
    QString doing;
    ModalAnswerer answers;
    answers.then(chooseFile(target.path()))
        .duringProgress([&doing](QWidget* widget) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            ASSERT_NE(progress, nullptr);
            doing = progress->labelText();
            progress->cancel();
        })
        .answer(QMessageBox::Ok);
    f.action("actionBackup")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(doing, QStringLiteral("正在备份收藏…"));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("备份已取消")});
    // Hidden entries count too, so a half-written file under a dot name would be found; without
    // NoDotAndDotDot the list would never be empty.
    EXPECT_TRUE(
        QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The restore shows what the archive holds before anything changes; Yes backs the present
// collection up, replaces both files and shows the restored catalogue in the running program.
TEST_F(SafetyNet, RestoreShowsTheManifestThenReplacesAndReloadsTheCollection) {
    QTemporaryDir elsewhere;
    const QString archive = elsewhere.filePath(QStringLiteral("旧.zip"));
    // The archive lies outside the collection, so the one counted in 备份 at the end can only come
    // from the restore.
    ASSERT_TRUE(CollectionBackup::toFile(collection(), archive));
    const QByteArray archivedTree = f.folder().read(QStringLiteral("tree.xml"));
    const QList<QByteArray> archivedRows = tableRows(f.databasePath());
    // One change hits the tree and the other the database, so a restore that brought back just one
    // of the two files would be noticed.
    deleteItem({QStringLiteral("铜镜")});
    runSql(f.databasePath(), QStringLiteral("update collinfo set CPBH='changed' where ID=1"));
    ASSERT_FALSE(f.childNames(f.node({})).contains(QStringLiteral("铜镜")));

    QString question;
    ModalAnswerer answers;
    answers.then(chooseFile(archive))
        .then([&question](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            question = box->text();
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            box->button(QMessageBox::Yes)->click();
        })
        .answer(QMessageBox::Ok);
    f.action("actionRestore")->trigger();
    ASSERT_TRUE(answers.waitDone());

    // The present tree has lost 铜镜 and holds one item, so a count of 2 shows that the figures come
    // from the archive.
    EXPECT_TRUE(question.contains(QStringLiteral("藏品：2 件\n图片：1 张"))) << question.toStdString();
    EXPECT_TRUE(
        question.contains(QStringLiteral("备份时间：%1").arg(QDate::currentDate().toString(Qt::ISODate))))
        << question.toStdString();
    EXPECT_TRUE(answers.texts().last().startsWith(QStringLiteral("已从备份恢复")))
        << answers.texts().last().toStdString();
    EXPECT_EQ(f.folder().read(QStringLiteral("tree.xml")), archivedTree);
    EXPECT_EQ(tableRows(f.databasePath()), archivedRows);
    EXPECT_EQ(f.childNames(f.node({})), (QStringList{QStringLiteral("瓷器"), QStringLiteral("铜镜")}));
    EXPECT_EQ(archivesIn(automaticFolder()).size(), 1) << "the safety backup";
    // The store reads the restored database.
    f.click(f.node({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")}));
    // "changed" here would mean that the window still reads the database that was replaced.
    EXPECT_EQ(f.control<QLineEdit>("CPBH")->text(), QStringLiteral("FC-1"));
}

// The restored catalogue opens as the user left the tree: the categories open, the focus on the
// same item, shown from the restored database.
TEST_F(SafetyNet, RestoreKeepsTheOpenCategoriesAndTheFocus) {
    QTemporaryDir elsewhere;
    const QString archive = elsewhere.filePath(QStringLiteral("旧.zip"));
    ASSERT_TRUE(CollectionBackup::toFile(collection(), archive));
    // The archive keeps FC-1 and the live database now says "changed", so the field tells which of
    // the two is on show.
    runSql(f.databasePath(), QStringLiteral("update collinfo set CPBH='changed' where ID=1"));
    f.click(f.node({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")}));
    MainWindowFixture::settle();
    ASSERT_EQ(f.control<QLineEdit>("CPBH")->text(), QStringLiteral("changed"));

    ModalAnswerer answers;
    answers.then(chooseFile(archive)).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
    f.action("actionRestore")->trigger();
    ASSERT_TRUE(answers.waitDone());
    MainWindowFixture::settle();

    // The node is found anew by its place, since the restore loads the catalogue again and a
    // pointer from before need not belong to the present tree.
    VirtualNode* porcelain = f.tree().rootNode(0)->child(0);
    EXPECT_TRUE(f.tree().isExpanded(porcelain));
    ASSERT_NE(f.tree().focusedNode(), nullptr);
    EXPECT_EQ(f.data(f.tree().focusedNode())->Name, QStringLiteral("粉彩盘"));
    EXPECT_TRUE(f.viewer().isVisible());
    EXPECT_EQ(f.control<QLineEdit>("CPBH")->text(), QStringLiteral("FC-1"));
    EXPECT_TRUE(f.button("colldelete")->isEnabled());
}

// An archive of an older program whose upgrade cannot be backed up (the backup folder the
// settings name is a file): the restored collection is used as it is, and the restore's message
// says so.
TEST_F(SafetyNet, ARestoredOlderDatabaseThatCannotBeBackedUpIsUsedAsItIs) {
    QTemporaryDir elsewhere;
    const QString older = elsewhere.filePath(QStringLiteral("older"));
    QDir().mkpath(older);
    // The database is made with a schema that stops at previewsMarked, so opening it after the
    // restore calls for an upgrade.
    DatabaseFileCreator::createIfMissing(QDir(older).filePath(QStringLiteral("Database.dat")),
                                         schemaBeforeTheRecords(CollectionSchema::previewsMarked));
    writeFileBytes(QDir(older).filePath(QStringLiteral("tree.xml")),
                   f.folder().read(QStringLiteral("tree.xml")));
    const QString archive = elsewhere.filePath(QStringLiteral("旧.zip"));
    ASSERT_TRUE(CollectionBackup::toFile(older, archive));
    // No archive can be created below a path that is a file. The setting is filed under the live
    // collection, not under `older`, because that is where the restored database ends up.
    const QString notAFolder = elsewhere.filePath(QStringLiteral("不是文件夹"));
    writeFileBytes(notAFolder, "x");
    BackupSettings::setAutomaticFolder(collection(), notAFolder);

    ModalAnswerer answers;
    answers.then(chooseFile(archive)).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
    f.action("actionRestore")->trigger();
    ASSERT_TRUE(answers.waitDone());
    const QString told = answers.texts().last();
    EXPECT_TRUE(told.startsWith(QStringLiteral("已从备份恢复"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("按原样使用数据库"))) << told.toStdString();
    // The version is read straight from the file: still previewsMarked means that the upgrade did
    // not raise it.
    const SqliteDatabase db = sqlite::openExisting(f.databasePath());
    EXPECT_EQ(DatabaseFiles::number(db.get(), QStringLiteral("PRAGMA user_version")),
              CollectionSchema::previewsMarked);
}

TEST_F(SafetyNet, RestoreRefusesADamagedArchiveWithNothingChanged) {
    QTemporaryDir elsewhere;
    const QString archive = elsewhere.filePath(QStringLiteral("坏.zip"));
    // The bytes begin like a ZIP entry, so a look at the signature alone would not turn the file
    // away. The space after \x04 also ends the hex escape.
    writeFileBytes(archive, QByteArray("PK\x03\x04 not an archive"));
    const QByteArray tree = f.folder().read(QStringLiteral("tree.xml"));
    const QList<QByteArray> rows = tableRows(f.databasePath());
    QString error;
    ModalAnswerer answers;
    // The error stands where the question would otherwise come; no Yes is queued, because nothing
    // should be asked about an archive that cannot be read.
    answers.then(chooseFile(archive)).then([&error](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        error = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    f.action("actionRestore")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(f.folder().read(QStringLiteral("tree.xml")), tree);
    EXPECT_EQ(tableRows(f.databasePath()), rows);
    // No 备份 means the archive was refused before a safety backup was begun.
    EXPECT_FALSE(QFileInfo::exists(automaticFolder()));
}

// Deleting an item and a category notes their names; the recycle bin lists them with the older
// orphan as "未命名", puts one back under the category picked, and purges another after a backup,
// then offers to compact the database the purge left mostly empty.
TEST_F(SafetyNet, TheRecycleBinListsPutsBackAndPurges) {
    // 铜镜 goes first, then 瓷器 with 粉彩盘 inside it, which leaves both named records without a node.
    deleteItem({QStringLiteral("铜镜")});
    f.click(f.node({QStringLiteral("瓷器")}));
    ModalAnswerer deleting;
    deleting.answer(QMessageBox::Yes);
    f.button("deletefload")->click();
    ASSERT_TRUE(deleting.waitDone());
    // Taken after the deletions, which leave the records in the database, so the later drop is due
    // to purging and compacting.
    const qint64 sizeBefore = QFileInfo(f.databasePath()).size();

    QStringList listed, deletedTimes, pictureCounts, numbers, afterRestore;
    QStringList categories;
    ModalAnswerer answers;
    // The first step drives the whole recycle bin window. Its clicks open further windows, and
    // those are answered by the steps queued behind it while the first is still running. The order
    // is therefore the category to put back under, the purge's question and result, then the
    // compacting's question and result.
    answers
        .then([&](QWidget* widget) {
            EXPECT_EQ(widget->objectName(), QStringLiteral("frecycle"));
            auto* list = control<QTreeWidget>(widget, "RecycleList");
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                listed << list->topLevelItem(row)->text(0);
                numbers << list->topLevelItem(row)->text(1);
                deletedTimes << list->topLevelItem(row)->text(2);
                pictureCounts << list->topLevelItem(row)->text(3);
            }
            // Row 1 is 铜镜 the first time. Once it is put back the rows are 粉彩盘 and 未命名, so row 1
            // is then the orphan OLD-3. Row numbers taken before the restore do not hold after it.
            list->topLevelItem(1)->setSelected(true);
            control<QPushButton>(widget, "RestoreButton")->click();
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                afterRestore << list->topLevelItem(row)->text(0);
            // Clearing first leaves one row selected, so the purge cannot take another along.
            list->clearSelection();
            list->topLevelItem(1)->setSelected(true);
            control<QPushButton>(widget, "PurgeButton")->click();
            control<QPushButton>(widget, "CloseButton")->click();
        })
        .then([&categories](QWidget* widget) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            categories = dialog->comboBoxItems();
            dialog->setTextValue(QStringLiteral("藏品目录"));
            dialog->accept();
        })
        .answer(QMessageBox::Yes)
        .answer(QMessageBox::Ok)
        .answer(QMessageBox::Yes)
        .answer(QMessageBox::Ok);
    f.action("actionRecycleBin")->trigger();
    ASSERT_TRUE(answers.waitDone());

    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("粉彩盘"), QStringLiteral("铜镜"), QStringLiteral("未命名")}));
    EXPECT_EQ(numbers,
              (QStringList{QStringLiteral("FC-1"), QStringLiteral("TJ-1"), QStringLiteral("OLD-3")}));
    // A time is noted when the program deletes an item; OLD-3 was never deleted through it and has
    // none.
    EXPECT_FALSE(deletedTimes[0].isEmpty());
    EXPECT_TRUE(deletedTimes[2].isEmpty());
    EXPECT_EQ(pictureCounts, (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")}));
    // 瓷器 was deleted: the root is the only category left.
    EXPECT_EQ(categories, QStringList{QStringLiteral("藏品目录")});
    EXPECT_EQ(afterRestore, (QStringList{QStringLiteral("粉彩盘"), QStringLiteral("未命名")}));
    EXPECT_EQ(f.childNames(f.node({})), QStringList{QStringLiteral("铜镜")});
    // The node comes back with its old ID 2 and so refers to the record it had before.
    EXPECT_TRUE(f.treeFile().contains(QStringLiteral("<Coll Name=\"铜镜\" ID=\"2\"/>")))
        << f.treeFile().toStdString();

    const QStringList texts = answers.texts();
    // The recycle bin and the category dialog add no text: six steps, but four message texts.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("彻底删除选中的 1 件藏品"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("已彻底删除 1 件藏品"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].contains(QStringLiteral("现在压缩数据库吗"))) << texts[2].toStdString();
    EXPECT_TRUE(texts[3].startsWith(QStringLiteral("数据库已压缩"))) << texts[3].toStdString();
    // SQLite normally keeps the pages freed by a delete inside the file, so the purge alone would
    // not halve it; that takes the compacting.
    EXPECT_LT(QFileInfo(f.databasePath()).size(), sizeBefore / 2);
    // The purge and the compacting each backed up first.
    EXPECT_EQ(archivesIn(automaticFolder()).size(), 2);
    const QList<QByteArray> rows = tableRows(f.databasePath());
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(), [](const QByteArray& row) { return row.contains("OLD-3"); }),
        0);
    // FC-1 was neither put back nor purged, so its record has to survive both the purge and the
    // compacting.
    EXPECT_EQ(
        std::count_if(rows.begin(), rows.end(), [](const QByteArray& row) { return row.contains("FC-1"); }),
        1);
}

// Putting records back from the recycle bin makes the tree anew; what was open stays open.
TEST_F(SafetyNet, PuttingBackFromTheRecycleBinKeepsTheOpenCategoriesOpen) {
    deleteItem({QStringLiteral("铜镜")});
    f.tree().setExpanded(f.node({QStringLiteral("瓷器")}), true);
    ModalAnswerer answers;
    answers
        .then([](QWidget* widget) {
            auto* list = control<QTreeWidget>(widget, "RecycleList");
            // The row is chosen by its name, and the others are deselected, so the step does not
            // depend on the order of the list.
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                list->topLevelItem(row)->setSelected(list->topLevelItem(row)->text(0) ==
                                                     QStringLiteral("铜镜"));
            control<QPushButton>(widget, "RestoreButton")->click();
            control<QPushButton>(widget, "CloseButton")->click();
        })
        .then([](QWidget* widget) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            dialog->setTextValue(QStringLiteral("藏品目录"));
            dialog->accept();
        });
    f.action("actionRecycleBin")->trigger();
    ASSERT_TRUE(answers.waitDone());
    MainWindowFixture::settle();

    // child(0) below is 瓷器 only if the order is as checked here, hence the ASSERT.
    ASSERT_EQ(f.childNames(f.node({})), (QStringList{QStringLiteral("瓷器"), QStringLiteral("铜镜")}));
    EXPECT_TRUE(f.tree().isExpanded(f.tree().rootNode(0)->child(0)));
}

// The purge and the compacting it offers let go of the database and rewrite it; the item the
// focus is on is shown again once they are done, read from the database as it is now.
TEST_F(SafetyNet, TheFocusedItemIsShownAgainAfterAPurgeAndACompacting) {
    // 铜镜 keeps its node and the orphan is the one record to purge, so the focused item itself is
    // untouched by what follows.
    f.click(f.node({QStringLiteral("铜镜")}));
    MainWindowFixture::settle();
    ASSERT_TRUE(f.viewer().isVisible());
    ModalAnswerer answers;
    answers
        .then([](QWidget* widget) {
            auto* list = control<QTreeWidget>(widget, "RecycleList");
            ASSERT_EQ(list->topLevelItemCount(), 1);
            list->topLevelItem(0)->setSelected(true);
            control<QPushButton>(widget, "PurgeButton")->click();
            control<QPushButton>(widget, "CloseButton")->click();
        })
        .answer(QMessageBox::Yes)
        .answer(QMessageBox::Ok)
        .answer(QMessageBox::Yes)
        .answer(QMessageBox::Ok);
    f.action("actionRecycleBin")->trigger();
    ASSERT_TRUE(answers.waitDone());
    // The checks below mean little unless the database was really rewritten, so the test stops
    // here if it was not.
    ASSERT_TRUE(answers.texts()[3].startsWith(QStringLiteral("数据库已压缩")))
        << answers.texts()[3].toStdString();
    MainWindowFixture::settle();

    EXPECT_TRUE(f.viewer().isVisible());
    EXPECT_FALSE(f.control<QLabel>("Image1")->isVisible());
    EXPECT_EQ(f.control<QLineEdit>("CPBH")->text(), QStringLiteral("TJ-1"));
}

// Closing after a change makes the day's backup in the automatic folder, or in the one the
// settings name, with a progress window while it runs; closing without one makes none.
TEST_F(SafetyNet, ClosingAfterChangesMakesTheDaysBackup) {
    QString doing;
    // The progress step is part of the queue, so a close that showed no progress window would
    // leave answers.done() false.
    const auto closeWindow = [this, &doing] {
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes).duringProgress([&doing](QWidget* widget) {
            doing = qobject_cast<QProgressDialog*>(widget)->labelText();
        });
        EXPECT_TRUE(quitsInMainLoop([this] { f.window().close(); }, [&answers] { return answers.done(); }));
    };
    {
        // This second collection is closed with nothing changed. Its closing question is answered
        // with Yes as well, but no duringProgress step is queued and 备份 must not appear.
        MainWindowFixture unchanged(smallCatalogue());
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes);
        EXPECT_TRUE(quitsInMainLoop([&unchanged] { unchanged.window().close(); },
                                    [&answers] { return answers.done(); }));
        EXPECT_FALSE(QFileInfo::exists(unchanged.folder().file(QStringLiteral("备份"))));
    }
    QTemporaryDir named;
    BackupSettings::setAutomaticFolder(collection(), named.path());
    deleteItem({QStringLiteral("铜镜")});
    closeWindow();
    const QStringList archives = archivesIn(named.path());
    ASSERT_EQ(archives.size(), 1);
    EXPECT_TRUE(CollectionVerifier::archive(archives.first()).ok());
    // A named folder replaces the default one; the backup is not made in both.
    EXPECT_FALSE(QFileInfo::exists(automaticFolder()));
    EXPECT_EQ(doing, QStringLiteral("正在备份收藏…"));
}

// The backup taken before a compacting is not the day's: the close after the day's last change
// still makes it, holding that change, and the compacting's backup stays beside it.
TEST_F(SafetyNet, ClosingMakesTheDaysBackupWhateverBackupsCameBeforeThatDay) {
    // Compacting started from the menu asks nothing beforehand; one message at the end is all
    // there is to answer.
    ModalAnswerer compacting;
    compacting.answer(QMessageBox::Ok);
    f.action("actionCompact")->trigger();
    ASSERT_TRUE(compacting.waitDone());
    ASSERT_EQ(archivesIn(automaticFolder()).size(), 1);

    // The deletion comes after the first archive, so that archive cannot stand in for the day's
    // backup.
    deleteItem({QStringLiteral("铜镜")});
    ModalAnswerer closing;
    closing.answer(QMessageBox::Yes);
    EXPECT_TRUE(quitsInMainLoop([this] { f.window().close(); }, [&closing] { return closing.done(); }));

    QStringList archives = archivesIn(automaticFolder());
    ASSERT_EQ(archives.size(), 2);
    // Sorted by the stamp in the name, so the first is the compacting's and the last the close's.
    // archivesIn() keeps only names that stampOf() can read, so the optional dereferenced here has
    // a value.
    std::sort(archives.begin(), archives.end(), [](const QString& a, const QString& b) {
        return *ArchiveNames::stampOf(QFileInfo(a).fileName()) <
               *ArchiveNames::stampOf(QFileInfo(b).fileName());
    });
    EXPECT_FALSE(CheckedArchive::readManifest(archives.first()).daily);
    EXPECT_TRUE(CheckedArchive::readManifest(archives.last()).daily);
    EXPECT_FALSE(f.treeFile().contains(QStringLiteral("铜镜")));
    // 铜镜 is gone from the tree on disk, so equal bytes show that the day's archive holds the last
    // change.
    for (const auto& [name, bytes] : readMembers(archives.last())) {
        if (name == QStringLiteral("tree.xml")) {
            EXPECT_EQ(bytes, fileBytes(f.folder().file(QStringLiteral("tree.xml"))));
        }
    }
}

TEST_F(SafetyNet, CompactBacksUpFirstAndTellsTheSizes) {
    runSql(f.databasePath(), QStringLiteral("delete from pic where collid=3"));
    // Measured after the delete, so the drop in size checked below is the compacting's doing and
    // not the delete's.
    const qint64 before = QFileInfo(f.databasePath()).size();
    ModalAnswerer answers;
    answers.answer(QMessageBox::Ok);
    f.action("actionCompact")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_TRUE(answers.texts().first().startsWith(QStringLiteral("数据库已压缩：压缩前 ")))
        << answers.texts().first().toStdString();
    EXPECT_LT(QFileInfo(f.databasePath()).size(), before);
    EXPECT_EQ(archivesIn(automaticFolder()).size(), 1);
}

} // namespace
} // namespace koravel::test
