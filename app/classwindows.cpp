// SPDX-License-Identifier: GPL-3.0-or-later
#include "classwindows.h"

#include "classarea.h"
#include "classdocument.h"
#include "frmdocument.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QProxyStyle>

#include <algorithm>

namespace {

// A maximized class window keeps its own title bar. Merged into the menu bar, it would
// write "frame - [child]" into the main caption, which follows the program's own rules.
class ChildWindowStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_Workspace_FillSpaceOnMaximize)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// Takes a class window's place in its frame while the frame goes into the area.
class ClassWindowStandIn : public QWidget {
public:
    QSize sizeHint() const override { return frmDocument::clientSize(); }
};

// The first field of a class window in tab order that can take the focus now.
QWidget *firstField(frmDocument *doc)
{
    for (QWidget *w = doc->nextInFocusChain(); w && w != doc; w = w->nextInFocusChain())
        if (doc->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(doc) && (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

} // namespace

ClassWindows::ClassWindows(ClassArea *area, DocumentHost *host, ListStore *store, QObject *parent)
    : QObject(parent), m_area(area), m_host(host), m_store(store)
{
}

QStyle *ClassWindows::childStyle()
{
    if (!m_childStyle) {
        m_childStyle = new ChildWindowStyle(QApplication::style()->name());
        m_childStyle->setParent(this);
    }
    return m_childStyle;
}

frmDocument *ClassWindows::add(std::unique_ptr<ClassDocument> document)
{
    ++DocTotal;
    // The frame goes into the area holding only a stand-in of the class window's size, so
    // that the area sizes and places it as it would the frame with the window in it; then
    // the frame gets its style, and the class window is built inside it, each field taking
    // that style as it is made. (Moving a finished window into the area, or into a frame of
    // another style, restyles every field it holds.)
    auto *standIn = new ClassWindowStandIn;
    QMdiSubWindow *sub = m_area->addSubWindow(standIn);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setStyle(childStyle());

    auto *doc = new frmDocument(document.release(), m_host, m_store, sub);
    Documents.resize(DocTotal);
    Documents[DocTotal - 1] = doc;
    doc->setWindowTitle(QStringLiteral("Class ") + QString::number(DocTotal));
    // Deleted in the frame: handed back by setWidget(), it would leave the main window's
    // focus chain by a walk through every field of every open class window.
    delete standIn;
    sub->setWidget(doc);
    // Maximizing and restoring the active class window change the main caption.
    QPointer<frmDocument> guard(doc);
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this, guard, sub](Qt::WindowStates before, Qt::WindowStates now) {
                const auto size = Qt::WindowMaximized | Qt::WindowMinimized;
                if (guard && (before & size) != (now & size) && m_area->currentSubWindow() == sub)
                    guard->applyActivation();
            });
    sub->setWindowIcon(doc->windowIcon());
    // The class window's client area at its own size, with the frame around it.
    sub->adjustSize();
    sub->show();
    m_area->setActiveSubWindow(sub);
    // The keyboard focus goes to the new window's first field. While the main window is not
    // the active one (a file dialog or a message has just closed, or the frame is not shown
    // yet) this is where the focus goes once it is active again; without it, the field of
    // the window that had the focus last takes it back, and that window's class with it.
    if (QWidget *field = firstField(doc))
        field->setFocus(Qt::OtherFocusReason);
    if (!doc->document()->state().neverSaved())
        doc->updateFileCaption();
    doc->applyActivation();
    return doc;
}

QSize ClassWindows::frameSize()
{
    // A frame never shown, of the style and with the stand-in add() gives a new one; in a
    // parent, as a frame without one has neither title bar nor edges.
    QWidget holder;
    auto *probe = new QMdiSubWindow(&holder);
    probe->setStyle(childStyle());
    probe->setWidget(new ClassWindowStandIn);
    return probe->sizeHint();
}

QList<frmDocument *> ClassWindows::open() const
{
    QList<frmDocument *> out;
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder))
        if (auto *doc = qobject_cast<frmDocument *>(sub->widget()))
            out << doc;
    return out;
}

frmDocument *ClassWindows::active() const
{
    QMdiSubWindow *sub = m_area->currentSubWindow();
    return sub ? qobject_cast<frmDocument *>(sub->widget()) : nullptr;
}

QMdiSubWindow *ClassWindows::frameOf(frmDocument *doc) const
{
    for (QMdiSubWindow *sub : m_area->subWindowList())
        if (sub->widget() == doc)
            return sub;
    return nullptr;
}

void ClassWindows::activate(frmDocument *doc)
{
    if (QMdiSubWindow *sub = frameOf(doc))
        m_area->setActiveSubWindow(sub);
}

void ClassWindows::cascade()
{
    m_area->cascadeSubWindows();
}

void ClassWindows::tile(Qt::Orientation orientation)
{
    // QMdiArea tiles only in a grid: strips across (horizontal) or side by side (vertical).
    QList<QMdiSubWindow *> subs;
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !sub->isMinimized())
            subs << sub;
    if (subs.isEmpty())
        return;
    std::reverse(subs.begin(), subs.end()); // the active window first
    for (QMdiSubWindow *sub : subs)
        if (sub->isMaximized())
            sub->showNormal();
    const QRect area = m_area->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        QRect r;
        if (orientation == Qt::Horizontal) {
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            r = QRect(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            r = QRect(left, 0, right - left, area.height());
        }
        subs[i]->setGeometry(r);
    }
}

void ClassWindows::arrangeIcons()
{
    const QRect area = m_area->viewport()->rect();
    int x = 0, y = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        const QSize s = sub->size();
        if (x > 0 && x + s.width() > area.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, s.height());
        sub->move(x, y - s.height());
        x += s.width();
    }
}

void ClassWindows::bringIntoView()
{
    for (QMdiSubWindow *sub : m_area->subWindowList())
        if (!sub->isMaximized() && !sub->isMinimized() && (sub->x() < 0 || sub->y() < 0))
            sub->move(std::max(sub->x(), 0), std::max(sub->y(), 0));
}
