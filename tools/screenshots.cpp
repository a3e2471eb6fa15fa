// Saves pictures of the program's windows as a user sees them, for the README and for checking by
// eye: screenshots OUTPUT_FOLDER. Runs on the offscreen platform unless another is set.
#include "gui/access/LoginDialog.h"
#include "gui/access/PasswordDialog.h"
#include "gui/main/Artwork.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/BitButton.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/text/Gbk.h"
#include "gui/widgets/KoravelApplication.h"
#include "gui/widgets/PictureBox.h"
#include "gui/tree/VirtualStringTree.h"
#include "core/store/CollectionDatabase.h"
#include "gui/items/ItemEditor.h"
#include "gui/items/ItemViewer.h"
#include "gui/items/PictureStrip.h"
#include "core/store/Statements.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace koravel;

void save(QWidget& widget, const QString& path) {
    widget.grab().save(path);
}

void writeCatalogue(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(Gbk::encode(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"gb2312\"?>"
        "<CollFload Name=\"藏品目录\">"
        "<CollFload Name=\"瓷器\"><CollFload Name=\"青花瓷\"><Coll Name=\"青花缠枝莲纹碗\" ID=\"1\"/>"
        "<Coll Name=\"青花山水笔筒\" ID=\"2\"/></CollFload><Coll Name=\"粉彩花鸟盘\" ID=\"3\"/></CollFload>"
        "<CollFload Name=\"青铜器\"><Coll Name=\"铜镜\" ID=\"4\"/></CollFload>"
        "<CollFload Name=\"玉器\"/><CollFload Name=\"字画\"/>"
        "<Coll Name=\"紫砂壶\" ID=\"5\"/>"
        "</CollFload>")));
}

// The login dialog with a password typed, as the user sees it before pressing "登   录".
void saveLoginDialog(const QDir& out) {
    TfLogin dialog({out.filePath(QStringLiteral("Database.dat")), Artwork::emblem().pixmap(41, 41)});
    dialog.pass->setText(QStringLiteral("secret"));
    dialog.show();
    QApplication::processEvents();
    save(dialog, out.filePath(QStringLiteral("login-dialog.png")));
}

void savePasswordDialog(const QDir& out) {
    Tfchangepas dialog({out.filePath(QStringLiteral("Database.dat"))});
    dialog.pass->setText(QStringLiteral("secret"));
    dialog.repass->setText(QStringLiteral("secret"));
    dialog.show();
    QApplication::processEvents();
    save(dialog, out.filePath(QStringLiteral("password-dialog.png")));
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
int insertRecord(DatabaseConnection& connection) {
    DatabaseQuery query(connection);
    query.addLine(
        QStringLiteral("insert into collinfo (CPBH,CPSL,CPND,CPCZ,CPCC,CPZL,GMSJ,GMJG,CPPX,SZJG,GMDD,BZ) "
                       "values ('QH-2021-001', 2, "
                       "'明朝', '瓷器', '口径 16 cm，高 7 cm', 0.45, '2021-03-14 00:00:00', 12800, '上品', "
                       "30000, '北京潘家园', "
                       "'碗心绘缠枝莲纹，青花发色浓艳。' || char(10) || '底款“大明宣德年制”。')"));
    query.execute();
    query.clear();
    query.addLine(QStringLiteral("select max(ID) as ID from collinfo"));
    query.open();
    return query.readInt(QStringLiteral("ID"));
}

// Stores a stand-in photograph of the given size as a picture of the item.
void addPhoto(DatabaseConnection& connection, int itemId, const QString& fileName, QSize size) {
    DatabaseQuery query(connection);
    Statements::pictureAdd(query);
    query.open();
    query.append();
    query.writeBytes(QStringLiteral("pic"), photo(size));
    query.writeText(QStringLiteral("exc"), QStringLiteral("jpg"));
    query.writeInt(QStringLiteral("collid"), itemId);
    query.writeText(QStringLiteral("FileName"), fileName);
    query.post();
}

// A new collection database in a folder of its own, holding one filled record with pictures.
struct SampleCollection {
    explicit SampleCollection(const QList<std::pair<QString, QSize>>& photos)
        : database(QDir(folder.path()).filePath(QStringLiteral("Database.dat"))),
          created(CollectionDatabase::createIfMissing(database)), connection(database),
          itemId(insertRecord(connection)) {
        for (const auto& [name, size] : photos)
            addPhoto(connection, itemId, name, size);
    }

    QTemporaryDir folder;
    QString database;
    bool created;
    DatabaseConnection connection;
    int itemId;
};

// The item viewer on one item with a landscape and a portrait photograph.
void saveItemViewer(const QDir& out) {
    SampleCollection sample({{QStringLiteral("landscape.jpg"), QSize(1200, 800)},
                             {QStringLiteral("portrait.jpg"), QSize(600, 900)}});
    Tfcollectshow viewer;
    viewer.resize(689, 508);
    viewer.CollName = QStringLiteral("青花缠枝莲纹碗");
    viewer.CollConnection = &sample.connection;
    viewer.CollID = sample.itemId;
    viewer.show();
    QApplication::processEvents();
    save(viewer, out.filePath(QStringLiteral("item-viewer-landscape.png")));
    viewer.pictures->RzListBox1->setCurrentRow(1);
    QApplication::processEvents();
    save(viewer, out.filePath(QStringLiteral("item-viewer-portrait.png")));
    emit viewer.Image1->clicked();
    QApplication::processEvents();
    save(viewer, out.filePath(QStringLiteral("item-viewer-picture-only.png")));
    viewer.hide();
}

// The item editor in add mode as it opens, and in edit mode on a filled record with three
// pictures.
void saveItemEditor(const QDir& out) {
    for (const bool adding : {true, false}) {
        SampleCollection sample({{QStringLiteral("碗心.jpg"), QSize(1000, 800)},
                                 {QStringLiteral("侧面.jpg"), QSize(1200, 700)},
                                 {QStringLiteral("底款.jpg"), QSize(700, 900)}});
        TfcollModify editor;
        editor.CollConnection = &sample.connection;
        if (adding) {
            editor.setWindowTitle(TfcollModify::addCaption());
            editor.Modify->setText(QStringLiteral("添    加"));
            editor.eCollName->setText(QStringLiteral("新增藏品"));
        } else {
            editor.setWindowTitle(TfcollModify::editCaption());
            editor.CollID = sample.itemId;
            editor.eCollName->setText(QStringLiteral("青花缠枝莲纹碗"));
        }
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
        QTemporaryDir folder;
        TForm1 window({.treePath = QDir(folder.path()).filePath(QStringLiteral("tree.xml"))});
        window.show();
        QApplication::processEvents();
        save(window, out.filePath(QStringLiteral("main-window-new.png")));
        window.hide();
    }
    SampleCollection sample({{QStringLiteral("碗心.jpg"), QSize(1000, 800)}});
    const QString tree = QDir(sample.folder.path()).filePath(QStringLiteral("tree.xml"));
    writeCatalogue(tree);
    TForm1 window({.treePath = tree, .databasePath = sample.database});
    Tfcollectshow viewer;
    window.setItemViewer(&viewer);
    window.show();
    QApplication::processEvents();
    VirtualStringTree& t = *window.CollTree;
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
    viewer.setParent(nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KoravelApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    saveMainWindows(out);
    saveLoginDialog(out);
    savePasswordDialog(out);
    saveItemViewer(out);
    saveItemEditor(out);
    return 0;
}
