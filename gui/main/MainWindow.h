// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/SaveQueue.h"
#include "gui/exchange/ExchangeCommands.h"
#include "gui/items/ItemEntries.h"
#include "gui/main/MenuBar.h"
#include "gui/main/MoveCommands.h"
#include "gui/main/WindowState.h"
#include "gui/tree/CategoryCommands.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;

namespace koravel {

class BackupActions;
class BitButton;
class CollectionFinder;
class CollectionReplaced;
class OpenBranches;
class CollectionStore;
class Splitter;
class ItemViewer;
class VirtualNode;
class VirtualStringTree;
struct NodeDataType;

// The main window: the catalogue tree on the left, the item viewer or the background picture on
// the right, the toolbar above and the status bar below.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Settings {
        // The catalogue document, resolved once at start.
        QString treePath;
        // The login gate, run before the window is first shown; true when access is granted.
        std::function<bool()> accessGate = {};
        // Shows the password dialog modally; run by "修改密码".
        std::function<void()> passwordChange = {};
    };

    // `store` is the collection database, lent to the item viewer and the item editors; the
    // window itself runs no statement.
    MainWindow(CollectionStore& store, Settings settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The item viewer shown in the right-hand pane; created beside the window and not owned.
    void setItemViewer(ItemViewer* viewer) { viewer_ = viewer; }

    // The catalogue: without content until the window is first shown, and after a failed load.
    const CatalogueDocument& catalogue() const { return CollDoc; }

    // Blocks until every change of the catalogue so far is written to its file, or failed to be.
    void finishSaving() { saves_.waitUntilWritten(); }

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void buildTree();
    void buildMenus();

    // Before the window first appears: the login gate, then, when access is granted, the
    // catalogue opened.
    void loginAndOpenCatalogue();
    // The exit question; true unless the user answers No.
    bool exitConfirmed();
    // Writes the catalogue for the last time; true when the window may close.
    bool savedForClosing();

    // Closes the item viewer and shows it again for the focused node when that is an item.
    void showFocusedNode();

    void CollTreeGetNodeDataSize(NodeDataType& NodeDataSize);
    void CollTreeInitNode(VirtualNode* ParentNode, VirtualNode* Node);
    void CollTreeInitChildren(VirtualNode* Node, int& ChildCount);
    void CollTreeGetText(VirtualNode* Node, int Column, QString& CellText);
    void CollTreeGetImageIndex(VirtualNode* Node, int Column, bool& Ghosted, int& ImageIndex);
    void CollTreeEditing(VirtualNode* Node, int Column, bool& Allowed);
    void CollTreeNewText(VirtualNode* Node, int Column, const QString& NewText);
    void CollTreeChange(VirtualNode* Node);

    void addCategory();
    void changePassword();
    void deleteCategory();
    void renameCategory();

    void buildItemEntries();
    void addItem();
    void editItem();
    void deleteItem();

    // Every change is saved as it is made; the file is written off this thread, and a failed
    // write shows the error box. Closing writes the file itself, once the last change is written.
    void saveCatalogue();
    // For what reads tree.xml right after the change (an import's backup and its one save): the
    // file written on this thread once the writes before it are done; throws when it fails.
    void saveCatalogueNow();

    void buildSafetyNet();
    // The menus' commands, in their places (MenuBar).
    void buildMenuBar();
    // A command of the window's own, run inside the error guard.
    QAction* command(const char* name, const QString& caption, std::function<void()> run);
    // "隐藏金额": the program's switch (HiddenAmounts), as the last run left it.
    QAction* amountsSwitch();
    void openSettings();
    // Lets go of the collection's files (the viewer and the database connection closed) and
    // reads them again, around a restore, a purge and a compacting.
    void releaseCollection();
    void reloadCollection();
    // After the database was rewritten under the views (a compacting, a purge, an import): they
    // read it again, and the pane shows the focused node anew.
    void collectionRewritten();
    // Shows the catalogue in the tree from its root, the buttons as after the start, with what
    // was open in `kept` open again and its focused node focused.
    void resetTree(const OpenBranches& kept);
    void openRecycleBin();

    CollectionStore& store_;
    Settings settings_;
    QWidget* Panel1;
    BitButton* RzBitBtn2;
    BitButton* RzBitBtn1;
    BitButton* deletefload;
    QWidget* Panel2;
    BitButton* RzBitBtn3;
    BitButton* colldelete;
    BitButton* collEdit;
    Splitter* RzSplitter1;
    VirtualStringTree* CollTree;
    QWidget* RzPanel1;
    QLabel* Image1;
    QStatusBar* StatusBar1;
    MenuBar menus_{};
    QList<QIcon> ImageList1;
    QMenu* collfloadpop;
    QAction* N8;
    QAction* asd2;
    QAction* N5;
    QAction* N6;
    QMenu* collpop;
    QAction* N7;
    QAction* asd1;

    CatalogueDocument CollDoc;
    SaveQueue saves_;
    WindowState windowState_;

    std::unique_ptr<CategoryCommands> categoryCommands_;
    ItemViewer* viewer_ = nullptr;
    std::unique_ptr<ItemEntries> itemEntries_;
    std::unique_ptr<ExchangeCommands> exchangeCommands_;
    // Children of the window, so that they go after the table and the tree they join.
    CollectionReplaced* replacement_;
    CollectionFinder* finder_;
    std::unique_ptr<BackupActions> backupActions_;
    std::unique_ptr<MoveCommands> moveCommands_;
    bool shown_ = false;
    bool accessRefused_ = false;
};

} // namespace koravel
