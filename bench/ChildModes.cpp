// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/ChildModes.h"

#include "app/Session.h"
#include "bench/CollectionWriter.h"
#include "bench/Harness.h"
#include "bench/JpegWriter.h"
#include "bench/LibxmlParse.h"
#include "bench/PictureCases.h"
#include "bench/PlainXml.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/store/CollectionStore.h"
#include "gui/access/LoginDialog.h"
#include "gui/application/KoravelApplication.h"
#include "gui/main/MainWindow.h"
#include "gui/tree/VirtualNode.h"
#include "gui/tree/VirtualStringTree.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace koravel::bench {
namespace {

VirtualStringTree& treeOf(MainWindow& window) {
    return *window.findChild<VirtualStringTree*>(QStringLiteral("CollTree"));
}

// The peak resident size of this process's own memory, VmHWM. ru_maxrss will not do: the kernel
// carries the size of the parent at fork over the exec into it, and the parent holds the
// generated inputs.
long peakKilobytesSoFar() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read /proc/self/status");
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

template <typename Open> void measure(Open open) {
    const long before = peakKilobytesSoFar();
    const double seconds = secondsOf(open);
    std::printf("%.6f %ld %ld\n", seconds, before, peakKilobytesSoFar());
    std::fflush(stdout);
}

// The main window on a catalogue, and the collection it shows.
struct OpenWindow {
    explicit OpenWindow(const QString& treePath)
        : store(QFileInfo(treePath).dir().filePath(QStringLiteral("Database.dat"))),
          form(store, {treePath, {}}) {}

    CollectionStore store;
    MainWindow form;
};

// The window opens the catalogue as it does at start, then paints the tree with the root's
// children visible. The window is handed back usable: closing it is no part of the open, as the
// plain parse's document outlives its timing too.
std::unique_ptr<OpenWindow> openAndPaint(const QString& treePath) {
    auto window = std::make_unique<OpenWindow>(treePath);
    MainWindow& form = window->form;
    form.show();
    QCoreApplication::processEvents();
    form.grab();
    VirtualNode* root = treeOf(form).rootNode(0);
    if (root == nullptr || !treeOf(form).isExpanded(root) || root->childCount() == 0)
        throw std::runtime_error("the catalogue's root did not open");
    return window;
}

int openForm(int argc, char** argv, const QString& treePath) {
    KoravelApplication app(argc, argv);
    // Qt's one-time costs (fonts, styles, the first paint) are not the catalogue's: a window on a
    // new catalogue takes them first.
    {
        const QDir none(QDir::temp().filePath(QStringLiteral("koravel-bench-none")));
        CollectionStore store(none.filePath(QStringLiteral("Database.dat")));
        MainWindow warmUp(store, {none.filePath(QStringLiteral("tree.xml")), {}});
        warmUp.show();
        QCoreApplication::processEvents();
        warmUp.grab();
    }
    std::unique_ptr<OpenWindow> window;
    measure([&] { window = openAndPaint(treePath); });
    return 0;
}

int openLibxml2(const QString& treePath) {
    measure([&] { parseWithLibxml2(treePath); });
    return 0;
}

// For profiling the save: the catalogue opened, then serialised ten times as a save does.
int serialise(const QString& treePath) {
    CatalogueDocument catalogue;
    catalogue.open(treePath);
    qsizetype bytes = 0;
    const double seconds = secondsOf([&] {
        for (int i = 0; i < 10; ++i)
            bytes += catalogue.document().serialise(treePath).size();
    });
    std::printf("%.6f %lld\n", seconds / 10, static_cast<long long>(bytes / 10));
    return 0;
}

int openPlain(const QString& treePath) {
    PlainXml::Document document;
    measure([&] { PlainXml::open(treePath, document); });
    return 0;
}

int start(int argc, char** argv, const QString& treePath) {
    KoravelApplication app(argc, argv);
    KoravelApplication::useProgramFont();
    CollectionStore store(QFileInfo(treePath).dir().filePath(QStringLiteral("Database.dat")));
    MainWindow form(store, {treePath, {}});
    QTimer::singleShot(0, &form, [&form] {
        form.show();
        // Usable: shown, painted, and the event loop back to waiting for the user.
        QTimer::singleShot(0, &form, [&form] {
            form.grab();
            std::fflush(stdout);
            _exit(0);
        });
    });
    return app.exec();
}

int showItems(int argc, char** argv, const QString& folder) {
    KoravelApplication app(argc, argv);
    QDir().mkpath(folder);
    const QString database = QDir(folder).filePath(QStringLiteral("Database.dat"));
    const QByteArray jpeg = photoLikeJpeg(6000, 4000);
    CollectionWriter::createWithItems(database, 2);
    CollectionWriter::addPictures(database, 1, jpeg, 1);
    CollectionWriter::addPictures(database, 2, jpeg, 5);
    const double seconds = secondsOf([&] { showItemsRepeatedly(database, 1, 2, 200); });
    std::printf("%.6f\n", seconds);
    return 0;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers the login dialog as soon as it is up, with the password the benchmark collection has,
// noting when it appeared and when it was answered.
class LoginUser : public QObject {
public:
    explicit LoginUser(std::chrono::steady_clock::time_point spawned) : spawned_(spawned) {
        qApp->installEventFilter(this);
    }

    double untilDialog = 0;
    std::chrono::steady_clock::time_point answered;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* login = qobject_cast<LoginDialog*>(watched);
        if (login == nullptr || event->type() != QEvent::Show || untilDialog > 0)
            return false;
        untilDialog = secondsSince(spawned_);
        QTimer::singleShot(0, this, [this, login] {
            login->findChild<QLineEdit*>(QStringLiteral("pass"))->setText(QStringLiteral("bench"));
            answered = std::chrono::steady_clock::now();
            login->findChild<QAbstractButton*>(QStringLiteral("RzBitBtn1"))->click();
        });
        return false;
    }

private:
    std::chrono::steady_clock::time_point spawned_;
};

// The program's start as the user meets it: the session's windows, the login dialog answered at
// once, then the catalogue opened and the window painted. Prints the seconds from spawn to the
// dialog and from the answer to the usable window.
int login(int argc, char** argv, const QString& treePath, std::chrono::steady_clock::time_point spawned) {
    KoravelApplication app(argc, argv);
    KoravelApplication::useProgramFont();
    LoginUser user(spawned);
    Session session({.treePath = treePath,
                     .databasePath = QFileInfo(treePath).dir().filePath(QStringLiteral("Database.dat"))});
    QTimer::singleShot(0, &app, [&] {
        session.showMainWindow();
        QTimer::singleShot(0, &app, [&] {
            session.mainWindow().grab();
            if (!session.mainWindow().catalogue().hasContent())
                _exit(3);
            std::printf("%.6f %.6f\n", user.untilDialog, secondsSince(user.answered));
            std::fflush(stdout);
            _exit(0);
        });
    });
    return app.exec();
}

} // namespace

int runChildMode(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const QString treePath = QString::fromLocal8Bit(argv[3]);
    if (std::strcmp(argv[2], "open-form") == 0)
        return openForm(argc, argv, treePath);
    if (std::strcmp(argv[2], "serialise") == 0)
        return serialise(treePath);
    if (std::strcmp(argv[2], "open-plain") == 0)
        return openPlain(treePath);
    if (std::strcmp(argv[2], "open-libxml2") == 0)
        return openLibxml2(treePath);
    if (std::strcmp(argv[2], "login") == 0 && argc > 4) {
        const std::chrono::steady_clock::time_point spawned{
            std::chrono::steady_clock::duration(std::stoll(argv[4]))};
        return login(argc, argv, treePath, spawned);
    }
    if (std::strcmp(argv[2], "start") == 0)
        return start(argc, argv, treePath);
    if (std::strcmp(argv[2], "show-items") == 0)
        return showItems(argc, argv, treePath);
    return 2;
}

} // namespace koravel::bench
