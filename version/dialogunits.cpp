// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogunits.h"

#include <QFont>
#include <QFontMetrics>

namespace {

// The average width is taken over the 52 letters, rounded, as the system
// that gave the layout measures it.
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

} // namespace

DialogUnits::DialogUnits(const QFont &font)
{
    const QFontMetrics metrics(font);
    m_averageWidth = qMax(1, (metrics.horizontalAdvance(QString::fromLatin1(kLetters)) + 26) / 52);
    m_height = qMax(1, metrics.height());
}

QRect DialogUnits::rect(int left, int top, int width, int height) const
{
    return QRect(x(left), y(top), x(width), y(height));
}
