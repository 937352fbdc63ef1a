// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QApplication;

// The look every window of the program shares: a font whose captions fit the windows'
// given geometry (Liberation Sans has the widths of the font those layouts were made for),
// and frames whose caption sits on the frame's top line, so that the rows inside a frame
// start below it.
class QFont;

namespace uistyle {
// The one font of every window: Liberation Sans (the widths of Arial) at 8.25 points, given
// in points so that it grows with the screen's scale.
QFont font();
void apply(QApplication &app);
}
