// SPDX-License-Identifier: GPL-3.0-or-later
#include "classarea.h"

#include "frmdocument.h"

#include <QKeyEvent>

ClassArea::ClassArea(QWidget *parent) : QMdiArea(parent) {}

bool ClassArea::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type t = e->type();
    if ((t == QEvent::ShortcutOverride || t == QEvent::KeyPress || t == QEvent::KeyRelease)
        && frmDocument::pageStep(static_cast<QKeyEvent *>(e)) != 0) {
        for (auto *w = qobject_cast<QWidget *>(watched); w; w = w->parentWidget()) {
            if (qobject_cast<frmDocument *>(w))
                return isAncestorOf(w) ? false : QMdiArea::eventFilter(watched, e);
        }
    }
    return QMdiArea::eventFilter(watched, e);
}
