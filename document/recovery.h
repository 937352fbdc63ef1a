// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLockFile>
#include <QString>

#include <memory>

// What a crash or a killed program would take: each changed class is kept in a recovery
// file until it is saved, closed without saving or the program ends normally. The next
// start finds the files that a program which ended otherwise left behind.
//
// The folder holds one folder per running program ("<id>") with its lock ("<id>.lock"),
// so that two programs never take each other's files; a lock whose program has ended is
// taken over. A recovery file is a short header and the class file's own bytes, written
// through the program's one write path (the old file or the new one, never a part).
namespace recovery {

// One kept class.
struct Entry {
    QString file;       // the class file it was opened from (native), or "blank"
    QString title;      // that file's title; empty for a new class
    QString caption;    // the window's caption when it was kept ("Class 3", a file title)
    QDateTime changed;  // when it last changed
    QByteArray classBytes; // the class file as the writer makes it
    QString where;      // the recovery file it was read from (set by the reader)
    // The class file as the run that kept the class last read or saved it (its size and
    // SHA-256), which the changes were made over: tells whether another program changed
    // the file since. No digest where that is not known (a new class, a file deleted
    // meanwhile, a recovery file of an earlier version).
    qint64 baseSize = 0;
    QByteArray baseDigest;

    bool operator==(const Entry &) const = default;
};

// The largest recovery file read; a larger one is not one of ours.
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

QByteArray encode(const Entry &entry);
// `where` names the file in the problem.
Result<Entry> decode(const QByteArray &bytes, const QString &where);

// The recovery folder of this user: $XDG_DATA_HOME/Quorlan/recovery on Linux,
// %LOCALAPPDATA%\Quorlan\recovery on Windows.
QString defaultFolder();

// What the folder of programs that ended without removing their files holds.
struct Leftovers {
    QList<Entry> entries;   // oldest change first
    QList<Problem> damaged; // files that could not be read as recovery files
};

// The recovery files of one running program.
class Store {
public:
    explicit Store(QString folder);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Makes the folder (only the user may enter it) and this program's own folder under its
    // lock. Fails when the folder is not a folder (a file, a FIFO, a link to nowhere) or
    // cannot be written; the program then keeps no recovery files, and says so.
    Status open();
    bool isOpen() const { return m_lock != nullptr; }
    QString folder() const { return m_folder; }

    // Keeps `entry` in slot `slot` (one per class window), replacing what it held.
    Status write(int slot, const Entry &entry);
    // Forgets the slot's file.
    void remove(int slot);
    // Forgets every file of this program (a normal end).
    void removeAll();

    // The files of programs that ended without removing them. Their folders stay locked
    // by this program until release() or until it ends, so no other program offers them
    // at the same time.
    Leftovers takeLeftovers();
    // A left-over file dealt with (restored into a window, or discarded): removed, and its
    // program's folder with it once empty.
    void discard(const QString &where);
    // Files damaged beyond reading: removed.
    void discardDamaged(const QList<Problem> &damaged);
    // Gives back the folders of takeLeftovers() whose files are left for a later start.
    void release();

private:
    QString slotPath(int slot) const;

    QString m_folder;
    QString m_id;
    std::unique_ptr<QLockFile> m_lock;
    QList<std::pair<QString, std::shared_ptr<QLockFile>>> m_taken; // other programs' folders
};

} // namespace recovery
