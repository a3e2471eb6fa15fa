#include "app/Application.h"

#include "gui/access/LoginDialog.h"
#include "gui/access/PasswordDialog.h"
#include "gui/main/Artwork.h"
#include "gui/main/MainWindow.h"
#include "core/collection/CollectionLock.h"
#include "gui/widgets/KoravelApplication.h"
#include "gui/widgets/MessageBox.h"
#include "core/collection/StartupFolder.h"
#include "core/store/CollectionDatabase.h"
#include "gui/items/ItemViewer.h"

#include <QScreen>
#include <QTimer>

#include <memory>

namespace koravel {

int runApplication(int argc, char** argv) {
    // The collection's files are those of the folder the program was started in, for the whole run.
    StartupFolder::capture();
    KoravelApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    // Before the login, so that a second start in the folder ends before it reads or writes
    // anything; held until the program ends, after the last save.
    CollectionLock lock(StartupFolder::path());
    if (lock.take() == CollectionLock::Outcome::InUse) {
        MessageBox::message(QStringLiteral("这个收藏已在另一个窗口中打开"));
        return collectionInUseExitCode;
    }

    // The main window is made first, then the item viewer and the two dialogs. The dialogs are
    // called on by the main window's start-up and button, so they are held from before it.
    std::unique_ptr<TfLogin> fLogin;
    std::unique_ptr<Tfchangepas> fchangepas;
    TForm1 Form1({.treePath = StartupFolder::file(QStringLiteral("tree.xml")),
                  .databasePath = CollectionDatabase::path(),
                  .accessGate =
                      [&fLogin] {
                          fLogin->exec();
                          return fLogin->AccessGranted;
                      },
                  .passwordChange = [&fchangepas] { fchangepas->exec(); }});
    // Declared after Form1 so that it goes first at the end, before the pane it sits in.
    Tfcollectshow fcollectshow;
    Form1.setItemViewer(&fcollectshow);
    fLogin = std::make_unique<TfLogin>(
        TfLogin::Settings{CollectionDatabase::path(), Artwork::emblem().pixmap(41, 41)});
    fchangepas = std::make_unique<Tfchangepas>(Tfchangepas::Settings{CollectionDatabase::path()});

    // The event loop shows the main window, so that a start-up that ends the program ends the loop.
    QTimer::singleShot(0, &Form1, [&Form1] {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            Form1.move(screen->availableGeometry().center() - Form1.rect().center());
        Form1.show();
    });
    return app.exec();
}

} // namespace koravel
