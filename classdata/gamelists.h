// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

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
};

// `fileName` names the file in messages.
ListRead parse(QByteArrayView data, const QString &fileName);
ListRead read(const QString &path);

// One record line as the program writes it, CR LF included. A text with a double quote
// cannot be written (the format has no way to hold one): check with canHold() first.
QByteArray recordLine(qint32 code, QStringView text);
bool canHold(QStringView text);
// Writes a whole list through a temporary file: the old file stays as it was on failure.
Status write(const QString &path, const EntryList &entries);

// "weap_" + the class file's name without ".qnf" + ".dat".
QString perClassListName(const QString &strFileTitle);

} // namespace gamelists

// The lists one class window works with, each in file order. The window keeps its own
// copy: the weapon list editor renames entries in one window only.
struct ClassLists {
    EntryList weapons;
    EntryList invNumCount;
    EntryList invMaxVal;
    // The name of the weapon list in use: "weap.dat" or the class's own list.
    QString weapListName = gamelists::kWeapons;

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

// The lists read so far, by path, for work over many class files at once (quorlan-cli).
// The editor never caches: every class window reads its lists afresh.
class ListCache {
public:
    const ListRead &read(const QString &path);

private:
    QHash<QString, ListRead> m_reads;
};

// Loads the lists for a class: the weapon list is the class's own list beside its file
// when that exists, else weap.dat from the program's folder; the inventory lists come
// from the program's folder. A list that fails keeps the entries read before the problem.
ListLoad loadClassLists(const QString &strFile, const QString &strFileTitle,
                        const QString &programDir, ListCache *cache = nullptr);

} // namespace gamelists
