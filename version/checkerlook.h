// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QPalette>

class QApplication;

// The checker's look: its dialog's font, and tooltips that take the palette's tooltip
// colours and that font. The checker uses no library of the editor's, so it keeps this
// look of its own; the editor's is ui/uistyle.
namespace checkerlook {

// The classic 8-point dialog font, in the first of its faces that is installed.
QFont font();
// The palette of tooltips: the palette's tooltip colours in every role and group.
QPalette toolTipPalette(const QPalette &palette);
// Sets the look for the whole program: the tooltips (and message boxes) in the dialog's
// font, and tooltips in the palette's tooltip colours.
void apply(QApplication &app);

} // namespace checkerlook
