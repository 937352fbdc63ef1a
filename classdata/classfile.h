// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"
#include "fields.h"
#include "result.h"

#include <QByteArray>
#include <QIODevice>
#include <QLocale>

#include <array>
#include <span>

class TextScans;

// The class file (.qnf): 81 lines of Windows-1252 text, each ending with CR LF, one value
// a line in a fixed order, and an 82nd line with the minimum mana when the class has one
// (programs that read the 81 lines ignore what follows them). One table of lines drives
// both the writer and the reader.

enum class LineKind {
    Version,   // the writing program's "major.minor"; read into AppVer
    Reserved,  // always "Null"
    DocText,   // an author text of the document state, plain both ways
    Date,      // dtCreated or dtMod as date text
    Plain,     // a text field written as it stands; "Null" reads as empty
    NullText,  // a text field: "Null" when empty
    Choice,    // a choice field: "Null", or the list position with a blank on each side
    Extra,     // a text field after line 81, written as it stands only when it is not
               // empty; a file that ends before it leaves the field empty
};

// Which document-state value a DocText or Date line holds.
enum class DocValue { None, AuthName, AuthEmail, AuthWebsite, dtCreated,
                      LastAuthName, LastAuthEmail, LastAuthWebsite, dtMod };

struct ClassFileLine {
    LineKind kind;
    DocValue doc = DocValue::None;
    FieldRef field{Field::txtClsName, 0}; // for Plain, NullText and Choice lines
};

namespace classfile {

inline constexpr int kLines = 81;     // the lines every class file has
inline constexpr int kAllLines = 82;  // and the Extra lines after them
inline const QByteArray kNull = QByteArrayLiteral("Null");

// The longest line, in bytes without its line end, that the reader takes and so the
// writer writes: far beyond anything typed, and a bound on what a file can make us hold.
inline constexpr qsizetype kMaxLine = 4 * 1024 * 1024;
// The largest class file there can be.
inline constexpr qsizetype kMaxFileSize = kAllLines * (kMaxLine + 2);

// The lines in file order.
std::span<const ClassFileLine, kAllLines> layout();

// A field whose text the class file cannot hold as it stands: literally "Null" on a line
// where "Null" reads back as empty (or as the default), or longer than a line can be.
struct Loss {
    FieldRef field;
    QString reason; // "the class file cannot hold the text "Null": ..."
    bool refused;   // the writer refuses the class (too long); otherwise it is written
    QString message() const;
};
// With `scans`, a long text is counted once for as long as it is unchanged.
QList<Loss> losses(const ClassRecord &rec, TextScans *scans = nullptr);

// The sizes of the lists that the choice fields pick from, for checking positions.
struct ChoiceSizes {
    int weapons = 0;
    int items = 0;
    int maxValues = 0;
    int of(ChoiceList list) const { return fields::listSize(list, weapons, items, maxValues); }
};

} // namespace classfile

// The writer.
namespace mdlSaveQNF {

// The bytes of the class file for a record and the document state to be written (the
// state as savedState() leaves it: last modifier and modification time already set).
// Refused, naming the field, when a line would be longer than the reader takes.
Result<QByteArray> classFile(const ClassRecord &rec, const DocState &doc,
                             const QLocale &locale = QLocale());
// The same bytes unchecked, for a class known to fit (tests and fixtures).
QByteArray classFileBytes(const ClassRecord &rec, const DocState &doc,
                          const QLocale &locale = QLocale());

// Writes the class file to `path` through a temporary file, so that a failure (no
// permission, full disk, missing folder) leaves the previous file as it was.
Status saveClassFile(const QString &path, const ClassRecord &rec, const DocState &doc,
                     const QLocale &locale = QLocale());

} // namespace mdlSaveQNF

// The reader.
namespace mdlOpenQNF {

struct ClassFile {
    ClassRecord rec;
    DocState doc; // strFile and strFileTitle as given, AppVer, authors and dates from the file
    // What the user is told though the class opens: a date that could not be read (it is
    // kept as written), with its line.
    QList<Problem> notes;
};

// The decoder of a choice line: nothing selected (-1) on "Null" or -1, otherwise the
// position, checked against the list's size; the problem's reason when the line is not valid.
Result<int> decodeChoice(const QString &line, int listSize);
// decodeChoice() of the bytes of a line in the forms the program writes (" 5 ", "Null"),
// without decoding them first; nullopt for any other line and for a position that
// decodeChoice() refuses, which it then reads and tells.
std::optional<int> quickChoice(QByteArrayView line, int listSize);

// Reads a class file. `path` and `title` go into the document state, and `path` names the
// file in problems. Lines end at CR (an LF right after it is skipped); line 82 is read
// when there is one, and lines after it never.
Result<ClassFile> readClassFile(QIODevice &in, const QString &path, const QString &title,
                                const classfile::ChoiceSizes &sizes,
                                const QLocale &locale = QLocale());
Result<ClassFile> openClassFile(const QString &path, const QString &title,
                                const classfile::ChoiceSizes &sizes,
                                const QLocale &locale = QLocale());

} // namespace mdlOpenQNF
