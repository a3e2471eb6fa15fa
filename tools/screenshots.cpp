// Saves pictures of the program's windows as a user sees them, for the README and for checking by
// eye: screenshots OUTPUT_FOLDER. Runs on the offscreen platform unless another is set.
#include "access/LoginDialog.h"
#include "access/PasswordDialog.h"
#include "app/Artwork.h"
#include "app/MainWindow.h"
#include "platform/Gbk.h"
#include "platform/KoravelApplication.h"
#include "platform/VirtualStringTree.h"

#include <QDir>
#include <QFile>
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
    saveLoginDialog(out);
    savePasswordDialog(out);
    return 0;
}
