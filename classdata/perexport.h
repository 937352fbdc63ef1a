// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"
#include "fields.h"
#include "gamelists.h"
#include "result.h"
#include "savefile.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <span>

class TextScans;

// The personality file (.per) that Jedi Knight / MotS multiplayer reads a class from:
// 24 comment and header lines, then nine blocks of "param NN: value" lines, each block
// ending with one empty line. Windows-1252, CR LF.

// How one parameter line gets its value and when it is written.
enum class ExportRule {
    AsTyped,      // the text as typed, always written
    Code,         // the selected entry's code, when an entry is selected
    CodeLess120,  // the selected entry's code minus 120, when an entry is selected
    Number,       // two decimals, when the text is not empty
    Rank,         // the selected entry's text, unless nothing or "0" is selected
    Pair,         // an item's code and its count as typed, when the count is not empty
};

struct ExportParam {
    int block;          // 1 to 9
    int param;          // the parameter number (the item's, for a pair)
    ExportRule rule;
    FieldRef field;     // the field (the item, for a pair)
    FieldRef count{};   // the count or value of a pair
    bool padded = false; // parameter numbers of at least two digits
};

// What a choice's edit box holds where it is no entry of the field's list (typed by the
// user): the field is nothing selected, and its marks quote the text.
using TypedChoices = QHash<FieldRef, QString>;

// What to export: a class window's record, document state and its own lists, and what
// its choice boxes show that is no entry.
struct ExportSource {
    const ClassRecord &rec;
    const DocState &doc;
    const ClassLists &lists;
    const TypedChoices *typed = nullptr;
};

namespace perexport {

inline constexpr int kBlocks = 9;

// Every parameter line in the order written.
std::span<const ExportParam> table();

// One thing that stops an export, at the field where it shows.
struct FieldProblem {
    FieldRef field;  // the field to mend (for a pair without its item: the item)
    QString reason;  // "a count is given but no item is chosen"
    // The reason after the field's place: "Inventory Number/Count Pairs, Group #3: ...".
    QString message() const;
    bool operator==(const FieldProblem &) const = default;
};

// What stops an export: a text holding a line break (CR or LF), a pair whose count or
// value is filled in without an item (or with a typed text that is no item), a number
// field whose text is not a number. The export refuses on these, and the class window
// marks the same fields with the same words: this is the one place of the rule.
// With `scans`, a long text is looked through once for as long as it is unchanged.
QList<FieldProblem> problems(const ClassRecord &rec, const ClassLists &lists,
                             const TypedChoices *typed = nullptr, TextScans *scans = nullptr);
QList<FieldProblem> problems(const ExportSource &src);
// What the export writes by its rules but the game will not get as the user sees it: a
// count that is not a whole number (written as typed), a rank or entry typed that is no
// entry of the list (left out). The class window marks them as it marks the problems;
// they stop no export, and quorlan-cli check reports them.
QList<FieldProblem> cautions(const ClassRecord &rec, const ClassLists &lists,
                             const TypedChoices *typed = nullptr);
// Their messages, one each.
QStringList messages(const QList<FieldProblem> &found);
// What stops an export in the document state: an author text (or a creation date kept as
// written) holding a line break.
QStringList authorProblems(const DocState &doc);
// Everything that stops the export of this class, one message each: the author texts'
// problems, then the fields'.
QStringList problemMessages(const ExportSource &src);

// Whether an export looks for the problems of the class itself, or the caller has just
// found none (quorlan-cli tells each on a line of its own before it writes).
enum class Check { Problems, AlreadyDone };

// The whole file, or the problems joined one a line. `now` is the moment of the export.
Result<QByteArray> personalityFile(const ExportSource &src, const QDateTime &now,
                                   const QLocale &locale = QLocale(), Check check = Check::Problems);

// A text from a file in a message: in double quotes, cut after 40 characters.
QString quoted(const QString &text);

// The text of the file without the checks: what the export writes when the class has no
// problem, and otherwise the same with the lines it cannot write left out (a pair without
// its item, a number that is not one, a line whose text holds a line break). The
// personality preview shows it as the user types.
QByteArray fileText(const ExportSource &src, const QDateTime &now, const QLocale &locale = QLocale());
// The parts that text is written in, in order: each is the lines that one thing of the
// class gives. fileText() is every part written one after the other; the personality
// preview writes again only the parts that a change reads, and keeps the rest.
struct FilePart {
    enum class Kind : quint8 {
        Fixed,    // a line that is always the same
        State,    // an author line or the creation date, from the document state
        Moment,   // the moment of the export (line 14)
        Text,     // "prefix" and a text field of the record
        Param,    // a parameter of table(): its line, or the two lines of a pair
        BlockEnd, // the empty line after a block of parameters
    };
    Kind kind;
    int index = 0;          // Fixed: the line's place; State: the author text (0 to 5) or 6, the date; Param: its place in table()
    FieldRef field{};       // Text: the field
    const char *prefix = ""; // Fixed: the line; State, Text: what stands before the value
    const char *rest = "";   // Fixed: the rest of the line
};
std::span<const FilePart> parts();
// Appends a part's lines (each with its CR LF) to `out`: nothing for a line the export
// cannot write.
void writePart(QByteArray &out, const ExportSource &src, const FilePart &part, const QDateTime &now,
               const QLocale &locale = QLocale());
// What a part's lines are written from: a field of the record (the part of a pair reads its
// item and its count), the document state, the lists (the codes of the chosen entries).
bool readsField(const FilePart &part, FieldRef field);
bool readsState(const FilePart &part);
bool readsLists(const FilePart &part);

// The one line of that text that the moment of the export gives ("# Last Modified: ..."),
// as written: the only line that changes by itself as time passes.
QString momentLine(const QDateTime &now, const QLocale &locale = QLocale());
inline constexpr char kMomentLabel[] = "# Last Modified: ";

// The line writers: append one line or nothing.
void PrintNumParam(QByteArray &out, const QString &fieldText, int number);
void PrintCmbParam(QByteArray &out, const QString *selectedText, int number);

} // namespace perexport

// Checks the class and writes its personality file through a temporary file: nothing is
// written when the class has problems, and a failed write keeps the previous file.
Status ExportPer(const QString &path, const ExportSource &src, const QDateTime &now,
                 const QLocale &locale = QLocale(), savefile::Flush flush = savefile::Flush::Now,
                 perexport::Check check = perexport::Check::Problems);
