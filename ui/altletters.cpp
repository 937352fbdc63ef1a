// SPDX-License-Identifier: GPL-3.0-or-later
#include "altletters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

class AltLetters : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const QString text = key->text();
        if (text.size() != 1 || !text.at(0).isLetter())
            return false;
        // An open menu takes its entries' letters with or without Alt.
        if (qobject_cast<QMenu *>(watched))
            return false;
        // A shortcut would have taken the key before it reached any widget: nothing has
        // this access key, so it does nothing.
        return watched->isWidgetType();
    }
};

} // namespace

namespace altletters {

void install()
{
    static const char *const kName = "altLetters";
    if (!qApp || qApp->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new AltLetters(qApp);
    filter->setObjectName(QLatin1String(kName));
    qApp->installEventFilter(filter);
}

} // namespace altletters
