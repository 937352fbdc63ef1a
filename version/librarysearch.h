// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// Where a file named in files.dat is looked for, as the platform's programs look
// for a library. On Linux: the checker's folder, the working folder, the dynamic
// linker's folders, then PATH. On Windows: the checker's folder, the system folders,
// the working folder, then PATH.
namespace librarysearch {

struct Places {
    QString programFolder;
    QStringList systemFolders;  // Windows: the system folder, its 16-bit one, the Windows folder
    QString workingFolder;
    QString ldLibraryPath;      // as the environment gives it
    QStringList linkerFolders;  // the linker's configured and standard folders
    QString path;               // PATH, as the environment gives it
};

// The places of this process: its environment and the system's configuration
// (on Linux the linker's, on Windows the system folders).
Places currentPlaces(const QString &programFolder);

// The folders of an ld.so.conf file, following its "include" lines.
QStringList linkerConfigFolders(const QString &confFile);

// Every folder to search, in order, each once: the program folder, the system
// folders, the working folder, LD_LIBRARY_PATH, the linker's folders, PATH. Each
// platform fills only the places it has.
QStringList searchFolders(const Places &places);

// Finds the files that names stand for, listing each folder at most once
// however many names are looked for: one Search serves a whole run.
//
// The file a name stands for: a name with a folder separator (or, on Windows,
// a drive) in its own folder, a bare name in the first search folder that
// holds it; empty when none does. Only a regular file (links followed) is
// ever taken: a folder, a named pipe, a device or a socket of that name is
// passed over. Names come from lists written on Windows, where letter case
// does not matter: where a folder holds no regular file of exactly that name,
// a regular file whose name differs from it only in letter case is taken (the
// first by name).
class Search {
public:
    explicit Search(const Places &places);

    QString locate(const QString &name);

    // The folders searched for a bare name, in order.
    const QStringList &folders() const { return m_folders; }

private:
    // The names a folder holds, by their letter-case folded form, each list
    // in name order; listed is false for a folder that could not be listed.
    struct Listing {
        bool listed = false;
        QHash<QString, QStringList> names;
    };

    QString fileInFolder(const QString &folder, const QString &name);
    const Listing &listing(const QString &folder);

    QStringList m_folders;
    std::map<QString, Listing> m_listings; // a node's place never moves: listing() hands out references
};

// One name, with a Search of its own.
QString locate(const QString &name, const Places &places);

// The version a shared library's real file name carries after ".so."
// ("libQt6Core.so.6.4.2" gives "6.4.2"); nothing when it carries none.
std::optional<QString> versionInFileName(const QString &fileName);

} // namespace librarysearch
