// SPDX-License-Identifier: GPL-3.0-or-later
#include "lockfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lockfiles {

namespace {

// The machine's name as QLockFile writes it into a lock file.
QString machineName()
{
#if defined(Q_OS_WIN)
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

// Removes the lock file at `path` unless a process holds it; true when it is gone.
bool removeUnheld(const QString &path)
{
#if defined(Q_OS_UNIX)
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool removed = false;
    // The holder's file lock (QLockFile takes one with flock) refuses ours.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Only the file that was checked: not one that another program put in its place
        // meanwhile.
        struct stat held {}, now {};
        if (::fstat(fd, &held) == 0 && ::lstat(name.constData(), &now) == 0 && held.st_dev == now.st_dev
            && held.st_ino == now.st_ino)
            removed = ::unlink(name.constData()) == 0;
    }
    ::close(fd);
    return removed;
#else
    // A lock file its holder keeps open cannot be deleted.
    return QFile::remove(path);
#endif
}

} // namespace

bool tryLock(QLockFile &lock, int timeoutMs)
{
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError)
        return false;
    qint64 pid = 0;
    QString host;
    if (lock.getLockInfo(&pid, &host, nullptr) && pid == QCoreApplication::applicationPid()
        && (host.isEmpty() || host == machineName()) && removeUnheld(lock.fileName())
        && lock.tryLock(0))
        return true;
    return timeoutMs != 0 && lock.tryLock(timeoutMs);
}

} // namespace lockfiles
