// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One usable line of files.dat.
struct VersionEntry {
    QString name;   // the file name as written (first field)
    QString needed; // the needed version as written; empty without a second field
    QString found;  // the installed version, "-" or "?"; empty until looked up

    friend bool operator==(const VersionEntry &, const VersionEntry &) = default;
};
