#pragma once

#include "gui/main/MainWindow.h"
#include "gui/tree/CollNodeData.h"
#include "gui/tree/VirtualStringTree.h"
#include "gui/items/ItemViewer.h"
#include "tests/support/core/TempFolder.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace koravel::test {

// A main window started in a temporary collection folder.
class MainWindowFixture {
public:
    // Writes tree.xml (UTF-8 text, stored in GBK) unless it is null, makes a new Database.dat,
    // then starts the window.
    explicit MainWindowFixture(const QString& treeXml = QString());
    // Writes tree.xml as these bytes, as they are, unless they are null; then as above.
    explicit MainWindowFixture(const QByteArray& treeBytes);
    ~MainWindowFixture();

    TForm1& window() { return *window_; }
    Tfcollectshow& viewer() { return *viewer_; }
    VirtualStringTree& tree() { return *window_->CollTree; }
    TempFolder& folder() { return folder_; }
    // Database.dat of the folder, made new with the window.
    QString databasePath() const { return folder_.file(QStringLiteral("Database.dat")); }

    // The node reached from the root by the names of its ancestors and itself; the root itself
    // for an empty path. Expands what it passes. Null when there is no such node.
    VirtualNode* node(const QStringList& path);
    TCollNodeData* data(VirtualNode* node);
    QStringList childNames(VirtualNode* node);

    void click(VirtualNode* node, Qt::MouseButton button = Qt::LeftButton);
    // tree.xml as text, decoded from GBK; empty when there is none.
    QString treeFile() const;
    // Lets queued work (the tree's change notifications) run.
    static void settle();

private:
    TempFolder folder_;
    std::unique_ptr<TForm1> window_;
    std::unique_ptr<Tfcollectshow> viewer_;
};

// The root "藏品目录" holding the category "瓷器" (with the category "青花" and the item "粉彩盘",
// ID 1) and the item "铜镜", ID 2; without the declaration.
QString smallCatalogue();

// The bytes of a catalogue as this program writes it.
QByteArray gbkCatalogue(const QString& body);

} // namespace koravel::test
