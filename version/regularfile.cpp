// SPDX-License-Identifier: GPL-3.0-or-later
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#else
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace regularfile {

#ifdef Q_OS_WIN

// QFile would open a device name (CON, NUL, COM1) or a pipe as readily as a
// file: the handle is opened here and asked what it is.
Opened open(QFile &file, const QString &path, qint64 maxSize)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {Opened::Missing, {}, 0};
    if (info.isDir())
        return {Opened::Folder, {}, 0};
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {Opened::Missing, {}, 0};
        return {Opened::Failed, qt_error_string(int(error)), 0};
    }
    BY_HANDLE_FILE_INFORMATION about{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &about)) {
        CloseHandle(handle);
        return {Opened::Special, QStringLiteral("it is a device or a pipe, not a file"), 0};
    }
    if (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        CloseHandle(handle);
        return {Opened::Folder, {}, 0};
    }
    const qint64 size = qint64((quint64(about.nFileSizeHigh) << 32) | about.nFileSizeLow);
    if (maxSize >= 0 && size > maxSize) {
        CloseHandle(handle);
        return {Opened::TooLarge, {}, size};
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return {Opened::Failed, QStringLiteral("no file descriptor is left"), 0};
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return {Opened::Failed, file.errorString(), 0};
    }
    return {Opened::Open, {}, size};
}

bool isRegular(const QString &path)
{
    return QFileInfo(path).isFile();
}

#else

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe (FIFO), not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is not a regular file");
}

Opened refusal(const struct stat &st, qint64 maxSize)
{
    if (S_ISDIR(st.st_mode))
        return {Opened::Folder, {}, 0};
    if (!S_ISREG(st.st_mode))
        return {Opened::Special, kindOf(st.st_mode), 0};
    if (maxSize >= 0 && qint64(st.st_size) > maxSize)
        return {Opened::TooLarge, {}, qint64(st.st_size)};
    return {Opened::Open, {}, qint64(st.st_size)};
}

} // namespace

Opened open(QFile &file, const QString &path, qint64 maxSize)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {Opened::Missing, {}, 0};
        return {Opened::Failed, QString::fromLocal8Bit(std::strerror(errno)), 0};
    }
    if (Opened early = refusal(st, maxSize); early.status != Opened::Open)
        return early;
    // O_NONBLOCK: should a FIFO have taken the file's place since, the open
    // returns at once instead of waiting for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {Opened::Missing, {}, 0};
        return {Opened::Failed, QString::fromLocal8Bit(std::strerror(errno)), 0};
    }
    Opened opened;
    if (::fstat(fd, &st) != 0)
        opened = {Opened::Failed, QString::fromLocal8Bit(std::strerror(errno)), 0};
    else
        opened = refusal(st, maxSize);
    if (opened.status == Opened::Open) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            opened = {Opened::Failed, file.errorString(), 0};
        else
            return opened;
    }
    ::close(fd);
    return opened;
}

bool isRegular(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

#endif

} // namespace regularfile
