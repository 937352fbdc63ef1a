// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetext.h"

#include "ansitext.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <list>

namespace {

// Blanks that some locales put into their formats; written as a plain blank so the
// text stays 8-bit.
QString plainBlanks(QString s)
{
    s.replace(QChar(0x202F), QLatin1Char(' '));
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    s.remove(QChar(0x200F));
    s.remove(QChar(0x200E));
    return s;
}

struct Formats {
    QString date, time;
    QStringList months[2], days[2]; // short and long names, in the locale's own words
    bool quick = false;             // the quick reader takes both formats
    bool usForm = false;            // the locale's words do not fit the 8-bit file: it writes the en-US form
};

// True when the quick reader below knows every field of the format.
bool quickFormat(QStringView format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            return false;
        if (c.isLetter() && !QStringView(u"dMyhHmsAa").contains(c)
            && !((c == QLatin1Char('P') || c == QLatin1Char('p')) && i > 0
                 && (format[i - 1] == QLatin1Char('A') || format[i - 1] == QLatin1Char('a'))))
            return false;
    }
    return true;
}

QString joinedWith(const QDateTime &dt, const QLocale &locale, const QString &df, const QString &tf)
{
    const QDate zero = datetext::zeroDate();
    const QDate date = dt.isValid() ? dt.date() : zero;
    const QTime time = dt.isValid() ? dt.time() : QTime(0, 0);
    const QString d = locale.toString(date, df);
    const QString t = locale.toString(time, tf);
    if (date == zero)
        return t;
    if (time == QTime(0, 0))
        return d;
    return d + QLatin1Char(' ') + t;
}

// Two decimal digits, or one where `width` is 1 and the number is below ten.
void appendNumber(QString &out, int n, qsizetype width)
{
    if (n >= 10 || width == 2)
        out += QLatin1Char(char('0' + n / 10 % 10));
    out += QLatin1Char(char('0' + n % 10));
}

// Writes one of a style's formats, of a date (`isDate`) or of a time, as Qt's
// QLocale::toString writes it (QCalendarBackend::dateTimeToString), field for field, in the
// locale's names: Qt's writer reads the format again and looks the calendar up for every
// date, which is most of what writing a personality file costs. It knows the fields of the
// quick reader (quickFormat) in the runs the file's formats have, and ASCII digits; false,
// with `out` as it was, for anything else, which Qt's writer then writes.
bool quickWrite(QString &out, QStringView format, bool isDate, QDate date, QTime time, const QLocale &locale,
                const QStringList (&months)[2], const QStringList (&days)[2])
{
    const qsizetype start = out.size();
    auto refuse = [&] {
        out.truncate(start);
        return false;
    };
    // Qt writes a 12-hour hour wherever the time's format holds an AM/PM field.
    const bool twelve = !isDate && format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        const char16_t u = c.unicode();
        if (u == u'\'' || (c.isLetter() && !QStringView(isDate ? u"dMy" : u"hHmsAa").contains(c)))
            return refuse();
        switch (u) {
        case u'd':
        case u'M':
            if (!isDate || run > 4)
                return refuse();
            if (run <= 2)
                appendNumber(out, u == u'd' ? date.day() : date.month(), run);
            else if (u == u'd')
                out += days[run - 3].value(date.dayOfWeek() - 1);
            else
                out += months[run - 3].value(date.month() - 1);
            break;
        case u'y':
            if (!isDate || run != 4 || date.year() < 1 || date.year() > 9999)
                return refuse();
            appendNumber(out, date.year() / 100, 2);
            appendNumber(out, date.year() % 100, 2);
            break;
        case u'h':
        case u'H':
        case u'm':
        case u's': {
            if (isDate || run > 2)
                return refuse();
            int n = u == u'm' ? time.minute() : u == u's' ? time.second() : time.hour();
            if (u == u'h' && twelve)
                n = n > 12 ? n - 12 : n == 0 ? 12 : n;
            appendNumber(out, n, run);
            break;
        }
        case u'A':
        case u'a': {
            if (isDate)
                return refuse();
            // One field of one letter, or of two with a P after it; the case of the letters
            // gives the case of the text, as Qt has it.
            run = 1;
            const QChar next = i + 1 < format.size() ? format[i + 1] : QChar();
            if (next == QLatin1Char('p') || next == QLatin1Char('P'))
                ++run;
            QString text = time.hour() < 12 ? locale.amText() : locale.pmText();
            if (u == u'A' && (run == 1 || next == QLatin1Char('P')))
                text = std::move(text).toUpper();
            else if (u == u'a' && (run == 1 || next == QLatin1Char('p')))
                text = std::move(text).toLower();
            out += text;
            break;
        }
        default:
            out.append(format.sliced(i, run));
        }
        i += run;
    }
    return true;
}

Formats computeFormats(const QLocale &locale, const QString &shortDate)
{
    static const QRegularExpression year(QStringLiteral("y+"));
    static const QRegularExpression zone(QStringLiteral("\\s*\\(t+\\)|\\s*\\bt+\\b"));
    Formats f;
    f.date = plainBlanks(shortDate.isEmpty() ? locale.dateFormat(QLocale::ShortFormat) : shortDate);
    // A two-digit year would read back in the 1900s: widen it.
    if (!f.date.contains(QLatin1String("yyyy")))
        f.date.replace(year, QStringLiteral("yyyy"));
    f.time = plainBlanks(locale.timeFormat(QLocale::LongFormat));
    // Drop the time-zone field with the blanks or brackets around it: times are local.
    f.time.remove(zone);
    f.time = f.time.trimmed();
    for (int i = 1; i <= 12; ++i) {
        f.months[0] << locale.monthName(i, QLocale::ShortFormat);
        f.months[1] << locale.monthName(i, QLocale::LongFormat);
    }
    for (int i = 1; i <= 7; ++i) {
        f.days[0] << locale.dayName(i, QLocale::ShortFormat);
        f.days[1] << locale.dayName(i, QLocale::LongFormat);
    }
    f.quick = quickFormat(f.date) && quickFormat(f.time);
    // Every month and both halves of the day, so that a locale whose words for some of
    // them do not fit writes one form all year.
    for (int m = 1; m <= 12 && !f.usForm; ++m)
        for (const QTime t : {QTime(1, 2, 3), QTime(13, 2, 3)})
            if (!ansi::canEncode(plainBlanks(joinedWith(QDateTime(QDate(2026, m, 20), t), locale, f.date, f.time))))
                f.usForm = true;
    return f;
}

// The formats of the styles in use, worked out once each: every date written or read asks
// for them. A style is its locale (as QLocale compares them: its data and number options),
// the locale's own short date and long time as they are now (Windows lets the user change
// them while the program runs) and the user's short date. The styles are few: the latest
// one asked for is looked at first, and each stays where it is, so that what is returned
// stays valid.
const Formats &formatsOf(const datetext::Style &style)
{
    struct Known {
        QLocale locale;
        QString date, time, shortDate;
        Formats formats;
    };
    static QMutex mutex;
    static std::list<Known> known;
    const QLocale &locale = style.locale;
    const QString date = locale.dateFormat(QLocale::ShortFormat), time = locale.timeFormat(QLocale::LongFormat);
    QMutexLocker lock(&mutex);
    for (auto it = known.begin(); it != known.end(); ++it) {
        if (it->locale == locale && it->date == date && it->time == time && it->shortDate == style.shortDate) {
            if (it != known.begin())
                known.splice(known.begin(), known, it);
            return known.front().formats;
        }
    }
    known.push_front(Known{locale, date, time, style.shortDate, computeFormats(locale, style.shortDate)});
    return known.front().formats;
}

const QLocale &usLocale()
{
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us;
}

// A date and time in a style's formats: the date alone at midnight, the time alone on the
// zero day, both parted by a blank otherwise. The quick writer writes them where it can;
// `general` leaves them to Qt's writer.
QString joined(const QDateTime &dt, const QLocale &locale, const Formats &f, bool general)
{
    if (!general && f.quick && locale.zeroDigit() == QLatin1String("0")) {
        const QDate zero = datetext::zeroDate();
        const QDate date = dt.isValid() ? dt.date() : zero;
        const QTime time = dt.isValid() ? dt.time() : QTime(0, 0);
        const bool withDate = date != zero, withTime = !withDate || time != QTime(0, 0);
        QString out;
        out.reserve(64);
        bool written = !withDate || quickWrite(out, f.date, true, date, time, locale, f.months, f.days);
        if (written && withDate && withTime)
            out += QLatin1Char(' ');
        written = written && (!withTime || quickWrite(out, f.time, false, date, time, locale, f.months, f.days));
        if (written)
            return out;
    }
    return joinedWith(dt, locale, f.date, f.time);
}

QString formatIn(const QDateTime &dt, const datetext::Style &style, bool general)
{
    // A locale whose digits or words Windows-1252 cannot hold would make the file
    // unreadable; such a locale writes the en-US form, which it reads back as its own.
    const Formats &f = formatsOf(style);
    if (f.usForm)
        return joined(dt, usLocale(), formatsOf(usLocale()), general);
    return plainBlanks(joined(dt, style.locale, f, general));
}

// A quick reader of the style's own formats, which are made of numbers, names, blanks,
// separators and the AM/PM text. It reads each field the way format() writes it and
// nothing else: a one-letter field has no leading zero, a two-letter one has two digits.
// That is what tells a date in this style from the same numbers in another locale's form
// (04/03/2026 written under en-GB is not the en-US form of 3 April). Qt's own reader is
// more lenient, and it looks up month and day names for every text it reads, which makes
// reading a class file slow: it reads only formats this one does not know.
struct Fields {
    int year = -1, month = -1, day = -1, hour = -1, minute = 0, second = 0;
    int ampm = -1; // 0 AM, 1 PM
};

// The longest of the names that the text continues with, as its 1-based number; 0 for none.
int nameAt(QStringView text, qsizetype &at, const QStringList &names)
{
    int found = 0;
    qsizetype longest = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QString &n = names[i];
        if (n.size() > longest && text.mid(at).startsWith(n, Qt::CaseInsensitive)) {
            found = i + 1;
            longest = n.size();
        }
    }
    at += longest;
    return found;
}

bool quickRead(QStringView text, QStringView format, const QLocale &locale, const Formats &names, Fields &f,
               qsizetype &at)
{
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        i += run;
        auto number = [&](qsizetype width, int maxDigits, int &out) {
            int n = 0, digits = 0;
            const qsizetype start = at;
            while (digits < maxDigits && at < text.size() && text[at].isDigit() && text[at].unicode() < 128) {
                n = n * 10 + (text[at].unicode() - '0');
                ++at;
                ++digits;
            }
            out = n;
            if (width == 1) // written without a leading zero
                return digits >= 1 && (digits == 1 || text[start] != QLatin1Char('0'));
            return digits == maxDigits;
        };
        switch (c.unicode()) {
        case 'd':
            if (run > 4)
                return false;
            if (run > 2) {
                if (nameAt(text, at, names.days[run - 3]) == 0) // the weekday follows from the date
                    return false;
            } else if (!number(run, 2, f.day)) {
                return false;
            }
            break;
        case 'M':
            if (run > 4)
                return false;
            if (run > 2) {
                f.month = nameAt(text, at, names.months[run - 3]);
                if (f.month == 0)
                    return false;
            } else if (!number(run, 2, f.month)) {
                return false;
            }
            break;
        case 'y':
            if (run != 4 || !number(4, 4, f.year))
                return false;
            break;
        case 'h':
        case 'H':
            if (run > 2 || !number(run, 2, f.hour))
                return false;
            break;
        case 'm':
            if (run > 2 || !number(run, 2, f.minute))
                return false;
            break;
        case 's':
            if (run > 2 || !number(run, 2, f.second))
                return false;
            break;
        case 'A':
        case 'a': {
            if (run == 1 && i < format.size() && (format[i] == QLatin1Char('P') || format[i] == QLatin1Char('p')))
                ++i; // "AP": one field
            const QString am = locale.amText(), pm = locale.pmText();
            if (!am.isEmpty() && text.mid(at).startsWith(am, Qt::CaseInsensitive)) {
                f.ampm = 0;
                at += am.size();
            } else if (!pm.isEmpty() && text.mid(at).startsWith(pm, Qt::CaseInsensitive)) {
                f.ampm = 1;
                at += pm.size();
            } else {
                return false;
            }
            break;
        }
        default:
            for (qsizetype k = 0; k < run; ++k, ++at)
                if (at >= text.size() || text[at] != c)
                    return false;
        }
    }
    return true;
}

std::optional<QDate> quickDate(QStringView text, const Formats &formats, const QLocale &locale, qsizetype &at)
{
    Fields f;
    if (!quickRead(text, formats.date, locale, formats, f, at) || f.year < 0 || f.month < 0 || f.day < 0)
        return std::nullopt;
    const QDate d(f.year, f.month, f.day);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QTime> quickTime(QStringView text, const Formats &formats, const QLocale &locale, qsizetype &at)
{
    Fields f;
    if (!quickRead(text, formats.time, locale, formats, f, at) || f.hour < 0)
        return std::nullopt;
    int hour = f.hour;
    if (f.ampm >= 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (f.ampm == 1 ? 12 : 0);
    }
    const QTime t(hour, f.minute, f.second);
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

// The quick reader over a whole text: date and time, the date alone or the time alone.
std::optional<QDateTime> quickParse(QStringView s, const Formats &formats, const QLocale &locale)
{
    qsizetype at = 0;
    if (const auto d = quickDate(s, formats, locale, at)) {
        if (at == s.size())
            return QDateTime(*d, QTime(0, 0));
        if (s[at] != QLatin1Char(' '))
            return std::nullopt;
        ++at;
        const auto t = quickTime(s, formats, locale, at);
        if (t && at == s.size())
            return QDateTime(*d, *t);
        return std::nullopt;
    }
    at = 0;
    const auto t = quickTime(s, formats, locale, at);
    if (t && at == s.size())
        return QDateTime(datetext::zeroDate(), *t);
    return std::nullopt;
}

// The style's own form.
std::optional<QDateTime> parseOwn(const QString &s, const Formats &formats, const QLocale &locale)
{
    if (formats.quick)
        return quickParse(s, formats, locale);
    const QString &df = formats.date, &tf = formats.time;
    QDateTime dt = locale.toDateTime(s, df + QLatin1Char(' ') + tf);
    if (dt.isValid())
        return dt;
    const QDate d = locale.toDate(s, df);
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    const QTime t = locale.toTime(s, tf);
    if (t.isValid())
        return QDateTime(datetext::zeroDate(), t);
    return std::nullopt;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or with a "T", every field its full width in ASCII
// digits, as the program and most others write ISO dates. Qt's reader below (which looks
// at each format in turn, and takes more) costs much more per date; this one gives what it
// would give, and leaves every other text, and any date or time that is not a valid one
// here (a time the clocks skip, say), to it.
std::optional<QDateTime> quickIso(QStringView s)
{
    if (s.size() != 10 && s.size() != 19)
        return std::nullopt;
    auto digits = [&](qsizetype at, qsizetype count, int &out) {
        out = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (!digits(0, 4, y) || s[4] != u'-' || !digits(5, 2, mo) || s[7] != u'-' || !digits(8, 2, d))
        return std::nullopt;
    if (s.size() == 19
        && ((s[10] != u' ' && s[10] != u'T') || !digits(11, 2, h) || s[13] != u':' || !digits(14, 2, mi)
            || s[16] != u':' || !digits(17, 2, sec)))
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime dt(date, time);
    if (!dt.isValid() || dt.date() != date || dt.time() != time)
        return std::nullopt;
    return dt;
}

std::optional<QDateTime> parseIso(const QString &s)
{
    if (auto quick = quickIso(s))
        return quick;
    for (const char *f : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

// Other locales' forms. A date read from them is Read, or Ambiguous where day and month
// could be either way round, or None.
enum class Reading { None, Read, Ambiguous };

// A time of 24 hours or of 12 with AM/PM (Latin, with or without dots, or the locale's
// own words), its parts parted by colons or dots.
std::optional<QTime> otherTime(const QString &s, const QLocale &locale)
{
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,2})[:.]([0-9]{2})(?:[:.]([0-9]{2}))?(?:\\s*(\\S.*))?$"));
    static const QRegularExpression latin(QStringLiteral("^([AaPp])\\.?\\s?[Mm]\\.?$"));
    const QRegularExpressionMatch m = form.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    if (m.hasCaptured(4)) {
        const QString half = m.captured(4);
        int pm = -1;
        if (const QRegularExpressionMatch l = latin.match(half); l.hasMatch())
            pm = l.captured(1).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        else if (!locale.amText().isEmpty() && half.compare(locale.amText(), Qt::CaseInsensitive) == 0)
            pm = 0;
        else if (!locale.pmText().isEmpty() && half.compare(locale.pmText(), Qt::CaseInsensitive) == 0)
            pm = 1;
        if (pm < 0 || hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (pm == 1 ? 12 : 0);
    }
    const QTime t(hour, m.captured(2).toInt(), m.hasCaptured(3) ? m.captured(3).toInt() : 0);
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

// A numeric date with a four-digit year: year first (year-month-day in every locale that
// writes it), or year last, where dots and dashes come with the day first in every locale
// and slashes with either.
Reading numericDate(const QString &s, QDate &date)
{
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,4})\\s*([./-])\\s*([0-9]{1,2})\\s*\\2\\s*([0-9]{1,4})\\.?$"));
    const QRegularExpressionMatch m = form.match(s);
    if (!m.hasMatch())
        return Reading::None;
    const QString first = m.captured(1), last = m.captured(4);
    const int a = first.toInt(), b = m.captured(3).toInt(), c = last.toInt();
    if (first.size() == 4 && last.size() <= 2) {
        date = QDate(a, b, c);
    } else if (last.size() == 4 && first.size() <= 2) {
        const QDate dayFirst(c, b, a), monthFirst(c, a, b);
        if (m.captured(2) != QLatin1String("/") || !monthFirst.isValid())
            date = dayFirst;
        else if (!dayFirst.isValid() || a == b)
            date = monthFirst;
        else
            return Reading::Ambiguous;
    }
    return date.isValid() ? Reading::Read : Reading::None;
}

// The 1-based number of the month a word names, in English or in the locale's words, short
// or long, also standing alone; 0 for none. A dot that shortens a name is left out.
int monthNamed(QStringView word, const QLocale &locale)
{
    auto bare = [](QString n) {
        n = plainBlanks(n);
        while (n.endsWith(QLatin1Char('.')))
            n.chop(1);
        return n;
    };
    const QLocale c = QLocale::c();
    for (const QLocale *l : {&c, &locale})
        for (int i = 1; i <= 12; ++i)
            for (const QString &n : {l->monthName(i, QLocale::ShortFormat), l->monthName(i, QLocale::LongFormat),
                                     l->standaloneMonthName(i, QLocale::ShortFormat),
                                     l->standaloneMonthName(i, QLocale::LongFormat)})
                if (!n.isEmpty() && word.compare(bare(n), Qt::CaseInsensitive) == 0)
                    return i;
    return 0;
}

// A date with a month name: the name, a day of one or two digits and a four-digit year, in
// any order, parted by blanks, dots, commas, dashes or slashes ("20 Dec 2026", "Dec 20,
// 2026", "20-Dec-2026", "20. Dezember 2026").
Reading namedDate(const QString &s, const QLocale &locale, QDate &date)
{
    static const QRegularExpression token(QStringLiteral("([0-9]+)|([^\\s.,/0-9-]+)|([\\s.,/-]+)"));
    int month = 0, day = -1, year = -1, words = 0;
    qsizetype at = 0;
    for (auto it = token.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() != at)
            return Reading::None;
        at = m.capturedEnd();
        if (m.hasCaptured(1)) {
            const QString digits = m.captured(1);
            if (digits.size() == 4 && year < 0)
                year = digits.toInt();
            else if (digits.size() <= 2 && day < 0)
                day = digits.toInt();
            else
                return Reading::None;
        } else if (m.hasCaptured(2)) {
            if (++words > 1 || (month = monthNamed(m.capturedView(2), locale)) == 0)
                return Reading::None;
        }
    }
    if (at != s.size() || month == 0 || day < 0 || year < 0)
        return Reading::None;
    date = QDate(year, month, day);
    return date.isValid() ? Reading::Read : Reading::None;
}

// Other locales' forms: a date, a date and a time, or a time alone.
Reading parseOther(const QString &s, const QLocale &locale, QDateTime &dt)
{
    auto date = [&](const QString &d, QDate &out) {
        const Reading r = numericDate(d, out);
        return r != Reading::None ? r : namedDate(d, locale, out);
    };
    QDate d;
    if (const Reading r = date(s, d); r != Reading::None) {
        dt = QDateTime(d, QTime(0, 0));
        return r;
    }
    if (const auto t = otherTime(s, locale)) {
        dt = QDateTime(datetext::zeroDate(), *t);
        return Reading::Read;
    }
    // The time follows the date after a blank or a "T"; the date may hold blanks itself.
    for (qsizetype i = s.size() - 1; i > 0; --i) {
        if (s[i] != QLatin1Char(' ') && s[i] != QLatin1Char('T'))
            continue;
        const auto t = otherTime(s.mid(i + 1), locale);
        if (!t)
            continue;
        const Reading r = date(s.left(i), d);
        if (r != Reading::None) {
            dt = QDateTime(d, *t);
            return r;
        }
    }
    return Reading::None;
}

} // namespace

namespace datetext {

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

QString dateFormat(const Style &style)
{
    return formatsOf(style).date;
}

QString timeFormat(const Style &style)
{
    return formatsOf(style).time;
}

QString format(const QDateTime &dt, const Style &style)
{
    return formatIn(dt, style, false);
}

QString formatByQt(const QDateTime &dt, const Style &style)
{
    return formatIn(dt, style, true);
}

std::optional<QDateTime> parse(QStringView text, const Style &style)
{
    const QString s = text.trimmed().toString();
    if (s.isEmpty())
        return std::nullopt;
    const Formats &formats = formatsOf(style);
    std::optional<QDateTime> dt = formats.usForm ? parseOwn(s, formatsOf(usLocale()), usLocale())
                                                 : parseOwn(s, formats, style.locale);
    if (!dt)
        dt = parseIso(s);
    if (!dt) {
        QDateTime other;
        if (parseOther(s, style.locale, other) != Reading::Read)
            return std::nullopt;
        dt = other;
    }
    // A year the writer cannot give in four digits would not read back as itself: such a
    // date is kept as written.
    if (const int year = dt->date().year(); year < 1 || year > 9999)
        return std::nullopt;
    if (dt->date() == zeroDate() && dt->time() == QTime(0, 0))
        return QDateTime();
    return dt;
}

} // namespace datetext
