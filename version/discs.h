#pragma once

#include <QIcon>
#include <QPixmap>

// The checker's pictures, drawn by the program itself.
namespace discs {

inline constexpr int kDiscSize = 14;

// 14 x 14 pictures drawn on white, white then made transparent.
QPixmap redDisc();   // image 0: version not good enough
QPixmap greenDisc(); // image 1: version good enough

// The disc of a row as an icon: drawn at one and two pixels per point, so it stays sharp on
// high-density screens, and ringed in light grey outside its dark outline, so that it
// stands out on a dark list as well as on a white one.
QIcon discIcon(bool satisfied);

// The program's icon, in the sizes a window and a task bar ask for.
QIcon programIcon();

} // namespace discs
