// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/ChildModes.h"

#include "bench/Harness.h"
#include "bench/LibxmlParse.h"
#include "bench/PlainXml.h"
#include "core/store/CollectionStore.h"
#include "gui/main/MainWindow.h"
#include "gui/tree/VirtualNode.h"
#include "gui/tree/VirtualStringTree.h"
#include "gui/widgets/KoravelApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace koravel::bench {
namespace {

VirtualStringTree& treeOf(TForm1& window) {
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

// The window opens the catalogue as it does at start, then paints the tree with the root's
// children visible.
void openAndPaint(const QString& treePath) {
    CollectionStore store(QFileInfo(treePath).dir().filePath(QStringLiteral("Database.dat")));
    TForm1 form(store, {treePath, {}});
    form.show();
    QCoreApplication::processEvents();
    form.grab();
    VirtualNode* root = treeOf(form).rootNode(0);
    if (root == nullptr || !treeOf(form).isExpanded(root) || root->childCount() == 0)
        throw std::runtime_error("the catalogue's root did not open");
}

int openForm(int argc, char** argv, const QString& treePath) {
    KoravelApplication app(argc, argv);
    // Qt's one-time costs (fonts, styles, the first paint) are not the catalogue's: a window on a
    // new catalogue takes them first.
    {
        const QDir none(QDir::temp().filePath(QStringLiteral("koravel-bench-none")));
        CollectionStore store(none.filePath(QStringLiteral("Database.dat")));
        TForm1 warmUp(store, {none.filePath(QStringLiteral("tree.xml")), {}});
        warmUp.show();
        QCoreApplication::processEvents();
        warmUp.grab();
    }
    measure([&] { openAndPaint(treePath); });
    return 0;
}

int openLibxml2(const QString& treePath) {
    measure([&] { parseWithLibxml2(treePath); });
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
    TForm1 form(store, {treePath, {}});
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
    if (std::strcmp(argv[2], "open-plain") == 0)
        return openPlain(treePath);
    if (std::strcmp(argv[2], "open-libxml2") == 0)
        return openLibxml2(treePath);
    if (std::strcmp(argv[2], "start") == 0)
        return start(argc, argv, treePath);
    return 2;
}

} // namespace koravel::bench
