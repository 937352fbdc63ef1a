// SPDX-License-Identifier: GPL-3.0-or-later
#include "buttonkeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        const auto *key = static_cast<const QKeyEvent *>(e);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!enter || !button || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(watched, e);
        if (button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

namespace buttonkeys {

void clickOnEnter(QPushButton *button)
{
    button->installEventFilter(new EnterClicks(button));
}

} // namespace buttonkeys
