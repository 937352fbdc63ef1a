// SPDX-License-Identifier: GPL-3.0-or-later
#include "icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <QStyle>
#include <QStyleOption>

#include <functional>
#include <iterator>
#include <map>

namespace icons {

namespace {

using Draw = std::function<void(QPainter &)>;

const QColor kInk(0x24, 0x2a, 0x33);
const QColor kPaper(0xfb, 0xfb, 0xf7);
const QColor kFold(0xd9, 0xdc, 0xe2);
const QColor kBlue(0x2f, 0x6f, 0xd0);
const QColor kGreen(0x2e, 0x9a, 0x4b);
const QColor kRed(0xcf, 0x34, 0x2c);
const QColor kGold(0xe8, 0xb3, 0x2e);
const QColor kSteel(0x8a, 0x95, 0xa3);

QPen ink(double w = 1.0)
{
    QPen p(kInk, w);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// A sheet with a folded corner, the base of the document pictures.
void sheet(QPainter &p, double x = 2.5, double w = 10)
{
    QPainterPath path;
    path.moveTo(x, 1.5);
    path.lineTo(x + w - 3, 1.5);
    path.lineTo(x + w, 4.5);
    path.lineTo(x + w, 14.5);
    path.lineTo(x, 14.5);
    path.closeSubpath();
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawPath(path);
    QPainterPath fold;
    fold.moveTo(x + w - 3, 1.5);
    fold.lineTo(x + w - 3, 4.5);
    fold.lineTo(x + w, 4.5);
    p.setBrush(kFold);
    p.drawPath(fold);
}

void textLines(QPainter &p, double x, double y, int n, double w)
{
    p.setPen(QPen(kSteel, 1.0));
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x, y + 2 * i), QPointF(x + w, y + 2 * i));
}

void badge(QPainter &p, const QColor &c, double cx, double cy, double r)
{
    p.setPen(ink());
    p.setBrush(c);
    p.drawEllipse(QPointF(cx, cy), r, r);
}

void drawNew(QPainter &p)
{
    sheet(p);
    textLines(p, 4.5, 7.5, 3, 6);
    // A star for "new".
    p.setPen(QPen(kGold.darker(130), 1.0));
    p.setBrush(kGold);
    QPainterPath star;
    const QPointF c(12, 4);
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 1.6 : 3.6;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
}

void drawOpen(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(kGold.darker(115));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(7, 5);
    back.lineTo(13.5, 5);
    back.lineTo(13.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kGold);
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4, 7.5);
    front.lineTo(15.5, 7.5);
    front.lineTo(13.5, 13.5);
    front.closeSubpath();
    p.drawPath(front);
}

void drawSave(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(kBlue);
    QPainterPath body;
    body.moveTo(1.5, 1.5);
    body.lineTo(12.5, 1.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(14.5, 14.5);
    body.lineTo(1.5, 14.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 1.5, 7.5, 5));
    p.setBrush(kInk);
    p.drawRect(QRectF(8.5, 2.5, 1.5, 3));
    p.setBrush(kFold);
    p.drawRect(QRectF(3.5, 9, 9, 5.5));
}

void arrow(QPainter &p, const QColor &c, QPointF from, QPointF to)
{
    QPen pen(c.darker(140), 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to + d * 2.2);
    head.lineTo(to - d * 1.2 + n * 2.8);
    head.lineTo(to - d * 1.2 - n * 2.8);
    head.closeSubpath();
    p.setPen(ink(0.8));
    p.setBrush(c);
    p.drawPath(head);
}

void drawExport(QPainter &p)
{
    sheet(p, 1.5, 9.5);
    textLines(p, 3.5, 6.5, 4, 5);
    arrow(p, kGreen, QPointF(7.5, 10.5), QPointF(12.2, 10.5));
}

// A personality file coming into the class: the export's picture with the arrow reversed.
void drawImport(QPainter &p)
{
    sheet(p, 1.5, 9.5);
    textLines(p, 3.5, 6.5, 4, 5);
    arrow(p, kBlue, QPointF(14.5, 10.5), QPointF(8.2, 10.5));
}

void drawClose(QPainter &p)
{
    sheet(p);
    textLines(p, 4.5, 6.5, 2, 6);
    badge(p, kRed, 11.5, 11.5, 3.6);
    QPen x(Qt::white, 1.4);
    x.setCapStyle(Qt::RoundCap);
    p.setPen(x);
    p.drawLine(QPointF(10, 10), QPointF(13, 13));
    p.drawLine(QPointF(13, 10), QPointF(10, 13));
}

void drawCut(QPainter &p)
{
    p.setPen(QPen(kSteel.darker(130), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
    p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
    p.setPen(ink(1.2));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(4.5, 12), 2.4, 2.4);
    p.drawEllipse(QPointF(11.5, 12), 2.4, 2.4);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(4.5, 12), 0.9, 0.9);
    p.drawEllipse(QPointF(11.5, 12), 0.9, 0.9);
}

void smallSheet(QPainter &p, double x, double y)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(QRectF(x, y, 8, 10));
    textLines(p, x + 2, y + 3, 3, 4);
}

void drawCopy(QPainter &p)
{
    smallSheet(p, 1.5, 1.5);
    smallSheet(p, 6.5, 4.5);
}

void drawPaste(QPainter &p)
{
    p.setPen(ink());
    p.setBrush(kGold.darker(130));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1.2, 1.2);
    p.setBrush(kSteel);
    p.drawRect(QRectF(4, 1.5, 5, 2.5));
    smallSheet(p, 6.5, 5.5);
}

void drawRecent(QPainter &p, int digit)
{
    sheet(p, 1.5, 10);
    badge(p, kBlue, 10.5, 10.5, 4.5);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(6, 6, 9, 9), Qt::AlignCenter, QString::number(digit));
}

void drawProperties(QPainter &p)
{
    sheet(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(7.5, 6), 1.3, 1.3);
    p.drawRoundedRect(QRectF(6.3, 8.2, 2.4, 5), 0.6, 0.6);
}

void drawWeap(QPainter &p)
{
    sheet(p, 1.5, 10);
    textLines(p, 3.5, 6.5, 4, 5);
    // A blaster pistol over the list.
    p.setPen(ink());
    p.setBrush(kSteel.darker(110));
    QPainterPath gun;
    gun.moveTo(5.5, 9.5);
    gun.lineTo(15, 9.5);
    gun.lineTo(15, 11.5);
    gun.lineTo(10.5, 11.5);
    gun.lineTo(9.5, 15);
    gun.lineTo(7, 15);
    gun.lineTo(7.8, 11.5);
    gun.lineTo(5.5, 11.5);
    gun.closeSubpath();
    p.drawPath(gun);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(13, 10, 1.5, 1));
}

void drawOptions(QPainter &p)
{
    QPainterPath gear;
    const QPointF c(8, 8);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
        const double r = i % 2 ? 5.0 : 7.0;
        const QPointF p0(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0));
        const QPointF p1(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
        i ? gear.lineTo(p0) : gear.moveTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    p.setPen(ink());
    p.setBrush(kSteel);
    p.drawPath(gear);
    p.setBrush(kPaper);
    p.drawEllipse(c, 2.2, 2.2);
}

void drawApp(QPainter &p)
{
    // A shield with a "Q" for Quorlan.
    QPainterPath shield;
    shield.moveTo(8, 0.8);
    shield.lineTo(14.6, 3);
    shield.cubicTo(14.6, 9.5, 11.5, 13.2, 8, 15.2);
    shield.cubicTo(4.5, 13.2, 1.4, 9.5, 1.4, 3);
    shield.closeSubpath();
    QLinearGradient g(0, 0, 16, 16);
    g.setColorAt(0, kBlue.lighter(130));
    g.setColorAt(1, kBlue.darker(150));
    p.setPen(ink());
    p.setBrush(g);
    p.drawPath(shield);
    p.setPen(QPen(kGold, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 7.3), 3.2, 3.2);
    p.drawLine(QPointF(9.6, 9.2), QPointF(11.6, 11.6));
}

// The sizes each picture comes in, as a set of pixmaps would hold them.
constexpr int kSizes[] = {16, 20, 24, 32, 48, 64};

QPixmap draw(const Draw &drawing, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 16.0, size / 16.0);
    drawing(p);
    p.end();
    return pm;
}

// A picture drawn only at the sizes and in the modes it is asked for, when first asked:
// the program has some twenty of them, most never shown at most sizes. It answers as an
// icon of the six pixmaps would: the smallest size at least as large as asked (else the
// largest), scaled down to fit, with the style's disabled, active and selected forms.
class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(Draw drawing) : m_draw(std::move(drawing)) {}

    QIconEngine *clone() const override { return new DrawnIconEngine(*this); }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        QSize s(best(size), best(size));
        if (s.width() > size.width() || s.height() > size.height())
            s.scale(size, Qt::KeepAspectRatio);
        return s;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> out;
        for (int n : kSizes)
            out << QSize(n, n);
        return out;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty())
            return QPixmap();
        const int n = best(size);
        QPixmap &pm = m_drawn[n];
        if (pm.isNull())
            pm = draw(m_draw, n);
        QPixmap out = pm;
        const QSize fit = actualSize(size, mode, state);
        if (fit != out.size())
            out = out.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal) {
            QStyleOption opt;
            opt.palette = QGuiApplication::palette();
            out = QApplication::style()->generatedIconPixmap(mode, out, &opt);
        }
        return out;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

private:
    static int best(const QSize &size)
    {
        const int asked = size.width() * size.height();
        for (int n : kSizes)
            if (n * n >= asked)
                return n;
        return kSizes[std::size(kSizes) - 1];
    }

    Draw m_draw;
    std::map<int, QPixmap> m_drawn;
};

QIcon render(const Draw &drawing)
{
    return QIcon(new DrawnIconEngine(drawing));
}

} // namespace

QIcon toolbarIcon(const QString &key)
{
    static const std::map<QString, Draw> drawings = {
        {QStringLiteral("new"), drawNew},         {QStringLiteral("open"), drawOpen},
        {QStringLiteral("save"), drawSave},       {QStringLiteral("export"), drawExport},
        {QStringLiteral("import"), drawImport},   {QStringLiteral("close"), drawClose},
        {QStringLiteral("cut"), drawCut},         {QStringLiteral("copy"), drawCopy},
        {QStringLiteral("paste"), drawPaste},     {QStringLiteral("properties"), drawProperties},
        {QStringLiteral("weap"), drawWeap},       {QStringLiteral("options"), drawOptions},
    };
    if (key.startsWith(QLatin1String("recent"))) {
        const int n = key.mid(6).toInt();
        return render([n](QPainter &p) { drawRecent(p, n); });
    }
    const auto it = drawings.find(key);
    return it == drawings.end() ? QIcon() : render(it->second);
}

QIcon appIcon()
{
    return render(drawApp);
}

} // namespace icons
