// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>

// The program's own pictures, 398 x 245: the about box's and the splash window's
// backgrounds. Drawn here, at the screen's pixel density.
namespace artwork {

inline constexpr int kWidth = 398;
inline constexpr int kHeight = 245;

// A night sky over a ridge with the program's name; the lower part is plain and light so
// that the about box's texts stand on it.
QPixmap aboutPicture(qreal devicePixelRatio = 1.0);
// The light panel's colour at its foot, where the about box's links stand.
inline const QColor kAboutPanel(214, 212, 226);

// The same sky, with the name large across it and room for the version at the left.
QPixmap splashPicture(qreal devicePixelRatio = 1.0);

} // namespace artwork
