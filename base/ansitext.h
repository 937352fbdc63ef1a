// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The programs' files (class, list and personality files, and the checker's
// files.dat) are Windows-1252 text on every platform, so that they move between
// players unchanged. Every byte reads back to the same byte: the five bytes
// that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1
// control characters of the same value and go back to those bytes.
namespace ansi {

QString decode(QByteArrayView bytes);

// Characters that Windows-1252 cannot hold are written as "?", one per character.
QByteArray encode(QStringView text);
// The same bytes appended to `out`, without a byte array of their own.
void appendEncoded(QByteArray &out, QStringView text);

// The number of bytes encode() makes of the text, without making them: one a character,
// a pair of surrogates being one.
qsizetype encodedSize(QStringView text);

// True when encode() keeps every character of the text.
bool canEncode(QStringView text);

// How a file's bytes are read: Windows-1252 as the program writes them, or UTF-8 when the
// file starts with a UTF-8 byte order mark, as some text editors save. Nothing is ever
// written with a mark.
struct FileText {
    bool utf8 = false;
    qsizetype skip = 0; // the byte order mark's bytes
    QString decode(QByteArrayView bytes) const;
    // The same into `out`, which keeps its room for the next line.
    void decodeInto(QString &out, QByteArrayView bytes) const;
};

// The encoding of a file from its first bytes, or why it is not text this program can read
// (a UTF-16 or UTF-32 byte order mark): `why` is set then.
FileText fileText(QByteArrayView head, QString *why);
// Why the first bytes of a file are not Windows-1252 text: a quarter of them or more are
// NUL bytes, as in UTF-16 text without a byte order mark (or no text at all); nullopt for
// text. A NUL here and there is a byte of Windows-1252 like any other.
std::optional<QString> notText(QByteArrayView head);
inline constexpr qsizetype kHeadSize = 4096; // the bytes that notText() looks at
// Why bytes a writer made would not read back as text (texts of NUL bytes): the writers
// refuse what notText() refuses; nullopt when they read back.
std::optional<QString> wouldNotReadBack(QByteArrayView written);
// What the user is told about a line of a file read as Windows-1252 that looks like UTF-8
// (bytes past ASCII that make valid UTF-8, as a text editor saves it without a byte order
// mark): nullopt for any other line. The line is still read as Windows-1252.
std::optional<QString> utf8Lookalike(QByteArrayView line);
// What the user is told about a file read as UTF-8: it will be saved in Windows-1252.
QString utf8Note(bool everyCharacterFits);

} // namespace ansi
