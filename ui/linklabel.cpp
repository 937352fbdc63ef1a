// SPDX-License-Identifier: GPL-3.0-or-later
#include "linklabel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <utility>

namespace {

// Drawn at twice the size, so the pointer stays sharp on high-density screens.
QPixmap canvas()
{
    QPixmap pm(64, 64);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap penPicture()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen lies along the diagonal from its tip at (4, 5) down to the right.
    p.translate(4, 5);
    p.rotate(45);
    QPainterPath nib;
    nib.moveTo(0, 0);
    nib.lineTo(6, -3);
    nib.lineTo(6, 3);
    nib.closeSubpath();
    QPainterPath body;
    body.addRect(QRectF(6, -3, 17, 6));
    QPainterPath cap;
    cap.addRoundedRect(QRectF(23, -3, 5, 6), 1.5, 1.5);
    const QPen outline(Qt::black, 1.0);
    p.setPen(outline);
    p.setBrush(QColor(250, 230, 160));
    p.drawPath(nib);
    p.setBrush(Qt::white);
    p.drawPath(body);
    p.setBrush(QColor(90, 90, 90));
    p.drawPath(cap);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(1.5, 0), 1.2, 1.0);
    return pm;
}

QPixmap arrowPicture()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(14, 6);
    arrow.lineTo(23, 16);
    arrow.lineTo(17.5, 16);
    arrow.lineTo(17.5, 28);
    arrow.lineTo(10.5, 28);
    arrow.lineTo(10.5, 16);
    arrow.lineTo(5, 16);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return pm;
}

double relativeLuminance(const QColor &c)
{
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    double la = relativeLuminance(a);
    double lb = relativeLuminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

QColor linkColour(const QColor &background)
{
    const QColor classic(0, 0, 255);
    if (contrastRatio(classic, background) >= 4.5)
        return classic;
    // Mix the blue towards white, keeping its hue, until it reads on the background.
    for (int step = 1; step <= 20; ++step) {
        const int mix = step * 255 / 20;
        const QColor lighter(mix, mix, 255);
        if (contrastRatio(lighter, background) >= 4.5)
            return lighter;
    }
    return QColor(Qt::white);
}

QCursor linkCursor(LinkKind kind)
{
    if (kind == LinkKind::Mail)
        return QCursor(penPicture(), 4, 5);
    return QCursor(arrowPicture(), 14, 6);
}

LinkLabel::LinkLabel(LinkKind kind, QWidget *parent) : QLabel(parent), m_kind(kind)
{
    setTextFormat(Qt::PlainText); // addresses from class files and the settings
    followPalette();
    setCursor(linkCursor(kind));
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::followPalette()
{
    const QColor wanted = linkColour(m_backdrop.value_or(palette().color(QPalette::Window)));
    if (palette().color(QPalette::WindowText) == wanted)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, wanted);
    setPalette(pal);
}

void LinkLabel::setBackdrop(const QColor &colour)
{
    m_backdrop = colour;
    followPalette();
}

void LinkLabel::changeEvent(QEvent *e)
{
    // A new desktop palette (dark or light) reaches the label as a palette change.
    if (e->type() == QEvent::PaletteChange)
        followPalette();
    QLabel::changeEvent(e);
}

bool LinkLabel::isEmptyLink() const
{
    return text().trimmed().isEmpty();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *e)
{
    // An empty link (a class without a website, say) is no link: a click on its row does nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && !isEmptyLink())
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(e);
}

void LinkLabel::paintEvent(QPaintEvent *e)
{
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    // A label draws no focus of its own: a link reached with Tab gets the style's focus
    // rectangle around its text, as a button's caption has.
    QPainter p(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    const QRect text = style()->itemTextRect(fontMetrics(), contentsRect(), int(alignment()), true, this->text());
    focus.rect = text.adjusted(-2, 0, 2, 0).intersected(rect());
    if (focus.rect.isEmpty())
        focus.rect = rect().adjusted(0, 0, -1, -1);
    focus.backgroundColor = m_backdrop.value_or(palette().color(QPalette::Window));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

void LinkLabel::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!isEmptyLink())
            Q_EMIT clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}
