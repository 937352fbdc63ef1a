// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "librarysearch.h"

#include <QString>
#include <QStringList>

#include <vector>

struct FoundVersion {
    QString found;           // the installed version as the file gives it, "?" or "-"
    bool hasVersion = false; // the file has version information
    bool fileFound = false;  // the file itself is there
};

// Where one run of the checker looks versions up: the search folders, each
// listed at most once, and the system's package database, read at most once.
//
// The installed version of a file that files.dat names:
// - a PE file's FileVersion as the file gives it (versioninfo::fileVersion:
//   US English, Windows Latin-1 first, then the tables the file's translation
//   names, then US English, Unicode), when that starts with a digit;
// - a shared library's (an ELF file's) release: the upstream version of the
//   installed package that owns it, where the package database knows the
//   file, else the version in its real file name;
// - "?" when the file has version information but that value does not start
//   with a digit, is empty, or is in none of those tables;
// - "-", without version information, when the file is missing, has none,
//   or has only damaged information.
class VersionLookup {
public:
    VersionLookup(const librarysearch::Places &places, QString packageDatabase);

    // The found versions of the names, in their order.
    std::vector<FoundVersion> ReadFoundVersions(const QStringList &names);

private:
    librarysearch::Search m_search;
    QString m_packageDatabase; // dpkg's folder; empty for none
};

// One file, in the places of this process with the system's package database.
FoundVersion ReadFoundVersion(const QString &name, const QString &programFolder);
