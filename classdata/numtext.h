// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Numbers as the game reads them: always "." and no grouping, whatever the locale.
namespace numtext {

// A field's text as a number with exactly two decimals ("1.5" gives "1.50", "2" gives
// "2.00", "2.675" gives "2.68", ".5" gives "0.50"). Blanks around the number, a sign, an
// exponent and a decimal comma are accepted; the number is rounded half away from zero on
// its decimal digits, never through binary floating point. nullopt when the text is not a
// number, or when the number written would have more than kMaxDigits digits before its
// point (beyond what a double holds): what this gives, it also takes back.
std::optional<QString> twoDecimals(QStringView text);
inline constexpr int kMaxDigits = 309;
// twoDecimals() of the texts a class holds nearly always ("100", "1.5": at most kPlainMax
// ASCII digits with one "." or "," among them), written as ASCII into `out`, which holds
// kPlainOut bytes: the number of bytes, or 0 for any other text (twoDecimals() reads it).
inline constexpr qsizetype kPlainMax = 64, kPlainOut = kPlainMax + 5;
qsizetype plainTwoDecimals(QStringView text, char *out);

// The rule of an inventory count, which the export writes as typed: a plain number as the
// game reads it, digits with an optional "." and fraction, blanks around it allowed, from 0
// to kMaxCount. nullopt for such a count; otherwise why the game will not get the count
// the text seems to say ("lots", "-5", "1e3", "0x7A", "1,5", 20 digits), in words that go
// after the count in quotes: "is below zero".
std::optional<QString> countProblem(QStringView text);
inline constexpr qint64 kMaxCount = 2147483647;

// A list position as the class file stores it: blanks around it allowed, a sign, and a
// fraction that rounds half to the even neighbour. nullopt when the text is not a number;
// the caller checks the range.
std::optional<qint64> roundedInteger(QStringView text);

} // namespace numtext
