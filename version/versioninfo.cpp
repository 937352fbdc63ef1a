// SPDX-License-Identifier: GPL-3.0-or-later
#include "versioninfo.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "librarysearch.h"
#include "peimage.h"
#include "versionblock.h"

#include <QFile>
#include <QFileInfo>
#endif

namespace versioninfo {

#ifdef Q_OS_WIN

std::optional<VersionInfo> fileVersionInfo(const QString &name, const QString &, bool *fileFound)
{
    // The system's functions search for a bare name themselves.
    const QByteArray local = name.toLocal8Bit();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(local.constData(), &handle);
    if (fileFound) {
        const DWORD error = size == 0 ? GetLastError() : ERROR_SUCCESS;
        *fileFound = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_MOD_NOT_FOUND &&
                     error != ERROR_INVALID_NAME && error != ERROR_BAD_PATHNAME;
    }
    if (size == 0)
        return std::nullopt;
    VersionInfo info;
    info.block = QByteArray(qsizetype(size), '\0');
    if (!GetFileVersionInfoA(local.constData(), handle, size, info.block.data()))
        return std::nullopt;
    return info;
}

Value queryValue(const VersionInfo &info, const QString &path)
{
    void *value = nullptr;
    UINT length = 0;
    QByteArray block = info.block; // the query may write into its buffer
    if (!VerQueryValueA(block.data(), path.toLocal8Bit().constData(), &value, &length) || !value)
        return {Value::Missing, {}};
    // The text is copied out before the buffer goes.
    const char *text = static_cast<const char *>(value);
    return {Value::Found, QString::fromLocal8Bit(text, qsizetype(qstrnlen(text, length)))};
}

#else

namespace {

bool isElfFile(QFile &file)
{
    return file.seek(0) && file.read(4) == QByteArrayLiteral("\x7f" "ELF");
}

} // namespace

std::optional<VersionInfo> fileVersionInfo(const QString &name, const QString &programFolder, bool *fileFound)
{
    const QString path = librarysearch::locate(name, librarysearch::currentPlaces(programFolder));
    if (fileFound)
        *fileFound = !path.isEmpty();
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (auto block = peimage::versionResource(file)) {
        if (!versionblock::isVersionInfo(*block))
            return std::nullopt;
        return VersionInfo{std::move(*block), std::nullopt};
    }
    if (!isElfFile(file))
        return std::nullopt;
    auto version = librarysearch::versionInFileName(QFileInfo(QFileInfo(path).canonicalFilePath()).fileName());
    if (!version)
        return std::nullopt;
    return VersionInfo{QByteArray(), std::move(version)};
}

Value queryValue(const VersionInfo &info, const QString &path)
{
    if (info.fileNameVersion) {
        // A shared library's only value is its file version.
        if (path.compare(QLatin1String(kFileVersionPath), Qt::CaseInsensitive) == 0)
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

#endif

} // namespace versioninfo
