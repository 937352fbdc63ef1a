// SPDX-License-Identifier: GPL-3.0-or-later
#include "discs.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

namespace discs {

namespace {

// A picture on white whose white pixels are then masked out, the way an
// image list takes a bitmap with white as its transparent colour.
QPixmap maskedOnWhite(const QImage &drawn)
{
    QPixmap pixmap = QPixmap::fromImage(drawn);
    pixmap.setMask(QBitmap::fromImage(drawn.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
    return pixmap;
}

QImage disc(int size, QColor fill, QColor light, QColor outline, QColor ring, int scale)
{
    QImage image(size * scale, size * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(scale, scale);
    const QRectF area(0.5, 0.5, size - 1.0, size - 1.0);
    QRadialGradient shade(area.center() - QPointF(size / 6.0, size / 6.0), size / 1.6);
    shade.setColorAt(0.0, light);
    shade.setColorAt(1.0, fill);
    painter.setPen(QPen(ring, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(area.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setBrush(shade);
    painter.setPen(QPen(outline, 1.0));
    painter.drawEllipse(area.adjusted(1.5, 1.5, -1.5, -1.5));
    return image;
}

const QColor kRedFill(192, 0, 0), kRedLight(255, 96, 96), kRedOutline(64, 0, 0);
const QColor kGreenFill(0, 160, 0), kGreenLight(128, 255, 128), kGreenOutline(0, 96, 0);
// Not pure white: white is the colour that is masked out.
const QColor kRing(224, 224, 224);

} // namespace

QIcon discIcon(bool satisfied)
{
    const QColor fill = satisfied ? kGreenFill : kRedFill;
    const QColor light = satisfied ? kGreenLight : kRedLight;
    const QColor outline = satisfied ? kGreenOutline : kRedOutline;
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap = maskedOnWhite(disc(kDiscSize, fill, light, outline, kRing, scale));
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A sheet of paper with a green and a red disc on it: a list of files
        // that are and are not up to date.
        const qreal s = size / 16.0;
        painter.setPen(QPen(QColor(64, 64, 64), qMax(1.0, s * 0.75)));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(2 * s, 0.5 * s, 12 * s, 15 * s));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 160, 0));
        painter.drawEllipse(QRectF(3.5 * s, 2.5 * s, 4 * s, 4 * s));
        painter.setBrush(QColor(200, 0, 0));
        painter.drawEllipse(QRectF(3.5 * s, 9 * s, 4 * s, 4 * s));
        painter.setBrush(QColor(120, 120, 120));
        painter.drawRect(QRectF(8.5 * s, 4 * s, 4 * s, s));
        painter.drawRect(QRectF(8.5 * s, 10.5 * s, 4 * s, s));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace discs
