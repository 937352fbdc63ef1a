// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFile;

// Opens a file for reading only when it is a regular file (links followed),
// and never waits doing so: a named pipe (FIFO), a device or a socket is
// refused before it is opened, and what the name stands for is checked again
// on the open file, so one swapped in between is refused too. The checker
// reads only what it has looked at this way.
namespace regularfile {

struct Opened {
    enum Status {
        Open,     // the file is open; size holds its size
        Missing,  // nothing of that name
        Folder,   // a folder
        Special,  // a named pipe, a device or a socket: reason says which
        TooLarge, // larger than the bound given; size holds its size
        Failed,   // there, but it could not be opened: reason says why
    };
    Status status = Missing;
    QString reason;
    qint64 size = 0;
};

// Opens path into file (which must be closed) for reading. A file larger than
// maxSize bytes (when maxSize is not negative) is not opened.
Opened open(QFile &file, const QString &path, qint64 maxSize = -1);

// True when path names a regular file (links followed); nothing is opened.
bool isRegular(const QString &path);

} // namespace regularfile
