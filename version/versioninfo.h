// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The system's file-version functions, as the checker uses them: get the
// version information of a file, then a value of it by path. On Windows the
// file is found in the Windows search order and read by the system's own
// functions; elsewhere the version resource of PE files is read straight from
// the file, and a shared library's version is the one in the real file name
// its name resolves to. Nothing is loaded or run.
namespace versioninfo {

// The one value the checker asks for: the file version in US English,
// Windows Latin-1 code page.
inline constexpr char kFileVersionPath[] = "\\StringFileInfo\\040904E4\\FileVersion";

struct VersionInfo {
    QByteArray block;                       // the version information as the file holds it
    std::optional<QString> fileNameVersion; // a shared library's version, from its file name
};

// The version information of the file a name stands for (a bare name is
// searched for, starting in programFolder); nothing when the file is missing
// or has none, or when what it has is damaged. fileFound, where given, says
// whether the file itself is there.
std::optional<VersionInfo> fileVersionInfo(const QString &name, const QString &programFolder,
                                           bool *fileFound = nullptr);

struct Value {
    enum Status {
        Found,   // text holds the value
        Missing, // the information holds no value at that path
        Damaged, // the information is damaged on the way to the value
    };
    Status status = Missing;
    QString text;
};

// The value at a path such as "\StringFileInfo\040904E4\FileVersion".
Value queryValue(const VersionInfo &info, const QString &path);

} // namespace versioninfo
