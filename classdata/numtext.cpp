// SPDX-License-Identifier: GPL-3.0-or-later
#include "numtext.h"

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

} // namespace

namespace numtext {

std::optional<QString> twoDecimals(QStringView text)
{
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
