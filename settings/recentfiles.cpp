// SPDX-License-Identifier: GPL-3.0-or-later
#include "recentfiles.h"

#include "paths.h"

namespace recentfiles {

bool addFile(Slots &slots, const QString &path, const QString &title)
{
    int found = kSlots - 1; // not found: shift all, like a match in the last slot
    for (int i = 0; i < kSlots; ++i) {
        if (slots[size_t(i)].title == title) {
            found = i;
            break;
        }
    }
    if (found == 0 && slots[0].title == title)
        return false;
    for (int j = found; j > 0; --j)
        slots[size_t(j)] = slots[size_t(j - 1)];
    slots[0] = Slot{title, path};
    return true;
}

QString key(int i)
{
    return QString::number(i + 1);
}

QString toStored(const Slot &slot)
{
    return slot.title + QLatin1Char(':') + slot.path;
}

Slot fromStored(const QString &value)
{
    const qsizetype first = value.indexOf(QLatin1Char(':'));
    if (first < 0)
        return {};
    // A title may hold colons too: the title is the path's file title.
    for (qsizetype colon = first; colon >= 0; colon = value.indexOf(QLatin1Char(':'), colon + 1)) {
        const QString title = value.left(colon);
        const QString path = value.mid(colon + 1);
        if (!title.isEmpty() && mdlQN::GetFileTitle(path) == title)
            return Slot{title, path};
    }
    return Slot{value.left(first), value.mid(first + 1)};
}

QString caption(int i, const QString &title)
{
    return QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + title;
}

} // namespace recentfiles
