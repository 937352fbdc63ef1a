// SPDX-License-Identifier: GPL-3.0-or-later
#include "result.h"

QString Problem::compact() const
{
    QString s = file;
    if (line > 0)
        s += (s.isEmpty() ? QString() : QStringLiteral(":")) + QString::number(line);
    if (!s.isEmpty())
        s += QStringLiteral(": ");
    return s + reason;
}

QString Problem::lineAndReason() const
{
    if (line > 0)
        return QStringLiteral("line %1: %2").arg(line).arg(reason);
    return reason;
}
