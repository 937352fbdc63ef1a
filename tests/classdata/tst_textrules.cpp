// SPDX-License-Identifier: GPL-3.0-or-later
#include "ansitext.h"
#include "datetext.h"
#include "numtext.h"
#include "paths.h"

#include <QTest>

class TestTextRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void usDateTextMatchesWindows();
    void datesRoundTrip_data();
    void datesRoundTrip();
    void readsForeignDateForms();
    void datesBetweenLocales();
    void writesDatesAsQtDoes();
    void readsIsoAsQtDoes_data();
    void readsIsoAsQtDoes();
    void twoDecimals_data();
    void twoDecimals();
    void countProblem_data();
    void countProblem();
    void roundedInteger_data();
    void roundedInteger();
    void pathHelpers();
    void pathsOfEachPlatform_data();
    void pathsOfEachPlatform();
};

void TestTextRules::usDateTextMatchesWindows()
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(datetext::format(QDateTime(QDate(1998, 12, 6), QTime(21, 5, 31)), us),
             QStringLiteral("12/6/1998 9:05:31 PM"));
    QCOMPARE(datetext::format(QDateTime(QDate(2001, 1, 2), QTime(0, 0)), us), QStringLiteral("1/2/2001"));
    QCOMPARE(datetext::format(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1)), us),
             QStringLiteral("1/2/2001 12:00:01 AM"));
    QCOMPARE(datetext::format(QDateTime(), us), QStringLiteral("12:00:00 AM"));
    QCOMPARE(datetext::format(QDateTime(datetext::zeroDate(), QTime(13, 0)), us), QStringLiteral("1:00:00 PM"));
}

void TestTextRules::datesRoundTrip_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("when");
    const QList<QDateTime> moments = {
        QDateTime(QDate(1998, 12, 6), QTime(21, 5, 31)), QDateTime(QDate(2030, 7, 14), QTime(0, 0)),
        QDateTime(QDate(1905, 2, 28), QTime(12, 0, 59)), QDateTime(datetext::zeroDate(), QTime(8, 30)),
        QDateTime(QDate(2099, 11, 30), QTime(23, 59, 59))};
    const QList<QLocale> locales = {QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany),
                                    QLocale(QLocale::French, QLocale::France),
                                    QLocale(QLocale::English, QLocale::UnitedKingdom),
                                    QLocale(QLocale::Japanese, QLocale::Japan),
                                    QLocale(QLocale::Russian, QLocale::Russia), QLocale::c()};
    for (const QLocale &l : locales)
        for (const QDateTime &m : moments)
            QTest::addRow("%s %s", qPrintable(l.name()), qPrintable(m.toString(Qt::ISODate)))
                << l << m;
}

void TestTextRules::datesRoundTrip()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, when);
    const QString text = datetext::format(when, locale);
    QVERIFY2(ansi::canEncode(text), qPrintable(text)); // it goes into an 8-bit file
    const auto back = datetext::parse(ansi::decode(ansi::encode(text)), locale);
    QVERIFY2(back.has_value(), qPrintable(text));
    QCOMPARE(*back, when);
    // A four-digit year, so nothing reads back a century off.
    if (when.date() != datetext::zeroDate())
        QVERIFY2(text.contains(QString::number(when.date().year())), qPrintable(text));
}

void TestTextRules::readsForeignDateForms()
{
    const QLocale de(QLocale::German, QLocale::Germany);
    const QDateTime want(QDate(1998, 12, 6), QTime(21, 5, 31));
    QCOMPARE(datetext::parse(u"12/16/1998 9:05:31 PM", de), want.addDays(10)); // written on a US machine
    QVERIFY(!datetext::parse(u"12/6/1998 9:05:31 PM", de).has_value());        // 12 June or 6 December
    QCOMPARE(datetext::parse(u"1998-12-06T21:05:31", de), want);
    QCOMPARE(datetext::parse(u"1998-12-06 21:05:31", de), want);
    QCOMPARE(datetext::parse(u" 12/16/1998 ", de), QDateTime(QDate(1998, 12, 16), QTime(0, 0)));
    QVERIFY(!datetext::parse(u"12:00:00 AM", QLocale(QLocale::English, QLocale::UnitedStates))->isValid());
    QVERIFY(!datetext::parse(u"", de).has_value());
    QVERIFY(!datetext::parse(u"soon", de).has_value());
    // Years that four digits cannot hold are kept as written.
    for (const char16_t *far : {u"-1998-12-06T21:05:31", u"-0001-01-01", u"+10000-01-01 00:00:00"})
        for (const QLocale &l : {QLocale::c(), de})
            QVERIFY2(!datetext::parse(far, l).has_value(), qPrintable(QString::fromUtf16(far)));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (const char16_t *bad : {u"13/45/1998", u"2/30/1998", u"12/6/1998 13:05:31 PM",
                                u"12/6/1998 9:65:31 PM", u"12/6/1998  9:05:31 PM", u"12/6/1998 24:05:31",
                                u"12/6/1998 9:05:31 PMX", u"1/2"})
        QVERIFY2(!datetext::parse(bad, us).has_value(), qPrintable(QString::fromUtf16(bad)));
    // Noon and midnight of the twelve-hour clock; letter case of AM/PM does not matter.
    QCOMPARE(datetext::parse(u"1/2/2003 12:00:01 PM", us), QDateTime(QDate(2003, 1, 2), QTime(12, 0, 1)));
    QCOMPARE(datetext::parse(u"1/2/2003 12:00:01 am", us), QDateTime(QDate(2003, 1, 2), QTime(0, 0, 1)));
    // Month names, as the C locale writes them.
    QCOMPARE(datetext::parse(u"6 Dec 1998 21:05:31", QLocale::c()), want);

    // The forms of other locales, read under any locale; where day and month could be either
    // way round, only the reader's own form is read.
    const QLocale fr(QLocale::French, QLocale::France), ja(QLocale::Japanese, QLocale::Japan);
    const QDate june12(1998, 6, 12);
    const struct {
        const char16_t *text;
        QDateTime want;
        QList<QLocale> under;
    } forms[] = {
        {u"06.12.1998 21:05:31", want, {QLocale::c(), us, fr, ja, de}},
        {u"6.12.1998 21.05.31", want, {QLocale::c(), us, fr, ja}},
        {u"06/12/1998 21:05:31", want, {fr}},
        {u"6/12/1998 9:05:31 PM", QDateTime(june12, QTime(21, 5, 31)), {us}},
        {u"13/12/1998 21:05:31", QDateTime(QDate(1998, 12, 13), QTime(21, 5, 31)), {us, fr}},
        {u"12/13/1998 21:05:31", QDateTime(QDate(1998, 12, 13), QTime(21, 5, 31)), {us, fr, de}},
        {u"06/06/1998 9:05:31 PM", QDateTime(QDate(1998, 6, 6), QTime(21, 5, 31)), {fr, de}},
        {u"1998/12/06 21:05:31", want, {QLocale::c(), us, fr, ja, de}},
        {u"1998/12/06", QDateTime(QDate(1998, 12, 6), QTime(0, 0)), {us, fr}},
        {u"6-12-1998 21:05", QDateTime(QDate(1998, 12, 6), QTime(21, 5)), {us, fr}},
        {u"1998. 12. 06. 21:05:31", want, {us, fr}},
        {u"16/12/1998 9:05:31 p.m.", want.addDays(10), {us, fr}},
        {u"1998-12-6 9:05:31 PM", want, {us, fr, de}},
        {u"06-Dec-1998 21:05:31", want, {QLocale::c(), us, fr, ja, de}},
        {u"Dec 6, 1998 9:05:31 PM", want, {QLocale::c(), us, fr, ja, de}},
        {u"6 December 1998", QDateTime(QDate(1998, 12, 6), QTime(0, 0)), {us, de}},
        {u"6. Dezember 1998 21:05:31", want, {de}},
        {u"06-d\u00e9c.-1998 21:05:31", want, {fr}},
        {u"6 juin 1998 21:05:31", QDateTime(june12.addDays(-6), QTime(21, 5, 31)), {fr}},
    };
    for (const auto &f : forms)
        for (const QLocale &l : f.under)
            QVERIFY2(datetext::parse(f.text, l) == f.want,
                     qPrintable(QString::fromUtf16(f.text) + QStringLiteral(" under ") + l.name()));
    for (const char16_t *bad : {u"31.02.1998", u"06.12.98 21:05:31", u"06.12/1998", u"1998-13-06", u"06.12.1998 25:00",
                                u"04/03/2026 1:02:03 PM", u"6 Dezember 1998", u"6 Dec Jan 1998", u"Dec 1998",
                                u"6 Dec 1998 1998", u"30 Feb 1998"})
        QVERIFY2(!datetext::parse(bad, fr).has_value(), qPrintable(QString::fromUtf16(bad)));
}

// A class file travels between machines: whatever one locale (with the short date its user
// may have set) writes, every other reads as the same date or keeps as written, never with
// day and month swapped. The one exception is no choice: a text that is the reader's own
// form of another date, because both write the same forms with day and month the other
// way round (and, for a date alone, any clock), is read as the reader writes it.
void TestTextRules::datesBetweenLocales()
{
    using datetext::Style;
    const QLocale us(QLocale::English, QLocale::UnitedStates), gb(QLocale::English, QLocale::UnitedKingdom),
        de(QLocale::German, QLocale::Germany), fr(QLocale::French, QLocale::France),
        ru(QLocale::Russian, QLocale::Russia), ja(QLocale::Japanese, QLocale::Japan);
    const QString dmy = QStringLiteral("d/M/yy"), iso = QStringLiteral("yyyy-MM-dd"),
                  named = QStringLiteral("dd-MMM-yyyy");
    const QList<Style> styles = {us, gb, de, fr, ru, ja,
                                 Style(us, dmy), Style(gb, dmy), Style(de, dmy), Style(ru, dmy),
                                 Style(us, iso), Style(de, iso), Style(ja, iso),
                                 Style(us, named), Style(gb, named), Style(de, named), Style(fr, named),
                                 Style(ru, named)};
    const QDateTime unambiguous(QDate(2026, 12, 20), QTime(18, 42, 7));
    const QList<QDateTime> moments = {QDateTime(QDate(2026, 3, 4), QTime(13, 2, 3)), // 4 March or 3 April
                                      QDateTime(QDate(2026, 3, 4), QTime(0, 0)),     // the date alone
                                      QDateTime(QDate(2026, 11, 12), QTime(7, 8, 9)),
                                      QDateTime(QDate(2026, 3, 3), QTime(9, 5)), unambiguous};
    auto name = [](const Style &s) { return s.locale.name() + QLatin1Char(' ') + datetext::dateFormat(s); };
    auto swapped = [](QString f) {
        f.replace(QLatin1Char('d'), QLatin1Char('#')).replace(QLatin1Char('M'), QLatin1Char('d'));
        return f.replace(QLatin1Char('#'), QLatin1Char('M'));
    };
    // A locale whose words the file cannot hold writes and reads the en-US form instead.
    auto effective = [&](const Style &s) {
        return datetext::format(unambiguous, s) == datetext::format(unambiguous, us) ? Style(us) : s;
    };
    int kept = 0;
    for (const Style &writer : styles) {
        for (const Style &reader : styles) {
            for (const QDateTime &when : moments) {
                const QString text = ansi::decode(ansi::encode(datetext::format(when, writer)));
                const auto got = datetext::parse(text, reader);
                const QString where = text + QStringLiteral(" from ") + name(writer) + QStringLiteral(" under ")
                                      + name(reader);
                if (!got) {
                    ++kept;
                    // Read back by its own writer, and a date that only one way round can
                    // be, unless written in month names the reader does not know.
                    QVERIFY2(name(writer) != name(reader), qPrintable(where));
                    const bool foreignNames = datetext::dateFormat(writer).contains(QLatin1String("MMM"))
                                              && !datetext::format(when, writer).contains(QLatin1Char('/'))
                                              && writer.locale.language() != QLocale::English
                                              && writer.locale.language() != reader.locale.language();
                    QVERIFY2(when != unambiguous || foreignNames, qPrintable(where));
                    continue;
                }
                if (*got == when)
                    continue;
                const Style wrote = effective(writer), reads = effective(reader);
                QVERIFY2(datetext::format(*got, reader) == text
                             && swapped(datetext::dateFormat(reads)) == datetext::dateFormat(wrote)
                             && (datetext::timeFormat(reads) == datetext::timeFormat(wrote)
                                 || when.time() == QTime(0, 0)), // a date alone shows no clock
                         qPrintable(where + QStringLiteral(" read as ") + got->toString(Qt::ISODate)));
            }
        }
    }
    QVERIFY(kept > 0); // the ambiguous dates of other forms were there to keep
}

// The date writer writes the fields it knows itself: its text is Qt's, to the character,
// in every locale Qt has (and the system's), for the short dates a user may set, at the
// times of day where the forms differ (midnight, noon, one hour each side) and on days whose
// names and numbers take one digit or two, in years of one to four digits.
void TestTextRules::writesDatesAsQtDoes()
{
    QList<datetext::Style> styles;
    for (const QLocale &l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        styles << datetext::Style(l);
    styles << datetext::Style(QLocale::system());
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    for (const QString &own : {QStringLiteral("d/M/yy"), QStringLiteral("dd-MMM-yyyy"), QStringLiteral("dddd, MMMM d, yyyy"),
                               QStringLiteral("yyyy-MM-dd"), QStringLiteral("ddd d.M.yyyy"), QStringLiteral("d'.'M'.'yyyy"),
                               QStringLiteral("yyyyy/M/d"), QStringLiteral("dd.MM.yyyy hh")})
        for (const QLocale &l : {us, de})
            styles << datetext::Style(l, own);
    const QList<QDateTime> moments = {
        QDateTime(),
        QDateTime(datetext::zeroDate(), QTime(13, 5, 9)),
        QDateTime(QDate(1998, 12, 6), QTime(21, 5, 31)),
        QDateTime(QDate(2026, 1, 2), QTime(0, 0)),
        QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1)),
        QDateTime(QDate(2026, 3, 14), QTime(0, 59, 59)),
        QDateTime(QDate(2026, 5, 31), QTime(11, 59, 59)),
        QDateTime(QDate(2026, 7, 4), QTime(12, 0)),
        QDateTime(QDate(2026, 9, 10), QTime(12, 30, 45)),
        QDateTime(QDate(2026, 10, 25), QTime(13, 1, 2)),
        QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59, 999)),
        QDateTime(QDate(7, 2, 3), QTime(4, 5, 6)),
        QDateTime(QDate(987, 6, 5), QTime(16, 7, 8)),
        QDateTime(QDate(9999, 12, 31), QTime(18, 0)),
    };
    int written = 0;
    for (const datetext::Style &style : styles) {
        for (const QDateTime &when : moments) {
            const QString quick = datetext::format(when, style), qt = datetext::formatByQt(when, style);
            QVERIFY2(quick == qt, qPrintable(style.locale.name() + QLatin1Char(' ') + datetext::dateFormat(style)
                                              + QLatin1Char(' ') + datetext::timeFormat(style) + QStringLiteral(": ")
                                              + quick + QStringLiteral(" against ") + qt));
            written += !qt.isEmpty();
        }
    }
    QCOMPARE(written, styles.size() * moments.size());
}

void TestTextRules::readsIsoAsQtDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::newRow("date and time") << "2026-12-20 18:42:07" << true;
    QTest::newRow("with T") << "2026-12-20T18:42:07" << true;
    QTest::newRow("date alone") << "2026-12-20" << true;
    QTest::newRow("midnight") << "2026-12-20 00:00:00" << true;
    QTest::newRow("leap day") << "2024-02-29 23:59:59" << true;
    QTest::newRow("first year") << "0001-01-01 00:00:01" << true;
    QTest::newRow("last year") << "9999-12-31 23:59:59" << true;
    QTest::newRow("no such day") << "2026-02-29 12:00:00" << false;
    QTest::newRow("no such month") << "2026-13-01" << false;
    QTest::newRow("hour 24") << "2026-12-20 24:00:00" << false;
    QTest::newRow("second 60") << "2026-12-20 12:00:60" << false;
    QTest::newRow("other separator") << "2026-12-20_12:00:00" << false;
    QTest::newRow("digit past ASCII") << QString::fromUtf16(u"2026-12-2\u0660 12:00:00") << false;
}

// ISO dates as class files of other programs hold them read exactly as Qt's own reader of
// these forms reads them.
void TestTextRules::readsIsoAsQtDoes()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QDateTime qt;
    for (const char *f : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"})
        if (!qt.isValid())
            qt = QDateTime::fromString(text, QLatin1String(f));
    QCOMPARE(qt.isValid(), read);
    for (const QLocale &l : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::German, QLocale::Germany)}) {
        const auto got = datetext::parse(text, l);
        QCOMPARE(got.has_value(), read);
        if (got) {
            QCOMPARE(*got, qt);
            QCOMPARE(got->timeSpec(), qt.timeSpec());
        }
    }
}

void TestTextRules::twoDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("want"); // empty: not a number
    QTest::newRow("integer") << "2" << "2.00";
    QTest::newRow("one decimal") << "1.5" << "1.50";
    QTest::newRow("half away from zero") << "2.675" << "2.68";
    QTest::newRow("negative half") << "-2.675" << "-2.68";
    QTest::newRow("below half") << "0.004" << "0.00";
    QTest::newRow("negative to zero") << "-0.004" << "0.00";
    QTest::newRow("leading point") << ".5" << "0.50";
    QTest::newRow("trailing point") << "3." << "3.00";
    QTest::newRow("blanks") << "  7.125  " << "7.13";
    QTest::newRow("plus") << "+1" << "1.00";
    QTest::newRow("decimal comma") << "1,25" << "1.25";
    QTest::newRow("exponent") << "1.5e2" << "150.00";
    QTest::newRow("negative exponent") << "125E-3" << "0.13";
    QTest::newRow("carry") << "9.995" << "10.00";
    QTest::newRow("leading zeros") << "007" << "7.00";
    QTest::newRow("large") << "123456789012345678901234567890" << "123456789012345678901234567890.00";
    // Plain digits take a quicker road; these are its edges.
    QTest::newRow("zero") << "0" << "0.00";
    QTest::newRow("zeros") << "000.000" << "0.00";
    QTest::newRow("zeros that round up") << "000.005" << "0.01";
    QTest::newRow("comma half") << "0,125" << "0.13";
    QTest::newRow("carry to one") << "0.995" << "1.00";
    QTest::newRow("carry through nines") << "99.999" << "100.00";
    QTest::newRow("below half after five") << "1.2349999" << "1.23";
    QTest::newRow("five then digits") << "1.2350001" << "1.24";
    QTest::newRow("leading comma") << ",5" << "0.50";
    QTest::newRow("trailing comma") << "12," << "12.00";
    QTest::newRow("point alone") << "." << "";
    QTest::newRow("comma alone") << "," << "";
    QTest::newRow("point and comma") << "1.5,0" << "";
    QTest::newRow("digit past ASCII") << QString::fromUtf16(u"1\u0661") << "";
    QTest::newRow("64 characters") << QString(60, QLatin1Char('9')) + ".995" << "1" + QString(60, QLatin1Char('0')) + ".00";
    QTest::newRow("65 characters") << QString(61, QLatin1Char('9')) + ".995" << "1" + QString(61, QLatin1Char('0')) + ".00";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "  " << "";
    QTest::newRow("text") << "abc" << "";
    QTest::newRow("two points") << "1.2.3" << "";
    QTest::newRow("grouping") << "1,000.5" << "";
    QTest::newRow("lone sign") << "-" << "";
    QTest::newRow("bad exponent") << "1e" << "";
    QTest::newRow("huge exponent") << "1e999999999" << "";
    // At the limit of digits before the point, counted on what is written: what the rule
    // gives, it takes back.
    const QString nines(309, QLatin1Char('9'));
    QTest::newRow("309 digits") << nines << nines + ".00";
    QTest::newRow("309 digits that round up") << nines + ".995" << "";
    QTest::newRow("309 digits just below") << nines + ".994" << nines + ".99";
    QTest::newRow("310 digits") << "1" + QString(309, QLatin1Char('0')) << "";
    QTest::newRow("exponent to 309 digits") << "1e308" << "1" + QString(308, QLatin1Char('0')) + ".00";
    QTest::newRow("exponent to 310 digits") << "1e309" << "";
}

void TestTextRules::twoDecimals()
{
    QFETCH(QString, text);
    QFETCH(QString, want);
    const auto got = numtext::twoDecimals(text);
    if (want.isEmpty())
        QVERIFY2(!got.has_value(), qPrintable(got.value_or(QString())));
    else
        QCOMPARE(got.value_or(QStringLiteral("<none>")), want);
    // A blank in front makes no difference, and it takes the general reader past the
    // quicker one for plain digits: both give the same.
    QCOMPARE(numtext::twoDecimals(QLatin1Char(' ') + text), got);
    // The quicker reader's bytes, where it reads the text, are the same number.
    char plain[numtext::kPlainOut];
    if (const qsizetype n = numtext::plainTwoDecimals(text, plain))
        QCOMPARE(std::optional<QString>(QString::fromLatin1(plain, n)), got);
    // Every number written reads back as itself.
    if (got)
        QCOMPARE(numtext::twoDecimals(*got).value_or(QStringLiteral("<none>")), *got);
}

void TestTextRules::countProblem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("want"); // empty: a count as the game reads it
    QTest::newRow("zero") << "0" << "";
    QTest::newRow("plain") << "150" << "";
    QTest::newRow("leading zeros") << "007" << "";
    QTest::newRow("nine digits") << "999999999" << "";
    QTest::newRow("largest") << "2147483647" << "";
    QTest::newRow("past the largest") << "2147483648" << "is more than the largest count, 2147483647";
    QTest::newRow("fraction") << "1.5" << "";
    QTest::newRow("fraction rounds past the largest") << "2147483647.995"
                                                      << "is more than the largest count, 2147483647";
    QTest::newRow("below zero") << "-5" << "is below zero";
    QTest::newRow("sign") << "+5" << "is not written as the game reads numbers (5.00 would be)";
    QTest::newRow("comma") << "1,5" << "is not written as the game reads numbers (1.50 would be)";
    QTest::newRow("word") << "lots" << "is not a number";
    QTest::newRow("digit past ASCII") << QString::fromUtf16(u"\u0661") << "is not a number";
}

void TestTextRules::countProblem()
{
    QFETCH(QString, text);
    QFETCH(QString, want);
    const auto got = numtext::countProblem(text);
    QCOMPARE(got.value_or(QString()), want);
    // Blanks around a count are allowed; one in front takes the general readers past the
    // quicker road for plain digits: both give the same.
    QCOMPARE(numtext::countProblem(QLatin1Char(' ') + text), got);
}

void TestTextRules::roundedInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("want");
    QTest::addColumn<bool>("ok");
    QTest::newRow("padded") << " 3 " << qint64(3) << true;
    QTest::newRow("negative") << "-1" << qint64(-1) << true;
    QTest::newRow("half even 0.5") << "0.5" << qint64(0) << true;
    QTest::newRow("half even 1.5") << "1.5" << qint64(2) << true;
    QTest::newRow("half even -2.5") << "-2.5" << qint64(-2) << true;
    QTest::newRow("above half") << "2.51" << qint64(3) << true;
    QTest::newRow("text") << "x" << qint64(0) << false;
    QTest::newRow("empty") << "" << qint64(0) << false;
    // Positions as the program writes them take a quicker road; these are its edges.
    QTest::newRow("tabs") << "\t12\t" << qint64(12) << true;
    QTest::newRow("leading zeros") << "007" << qint64(7) << true;
    QTest::newRow("nine digits") << "999999999" << qint64(999999999) << true;
    QTest::newRow("ten digits") << "1234567890" << qint64(1234567890) << true;
    QTest::newRow("blank inside") << "1 2" << qint64(0) << false;
    QTest::newRow("blanks alone") << "  " << qint64(0) << false;
    QTest::newRow("digit past ASCII") << QString::fromUtf16(u"\u0661") << qint64(0) << false;
}

void TestTextRules::roundedInteger()
{
    QFETCH(QString, text);
    QFETCH(qint64, want);
    QFETCH(bool, ok);
    const auto got = numtext::roundedInteger(text);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, want);
    // A plus sign takes the general reader past the quicker one: both give the same.
    if (!text.contains(QLatin1Char('-')) && !text.trimmed().isEmpty())
        QCOMPARE(numtext::roundedInteger(QLatin1Char('+') + text.trimmed()), got);
}

void TestTextRules::pathHelpers()
{
    const QString sep = mdlQN::pathSeparator();
    const QString path = sep + QStringLiteral("home") + sep + QStringLiteral("kyle") + sep + QStringLiteral("sniper.qnf");
    QCOMPARE(mdlQN::GetFileTitle(path), QStringLiteral("sniper.qnf"));
    QCOMPARE(mdlQN::StripSuffix(path, QStringLiteral("sniper.qnf")),
             sep + QStringLiteral("home") + sep + QStringLiteral("kyle") + sep);
    QCOMPARE(mdlQN::GetFileTitle(QStringLiteral("plain.qnf")), QStringLiteral("plain.qnf"));
    QCOMPARE(mdlQN::GetFileTitle(path.left(path.size() - 10)), QString());
    QCOMPARE(mdlQN::StripSuffix(QStringLiteral("ab"), QStringLiteral("abc")), QString());
    QCOMPARE(mdlQN::baseName(QStringLiteral("sniper.qnf")), QStringLiteral("sniper"));
    QCOMPARE(mdlQN::baseName(QStringLiteral("a.q")), QStringLiteral("a.q"));
    // File names made from class names hold no separator or character Windows refuses.
    QCOMPARE(mdlQN::fileNameFrom(QStringLiteral("Foxtrot"), QStringLiteral("qnf")), QStringLiteral("Foxtrot.qnf"));
    // A run of them, with the blanks beside it, is one "_"; none is left at either end, nor
    // blanks or dots (a leading dot hides a file on Linux, Windows drops a trailing one).
    const struct {
        const char *title, *file;
    } names[] = {
        {"A/B\\C: *?\"<>|", "A_B_C.qnf"},
        {"Jedi/Sith: ..", "Jedi_Sith.qnf"},
        {"Sith : Lord", "Sith_Lord.qnf"},
        {"Dark  Lord_2", "Dark  Lord_2.qnf"},
        {"Jedi v2. . ", "Jedi v2.qnf"},
        {" ?. hidden\t", "hidden.qnf"},
        {" .. ", ""},
        {"/:*", ""},
    };
    for (const auto &n : names)
        QCOMPARE(mdlQN::fileNameFrom(QString::fromUtf8(n.title), QStringLiteral("qnf")), QString::fromUtf8(n.file));
}

// Whole paths as each platform writes them, with the title and the folder the rules give.
void TestTextRules::pathsOfEachPlatform_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    const struct {
        const char *name;
        const char *onLinux, *onWindows; // the path
        const char *title;
        const char *onLinuxFolder, *onWindowsFolder;
    } cases[] = {
        {"folder with blanks", "/home/kyle/My Classes/sniper.qnf", "C:\\Users\\Kyle\\My Classes\\sniper.qnf",
         "sniper.qnf", "/home/kyle/My Classes/", "C:\\Users\\Kyle\\My Classes\\"},
        {"root folder", "/sniper.qnf", "D:\\sniper.qnf", "sniper.qnf", "/", "D:\\"},
        {"network share", "//server/share/a.qnf", "\\\\server\\share\\a.qnf", "a.qnf", "//server/share/",
         "\\\\server\\share\\"},
        {"non-ASCII letters", "/home/kyle/Ünïcödé/Ω.qnf", "C:\\Spiele\\Ünïcödé\\Ω.qnf", "Ω.qnf",
         "/home/kyle/Ünïcödé/", "C:\\Spiele\\Ünïcödé\\"},
        // The other platform's separator is a letter of the name.
        {"other separator", "/c/a\\b.qnf", "C:\\c\\a/b.qnf", nullptr, "/c/", "C:\\c\\"},
    };
    for (const auto &c : cases) {
#ifdef Q_OS_WIN
        const char *path = c.onWindows, *folder = c.onWindowsFolder, *title = c.title ? c.title : "a/b.qnf";
#else
        const char *path = c.onLinux, *folder = c.onLinuxFolder, *title = c.title ? c.title : "a\\b.qnf";
#endif
        QTest::newRow(c.name) << QString::fromUtf8(path) << QString::fromUtf8(title) << QString::fromUtf8(folder);
    }
}

void TestTextRules::pathsOfEachPlatform()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QCOMPARE(mdlQN::GetFileTitle(path), title);
    QCOMPARE(mdlQN::StripSuffix(path, title), folder);
}

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
