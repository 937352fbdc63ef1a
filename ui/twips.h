// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "appsettings.h"

#include <QRect>
#include <QWidget>

// Window layouts are given in twips: 1440 an inch, 15 to a device-independent pixel.
namespace twips {

inline int px(int twips)
{
    return appsettings::twipsToPixels(twips);
}

inline QRect rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

inline void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(rect(left, top, width, height));
}

} // namespace twips
