#pragma once

#include <QIcon>
#include <QPixmap>

// The checker's pictures, drawn by the program itself.
namespace discs {

inline constexpr int kDiscSize = 14;

// 14 x 14 pictures drawn on white, white then made transparent.
QPixmap redDisc();   // image 0: version not good enough
QPixmap greenDisc(); // image 1: version good enough

// The disc of a row as an icon for a list whose background is the given colour: drawn at
// one and two pixels per point, so it stays sharp on high-density screens, with a dark
// outline on a light background and a light outline on a dark one, so it never melts away.
QIcon discIcon(bool satisfied, const QColor &background);

// The program's icon, in the sizes a window and a task bar ask for.
QIcon programIcon();

} // namespace discs
