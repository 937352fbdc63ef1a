// SPDX-License-Identifier: GPL-3.0-or-later
#include "textscans.h"

#include "ansitext.h"

#include <algorithm>

namespace {

// Below this a text is looked through faster than it is looked up.
constexpr qsizetype kKept = 4096;

} // namespace

bool hasLineBreak(QStringView t)
{
    // In blocks without a branch inside, which the compiler makes vector steps of.
    constexpr qsizetype kBlock = 256;
    const char16_t *p = t.utf16();
    const qsizetype n = t.size();
    for (qsizetype at = 0; at < n; at += kBlock) {
        const qsizetype end = std::min(n, at + kBlock);
        bool found = false;
        for (qsizetype i = at; i < end; ++i)
            found |= (p[i] == u'\n') | (p[i] == u'\r');
        if (found)
            return true;
    }
    return false;
}

TextScans::Seen &TextScans::seen(FieldRef field, const QString &text)
{
    Seen &s = m_seen[field];
    // The same characters: shared, at the same place, as long. Kept here, they are shared,
    // and a change of the field's text makes its own copy first.
    if (!(s.text.isSharedWith(text) && s.text.constData() == text.constData() && s.text.size() == text.size()))
        s = Seen{text};
    return s;
}

bool TextScans::hasLineBreak(FieldRef field, const QString &text)
{
    if (text.size() < kKept) {
        m_seen.remove(field);
        return ::hasLineBreak(text);
    }
    Seen &s = seen(field, text);
    if (s.lineBreak < 0)
        s.lineBreak = ::hasLineBreak(text) ? 1 : 0;
    return s.lineBreak != 0;
}

qsizetype TextScans::encodedSize(FieldRef field, const QString &text)
{
    if (text.size() < kKept) {
        m_seen.remove(field);
        return ansi::encodedSize(text);
    }
    Seen &s = seen(field, text);
    if (s.bytes < 0)
        s.bytes = ansi::encodedSize(text);
    return s.bytes;
}
