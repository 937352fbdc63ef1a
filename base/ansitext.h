// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The programs' files (class, list and personality files, and the checker's
// files.dat) are Windows-1252 text on every platform, so that they move between
// players unchanged. Every byte reads back to the same byte: the five bytes
// that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1
// control characters of the same value and go back to those bytes.
namespace ansi {

QString decode(QByteArrayView bytes);

// Characters that Windows-1252 cannot hold are written as "?", one per character.
QByteArray encode(QStringView text);

// True when encode() keeps every character of the text.
bool canEncode(QStringView text);

} // namespace ansi
