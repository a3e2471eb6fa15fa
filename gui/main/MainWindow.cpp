// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main/MainWindow.h"

#include "core/store/CollectionStore.h"
#include "gui/application/Artwork.h"
#include "gui/application/CollectionReplaced.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/HiddenAmounts.h"
#include "gui/application/MessageBox.h"
#include "gui/backup/BackupActions.h"
#include "gui/backup/DeletionNote.h"
#include "gui/backup/RecycleBinWindow.h"
#include "gui/find/CollectionFinder.h"
#include "gui/items/ItemViewer.h"
#include "gui/main/SettingsDialog.h"
#include "gui/main/TreeKeys.h"
#include "gui/records/StoragePlacesDialog.h"
#include "gui/tree/CatalogueNodeLook.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/OpenBranches.h"
#include "gui/tree/VirtualStringTree.h"
#include "gui/widgets/BitButton.h"
#include "gui/widgets/Splitter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace koravel {
namespace {

const QColor buttonFrame(0, 60, 116);
const QColor buttonFace(244, 244, 240);

// The toolbar's buttons stand 8 pixels below its top, 7 apart, in two groups: the category's
// commands at the left, the item's and the password's at the right.
const QSize toolbarButtonSize(105, 25);
const int toolbarButtonGap = 7;

// The button's parent is the widget the layout was installed on, so `group` must already have one,
// as toolbarGroup sees to.
BitButton* toolbarButton(QBoxLayout* group, const char* name, const QString& caption, const QIcon& image) {
    auto* button = new BitButton(name, caption, image, toolbarButtonSize, group->parentWidget());
    button->setFramed(buttonFrame, buttonFace);
    group->addWidget(button);
    return button;
}

QHBoxLayout* toolbarGroup(QWidget* group, const QMargins& margins) {
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(margins);
    row->setSpacing(toolbarButtonGap);
    return row;
}

QAction* menuEntry(QMenu* menu, const char* name, const QString& caption, const QIcon& image) {
    QAction* action = menu->addAction(image, caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// Runs a handler of the window inside the error guard whenever the signal fires.
template <typename Sender, typename Signal, typename Handler>
void connectGuarded(Sender* sender, Signal signal, QObject* context, Handler handler) {
    // The handler is copied into the slot, so a temporary may be passed, and the signal's own
    // arguments are dropped. With `context` as the receiver the connection ends when that object
    // is destroyed, before a captured window could be used after its end.
    QObject::connect(sender, signal, context, [handler] { guard(handler); });
}

} // namespace

// Builds the window without reading the catalogue; that waits for the first showing. `settings` is
// moved into settings_, which is declared before windowState_ and so initialised first: that is
// why windowState_ takes its path from settings_ and not from the emptied parameter.
MainWindow::MainWindow(CollectionStore& store, Settings settings, QWidget* parent)
    : QMainWindow(parent), store_(store), settings_(std::move(settings)), ImageList1(Artwork::imageList()),
      windowState_(settings_.treePath) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Koravel"));
    setWindowIcon(Artwork::emblem());
    // The menus come first: the height of the bar enters the window's size below, and
    // buildItemEntries hands the edit menu on to MoveCommands.
    menus_ = MenuBar::build(*this);
    // Queued writes fail after the change that caused them has returned, so no caller can catch
    // the error; it comes back as this signal.
    connect(&saves_, &SaveQueue::failed, this, [](const QString& message) { showErrorBox(message); });
    // The menu bar comes on top of the window's client area, which keeps its size.
    resize(865, 573 + menuBar()->sizeHint().height());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildToolbar();
    column->addWidget(Panel1);

    // The splitter has to exist before buildTree, which makes the tree its child; the column's
    // layout below then takes the tree over.
    RzSplitter1 = new Splitter(central);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    buildTree();
    // The search field stands above the tree.
    auto* treeColumn = new QWidget(RzSplitter1);
    auto* treeLayout = new QVBoxLayout(treeColumn);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    treeLayout->addWidget(CollTree);
    RzSplitter1->addWidget(treeColumn);
    RzPanel1 = new QWidget(RzSplitter1);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto* pane = new QVBoxLayout(RzPanel1);
    pane->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(RzPanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(Artwork::background());
    pane->addWidget(Image1);
    RzSplitter1->addWidget(RzPanel1);
    // Index 0 is the tree's column and index 1 the pane: width gained by enlarging the window goes
    // to the pane, and the tree keeps its own.
    RzSplitter1->setStretchFactor(0, 0);
    RzSplitter1->setStretchFactor(1, 1);
    RzSplitter1->setSizes({303, 555});
    column->addWidget(RzSplitter1, 1);
    setCentralWidget(central);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    setStatusBar(StatusBar1);

    // From here the order matters. buildItemEntries connects entries that buildMenus creates, the
    // finder takes replacement_ by reference, and buildMenuBar collects the actions of the
    // exchange commands, the finder and the backup actions, so it comes last.
    buildMenus();
    buildItemEntries();
    replacement_ = new CollectionReplaced(this);
    // The callbacks reach finder_ through `this`, and it is created only after this statement;
    // they may therefore run only once the constructor is past it.
    exchangeCommands_ = std::make_unique<ExchangeCommands>(
        *CollTree, *this,
        ExchangeCommands::Host{QFileInfo(store_.path()).absolutePath(), store_.path(),
                               [this] { saveCatalogueNow(); }, [this] { showFocusedNode(); },
                               [this] { return finder_->shownResults(); },
                               [this] { replacement_->announceReplaced(); }});
    finder_ = new CollectionFinder(CollectionFinder::Host{*CollTree, CollDoc, store_.path(), RzPanel1,
                                                          treeColumn, StatusBar1,
                                                          [this] {
                                                              // No viewer is set while the window is being built;
                                                              // setItemViewer supplies it later.
                                                              if (viewer_ != nullptr)
                                                                  viewer_->close();
                                                              // With the viewer closed and the picture hidden the
                                                              // pane is free for what the finder shows.
                                                              // showFocusedNode brings the picture back.
                                                              Image1->hide();
                                                          },
                                                          [this] { showFocusedNode(); }, *replacement_},
                                   this);
    buildSafetyNet();
    buildMenuBar();
}

// Defined here and not in the header, where BackupActions is only declared: the unique_ptr needs
// the complete type to delete it.
MainWindow::~MainWindow() = default;

// Creates both button groups but connects only the category and password buttons. The three item
// buttons are connected in buildItemEntries, once ItemEntries exists.
void MainWindow::buildToolbar() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The button height with its margins above and below: 8 + 25 + 8 = 41.
    Panel1->setFixedHeight(41);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QWidget(Panel1);
    QHBoxLayout* categoryButtons = toolbarGroup(left, QMargins(8, 8, 8, 8));
    RzBitBtn2 = toolbarButton(categoryButtons, "RzBitBtn2", QStringLiteral("新增藏品"),
                              ImageList1[Artwork::FormSheet]);
    RzBitBtn1 = toolbarButton(categoryButtons, "RzBitBtn1", QStringLiteral("添加分类"),
                              ImageList1[Artwork::RosetteFolder]);
    deletefload = toolbarButton(categoryButtons, "deletefload", QStringLiteral("删除分类"),
                                ImageList1[Artwork::RedCross]);
    row->addWidget(left);
    row->addStretch(1);

    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(457);
    QHBoxLayout* itemButtons = toolbarGroup(Panel2, QMargins(0, 8, 14, 8));
    // The stretch before the buttons pushes them against the right margin of the fixed-width
    // panel.
    itemButtons->addStretch(1);
    RzBitBtn3 = toolbarButton(itemButtons, "RzBitBtn3", QStringLiteral("修改密码"), ImageList1[Artwork::Key]);
    colldelete =
        toolbarButton(itemButtons, "colldelete", QStringLiteral("删除藏品"), ImageList1[Artwork::RedCross]);
    collEdit = toolbarButton(itemButtons, "collEdit", QStringLiteral("藏品编辑"), ImageList1[Artwork::Pen]);
    row->addWidget(Panel2);

    connectGuarded(RzBitBtn1, &QAbstractButton::clicked, this, [this] { addCategory(); });
    connectGuarded(deletefload, &QAbstractButton::clicked, this, [this] { deleteCategory(); });
    connectGuarded(RzBitBtn3, &QAbstractButton::clicked, this, [this] { changePassword(); });
}

// Sets up the tree's look and its callbacks, but no nodes: those come with resetTree, after the
// catalogue is opened. The callbacks must be in place by then, since the tree gets the data, child
// counts, texts and images of its nodes through them.
void MainWindow::buildTree() {
    CollTree = new VirtualStringTree(RzSplitter1);
    CollTree->setObjectName(QStringLiteral("CollTree"));
    CollTree->setFrameShape(QFrame::NoFrame);
    CollTree->setHeaderText(QStringLiteral("藏品分类"));
    CollTree->setImages(ImageList1);
    CollTree->setDefaultNodeHeight(23);
    CollTree->header()->setFixedHeight(32);
    // The single column keeps the width it is given and does not follow the tree's. It starts at
    // 303, the same width the constructor gives the tree's side of the splitter.
    CollTree->header()->setStretchLastSection(false);
    CollTree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    CollTree->header()->resizeSection(0, 303);
    QPalette colours = CollTree->palette();
    colours.setColor(QPalette::Base, QColor(255, 251, 240));
    // The selection in the inactive-caption gradient colour, in every state of the window.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, QColor(191, 205, 219));
        colours.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    CollTree->setPalette(colours);

    CollTree->OnGetNodeDataSize = [this](NodeDataType& size) { CollTreeGetNodeDataSize(size); };
    CollTree->OnInitNode = [this](VirtualNode* parent, VirtualNode* node) { CollTreeInitNode(parent, node); };
    CollTree->OnInitChildren = [this](VirtualNode* node, int& count) { CollTreeInitChildren(node, count); };
    CollTree->OnGetText = [this](VirtualNode* node, int column, QString& text) {
        CollTreeGetText(node, column, text);
    };
    CollTree->OnGetImageIndex = [this](VirtualNode* node, int column, bool& ghosted, int& index) {
        CollTreeGetImageIndex(node, column, ghosted, index);
    };
    CollTree->OnEditing = [this](VirtualNode* node, int column, bool& allowed) {
        CollTreeEditing(node, column, allowed);
    };
    CollTree->OnNewText = [this](VirtualNode* node, int column, const QString& text) {
        CollTreeNewText(node, column, text);
    };
    CollTree->OnChange = [this](VirtualNode* node) { CollTreeChange(node); };
    CollTree->OnExpandAllStopped = [this](int limit) {
        // Shown without a timeout, so the message stays until another one replaces it or it is
        // cleared.
        StatusBar1->showMessage(
            QStringLiteral("分类太多，只展开了前 %1 个节点；其余的请逐个展开").arg(limit));
    };

    // The commands work on the tree and come back to the window through these callbacks, so a
    // change of a category goes through saveCatalogue like the other edits and reaches the backup
    // and the finder too.
    categoryCommands_ = std::make_unique<CategoryCommands>(
        *CollTree, CategoryCommands::Host{
                       [this] { showFocusedNode(); }, [this] { saveCatalogue(); },
                       [this](const XmlNode& category) { noteDeletedItems(store_.path(), category); }});
}

// Creates two context menus: collfloadpop for categories and collpop for the other nodes.
// CollTreeChange picks one as the focus moves. N8, N7 and asd1 stay unconnected until
// buildItemEntries.
void MainWindow::buildMenus() {
    collfloadpop = new QMenu(this);
    collfloadpop->setObjectName(QStringLiteral("collfloadpop"));
    N8 = menuEntry(collfloadpop, "N8", QStringLiteral("新增藏品"), ImageList1[Artwork::FormSheet]);
    collfloadpop->addSeparator();
    asd2 = menuEntry(collfloadpop, "asd2", QStringLiteral("修改分类名称"), ImageList1[Artwork::Pen]);
    N5 = menuEntry(collfloadpop, "N5", QStringLiteral("删除分类"), ImageList1[Artwork::RedCross]);
    collfloadpop->addSeparator();
    N6 = menuEntry(collfloadpop, "N6", QStringLiteral("添加分类"), ImageList1[Artwork::RosetteFolder]);

    collpop = new QMenu(this);
    collpop->setObjectName(QStringLiteral("collpop"));
    N7 = menuEntry(collpop, "N7", QStringLiteral("编辑藏品"), ImageList1[Artwork::Pen]);
    asd1 = menuEntry(collpop, "asd1", QStringLiteral("删除藏品"), ImageList1[Artwork::RedCross]);

    // A menu entry runs its button's click handler whether or not the button is enabled.
    connectGuarded(asd2, &QAction::triggered, this, [this] { renameCategory(); });
    connectGuarded(N5, &QAction::triggered, this, [this] { deleteCategory(); });
    connectGuarded(N6, &QAction::triggered, this, [this] { addCategory(); });
}

// The first showing runs the login and loads the catalogue before the base class makes the window
// visible; later showings and hidings pass straight through.
void MainWindow::setVisible(bool visible) {
    if (visible && !shown_) {
        // Set before the login, not after it: a gate that runs a dialog processes events, and
        // another call to show the window meanwhile must not start a second login.
        shown_ = true;
        loginAndOpenCatalogue();
        // Access refused: the program ends without the window ever appearing.
        if (accessRefused_)
            return;
        // Done while the window is still hidden, so that it does not first appear with the
        // constructor's size.
        windowState_.restoreFrame(*this, *RzSplitter1);
    }
    QMainWindow::setVisible(visible);
}

void MainWindow::loginAndOpenCatalogue() {
    // An empty accessGate counts as access granted.
    if (settings_.accessGate && !settings_.accessGate()) {
        accessRefused_ = true;
        QCoreApplication::quit();
        return;
    }
    // When the file cannot be opened the error ends this block at its first step: the tree gets no
    // nodes, and neither the open categories nor the finder are set up. The window still appears,
    // with an empty catalogue.
    guard([this] {
        CollDoc.open(settings_.treePath);
        resetTree({});
        // Needs the nodes that resetTree has just created.
        windowState_.restoreOpenCategories(*CollTree);
        finder_->collectionOpened();
    });
    backupActions_->collectionOpened();
}

void MainWindow::resetTree(const OpenBranches& kept) {
    // Going through zero drops every old node, even when the new count is the same. Nodes carry
    // elements of the document they were made from, and those must not outlive a reload.
    CollTree->setRootNodeCount(0);
    CollTree->setRootNodeCount(CollDoc.treeRootCount());
    // These three buttons depend on the focused node, and there is none now. CollTreeChange
    // enables the fitting ones when a node takes the focus.
    deletefload->setEnabled(false);
    colldelete->setEnabled(false);
    collEdit->setEnabled(false);
    // The branches are opened before the focus is restored, as the node to focus may lie inside
    // one of them.
    kept.reopen(*CollTree);
    // A node focused again is shown, with its buttons, as its change is reported.
    if (!kept.refocus(*CollTree))
        showFocusedNode();
}

// The question comes first, so answering No leaves the file untouched. Only when both checks pass
// are the window's state saved and the backup told of the closing, so a refused close has no such
// effects.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!exitConfirmed() || !savedForClosing()) {
        event->ignore();
        return;
    }
    // Taken while the tree still has its nodes, since the state saved includes what the tree
    // shows.
    windowState_.save(*this, *RzSplitter1, *CollTree);
    backupActions_->programClosing();
    event->accept();
    QCoreApplication::quit();
}

bool MainWindow::exitConfirmed() {
    return MessageBox::ask(MessageBox::Kind::Confirmation, QStringLiteral("您确定退出了吗?")) !=
           MessageBox::Answer::No;
}

// Closing is allowed in three cases: there is nothing to write, the write succeeded, or it failed
// and the user answered Yes to losing the changes. Any other answer, unlike in exitConfirmed,
// keeps the window open.
bool MainWindow::savedForClosing() {
    // A catalogue that failed to load has nothing to write, and the unreadable file stays as it is.
    if (!CollDoc.hasContent())
        return true;
    // The save here reports for the changes whose writes failed.
    saves_.waitUntilWritten();
    // Otherwise an earlier failure could still bring up its own error box, although this save
    // writes the same changes again.
    saves_.forgetFailures();
    // guard shows the error itself and returns false when the save throws.
    if (guard([this] { CollDoc.save(settings_.treePath); }))
        return true;
    // The error is shown. Without a way out a folder that cannot be written would keep the
    // window open for ever; the way out loses the changes, so it is never the default.
    return MessageBox::ask(MessageBox::Kind::Warning,
                           QStringLiteral("目录文件无法保存，仍然退出吗？未保存的分类修改将丢失。"),
                           MessageBox::Answer::No) == MessageBox::Answer::Yes;
}

// Returns before the file is written; a failure arrives later through SaveQueue::failed. The
// backup and the finder are told first, because the document in memory has changed whatever
// becomes of the write.
void MainWindow::saveCatalogue() {
    backupActions_->collectionChanged();
    finder_->catalogueChanged();
    CollDoc.saveThrough(saves_, settings_.treePath);
}

// The save may throw, so the backup and the finder are told before it; they then know of the
// change even when the file could not be written.
void MainWindow::saveCatalogueNow() {
    backupActions_->collectionChanged();
    finder_->catalogueChanged();
    // Drains the queue, so that no earlier write can replace the file after this save.
    finishSaving();
    CollDoc.save(settings_.treePath);
}

// Each node carries a TCollNodeData; dataAs and nodeData elsewhere rely on this type.
void MainWindow::CollTreeGetNodeDataSize(NodeDataType& NodeDataSize) {
    NodeDataSize = NodeDataType::of<TCollNodeData>();
}

// The top-level element is asked for at each call and not kept, so nodes made after a reload come
// from the document open then.
void MainWindow::CollTreeInitNode(VirtualNode* ParentNode, VirtualNode* Node) {
    InitCatalogueNode(*CollTree, CollDoc.topLevelElement(), ParentNode, Node);
}

void MainWindow::CollTreeInitChildren(VirtualNode* Node, int& ChildCount) {
    ChildCount = CatalogueChildCount(Node);
}

void MainWindow::CollTreeGetText(VirtualNode* Node, int Column, QString& CellText) {
    CatalogueNodeText(Node, Column, CellText);
}

// The ghosted flag is left as the tree passes it.
void MainWindow::CollTreeGetImageIndex(VirtualNode* Node, int Column, bool&, int& ImageIndex) {
    CatalogueNodeImage(*CollTree, Node, Column, ImageIndex);
}

// Can only forbid: for a category the tree's own answer stands.
void MainWindow::CollTreeEditing(VirtualNode* Node, int, bool& Allowed) {
    // Items are renamed in the item editor; text or a comment has no name to take.
    if (!CatalogueElement::isCategory(Node->dataAs<TCollNodeData>()->Element))
        Allowed = false;
}

void MainWindow::CollTreeNewText(VirtualNode* Node, int, const QString& NewText) {
    categoryCommands_->commitRename(Node, NewText);
}

// Fits the context menu, the buttons and the pane to the newly focused node. Without a node
// nothing is touched, so the buttons keep their state; resetTree disables them itself.
void MainWindow::CollTreeChange(VirtualNode* Node) {
    if (Node == nullptr)
        return;
    // Everything that is not a category falls on the item side. With a category focused,
    // deletefload is enabled and collEdit and colldelete are disabled; with an item it is the
    // other way round. Adding stays possible in both cases.
    const bool category = nodeData(*CollTree, Node)->NodeKind == ElementKind::Category;
    CollTree->setPopupMenu(category ? collfloadpop : collpop);
    collEdit->setEnabled(!category);
    colldelete->setEnabled(!category);
    deletefload->setEnabled(category);
    showFocusedNode();
}

// Rebuilds the right-hand pane from the focused node. It first returns to the plain picture and
// then lets the finder or the viewer cover it, so it can be called from any state, and repeatedly.
// Until a viewer is set it does nothing.
void MainWindow::showFocusedNode() {
    if (viewer_ == nullptr)
        return;
    // The pane shows the background picture unless the viewer covers it.
    viewer_->close();
    finder_->hideTable();
    Image1->show();
    VirtualNode* focused = CollTree->focusedNode();
    if (focused == nullptr)
        return;
    const TCollNodeData* record = nodeData(*CollTree, focused);
    // Nodes that are neither item nor category take the category's way too.
    if (record->NodeKind != ElementKind::Item) {
        finder_->showCategory(record->Element);
        return;
    }
    finder_->showItem(record->Element);
    // The viewer is created outside the window, so the first item shown moves it into the pane;
    // after that the parent matches and the step is skipped. Qt::Widget clears its window flags,
    // or it could remain a window of its own.
    if (viewer_->parentWidget() != RzPanel1) {
        viewer_->setParent(RzPanel1, Qt::Widget);
        RzPanel1->layout()->addWidget(viewer_);
    }
    Image1->hide();
    // A callback and not the element itself: the document can be reloaded while the viewer lives,
    // and the viewer then gets the current element.
    viewer_->setCatalogue([this] { return CollDoc.topLevelElement(); });
    viewer_->showItem(store_, record->ID, record->Name);
}

// Connects each item command to its button and its menu entry alike, and then adds the shortcuts,
// the move commands and the tree's keys. Needs the toolbar, the context menus and the edit menu.
void MainWindow::buildItemEntries() {
    itemEntries_ = std::make_unique<ItemEntries>(
        *CollTree, store_, this,
        ItemEntries::Host{[this] { showFocusedNode(); }, [this] { saveCatalogue(); }});
    connectGuarded(RzBitBtn2, &QAbstractButton::clicked, this, [this] { addItem(); });
    connectGuarded(collEdit, &QAbstractButton::clicked, this, [this] { editItem(); });
    connectGuarded(colldelete, &QAbstractButton::clicked, this, [this] { deleteItem(); });
    connectGuarded(N8, &QAction::triggered, this, [this] { addItem(); });
    connectGuarded(N7, &QAction::triggered, this, [this] { editItem(); });
    connectGuarded(asd1, &QAction::triggered, this, [this] { deleteItem(); });

    N8->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    N6->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // The two actions otherwise belong only to a context menu, where their shortcuts would not
    // work while it is closed; added to the window, they work throughout it.
    addActions({N8, N6});
    moveCommands_ = std::make_unique<MoveCommands>(*CollTree, store_, this,
                                                   MoveCommands::Menus{collfloadpop, collpop, menus_.edit},
                                                   CatalogueMoves::Host{[this] { saveCatalogue(); }});
    // The keys end in the same methods as the buttons and menu entries, so a change to one of
    // these methods applies to all three ways in.
    TreeKeys::install(*CollTree, {.deleteCategory = [this] { deleteCategory(); },
                                  .deleteItem = [this] { deleteItem(); },
                                  .editItem = [this] { editItem(); }});
}

// Gives the backup actions what they need around work on the collection's files: releaseCollection
// before the files are replaced, reloadCollection to read both catalogue and views again, and
// collectionRewritten when only the database has changed.
void MainWindow::buildSafetyNet() {
    const QString folder = QFileInfo(store_.path()).absolutePath();
    backupActions_ = std::make_unique<BackupActions>(
        this, BackupActions::Host{folder, [this] { releaseCollection(); }, [this] { reloadCollection(); },
                                  [this] { collectionRewritten(); }, [this] { return store_.rowsChanged(); },
                                  [this] { finishSaving(); }});
}

// The commands are created by their owners and only placed here, so backupActions_,
// exchangeCommands_ and finder_ must all exist. Compacting comes from the backup actions but is
// passed separately, as it stands in another menu.
void MainWindow::buildMenuBar() {
    const BackupActions::Actions& backups = backupActions_->actions();
    const ExchangeCommands::Actions& exchange = exchangeCommands_->actions();
    menus_.place(
        {.backups = {backups.backup, backups.restore},
         .imports = {exchange.importCsv},
         .exports = {exchange.exportCsv, exchange.exportPdf, exchange.exportHtml},
         .search = finder_->actions().search,
         .summary = finder_->actions().summary,
         .recycleBin = command("actionRecycleBin", QStringLiteral("回收站"), [this] { openRecycleBin(); }),
         .hideAmounts = amountsSwitch(),
         .places = command("actionPlaces", QStringLiteral("存放位置(&L)…"),
                           [this] { StoragePlacesDialog::run(store_, this); }),
         .compact = backups.compact,
         .settings = command("actionSettings", QStringLiteral("设置(&S)…"), [this] { openSettings(); })});
}

// The window owns the action, which shows up nowhere until it is added to a menu.
QAction* MainWindow::command(const char* name, const QString& caption, std::function<void()> run) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    connectGuarded(action, &QAction::triggered, this, std::move(run));
    return action;
}

QAction* MainWindow::amountsSwitch() {
    HiddenAmounts& amounts = HiddenAmounts::instance();
    // Read before hidden() is asked, so that the entry starts with the remembered state. The tick
    // is set before the connections are made and thus does not count as a change by the user.
    amounts.takeRemembered();
    auto* hide = new QAction(QStringLiteral("隐藏金额"), this);
    hide->setObjectName(QStringLiteral("actionHideAmounts"));
    hide->setCheckable(true);
    hide->setChecked(amounts.hidden());
    // The entry and the switch follow each other without a loop. Ticking the entry calls
    // setHidden(true), changed then calls setChecked(true), and as the entry is already ticked,
    // toggled is not emitted again.
    connect(hide, &QAction::toggled, &amounts, &HiddenAmounts::setHidden);
    connect(&amounts, &HiddenAmounts::changed, hide, &QAction::setChecked);
    return hide;
}

void MainWindow::openSettings() {
    SettingsDialog dialog(QFileInfo(store_.path()).absolutePath(), this);
    dialog.exec();
}

// Leaves no user of the collection's files behind. Queued catalogue writes end first, so none
// falls into the middle of a replacement, and the views are told to let go before the store closes
// under them.
void MainWindow::releaseCollection() {
    finishSaving();
    if (viewer_ != nullptr)
        viewer_->close();
    Image1->show();
    replacement_->announceReleasing();
    store_.close();
}

void MainWindow::reloadCollection() {
    // Taken while the nodes still stand for the catalogue as it was.
    const OpenBranches kept = OpenBranches::of(*CollTree);
    CollDoc.open(settings_.treePath);
    // Announced before the tree is reset, because resetTree ends by showing the focused node, and
    // the finder must not answer that from the old collection.
    replacement_->announceReplaced();
    resetTree(kept);
}

// The catalogue is not read again and the tree keeps its nodes, unlike in reloadCollection.
void MainWindow::collectionRewritten() {
    replacement_->announceReplaced();
    showFocusedNode();
}

// Runs the bin modally; the callbacks capture this window and local state, and are used while the
// dialog is open.
void MainWindow::openRecycleBin() {
    RecycleBinWindow recycle(CollDoc, store_,
                             {.collectionFolder = QFileInfo(store_.path()).absolutePath(),
                              .focusedCategory =
                                  [this] {
                                      VirtualNode* category = TargetCategory(*CollTree);
                                      // An empty XmlNode stands for no category to aim at.
                                      return category == nullptr ? XmlNode()
                                                                 : nodeData(*CollTree, category)->Element;
                                  },
                              .catalogueChanged =
                                  [this] {
                                      // The open branches are collected as the argument, before
                                      // resetTree drops the nodes they are read from.
                                      resetTree(OpenBranches::of(*CollTree));
                                      saveCatalogue();
                                  },
                              .release = [this] { releaseCollection(); },
                              .rewritten = [this] { collectionRewritten(); },
                              .purged =
                                  [this] {
                                      // The purge is reported as a change before compacting is
                                      // offered, since compacting may itself release and rewrite
                                      // the collection.
                                      backupActions_->collectionChanged();
                                      backupActions_->offerCompact();
                                  }},
                             this);
    recycle.exec();
}

// Reached from RzBitBtn2, from the context menu and by Ctrl+N.
void MainWindow::addItem() {
    itemEntries_->addItem();
}

void MainWindow::editItem() {
    itemEntries_->editItem();
}

void MainWindow::deleteItem() {
    itemEntries_->removeItem();
}

void MainWindow::addCategory() {
    categoryCommands_->addCategory();
}

void MainWindow::changePassword() {
    // Without a handler the button does nothing; calling an empty std::function would throw.
    if (settings_.passwordChange)
        settings_.passwordChange();
}

void MainWindow::deleteCategory() {
    categoryCommands_->deleteCategory();
}

void MainWindow::renameCategory() {
    categoryCommands_->renameCategory();
}

} // namespace koravel
