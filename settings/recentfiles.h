// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

// The recent-files list: four slots, the most recent first, each a file title and its path.
namespace recentfiles {

inline constexpr int kSlots = 4;
inline const QString kSection = QStringLiteral("MRU");

struct Slot {
    QString title, path;
    bool isEmpty() const { return title.isEmpty(); }
    bool operator==(const Slot &) const = default;
};
using Slots = std::array<Slot, kSlots>;

// Puts a file on top. Slots are told apart by title alone, case-sensitively: a file with the
// title of slot 1 to 3 moves that slot up (with this path), a new title pushes every slot down
// and the last falls off. The title already on top changes nothing, not even its path: then
// the result is false.
bool addFile(Slots &slots, const QString &path, const QString &title);

// The settings key of slot i: "1" to "4".
QString key(int i);
// "title:path", ":" for an empty slot.
QString toStored(const Slot &slot);
// The colon after which the path's file title is the text before it parts title from path
// (title and path keep their own colons); where none does, the first colon. A value
// without a colon reads as an empty slot.
Slot fromStored(const QString &value);

// The menu caption of slot i: "&1 " + title.
QString caption(int i, const QString &title);

} // namespace recentfiles
