// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"
#include "savefile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

#include <optional>

// The game data lists: weapons (weap.dat or a class's own weap_NAME.dat), inventory
// items that take a count (invnumcount.dat) and items that take a maximum value
// (invmaxval.dat). A list file is a run of records "code,text", read as comma-separated
// items two at a time; the program writes one record a line: 122,"Sample Rifle" CR LF.

struct ListEntry {
    QString text;
    qint32 code = 0;
    bool operator==(const ListEntry &) const = default;
};
using EntryList = QList<ListEntry>;

namespace gamelists {

inline const QString kWeapons = QStringLiteral("weap.dat");
inline const QString kInvNumCount = QStringLiteral("invnumcount.dat");
inline const QString kInvMaxVal = QStringLiteral("invmaxval.dat");

// What a list file gave: the entries read up to the first problem, and that problem.
struct ListRead {
    EntryList entries;
    std::optional<Problem> problem;
    // Read as UTF-8 after its byte order mark: what the user is told before the list is
    // written again, in Windows-1252 (ansi::utf8Note).
    std::optional<QString> note;
};

// How far a read has come: bytes done of the total, told every kProgressStep records.
using Progress = std::function<void(qsizetype done, qsizetype total)>;
inline constexpr int kProgressStep = 4096;

// The most entries a list has. Its entries are chosen by positions that a class file
// holds as 16-bit signed numbers, 0 to 32,767: a longer list is refused at the first
// entry no position reaches, before anything is built from it.
inline constexpr qsizetype kMaxEntries = 32768;
// The largest list file read: 1 KiB for each entry.
inline constexpr qint64 kMaxListBytes = qint64(kMaxEntries) * 1024;

// `fileName` names the file in messages.
ListRead parse(QByteArrayView data, const QString &fileName, const Progress &progress = {});
ListRead read(const QString &path, const Progress &progress = {});

// One record line as the program writes it, CR LF included. A text with a double quote
// cannot be written (the format has no way to hold one): check with canHold() first.
QByteArray recordLine(qint32 code, QStringView text);
bool canHold(QStringView text);
// Writes a whole list through a temporary file: the old file stays as it was on failure.
Status write(const QString &path, const EntryList &entries);

// "weap_" + the class file's name without ".qnf" + ".dat".
QString perClassListName(const QString &strFileTitle);

} // namespace gamelists

// The lists one class works with, each in file order. Copies share their entries until
// one of them changes.
struct ClassLists {
    EntryList weapons;
    EntryList invNumCount;
    EntryList invMaxVal;
    // The name of the weapon list in use: "weap.dat" or the class's own list.
    QString weapListName = gamelists::kWeapons;
    // The file the weapons were read from; empty for lists that come from no file.
    QString weapPath;

    // The choices of an inventory pair's item: the weapons, then invnumcount.dat.
    EntryList items() const { return weapons + invNumCount; }
    int itemCount() const { return int(weapons.size() + invNumCount.size()); }
};

// Lists of a class window, and the problems met while loading them.
struct ListLoad {
    ClassLists lists;
    QList<Problem> problems;
};

namespace gamelists {

// The lists read so far, by path, for work over many class files at once: quorlan-cli's
// batches, and the editor's windows, which share each list read. A file whose identity,
// size or modification time changed since it was read is read again. Within a Batch (one
// run of quorlan-cli, the editor opening many files at once) each list file is looked at
// once: the lists stay as first found until the batch ends.
class ListCache {
public:
    const ListRead &read(const QString &path, const Progress &progress = {});
    // A list just written to `path` with these entries.
    void put(const QString &path, const EntryList &entries);
    // The list last read from `path`, without looking at the file again; nullptr if none.
    const ListRead *find(const QString &path) const;
    // Whether something (a file, or anything else that is no list file) is at `path`,
    // following links. Within a batch each folder is listed once, rather than each class's
    // own list looked for by name.
    bool hasList(const QString &path);

    class Batch {
    public:
        explicit Batch(ListCache &cache);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        ListCache &m_cache;
    };

private:
    struct Read {
        ListRead read;
        savefile::Stamp stamp;
        quint64 batch = 0; // the batch in which the file was last looked at
    };
    QHash<QString, Read> m_reads;
    QHash<QString, QSet<QString>> m_folders; // the own lists of each folder, in this batch
    int m_openBatches = 0;
    quint64 m_batch = 0; // the current batch, while one is open
};

// How far the read of one list file has come.
using FileProgress = std::function<void(const QString &path, qsizetype done, qsizetype total)>;

// Loads the lists for a class: the weapon list is the class's own list beside its file
// when that exists, else weap.dat from the program's folder; the inventory lists come
// from the program's folder. A list that fails keeps the entries read before the problem.
ListLoad loadClassLists(const QString &strFile, const QString &strFileTitle,
                        const QString &programDir, ListCache *cache = nullptr,
                        const FileProgress &progress = {});

} // namespace gamelists
