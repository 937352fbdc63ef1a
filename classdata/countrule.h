// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classrecord.h"
#include "gamelists.h"

#include <QString>

#include <optional>

// The count rule of an inventory pair: an item that a player simply has (codes 121-123,
// 125-127, 131-133, 135-137) always counts "1"; the empty item (code 0) has no count; any
// other item keeps the count as typed.
namespace countrule {

// The count that an item forces on its number field, or nullopt when it forces none
// (also when no item is selected).
std::optional<QString> forcedCount(std::optional<qint32> itemCode);

// Applies the rule to every pair whose count is filled in, as reading a class file into a
// window does (the item is set before its count). True when it changed a count.
bool applyToRecord(ClassRecord &rec, const EntryList &items);

} // namespace countrule
