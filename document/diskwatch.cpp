// SPDX-License-Identifier: GPL-3.0-or-later
#include "diskwatch.h"

#include "savefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

QString qtPath(const QString &path)
{
    return QDir::fromNativeSeparators(path);
}

QString folderOf(const QString &path)
{
    return QFileInfo(qtPath(path)).absolutePath();
}

} // namespace

DiskStamp DiskStamp::ofBytes(const QString &path, const QByteArray &bytes)
{
    DiskStamp s;
    const QFileInfo fi(qtPath(path));
    s.exists = fi.exists();
    s.size = bytes.size();
    s.modified = fi.lastModified();
    s.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return s;
}

DiskStamp DiskStamp::of(const QString &path)
{
    DiskStamp s;
    const QFileInfo fi(qtPath(path));
    s.exists = fi.exists();
    if (!s.exists)
        return s;
    s.size = fi.size();
    s.modified = fi.lastModified();
    // Only a regular file is read: a FIFO put in its place would never answer.
    if (!savefile::checkRegularFile(path))
        return s;
    QFile f(qtPath(path));
    if (f.open(QIODevice::ReadOnly)) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&f);
        s.digest = hash.result();
    }
    return s;
}

DiskWatch::DiskWatch(QObject *parent)
    : QObject(parent), m_fs(new QFileSystemWatcher(this)), m_quiet(new QTimer(this))
{
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(300);
    connect(m_fs, &QFileSystemWatcher::fileChanged, this, &DiskWatch::noticed);
    // A file replaced by rename, deleted or made again shows in its folder.
    connect(m_fs, &QFileSystemWatcher::directoryChanged, this, [this](const QString &dir) {
        for (auto it = m_count.cbegin(); it != m_count.cend(); ++it)
            if (folderOf(it.key()) == dir)
                noticed(it.key());
    });
    connect(m_quiet, &QTimer::timeout, this, [this] {
        const QSet<QString> pending = std::exchange(m_pending, {});
        for (const QString &path : pending) {
            if (!m_count.contains(path))
                continue;
            rewatch(path);
            Q_EMIT fileChanged(path);
        }
    });
}

DiskWatch::~DiskWatch() = default;

void DiskWatch::setQuietTime(int ms)
{
    m_quiet->setInterval(ms);
}

QStringList DiskWatch::watched() const
{
    return m_count.keys();
}

void DiskWatch::rewatch(const QString &path)
{
    const QString file = qtPath(path);
    if (QFileInfo::exists(file) && !m_fs->files().contains(file))
        m_fs->addPath(file);
    const QString dir = folderOf(path);
    if (QFileInfo(dir).isDir() && !m_fs->directories().contains(dir))
        m_fs->addPath(dir);
}

void DiskWatch::watch(const QString &path)
{
    if (m_count[path]++ == 0)
        rewatch(path);
}

void DiskWatch::unwatch(const QString &path)
{
    auto it = m_count.find(path);
    if (it == m_count.end() || --it.value() > 0)
        return;
    m_count.erase(it);
    m_pending.remove(path);
    const QString file = qtPath(path);
    if (m_fs->files().contains(file))
        m_fs->removePath(file);
    const QString dir = folderOf(path);
    bool used = false;
    for (auto k = m_count.cbegin(); k != m_count.cend() && !used; ++k)
        used = folderOf(k.key()) == dir;
    if (!used && m_fs->directories().contains(dir))
        m_fs->removePath(dir);
}

void DiskWatch::noticed(const QString &path)
{
    // The file watcher names the file in its own form; find the path as it was given.
    QString given = path;
    if (!m_count.contains(given)) {
        for (auto it = m_count.cbegin(); it != m_count.cend(); ++it)
            if (qtPath(it.key()) == path)
                given = it.key();
    }
    if (!m_count.contains(given))
        return;
    m_pending.insert(given);
    m_quiet->start();
}
