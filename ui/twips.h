// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>

#include <cmath>

// Window layouts are given in twips: 1440 an inch, 15 to a device-independent pixel.
namespace twips {

// 1440 twips an inch at 96 device-independent pixels an inch.
inline constexpr double kPerPixel = 15.0;

inline int px(int twips)
{
    return int(std::lround(twips / kPerPixel));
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
