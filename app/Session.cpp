// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Session.h"

#include "core/Error.h"
#include "core/collection/CollectionOpening.h"
#include "core/collection/StartupFolder.h"
#include "core/store/CollectionDatabase.h"
#include "gui/access/LoginDialog.h"
#include "gui/access/PasswordDialog.h"
#include "gui/application/Artwork.h"
#include "gui/application/MessageBox.h"
#include "gui/backup/BackupSettings.h"

#include <QFileInfo>

#include <QGuiApplication>
#include <QScreen>

namespace koravel {

Session::Session(Files files)
    : folder_(QFileInfo(files.databasePath).absolutePath()), store_(files.databasePath),
      mainWindow_(store_, {.treePath = files.treePath,
                           .accessGate =
                               [this] {
                                   loginDialog_->exec();
                                   return loginDialog_->accessGranted() && bringUpToDate();
                               },
                           .passwordChange = [this] { passwordDialog_->exec(); }}) {
    mainWindow_.setItemViewer(&viewer_);
    loginDialog_ = std::make_unique<LoginDialog>(
        store_, LoginDialog::Settings{Artwork::emblem().pixmap(41, 41), files.keyPath});
    passwordDialog_ = std::make_unique<PasswordDialog>(store_, PasswordDialog::Settings{files.keyPath});
}

Session::~Session() = default;

bool Session::bringUpToDate() {
    // The login reads the password code only, nothing of the schema, so the store sees the
    // upgraded database from its first use of it.
    try {
        const QString backups = BackupSettings::automaticFolder(folder_);
        // Before the upgrade's backup, which may need the room they take.
        CollectionOpening::removeLeftovers(folder_, backups);
        const std::optional<CollectionOpening::Upgrade> upgraded =
            CollectionOpening::upgrade(folder_, backups);
        // A database left as it is serves this run as a read-only one would.
        if (upgraded && !upgraded->problem.isEmpty())
            MessageBox::message(upgraded->problem);
        scanIndexes_.start();
    } catch (const Error& error) {
        MessageBox::message(error.message());
        return false;
    }
    discardLeftOverPictures();
    return true;
}

void Session::discardLeftOverPictures() {
    // The collection is the program's alone now: no editor of another run can still be open.
    try {
        store_.discardLeftOverPictures();
    } catch (const Error& error) {
        MessageBox::error(error.message());
    }
}

Session::Files Session::ofStartupFolder() {
    // keyPath is left out on purpose of the list, so its default, the key file beside the program,
    // applies.
    return {.treePath = StartupFolder::file(QStringLiteral("tree.xml")),
            .databasePath = CollectionDatabase::path()};
}

void Session::showMainWindow() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainWindow_.move(screen->availableGeometry().center() - mainWindow_.rect().center());
    mainWindow_.show();
}

} // namespace koravel
