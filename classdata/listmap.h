// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"
#include "gamelists.h"

#include <QStringList>

// A class file holds list positions, and is read against the weapon list beside it (its
// own list, or the program's): a class written under another name, or into another
// folder, is written with the positions that its weapons have in the list it will be read
// with, found by their codes.
namespace listmap {

struct Mapped {
    ClassRecord rec;
    // A weapon whose code the list lacks, one message each: the field, the code, the list.
    // The field is written without a weapon.
    QStringList lost;
};

// The record with its weapon choices (the default weapon, the items that are weapons, the
// non-pullable weapons) moved from the positions of `from` to those of `to`. The items of
// invnumcount.dat keep their place after the weapons.
Mapped toLists(const ClassRecord &rec, const ClassLists &from, const ClassLists &to);

} // namespace listmap
