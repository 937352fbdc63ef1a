// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classfile.h"
#include "classrecord.h"
#include "gamelists.h"
#include "result.h"

#include <QIODevice>
#include <QList>
#include <QLocale>
#include <QString>

// Reading a personality file (.per) back into a class: the inverse of the export, driven by
// the export's own table of parameters, so that the two directions cannot drift apart.
//
// A file is read when it has its "version 2" line before the first parameter. Parameter
// lines come in any order ("param N: value", blanks around the colon allowed; the one blank
// after the colon separates, everything after it is the value as written), comment lines
// ("#") and empty lines anywhere, lines ending in CR LF, LF or CR, Windows-1252 text. The
// comment block that the export writes gives the name, description, version, the creator
// and last modifier and the creation date; a file without it leaves them empty.
//
// What cannot be taken over (a code no list entry has, a parameter the export never writes,
// a count without its item, a line that is no parameter, comment or empty line, a parameter
// given twice) is a note: the class is read with everything else, and every note says
// which line and why.

struct ImportedClass {
    ClassRecord rec;
    DocState doc;          // a new, modified class: never saved, authors and date from the file
    QList<Problem> notes;  // what could not be taken over, in line order
};

namespace perimport {

// The longest line read: twice a class file's longest line, so that a text too long for a
// class file is read and told as such; a longer line is left out with a note.
inline constexpr qsizetype kMaxLineBytes = 2 * classfile::kMaxLine + 64;
inline constexpr qint64 kMaxFileBytes = 2 * classfile::kMaxFileSize;

// `lists` are the lists the class will use: codes go back to positions through them.
// `fileName` names the file in problems and notes.
Result<ImportedClass> readPersonalityFile(QIODevice &in, const QString &fileName,
                                          const ClassLists &lists,
                                          const QLocale &locale = QLocale());
Result<ImportedClass> openPersonalityFile(const QString &path, const ClassLists &lists,
                                          const QLocale &locale = QLocale());

// True for a path that names a personality file (".per", any case).
bool isPersonalityFile(const QString &path);

} // namespace perimport
