// SPDX-License-Identifier: GPL-3.0-or-later
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace artwork {

namespace {

QPixmap canvas(qreal dpr)
{
    QPixmap pm(QSize(kWidth, kHeight) * dpr);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// A sky from deep blue to violet, stars placed by a fixed sequence so every run draws the
// same picture, a pale planet and a dark ridge with its rim light.
void paintSky(QPainter &p, const QRectF &area)
{
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0.0, QColor(6, 8, 28));
    sky.setColorAt(0.7, QColor(30, 22, 70));
    sky.setColorAt(1.0, QColor(92, 48, 110));
    p.fillRect(area, sky);

    quint32 seed = 0x51ed270bu;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 140; ++i) {
        const qreal x = area.left() + (next() % 10000) / 10000.0 * area.width();
        const qreal y = area.top() + (next() % 10000) / 10000.0 * area.height() * 0.8;
        const qreal r = 0.3 + (next() % 100) / 100.0 * 0.9;
        p.setBrush(QColor(255, 255, 255, 110 + int(next() % 140)));
        p.drawEllipse(QPointF(x, y), r, r);
    }

    const QPointF planet(area.left() + area.width() * 0.8, area.top() + area.height() * 0.3);
    QRadialGradient glow(planet, area.height() * 0.34);
    glow.setColorAt(0.0, QColor(255, 240, 210, 90));
    glow.setColorAt(1.0, QColor(255, 240, 210, 0));
    p.setBrush(glow);
    p.drawEllipse(planet, area.height() * 0.34, area.height() * 0.34);
    QRadialGradient face(planet - QPointF(6, 6), area.height() * 0.16);
    face.setColorAt(0.0, QColor(250, 236, 205));
    face.setColorAt(1.0, QColor(190, 150, 120));
    p.setBrush(face);
    p.drawEllipse(planet, area.height() * 0.14, area.height() * 0.14);

    QPainterPath ridge;
    const qreal base = area.bottom();
    ridge.moveTo(area.left(), base);
    const qreal peaks[] = {0.72, 0.62, 0.68, 0.5, 0.58, 0.66, 0.55, 0.7, 0.64, 0.74};
    const int n = int(std::size(peaks));
    for (int i = 0; i < n; ++i)
        ridge.lineTo(area.left() + area.width() * i / (n - 1), area.top() + area.height() * peaks[i]);
    ridge.lineTo(area.right(), base);
    ridge.closeSubpath();
    p.setBrush(QColor(10, 10, 22));
    p.setPen(QPen(QColor(160, 120, 200, 160), 1.0));
    p.drawPath(ridge);
}

void paintName(QPainter &p, const QRectF &box, qreal pointSize)
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPointSizeF(pointSize);
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 118);
    p.setFont(f);
    p.setPen(QColor(90, 160, 255, 120));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            p.drawText(box.translated(dx, dy), Qt::AlignCenter, QStringLiteral("QUORLAN"));
    p.setPen(QColor(240, 244, 255));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("QUORLAN"));
}

} // namespace

QPixmap aboutPicture(qreal dpr)
{
    QPixmap pm = canvas(dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sky(0, 0, kWidth, 104);
    paintSky(p, sky);
    paintName(p, QRectF(0, 14, kWidth * 0.66, 60), 22);
    QLinearGradient panel(0, 104, 0, kHeight);
    panel.setColorAt(0.0, QColor(236, 234, 244));
    panel.setColorAt(1.0, kAboutPanel);
    p.fillRect(QRectF(0, 104, kWidth, kHeight - 104), panel);
    p.fillRect(QRectF(0, 104, kWidth, 2), QColor(160, 120, 200));
    return pm;
}

QPixmap splashPicture(qreal dpr)
{
    QPixmap pm = canvas(dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paintSky(p, QRectF(0, 0, kWidth, kHeight));
    paintName(p, QRectF(0, 40, kWidth, 60), 30);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(9);
    p.setFont(f);
    p.setPen(QColor(200, 200, 230));
    p.drawText(QRectF(0, 128, kWidth, 20), Qt::AlignCenter,
               QStringLiteral("Class editor for Jedi Knight and Mysteries of the Sith"));
    return pm;
}

} // namespace artwork
