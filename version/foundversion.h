// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct FoundVersion {
    QString found;           // the installed version as the file gives it, "?" or "-"
    bool hasVersion = false; // the file has version information
    bool fileFound = false;  // the file itself is there
};

// The installed version of a file that files.dat names:
// - its FileVersion as the file gives it (versioninfo::fileVersion: US
//   English, Windows Latin-1 first, then the tables the file's translation
//   names, then US English, Unicode), when that starts with a digit;
// - "?" when the file has version information but that value does not start
//   with a digit, is empty, or is in none of those tables;
// - "-", without version information, when the file is missing, has none,
//   or has only damaged information.
FoundVersion ReadFoundVersion(const QString &name, const QString &programFolder);
