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

QDate zeroDate();

// The date format used for a locale (short form, year widened to four digits).
QString dateFormat(const QLocale &locale);
// The time format used for a locale (long form without the time zone).
QString timeFormat(const QLocale &locale);

QString format(const QDateTime &dt, const QLocale &locale = QLocale());

// Reads what format() writes under this locale, then the en-US form, then ISO 8601
// ("yyyy-MM-ddTHH:mm:ss" or with a blank), then the numeric forms other locales write:
// day.month.year, day/month/year (or month/day/year where the user's locale puts the
// month first), day-month-year and year/month/day, with a time of 24 hours. A date alone is midnight of that day; a time
// alone lies on the zero day; the zero date-time itself reads as unset (invalid).
std::optional<QDateTime> parse(QStringView text, const QLocale &locale = QLocale());

} // namespace datetext
