// Saves pictures of the program's windows as a user sees them, for the README and for checking by
// eye: screenshots OUTPUT_FOLDER. Runs on the offscreen platform unless another is set.
#include "app/MainWindow.h"
#include "platform/BitButton.h"
#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQuery.h"
#include "platform/Gbk.h"
#include "platform/KoravelApplication.h"
#include "platform/VirtualStringTree.h"
#include "store/CollectionDatabase.h"
#include "store/ItemEditor.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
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

// The item editor in add mode as it opens, and in edit mode on a filled record, each on a new
// collection database of its own.
void saveItemEditor(const QDir& out) {
    for (const bool adding : {true, false}) {
        QTemporaryDir folder;
        const QString database = QDir(folder.path()).filePath(QStringLiteral("Database.dat"));
        CollectionDatabase::createIfMissing(database);
        DatabaseConnection connection(database);
        TfcollModify editor;
        editor.CollConnection = &connection;
        if (adding) {
            editor.setWindowTitle(TfcollModify::addCaption());
            editor.Modify->setText(QStringLiteral("添    加"));
            editor.eCollName->setText(QStringLiteral("新增藏品"));
        } else {
            editor.setWindowTitle(TfcollModify::editCaption());
            editor.CollID = insertRecord(connection);
            editor.eCollName->setText(QStringLiteral("青花缠枝莲纹碗"));
        }
        editor.show();
        QApplication::processEvents();
        save(editor, out.filePath(adding ? QStringLiteral("item-editor-add.png")
                                         : QStringLiteral("item-editor-edit.png")));
        editor.hide();
    }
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

    {
        QTemporaryDir folder;
        TForm1 window({QDir(folder.path()).filePath(QStringLiteral("tree.xml")), {}});
        window.show();
        QApplication::processEvents();
        save(window, out.filePath(QStringLiteral("main-window-new.png")));
        window.hide();
    }
    {
        QTemporaryDir folder;
        const QString tree = QDir(folder.path()).filePath(QStringLiteral("tree.xml"));
        writeCatalogue(tree);
        TForm1 window({tree, {}});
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
        window.hide();
    }
    saveItemEditor(out);
    return 0;
}
