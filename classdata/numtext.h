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
// number (or one too large to be a game value).
std::optional<QString> twoDecimals(QStringView text);

// A list position as the class file stores it: blanks around it allowed, a sign, and a
// fraction that rounds half to the even neighbour. nullopt when the text is not a number;
// the caller checks the range.
std::optional<qint64> roundedInteger(QStringView text);

} // namespace numtext
