// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// The system's package database, where it has one (dpkg's): which installed
// package owns a file, and that package's version. A Linux library's file
// name carries its ABI number (libsqlite3.so.0.8.6 for SQLite 3.40.1); the
// package that installed it carries its release.
namespace packagedb {

// dpkg's database folder: DPKG_ADMINDIR where it is set, as dpkg itself takes
// it, else /var/lib/dpkg. Empty where there is no such database (Windows).
QString systemFolder();

// The upstream release in a Debian version: without the epoch ("1:"), the
// Debian revision ("-2", "-2+deb12u1") and the marks of a repacked source or
// a distribution's own build ("+dfsg", ".dfsg", "~deb12u1"), so "1:2.74.6-2"
// gives "2.74.6" and "1:1.2.13.dfsg-1" gives "1.2.13".
QString upstreamVersion(QStringView debianVersion);

// The names a file goes by in the database, best first: its real path (links
// followed), then the path it was found at.
QStringList databaseNames(const QString &foundPath);

// For each file (its names, best first, each also looked for in the other half
// of a merged /usr: /lib/x and /usr/lib/x are one file there, and packages
// list either), the upstream version of the
// installed package that owns it, or nothing where no installed package does
// or the database is absent or unreadable. The database is read once: the
// file lists until every file has its owner, then the status of the owners.
// A list or status file that is not a regular file, or is larger than any
// real one, is passed over.
std::vector<std::optional<QString>> ownerVersions(const QString &databaseFolder,
                                                  const std::vector<QStringList> &files);

} // namespace packagedb
