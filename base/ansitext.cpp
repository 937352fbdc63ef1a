// SPDX-License-Identifier: GPL-3.0-or-later
#include "ansitext.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the undefined ones map to the C1 control of their value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for a code point, or -1 when Windows-1252 has none.
int byteFor(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int i = 0; i < int(kHigh.size()); ++i)
        if (kHigh[size_t(i)] == cp)
            return 0x80 + i;
    return -1;
}

} // namespace

namespace ansi {

QString decode(QByteArrayView bytes)
{
    if (bytes.isEmpty()) {
        QString empty; // empty, not null, as before
        empty.resize(0);
        return empty;
    }
    // Windows-1252 is Latin-1 but for 0x80 to 0x9F: Qt's widening of Latin-1 (vectorised)
    // does the text, and only those bytes are put right afterwards. Eight bytes at a time
    // are looked at for a high bit, which ASCII text never has.
    QString out = QString::fromLatin1(bytes);
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (;;) {
        for (; i + 8 <= n; i += 8) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
        }
        if (i >= n)
            break;
        QChar *d = nullptr;
        const qsizetype stop = std::min(n, i + 8);
        for (; i < stop; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            if (b >= 0x80 && b < 0xA0) {
                if (!d)
                    d = out.data();
                d[i] = QChar(kHigh[size_t(b - 0x80)]);
            }
        }
    }
    return out;
}

QByteArray encode(QStringView text)
{
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

void appendEncoded(QByteArray &out, QStringView text)
{
    // One pass over the UTF-16 units, without a copy of the text in UTF-32 (a field may
    // hold megabytes): a surrogate pair is one character, so one "?".
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *d = out.data() + at;
    const char16_t *p = text.utf16(), *end = p + text.size();
    while (p != end) {
        const char16_t c = *p++;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *d++ = char(c);
        } else if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) {
            ++p;
            *d++ = '?';
        } else {
            const int b = byteFor(c);
            *d++ = b < 0 ? '?' : char(b);
        }
    }
    out.truncate(d - out.constData());
}

qsizetype encodedSize(QStringView text)
{
    // A pair is a high surrogate followed by a low one; no unit can be both, so the pairs
    // encode() finds are exactly the places where one stands before the other. Counted
    // without a branch, so that the loop runs over a long text in vector steps.
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < n; ++i)
        pairs += qsizetype((p[i] & 0xFC00) == 0xD800) & qsizetype((p[i + 1] & 0xFC00) == 0xDC00);
    return n - pairs;
}

bool canEncode(QStringView text)
{
    for (char32_t cp : text.toUcs4())
        if (byteFor(cp) < 0)
            return false;
    return true;
}

QString FileText::decode(QByteArrayView bytes) const
{
    return utf8 ? QString::fromUtf8(bytes) : ansi::decode(bytes);
}

void FileText::decodeInto(QString &out, QByteArrayView bytes) const
{
    if (utf8) {
        out = QString::fromUtf8(bytes);
        return;
    }
    // Latin-1 widened in place, then 0x80 to 0x9F put right, as decode() does.
    out.resize(bytes.size());
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = b >= 0x80 && b < 0xA0 ? kHigh[size_t(b - 0x80)] : char16_t(b);
    }
}

FileText fileText(QByteArrayView head, QString *why)
{
    auto starts = [&](std::initializer_list<unsigned char> mark) {
        if (head.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : mark)
            if (static_cast<unsigned char>(head[i++]) != b)
                return false;
        return true;
    };
    // UTF-32 first: its little-endian mark starts as UTF-16's does.
    const char *other = starts({0xFF, 0xFE, 0x00, 0x00}) || starts({0x00, 0x00, 0xFE, 0xFF}) ? "UTF-32"
                        : starts({0xFF, 0xFE}) || starts({0xFE, 0xFF})                          ? "UTF-16"
                                                                                                : nullptr;
    if (other) {
        if (why)
            *why = QStringLiteral("the file is %1 text (it starts with a %1 byte order mark); Quorlan reads "
                                  "Windows-1252 text, the game's encoding, or UTF-8")
                       .arg(QLatin1String(other));
        return {};
    }
    if (starts({0xEF, 0xBB, 0xBF}))
        return {true, 3};
    return {};
}

std::optional<QString> notText(QByteArrayView head)
{
    head = head.first(std::min(head.size(), kHeadSize));
    // Counted by the C library's search first (every file read and written is looked at):
    // text has few NUL bytes, and their places matter only where it has many.
    if (head.isEmpty())
        return std::nullopt;
    qsizetype nul = 0;
    for (const char *p = head.data(), *end = p + head.size();
         p != end && (p = static_cast<const char *>(std::memchr(p, 0, size_t(end - p)))) != nullptr; ++p)
        ++nul;
    if (nul * 4 < head.size())
        return std::nullopt;
    qsizetype even = 0;
    for (qsizetype i = 0; i < head.size(); i += 2)
        even += head[i] == '\0';
    // ASCII letters in UTF-16 have their NUL on one side, the same one every time.
    const bool wide = even * 10 <= nul || even * 10 >= nul * 9;
    if (nul == head.size() || !wide)
        return QStringLiteral("the file is mostly NUL bytes; it is not text");
    return QStringLiteral("the file holds a NUL byte beside every letter, as UTF-16 text does; Quorlan reads "
                          "Windows-1252 text, the game's encoding, or UTF-8");
}

std::optional<QString> wouldNotReadBack(QByteArrayView written)
{
    if (!notText(written))
        return std::nullopt;
    return QStringLiteral("the texts hold so many NUL bytes that the file would not read back as text");
}

std::optional<QString> utf8Lookalike(QByteArrayView line)
{
    bool high = false;
    for (char c : line)
        high = high || static_cast<unsigned char>(c) >= 0x80;
    if (!high)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8(line);
    // Only text that a Windows-1252 user types (letters with accents, the euro sign, quotes)
    // saved as UTF-8: Windows-1252 text that happens to be valid UTF-8 reads as characters
    // from far away.
    if (utf8.hasError() || !canEncode(asUtf8))
        return std::nullopt;
    for (QChar c : asUtf8)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            return std::nullopt;
    auto cut = [](const QString &t) { return t.size() > 40 ? t.left(40) + QStringLiteral("...") : t; };
    return QStringLiteral("the text looks like UTF-8 without a byte order mark (\"%1\" would be \"%2\"); it is "
                          "read as Windows-1252, the game's encoding")
        .arg(cut(decode(line)), cut(asUtf8));
}

QString utf8Note(bool everyCharacterFits)
{
    return everyCharacterFits
               ? QStringLiteral("the file is UTF-8 text (it starts with a UTF-8 byte order mark); it is read as "
                                "UTF-8 and will be saved in Windows-1252, the game's encoding")
               : QStringLiteral("the file is UTF-8 text (it starts with a UTF-8 byte order mark); it is read as "
                                "UTF-8 and will be saved in Windows-1252, the game's encoding, where the "
                                "characters it lacks become \"?\"");
}

} // namespace ansi
