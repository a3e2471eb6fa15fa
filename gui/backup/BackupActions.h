// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/backup/CollectionChanges.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace koravel {

// The main window's backup commands: "备份…" into a folder the user picks, "从备份恢复…",
// "压缩数据库", the offer to compact when much of the database is unused, and the automatic
// backup when the program closes after changes.
class BackupActions {
public:
    struct Host {
        // The folder of tree.xml and Database.dat.
        QString collectionFolder;
        // Lets go of the collection's files before they are replaced or rewritten: the item
        // viewer closed, the database connection closed (the next use opens it again).
        std::function<void()> release;
        // Reads the collection again from its files, after a restore (or a restore that failed).
        std::function<void()> reload;
        // After the database was rewritten in place (a compacting, done or not): the views read
        // it again.
        std::function<void()> rewritten;
        // The rows the program changed through its store (CollectionStore::rowsChanged).
        std::function<qint64()> rowsChanged;
        // Waits until every change of the catalogue is in tree.xml, which the window writes on a
        // thread of its own: a backup reads the file.
        std::function<void()> finishSaving;
    };

    // The commands the menus offer: actionBackup, actionRestore and actionCompact.
    struct Actions {
        QAction* backup;
        QAction* restore;
        QAction* compact;
    };

    BackupActions(QWidget* window, Host host);
    ~BackupActions();

    const Actions& actions() const { return actions_; }

    void backup();
    void restore();
    void compact();
    // Tells the backup on closing of a change the files do not show: a catalogue saved, records
    // removed on a connection of their own.
    void collectionChanged();
    // After records were removed: when more than a quarter of the database file is unused, asks
    // whether to compact it now; once a run, so that declining is not asked again and again.
    void offerCompact();

    // Once the collection is open: from here on its files are watched for changes.
    void collectionOpened();
    // When the program closes: the day's automatic backup, when there were changes and none was
    // made today, and the rotation of the old ones. A failure is told; the program closes anyway.
    void programClosing();

private:
    QWidget* window_;
    Host host_;
    Actions actions_;
    std::unique_ptr<CollectionChanges> changes_;
    bool compactOffered_ = false;
};

} // namespace koravel
