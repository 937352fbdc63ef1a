// SPDX-License-Identifier: GPL-3.0-or-later
#include "librarysearch.h"

#include "regularfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace librarysearch {

namespace {

constexpr int kMaxIncludeDepth = 8;

#ifdef Q_OS_WIN
constexpr bool pathSeparatorIsBackslash = true;
#else
constexpr bool pathSeparatorIsBackslash = false;
#endif

#if defined(__x86_64__)
#define QUORLAN_MULTIARCH "x86_64-linux-gnu"
#elif defined(__aarch64__)
#define QUORLAN_MULTIARCH "aarch64-linux-gnu"
#elif defined(__i386__)
#define QUORLAN_MULTIARCH "i386-linux-gnu"
#endif

#ifndef Q_OS_WIN
QStringList standardFolders()
{
    QStringList folders;
#ifdef QUORLAN_MULTIARCH
    folders << QStringLiteral("/lib/" QUORLAN_MULTIARCH) << QStringLiteral("/usr/lib/" QUORLAN_MULTIARCH);
#endif
    folders << QStringLiteral("/lib64") << QStringLiteral("/usr/lib64") << QStringLiteral("/lib")
            << QStringLiteral("/usr/lib");
    return folders;
}
#endif

void readConfig(const QString &confFile, int depth, QSet<QString> &seen, QStringList &folders)
{
    const QString canonical = QFileInfo(confFile).canonicalFilePath();
    if (depth > kMaxIncludeDepth || canonical.isEmpty() || seen.contains(canonical))
        return;
    seen.insert(canonical);
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QDir base = QFileInfo(canonical).absoluteDir();
    while (!file.atEnd()) {
        QString line = QString::fromLocal8Bit(file.readLine(4096));
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("include")) && line.size() > 7 && line.at(7).isSpace()) {
            const QString pattern = line.mid(8).trimmed();
            const QFileInfo where(base, pattern);
            QDir dir = where.absoluteDir();
            const QStringList matches = dir.entryList({where.fileName()}, QDir::Files, QDir::Name);
            for (const QString &match : matches)
                readConfig(dir.filePath(match), depth + 1, seen, folders);
        } else if (line.startsWith(u'/')) {
            folders << line;
        }
    }
}

#ifdef Q_OS_WIN
// The folders Windows searches after a program's own: the system folder, the 16-bit system
// folder ("System" in the Windows folder), the Windows folder.
QStringList windowsSystemFolders()
{
    QStringList folders;
    wchar_t buffer[MAX_PATH + 1];
    if (const UINT n = GetSystemDirectoryW(buffer, MAX_PATH + 1); n > 0 && n <= MAX_PATH)
        folders << QDir::fromNativeSeparators(QString::fromWCharArray(buffer, n));
    if (const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH + 1); n > 0 && n <= MAX_PATH) {
        const QString windows = QDir::fromNativeSeparators(QString::fromWCharArray(buffer, n));
        folders << windows + QStringLiteral("/System") << windows;
    }
    return folders;
}
#endif
QStringList splitList(const QString &list)
{
    static const QRegularExpression separators(QStringLiteral("[:;]"));
    return list.split(separators, Qt::SkipEmptyParts);
}

} // namespace

QStringList linkerConfigFolders(const QString &confFile)
{
    QSet<QString> seen;
    QStringList folders;
    readConfig(confFile, 0, seen, folders);
    return folders;
}

Places currentPlaces(const QString &programFolder)
{
    Places places;
    places.programFolder = programFolder;
    places.workingFolder = QDir::currentPath();
#ifdef Q_OS_WIN
    places.systemFolders = windowsSystemFolders();
#else
    places.ldLibraryPath = qEnvironmentVariable("LD_LIBRARY_PATH");
    places.linkerFolders = linkerConfigFolders(QStringLiteral("/etc/ld.so.conf")) + standardFolders();
#endif
    places.path = qEnvironmentVariable("PATH");
    return places;
}

QStringList searchFolders(const Places &places)
{
    QStringList all;
    all << places.programFolder << places.systemFolders << places.workingFolder << splitList(places.ldLibraryPath)
        << places.linkerFolders << places.path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    QStringList folders;
    QSet<QString> seen;
    for (const QString &folder : std::as_const(all)) {
        const QString clean = QDir::cleanPath(folder);
        if (!folder.isEmpty() && !seen.contains(clean)) {
            seen.insert(clean);
            folders << clean;
        }
    }
    return folders;
}

Search::Search(const Places &places) : m_folders(searchFolders(places)) {}

const Search::Listing &Search::listing(const QString &folder)
{
    const QString key = QDir::cleanPath(folder);
    if (const auto it = m_listings.find(key); it != m_listings.end())
        return it->second;
    // Names only: whether an entry is a regular file is asked of the few
    // that match a name looked for.
    Listing listing;
    const QFileInfo info(key);
    listing.listed = info.isDir() && info.isReadable();
    if (listing.listed) {
        QDirIterator entries(key, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            const QString entry = entries.fileName();
            listing.names[entry.toCaseFolded()].append(entry);
        }
        for (QStringList &same : listing.names)
            if (same.size() > 1)
                same.sort();
    }
    return m_listings.emplace(key, std::move(listing)).first->second;
}

// The regular file `name` in `folder`, else the first regular file by name
// whose name differs from it only in letter case; empty when there is neither.
// The folder's listing says which names are there: the file system is asked
// only about those (asking it about every name in every folder costs more
// than the listing, the more so the more names there are). A folder that
// cannot be listed is asked about the exact name alone.
QString Search::fileInFolder(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const Listing &names = listing(folder);
    if (!names.listed) {
        const QString exact = dir.filePath(name);
        return regularfile::isRegular(exact) ? exact : QString();
    }
    const auto same = names.names.constFind(name.toCaseFolded());
    if (same == names.names.constEnd())
        return QString();
    if (same->contains(name) && regularfile::isRegular(dir.filePath(name)))
        return dir.filePath(name);
    for (const QString &twin : *same)
        if (twin != name && regularfile::isRegular(dir.filePath(twin)))
            return dir.filePath(twin);
    return QString();
}

QString Search::locate(const QString &name)
{
    if (name.isEmpty())
        return QString();
    if (name.contains(u'/') || (pathSeparatorIsBackslash && (name.contains(u'\\') || name.contains(u':')))) {
        const QFileInfo given(name);
        if (given.fileName().isEmpty())
            return QString();
        if (regularfile::isRegular(name))
            return name;
        return fileInFolder(given.path(), given.fileName());
    }
    for (const QString &folder : std::as_const(m_folders))
        if (QString found = fileInFolder(folder, name); !found.isEmpty())
            return found;
    return QString();
}

QString locate(const QString &name, const Places &places)
{
    return Search(places).locate(name);
}

std::optional<QString> versionInFileName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("\\.so\\.([0-9]+(?:\\.[0-9]+)*)$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace librarysearch
