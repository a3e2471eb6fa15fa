#include "bench/ChildModes.h"

#include "app/MainWindow.h"
#include "bench/Harness.h"
#include "bench/LibxmlParse.h"
#include "platform/KoravelApplication.h"
#include "platform/VirtualNode.h"
#include "platform/VirtualStringTree.h"

#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <sys/resource.h>
#include <unistd.h>

namespace koravel::bench {
namespace {

long peakKilobytesSoFar() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void report(double seconds, long peakBefore) {
    std::printf("%.6f %ld\n", seconds, peakBefore);
    std::fflush(stdout);
}

// The window opens the catalogue as it does at start, then paints the tree with the root's
// children visible.
void openAndPaint(const QString& treePath) {
    TForm1 form({treePath, {}});
    form.show();
    QCoreApplication::processEvents();
    form.grab();
    VirtualNode* root = form.CollTree->rootNode(0);
    if (root == nullptr || !root->isExpanded() || root->childCount() == 0)
        throw std::runtime_error("the catalogue's root did not open");
}

int openForm(int argc, char** argv, const QString& treePath) {
    KoravelApplication app(argc, argv);
    // Qt's one-time costs (fonts, styles, the first paint) are not the catalogue's: a window on a
    // new catalogue takes them first.
    {
        TForm1 warmUp({QDir::temp().filePath(QStringLiteral("koravel-bench-none/tree.xml")), {}});
        warmUp.show();
        QCoreApplication::processEvents();
        warmUp.grab();
    }
    const long before = peakKilobytesSoFar();
    report(secondsOf([&] { openAndPaint(treePath); }), before);
    return 0;
}

int openLibxml2(const QString& treePath) {
    const long before = peakKilobytesSoFar();
    report(secondsOf([&] { parseWithLibxml2(treePath); }), before);
    return 0;
}

int start(int argc, char** argv, const QString& treePath) {
    KoravelApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
    TForm1 form({treePath, {}});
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

} // namespace

int runChildMode(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const QString treePath = QString::fromLocal8Bit(argv[3]);
    if (std::strcmp(argv[2], "open-form") == 0)
        return openForm(argc, argv, treePath);
    if (std::strcmp(argv[2], "open-libxml2") == 0)
        return openLibxml2(treePath);
    if (std::strcmp(argv[2], "start") == 0)
        return start(argc, argv, treePath);
    return 2;
}

} // namespace koravel::bench
