// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

class QFont;

// The dialog's layout is given in dialog units of its font: a horizontal
// unit is a quarter of the font's average character width, a vertical unit
// an eighth of its character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont &font);
    DialogUnits(int averageWidth, int height) : m_averageWidth(averageWidth), m_height(height) {}

    int x(int units) const { return (units * m_averageWidth + 2) / 4; }
    int y(int units) const { return (units * m_height + 4) / 8; }
    QRect rect(int left, int top, int width, int height) const;
    QSize size(int width, int height) const { return {x(width), y(height)}; }

    int averageWidth() const { return m_averageWidth; }
    int height() const { return m_height; }

private:
    int m_averageWidth;
    int m_height;
};
