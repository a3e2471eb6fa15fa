// SPDX-License-Identifier: GPL-3.0-or-later

// Saves pictures of the program's windows as a user sees them, for the README and for checking by
// eye: screenshots OUTPUT_FOLDER. Runs on the offscreen platform unless another is set.
#include "app/Session.h"
#include "core/picture/PicturePreview.h"
#include "core/store/CollectionDatabase.h"
#include "core/text/Gbk.h"
#include "gui/access/LoginDialog.h"
#include "gui/access/PasswordDialog.h"
#include "gui/items/ItemEditor.h"
#include "gui/tree/VirtualStringTree.h"
#include "gui/widgets/KoravelApplication.h"
#include "gui/widgets/PictureBox.h"
#include "tools/RecordedItem.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace koravel;

void save(QWidget& widget, const QString& path) {
    widget.grab().save(path);
}

// A small catalogue three levels deep.
const QString sampleCatalogue = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>"
    "<CollFload Name=\"藏品目录\">"
    "<CollFload Name=\"瓷器\"><CollFload Name=\"青花瓷\"><Coll Name=\"青花缠枝莲纹碗\" ID=\"1\"/>"
    "<Coll Name=\"青花山水笔筒\" ID=\"2\"/></CollFload><Coll Name=\"粉彩花鸟盘\" ID=\"3\"/></CollFload>"
    "<CollFload Name=\"青铜器\"><Coll Name=\"铜镜\" ID=\"4\"/></CollFload>"
    "<CollFload Name=\"玉器\"/><CollFload Name=\"字画\"/>"
    "<Coll Name=\"紫砂壶\" ID=\"5\"/>"
    "</CollFload>");

void writeCatalogue(const QString& path, const QString& xml) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(Gbk::encode(xml));
}

template <typename Control> Control* part(const QWidget& window, const char* name) {
    return window.findChild<Control*>(QLatin1String(name));
}

// A collection folder of its own with a new database and, when given, tree.xml; and the
// program's windows on it.
struct Collection {
    explicit Collection(const QString& treeXml = {})
        : database(QDir(folder.path()).filePath(QStringLiteral("Database.dat"))),
          tree(QDir(folder.path()).filePath(QStringLiteral("tree.xml"))),
          created(CollectionDatabase::createIfMissing(database)),
          session({.treePath = tree, .databasePath = database}) {
        if (!treeXml.isNull())
            writeCatalogue(tree, treeXml);
    }

    // Shows the main window, passing the login as the user of a new collection does: the blank
    // entry, the login button.
    TForm1& showMainWindow() {
        QTimer::singleShot(0, &session.login(),
                           [this] { part<QAbstractButton>(session.login(), "RzBitBtn1")->click(); });
        session.showMainWindow();
        return session.mainWindow();
    }

    QTemporaryDir folder;
    QString database;
    QString tree;
    bool created;
    Session session;
};

// The login dialog with a password typed, as the user sees it before pressing "登   录".
void saveLoginDialog(const QDir& out) {
    Collection collection;
    TfLogin& dialog = collection.session.login();
    part<QLineEdit>(dialog, "pass")->setText(QStringLiteral("secret"));
    dialog.show();
    QApplication::processEvents();
    save(dialog, out.filePath(QStringLiteral("login-dialog.png")));
    dialog.hide();
}

void savePasswordDialog(const QDir& out) {
    Collection collection;
    Tfchangepas& dialog = collection.session.passwordDialog();
    part<QLineEdit>(dialog, "pass")->setText(QStringLiteral("secret"));
    part<QLineEdit>(dialog, "repass")->setText(QStringLiteral("secret"));
    dialog.show();
    QApplication::processEvents();
    save(dialog, out.filePath(QStringLiteral("password-dialog.png")));
    dialog.hide();
}

// A stand-in photograph: sky, hills and a sun, as a JPEG file's bytes.
QByteArray photo(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(90, 140, 200));
    sky.setColorAt(1, QColor(230, 220, 190));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(250, 200, 80));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(size.width() * 2 / 3, size.height() / 4), size.width() / 10,
                        size.width() / 10);
    painter.setBrush(QColor(70, 110, 60));
    painter.drawEllipse(QRect(-size.width() / 4, size.height() * 2 / 3, size.width(), size.height()));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A filled record, as the editor stores it; returns its ID.
int addRecord(CollectionStore& store) {
    const int itemId = store.addPlaceholderItem();
    store.writeItem(itemId, {QStringLiteral("QH-2021-001"), 2, QStringLiteral("明朝"), QStringLiteral("瓷器"),
                             QStringLiteral("口径 16 cm，高 7 cm"), 0.45, QDate(2021, 3, 14), 12800,
                             QStringLiteral("上品"), 30000, QStringLiteral("北京潘家园"),
                             QStringLiteral("碗心绘缠枝莲纹，青花发色浓艳。\n底款“大明宣德年制”。")});
    return itemId;
}

// Stores stand-in photographs of the given sizes as the item's pictures, as the editor adds them.
void addPhotos(CollectionStore& store, int itemId, const QList<std::pair<QString, QSize>>& photos) {
    for (const auto& [name, size] : photos) {
        const Picture picture = Picture::fromStoredData(photo(size), PictureKind::Jpeg);
        store.addPicture(itemId, name, picture, PicturePreview::make(picture));
    }
}

// The item viewer on one item with a landscape and a portrait photograph.
void saveItemViewer(const QDir& out) {
    Collection collection;
    CollectionStore& store = collection.session.store();
    const int itemId = addRecord(store);
    addPhotos(store, itemId,
              {{QStringLiteral("landscape.jpg"), QSize(1200, 800)},
               {QStringLiteral("portrait.jpg"), QSize(600, 900)}});
    Tfcollectshow& viewer = collection.session.itemViewer();
    viewer.resize(689, 508);
    viewer.showItem(store, itemId, QStringLiteral("青花缠枝莲纹碗"));
    QApplication::processEvents();
    save(viewer, out.filePath(QStringLiteral("item-viewer-landscape.png")));
    part<QListWidget>(viewer, "RzListBox1")->setCurrentRow(1);
    QApplication::processEvents();
    save(viewer, out.filePath(QStringLiteral("item-viewer-portrait.png")));
    emit part<PictureBox>(viewer, "Image1")->clicked();
    QApplication::processEvents();
    save(viewer, out.filePath(QStringLiteral("item-viewer-picture-only.png")));
    viewer.hide();
}

// The viewer on a fully recorded item, each tab of its records in turn, and the editor on its
// valuations.
void saveRecordedItem(const QDir& out) {
    Collection collection;
    CollectionStore& store = collection.session.store();
    const int itemId = addRecord(store);
    addPhotos(store, itemId, {{QStringLiteral("底款.jpg"), QSize(900, 700)}});
    recordFully(store, itemId, store.pictures(itemId).front().id);
    Tfcollectshow& viewer = collection.session.itemViewer();
    viewer.resize(860, 720);
    viewer.showItem(store, itemId, QStringLiteral("青花缠枝莲纹碗"));
    QTabWidget& records = *part<QTabWidget>(viewer, "ItemRecords");
    for (int tab = 0; tab < records.count(); ++tab) {
        records.setCurrentIndex(tab);
        QApplication::processEvents();
        save(viewer, out.filePath(QStringLiteral("item-viewer-records-%1.png").arg(tab + 1)));
    }
    viewer.hide();
    TfcollModify editor(store, EditorMode::Edit, itemId, QStringLiteral("青花缠枝莲纹碗"));
    editor.show();
    part<QTabWidget>(editor, "ItemRecords")->setCurrentIndex(3);
    QApplication::processEvents();
    save(editor, out.filePath(QStringLiteral("item-editor-records.png")));
    editor.hide();
}

// The item editor in add mode as it opens, and in edit mode on a filled record with three
// pictures.
void saveItemEditor(const QDir& out) {
    for (const bool adding : {true, false}) {
        Collection collection;
        CollectionStore& store = collection.session.store();
        const int itemId = addRecord(store);
        addPhotos(store, itemId,
                  {{QStringLiteral("碗心.jpg"), QSize(1000, 800)},
                   {QStringLiteral("侧面.jpg"), QSize(1200, 700)},
                   {QStringLiteral("底款.jpg"), QSize(700, 900)}});
        TfcollModify editor(store, adding ? EditorMode::Add : EditorMode::Edit, adding ? 0 : itemId,
                            adding ? QStringLiteral("新增藏品") : QStringLiteral("青花缠枝莲纹碗"));
        editor.show();
        QApplication::processEvents();
        save(editor, out.filePath(adding ? QStringLiteral("item-editor-add.png")
                                         : QStringLiteral("item-editor-edit.png")));
        editor.hide();
    }
}

// The main window of a new catalogue, and of a small catalogue three levels deep with its first
// item focused and shown in the viewer.
void saveMainWindows(const QDir& out) {
    {
        Collection collection;
        TForm1& window = collection.showMainWindow();
        QApplication::processEvents();
        save(window, out.filePath(QStringLiteral("main-window-new.png")));
        window.hide();
    }
    Collection collection(sampleCatalogue);
    addPhotos(collection.session.store(), addRecord(collection.session.store()),
              {{QStringLiteral("碗心.jpg"), QSize(1000, 800)}});
    TForm1& window = collection.showMainWindow();
    QApplication::processEvents();
    VirtualStringTree& t = *part<VirtualStringTree>(window, "CollTree");
    VirtualNode* porcelain = t.rootNode(0)->child(0);
    t.setExpanded(porcelain, true);
    t.setExpanded(porcelain->child(0), true);
    t.setExpanded(t.rootNode(0)->child(1), true);
    t.selectionModel()->setCurrentIndex(t.indexOfNode(porcelain->child(0)->child(1)),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    save(window, out.filePath(QStringLiteral("main-window.png")));
    t.selectionModel()->setCurrentIndex(t.indexOfNode(porcelain->child(0)->child(0)),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    save(window, out.filePath(QStringLiteral("main-window-item.png")));
    window.hide();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KoravelApplication app(argc, argv);
    KoravelApplication::useProgramFont();
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    saveMainWindows(out);
    saveLoginDialog(out);
    savePasswordDialog(out);
    saveItemViewer(out);
    saveItemEditor(out);
    saveRecordedItem(out);
    return 0;
}
