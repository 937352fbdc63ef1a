// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

// Writing a whole file so that it is either the old file or the new one, never a part:
// the bytes go to a temporary file beside it, which then takes the file's place. A failure
// leaves the old file as it was and says why. Every file the programs write goes this way:
// a symbolic link is written through; a target that is not a regular file (a FIFO, a
// device, a folder, a name Windows reserves) or is read-only is refused; a new file gets
// 0666 less the umask, a replaced one its own permissions less set-user-ID and set-group-ID
// (on Windows its attributes: hidden, system, archive, not indexed).
namespace savefile {

enum class Flush {
    Now,   // on the disk before the call returns (a class file, a list, one export)
    Later, // in place at once, on the disk by the next flushFolder (a batch of exports)
};

// A file a write must not replace (the class file an export comes from): when the target
// turns out to be that file (by any name, through links, as a hard link), nothing is
// written and `reason` is the problem.
struct KeepApart {
    QString path;
    QString reason;
};

Status write(const QString &path, const QByteArray &bytes, Flush flush = Flush::Now,
             const KeepApart *apart = nullptr);

// The one way every file is read. A link is read through; what it names must be a regular
// file ("PATH is not a regular file" otherwise) of at most `limit` bytes, which is told,
// with the file's size, before anything is read. Opening never waits: a FIFO is opened
// without blocking and refused through the descriptor, so nothing can swap the file
// between the check and the read. `kind` names the file in the size message ("a class
// file"). A read that finds no memory for the file says so rather than ending the program.
struct ReadLimit {
    qint64 bytes;
    const char *kind;
};

// A file opened by openToRead: read-only and unbuffered, each read one read of the
// system (Qt's QFile asks the system about the file again on opening a descriptor, and
// reads again after a short read).
class ReadFile : public QIODevice {
public:
    ~ReadFile() override;
    // The size the file had when it was opened.
    qint64 size() const override { return m_size; }
    void close() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    friend Result<std::unique_ptr<ReadFile>> openToRead(const QString &path, ReadLimit limit);
    ReadFile(qintptr handle, qint64 size);
    qintptr m_handle;
    qint64 m_size;
};

Result<std::unique_ptr<ReadFile>> openToRead(const QString &path, ReadLimit limit);
Result<QByteArray> read(const QString &path, ReadLimit limit);

// Whether a path can be opened as a file: refused when it exists (after following links)
// and is not a regular file ("PATH is not a regular file"). For readers of their own;
// openToRead checks through the descriptor it opened instead.
Status checkRegularFile(const QString &path);

// The reason given when a read finds no memory.
QString noMemoryText(qint64 bytes);

// What tells that a file changed since it was last looked at: its identity, size and
// modification time as the system keeps them (no time zone is involved). A file that is
// not there has the empty stamp.
struct Stamp {
    bool exists = false;
    bool regular = false;
    quint64 device = 0, inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds, as the system counts them
    bool operator==(const Stamp &) const = default;
};
Stamp stampOf(const QString &path);

// Whether a path can name a file on this system, checked by name before anything is opened:
// on Windows, a device name Windows reserves in every folder (CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM1-COM9 and LPT1-LPT9, also with the superscript digits 1-3, with any
// extension) and a name ending in a dot or blank, which Windows would drop, are refused.
// Any name is fine elsewhere: a file named CON is a file there. write() and openToRead()
// ask it first.
Status checkName(const QString &path);

// Whether two paths name the same existing file, after following links.
bool sameFile(const QString &a, const QString &b);

// Puts everything written so far into the folder's file system on the disk.
Status flushFolder(const QString &folder);

} // namespace savefile
