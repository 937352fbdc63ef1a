// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fields.h"

#include <QHash>
#include <QString>

// Whether a text holds a line break (CR or LF), in one pass.
bool hasLineBreak(QStringView text);

// What looking through the texts of a class's fields found, kept for as long as a field
// holds that very text (the same shared characters, which no one can change while they are
// kept here). The export's checks and the class file's run after every change, over every
// field; with these, a text of megabytes is looked through again only once it changed, so a
// key press in another field costs that field. Short texts are looked through each time.
class TextScans {
public:
    bool hasLineBreak(FieldRef field, const QString &text);
    qsizetype encodedSize(FieldRef field, const QString &text); // ansi::encodedSize

private:
    struct Seen {
        QString text;
        signed char lineBreak = -1; // not looked for yet
        qsizetype bytes = -1;
    };
    Seen &seen(FieldRef field, const QString &text);
    QHash<FieldRef, Seen> m_seen;
};
