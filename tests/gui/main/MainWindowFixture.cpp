// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/main/MainWindowFixture.h"

#include "core/database/SqliteCalls.h"
#include "core/search/SearchIndex.h"
#include "core/store/CollectionDatabase.h"
#include "core/text/Gbk.h"

#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

namespace koravel::test {

// Starts the program's main window in a temporary folder and gives tests a way to its controls,
// tree nodes and saved files. Construction writes tree.xml if one is wanted, makes the database,
// passes the login, then waits for the search index and for queued events, so a test begins with
// nothing running in the background. Node lookups expand and initialise the lazy tree as they go,
// and file reads first let the window finish saving. Destruction ends the session while the folder
// still exists.
QString smallCatalogue() {
    return QStringLiteral(
        "<CollFload Name=\"藏品目录\">"
        "<CollFload Name=\"瓷器\"><CollFload Name=\"青花\"/><Coll Name=\"粉彩盘\" ID=\"1\"/></CollFload>"
        "<Coll Name=\"铜镜\" ID=\"2\"/>"
        "</CollFload>");
}

// The declaration says gb2312 while the bytes are GBK, which contains GB2312 and encodes the
// shared characters alike.
QByteArray gbkCatalogue(const QString& body) {
    return Gbk::encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>") + body);
}

// Null and empty differ here: a null text writes no tree.xml at all, while an empty but non-null
// one writes a file holding just the declaration.
MainWindowFixture::MainWindowFixture(const QString& treeXml)
    : MainWindowFixture(treeXml.isNull() ? QByteArray() : gbkCatalogue(treeXml)) {}

MainWindowFixture::MainWindowFixture(const QByteArray& treeBytes) {
    if (!treeBytes.isNull())
        folder_.write(QStringLiteral("tree.xml"), treeBytes);
    CollectionDatabase::createIfMissing(databasePath());
    session_ = std::make_unique<Session>(
        Session::Files{.treePath = folder_.file(QStringLiteral("tree.xml")), .databasePath = databasePath()});
    // A new collection has no password: the login admits the blank entry.
    ModalAnswerer login;
    // Queued before showMainWindow(), because the login appears during that call.
    login.then([](QWidget* dialog) { test::control<QAbstractButton>(dialog, "RzBitBtn1")->click(); });
    session_->showMainWindow();
    // Ends the whole run, since the ASSERT macros of GoogleTest cannot be used in a constructor.
    if (!login.done())
        qFatal("the main window was shown without the login");
    waitForSearchIndex();
    settle();
}

void MainWindowFixture::waitForSearchIndex() const {
    if (!SearchIndex::isSupported())
        return;
    const SqliteDatabase db = sqlite::openExisting(databasePath());
    QElapsedTimer clock;
    clock.start();
    // Checks every 5 ms and gives up after 20 seconds, so a missing index ends the run with a
    // message and not with a hang.
    while (!SearchIndex::isCurrent(db.get())) {
        if (clock.elapsed() > 20000)
            qFatal("the search index was never made");
        QThread::msleep(5);
    }
}

MainWindowFixture::~MainWindowFixture() {
    // Skip the exit question: the test is over.
    window().hide();
    // Ended here and not left to the member's destructor, so that settle() can still run what the
    // closing session queued while the folder is in place.
    session_.reset();
    settle();
}

QAbstractButton* MainWindowFixture::button(const char* name) {
    return control<QAbstractButton>(name);
}

QAction* MainWindowFixture::action(const char* name) {
    return control<QAction>(name);
}

// Among siblings of the same name the first one wins. The node returned is not expanded itself, so
// its children may not exist yet.
VirtualNode* MainWindowFixture::node(const QStringList& path) {
    VirtualNode* at = tree().rootNodeCount() > 0 ? tree().rootNode(0) : nullptr;
    for (const QString& name : path) {
        if (at == nullptr)
            return nullptr;
        tree().setExpanded(at, true);
        VirtualNode* found = nullptr;
        for (int i = 0; i < at->childCount() && found == nullptr; ++i)
            if (data(at->child(i))->Name == name)
                found = at->child(i);
        at = found;
    }
    return at;
}

TCollNodeData* MainWindowFixture::data(VirtualNode* node) {
    // The tree fills a node's data only when it is needed; reading it without this call could meet
    // an entry that was never shown and is still blank.
    tree().initializeNode(node);
    return node->dataAs<TCollNodeData>();
}

QStringList MainWindowFixture::childNames(VirtualNode* node) {
    QStringList names;
    for (int i = 0; i < node->childCount(); ++i)
        names << data(node->child(i))->Name;
    return names;
}

void MainWindowFixture::click(VirtualNode* node, Qt::MouseButton button) {
    const QModelIndex index = tree().indexOfNode(node);
    // A row outside the visible part has no position in the viewport that a click could hit, so it
    // is scrolled into view before its rectangle is taken.
    tree().scrollTo(index);
    QTest::mouseClick(tree().viewport(), button, {}, tree().visualRect(index).center());
    settle();
}

QString MainWindowFixture::treeFile() const {
    return Gbk::decode(savedTree());
}

QByteArray MainWindowFixture::savedTree() const {
    session_->mainWindow().finishSaving();
    return folder_.read(QStringLiteral("tree.xml"));
}

// Several rounds, because an event handled in one round may queue another.
void MainWindowFixture::settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace koravel::test
