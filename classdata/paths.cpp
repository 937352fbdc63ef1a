// SPDX-License-Identifier: GPL-3.0-or-later
#include "paths.h"

#include <QDir>
#include <QFileInfo>

namespace mdlQN {

QChar pathSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

QString absolutePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString GetFileTitle(const QString &path)
{
    const qsizetype p = path.lastIndexOf(pathSeparator());
    return p < 0 ? path : path.mid(p + 1);
}

QString StripSuffix(const QString &text, const QString &tail)
{
    const qsizetype n = text.size() - tail.size();
    return n <= 0 ? QString() : text.left(n);
}

QString baseName(const QString &fileTitle)
{
    return fileTitle.size() > 4 ? fileTitle.left(fileTitle.size() - 4) : fileTitle;
}

QString fileNameFrom(const QString &title, const QString &suffix)
{
    QString name;
    for (const QChar c : title)
        name += (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) ? QLatin1Char('_') : c;
    while (!name.isEmpty() && (name.back() == QLatin1Char(' ') || name.back() == QLatin1Char('.')))
        name.chop(1);
    name = name.trimmed();
    return name.isEmpty() ? QString() : name + QLatin1Char('.') + suffix;
}

} // namespace mdlQN
