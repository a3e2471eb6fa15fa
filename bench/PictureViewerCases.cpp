// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/PictureViewerCases.h"

#include "bench/CollectionWriter.h"
#include "bench/JpegScaledDecode.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/JpegScanIndex.h"
#include "core/picture/PictureIntake.h"
#include "core/store/CollectionStore.h"
#include "core/store/PictureBatch.h"
#include "gui/items/PictureStrip.h"
#include "gui/pictures/PictureView.h"
#include "gui/pictures/PictureWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <stdexcept>

namespace koravel::bench {
namespace {

// Times the picture viewer, its thumbnail strip and the adding of photos, each against plain
// decoding or serial work. pictureViewerCases stores twenty distinct copies of the photo in item 1
// of one collection, which viewerRows and thumbnailRow share; scanIndexRow needs the bytes alone,
// and addingRows makes databases of its own. Runs collect a work time and a baseline time in a
// Pair, whose medians become a table row. Decodes go on in the global thread pool after a window
// has opened, so settle() has to stand between measurements, except where a decode still running
// is part of the case.
constexpr int photoCount = 20;

// The photo with a comment segment of its own after the start-of-image marker: the same picture,
// other bytes, so that no copy is taken for one added already, and another length, as two
// photos nearly always have (pictures of one length are compared byte for byte).
QByteArray copyNumbered(const QByteArray& jpeg, int number) {
    // The number becomes that many dots, so each number gives its own length: copy 0 has 5 bytes
    // of text, copy 3 has 8.
    const QByteArray text = QByteArray("copy ") + QByteArray(number, '.');
    QByteArray segment("\xFF\xFE", 2);
    // A JPEG segment's length is two bytes, high byte first, and counts itself but not the marker.
    // For copy 3 it is 8 + 2 = 10, written as 00 0A; a wrong value would make a decoder look for
    // the next marker in the wrong place.
    segment += char((text.size() + 2) >> 8);
    segment += char((text.size() + 2) & 0xFF);
    segment += text;
    // The start-of-image marker takes the first two bytes, so offset 2 is the first place where a
    // segment may stand.
    return QByteArray(jpeg).insert(2, segment);
}

// Work left over by a case (a viewer's full decode, thumbnails) ends before the next run.
void settle() {
    // The workers are waited for first, so that what they post to this thread as they end is
    // already queued when the events are processed.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

double eighthDecode(const QByteArray& jpeg) {
    // Reading the size from the header belongs to the timed work. The 1 asks for one eighth here,
    // while the 1 in fullDecode's decodeScaled means full size.
    return secondsOf(
        [&] { JpegDecoder::decode(jpeg, JpegDecoder::scaledSize(JpegDecoder::readSize(jpeg), 1)); });
}

double fullDecode(const QByteArray& jpeg) {
    return secondsOf([&] { decodeScaled(jpeg, 1); });
}

// The times of one case, run by run: entry i of both lists comes from the same run. The two
// medians are taken separately, so a row compares median with median and not the median of the
// runs' ratios.
struct Pair {
    std::vector<double> work, baseline;
    void add(double w, double b) {
        work.push_back(w);
        baseline.push_back(b);
    }
    CaseResult result(const std::string& name, double target) const {
        return {name, "s", median(work), median(baseline), target};
    }
};

// The longest time the GUI thread leaves a zero timer waiting while `work` runs: how long the
// window does not answer.
double longestBlock(const std::function<void()>& work) {
    // The ticks come only while `work` runs the event loop. With ticks at 10 and 15 ms and an end
    // at 60 ms the gaps are 10, 5 and 45 ms, and the result is 0.045 s.
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticks.start();
    clock.start();
    work();
    // The stretch from the last tick to the end has no tick to close it. When `work` never runs
    // the event loop, this is its whole duration.
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e9;
}

// `ids` starts empty; pictureViewerCases fills it with the stored pictures in the order of adding,
// and openViewer hands it to the window, so it must be filled before a viewer is opened.
struct ViewerCollection {
    explicit ViewerCollection(const QString& path) : database(path), store(path) {}
    QString database;
    CollectionStore store;
    std::vector<qint64> ids;
};

// Opens the viewer and waits for its first paint.
PictureWindow* openViewer(ViewerCollection& collection) {
    // The window has no parent, so the caller deletes it, as viewerRows does after each
    // measurement.
    PictureWindow* window = PictureWindow::open(collection.store, collection.ids, 0, nullptr);
    window->resize(1000, 700);
    QCoreApplication::processEvents();
    // grab() renders the view before it returns, so a timing around openViewer includes a paint
    // even if the window system has not asked for one yet.
    window->view()->grab();
    return window;
}

// Measures four situations in each run: the opening itself, 1:1 at the centre and at the corner
// straight after an opening, and 1:1 at the corner once the pool is idle. Each gets a new window,
// so that nothing a former window had decoded can shorten it.
void viewerRows(ViewerCollection& collection, const QByteArray& jpeg, std::vector<CaseResult>& rows) {
    Pair opening, centre, corner, later;
    for (int run = 0; run < runsPerCase; ++run) {
        settle();
        PictureWindow* window = nullptr;
        opening.add(secondsOf([&] { window = openViewer(collection); }), eighthDecode(jpeg));
        delete window;
        for (const bool atCorner : {false, true}) {
            settle();
            // No settle() may follow this opening: it would let the full decode finish and turn
            // the measurement into the later case below.
            window = openViewer(collection);
            PictureView* view = window->view();
            view->resize(800, 600);
            QCoreApplication::processEvents();
            // Positions are fractions of the picture, (0.5, 0.5) being its centre and (1, 1) its
            // bottom-right corner. This move is made before the clock starts and is not part of
            // `sharp`.
            if (atCorner)
                view->setView(view->fitZoom(), QPointF(1, 1));
            const double sharp = secondsOf([&] {
                view->setView(1.0, atCorner ? QPointF(1, 1) : QPointF(0.5, 0.5));
                // The view becomes sharp through events handled on this thread, so the loop has to
                // keep processing them. It ends only when the view reports itself sharp; the grab
                // then adds the final paint to the time.
                while (!view->isSharp())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                view->grab();
            });
            // The window goes and the pool empties before the baseline runs, so that the viewer's
            // own full decode does not compete with it for the processor.
            delete window;
            settle();
            (atCorner ? corner : centre).add(sharp, fullDecode(jpeg));
        }
        // The usual case: the full decode begun at the opening is done by the time the user zooms.
        window = openViewer(collection);
        window->view()->resize(800, 600);
        settle();
        // Nothing waits for isSharp() here: the time covers just the change of view and one paint.
        later.add(secondsOf([&] {
                      window->view()->setView(1.0, QPointF(1, 1));
                      window->view()->grab();
                  }),
                  fullDecode(jpeg));
        delete window;
    }
    rows.push_back(opening.result("open fpicture fitted, 6000 x 4000 photo (vs 1/8-scale decode)", 0.5));
    rows.push_back(centre.result(
        "1:1 on the 800 x 600 centre at once after opening, until sharp (vs full decode)", 0.25));
    rows.push_back(corner.result("1:1 on the 800 x 600 bottom-right corner likewise (vs full decode)", 0.25));
    rows.push_back(
        later.result("1:1 on the corner once the opening's full decode is done (vs full decode)", 0.25));
}

// What storing a photo costs beyond its check and preview: one Huffman walk of its scan.
void scanIndexRow(const QByteArray& jpeg, std::vector<CaseResult>& rows) {
    // The row's name quotes the measured times, so the medians are taken first under an empty name
    // and the row is then built by hand. With 0.03 s against 0.3 s it reads "0.10 of a full
    // decode, which takes 0.300 s".
    Pair making;
    for (int run = 0; run < runsPerCase; ++run)
        making.add(secondsOf([&] { JpegScanIndex::make(jpeg); }), fullDecode(jpeg));
    const CaseResult measured = making.result("", 0);
    char name[160];
    std::snprintf(name, sizeof name,
                  "make the scan index when storing the photo (%.2f of a full decode, which takes %.3f s)",
                  measured.median / measured.baselineMedian, measured.baselineMedian);
    rows.push_back({name, "s", measured.median, measured.baselineMedian, 0});
}

void thumbnailRow(ViewerCollection& collection, const QByteArray& jpeg, std::vector<CaseResult>& rows) {
    // The strip and its layout belong to the host, which deletes them when the function returns.
    QWidget host;
    auto* strip = new PictureStrip(PictureStrip::Mode::Viewer, &host);
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(strip);
    host.resize(500, 420);
    host.show();
    QCoreApplication::processEvents();
    auto* list = strip->findChild<QListWidget*>(QStringLiteral("RzListBox1"));
    const auto allIcons = [&] {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->icon().isNull())
                return false;
        }
        // The count has to match too: an empty list passes the loop above without finding a
        // missing icon, and would end the wait before a single row exists.
        return list->count() == photoCount;
    };
    // The first showing records every picture's orientation; the runs measure the showings after.
    strip->showPictures(collection.store, 1);
    settle();
    Pair thumbnails;
    for (int run = 0; run < runsPerCase; ++run) {
        settle();
        const double made = secondsOf([&] {
            strip->showPictures(collection.store, 1);
            while (!allIcons())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        });
        // All twenty decodes are timed as one stretch on this thread, because the work time also
        // covers the whole strip.
        const double baseline = secondsOf([&] {
            for (int i = 0; i < photoCount; ++i)
                JpegDecoder::decode(jpeg, JpegDecoder::scaledSize(JpegDecoder::readSize(jpeg), 1));
        });
        thumbnails.add(made, baseline);
    }
    rows.push_back(thumbnails.result(
        "strip thumbnails of an item's 20 photos (vs 20 1/8-scale decodes in a row)", 0.35));
}

void addingRows(const QDir& folder, const QByteArray& jpeg, std::vector<CaseResult>& rows) {
    QStringList paths;
    for (int i = 0; i < photoCount; ++i) {
        const QString path = folder.filePath(QStringLiteral("add-%1.jpg").arg(i));
        // The file closes at the end of each turn, so its bytes are written out before a run reads
        // them. The files are made once and serve all runs.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(copyNumbered(jpeg, i)) < 0)
            throw std::runtime_error("cannot write the photos to add");
        paths << path;
    }
    Pair one, twenty;
    for (int run = 0; run < runsPerCase; ++run) {
        // Every run starts with a new database, so no photo is found there already from the run
        // before. Item 1 takes the single photo and item 2 the twenty, which keeps the two
        // measurements apart.
        const QString database = folder.filePath(QStringLiteral("adding-%1.dat").arg(run));
        CollectionWriter::createWithItems(database, 2);
        CollectionStore store(database);
        QWidget host;
        auto* strip = new PictureStrip(PictureStrip::Mode::Editor, &host);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(strip);
        host.resize(500, 420);
        host.show();
        strip->showPictures(store, 1);
        settle();
        one.add(longestBlock([&] { strip->addFiles({paths.front()}); }), fullDecode(jpeg));
        // Pool work still left from adding the single photo ends here, so it takes no threads from
        // the batch timed next.
        settle();

        const double parallel =
            secondsOf([&] { PictureBatch::start(database, 2, paths.mid(0, photoCount)).waitForFinished(); });
        CollectionWriter::createWithItems(folder.filePath(QStringLiteral("serial-%1.dat").arg(run)), 2);
        CollectionStore serial(folder.filePath(QStringLiteral("serial-%1.dat").arg(run)));
        // The same steps for each photo in turn: prepare it, look for the same data in the item,
        // store it. It has its own database, since in the batch's one all twenty would be found
        // and none stored.
        const double oneByOne = secondsOf([&] {
            for (const QString& path : paths) {
                const PreparedPicture prepared = PictureIntake::prepare(path);
                if (!serial.findPicture(2, prepared.picture.data))
                    serial.addPicture(2, prepared);
            }
        });
        // Checked outside both timings: a photo skipped or lost on either side would make that
        // side look faster than it is.
        if (store.pictures(2).size() != std::size_t(photoCount) ||
            serial.pictures(2).size() != std::size_t(photoCount))
            throw std::runtime_error("not every photo was stored");
        twenty.add(parallel, oneByOne);
    }
    // The shift gives whole megabytes, rounded down: 7,900,000 bytes are shown as 7 MB.
    rows.push_back(one.result("add one " + std::to_string(jpeg.size() >> 20) +
                                  " MB photo, longest GUI-thread block (vs full decode)",
                              0.10));
    rows.push_back(twenty.result("add 20 such photos until all are stored, " +
                                     std::to_string(QThreadPool::globalInstance()->maxThreadCount()) +
                                     " threads (vs one after another on one core)",
                                 0.35));
}

} // namespace

std::vector<CaseResult> pictureViewerCases(const QDir& folder, const QByteArray& jpeg) {
    std::vector<CaseResult> rows;
    const QString database = folder.filePath(QStringLiteral("viewer.dat"));
    CollectionWriter::createWithItems(database, 2);
    {
        // The inner block closes this store before addingRows opens its own databases.
        ViewerCollection collection(database);
        for (int i = 0; i < photoCount; ++i) {
            // Names count from 1 and the copies' bytes from 0. The photos go through PictureIntake
            // like the added files, but from memory.
            collection.ids.push_back(collection.store.addPicture(
                1, PictureIntake::prepare(QStringLiteral("照片%1.jpg").arg(i + 1),
                                          EncodedPicture{PictureType::Jpeg, copyNumbered(jpeg, i)})));
        }
        viewerRows(collection, jpeg, rows);
        scanIndexRow(jpeg, rows);
        thumbnailRow(collection, jpeg, rows);
    }
    addingRows(folder, jpeg, rows);
    return rows;
}

} // namespace koravel::bench
