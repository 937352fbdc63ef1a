// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowplacement.h"

#include "appsettings.h"
#include "twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace windowplacement {

namespace {

const QString kLeft = QStringLiteral("MainLeft");
const QString kTop = QStringLiteral("MainTop");
const QString kWidth = QStringLiteral("MainWidth");
const QString kHeight = QStringLiteral("MainHeight");

double readNumber(const SettingsStore &store, const QString &key, double fallback)
{
    bool ok = false;
    const float v = store.read(appsettings::kSettings, key, QString()).trimmed().toFloat(&ok);
    return ok && std::isfinite(v) ? double(v) : fallback;
}

QString numberText(double v)
{
    return QString::number(v, 'g', 10);
}

double keptOrNew(double loaded, int nowPixels)
{
    return twipsToPixels(loaded) == nowPixels ? loaded : pixelsToTwips(nowPixels);
}

} // namespace

int twipsToPixels(double twips)
{
    // Far beyond any screen, and far inside int: a stored 1e30 must not overflow.
    constexpr double kLimit = 1 << 24;
    return int(std::lround(std::clamp(twips / twips::kPerPixel, -kLimit, kLimit)));
}

double pixelsToTwips(int pixels)
{
    return pixels * twips::kPerPixel;
}

Placement readPlacement(const SettingsStore &store)
{
    const Placement d;
    return {readNumber(store, kLeft, d.left), readNumber(store, kTop, d.top),
            readNumber(store, kWidth, d.width), readNumber(store, kHeight, d.height)};
}

void writePlacement(SettingsStore &store, const Placement &p)
{
    // One place: another run's width is not mixed with this run's left edge.
    store.writeGroup(appsettings::kSettings, {{kLeft, numberText(p.left)},
                                              {kTop, numberText(p.top)},
                                              {kWidth, numberText(p.width)},
                                              {kHeight, numberText(p.height)}});
}

PixelRect toPixels(const Placement &p)
{
    return {twipsToPixels(p.left), twipsToPixels(p.top), twipsToPixels(p.width),
            twipsToPixels(p.height)};
}

PixelRect clampToScreens(const PixelRect &outer, const QList<QRect> &available)
{
    if (available.isEmpty())
        return outer;
    const PixelRect d = toPixels(Placement{});
    // A size of nothing or less is no size: the default one. A small one grows to hold a
    // title bar that can be caught.
    const auto fitted = [&](const QRect &screen) {
        const int w = outer.width <= 0 ? d.width : std::max(outer.width, kMinWidth);
        const int h = outer.height <= 0 ? d.height : std::max(outer.height, kMinHeight);
        return PixelRect{outer.left, outer.top, std::min(w, screen.width()), std::min(h, screen.height())};
    };
    QRegion screens;
    for (const QRect &screen : available)
        screens += screen;
    // The left end of the title bar, with the window menu, where the pointer catches it.
    const auto grip = [](const PixelRect &r) { return QRect(r.left, r.top, std::min(kGrip, r.width), kTitleBar); };
    // The screen that shows most of the window (the first one when none shows any of it).
    const QRect *home = &available.first();
    qint64 most = 0;
    for (const QRect &screen : available) {
        const PixelRect r = fitted(screen);
        const QRect shown = QRect(r.left, r.top, r.width, r.height).intersected(screen);
        if (qint64(shown.width()) * shown.height() > most) {
            most = qint64(shown.width()) * shown.height();
            home = &screen;
        }
    }
    PixelRect r = fitted(*home);
    const bool cut = r.width != outer.width || r.height != outer.height;
    if (!cut && (screens.intersected(grip(r)) == QRegion(grip(r))))
        return r; // where it was: its title bar can be caught
    // Wholly on that screen.
    r.left = std::clamp(r.left, home->left(), home->left() + home->width() - r.width);
    r.top = std::clamp(r.top, home->top(), home->top() + home->height() - r.height);
    return r;
}

Placement toTwips(const PixelRect &now, const Placement &loaded)
{
    return {keptOrNew(loaded.left, now.left), keptOrNew(loaded.top, now.top),
            keptOrNew(loaded.width, now.width), keptOrNew(loaded.height, now.height)};
}

QList<QRect> availableScreens()
{
    QList<QRect> out;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        out << primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            out << screen->availableGeometry();
    return out;
}

} // namespace windowplacement

namespace {

const QString kLeftKey = QStringLiteral("MainLeft");
const QString kTopKey = QStringLiteral("MainTop");
const QString kWidthKey = QStringLiteral("MainWidth");
const QString kHeightKey = QStringLiteral("MainHeight");

QRect toRect(const PixelRect &r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

} // namespace

MainWindowPlacement::MainWindowPlacement(QWidget *window)
    : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void MainWindowPlacement::place(const SettingsStore &store)
{
    // The stored values are the outer rectangle, frame and title bar included; one that no
    // screen could show is brought onto a screen first.
    m_loaded = windowplacement::readPlacement(store);
    m_stored = false;
    for (const QString &key : {kLeftKey, kTopKey, kWidthKey, kHeightKey})
        m_stored = m_stored || !store.read(appsettings::kSettings, key).trimmed().isEmpty();
    m_placedOuter = windowplacement::clampToScreens(windowplacement::toPixels(m_loaded),
                                                    windowplacement::availableScreens());
    m_placing = true;
    m_window->setWindowState(m_window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    // The frame is not known before the window appears: the client area gets the whole
    // rectangle for now, and settle() fits it inside the frame once that is known.
    m_window->move(m_placedOuter.left, m_placedOuter.top);
    m_window->resize(std::max(m_placedOuter.width, 1), std::max(m_placedOuter.height, 1));
    m_given = m_window->geometry();
    // Lay the frame out at that size now, so the first class window is placed in the area
    // it will really have, not in the size of a window not yet shown (which makes the area
    // push it off to the left once the window appears).
    m_window->ensurePolished();
}

void MainWindowPlacement::fitClient(QSize client)
{
    if (m_stored)
        return;
    if (!m_placing) {
        // Shown and framed already (a message at start shows the window before the first
        // class exists): it grows now, in the frame it has, from where it is.
        if (!m_window->isVisible() || m_window->isMinimized() || m_window->isMaximized()
            || m_window->isFullScreen())
            return;
        const QRect inner = m_window->geometry(), outer = m_window->frameGeometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const QSize outerSize = client.expandedTo(inner.size()).grownBy(frame);
        m_placedOuter = windowplacement::clampToScreens(
            PixelRect{outer.x(), outer.y(), outerSize.width(), outerSize.height()},
            windowplacement::availableScreens());
        const QRect fitted = toRect(m_placedOuter).marginsRemoved(frame);
        if (fitted != inner)
            m_window->setGeometry(fitted);
        return;
    }
    m_fitClient = client.expandedTo(QSize(m_placedOuter.width, m_placedOuter.height));
    // The frame is not known yet: the client size for now; settle() adds the frame.
    m_placedOuter = windowplacement::clampToScreens(
        PixelRect{m_placedOuter.left, m_placedOuter.top, m_fitClient.width(), m_fitClient.height()},
        windowplacement::availableScreens());
    m_window->resize(m_placedOuter.width, m_placedOuter.height);
    m_window->move(m_placedOuter.left, m_placedOuter.top);
    m_given = m_window->geometry();
}

void MainWindowPlacement::growClient(QSize client)
{
    if (!m_window->isVisible() || m_window->isMinimized() || m_window->isMaximized() || m_window->isFullScreen()
        || !m_window->screen())
        return;
    if (m_placing) {
        // Not framed yet: it grows now, and settle() puts the frame around this size.
        m_fitClient = client.expandedTo(m_fitClient.isValid() ? m_fitClient : m_window->size());
        m_window->resize(m_fitClient);
        m_given = m_window->geometry();
        return;
    }
    const QRect inner = m_window->geometry(), outer = m_window->frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect avail = m_window->screen()->availableGeometry();
    QRect want = outer;
    if (client.width() > inner.width()) {
        want.setWidth(std::min(client.width() + frame.left() + frame.right(), std::max(avail.width(), outer.width())));
        if (want.right() > avail.right())
            want.moveRight(std::max(avail.right(), outer.right()));
        if (want.left() < avail.left() && outer.left() >= avail.left())
            want.moveLeft(avail.left());
    }
    if (client.height() > inner.height()) {
        want.setHeight(std::min(client.height() + frame.top() + frame.bottom(), std::max(avail.height(), outer.height())));
        if (want.bottom() > avail.bottom())
            want.moveBottom(std::max(avail.bottom(), outer.bottom()));
        if (want.top() < avail.top() && outer.top() >= avail.top())
            want.moveTop(avail.top());
    }
    if (want != outer)
        m_window->setGeometry(want.marginsRemoved(frame));
}

void MainWindowPlacement::save(SettingsStore &store) const
{
    if (m_window->isMinimized())
        return;
    // The outer rectangle, as it is read. A window closed before it was framed is where it
    // was placed.
    const QRect outer = m_window->frameGeometry();
    const bool asGiven = m_placing && m_window->geometry() == m_given;
    const PixelRect now = asGiven ? m_placedOuter : PixelRect{outer.x(), outer.y(), outer.width(), outer.height()};
    windowplacement::writePlacement(store, windowplacement::toTwips(now, m_loaded));
}

bool MainWindowPlacement::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window && e->type() == QEvent::Show && m_placing && m_tries == 0 && !e->spontaneous())
        QTimer::singleShot(0, this, &MainWindowPlacement::settle);
    return QObject::eventFilter(watched, e);
}

void MainWindowPlacement::settle()
{
    // The window manager frames a window shortly after it appears; without one there is no
    // frame at all. Asked again for up to two seconds (a busy machine frames late).
    QWindow *handle = m_window->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (frame.isNull() && ++m_tries < 100) {
        QTimer::singleShot(20, this, &MainWindowPlacement::settle);
        return;
    }
    m_placing = false;
    if (m_window->isMinimized() || m_window->isMaximized() || m_window->isFullScreen())
        return;
    // No frame came (no window manager), and the window was moved or resized meanwhile:
    // it stays where it was put.
    if (frame.isNull() && m_window->geometry() != m_given)
        return;
    if (m_fitClient.isValid()) {
        // The client size it needs, with the frame around it, on the screen.
        const QSize outerSize = m_fitClient.grownBy(frame);
        m_placedOuter = windowplacement::clampToScreens(
            PixelRect{m_placedOuter.left, m_placedOuter.top, outerSize.width(), outerSize.height()},
            windowplacement::availableScreens());
    }
    const QRect outer = toRect(m_placedOuter);
    if (m_window->frameGeometry() != outer)
        m_window->setGeometry(outer.marginsRemoved(frame));
}
