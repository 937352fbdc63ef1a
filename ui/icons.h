// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's own pictures: SVG files drawn on a 16 x 16 grid, built into the program as
// PNG images of 16 to 64 pixels, so that every size a screen asks for is sharp.
namespace icons {

// A toolbar picture by its key: "new", "open", "save", "export", "import", "close", "cut",
// "copy", "paste", "recent1" to "recent4", "properties", "weap", "options".
QIcon toolbarIcon(const QString &key);

// The class window's icon.
QIcon classIcon();

// The program's icon, the one it is installed with.
QIcon appIcon();

// An icon by its picture's name ("new", "class", "quorlan") as Qt makes it of the files,
// each decoded at once: the icons above give what it gives (their tests compare the two).
QIcon decodedAtOnce(const QString &name);

} // namespace icons
