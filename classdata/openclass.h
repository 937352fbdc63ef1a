// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classfile.h"
#include "gamelists.h"
#include "perimport.h"

#include <QLocale>
#include <QString>

// Opening a class file as a class window opens it: its lists first (its own weapon list
// beside it, else the program's), then the file read against them, the count rule applied
// as reading applies it.
struct OpenedClass {
    ClassRecord rec;
    DocState doc;
    ClassLists lists;
    QList<Problem> listProblems; // lists that failed; their entries read so far are kept
    // What the user is told though the class opens: a date of the class file kept as
    // written, lines of a personality file that could not be taken over.
    QList<Problem> notes;
    // The count rule changed a count as it was read: the class differs from its file.
    bool countsChanged = false;
};

namespace openclass {

// `cache`, when given, keeps the lists read for the next class (quorlan-cli's batches).
Result<OpenedClass> openClass(const QString &path, const QString &title,
                              const QString &programDir, const QLocale &locale = QLocale(),
                              gamelists::ListCache *cache = nullptr);

// The same over lists already loaded for the class (`load`, as loadClassLists gives it).
Result<OpenedClass> openClassWith(const QString &path, const QString &title, ListLoad load,
                                  const QLocale &locale = QLocale());

// Reading a personality file as a new class: the program's lists (a class without a file
// has no weapon list of its own), then the file read against them.
Result<OpenedClass> importClass(const QString &path, const QString &programDir,
                                const QLocale &locale = QLocale(), gamelists::ListCache *cache = nullptr);
// The same over lists already loaded (loadClassLists for a class never saved).
Result<OpenedClass> importClassWith(const QString &path, ListLoad load, const QLocale &locale = QLocale());

classfile::ChoiceSizes choiceSizes(const ClassLists &lists);

} // namespace openclass
