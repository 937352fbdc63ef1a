// SPDX-License-Identifier: GPL-3.0-or-later
#include "savefile.h"

#include <QFileInfo>
#include <QSaveFile>

#if defined(Q_OS_UNIX)
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace savefile {

namespace {

Status writeLater(const QString &path, const QByteArray &bytes);

// A short write leaves Qt's error text empty ("Unknown error"): say what it means.
QString writeError(const QFileDevice &f)
{
    if (f.error() == QFileDevice::NoError || f.errorString() == QLatin1String("Unknown error"))
        return QStringLiteral("not all of the file could be written (is the disk full?)");
    return f.errorString();
}

#if defined(Q_OS_UNIX)
// The bytes into a fresh file beside the target, then renamed over it: four system calls,
// where Qt's temporary files take a dozen. The new file gets the old one's permissions.
Status writeLater(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat old;
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0666;
    static std::atomic<unsigned> counter{0};
    QByteArray tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = target + '.' + QByteArray::number(qint64(::getpid())) + '-'
              + QByteArray::number(counter.fetch_add(1)) + ".tmp";
        fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return Problem{path, 0, QString::fromLocal8Bit(std::strerror(errno))};
    if (::fchmod(fd, mode) != 0) {
        // The umask narrowed the mode of a file that already had wider permissions.
    }
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString why = n < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                      : QStringLiteral("not all of the file could be written (is the disk full?)");
            ::close(fd);
            ::unlink(tmp.constData());
            return Problem{path, 0, why};
        }
        data += n;
        left -= n;
    }
    if (::close(fd) != 0 || ::rename(tmp.constData(), target.constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(tmp.constData());
        return Problem{path, 0, why};
    }
    return success();
}
#else
Status writeLater(const QString &path, const QByteArray &bytes)
{
    return write(path, bytes, Flush::Now);
}
#endif

} // namespace

Status write(const QString &path, const QByteArray &bytes, Flush flush)
{
    if (flush == Flush::Later)
        return writeLater(path, bytes);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return Problem{path, 0, f.errorString()};
    if (f.write(bytes) != bytes.size()) {
        const QString why = writeError(f);
        f.cancelWriting();
        return Problem{path, 0, why};
    }
    if (!f.commit())
        return Problem{path, 0, f.errorString()};
    return success();
}

Status flushFolder(const QString &folder)
{
#if defined(Q_OS_LINUX)
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Problem{folder, 0, QString::fromLocal8Bit(std::strerror(errno))};
    const int rc = ::syncfs(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        return Problem{folder, 0, QString::fromLocal8Bit(std::strerror(err))};
#elif defined(Q_OS_UNIX)
    ::sync();
#else
    Q_UNUSED(folder);
#endif
    return success();
}

} // namespace savefile
