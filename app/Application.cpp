// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Application.h"

#include "app/Session.h"
#include "core/Error.h"
#include "core/collection/CollectionLock.h"
#include "core/collection/CollectionOpening.h"
#include "core/collection/StartupFolder.h"
#include "gui/application/KoravelApplication.h"
#include "gui/application/MessageBox.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

namespace koravel {
namespace {

// Whether the command line asks for the usage. The program takes no arguments of its own; Qt's
// (-platform and the like) pass through to the application object.
bool asksForUsage(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--help") == 0 || std::strcmp(argv[index], "-h") == 0)
            return true;
    }
    return false;
}

void printUsage() {
    std::fputs(
        "用法 / usage: koravel\n"
        "在当前文件夹中打开收藏（tree.xml 和 Database.dat）；没有别的参数。\n"
        "Opens the collection in the current folder (tree.xml and Database.dat); it takes no other "
        "arguments.\n"
        "koravel-cli --help: 不用窗口处理收藏的命令 / the commands that work on a collection without the "
        "windows\n",
        stdout);
}

} // namespace

int runApplication(int argc, char** argv) {
    // Before anything needs a display.
    if (asksForUsage(argc, argv)) {
        printUsage();
        return 0;
    }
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
