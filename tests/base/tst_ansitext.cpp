// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1252 text that the editor's files and the checker's files.dat share.
#include "ansitext.h"

#include <QTest>

class TestAnsiText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyByteRoundTrips();
    void highBytesAreWindows1252();
    void encodesWhatItCannotHoldAsQuestionMarks();
    void decodesHighBytesAnywhereInALine();
    void decodeIntoAsDecode();
    void encodedSizeCountsWhatEncodeMakes_data();
    void encodedSizeCountsWhatEncodeMakes();
};

void TestAnsiText::everyByteRoundTrips()
{
    QByteArray all(256, 0);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = ansi::decode(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(ansi::encode(text), all);
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x81), QChar(0x81));
    QCOMPARE(text.at(0x92), QChar(0x2019));
    QCOMPARE(text.at(0x9F), QChar(0x0178));
    QCOMPARE(text.at(0xE9), QChar(0xE9));
    QVERIFY(ansi::canEncode(text));
}

// 0x80 to 0x9F as Windows writes them; the five free bytes are the C1 controls.
void TestAnsiText::highBytesAreWindows1252()
{
    QByteArray high;
    for (int b = 0x80; b < 0xA0; ++b)
        high.append(char(b));
    QCOMPARE(ansi::decode(high),
             QString::fromUtf16(u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039"
                                u"\u0152\u008D\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                                u"\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178"));
}

void TestAnsiText::encodesWhatItCannotHoldAsQuestionMarks()
{
    const QString s = QStringLiteral("a\u4e2d\u00e9\U0001F600\u0100");
    QCOMPARE(ansi::encode(s), QByteArray("a?\xe9??"));
    QVERIFY(!ansi::canEncode(s));
    QVERIFY(ansi::canEncode(QStringLiteral("\u201cquoted\u201d \u2122")));
}

// A line is read eight bytes at a time: a byte of 0x80 to 0x9F is mapped wherever it stands,
// in a word, across the words or in the short tail, and the bytes around it stay as they are.
void TestAnsiText::decodesHighBytesAnywhereInALine()
{
    QCOMPARE(ansi::decode(QByteArrayView()), QString());
    QVERIFY(!ansi::decode(QByteArrayView()).isNull());
    for (int size = 1; size <= 20; ++size)
        for (int at = 0; at < size; ++at)
            for (const auto &[byte, ch] : {std::pair{'\x80', u'\u20AC'}, std::pair{'\x9F', u'\u0178'}}) {
                QByteArray bytes(size, 'x');
                bytes[at] = byte;
                QString want(size, QLatin1Char('x'));
                want[at] = QChar(ch);
                if (at + 1 < size) { // Latin-1 beside it stays Latin-1
                    bytes[at + 1] = '\xE9';
                    want[at + 1] = QChar(0xE9);
                }
                QCOMPARE(ansi::decode(bytes), want);
            }
}

// A line decoded into a string that held a longer line, or a shorter one, is what decode()
// makes of it: every byte, in both encodings of a file.
void TestAnsiText::decodeIntoAsDecode()
{
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every += char(b);
    const QList<QByteArray> lines = {every, "", "param 02: 5", QByteArray("\xE2\x82\xAC \x80\x9F\xFF"), every.left(3), ""};
    for (const ansi::FileText encoding : {ansi::FileText{false, 0}, ansi::FileText{true, 3}}) {
        QString reused;
        for (const QByteArray &line : lines) {
            encoding.decodeInto(reused, line);
            QCOMPARE(reused, encoding.decode(line));
            QCOMPARE(reused.isNull(), encoding.decode(line).isNull());
        }
    }
}

// The size is counted without encoding: a pair of surrogates is one byte, a lone one (either
// half, in any order) a byte of its own.
void TestAnsiText::encodedSizeCountsWhatEncodeMakes_data()
{
    QTest::addColumn<QString>("text");
    const char16_t hi = 0xD83D, lo = 0xDE00;
    auto units = [](std::initializer_list<char16_t> u) { return QString::fromUtf16(u.begin(), qsizetype(u.size())); };
    QTest::newRow("empty") << QString();
    QTest::newRow("plain and high bytes") << QStringLiteral("a\u20ac\u00e9\u4e2d");
    QTest::newRow("pair") << units({hi, lo});
    QTest::newRow("pairs side by side") << units({hi, lo, hi, lo, u'x'});
    QTest::newRow("high then pair") << units({hi, hi, lo});
    QTest::newRow("low then high") << units({lo, hi});
    QTest::newRow("high at the end") << units({u'a', hi});
    QTest::newRow("low at the start") << units({lo, u'a', hi, lo});
}

void TestAnsiText::encodedSizeCountsWhatEncodeMakes()
{
    QFETCH(QString, text);
    QCOMPARE(ansi::encodedSize(text), ansi::encode(text).size());
}

QTEST_APPLESS_MAIN(TestAnsiText)
#include "tst_ansitext.moc"
