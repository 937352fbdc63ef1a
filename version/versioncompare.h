// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// At most this many components of each version are compared.
inline constexpr int kMaxVersionComponents = 8;

// Whether an installed version satisfies a needed one: both are split at
// "." and ","; each component is a number (blanks before it skipped, an
// optional sign, the digits up to the first other character; none gives 0),
// and every position both versions have must be at least the needed one.
// A found version starting with "?" or "-" never satisfies.
bool VersionSatisfied(const QString &needed, const QString &found);
