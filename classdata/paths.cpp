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
    // Each run of refused characters, with the blanks beside it, becomes one "_"; blanks,
    // dots and such runs at either end go ("Jedi/Sith: .." is "Jedi_Sith", never
    // "Jedi_Sith_"; a leading dot would hide the file on Linux).
    const auto refused = [](QChar c) { return c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c); };
    const auto dropped = [&](QChar c) { return refused(c) || c == QLatin1Char(' ') || c == QLatin1Char('.'); };
    qsizetype from = 0, to = title.size();
    while (from < to && dropped(title[from]))
        ++from;
    while (to > from && dropped(title[to - 1]))
        --to;
    QString name;
    bool gap = false; // refused characters since the last kept one
    QString blanks;   // blanks since the last kept character
    for (const QChar c : QStringView(title).sliced(from, to - from)) {
        if (refused(c)) {
            gap = true;
            blanks.clear();
        } else if (c == QLatin1Char(' ')) {
            if (!gap)
                blanks += c;
        } else {
            name += gap ? QString(QLatin1Char('_')) : blanks;
            gap = false;
            blanks.clear();
            name += c;
        }
    }
    return name.isEmpty() ? QString() : name + QLatin1Char('.') + suffix;
}

} // namespace mdlQN
