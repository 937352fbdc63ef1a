// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"
#include "gamelists.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QLocale>
#include <QLockFile>
#include <QString>

namespace testsupport {

inline const QLocale &us()
{
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

// Lines joined with CR LF, the last one included.
inline QByteArray crlf(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lock file at `path` that a killed run of this very process number leaves (under Wine
// every program is process 32): as QLockFile writes it, held by nobody.
inline bool leaveDeadLock(const QString &path)
{
    QByteArray bytes;
    {
        QLockFile model(path + QStringLiteral(".model"));
        if (!model.tryLock(0))
            return false;
        bytes = readFile(path + QStringLiteral(".model"));
    }
    return !bytes.isEmpty() && writeFile(path, bytes);
}

// Three weapons and two counted items, small enough to reason about.
inline ClassLists smallLists()
{
    ClassLists l;
    l.weapons = {{QStringLiteral("Fists"), 121}, {QStringLiteral("Bryar Pistol"), 122},
                 {QStringLiteral("Thermal Detonator"), 124}};
    l.invNumCount = {{QStringLiteral("Energy Cells"), 11}, {QStringLiteral("Nothing"), 0}};
    l.invMaxVal = {{QStringLiteral("Energy Cells"), 11}, {QStringLiteral("Bacta Tank"), 40}};
    return l;
}

// Lists whose codes meet every branch of the count rule: three weapons, then the items
// Nothing (code 0), Goggles (122, counts 1) and Energy Cells (124, counted), at these
// positions of an item choice.
inline ClassLists ruleLists()
{
    ClassLists l;
    l.weapons = {{QStringLiteral("Fists"), 1}, {QStringLiteral("Bryar Pistol"), 2},
                 {QStringLiteral("Repeater"), 3}};
    l.invNumCount = {{QStringLiteral("Nothing"), 0}, {QStringLiteral("Goggles"), 122},
                     {QStringLiteral("Energy Cells"), 124}};
    l.invMaxVal = {{QStringLiteral("Health"), 60}, {QStringLiteral("Shields"), 61}};
    return l;
}
namespace ruleitems {
inline constexpr int kNothing = 3, kGoggles = 4, kCells = 5;
}

} // namespace testsupport

// The problem of a failed result as text for a test's message; empty when it succeeded.
template <typename R>
QByteArray problemText(const R &r)
{
    return r.ok() ? QByteArray() : r.problem().compact().toUtf8();
}
