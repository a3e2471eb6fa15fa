// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/PictureCases.h"

#include "bench/JpegScaledDecode.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/picture/PicturePreview.h"
#include "core/store/CollectionStore.h"
#include "gui/items/ItemViewer.h"
#include "gui/widgets/PictureBox.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace koravel::bench {
namespace {

const QSize boxSize(400, 300);

// The viewer as the main window holds it: a child of a pane, hidden and shown again for every
// item, the pane sized so that the picture box beside the details is 400 x 300.
struct ViewerPane {
    explicit ViewerPane(CollectionStore& collection)
        : store(collection), viewer(new ItemViewer(&pane)),
          box(viewer->findChild<PictureBox*>(QStringLiteral("Image1"))),
          names(viewer->findChild<QListWidget*>(QStringLiteral("RzListBox1"))) {
        auto* layout = new QVBoxLayout(&pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(viewer);
        pane.resize(801, 419);
        pane.show();
        QCoreApplication::processEvents();
        // The box is what the pane leaves after the name strip, the details and the name list;
        // the layout may share a change of the pane's size between the box and the others, so
        // the pane is resized until the box has its size.
        for (int step = 0; step < 10 && box->size() != boxSize; ++step) {
            pane.resize(pane.size() + boxSize - box->size());
            QCoreApplication::processEvents();
        }
        if (box->size() != boxSize)
            throw std::runtime_error("the viewer's picture box is not 400 x 300");
    }

    // One showing: the viewer reads the item and its pictures and is painted.
    void show(int itemId) {
        viewer->hide();
        viewer->showItem(store, itemId, QStringLiteral("青花缠枝莲纹瓶"));
        QCoreApplication::processEvents();
        viewer->grab();
    }

    // Shows the item once untimed and checks that its first picture is in the box.
    void warmUp(int itemId) {
        show(itemId);
        if (box->image().isNull() || names->count() == 0)
            throw std::runtime_error("the viewer shows no picture for the benchmark item");
    }

    CollectionStore& store;
    QWidget pane;
    ItemViewer* viewer;
    PictureBox* box;
    QListWidget* names;
};

// The strip filled the way that reads every picture's data: the whole picture list, blobs and all.
qsizetype readAllPictures(DatabaseConnection& connection, int itemId) {
    DatabaseQuery query(connection);
    query.addLine(QStringLiteral("select * from pic where collid=?"));
    query.bindInt(1, itemId);
    query.open();
    qsizetype bytes = 0;
    for (; !query.isEndOfResult(); query.next())
        bytes += query.readBytes(QStringLiteral("pic")).size();
    if (bytes == 0)
        throw std::runtime_error("the benchmark item has no picture data");
    return bytes;
}

} // namespace

std::vector<CaseResult> pictureCases(const QString& databasePath, int singleItem, int manyItem,
                                     const QByteArray& jpeg, const std::string& kind) {
    CollectionStore store(databasePath);
    ViewerPane pane(store);

    pane.warmUp(singleItem);
    const MedianPair one = medianPairSeconds([&] { pane.show(singleItem); }, [&] { decodeScaled(jpeg, 8); });

    pane.warmUp(manyItem);
    const int pictureCount = pane.names->count();
    const MedianPair many = medianPairSeconds([&] { pane.show(manyItem); },
                                              [&] {
                                                  readAllPictures(store.connection(), manyItem);
                                                  pane.show(manyItem);
                                              });

    return {
        {"show a 6000x4000 " + kind + " JPEG in the viewer's 400x300 box (vs libjpeg-turbo 1/8-scale decode)",
         "s", one.work, one.baseline, 0.20},
        {"show an item of " + std::to_string(pictureCount) + " " + kind + " JPEGs (vs strip reading all)",
         "s", many.work, many.baseline, 0.5},
        {"  size of that " + kind + " JPEG", "MB", jpeg.size() / 1048576.0, 0, 0},
        {"  size of its preview", "KB",
         PicturePreview::make(Picture::fromStoredData(jpeg, PictureKind::Jpeg)).size() / 1024.0, 0, 0},
    };
}

void showItemsRepeatedly(const QString& databasePath, int singleItem, int manyItem, int times) {
    CollectionStore store(databasePath);
    ViewerPane pane(store);
    pane.warmUp(singleItem);
    pane.warmUp(manyItem);
    for (int i = 0; i < times; ++i) {
        pane.show(singleItem);
        pane.show(manyItem);
    }
}

} // namespace koravel::bench
