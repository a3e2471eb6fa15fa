// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/SafetyNetShots.h"

#include "app/Session.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/DeletedItemNames.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/store/CollectionDatabase.h"
#include "core/text/Gbk.h"
#include "gui/backup/RecycleBinWindow.h"
#include "gui/widgets/ProgressWindow.h"
#include "tools/BlankLogin.h"
#include "tools/FileChoice.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace koravel {
namespace {

// Saves pictures of the backup progress, the recycle bin and the question asked before a restore,
// all from a small collection in a temporary folder. The collection holds more records than its
// tree lists, which gives the recycle bin something to show. For the last picture a real backup is
// made in a second folder, and a timer answers the modal windows that the restore action opens.
void save(QWidget& widget, const QString& path) {
    widget.grab().save(path);
}

// The catalogue keeps two items; three more records were deleted from it, two with their names noted.
void makeCollection(const QString& folder) {
    const QString database = QDir(folder).filePath(QStringLiteral("Database.dat"));
    CollectionDatabase::createIfMissing(database);
    {
        CollectionStore store(database);
        for (const char* number : {"QH-001", "FC-002", "TJ-003", "ZS-004", "YQ-005"}) {
            ItemRecord record;
            record.CPBH = QString::fromLatin1(number);
            store.writeItem(store.addPlaceholderItem(), record);
        }
    }
    // Of the five records the tree below lists only 1 and 2. Records 3 and 4 get a noted name,
    // while 5 is left without one, so both kinds of deleted item occur.
    DeletedItemNames::note(database, {{3, QStringLiteral("汉代铜镜")}, {4, QStringLiteral("紫砂壶（残）")}});
    QFile tree(QDir(folder).filePath(QStringLiteral("tree.xml")));
    tree.open(QIODevice::WriteOnly);
    tree.write(
        Gbk::encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"藏品目录\">"
                                   "<CollFload Name=\"瓷器\"><Coll Name=\"青花缠枝莲纹碗\" ID=\"1\"/>"
                                   "<Coll Name=\"粉彩花鸟盘\" ID=\"2\"/></CollFload></CollFload>")));
}

// Answers "从备份恢复…" as a user who looks and then declines: the chooser gets the archive, the
// question is saved and answered "否", so the collection stays as it is.
class RestoreAnswers {
public:
    // Looking starts at construction, so the object has to exist before the action that opens the
    // modal windows and outlive them. The timer is a member, so the looks end with it.
    RestoreAnswers(QString archive, QString shot) : archive_(std::move(archive)), shot_(std::move(shot)) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { look(); });
        timer_.start(10);
    }

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        // The timer goes on firing while a window stays open; comparing with the last one handled
        // keeps it from being answered twice.
        if (modal == nullptr || modal == last_ || !modal->isVisible())
            return;
        // Noted before acting, since accepting or clicking may run events and so another look. The
        // QPointer turns null when the window is destroyed, so a later window at the same address
        // still counts as new.
        last_ = modal;
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            chooseFile(*chooser, archive_);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            save(*box, shot_);
            // The picture is taken first because the click closes the box.
            box->button(QMessageBox::No)->click();
        }
    }

    QString archive_;
    QString shot_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

} // namespace

void saveSafetyNetWindows(const QDir& out) {
    QTemporaryDir folder;
    makeCollection(folder.path());

    Session session({.treePath = QDir(folder.path()).filePath(QStringLiteral("tree.xml")),
                     .databasePath = QDir(folder.path()).filePath(QStringLiteral("Database.dat"))});
    MainWindow& window = showPastBlankLogin(session);
    QApplication::processEvents();

    {
        ProgressWindow progress(QStringLiteral("正在备份收藏…"), &window);
        // Sets the bar to 42 percent by hand; no backup runs while this picture is taken.
        progress.progress()(0.42);
        QApplication::processEvents();
        save(progress, out.filePath(QStringLiteral("backup-progress.png")));
    }

    CatalogueDocument catalogue;
    catalogue.open(QDir(folder.path()).filePath(QStringLiteral("tree.xml")));
    RecycleBinWindow recycle(catalogue, session.store(), {}, &window);
    recycle.show();
    QApplication::processEvents();
    save(recycle, out.filePath(QStringLiteral("recycle-bin.png")));
    recycle.hide();

    QTemporaryDir backups;
    // An empty result means there is no archive to offer, and the restore picture is then left
    // out.
    const std::optional<BackupResult> made = CollectionBackup::toFolder(folder.path(), backups.path());
    if (made) {
        const RestoreAnswers answers(made->archive, out.filePath(QStringLiteral("restore-question.png")));
        window.findChild<QAction*>(QStringLiteral("actionRestore"))->trigger();
    }
    window.hide();
}

} // namespace koravel
