// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/PictureTurn.h"
#include "core/picture/PictureType.h"

#include <QFutureWatcher>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <atomic>
#include <memory>

namespace koravel {

// The picture viewer's canvas: one picture, fitted or zoomed from the fit up to 800 %, panned by
// dragging, zoomed about the cursor by the wheel.
//
// A camera photo is never decoded whole on the GUI thread. The coarse image it is given (the
// preview, or a DCT-scaled decode) is drawn at once; a worker then decodes the picture at full
// size, since a closer look is what the viewer is opened for. Until that is done, a zoom past
// what the coarse image holds has a JPEG's visible area decoded in another worker, at the
// smallest DCT scale that covers the zoom (JpegRegionDecoder), the coarser picture standing in
// meanwhile.
//
// `image` is the image drawn from at present: the sharpest one at hand for the view. `zoom` is
// screen pixels per picture pixel, 1.0 showing the picture 1:1 (in device pixels).
class PictureView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image)
    Q_PROPERTY(double zoom READ zoom)

public:
    static constexpr double maxZoom = 8.0;

    explicit PictureView(QWidget* parent = nullptr);
    ~PictureView() override;

    // Shows the picture fitted. `coarse` is the whole picture already turned, of any size up to
    // the picture's own; a null one has the picture decoded for the view first.
    void setPicture(const EncodedPicture& picture, PictureTurn turn, const QImage& coarse);
    void clear();

    QImage image() const;
    double zoom() const { return zoom_; }
    // The picture's size as shown, turned.
    QSize pictureSize() const { return shownSize_; }
    // Whether what is drawn holds a picture pixel for every screen pixel of the view (or all the
    // picture has): no sharper decode is due.
    bool isSharp() const;
    bool isFitted() const { return fitted_; }

    // The zoom at which the whole picture fits the view, never above 1:1.
    double fitZoom() const;
    void fit();
    void showActualSize();
    // Zooms by `factor` keeping the picture point under `anchor` (view coordinates) in place.
    void zoomBy(double factor, QPointF anchor);
    void zoomBy(double factor);

    // The picture point at the view's centre, as a fraction of the picture's size: for keeping
    // views in step.
    QPointF centreFraction() const;
    // Shows the picture at `zoom` around the point given as a fraction of its size.
    void setView(double zoom, QPointF centreFraction);

signals:
    // The zoom or the part of the picture shown has changed.
    void viewChanged();
    // A sharper image for the view has arrived.
    void sharpened();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Region {
        QImage image;     // turned
        QRectF area;      // in shown picture pixels
        double scale = 0; // image pixels per picture pixel
        int generation = 0;
    };
    struct FullDecode {
        QImage image; // turned; null when the picture was no longer shown
        int generation = 0;
    };

    QSizeF viewPixels() const;
    // The part of the picture in view, in shown picture pixels.
    QRectF visibleArea() const;
    void applyView(double zoom, QPointF centre, bool fitted);
    // Starts the decode the present view needs, if any.
    void requestDetail();
    void keepInside();

    EncodedPicture picture_;
    PictureTurn turn_;
    QSize storedSize_;
    QSize shownSize_;
    QImage coarse_;
    QImage full_;
    Region region_;
    double zoom_ = 1.0;
    QPointF centre_;
    bool fitted_ = true;
    // Bumped for every new picture, so that a late result of the one before is dropped, and a
    // queued decode of it skipped; shared with the workers.
    std::shared_ptr<std::atomic<int>> generation_;
    QFutureWatcher<FullDecode> fullDecode_;
    QFutureWatcher<Region> regionDecode_;
    bool regionPending_ = false;
    QPoint dragFrom_;
    bool dragging_ = false;
};

} // namespace koravel
