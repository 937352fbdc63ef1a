// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Text from a file, a path or the settings is shown as it is written, never as rich text.
// Labels and message boxes take Qt::PlainText; a tooltip has no such switch (Qt renders
// anything that looks like markup), so its text is escaped into a rich text of its own.
namespace plaintext {

QString toolTip(const QString &text);

// A menu entry or a button takes "&" as the mark of its access key: an "&" of the text
// itself is doubled, so it shows as written and claims no key.
QString menuText(const QString &text);

} // namespace plaintext
