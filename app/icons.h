// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's own pictures, drawn in code on a 16 x 16 grid and rendered sharp at every
// size the screen asks for.
namespace icons {

// The toolbar images in toolbar order, 1 to 16: New, Open, Save, Export, Import, Close,
// Cut, Copy, Paste, recent files 1 to 4, Properties, Weap.dat, Options.
QIcon toolbarIcon(int image);
inline constexpr int kToolbarImages = 16;

// The program's icon. (The class window draws its own.)
QIcon appIcon();

} // namespace icons
