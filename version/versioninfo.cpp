// SPDX-License-Identifier: GPL-3.0-or-later
#include "versioninfo.h"

#include "librarysearch.h"
#include "peimage.h"
#include "regularfile.h"
#include "versionblock.h"

#include <QFile>
#include <QSet>
#include <QtEndian>

#ifdef Q_OS_WIN
#include <QDir>

#include <string>

#include <windows.h>
#else
#include <QFileInfo>
#endif

namespace versioninfo {

#ifdef Q_OS_WIN

std::optional<VersionInfo> readVersionInfo(const QString &path)
{
    // The file was found in the order Windows programs search (librarysearch); it is handed
    // to the system by its full name in UTF-16, so a folder with letters outside the ANSI
    // code page works too.
    //
    // The system's functions take damaged images on trust (Wine's read past the end of a
    // cut-off or corrupted file and crash): a file goes to them only when our own reader
    // finds whole version information in it, so the rule is the same on every platform.
    {
        QFile file;
        if (regularfile::open(file, path).status != regularfile::Opened::Open)
            return std::nullopt;
        const std::optional<QByteArray> own = peimage::versionResource(file);
        if (!own || !versionblock::isVersionInfo(*own))
            return std::nullopt;
    }
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &handle);
    if (size == 0)
        return std::nullopt;
    VersionInfo info;
    info.block = QByteArray(qsizetype(size), '\0');
    if (!GetFileVersionInfoW(wide.c_str(), 0, size, info.block.data()))
        return std::nullopt;
    return info;
}

Value queryValue(const VersionInfo &info, const QString &path)
{
    // A tree damaged on the way to the value is damaged on every platform, whatever the
    // system's query makes of it.
    if (versionblock::queryText(info.block, path).status == versionblock::Query::Damaged)
        return {Value::Damaged, {}};
    void *value = nullptr;
    UINT length = 0;
    QByteArray block = info.block; // the query may write into its buffer
    const std::wstring wide = path.toStdWString();
    if (!VerQueryValueW(block.data(), wide.c_str(), &value, &length) || !value)
        return {Value::Missing, {}};
    // The length counts UTF-16 units, the terminating zero among them; the text is copied
    // out before the buffer goes.
    const auto *text = static_cast<const wchar_t *>(value);
    qsizetype n = 0;
    while (n < qsizetype(length) && text[n] != L'\0')
        ++n;
    return {Value::Found, QString::fromWCharArray(text, n)};
}

QByteArray translation(const VersionInfo &info)
{
    const QString path = QString::fromLatin1(kTranslationPath);
    if (versionblock::queryText(info.block, path).status == versionblock::Query::Damaged)
        return {};
    void *value = nullptr;
    UINT length = 0; // in bytes: the value is binary
    QByteArray block = info.block;
    const std::wstring wide = path.toStdWString();
    if (!VerQueryValueW(block.data(), wide.c_str(), &value, &length) || !value)
        return {};
    return QByteArray(static_cast<const char *>(value), qsizetype(length));
}

#else

namespace {

bool isElfFile(QFile &file)
{
    return file.seek(0) && file.read(4) == QByteArrayLiteral("\x7f" "ELF");
}

} // namespace

std::optional<VersionInfo> readVersionInfo(const QString &path)
{
    QFile file;
    if (regularfile::open(file, path).status != regularfile::Opened::Open)
        return std::nullopt;
    if (auto block = peimage::versionResource(file)) {
        if (!versionblock::isVersionInfo(*block))
            return std::nullopt;
        return VersionInfo{std::move(*block), std::nullopt, false};
    }
    if (!isElfFile(file))
        return std::nullopt;
    return VersionInfo{QByteArray(),
                       librarysearch::versionInFileName(QFileInfo(QFileInfo(path).canonicalFilePath()).fileName()),
                       true};
}

Value queryValue(const VersionInfo &info, const QString &path)
{
    if (info.sharedLibrary) {
        // A shared library's only value is its file version.
        if (info.fileNameVersion && path.compare(QLatin1String(kFileVersionPath), Qt::CaseInsensitive) == 0)
            return {Value::Found, *info.fileNameVersion};
        return {Value::Missing, {}};
    }
    const versionblock::Query query = versionblock::queryText(info.block, path);
    switch (query.status) {
    case versionblock::Query::Found: return {Value::Found, query.text};
    case versionblock::Query::Missing: return {Value::Missing, {}};
    case versionblock::Query::Damaged: break;
    }
    return {Value::Damaged, {}};
}

QByteArray translation(const VersionInfo &info)
{
    return versionblock::queryBytes(info.block, QString::fromLatin1(kTranslationPath)).value_or(QByteArray());
}

#endif

std::optional<VersionInfo> fileVersionInfo(const QString &name, const QString &programFolder, bool *fileFound)
{
    const QString path = librarysearch::locate(name, librarysearch::currentPlaces(programFolder));
    if (fileFound)
        *fileFound = !path.isEmpty();
    if (path.isEmpty())
        return std::nullopt;
    return readVersionInfo(path);
}

QStringList fileVersionPaths(QByteArrayView translation)
{
    QStringList paths;
    QSet<QString> seen; // paths in upper case
    const auto add = [&paths, &seen](const QString &path) {
        const QString key = path.toUpper();
        if (!seen.contains(key)) {
            seen.insert(key);
            paths.append(path);
        }
    };
    add(QString::fromLatin1(kFileVersionPath));
    for (qsizetype at = 0; at + 4 <= translation.size(); at += 4) {
        const quint16 language = qFromLittleEndian<quint16>(translation.data() + at);
        const quint16 codePage = qFromLittleEndian<quint16>(translation.data() + at + 2);
        const QString table = QStringLiteral("%1%2")
                                  .arg(language, 4, 16, QLatin1Char('0'))
                                  .arg(codePage, 4, 16, QLatin1Char('0'))
                                  .toUpper();
        add(QStringLiteral("\\StringFileInfo\\%1\\FileVersion").arg(table));
    }
    add(QString::fromLatin1(kUnicodeFileVersionPath));
    return paths;
}

Value fileVersion(const VersionInfo &info)
{
    const QStringList paths = fileVersionPaths(translation(info));
    const Value first = queryValue(info, paths.front());
    if (first.status != Value::Missing)
        return first;
    for (qsizetype i = 1; i < paths.size(); ++i) {
        Value value = queryValue(info, paths[i]);
        if (value.status == Value::Found)
            return value;
    }
    return {Value::Missing, {}};
}

} // namespace versioninfo
