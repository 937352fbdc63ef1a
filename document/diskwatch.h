// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// What a file on disk was when a window read or wrote it, to tell later whether another
// program has changed it since.
struct DiskStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QByteArray digest; // of the contents

    // The file is as it was: there or not alike, and the same contents. The size and time
    // alone do not decide: a checkout may give a file back its old time, and a file
    // touched without change is not changed.
    bool sameFile(const DiskStamp &other) const
    {
        return exists == other.exists && (!exists || (size == other.size && digest == other.digest));
    }
    // The stamp of bytes just written or read, without reading them again.
    static DiskStamp ofBytes(const QString &path, const QByteArray &bytes);
    // The file as it is now (read once for the digest; a file that cannot be read has none).
    static DiskStamp of(const QString &path);
};

// The files the class windows use, watched for changes by other programs. Each path is
// watched as long as someone asked for it (counted); a change is reported once things
// have been quiet for a moment, as editors and checkouts write in several steps. A file
// replaced by rename (as every careful writer does, this program too) or deleted and made
// again stays watched.
class DiskWatch : public QObject {
    Q_OBJECT
public:
    explicit DiskWatch(QObject *parent = nullptr);
    ~DiskWatch() override;

    void watch(const QString &path);
    void unwatch(const QString &path);
    QStringList watched() const;
    // How long to wait after the last change before reporting it.
    void setQuietTime(int ms);

Q_SIGNALS:
    // Something happened to the file (written, replaced, deleted, made): each window that
    // uses it compares it with its own stamp.
    void fileChanged(const QString &path);

private:
    void noticed(const QString &path);
    void rewatch(const QString &path);

    QFileSystemWatcher *m_fs = nullptr;
    QTimer *m_quiet = nullptr;
    QHash<QString, int> m_count;   // by the path as given
    QSet<QString> m_pending;
};
