// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's own pictures, drawn in code on a 16 x 16 grid and rendered sharp at every
// size the screen asks for.
namespace icons {

// A toolbar picture by its key: "new", "open", "save", "export", "import", "close", "cut",
// "copy", "paste", "recent1" to "recent4", "properties", "weap", "options".
QIcon toolbarIcon(const QString &key);

// The program's icon. (The class window draws its own.)
QIcon appIcon();

} // namespace icons
