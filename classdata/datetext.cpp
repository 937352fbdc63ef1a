// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetext.h"

#include "ansitext.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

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
};

Formats computeFormats(const QLocale &locale)
{
    static const QRegularExpression year(QStringLiteral("y+"));
    static const QRegularExpression zone(QStringLiteral("\\s*\\(t+\\)|\\s*\\bt+\\b"));
    Formats f;
    f.date = plainBlanks(locale.dateFormat(QLocale::ShortFormat));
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
    return f;
}

// The formats of the locales in use, worked out once each: every class file line of a
// date asks for them.
Formats formatsOf(const QLocale &locale)
{
    static QMutex mutex;
    static QHash<QString, Formats> known;
    const QString key = locale.bcp47Name() + QLatin1Char('|') + locale.dateFormat(QLocale::ShortFormat)
                        + QLatin1Char('|') + locale.timeFormat(QLocale::LongFormat);
    QMutexLocker lock(&mutex);
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(key, computeFormats(locale));
    return *it;
}

const QLocale &usLocale()
{
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us;
}

QString joined(const QDateTime &dt, const QLocale &locale)
{
    const QDate zero = datetext::zeroDate();
    const QDate date = dt.isValid() ? dt.date() : zero;
    const QTime time = dt.isValid() ? dt.time() : QTime(0, 0);
    const QString d = locale.toString(date, datetext::dateFormat(locale));
    const QString t = locale.toString(time, datetext::timeFormat(locale));
    if (date == zero)
        return t;
    if (time == QTime(0, 0))
        return d;
    return d + QLatin1Char(' ') + t;
}

// A quick reader for formats made only of numbers, blanks, separators and the AM/PM text:
// the forms almost every locale writes. Qt's own reader looks up month and day names for
// every text it reads, which makes reading a class file slow; anything this reader does not
// take goes to Qt's reader after it. Fills the fields the format has; false when the text
// does not fit the format.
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
        auto number = [&](int minDigits, int maxDigits, int &out) {
            int n = 0, digits = 0;
            while (digits < maxDigits && at < text.size() && text[at].isDigit() && text[at].unicode() < 128) {
                n = n * 10 + (text[at].unicode() - '0');
                ++at;
                ++digits;
            }
            out = n;
            return digits >= minDigits;
        };
        const int width = run == 1 ? 1 : 2;
        switch (c.unicode()) {
        case 'd':
            if (run > 4)
                return false;
            if (run > 2) {
                if (nameAt(text, at, names.days[run - 3]) == 0) // the weekday follows from the date
                    return false;
            } else if (!number(width, 2, f.day)) {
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
            } else if (!number(width, 2, f.month)) {
                return false;
            }
            break;
        case 'y':
            if (run != 4 || !number(4, 4, f.year))
                return false;
            break;
        case 'h':
        case 'H':
            if (run > 2 || !number(width, 2, f.hour))
                return false;
            break;
        case 'm':
            if (run > 2 || !number(width, 2, f.minute))
                return false;
            break;
        case 's':
            if (run > 2 || !number(width, 2, f.second))
                return false;
            break;
        case 'A':
        case 'a':
        case 'p':
        case 'P': {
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
            if (c.isLetter() || c == QLatin1Char('\''))
                return false; // names, eras, quoted text: Qt's reader knows them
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
// nullopt when it cannot tell; Qt's reader is asked then.
std::optional<QDateTime> quickParse(QStringView s, const QLocale &locale)
{
    const Formats formats = formatsOf(locale);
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

// True when the text survives the 8-bit file and reads back as the same date-time.
bool roundTrips(const QString &text, const QDateTime &dt, const QLocale &locale);

std::optional<QDateTime> parseWith(QStringView text, const QLocale &locale)
{
    const QString s = text.trimmed().toString();
    if (s.isEmpty())
        return std::nullopt;
    const QString df = datetext::dateFormat(locale);
    const QString tf = datetext::timeFormat(locale);
    if (const auto quick = quickParse(s, locale))
        return quick;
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

std::optional<QDateTime> parseIso(QStringView text)
{
    const QString s = text.trimmed().toString();
    for (const char *f : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

bool monthBeforeDay(const QLocale &locale)
{
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype m = f.indexOf(QLatin1Char('M')), d = f.indexOf(QLatin1Char('d'));
    return m >= 0 && d >= 0 && m < d;
}

// The numeric forms other locales write: day.month.year (also with blanks after the dots
// and a closing dot), day/month/year or month/day/year (the user's locale's order first),
// day-month-year and year/month/day, each with a four-digit year and an optional time of
// 24 hours (or 12 with a Latin AM/PM), its parts parted by colons or dots.
std::optional<QDateTime> parseNumeric(QStringView text, const QLocale &locale)
{
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{1,4})\\s*([./-])\\s*([0-9]{1,2})\\s*\\2\\s*([0-9]{1,4})\\.?"
        "(?:[ T]([0-9]{1,2})[:.]([0-9]{1,2})(?:[:.]([0-9]{1,2}))?(?:\\s*([AaPp])\\.?[Mm]\\.?)?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed().toString());
    if (!m.hasMatch())
        return std::nullopt;
    const QString first = m.captured(1), last = m.captured(4);
    const int a = first.toInt(), b = m.captured(3).toInt(), c = last.toInt();
    const QChar sep = m.captured(2).at(0);
    QList<QDate> candidates;
    if (first.size() == 4 && last.size() <= 2 && sep != QLatin1Char('-')) {
        candidates << QDate(a, b, c);
    } else if (last.size() == 4 && first.size() <= 2) {
        const QDate dayFirst(c, b, a), monthFirst(c, a, b);
        if (sep == QLatin1Char('/') && monthBeforeDay(locale))
            candidates << monthFirst << dayFirst;
        else if (sep == QLatin1Char('/'))
            candidates << dayFirst << monthFirst;
        else
            candidates << dayFirst;
    }
    QDate date;
    for (const QDate &d : candidates)
        if (d.isValid()) {
            date = d;
            break;
        }
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.hasCaptured(5)) {
        int hour = m.captured(5).toInt();
        if (m.hasCaptured(8)) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            hour = hour % 12 + (m.captured(8).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0 ? 12 : 0);
        }
        time = QTime(hour, m.captured(6).toInt(), m.hasCaptured(7) ? m.captured(7).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

bool roundTrips(const QString &text, const QDateTime &dt, const QLocale &locale)
{
    if (!ansi::canEncode(text))
        return false;
    const auto back = parseWith(text, locale);
    if (!back)
        return false;
    const QDateTime want = dt.isValid() ? dt : QDateTime(datetext::zeroDate(), QTime(0, 0));
    const QDateTime got = *back;
    return got.date() == want.date() && got.time().hour() == want.time().hour()
           && got.time().minute() == want.time().minute()
           && got.time().second() == want.time().second();
}

} // namespace

namespace datetext {

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

QString dateFormat(const QLocale &locale)
{
    return formatsOf(locale).date;
}

QString timeFormat(const QLocale &locale)
{
    return formatsOf(locale).time;
}

QString format(const QDateTime &dt, const QLocale &locale)
{
    const QString text = plainBlanks(joined(dt, locale));
    // A locale whose digits or words Windows-1252 cannot hold would make the file
    // unreadable; such a locale writes the en-US form, which every machine reads back.
    if (roundTrips(text, dt, locale))
        return text;
    return joined(dt, usLocale());
}

std::optional<QDateTime> parse(QStringView text, const QLocale &locale)
{
    std::optional<QDateTime> dt = parseWith(text, locale);
    if (!dt)
        dt = parseWith(text, usLocale());
    if (!dt)
        dt = parseIso(text);
    if (!dt)
        dt = parseNumeric(text, locale);
    if (!dt)
        return std::nullopt;
    if (dt->date() == zeroDate() && dt->time() == QTime(0, 0))
        return QDateTime();
    return dt;
}

} // namespace datetext
