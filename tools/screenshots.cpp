// SPDX-License-Identifier: GPL-3.0-or-later

// Saves pictures of the program's windows as a user sees them, for the README and for checking by
// eye: screenshots OUTPUT_FOLDER. Runs on the offscreen platform unless another is set.
#include "app/Session.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/picture/PictureIntake.h"
#include "core/store/CollectionDatabase.h"
#include "core/text/Gbk.h"
#include "gui/access/LoginDialog.h"
#include "gui/access/PasswordDialog.h"
#include "gui/application/KoravelApplication.h"
#include "gui/items/ItemEditor.h"
#include "gui/main/SettingsDialog.h"
#include "gui/pictures/PictureView.h"
#include "gui/pictures/PictureWindow.h"
#include "gui/tree/VirtualStringTree.h"
#include "gui/widgets/PictureBox.h"
#include "tools/BlankLogin.h"
#include "tools/FileChoice.h"
#include "tools/RecordTotalsShots.h"
#include "tools/RecordedItem.h"
#include "tools/SafetyNetShots.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

namespace {

using namespace koravel;

// Produces the program's pictures one scene at a time. Each saver makes its own temporary
// collection, opens the real windows on it, drives them by object name, lets events run and saves
// a grab as PNG. What has to settle differs: thumbnails need the thread pool emptied, table and
// totals reads get a fixed time, and the picture viewer is polled until it is sharp. Commands that
// open modal dialogs block their caller, so timers set up beforehand answer them. main chooses the
// platform and runs the savers in turn.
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

// Replaces what the file held. The sample XML declares gb2312, so the text has to be written as
// GBK bytes, not UTF-8.
void writeCatalogue(const QString& path, const QString& xml) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(Gbk::encode(xml));
}

// Finds a descendant at any depth by object name and type, or gives null when there is none.
// Callers use the result directly, so a widget renamed in the program has to be renamed here too.
template <typename Control> Control* part(const QWidget& window, const char* name) {
    return window.findChild<Control*>(QLatin1String(name));
}

// A collection folder of its own with a new database and, when given, tree.xml; and the
// program's windows on it.
struct Collection {
    // Members are initialised in the order of their declaration: the folder, the paths in it, the
    // database file, and last the session on both. tree.xml is written after the session exists
    // but before a window is shown. A null treeXml, the default, leaves the file out, which gives
    // a new catalogue.
    explicit Collection(const QString& treeXml = {})
        : database(QDir(folder.path()).filePath(QStringLiteral("Database.dat"))),
          tree(QDir(folder.path()).filePath(QStringLiteral("tree.xml"))),
          created(CollectionDatabase::createIfMissing(database)),
          session({.treePath = tree, .databasePath = database}) {
        if (!treeXml.isNull())
            writeCatalogue(tree, treeXml);
    }

    MainWindow& showMainWindow() { return showPastBlankLogin(session); }

    // Declared first, so destroyed last: the session is gone before the folder and its files are
    // removed.
    QTemporaryDir folder;
    QString database;
    QString tree;
    bool created;
    Session session;
};

// The login dialog with a password typed, as the user sees it before pressing "登   录".
void saveLoginDialog(const QDir& out) {
    Collection collection;
    LoginDialog& dialog = collection.session.loginDialog();
    part<QLineEdit>(dialog, "pass")->setText(QStringLiteral("secret"));
    dialog.show();
    QApplication::processEvents();
    save(dialog, out.filePath(QStringLiteral("login-dialog.png")));
    dialog.hide();
}

// 工具 › 设置…, showing the collection's own 备份 folder.
void saveSettingsDialog(const QDir& out) {
    Collection collection;
    SettingsDialog dialog(collection.folder.path());
    dialog.show();
    QApplication::processEvents();
    save(dialog, out.filePath(QStringLiteral("settings-dialog.png")));
    dialog.hide();
}

void savePasswordDialog(const QDir& out) {
    Collection collection;
    PasswordDialog& dialog = collection.session.passwordDialog();
    part<QLineEdit>(dialog, "pass")->setText(QStringLiteral("secret"));
    part<QLineEdit>(dialog, "repass")->setText(QStringLiteral("secret"));
    dialog.show();
    QApplication::processEvents();
    save(dialog, out.filePath(QStringLiteral("password-dialog.png")));
    dialog.hide();
}

// A stand-in photograph: sky, hills and a sun, as a JPEG file's bytes.
QByteArray photo(QSize size) {
    // The shapes scale with the size. For 1200 x 800 the sun is centred at (800, 200) with radius
    // 120. The hill is an ellipse in a 1200 x 800 box from (-300, 533), so its left edge and lower
    // half fall outside and its crest shows.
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

// A detailed stand-in photograph of a bowl's base: a glaze with grain, a foot ring and a
// six-character reign mark in underglaze blue, for looking at 1:1.
QByteArray markedPhoto(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // A fixed start value makes the grain the same on every run.
    quint32 grain = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, so the sequence can run on. The
            // top four bits give 0 to 15, so noise runs from -8 to 7 and the channels stay between
            // 210 and 235.
            grain = grain * 1664525u + 1013904223u;
            const int noise = int(grain >> 28) - 8;
            row[x] = qRgb(226 + noise, 228 + noise, 218 + noise);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPoint centre(size.width() / 2, size.height() / 2);
    painter.setPen(QPen(QColor(150, 130, 100), size.height() / 40));
    painter.drawEllipse(centre, size.height() * 2 / 5, size.height() * 2 / 5);
    painter.setPen(QPen(QColor(40, 60, 140), size.height() / 200));
    painter.drawRect(QRect(centre - QPoint(size.height() / 8, size.height() / 6),
                           QSize(size.height() / 4, size.height() / 3)));
    QFont font = painter.font();
    font.setPixelSize(size.height() / 10);
    painter.setFont(font);
    painter.setPen(QColor(30, 50, 130));
    const QStringList columns{QStringLiteral("大明"), QStringLiteral("宣德"), QStringLiteral("年制")};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 2; ++row) {
            // The mark is read from top to bottom and from right to left, so the first column is
            // the rightmost. At 4500 x 3000 the centre is (2250, 1500), which puts the columns at
            // x 2500, 2228 and 1955 and the rows at y 1393 and 1768. Each character's box is 375
            // high, so the upper one ends at 1518, just where the lower begins.
            const QPoint at(centre.x() + size.height() / 12 - column * size.height() / 11,
                            centre.y() - size.height() / 28 + row * size.height() / 8);
            painter.drawText(QRect(at - QPoint(size.height() / 20, size.height() / 12),
                                   QSize(size.height() / 10, size.height() / 8)),
                             Qt::AlignCenter, columns[column].mid(row, 1));
        }
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

// A filled record, as the editor stores it; returns its ID.
int addRecord(CollectionStore& store) {
    const int itemId = store.addPlaceholderItem();
    // The values are matched to the record's fields by position, so a change in the order of
    // ItemRecord's members has to be followed here and in saveExchange.
    store.writeItem(itemId, {QStringLiteral("QH-2021-001"), 2, QStringLiteral("明朝"), QStringLiteral("瓷器"),
                             QStringLiteral("口径 16 cm，高 7 cm"), 0.45, QDate(2021, 3, 14), 12800,
                             QStringLiteral("上品"), 30000, QStringLiteral("北京潘家园"),
                             QStringLiteral("碗心绘缠枝莲纹，青花发色浓艳。\n底款“大明宣德年制”。")});
    return itemId;
}

// Stores stand-in photographs of the given sizes as the item's pictures, as the editor adds them.
void addPhotos(CollectionStore& store, int itemId, const QList<std::pair<QString, QSize>>& photos) {
    for (const auto& [name, size] : photos) {
        // Pictures are added in list order; callers count on it when they select a row or take the
        // first one.
        store.addPicture(itemId,
                         PictureIntake::prepare(name, EncodedPicture{PictureType::Jpeg, photo(size)}));
    }
}

// Lets the thumbnails made on the pool reach the strip before a window is saved.
void settleThumbnails() {
    // The order matters: once the pool is idle its results wait as queued events, and the
    // processEvents call then hands them to the widgets.
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
}

// The picture viewer on a detailed photo fitted, at 1:1, and comparing it with another.
void savePictureViewer(const QDir& out) {
    Collection collection;
    CollectionStore& store = collection.session.store();
    const int itemId = addRecord(store);
    std::vector<qint64> ids;
    ids.push_back(store.addPicture(
        itemId, PictureIntake::prepare(QStringLiteral("底款.jpg"),
                                       EncodedPicture{PictureType::Jpeg, markedPhoto({4500, 3000})})));
    ids.push_back(store.addPicture(
        itemId, PictureIntake::prepare(QStringLiteral("对照.jpg"),
                                       EncodedPicture{PictureType::Jpeg, markedPhoto({3000, 3000})})));
    // Opened without a parent, so it is deleted by hand at the end, while the store it was given
    // still exists.
    PictureWindow* viewer = PictureWindow::open(store, ids, 0, nullptr);
    viewer->resize(900, 640);
    QApplication::processEvents();
    save(*viewer, out.filePath(QStringLiteral("picture-viewer-fit.png")));
    part<QAction>(*viewer, "actionActualSize")->trigger();
    // Waits in steps of up to 50 ms until the 1:1 view reports itself sharp, without a time limit.
    // The extra round after it lets pending events through before the grab.
    while (!viewer->view()->isSharp())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
    save(*viewer, out.filePath(QStringLiteral("picture-viewer-1to1.png")));
    part<QAction>(*viewer, "actionFit")->trigger();
    part<QAction>(*viewer, "actionCompare")->trigger();
    QApplication::processEvents();
    save(*viewer, out.filePath(QStringLiteral("picture-viewer-compare.png")));
    delete viewer;
}

// The viewer comparing a bowl's mark with a picture of another item, picked from the catalogue's
// tree in the picker, which is saved as the user leaves it.
void saveCompareWithOtherItem(const QDir& out) {
    Collection collection(sampleCatalogue);
    CollectionStore& store = collection.session.store();
    const int bowl = addRecord(store);
    // The bowl is item 1. The calls return 2, 3 and 4, and the last ends the loop, so there is a
    // record for the mirror, which the sample catalogue lists as ID 4.
    while (store.addPlaceholderItem() < 4) {
    }
    const qint64 mark = store.addPicture(
        bowl, PictureIntake::prepare(QStringLiteral("底款.jpg"),
                                     EncodedPicture{PictureType::Jpeg, markedPhoto({3000, 2000})}));
    store.addPicture(4, PictureIntake::prepare(QStringLiteral("铜镜背面.jpg"),
                                               EncodedPicture{PictureType::Jpeg, photo({2000, 2000})}));
    CatalogueDocument catalogue;
    catalogue.open(collection.tree);
    PictureWindow* viewer = PictureWindow::open(store, {mark}, 0, nullptr);
    viewer->resize(900, 640);
    // The function refers to the local catalogue, which therefore has to outlive the viewer; the
    // delete at the end sees to that.
    viewer->setCatalogue([&catalogue] { return catalogue.topLevelElement(); });
    QTimer picking;
    // Runs while the picker's modal loop blocks the trigger below. Ticks before the picker is up
    // return early and try again 20 ms later.
    QObject::connect(&picking, &QTimer::timeout, &picking, [&] {
        QWidget* picker = QApplication::activeModalWidget();
        if (picker == nullptr || picker->objectName() != QStringLiteral("fpicturepicker"))
            return;
        // Stopped first, because settleThumbnails runs events and a further tick would start the
        // same steps a second time.
        picking.stop();
        auto* tree = part<VirtualStringTree>(*picker, "PickerTree");
        VirtualNode* bronzes = tree->rootNode(0)->child(1);
        tree->setExpanded(bronzes, true);
        tree->selectNode(bronzes->child(0));
        settleThumbnails();
        save(*picker, out.filePath(QStringLiteral("picture-picker.png")));
        static_cast<QDialog*>(picker)->accept();
    });
    picking.start(20);
    part<QAction>(*viewer, "actionCompareOtherItem")->trigger();
    QApplication::processEvents();
    save(*viewer, out.filePath(QStringLiteral("picture-viewer-compare-other-item.png")));
    delete viewer;
}

// The item viewer on one item with a landscape and a portrait photograph.
void saveItemViewer(const QDir& out) {
    Collection collection;
    CollectionStore& store = collection.session.store();
    const int itemId = addRecord(store);
    addPhotos(store, itemId,
              {{QStringLiteral("landscape.jpg"), QSize(1200, 800)},
               {QStringLiteral("portrait.jpg"), QSize(600, 900)}});
    ItemViewer& viewer = collection.session.itemViewer();
    viewer.resize(689, 508);
    viewer.showItem(store, itemId, QStringLiteral("青花缠枝莲纹碗"));
    settleThumbnails();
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
    ItemViewer& viewer = collection.session.itemViewer();
    viewer.resize(860, 720);
    viewer.showItem(store, itemId, QStringLiteral("青花缠枝莲纹碗"));
    QTabWidget& records = *part<QTabWidget>(viewer, "ItemRecords");
    for (int tab = 0; tab < records.count(); ++tab) {
        records.setCurrentIndex(tab);
        QApplication::processEvents();
        save(viewer, out.filePath(QStringLiteral("item-viewer-records-%1.png").arg(tab + 1)));
    }
    viewer.hide();
    ItemEditor editor(store, EditorMode::Edit, itemId, QStringLiteral("青花缠枝莲纹碗"));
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
        ItemEditor editor(store, adding ? EditorMode::Add : EditorMode::Edit, adding ? 0 : itemId,
                          adding ? QStringLiteral("新增藏品") : QStringLiteral("青花缠枝莲纹碗"));
        editor.show();
        settleThumbnails();
        save(editor, out.filePath(adding ? QStringLiteral("item-editor-add.png")
                                         : QStringLiteral("item-editor-edit.png")));
        editor.hide();
    }
}

// The main window of a new catalogue, and of a small catalogue three levels deep with an item
// without a record focused, then its first item, with its record and photo, shown in the viewer.
void saveMainWindows(const QDir& out) {
    {
        Collection collection;
        MainWindow& window = collection.showMainWindow();
        QApplication::processEvents();
        save(window, out.filePath(QStringLiteral("main-window-new.png")));
        window.hide();
    }
    Collection collection(sampleCatalogue);
    addPhotos(collection.session.store(), addRecord(collection.session.store()),
              {{QStringLiteral("碗心.jpg"), QSize(1000, 800)}});
    MainWindow& window = collection.showMainWindow();
    QApplication::processEvents();
    VirtualStringTree& t = *part<VirtualStringTree>(window, "CollTree");
    VirtualNode* porcelain = t.rootNode(0)->child(0);
    t.setExpanded(porcelain, true);
    t.setExpanded(porcelain->child(0), true);
    t.setExpanded(t.rootNode(0)->child(1), true);
    t.selectionModel()->setCurrentIndex(t.indexOfNode(porcelain->child(0)->child(1)),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    save(window, out.filePath(QStringLiteral("main-window-no-record.png")));
    t.selectionModel()->setCurrentIndex(t.indexOfNode(porcelain->child(0)->child(0)),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    // The README's picture, and the screenshot of the software centres.
    save(window, out.filePath(QStringLiteral("main-window.png")));
    window.hide();
}

// Answers the exchange windows as a user would, while a command runs: the export dialog gets its
// target and format, the file chooser the CSV file, the import dialog a column chosen by hand;
// each is saved as it is taken, and every message is closed with "OK".
class ExchangeAnswers {
public:
    ExchangeAnswers(const QDir& out, QString target, int format, QString csv)
        : out_(out), target_(std::move(target)), format_(format), csv_(std::move(csv)) {
        // The commands wait in modal dialogs, whose event loops still fire this timer. It starts
        // with the object and stops with it, so an instance has to be alive for the whole run of
        // its command.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { look(); });
        timer_.start(10);
    }

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == last_ || !modal->isVisible() ||
            qobject_cast<QProgressDialog*>(modal))
            return;
        last_ = modal;
        if (modal->objectName() == QStringLiteral("fexport")) {
            part<QLineEdit>(*modal, "Target")->setText(target_);
            if (format_ >= 0)
                part<QComboBox>(*modal, "Format")->setCurrentIndex(format_);
            save(*modal,
                 out_.filePath(
                     QStringLiteral("export-dialog-%1.png").arg(QFileInfo(target_).completeBaseName())));
            part<QAbstractButton>(*modal, "OkButton")->click();
        } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            chooseFile(*chooser, csv_);
        } else if (modal->objectName() == QStringLiteral("fimport")) {
            // The file's paths begin with 瓷器, not the root's name: they are read from under the root.
            if (auto* reading = part<QComboBox>(*modal, "PathReading"); reading->isVisible())
                reading->setCurrentIndex(0);
            part<QComboBox>(*modal, "Target4")->setCurrentText(QStringLiteral("藏品材质"));
            QApplication::processEvents();
            save(*modal, out_.filePath(QStringLiteral("import-dialog.png")));
            part<QAbstractButton>(*modal, "OkButton")->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Ok)->click();
        }
    }

    QDir out_;
    QString target_;
    int format_;
    QString csv_;
    QTimer timer_;
    QPointer<QWidget> last_;
};

// A collection with filled records and photographs, exported by the program's own commands: the
// catalogue cards, the insurance list and the HTML catalogue in the output folder; then a CSV
// file imported, its dialog with a column chosen by hand and a rejected row.
void saveExchange(const QDir& out) {
    Collection collection(sampleCatalogue);
    CollectionStore& store = collection.session.store();
    const struct {
        QString number;
        QString era;
        QString material;
        double cost;
        double value;
        int hue;
    } records[] = {
        {QStringLiteral("QH-001"), QStringLiteral("明宣德"), QStringLiteral("瓷"), 12800, 30000, 210},
        {QStringLiteral("QH-002"), QStringLiteral("清康熙"), QStringLiteral("瓷"), 8600.5, 15000, 190},
        {QStringLiteral("FC-001"), QStringLiteral("清雍正"), QStringLiteral("瓷"), 22000, 48000, 30},
        {QStringLiteral("TJ-001"), QStringLiteral("汉"), QStringLiteral("青铜"), 5600, 9800, 80},
        {QStringLiteral("ZS-001"), QStringLiteral("民国"), QStringLiteral("紫砂"), 3200, 4500, 15},
    };
    for (const auto& r : records) {
        const int itemId = store.addPlaceholderItem();
        store.writeItem(itemId, {r.number, 1, r.era, r.material, QStringLiteral("高 12 cm"), 0.8,
                                 QDate(2021, 3, 14), r.cost, QStringLiteral("上品"), r.value,
                                 QStringLiteral("北京潘家园"), QStringLiteral("品相完好，附原装锦盒。")});
        addPhotos(
            store, itemId,
            {{QStringLiteral("正面.jpg"), QSize(1200, 900)}, {QStringLiteral("底款.jpg"), QSize(700, 900)}});
    }
    MainWindow& window = collection.showMainWindow();
    QApplication::processEvents();
    const QString csv = QDir(collection.folder.path()).filePath(QStringLiteral("新藏品.csv"));
    QFile file(csv);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("路径,名称,藏品数量,购买时间,产地\r\n"
                              "瓷器,青花碗,2,2020-01-02,景德镇\r\n"
                              "瓷器,破碗,两个,,\r\n"
                              "瓷器/宋,鬲式炉,1,2001年3月5日,龙泉\r\n")
                   .toUtf8());
    file.close();
    const struct {
        const char* action;
        QString target;
        int format;
    } commands[] = {
        {"actionExportPdf", out.filePath(QStringLiteral("catalogue-cards.pdf")), 0},
        {"actionExportPdf", out.filePath(QStringLiteral("insurance-list.pdf")), 2},
        {"actionExportHtml", out.filePath(QStringLiteral("html-catalogue")), -1},
        {"actionImportCsv", {}, -1},
    };
    for (const auto& command : commands) {
        const ExchangeAnswers answers(out, command.target, command.format, csv);
        window.findChild<QAction*>(QLatin1String(command.action))->trigger();
    }
    window.hide();
}

// Lets the windows' workers bring back what they read for a while.
void settleFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    // Unlike settleThumbnails this does not know when the work is done, so the time passed in has
    // to be long enough for the slowest read.
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The table of a category whose items have pictures, a search result, and the totals window.
void saveFindWindows(const QDir& out) {
    Collection collection(sampleCatalogue);
    CollectionStore& store = collection.session.store();
    const QList<QSize> sizes{QSize(1000, 800), QSize(600, 900), QSize(1200, 700), QSize(800, 800),
                             QSize(900, 600)};
    const QStringList eras{QStringLiteral("明朝"), QStringLiteral("清代"), QStringLiteral("清代"),
                           QStringLiteral("汉"), QStringLiteral("民国")};
    for (qsizetype at = 0; at < sizes.size(); ++at) {
        const int itemId = addRecord(store);
        ItemRecord record = *store.readItem(itemId);
        record.CPND = eras[at];
        record.GMJG = 3000.0 * double(at + 1);
        record.SZJG = 5200.0 * double(at + 1) - 4000;
        record.GMSJ = QDate(2015 + int(at), 3 + int(at), 10);
        store.writeItem(itemId, record);
        addPhotos(store, itemId, {{QStringLiteral("照片.jpg"), sizes[at]}});
    }
    MainWindow& window = collection.showMainWindow();
    window.resize(1100, 640);
    QApplication::processEvents();
    VirtualStringTree& t = *part<VirtualStringTree>(window, "CollTree");
    t.selectionModel()->setCurrentIndex(t.indexOfNode(t.rootNode(0)),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    part<QAbstractButton>(window, "IncludeSubcategories")->click();
    settleFor(1500);
    save(window, out.filePath(QStringLiteral("main-window-table.png")));
    auto* search = part<QLineEdit>(window, "SearchEdit");
    search->setText(QStringLiteral("购买价格>5000"));
    emit search->returnPressed();
    settleFor(1500);
    save(window, out.filePath(QStringLiteral("main-window-search.png")));
    window.findChild<QAction*>(QStringLiteral("actionSummary"))->trigger();
    settleFor(300);
    auto* summary = window.findChild<QWidget*>(QStringLiteral("fsummary"));
    save(*summary, out.filePath(QStringLiteral("summary-window.png")));
    part<QAbstractButton>(*summary, "HideAmounts")->click();
    QApplication::processEvents();
    save(*summary, out.filePath(QStringLiteral("summary-window-hidden.png")));
    summary->hide();
    // The box is the program's one switch: the table behind hides its amounts too.
    save(window, out.filePath(QStringLiteral("main-window-hidden-amounts.png")));
    window.hide();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KoravelApplication app(argc, argv);
    KoravelApplication::useProgramFont();
    // The windows drawn here remember what they are shown with (folders, sizes); that goes to a
    // settings folder of their own, never to the user's.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    saveMainWindows(out);
    saveLoginDialog(out);
    savePasswordDialog(out);
    saveSettingsDialog(out);
    saveItemViewer(out);
    saveItemEditor(out);
    saveExchange(out);
    saveFindWindows(out);
    saveRecordTotalsWindows(out);
    saveSafetyNetWindows(out);
    savePictureViewer(out);
    saveCompareWithOtherItem(out);
    saveRecordedItem(out);
    return 0;
}
