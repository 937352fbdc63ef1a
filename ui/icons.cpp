// SPDX-License-Identifier: GPL-3.0-or-later
#include "icons.h"

#include <QFile>

// The resources of a static library are made known once, outside any namespace.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace icons {

namespace {

QIcon fromResources(const QString &name)
{
    static const bool ready = (initIconResources(), true);
    Q_UNUSED(ready);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        const QString file = QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace

QIcon toolbarIcon(const QString &key)
{
    return fromResources(key);
}

QIcon classIcon()
{
    return fromResources(QStringLiteral("class"));
}

QIcon appIcon()
{
    return fromResources(QStringLiteral("quorlan"));
}

} // namespace icons
