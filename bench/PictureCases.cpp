#include "bench/PictureCases.h"

#include "bench/JpegFullDecode.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "gui/widgets/PictureBox.h"
#include "core/picture/PicturePreview.h"
#include "gui/items/ItemViewer.h"
#include "gui/items/PictureStrip.h"
#include "core/store/Statements.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <stdexcept>

namespace koravel::bench {
namespace {

const QSize boxSize(400, 300);

// The viewer as the main window holds it: a child of a pane, hidden and shown again for every
// item, the pane sized so that the picture box beside the details is 400 x 300.
struct ViewerPane {
    explicit ViewerPane(DatabaseConnection& connection) : viewer(new Tfcollectshow(&pane)) {
        auto* layout = new QVBoxLayout(&pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(viewer);
        viewer->CollConnection = &connection;
        viewer->CollName = QStringLiteral("青花缠枝莲纹瓶");
        pane.resize(801, 419);
        pane.show();
        QCoreApplication::processEvents();
        // The box is what the pane leaves after the name strip, the details and the name list.
        pane.resize(pane.size() + boxSize - viewer->Image1->size());
        QCoreApplication::processEvents();
        if (viewer->Image1->size() != boxSize)
            throw std::runtime_error("the viewer's picture box is not 400 x 300");
    }

    // One showing: the viewer reads the item and its pictures and is painted.
    void show(int itemId) {
        viewer->CollID = itemId;
        viewer->hide();
        viewer->show();
        QCoreApplication::processEvents();
        viewer->grab();
    }

    // Shows the item once untimed and checks that its first picture is in the box.
    void warmUp(int itemId) {
        show(itemId);
        if (viewer->Image1->image().isNull() || viewer->pictures->RzListBox1->count() == 0)
            throw std::runtime_error("the viewer shows no picture for the benchmark item");
    }

    QWidget pane;
    Tfcollectshow* viewer;
};

// The strip filled the way that reads every picture's data: the whole picture list, blobs and all.
qsizetype readAllPictures(DatabaseConnection& connection, int itemId) {
    DatabaseQuery query(connection);
    Statements::pictureList(query, itemId);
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
    DatabaseConnection connection(databasePath);
    ViewerPane pane(connection);

    pane.warmUp(singleItem);
    const MedianPair one = medianPairSeconds([&] { pane.show(singleItem); }, [&] { decodeFullSize(jpeg); });

    pane.warmUp(manyItem);
    const int pictureCount = pane.viewer->pictures->RzListBox1->count();
    const MedianPair many = medianPairSeconds([&] { pane.show(manyItem); },
                                              [&] {
                                                  readAllPictures(connection, manyItem);
                                                  pane.show(manyItem);
                                              });

    return {
        {"show an item, 6000x4000 " + kind + " JPEG in 400x300 (vs full decode)", "s", one.work, one.baseline,
         0.35},
        {"show an item of " + std::to_string(pictureCount) + " " + kind + " JPEGs (vs strip reading all)",
         "s", many.work, many.baseline, 0.5},
        {"  size of that " + kind + " JPEG", "MB", jpeg.size() / 1048576.0, 0, 0},
        {"  size of its preview", "KB",
         PicturePreview::make(Picture::fromStoredData(jpeg, PictureKind::Jpeg)).size() / 1024.0, 0, 0},
    };
}

} // namespace koravel::bench
