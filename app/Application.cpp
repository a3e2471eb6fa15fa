#include "app/Application.h"

#include "app/MainWindow.h"
#include "platform/KoravelApplication.h"
#include "platform/StartupFolder.h"
#include "store/CollectionDatabase.h"
#include "store/ItemViewer.h"

#include <QScreen>
#include <QTimer>

namespace koravel {

int runApplication(int argc, char** argv) {
    // The collection's files are those of the folder the program was started in, for the whole run.
    StartupFolder::capture();
    KoravelApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    TForm1 Form1({StartupFolder::file(QStringLiteral("tree.xml")), {}, CollectionDatabase::path()});
    // Declared after Form1 so that it goes first at the end, before the pane it sits in.
    Tfcollectshow fcollectshow;
    Form1.setItemViewer(&fcollectshow);

    // The event loop shows the main window, so that a start-up that ends the program ends the loop.
    QTimer::singleShot(0, &Form1, [&Form1] {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            Form1.move(screen->availableGeometry().center() - Form1.rect().center());
        Form1.show();
    });
    return app.exec();
}

} // namespace koravel
