// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Application.h"

#include "app/Session.h"
#include "core/Error.h"
#include "core/collection/CollectionLock.h"
#include "core/collection/CollectionOpening.h"
#include "core/collection/StartupFolder.h"
#include "gui/widgets/KoravelApplication.h"
#include "gui/widgets/MessageBox.h"

#include <QTimer>

namespace koravel {

int runApplication(int argc, char** argv) {
    // The collection's files are those of the folder the program was started in, for the whole run.
    StartupFolder::capture();
    KoravelApplication app(argc, argv);
    KoravelApplication::useProgramFont();

    // Before the login, so that a second start in the folder ends before it reads or writes
    // anything; held until the program ends, after the last save.
    CollectionLock lock(StartupFolder::path());
    if (lock.take() == CollectionLock::Outcome::InUse) {
        MessageBox::message(QStringLiteral("这个收藏已在另一个窗口中打开"));
        return collectionInUseExitCode;
    }
    // A restore cut short is finished or undone before the login reads the password code: the
    // two files must be those of one collection.
    try {
        CollectionOpening::settleRestore(StartupFolder::path());
    } catch (const Error& error) {
        MessageBox::message(error.message());
        return collectionUnsettledExitCode;
    }

    Session session(Session::ofStartupFolder());
    // The event loop shows the main window, so that a start-up that ends the program ends the loop.
    QTimer::singleShot(0, &session.mainWindow(), [&session] { session.showMainWindow(); });
    return app.exec();
}

} // namespace koravel
