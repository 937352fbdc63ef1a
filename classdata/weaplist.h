// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamelists.h"

#include <QString>

// The rules of the weapon list editor: it renames the weapons of a saved class and writes
// them as the class's own list beside its file.
namespace weaplist {

// The weapon code of each position when the editor saves a list: 122 for the first
// position, 123 for the second and so on; a weapon named exactly "Empty" has code 0.
inline constexpr qint32 kFirstCode = 122;
inline const QString kEmpty = QStringLiteral("Empty");
EntryList renumbered(const EntryList &entries);

// The file the editor shows: the program's weap.dat while the class uses it, else the
// class's own list in the class file's folder (given with its trailing separator).
QString sourcePath(const QString &classFolder, const QString &weapListName, const QString &programDir);

// The file name the editor writes: the class's own list, also when it used weap.dat so far.
QString targetName(const QString &weapListName, const QString &strFileTitle);

} // namespace weaplist
