// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>

// Writing a whole file so that it is either the old file or the new one, never a part:
// the bytes go to a temporary file beside it, which then takes the file's place. A failure
// leaves the old file as it was and says why.
namespace savefile {

enum class Flush {
    Now,   // on the disk before the call returns (a class file, a list, one export)
    Later, // in place at once, on the disk by the next flushFolder (a batch of exports)
};

Status write(const QString &path, const QByteArray &bytes, Flush flush = Flush::Now);

// Puts everything written so far into the folder's file system on the disk.
Status flushFolder(const QString &folder);

} // namespace savefile
