// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "versionentry.h"

#include <QString>

#include <vector>

class QIODevice;

// files.dat: one file per line, its name, a tab and the version it needs.
namespace filesdat {

// The name of the list in the checker's folder.
inline constexpr char kFileName[] = "files.dat";

// A line is read in pieces of at most this many characters; the rest of a
// longer line is read as the next line.
inline constexpr int kPieceLength = 254;

// Reads the entries of an open device, front to back, in file order.
std::vector<VersionEntry> parse(QIODevice &device);

struct Reading {
    std::vector<VersionEntry> entries;
    QString error; // empty when the list was read; otherwise what to tell the user
};

// The largest files.dat read: a list of files is a few hundred bytes; more
// than this is no such list (a link to a disk image, a sparse file).
inline constexpr qint64 kMaxFileSize = 1024 * 1024;

// Reads folder + "files.dat", when that is a regular file of at most
// kMaxFileSize bytes. Anything else (a folder, a named pipe, a device, a file
// too large) is reported as not found, with the reason; nothing waits on it.
Reading read(const QString &folder);

} // namespace filesdat
