// SPDX-License-Identifier: GPL-3.0-or-later

// Draws nopic.jpg, the picture an item window shows for an item without pictures.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    // Must come before the application object, which picks its platform plugin while being
    // constructed. With "offscreen" the program needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(250, 247, 238));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // A framed picture with a mountain and a sun, greyed out.
    painter.setPen(QPen(QColor(190, 182, 165), 4));
    painter.setBrush(QColor(236, 231, 219));
    painter.drawRoundedRect(QRectF(95, 40, 130, 100), 8, 8);
    QPainterPath mountains;
    // The frame covers x 95 to 225 and y 40 to 140; the mountain's points and the sun stay inside
    // it.
    mountains.moveTo(105, 130);
    mountains.lineTo(145, 80);
    mountains.lineTo(170, 110);
    mountains.lineTo(185, 95);
    mountains.lineTo(215, 130);
    mountains.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 192, 175));
    painter.drawPath(mountains);
    painter.drawEllipse(QPointF(195, 65), 10, 10);

    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(QColor(150, 140, 120));
    // The text band spans the full width, so its centre, x = 160, is the frame's centre as well.
    painter.drawText(QRectF(0, 160, 320, 40), Qt::AlignCenter, QStringLiteral("暂无图片"));
    painter.end();

    // Exit codes: 0 when saved, 1 when saving failed, 2 for a wrong argument count.
    return image.save(QString::fromLocal8Bit(argv[1]), "JPEG", 90) ? 0 : 1;
}
