// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/access/PasswordKey.h"
#include "core/store/CollectionStore.h"
#include "core/store/ScanIndexBackfill.h"
#include "gui/items/ItemViewer.h"
#include "gui/main/MainWindow.h"

#include <QString>

#include <memory>

namespace koravel {

class LoginDialog;
class PasswordDialog;

// The program's composition: the collection database and the windows, made in the program's
// order and joined as the program joins them. The main window is made first, then the item
// viewer it shows in its right-hand pane, then the login dialog that the main window's first
// showing runs and the password dialog that its "修改密码" button shows.
class Session {
public:
    struct Files {
        QString treePath;
        QString databasePath;
        // The key file the password codes are made under.
        QString keyPath = PasswordKey::besideProgramPath();
    };

    explicit Session(Files files);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The files of the collection in the folder the program started in.
    static Files ofStartupFolder();

    // Shows the main window in the middle of the screen. The login runs first; when it refuses,
    // the event loop is told to quit and the window never appears.
    void showMainWindow();

    CollectionStore& store() { return store_; }
    MainWindow& mainWindow() { return mainWindow_; }
    ItemViewer& itemViewer() { return viewer_; }
    LoginDialog& loginDialog() { return *loginDialog_; }
    PasswordDialog& passwordDialog() { return *passwordDialog_; }

private:
    // After the login: an older database is backed up and brought up to date before the
    // catalogue and the database are used. False, after telling the user why, when that fails.
    bool bringUpToDate();
    // The pictures an item editor of an earlier run added and never confirmed, the run having
    // ended without closing it, go; a failure is shown, and the program goes on.
    void discardLeftOverPictures();

    QString folder_;
    CollectionStore store_;
    // Indexes the photos an earlier version stored, once the database is brought up to date.
    ScanIndexBackfill scanIndexes_{store_};
    // Called on by the main window's start-up and button, so held from before it.
    std::unique_ptr<LoginDialog> loginDialog_;
    std::unique_ptr<PasswordDialog> passwordDialog_;
    MainWindow mainWindow_;
    // After mainWindow_, so that it goes first at the end, before the pane it sits in.
    ItemViewer viewer_;
};

} // namespace koravel
