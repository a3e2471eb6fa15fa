// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/Session.h"
#include "gui/tree/CollNodeData.h"
#include "gui/tree/VirtualStringTree.h"
#include "tests/support/core/TempFolder.h"
#include "tests/support/gui/Controls.h"

#include <QString>
#include <QStringList>

#include <memory>

class QAbstractButton;
class QAction;

namespace koravel::test {

// The program's windows started in a temporary collection folder, the login passed.
class MainWindowFixture {
public:
    // Writes tree.xml (UTF-8 text, stored in GBK) unless it is null, makes a new Database.dat,
    // then starts the window.
    explicit MainWindowFixture(const QString& treeXml = QString());
    // Writes tree.xml as these bytes, as they are, unless they are null; then as above.
    explicit MainWindowFixture(const QByteArray& treeBytes);
    ~MainWindowFixture();

    MainWindow& window() { return session_->mainWindow(); }
    ItemViewer& viewer() { return session_->itemViewer(); }
    CollectionStore& store() { return session_->store(); }
    VirtualStringTree& tree() { return *control<VirtualStringTree>("CollTree"); }
    // A control of the main window by its name.
    template <typename Control> Control* control(const char* name) {
        return test::control<Control>(&window(), name);
    }
    QAbstractButton* button(const char* name);
    QAction* action(const char* name);
    TempFolder& folder() { return folder_; }
    // Database.dat of the folder, made new with the window.
    QString databasePath() const { return folder_.file(QStringLiteral("Database.dat")); }

    // The node reached from the root by the names of its ancestors and itself; the root itself
    // for an empty path. Expands what it passes. Null when there is no such node.
    VirtualNode* node(const QStringList& path);
    TCollNodeData* data(VirtualNode* node);
    QStringList childNames(VirtualNode* node);

    void click(VirtualNode* node, Qt::MouseButton button = Qt::LeftButton);
    // tree.xml as text, decoded from GBK, once the window has written every change; empty when
    // there is none.
    QString treeFile() const;
    // tree.xml as bytes, once the window has written every change.
    QByteArray savedTree() const;
    // Lets queued work (the tree's change notifications) run.
    static void settle();

private:
    // The window makes the search index of a new database on a thread of its own. A test waits
    // for it, so that its own use of the database (or of the folder's rights) never meets the
    // index's transaction halfway: a journal the index could not remove would stop every read.
    void waitForSearchIndex() const;

    TempFolder folder_;
    std::unique_ptr<Session> session_;
};

// The root "藏品目录" holding the category "瓷器" (with the category "青花" and the item "粉彩盘",
// ID 1) and the item "铜镜", ID 2; without the declaration.
QString smallCatalogue();

// The bytes of a catalogue as this program writes it.
QByteArray gbkCatalogue(const QString& body);

} // namespace koravel::test
