#include "app/Application.h"

#include "access/LoginDialog.h"
#include "access/PasswordDialog.h"
#include "app/Artwork.h"
#include "app/MainWindow.h"
#include "platform/KoravelApplication.h"
#include "platform/StartupFolder.h"
#include "store/CollectionDatabase.h"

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

    // The main window is made first; the dialogs it calls on are made right after it and outlive it.
    std::unique_ptr<TfLogin> fLogin;
    std::unique_ptr<Tfchangepas> fchangepas;
    TForm1 Form1({StartupFolder::file(QStringLiteral("tree.xml")),
                  [&fLogin] {
                      fLogin->exec();
                      return fLogin->AccessGranted;
                  },
                  [&fchangepas] { fchangepas->exec(); }});
    // The item viewer is made here, between the main window and the dialogs.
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
