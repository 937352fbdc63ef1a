// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

// The look every window of the program shares: a font whose captions fit the windows'
// given geometry (Liberation Sans has the widths of the font those layouts were made for),
// and frames whose caption sits on the frame's top line, so that the rows inside a frame
// start below it.
class QFont;
class QPalette;
#include <QStringList>

namespace uistyle {
// The faces asked for, the first one installed taken: Liberation Sans (the widths of Arial)
// on Linux, Arial on Windows, with faces of the same widths after them.
QStringList families();
// The one font of every window, in the first of families() that is installed, at 8.25
// points, given in points so that it grows with the screen's scale.
QFont font();
// The palette of tooltips: the palette's tooltip colours in every role and group.
QPalette toolTipPalette(const QPalette &palette);
void apply(QApplication &app);
}
