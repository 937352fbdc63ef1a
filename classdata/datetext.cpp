#include "datetext.h"

#include "ansitext.h"

#include <QRegularExpression>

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

// True when the text survives the 8-bit file and reads back as the same date-time.
bool roundTrips(const QString &text, const QDateTime &dt, const QLocale &locale);

std::optional<QDateTime> parseWith(QStringView text, const QLocale &locale)
{
    const QString s = text.trimmed().toString();
    if (s.isEmpty())
        return std::nullopt;
    const QString df = datetext::dateFormat(locale);
    const QString tf = datetext::timeFormat(locale);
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
    QString f = plainBlanks(locale.dateFormat(QLocale::ShortFormat));
    // A two-digit year would read back in the 1900s: widen it.
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return f;
}

QString timeFormat(const QLocale &locale)
{
    QString f = plainBlanks(locale.timeFormat(QLocale::LongFormat));
    // Drop the time-zone field with the blanks or brackets around it: times are local.
    f.remove(QRegularExpression(QStringLiteral("\\s*\\(t+\\)|\\s*\\bt+\\b")));
    return f.trimmed();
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
        return std::nullopt;
    if (dt->date() == zeroDate() && dt->time() == QTime(0, 0))
        return QDateTime();
    return dt;
}

} // namespace datetext
