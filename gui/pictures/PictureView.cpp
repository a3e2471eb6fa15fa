// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pictures/PictureView.h"

#include "core/Error.h"
#include "core/picture/JpegRegionDecoder.h"
#include "core/picture/PictureDecoder.h"

#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>
#include <QWheelEvent>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace koravel {
namespace {

// Full-size decodes of a 6000 x 4000 photo hold about 100 MB each: paging quickly through an
// item's photos queues them here, two at a time, and a queued one no longer shown does nothing.
QThreadPool& fullDecodes() {
    // The pool is made on the first call and shared by the full-size decodes of all views, so the
    // limit of two holds across panes. Region decodes run in Qt's global pool and do not wait
    // behind these.
    static QThreadPool pool;
    pool.setMaxThreadCount(2);
    return pool;
}

// How many image pixels one shown picture pixel has.
double scaleOf(const QImage& image, QSize shown) {
    // Widths are enough, as both images have the same proportions: a coarse image 1500 wide for a
    // picture 6000 wide gives 0.25. An empty size gives 0 instead of a division by zero.
    return shown.width() > 0 ? double(image.width()) / shown.width() : 0;
}

// Slack for rounding: an image 1999 wide for a picture 2000 wide gives 0.9995 and still counts as
// full size.
constexpr double sharpEnough = 0.999;

} // namespace

// Both finished handlers run in the view's own thread, so they may change its images without a
// lock. The workers get copies of what they need and share at most the atomic counter.
PictureView::PictureView(QWidget* parent)
    : QWidget(parent), generation_(std::make_shared<std::atomic<int>>(0)) {
    setObjectName(QStringLiteral("PictureView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 90);
    connect(&fullDecode_, &QFutureWatcherBase::finished, this, [this] {
        try {
            // An exception thrown in the worker is thrown again by result(), so the call has to
            // stand inside the try.
            FullDecode decoded = fullDecode_.result();
            // The worker checks the generation only before it decodes. The picture can still
            // change during the decode, so the number is compared again here.
            if (decoded.image.isNull() || decoded.generation != generation_->load())
                return;
            full_ = std::move(decoded.image);
        } catch (const Error&) {
            return; // the coarse picture stays; it was checked when it was stored
        }
        // The full image covers the whole picture, so the region has nothing left to add and its
        // memory is let go.
        region_ = Region{};
        update();
        emit sharpened();
    });
    connect(&regionDecode_, &QFutureWatcherBase::finished, this, [this] {
        // Cleared before result() can throw. Left set, it would make requestDetail() refuse every
        // later region.
        regionPending_ = false;
        try {
            Region decoded = regionDecode_.result();
            // A full decode that finished first outdoes the region, which is then dropped.
            if (!decoded.image.isNull() && full_.isNull() && decoded.generation == generation_->load()) {
                region_ = std::move(decoded);
                update();
                emit sharpened();
            }
        } catch (const Error&) {
        }
        // The view may have moved on while the region was being decoded.
        requestDetail();
    });
}

PictureView::~PictureView() {
    // A queued full decode of this view sees the changed number and returns without decoding. The
    // shared pointer keeps the counter alive for a worker that outlives the view.
    ++*generation_;
}

void PictureView::setPicture(const EncodedPicture& picture, PictureTurn turn, const QImage& coarse) {
    // Raised before the picture is replaced, so that results still on their way for the former one
    // no longer match.
    const int generation = ++*generation_;
    picture_ = picture;
    turn_ = turn;
    storedSize_ = PictureDecoder::readSize(picture);
    shownSize_ = turn.shownSize(storedSize_);
    full_ = QImage();
    region_ = Region{};
    // A view not laid out yet decodes for a usual screen, never at full size.
    const QSize view = viewPixels().toSize().isEmpty() ? QSize(1280, 960) : viewPixels().toSize();
    // The decoder works on the picture as stored, so the view's size is converted to that
    // orientation before decoding and the turn applied afterwards. This decode runs in the calling
    // thread, hence the reduced size.
    coarse_ = coarse.isNull() ? turn.apply(PictureDecoder::decode(picture, turn.storedSize(view))) : coarse;
    // A coarse image already as wide as the picture holds all its pixels, and no worker is
    // started.
    if (coarse_.width() < shownSize_.width()) {
        // The worker holds the counter itself and not the view, which may be gone by the time it
        // runs.
        const std::shared_ptr<std::atomic<int>> shown = generation_;
        fullDecode_.setFuture(QtConcurrent::run(&fullDecodes(), [picture, turn, generation, shown] {
            // A view gone or moved on to another picture needs nothing.
            if (shown->load() != generation)
                return FullDecode{QImage(), generation};
            return FullDecode{turn.apply(PictureDecoder::decode(picture)), generation};
        }));
    }
    // Comes last because fitting needs shownSize_, and because it may at once ask for a region,
    // which depends on coarse_.
    fit();
}

void PictureView::clear() {
    // Without the new number a decode still running could bring the cleared picture back. The
    // empty shownSize_ then stops painting and decode requests.
    ++*generation_;
    picture_ = EncodedPicture{};
    storedSize_ = shownSize_ = QSize();
    coarse_ = full_ = QImage();
    region_ = Region{};
    update();
}

QImage PictureView::image() const {
    // Past 1:1 the picture has no further pixels to give, so the need stops at 1. At zoom 0.3 a
    // coarse image with scale 0.333 is enough; at zoom 4 a scale of 1 is.
    const double needed = std::min(zoom_, 1.0);
    if (scaleOf(coarse_, shownSize_) >= needed * sharpEnough)
        return coarse_;
    if (!full_.isNull())
        return full_;
    if (!region_.image.isNull() && region_.scale > scaleOf(coarse_, shownSize_))
        return region_.image;
    return coarse_;
}

bool PictureView::isSharp() const {
    const double needed = std::min(zoom_, 1.0);
    if (shownSize_.isEmpty() || scaleOf(coarse_, shownSize_) >= needed * sharpEnough || !full_.isNull())
        return true;
    // The visible area is drawn in by one picture pixel on each side, so that rounding at the
    // region's edge does not count as a gap and set off another decode.
    const QRectF visible = visibleArea().adjusted(1, 1, -1, -1);
    return !region_.image.isNull() && region_.scale >= needed * sharpEnough && region_.area.contains(visible);
}

QSizeF PictureView::viewPixels() const {
    return QSizeF(size()) * devicePixelRatioF();
}

double PictureView::fitZoom() const {
    if (shownSize_.isEmpty())
        return 1.0;
    const QSizeF view = viewPixels();
    // A 6000 x 4000 picture in a view of 1500 x 1200 device pixels gives the smaller of 0.25 and
    // 0.3, so 0.25.
    return std::min({view.width() / shownSize_.width(), view.height() / shownSize_.height(), 1.0});
}

void PictureView::fit() {
    applyView(fitZoom(), QPointF(shownSize_.width() / 2.0, shownSize_.height() / 2.0), true);
}

void PictureView::showActualSize() {
    applyView(1.0, centre_, false);
}

void PictureView::zoomBy(double factor, QPointF anchor) {
    const QPointF offset =
        (anchor * devicePixelRatioF() - QPointF(viewPixels().width(), viewPixels().height()) / 2);
    // The picture point under the anchor is found at the old zoom, then the centre is placed so
    // that it keeps its offset. With centre 1000, offset 200 and zoom 0.5 the point is 1400; at
    // zoom 1 the new centre is 1200.
    const QPointF anchored = centre_ + offset / zoom_;
    // Limited here already, since the new centre is worked out from the zoom that will really be
    // used.
    const double zoom = std::clamp(zoom_ * factor, fitZoom(), maxZoom);
    // Zooming out to the limit makes the view fitted again, so a later resize refits it.
    applyView(zoom, anchored - offset / zoom, zoom <= fitZoom());
}

void PictureView::zoomBy(double factor) {
    zoomBy(factor, QPointF(width() / 2.0, height() / 2.0));
}

QPointF PictureView::centreFraction() const {
    if (shownSize_.isEmpty())
        return QPointF(0.5, 0.5);
    return QPointF(centre_.x() / shownSize_.width(), centre_.y() / shownSize_.height());
}

void PictureView::setView(double zoom, QPointF centreFraction) {
    applyView(zoom,
              QPointF(centreFraction.x() * shownSize_.width(), centreFraction.y() * shownSize_.height()),
              false);
}

void PictureView::applyView(double zoom, QPointF centre, bool fitted) {
    const double zoomBefore = zoom_;
    const QPointF centreBefore = centre_;
    zoom_ = std::clamp(zoom, fitZoom(), maxZoom);
    centre_ = centre;
    fitted_ = fitted;
    // Needs the new zoom_, which decides how much of the picture the view spans.
    keepInside();
    update();
    // Compared after the limits are applied, so dragging against the picture's edge sends no
    // signal.
    if (zoom_ != zoomBefore || centre_ != centreBefore)
        emit viewChanged();
    requestDetail();
}

void PictureView::keepInside() {
    const QSizeF half = viewPixels() / (2 * zoom_);
    const auto clamp = [](double centre, double halfView, double length) {
        // A picture shorter than the view is centred. Otherwise the centre stays half a view from
        // both ends: 800 pixels of view on a length of 2000 allow 400 to 1600.
        return 2 * halfView >= length ? length / 2 : std::clamp(centre, halfView, length - halfView);
    };
    centre_ = QPointF(clamp(centre_.x(), half.width(), shownSize_.width()),
                      clamp(centre_.y(), half.height(), shownSize_.height()));
    // At 1:1 each picture pixel lands on one screen pixel, never across two.
    if (zoom_ == 1.0) {
        const auto aligned = [](double centre, double halfView) {
            // The view's left or top edge is moved to a whole pixel: centre 1000 with half view
            // 400.5 has its edge at 599.5, so the edge becomes 599 and the centre 999.5.
            return std::floor(centre - halfView) + halfView;
        };
        centre_ = QPointF(aligned(centre_.x(), half.width()), aligned(centre_.y(), half.height()));
    }
}

QRectF PictureView::visibleArea() const {
    const QSizeF extent = viewPixels() / zoom_;
    const QRectF view(centre_ - QPointF(extent.width(), extent.height()) / 2, extent);
    return view.intersected(QRectF(QPointF(0, 0), QSizeF(shownSize_)));
}

void PictureView::requestDetail() {
    // One region is decoded at a time. Views passed over meanwhile are not queued; the finished
    // handler calls this again for the view as it then is.
    if (shownSize_.isEmpty() || isSharp() || regionPending_ || picture_.type != PictureType::Jpeg)
        return;
    const int eighths = JpegRegionDecoder::scaleForZoom(std::min(zoom_, 1.0));
    const QTransform toShown = turn_.transform(storedSize_);
    // The JPEG's data is not turned, so the visible area is mapped back to stored coordinates.
    // toAlignedRect() rounds outwards, which keeps partly visible pixels.
    const QRect stored = toShown.inverted()
                             .mapRect(visibleArea())
                             .toAlignedRect()
                             .intersected(QRect(QPoint(0, 0), storedSize_));
    const QRect scaled = JpegRegionDecoder::scaledArea(storedSize_, eighths, stored);
    if (scaled.isEmpty())
        return;
    regionPending_ = true;
    const QByteArray bytes = picture_.data;
    const QByteArray scanIndex = picture_.scanIndex;
    const PictureTurn turn = turn_;
    const QSize storedSize = storedSize_;
    const int generation = generation_->load();
    regionDecode_.setFuture(
        QtConcurrent::run([bytes, scanIndex, eighths, scaled, turn, storedSize, toShown, generation] {
            Region region;
            region.generation = generation;
            region.image = turn.apply(JpegRegionDecoder::decode(bytes, scanIndex, eighths, scaled));
            // Converts from scaled to stored pixels: at 2 eighths the factor is 4, so scaled
            // column 100 begins at stored column 400. The intersection below cuts off what
            // rounding puts past the picture's edge.
            const double toFull = 8.0 / eighths;
            const QRectF full = QRectF(scaled.x() * toFull, scaled.y() * toFull, scaled.width() * toFull,
                                       scaled.height() * toFull)
                                    .intersected(QRectF(QPointF(0, 0), QSizeF(storedSize)));
            region.area = toShown.mapRect(full);
            region.scale = eighths / 8.0;
            return region;
        }));
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(48, 48, 48));
    if (shownSize_.isEmpty() || coarse_.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const QPointF viewCentre(width() / 2.0, height() / 2.0);
    // Shown picture pixels to view coordinates.
    const auto toView = [&](const QRectF& area) {
        return QRectF(viewCentre + (area.topLeft() - centre_) * zoom_ / ratio, area.size() * zoom_ / ratio);
    };
    const QRectF visible = visibleArea();
    const auto draw = [&](const QImage& image, const QRectF& area, double scale) {
        // Only the visible part is drawn, and its place in the image follows from the scale: a
        // region starting at 1000 with scale 0.5, visible from 1200, is read from image column
        // 100.
        const QRectF part = visible.intersected(area);
        if (part.isEmpty())
            return;
        const QRectF source((part.x() - area.x()) * scale, (part.y() - area.y()) * scale,
                            part.width() * scale, part.height() * scale);
        painter.drawImage(toView(part), image, source);
    };
    // Below 1:1 the picture is scaled down smoothly; above it every picture pixel stays a sharp
    // square, which is what a close look at a mark wants.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
    const QRectF whole(QPointF(0, 0), QSizeF(shownSize_));
    const QImage source = image();
    if (source.cacheKey() == full_.cacheKey() && !full_.isNull()) {
        draw(full_, whole, 1.0);
        return;
    }
    // The coarse picture goes underneath, so that places the region does not reach are still
    // filled.
    draw(coarse_, whole, scaleOf(coarse_, shownSize_));
    if (source.cacheKey() == region_.image.cacheKey() && !region_.image.isNull())
        draw(region_.image, region_.area, region_.scale);
}

void PictureView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fitted_)
        fit();
    else
        applyView(zoom_, centre_, false);
}

void PictureView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a usual wheel. Finer wheels give fractions, and the power
    // makes two half steps equal one whole.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.25, steps), event->position());
    event->accept();
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    const QPoint now = event->position().toPoint();
    // The cursor's way in picture pixels: 50 view units at a device ratio of 2 and zoom 0.5 are
    // 200. The centre moves the opposite way, so the picture follows the hand.
    const QPointF moved = QPointF(now - dragFrom_) * devicePixelRatioF() / zoom_;
    dragFrom_ = now;
    applyView(zoom_, centre_ - moved, fitted_ && moved.isNull());
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        unsetCursor();
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace koravel
