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

// Reads folder + "files.dat".
Reading read(const QString &folder);

} // namespace filesdat
