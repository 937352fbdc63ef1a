// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// Date and time as text, the way class files, personality files and the properties
// dialog show them: the locale's short date with a four-digit year, one blank, the
// locale's long time without its time zone (12/6/1998 9:05:31 PM under en_US).
//
// An invalid QDateTime is the unset ("zero") date-time: 30 December 1899 at midnight.
// A date-time on that zero day writes its time alone; one at exactly midnight writes its
// date alone; the zero date-time itself writes the time alone (12:00:00 AM).
namespace datetext {

// The forms dates are written in: a locale's words and forms, with the short date the
// user may have set in place of the locale's own (Windows lets them; QLocale::system()
// there already carries it).
struct Style {
    Style(const QLocale &l = QLocale()) : locale(l) {} // NOLINT: a locale is a style of its own
    Style(const QLocale &l, const QString &ownShortDate) : locale(l), shortDate(ownShortDate) {}
    QLocale locale;
    QString shortDate; // empty: the locale's own
};

QDate zeroDate();

// The date format used for a style (short form, year widened to four digits).
QString dateFormat(const Style &style);
// The time format used for a style (long form without the time zone).
QString timeFormat(const Style &style);

QString format(const QDateTime &dt, const Style &style = Style());
// The same text as Qt's own date writer makes it: format() writes the fields it knows
// itself and leaves the rest to that writer. For the tests that hold the two together.
QString formatByQt(const QDateTime &dt, const Style &style = Style());

// Reads, in this order:
//  - the style's own form, exactly as format() writes it (for a style whose words the
//    8-bit file cannot hold, the en-US form that format() writes in its place);
//  - ISO 8601 ("yyyy-MM-ddTHH:mm:ss" or with a blank);
//  - the forms other locales write, with a time of 24 hours or of 12 with AM/PM: numeric
//    dates (year first; day.month.year and day-month-year, which every locale writes day
//    first; day/month/year or month/day/year) and dates with a month name, English or
//    the style's locale's.
// A date in another locale's form whose day and month could be either way round (4/3/2026)
// is not read: nullopt, so that the caller keeps the text as written rather than a date
// with its day and month swapped. A date alone is midnight of that day; a time alone lies
// on the zero day; the zero date-time itself reads as unset (invalid).
std::optional<QDateTime> parse(QStringView text, const Style &style = Style());

} // namespace datetext
