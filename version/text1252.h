// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// The checker's files are Windows-1252 on every platform: 0x80 to 0x9F go
// through a table, every other byte is the Latin-1 character of the same
// value (the five bytes Windows-1252 leaves free become the C1 controls).
namespace text1252 {

QChar toChar(unsigned char byte);
QString decode(QByteArrayView bytes);

} // namespace text1252
