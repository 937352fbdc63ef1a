// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmsplash.h"

#include "appinfo.h"
#include "twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QScreen>

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(twips::px(5940), twips::px(3630));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    twips::place(lblVersion, 240, 1560, 2205, 285);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    f.setBold(true);
    lblVersion->setFont(f);
    lblVersion->setStyleSheet(QStringLiteral("color: #f4e3a1; background: transparent;"));
    lblVersion->setText(versionText());

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

QString frmSplash::versionText()
{
    return QStringLiteral("Version %1.%2").arg(appinfo::kVersionMajor).arg(appinfo::kVersionMinor);
}

void frmSplash::paintEvent(QPaintEvent *)
{
    // Start-up paints the window more than once: the picture is drawn the first time only.
    const qreal dpr = devicePixelRatioF();
    if (m_picture.isNull() || m_picture.devicePixelRatio() != dpr) {
        m_picture = QPixmap(size() * dpr);
        m_picture.setDevicePixelRatio(dpr);
        QPainter p(&m_picture);
        paintPicture(p);
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void frmSplash::paintPicture(QPainter &p) const
{
    // The picture: a night sky over a planet's rim, the program's name across it.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x0b, 0x10, 0x24));
    sky.setColorAt(1, QColor(0x23, 0x1a, 0x3d));
    p.fillRect(r, sky);

    QRandomGenerator stars(1998); // the same sky every time
    for (int i = 0; i < 90; ++i) {
        const QPointF at(stars.bounded(r.width()), stars.bounded(r.height() * 0.75));
        const int b = 140 + stars.bounded(115);
        p.setPen(QPen(QColor(b, b, 255), stars.bounded(3) == 0 ? 1.6 : 0.8));
        p.drawPoint(at);
    }

    QRadialGradient glow(QPointF(r.width() * 0.75, r.height() * 1.9), r.width() * 0.9);
    glow.setColorAt(0.0, QColor(0xe8, 0x9a, 0x3c));
    glow.setColorAt(0.82, QColor(0x8a, 0x3d, 0x1c));
    glow.setColorAt(0.86, QColor(0xff, 0xd9, 0x8a, 200));
    glow.setColorAt(0.9, QColor(0xff, 0xd9, 0x8a, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(r.width() * 0.75, r.height() * 1.9), r.width() * 0.9, r.width() * 0.9);

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(46);
    title.setBold(true);
    title.setLetterSpacing(QFont::PercentageSpacing, 112);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 140));
    p.drawText(QRectF(18, 26, r.width(), 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUORLAN"));
    p.setPen(QColor(0xf4, 0xe3, 0xa1));
    p.drawText(QRectF(16, 24, r.width(), 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUORLAN"));

    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(12);
    p.setFont(sub);
    p.setPen(QColor(0xc9, 0xd2, 0xf0));
    p.drawText(QRectF(18, 80, r.width() - 30, 18), Qt::AlignLeft,
               QStringLiteral("Class editor for Jedi Knight and Mysteries of the Sith"));

    p.setPen(QPen(QColor(0xf4, 0xe3, 0xa1, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}
