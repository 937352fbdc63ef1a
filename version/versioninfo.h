// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The system's file-version functions, as the checker uses them: get the
// version information of a file, then a value of it by path. On Windows the
// file is found in the Windows search order and read by the system's own
// functions; elsewhere the version resource of PE files is read straight from
// the file, and a shared library's version is the one in the real file name
// its name resolves to. Nothing is loaded or run.
namespace versioninfo {

// The file version in US English, Windows Latin-1 code page: the table the
// checker reads first.
inline constexpr char kFileVersionPath[] = "\\StringFileInfo\\040904E4\\FileVersion";

// The US English, Unicode table's file version: the last table read.
inline constexpr char kUnicodeFileVersionPath[] = "\\StringFileInfo\\040904B0\\FileVersion";

// The language and code page pairs of the tables a file says it has.
inline constexpr char kTranslationPath[] = "\\VarFileInfo\\Translation";

struct VersionInfo {
    QByteArray block;                       // the version information as the file holds it
    std::optional<QString> fileNameVersion; // a shared library's version, from its file name
    bool sharedLibrary = false;             // an ELF file: its version is the one its package or name gives
};

// The version information of the regular file at path, a file already
// located: nothing when it has none, or when what it has is damaged. An ELF
// file (a shared library) has version information even when its file name
// carries no version: its package may know one.
std::optional<VersionInfo> readVersionInfo(const QString &path);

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

// The bytes at "\VarFileInfo\Translation": pairs of 16-bit language and code
// page, little-endian; empty when there are none.
QByteArray translation(const VersionInfo &info);

// Where the file version is looked for, in order: the US English, Windows
// Latin-1 table, then each table the translation names, then the US English,
// Unicode table; each table once.
QStringList fileVersionPaths(QByteArrayView translation);

// The file version: the value of the first table on fileVersionPaths that has
// one. The first table decides alone when it has a value or is damaged on
// the way; a later table that is damaged counts as one without a value.
Value fileVersion(const VersionInfo &info);

} // namespace versioninfo
