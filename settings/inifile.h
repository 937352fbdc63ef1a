// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The settings file's format: "[Section]" lines and "Key=value" lines. It is read and
// written here rather than through QSettings, whose own rules (a leading "@" names a type,
// a comma makes a list) would change the user's text.
//
// A document keeps every line as it was read, so that a write changes only the lines of
// the values it sets; sections, comments and values of other programs stay byte for byte.
//
// Values: the text after "=", blanks around it ignored. Within it, a backslash escapes
// (\\ \" \n \r \t \a \b \f \v \0, octal and \x hex) and double quotes enclose text kept as
// it is (blanks, ";" and ","); outside quotes ";" starts a comment. A line ending in an
// odd backslash goes on in the next line. These are the rules QSettings reads too, so the
// files of earlier versions read the same, and they read ours.
//
// A file this program wrote says so in its first line. A file without that line came from
// an earlier version, which wrote a text starting with "@" with a second "@" in front: there
// "@@" at the start of a value reads as "@". Every other value is its plain text in both.
namespace inifile {

// "section/key"
using Key = QString;
Key key(const QString &section, const QString &name);

class Document {
public:
    // Lines that are valid UTF-8 are read as such, others as Windows-1252.
    static Document parse(const QByteArray &bytes);
    QByteArray bytes() const;

    // Every value, as the program reads it.
    QMap<Key, QString> values() const;
    // Sets a value: its line is rewritten, or added at the end of its section (a new
    // section at the end of the file). Marks the document as this program's, first turning
    // the values an earlier version escaped into their plain form.
    void set(const QString &section, const QString &name, const QString &value);

    bool plain() const { return m_plain; }

private:
    struct Line {
        QByteArray raw;  // as in the file, without its line end; continuation lines included
        QString section; // the section it lies in
        QString name;    // the key of a value line, else empty
        QString value;   // the value's text, unescaped
        bool escaped = false; // an earlier version's "@@" read as "@"
    };
    void markPlain();
    qsizetype find(const QString &section, const QString &name) const;

    QList<Line> m_lines;
    QByteArray m_eol = "\n";
    bool m_plain = false; // written by this program: no "@@" escape
};

// The text after "=" of a value line.
QString unescape(QStringView raw);
QString escape(const QString &value);

// Whether the bytes can be a settings file: no NUL, and every line a section, a comment,
// a "key=value" or the continuation of a value.
bool looksLikeIni(const QByteArray &bytes);

} // namespace inifile
