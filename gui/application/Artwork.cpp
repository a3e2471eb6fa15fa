// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/Artwork.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace koravel {
namespace {

// Draws one icon in a 16 x 16 coordinate system, at twice the resolution for sharp scaling.
QIcon drawIcon(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing functions work in units from 0 to 16: the point (8, 8) lands on pixel (16, 16).
    painter.scale(2, 2);
    draw(painter);
    painter.end();
    // Set only after painting: a painter on a pixmap of ratio 2 scales by 2 by itself, which
    // together with the scale above would make 4. With the ratio set, the 32 pixels count as 16
    // units.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

const QColor folderYellow(246, 200, 76);
const QColor folderEdge(170, 120, 20);
const QColor sheetEdge(90, 100, 120);

void drawClosedFolder(QPainter& p) {
    p.setPen(QPen(folderEdge, 0.8));
    p.setBrush(folderYellow.darker(108));
    // The tab reaches from 3.5 down to 6.5 and the body, drawn over it, starts at 5, so only the
    // top 1.5 units of the tab show.
    p.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);
    p.setBrush(folderYellow);
    p.drawRoundedRect(QRectF(1.5, 5, 13, 8.5), 1, 1);
}

void drawOpenFolder(QPainter& p) {
    p.setPen(QPen(folderEdge, 0.8));
    p.setBrush(folderYellow.darker(115));
    p.drawRoundedRect(QRectF(1.5, 3.5, 12, 10), 1, 1);
    // The flap is as wide at the top (4 to 15) as at the bottom (1.5 to 12.5), shifted right by
    // 2.5 so that it seems to lean open.
    QPainterPath flap;
    flap.moveTo(1.5, 13.5);
    flap.lineTo(4, 7);
    flap.lineTo(15, 7);
    flap.lineTo(12.5, 13.5);
    flap.closeSubpath();
    // The yellow's value of 246 times 1.1 passes 255; Qt then holds it at the maximum and lowers
    // the saturation, so the flap turns paler.
    p.setBrush(folderYellow.lighter(110));
    p.drawPath(flap);
}

void drawSheet(QPainter& p) {
    p.setPen(QPen(sheetEdge, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 1.5, 10, 13));
}

void drawItemSheet(QPainter& p) {
    drawSheet(p);
    for (int row = 0; row < 3; ++row) {
        // The rows lie at 4.5, 8 and 11.5. A tick reaches one unit above and below its row, so
        // they span 3.5 to 12.5, inside the sheet's 1.5 to 14.5.
        const qreal y = 4.5 + row * 3.5;
        p.setPen(QPen(QColor(30, 140, 60), 1.1));
        p.drawLine(QPointF(4.5, y), QPointF(5.5, y + 1));
        p.drawLine(QPointF(5.5, y + 1), QPointF(7, y - 1));
        p.setPen(QPen(QColor(120, 130, 150), 0.8));
        p.drawLine(QPointF(8, y), QPointF(11.5, y));
    }
}

void drawFormSheet(QPainter& p) {
    drawSheet(p);
    p.setPen(QPen(QColor(60, 110, 190), 0.8));
    p.setBrush(QColor(200, 220, 250));
    p.drawRect(QRectF(4.5, 3, 7, 2.5));
    p.setPen(QPen(QColor(120, 130, 150), 0.8));
    // Lines at 7.5, 9.8 and 12.1, all below the box, which ends at 5.5.
    for (int row = 0; row < 3; ++row)
        p.drawLine(QPointF(4.5, 7.5 + row * 2.3), QPointF(11.5, 7.5 + row * 2.3));
}

void drawRedCross(QPainter& p) {
    // Round caps add half the pen width, 1.3, past each end: the strokes reach from about 2.2 to
    // 13.8 and stay inside the icon.
    p.setPen(QPen(QColor(200, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void drawPen(QPainter& p) {
    QPainterPath body;
    body.moveTo(2.5, 13.5);
    body.lineTo(3.5, 10);
    body.lineTo(11, 2.5);
    body.lineTo(13.5, 5);
    body.lineTo(6, 12.5);
    body.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(QColor(60, 120, 200));
    p.drawPath(body);
    p.setBrush(QColor(240, 220, 170));
    // The tip uses three corners of the body again and is painted over it; move them together.
    QPainterPath tip;
    tip.moveTo(2.5, 13.5);
    tip.lineTo(3.5, 10);
    tip.lineTo(6, 12.5);
    tip.closeSubpath();
    p.drawPath(tip);
}

void drawRosetteFolder(QPainter& p) {
    drawClosedFolder(p);
    p.setPen(QPen(QColor(150, 0, 0), 0.6));
    p.setBrush(QColor(220, 30, 40));
    // Covers 8 to 15 across and 7.5 to 14.5 down, over the folder's lower right corner.
    p.drawEllipse(QPointF(11.5, 11), 3.5, 3.5);
    p.setBrush(QColor(255, 210, 80));
    p.drawEllipse(QPointF(11.5, 11), 1.4, 1.4);
}

void drawPinnedNote(QPainter& p) {
    p.setPen(QPen(QColor(170, 150, 40), 0.8));
    p.setBrush(QColor(255, 240, 130));
    p.drawRect(QRectF(2.5, 3.5, 11, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 40, 40));
    p.drawEllipse(QPointF(8, 3.5), 2, 2);
}

void drawKey(QPainter& p) {
    p.setPen(QPen(QColor(130, 100, 10), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(5, 5), 3, 3);
    // Starts at the ring's edge: on the diagonal that is 5 + 3 × 0.707, about 7.1. The two teeth
    // below run at right angles to this shaft.
    p.drawLine(QPointF(7.2, 7.2), QPointF(13.5, 13.5));
    p.drawLine(QPointF(11, 11), QPointF(12.8, 9.2));
    p.drawLine(QPointF(12.7, 12.7), QPointF(14.3, 11.1));
}

void drawDiamond(QPainter& p, const QRectF& box) {
    const QPointF c = box.center();
    const qreal rx = box.width() / 2;
    const qreal ry = box.height() / 2;
    // Corners lie at a share of the half width and half height from the centre. In a box 60 wide,
    // 0.95 leaves 1.5 on each side, room for the outer half of an outline 60 / 22, about 2.7,
    // wide.
    auto diamond = [&](qreal scale) {
        QPolygonF shape;
        shape << QPointF(c.x(), c.y() - ry * scale) << QPointF(c.x() + rx * scale, c.y())
              << QPointF(c.x(), c.y() + ry * scale) << QPointF(c.x() - rx * scale, c.y());
        return shape;
    };
    p.setPen(QPen(QColor(168, 84, 0), box.width() / 22));
    p.setBrush(QColor(240, 138, 28));
    p.drawPolygon(diamond(0.95));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 208, 138));
    p.drawPolygon(diamond(0.55));
    p.setBrush(QColor(240, 138, 28));
    p.drawPolygon(diamond(0.28));
}

} // namespace

// An icon is known by its position, from 0 for the closed folder to 8 for the key; one inserted
// between them renumbers those after it.
QList<QIcon> Artwork::imageList() {
    return {drawIcon(drawClosedFolder), drawIcon(drawOpenFolder), drawIcon(drawItemSheet),
            drawIcon(drawRedCross),     drawIcon(drawPen),        drawIcon(drawRosetteFolder),
            drawIcon(drawFormSheet),    drawIcon(drawPinnedNote), drawIcon(drawKey)};
}

QIcon Artwork::emblem() {
    QIcon icon;
    // Each size is drawn anew, not scaled from one picture, so the edges stay sharp; the outline
    // grows with it, from about 0.7 pixels at 16 to 5.8 at 128.
    for (int size : {16, 32, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        drawDiamond(painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString Artwork::contactAddress() {
    return QStringLiteral("feedback@koravel.org");
}

QPixmap Artwork::background() {
    QPixmap pixmap(372, 131);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawDiamond(painter, QRectF(156, 4, 60, 60));

    QFont title(QStringLiteral("Noto Sans CJK SC"));
    // Sized in pixels, not points, so that the text fits its band whatever the screen's
    // resolution.
    title.setPixelSize(26);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(150, 75, 0));
    painter.drawText(QRectF(0, 66, 372, 32), Qt::AlignCenter, QStringLiteral("KoravelV1.0"));

    QFont line(QStringLiteral("Noto Sans CJK SC"));
    line.setPixelSize(13);
    painter.setFont(line);
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRectF(0, 100, 372, 26), Qt::AlignCenter,
                     QStringLiteral("欢迎来信提出您的意见和建议：%1").arg(contactAddress()));
    painter.end();
    return pixmap;
}

} // namespace koravel
