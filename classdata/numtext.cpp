// SPDX-License-Identifier: GPL-3.0-or-later
#include "numtext.h"

#include <algorithm>
#include <cstring>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A decimal number split into its digits: value = digits * 10^-scale, with a sign.
struct Decimal {
    bool negative = false;
    QString digits; // without leading zeros beyond what the scale needs; may be empty (zero)
    qint64 scale = 0;
};

// Accepts [blanks] [sign] digits [sep digits] [e|E [sign] digits] [blanks], where sep is
// "." (and "," too when allowComma), and at least one digit stands before or after sep.
std::optional<Decimal> parseDecimal(QStringView text, bool allowComma, bool allowExponent)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    qsizetype end = n;
    while (end > i && isBlank(text[end - 1]))
        --end;
    Decimal d;
    if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        d.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int mantissaDigits = 0;
    while (i < end && text[i].isDigit() && text[i].unicode() < 128) {
        d.digits += text[i++];
        ++mantissaDigits;
    }
    if (i < end && (text[i] == QLatin1Char('.') || (allowComma && text[i] == QLatin1Char(',')))) {
        ++i;
        while (i < end && text[i].isDigit() && text[i].unicode() < 128) {
            d.digits += text[i++];
            ++d.scale;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (allowExponent && i < end && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            expNegative = text[i] == QLatin1Char('-');
            ++i;
        }
        qint64 exp = 0;
        int expDigits = 0;
        while (i < end && text[i].isDigit() && text[i].unicode() < 128) {
            exp = std::min<qint64>(exp * 10 + text[i++].digitValue(), 1'000'000);
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        d.scale += expNegative ? exp : -exp;
    }
    if (i != end)
        return std::nullopt;
    // Drop leading zeros; they carry nothing.
    qsizetype lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == QLatin1Char('0'))
        ++lead;
    d.digits.remove(0, lead);
    return d;
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits[i] == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits[i].unicode() + 1);
    return digits;
}

// The digits of |value| rounded to `places` decimals, as a plain digit string
// (value * 10^places). `halfEven` picks the rounding of an exact half.
QString roundedDigits(const Decimal &d, qint64 places, bool halfEven)
{
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    const qint64 shift = places - d.scale; // how far the digits move to the left
    if (shift >= 0)
        return d.digits + QString(shift, QLatin1Char('0'));
    const qint64 cut = -shift; // digits that fall below the last kept place
    if (cut > d.digits.size())
        return QStringLiteral("0"); // the first dropped digit is a zero: rounds down
    QString kept = d.digits.left(d.digits.size() - cut);
    const QString dropped = d.digits.right(cut);
    const int first = dropped[0].digitValue();
    bool restNonZero = false;
    for (qsizetype i = 1; i < dropped.size(); ++i)
        if (dropped[i] != QLatin1Char('0'))
            restNonZero = true;
    bool up = first > 5 || (first == 5 && restNonZero);
    if (first == 5 && !restNonZero) {
        const int last = kept.isEmpty() ? 0 : kept.back().digitValue();
        up = halfEven ? (last % 2 == 1) : true;
    }
    if (kept.isEmpty())
        kept = QStringLiteral("0");
    return up ? incremented(kept) : kept;
}

bool allZero(const QString &digits)
{
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// twoDecimals() for the texts a class holds nearly always ("100", "1.5"): ASCII digits
// with at most one "." or "," among them, short enough that no limit applies. The same
// rounding as roundedDigits() (half away from zero: up when the first dropped digit is 5 or
// more), without the strings in between: every exported number and every check passes
// here. nullopt for any other text, which the general reader then takes.
qsizetype plainInto(QStringView text, char *out)
{
    constexpr qsizetype kMax = numtext::kPlainMax;
    const qsizetype n = text.size();
    if (n == 0 || n > kMax)
        return 0;
    qsizetype point = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' || c == u',') {
            if (point >= 0)
                return 0;
            point = i;
        } else if (c < u'0' || c > u'9') {
            return 0;
        }
    }
    if (n == 1 && point == 0)
        return 0; // a separator alone
    const qsizetype wholeEnd = point < 0 ? n : point;
    // The whole part and two decimals as one run of digits, with a zero in front for a carry.
    char digits[kMax + 4];
    qsizetype size = 0;
    digits[size++] = '0';
    for (qsizetype i = 0; i < wholeEnd; ++i)
        digits[size++] = char(text[i].unicode());
    const qsizetype frac = point < 0 ? 0 : n - point - 1;
    for (qsizetype k = 0; k < 2; ++k)
        digits[size++] = k < frac ? char(text[point + 1 + k].unicode()) : '0';
    if (frac > 2 && text[point + 3].unicode() >= u'5') {
        qsizetype i = size - 1;
        while (digits[i] == '9')
            digits[i--] = '0';
        ++digits[i];
    }
    // Leading zeros off, but one before the point.
    qsizetype lead = 0;
    while (lead < size - 3 && digits[lead] == '0')
        ++lead;
    const qsizetype whole = size - 2 - lead;
    std::memcpy(out, digits + lead, size_t(whole));
    out[whole] = '.';
    out[whole + 1] = digits[size - 2];
    out[whole + 2] = digits[size - 1];
    return whole + 3;
}

std::optional<QString> plainNumber(QStringView text)
{
    char out[numtext::kPlainOut];
    if (const qsizetype n = plainInto(text, out))
        return QString::fromLatin1(out, n);
    return std::nullopt;
}

} // namespace

namespace numtext {

qsizetype plainTwoDecimals(QStringView text, char *out)
{
    return plainInto(text, out);
}

std::optional<QString> twoDecimals(QStringView text)
{
    if (auto quick = plainNumber(text))
        return quick;
    const auto d = parseDecimal(text, /*allowComma=*/true, /*allowExponent=*/true);
    if (!d)
        return std::nullopt;
    // Far beyond any game value, and beyond what a double could hold; checked before the
    // digits are made, so that "1e999999" costs nothing.
    if (!d->digits.isEmpty() && qint64(d->digits.size()) - d->scale > kMaxDigits)
        return std::nullopt;
    QString digits = roundedDigits(*d, 2, /*halfEven=*/false);
    while (digits.size() < 3)
        digits.prepend(QLatin1Char('0'));
    const qsizetype lead = digits.size() - 2;
    // Rounding may carry into one more digit (309 nines and .995).
    if (lead > kMaxDigits)
        return std::nullopt;
    QString out = digits.left(lead) + QLatin1Char('.') + digits.right(2);
    if (d->negative && !allZero(digits))
        out.prepend(QLatin1Char('-'));
    return out;
}

std::optional<qint64> roundedInteger(QStringView text)
{
    // A list position as the program writes it (" 5 "): blanks and up to nine ASCII digits,
    // read without the general reader's strings. It gives what that one gives.
    {
        qsizetype i = 0, end = text.size();
        while (i < end && isBlank(text[i]))
            ++i;
        while (end > i && isBlank(text[end - 1]))
            --end;
        if (end > i && end - i <= 9) {
            qint64 v = 0;
            for (qsizetype k = i; k < end && v >= 0; ++k) {
                const char16_t c = text[k].unicode();
                v = c >= u'0' && c <= u'9' ? v * 10 + (c - u'0') : -1;
            }
            if (v >= 0)
                return v;
        }
    }
    const auto d = parseDecimal(text, /*allowComma=*/false, /*allowExponent=*/false);
    if (!d)
        return std::nullopt;
    const QString digits = roundedDigits(*d, 0, /*halfEven=*/true);
    if (digits.size() > 12)
        return d->negative ? -1'000'000'000'000LL : 1'000'000'000'000LL; // out of any range
    const qint64 v = digits.toLongLong();
    return d->negative ? -v : v;
}

std::optional<QString> countProblem(QStringView text)
{
    // Up to nine ASCII digits, as counts are nearly always written: fine, and far below the
    // largest count, without the general readers' strings.
    if (!text.isEmpty() && text.size() <= 9
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const auto plain = parseDecimal(text, /*allowComma=*/false, /*allowExponent=*/false);
    const auto number = twoDecimals(text);
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const bool signed_ = i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'));
    if (!number)
        return QStringLiteral("is not a number");
    if (number->startsWith(QLatin1Char('-')))
        return QStringLiteral("is below zero");
    // The whole part, against the largest count.
    const QString whole = number->left(number->indexOf(QLatin1Char('.')));
    if (whole.size() > 10 || whole.toLongLong() > kMaxCount)
        return QStringLiteral("is more than the largest count, %1").arg(kMaxCount);
    if (!plain || signed_)
        return QStringLiteral("is not written as the game reads numbers (%1 would be)").arg(*number);
    return std::nullopt;
}

} // namespace numtext
