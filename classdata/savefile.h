// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Writing a whole file so that it is either the old file or the new one, never a part:
// the bytes go to a temporary file beside it, which then takes the file's place. A failure
// leaves the old file as it was and says why. Every file the programs write goes this way:
// a symbolic link is written through; a target that is not a regular file (a FIFO, a
// device, a folder) or is read-only is refused; a new file gets 0666 less the umask, a
// replaced one its own permissions less set-user-ID and set-group-ID.
namespace savefile {

enum class Flush {
    Now,   // on the disk before the call returns (a class file, a list, one export)
    Later, // in place at once, on the disk by the next flushFolder (a batch of exports)
};

Status write(const QString &path, const QByteArray &bytes, Flush flush = Flush::Now);

// Whether a path can be opened as a file, read or written: refused when it exists (after
// following links) and is not a regular file ("PATH is not a regular file"); fine when it
// is a regular file or is not there. A FIFO would block the reader for good; a device or
// FIFO must never be replaced by a written file.
Status checkRegularFile(const QString &path);

// Whether two paths name the same existing file, after following links.
bool sameFile(const QString &a, const QString &b);

// Puts everything written so far into the folder's file system on the disk.
Status flushFolder(const QString &folder);

} // namespace savefile
