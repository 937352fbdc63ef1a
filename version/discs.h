// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

// The checker's pictures, drawn by the program itself.
namespace discs {

inline constexpr int kDiscSize = 14;

// The disc of a row, 14 x 14: red with a dark outline when the version is not good enough
// (image 0), green when it is (image 1). Drawn on white, white then made transparent, at one
// and two pixels per point, so it stays sharp on high-density screens; ringed in light grey
// outside its outline, so that it stands out on a dark list as well as on a white one.
QIcon discIcon(bool satisfied);

// The program's icon, in the sizes a window and a task bar ask for.
QIcon programIcon();

} // namespace discs
