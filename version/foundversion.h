#pragma once

#include <QString>

struct FoundVersion {
    QString found;           // the installed version as the file gives it, "?" or "-"
    bool hasVersion = false; // the file has version information
};

// The installed version of the file files.dat names: its FileVersion when
// that starts with a digit; "?" when the file has version information but
// that value does not start with a digit or is missing; "-" when the file is
// missing or has no version information.
FoundVersion ReadFoundVersion(const QString &name, const QString &programFolder);
