// SPDX-License-Identifier: GPL-3.0-or-later
#include "ansitext.h"
#include "appinfo.h"
#include "openclass.h"
#include "classfile.h"
#include "datetext.h"
#include "perexport.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace testsupport;

namespace {

const QDateTime kCreated(QDate(1998, 12, 1), QTime(20, 15, 2));
const QDateTime kModified(QDate(1998, 12, 6), QTime(21, 5, 31));

DocState sampleDoc()
{
    DocState d;
    d.AuthName = d.LastAuthName = QStringLiteral("Sample Author");
    d.dtCreated = kCreated;
    d.dtMod = kModified;
    return d;
}

classfile::ChoiceSizes sizes(int weapons = 20, int items = 30, int maxValues = 8)
{
    return {weapons, items, maxValues};
}

QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Result<mdlOpenQNF::ClassFile> readBytes(const QByteArray &bytes,
                                        const classfile::ChoiceSizes &s = sizes())
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    return mdlOpenQNF::readClassFile(buf, QStringLiteral("sniper.qnf"), QStringLiteral("sniper.qnf"),
                                     s, us());
}

// A record with every field set to something that survives a round trip.
ClassRecord fullRecord()
{
    ClassRecord r;
    r.txtClsName = QStringLiteral("Sniper");
    r.txtClsVers = QStringLiteral("  2b ");
    r.txtClsDesc = {QStringLiteral("Long-range class."), QString(), QStringLiteral("  caf\u00e9 ")};
    r.txtParam00 = QStringLiteral("7");
    r.cmbDefWeap = 3;
    for (int i = 0; i < ClassRecord::kItems; ++i) {
        r.cmbItem[size_t(i)] = i % 3 == 0 ? -1 : i;
        r.txtNum[size_t(i)] = i % 2 ? QString::number(i * 5) : QString();
    }
    r.txtParam22 = QStringLiteral("1.5");
    r.txtParam28 = QStringLiteral(" 2 ");
    r.txtParam30 = QStringLiteral("0.25");
    r.txtParam34 = QStringLiteral("-3");
    r.cmbParam38 = 0;
    r.cmbParam39 = 19;
    r.txtParam40 = QStringLiteral("100");
    r.txtParam41 = QStringLiteral("1,5");
    for (int i = 0; i < ClassRecord::kMaxValues; ++i) {
        r.cmbInv[size_t(i)] = i == 2 ? -1 : 7 - i;
        r.txtMaxVal[size_t(i)] = QString::number(200 + i);
    }
    for (int i = 0; i < ClassRecord::kForcePowers; ++i)
        r.cmbFPVal[size_t(i)] = i % 6 - 1;
    return r;
}

} // namespace

class TestClassFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quickChoiceReadsAsDecodeChoice();
    void writesTheDocumentedExample();
    void writesANewClass();
    void textEncodings();
    void keepsMinimumManaOnLine82_data();
    void keepsMinimumManaOnLine82();
    void namesTextsTheFileCannotHold();
    void refusesLinesItCouldNotReadBack();
    void readsUtf8AfterAByteOrderMark();
    void roundTripsThroughABuffer();
    void readsWhatTheDecodersAllow();
    void decodeChoice_data();
    void decodeChoice();
    void rejectsMalformedFiles_data();
    void rejectsMalformedFiles();
    void savesAtomically();
    void opensWithItsOwnWeaponList();
    void keepsDatesItCannotRead();
    void shippedSamplesOpenSaveAndExport();
};

// A list position read from a line's bytes is what the general reader makes of the line's
// text; every line it does not take (or a position out of range) goes to that reader.
void TestClassFile::quickChoiceReadsAsDecodeChoice()
{
    const QList<QByteArray> lines = {" 0 ", " 5 ", "5", "  12  ", " 007 ", "0", " 00000 ", " 99 ", " 100 ", " 32767 ",
                                     " 32768 ", " 99999 ", " 123456 ", "Null", "null", "-1", " -1 ", "-0", "+3",
                                     " 1.5 ", " 2.5 ", "\t4\t", "", " ", "1 2", "x", "\xb9", " 3\xa0", "1e2"};
    int quick = 0;
    for (const QByteArray &line : lines) {
        for (const int size : {0, 1, 6, 100, 32768}) {
            const auto fast = mdlOpenQNF::quickChoice(line, size);
            const Result<int> general = mdlOpenQNF::decodeChoice(ansi::decode(line), size);
            const QByteArray where = "\"" + line + "\" in a list of " + QByteArray::number(size);
            if (fast) {
                ++quick;
                QVERIFY2(general.ok() && *general == *fast, where.constData());
            }
            // Only what the general reader takes, and each form the program writes.
            if (general.ok() && (line == "Null" || line == " 5 " || line == " 32767 ") )
                QVERIFY2(fast, where.constData());
        }
    }
    QVERIFY(quick > 20);
}

void TestClassFile::writesTheDocumentedExample()
{
    ClassRecord r;
    r.txtClsName = QStringLiteral("Sniper");
    r.txtClsVers = QStringLiteral("1");
    r.txtClsDesc[0] = QStringLiteral("Long-range class.");
    r.cmbDefWeap = 3;
    const QByteArray bytes = mdlSaveQNF::classFileBytes(r, sampleDoc(), us());

    QList<QByteArray> want = {"0.3", "Null", "Sample Author", "", "", "12/1/1998 8:15:02 PM",
                              "Sample Author", "", "", "12/6/1998 9:05:31 PM",
                              "Long-range class.", "", "", "Sniper", "1", "1", " 3 "};
    while (want.size() < classfile::kLines)
        want << "Null";
    QCOMPARE(bytes, crlf(want));
}

void TestClassFile::writesANewClass()
{
    const QDateTime now(QDate(2026, 3, 4), QTime(0, 0));
    DocState d = newClassState({QStringLiteral("Me"), QStringLiteral("me@example.org"),
                                QStringLiteral("example.org")}, now);
    const QList<QByteArray> lines = linesOf(mdlSaveQNF::classFileBytes(ClassRecord(), d, us()));
    QCOMPARE(lines.size(), classfile::kLines);
    for (const QByteArray &l : lines)
        QVERIFY2(l.endsWith('\r'), l.constData());
    QCOMPARE(lines[0], QByteArray("0.3\r"));
    QCOMPARE(lines[2], QByteArray("Me\r"));
    QCOMPARE(lines[3], QByteArray("me@example.org\r"));
    QCOMPARE(lines[5], QByteArray("3/4/2026\r")); // midnight: the date alone
    QCOMPARE(lines[6], QByteArray("Me\r"));
    for (int n = 11; n <= 15; ++n)
        QCOMPARE(lines[n - 1], QByteArray("\r"));
    QCOMPARE(lines[15], QByteArray("1\r"));
    for (int n = 17; n <= 81; ++n)
        QCOMPARE(lines[n - 1], QByteArray("Null\r"));
}

void TestClassFile::textEncodings()
{
    ClassRecord r;
    r.txtParam00.clear();                   // plain: an empty line, not "Null"
    r.txtNum[0] = QStringLiteral("  ");     // blanks are kept
    r.txtParam22 = QStringLiteral("Null");  // indistinguishable from empty
    r.txtClsName = QStringLiteral("Kyle \u20ac \u4e2d"); // euro fits Windows-1252, the rest becomes ?
    const QList<QByteArray> lines = linesOf(mdlSaveQNF::classFileBytes(r, sampleDoc(), us()));
    QCOMPARE(lines.size(), classfile::kLines);
    QCOMPARE(lines[15], QByteArray("\r"));
    QCOMPARE(lines[18], QByteArray("  \r"));
    QCOMPARE(lines[37], QByteArray("Null\r"));
    QCOMPARE(lines[13], QByteArray("Kyle \x80 ?\r"));
}

void TestClassFile::keepsMinimumManaOnLine82_data()
{
    QTest::addColumn<QString>("mana");
    QTest::newRow("none: the 81 lines") << QString();
    QTest::newRow("a number") << QStringLiteral("50");
    QTest::newRow("blanks kept") << QStringLiteral(" 7.5 ");
    QTest::newRow("Null is a text here") << QStringLiteral("Null");
    QTest::newRow("not a number yet") << QStringLiteral("lots");
}

void TestClassFile::keepsMinimumManaOnLine82()
{
    QFETCH(QString, mana);
    ClassRecord r = fullRecord();
    const QByteArray without = mdlSaveQNF::classFileBytes(r, sampleDoc(), us());
    r.txtParam120 = mana;
    const QByteArray bytes = mdlSaveQNF::classFileBytes(r, sampleDoc(), us());
    if (mana.isEmpty()) {
        QCOMPARE(bytes, without);
        QCOMPARE(linesOf(bytes).size(), classfile::kLines);
    } else {
        // The 81 lines as they were, and one more: readers of the 81 lines see no change.
        QCOMPARE(bytes, without + ansi::encode(mana) + "\r\n");
    }
    const auto back = readBytes(bytes);
    QVERIFY2(back.ok(), problemText(back).constData());
    QCOMPARE(back->rec, r);
    // Only line 82 is read; what follows it is not.
    const auto more = readBytes(bytes + (mana.isEmpty() ? "\r\n" : "") + "junk\r\n\x01\x02");
    QVERIFY2(more.ok(), problemText(more).constData());
    QCOMPARE(more->rec.txtParam120, mana);
}

void TestClassFile::namesTextsTheFileCannotHold()
{
    ClassRecord r;
    r.txtClsName = QStringLiteral("Null");
    r.txtClsDesc[1] = QStringLiteral("Null");
    r.txtParam00 = QStringLiteral("Null");
    r.txtNum[4] = QStringLiteral("Null");
    r.txtMaxVal[0] = QStringLiteral("Null");
    r.txtClsVers = QStringLiteral("null");      // another text: kept
    r.txtParam120 = QStringLiteral("Null");     // line 82 holds it as written
    QStringList found;
    for (const classfile::Loss &l : classfile::losses(r)) {
        QVERIFY(!l.refused);
        found << l.message();
    }
    QCOMPARE(found, (QStringList{
                        "General Info, Class Description, Line 2: the class file cannot hold the text \"Null\": it is read back as empty",
                        "General Info, Class Name: the class file cannot hold the text \"Null\": it is read back as empty",
                        "General Info, File Number: the class file cannot hold the text \"Null\": it is read back as 1",
                        "Inventory Number/Count Pairs, Group #5: the class file cannot hold the text \"Null\": it is read back as empty",
                        "Inventory and Max Values, Group #1: the class file cannot hold the text \"Null\": it is read back as empty",
                    }));
    // And what the messages say is what reading does.
    const auto back = readBytes(mdlSaveQNF::classFileBytes(r, sampleDoc(), us()));
    QVERIFY(back.ok());
    QCOMPARE(back->rec.txtClsName, QString());
    QCOMPARE(back->rec.txtParam00, QStringLiteral("1"));
    QCOMPARE(back->rec.txtParam120, QStringLiteral("Null"));
    QCOMPARE(back->rec.txtClsVers, QStringLiteral("null"));
}

void TestClassFile::refusesLinesItCouldNotReadBack()
{
    // The longest line the reader takes is written and read back; one byte more is refused
    // by both, the writer naming the field.
    for (const qsizetype size : {classfile::kMaxLine, classfile::kMaxLine + 1, qsizetype(5 * 1024 * 1024)}) {
        ClassRecord r;
        r.txtParam30 = QString(size, QLatin1Char('7'));
        const Result<QByteArray> bytes = mdlSaveQNF::classFile(r, sampleDoc(), us());
        QCOMPARE(readBytes(mdlSaveQNF::classFileBytes(r, sampleDoc(), us())).ok(), size <= classfile::kMaxLine);
        QCOMPARE(bytes.ok(), size <= classfile::kMaxLine);
        QCOMPARE(classfile::losses(r).size(), size <= classfile::kMaxLine ? 0 : 1);
        if (!bytes.ok())
            QCOMPARE(bytes.problem().reason,
                     QStringLiteral("Force Power Effect Modifiers, Chance that Force Pull will work: the text is %1 "
                                    "characters long; a line of a class file holds at most %2")
                         .arg(size)
                         .arg(classfile::kMaxLine));
    }
    // A pair of surrogates is one byte: a text one unit too long but holding a pair fits,
    // one more character does not, and the check and the writer give the same length.
    {
        ClassRecord r;
        r.txtClsDesc[1] = QString(classfile::kMaxLine - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600");
        QVERIFY(classfile::losses(r).isEmpty());
        QVERIFY(mdlSaveQNF::classFile(r, sampleDoc(), us()).ok());
        r.txtClsDesc[1] += QLatin1Char('b');
        const QList<classfile::Loss> lost = classfile::losses(r);
        QCOMPARE(lost.size(), 1);
        QVERIFY(lost[0].refused);
        const QString tooLong = QStringLiteral("the text is %1 characters long; a line of a class file holds at most %2")
                                    .arg(classfile::kMaxLine + 1)
                                    .arg(classfile::kMaxLine);
        QCOMPARE(lost[0].reason, tooLong);
        QVERIFY(mdlSaveQNF::classFile(r, sampleDoc(), us()).problem().reason.endsWith(tooLong));
    }
    // Texts of NUL bytes beside every letter would read back as UTF-16: refused too, while
    // a NUL here and there is a byte like any other.
    ClassRecord wide;
    for (int i = 0; i < 3000; ++i)
        wide.txtClsName += QStringLiteral("a") + QChar(0);
    const Result<QByteArray> nul = mdlSaveQNF::classFile(wide, sampleDoc(), us());
    QVERIFY(!nul.ok());
    QCOMPARE(nul.problem().reason, QStringLiteral("the texts hold so many NUL bytes that the file would not read back as text"));
    QVERIFY(!readBytes(mdlSaveQNF::classFileBytes(wide, sampleDoc(), us())).ok());
    wide.txtClsName = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QVERIFY(mdlSaveQNF::classFile(wide, sampleDoc(), us()).ok());
    // An author text too, and no file is left behind.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.qnf"));
    DocState d = sampleDoc();
    d.AuthWebsite = QString(classfile::kMaxLine + 1, QLatin1Char('w'));
    const Status saved = mdlSaveQNF::saveClassFile(path, ClassRecord(), d, us());
    QVERIFY(!saved.ok());
    QVERIFY2(saved.problem().reason.startsWith(QStringLiteral("Author Info, Created by, Website: the text is")),
             qPrintable(saved.problem().reason));
    QVERIFY(!QFile::exists(path));
}

void TestClassFile::readsUtf8AfterAByteOrderMark()
{
    ClassRecord r = fullRecord();
    r.txtClsName = QStringLiteral("Caf\u00e9 \u20ac");
    r.txtClsDesc[0] = QStringLiteral("\u4e2d");
    const QByteArray utf8 = "\xEF\xBB\xBF" + ansi::decode(mdlSaveQNF::classFileBytes(r, sampleDoc(), us())).toUtf8();
    // A character Windows-1252 lacks was "?" in the file; in UTF-8 it is the character.
    QByteArray withWide = utf8;
    withWide.replace(QByteArray("\r\n?\r\n"), QByteArray("\r\n\xE4\xB8\xAD\r\n"));
    const auto back = readBytes(withWide);
    QVERIFY2(back.ok(), problemText(back).constData());
    QCOMPARE(back->rec.txtClsName, QStringLiteral("Caf\u00e9 \u20ac"));
    QCOMPARE(back->rec.txtClsDesc[0], QStringLiteral("\u4e2d"));
    QCOMPARE(back->notes.size(), 1);
    QCOMPARE(back->notes[0].line, 0);
    QVERIFY2(back->notes[0].reason.contains(QStringLiteral("UTF-8 byte order mark"))
                 && back->notes[0].reason.contains(QStringLiteral("saved in Windows-1252"))
                 && back->notes[0].reason.contains(QStringLiteral("become \"?\"")),
             qPrintable(back->notes[0].reason));
    // Written back: Windows-1252, no mark.
    const QByteArray again = mdlSaveQNF::classFileBytes(back->rec, back->doc, us());
    QVERIFY(again.startsWith(appinfo::kVersionShort));
    QVERIFY(again.contains("\r\nCaf\xE9 \x80\r\n"));
    // Without its mark, UTF-8 reads as Windows-1252, and the user is told where.
    ClassRecord cafe = fullRecord();
    cafe.txtClsName = QStringLiteral("Caf\u00e9");
    const QByteArray ansiBytes = mdlSaveQNF::classFileBytes(cafe, sampleDoc(), us());
    const auto unmarked = readBytes(ansi::decode(ansiBytes).toUtf8());
    QVERIFY(unmarked.ok());
    QCOMPARE(unmarked->rec.txtClsName, QStringLiteral("Caf\u00c3\u00a9"));
    QCOMPARE(unmarked->notes.size(), 1);
    QCOMPARE(unmarked->notes[0].lineAndReason(),
             QStringLiteral("line 13: the text looks like UTF-8 without a byte order mark (\"  caf\u00c3\u00a9 \" would be "
                            "\"  caf\u00e9 \"); it is read as Windows-1252, the game's encoding"));
    // Windows-1252 text as the program writes it: no note.
    QVERIFY(readBytes(ansiBytes)->notes.isEmpty());
    // Every character fits: the note says nothing of "?".
    r.txtClsDesc[0] = QStringLiteral("plain");
    const auto fits = readBytes("\xEF\xBB\xBF" + ansi::decode(mdlSaveQNF::classFileBytes(r, sampleDoc(), us())).toUtf8());
    QVERIFY(fits.ok());
    QCOMPARE(fits->notes.size(), 1);
    QVERIFY(!fits->notes[0].reason.contains(QStringLiteral("\"?\"")));
}

void TestClassFile::roundTripsThroughABuffer()
{
    ClassRecord r = fullRecord();
    r.txtParam120 = QStringLiteral("5");
    r.txtParam23 = QStringLiteral("Null");
    DocState d = sampleDoc();
    d.AuthEmail = QStringLiteral(" a@b.c ");
    d.AuthWebsite = QStringLiteral("Null");
    d.AppVer = QStringLiteral("0.1");

    auto back = readBytes(mdlSaveQNF::classFileBytes(r, d, us()));
    QVERIFY2(back.ok(), problemText(back).constData());

    ClassRecord want = r;
    want.txtParam23.clear();
    QCOMPARE(back->rec, want);
    QCOMPARE(back->doc.AppVer, QStringLiteral("0.3"));
    QCOMPARE(back->doc.AuthEmail, d.AuthEmail);
    QCOMPARE(back->doc.AuthWebsite, QStringLiteral("Null")); // author lines are plain
    QCOMPARE(back->doc.dtCreated, kCreated);
    QCOMPARE(back->doc.dtMod, kModified);
    QCOMPARE(back->doc.strFileTitle, QStringLiteral("sniper.qnf"));
}

void TestClassFile::readsWhatTheDecodersAllow()
{
    QList<QByteArray> lines = linesOf(mdlSaveQNF::classFileBytes(ClassRecord(), sampleDoc(), us()));
    for (QByteArray &l : lines)
        l.chop(1);
    lines[13] = "Null";   // name: the field keeps its default
    lines[15] = "Null";   // file number: back to its default "1"
    lines[16] = "-1";     // default weapon: nothing selected
    lines[17] = " 2.5 ";  // item 0: halves go to the even neighbour
    lines[18] = " 0012 "; // count 0: taken exactly, blanks included
    lines[0] = "9.9";
    lines << "an 82nd line" << "\x01\x02 never read";
    // CR alone ends a line too; only an LF right after a CR is skipped.
    QByteArray bytes = lines.mid(0, 10).join("\r\n") + "\r" + lines.mid(10).join("\r\n") + "\r\n";

    auto back = readBytes(bytes);
    QVERIFY2(back.ok(), problemText(back).constData());
    QCOMPARE(back->rec.txtClsName, QString());
    QCOMPARE(back->rec.txtParam00, QStringLiteral("1"));
    QCOMPARE(back->rec.cmbDefWeap, -1);
    QCOMPARE(back->rec.cmbItem[0], 2);
    QCOMPARE(back->rec.txtNum[0], QStringLiteral(" 0012 "));
    QCOMPARE(back->doc.AppVer, QStringLiteral("9.9"));
}

void TestClassFile::decodeChoice_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("listSize");
    QTest::addColumn<int>("position"); // -2: the line is refused
    QTest::newRow("padded") << " 3 " << 5 << 3;
    QTest::newRow("bare") << "0" << 5 << 0;
    QTest::newRow("Null") << "Null" << 5 << -1;
    QTest::newRow("minus one") << "-1" << 5 << -1;
    QTest::newRow("padded minus one") << " -1 " << 5 << -1;
    QTest::newRow("plus sign") << "+4" << 5 << 4;
    QTest::newRow("half to even down") << "2.5" << 5 << 2;
    QTest::newRow("half to even up") << "3.5" << 5 << 4;
    QTest::newRow("fraction") << "1.4" << 5 << 1;
    QTest::newRow("lower-case null") << "null" << 5 << -2;
    QTest::newRow("empty") << "" << 5 << -2;
    QTest::newRow("text") << "abc" << 5 << -2;
    QTest::newRow("last position") << "4" << 5 << 4;
    QTest::newRow("past the end") << "5" << 5 << -2;
    QTest::newRow("empty list") << "0" << 0 << -2;
    QTest::newRow("below -1") << "-2" << 5 << -2;
    QTest::newRow("past 16 bits") << "32768" << 40000 << -2;
    QTest::newRow("16-bit max") << "32767" << 40000 << 32767;
}

void TestClassFile::decodeChoice()
{
    QFETCH(QString, line);
    QFETCH(int, listSize);
    QFETCH(int, position);
    const Result<int> got = mdlOpenQNF::decodeChoice(line, listSize);
    if (position == -2) {
        QVERIFY(!got);
        QVERIFY(!got.problem().reason.isEmpty());
    } else {
        QVERIFY2(got, got ? "" : qPrintable(got.problem().reason));
        QCOMPARE(*got, position);
    }
}

void TestClassFile::rejectsMalformedFiles_data()
{
    QList<QByteArray> good = linesOf(mdlSaveQNF::classFileBytes(fullRecord(), sampleDoc(), us()));
    for (QByteArray &l : good)
        l.chop(1);
    auto with = [&](int line, const QByteArray &text) {
        QList<QByteArray> l = good;
        l[line - 1] = text;
        return crlf(l);
    };
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty file") << QByteArray() << 0 << "the file is empty; a class file has 81 lines";
    QTest::newRow("short file") << crlf(good.mid(0, 40)) << 0
                                << "the file ends after line 40; a class file has 81 lines";
    QTest::newRow("last line missing its end") << crlf(good.mid(0, 80)) + good[80] << 0
                                               << QString(); // the 81st line is there: fine
    QTest::newRow("LF only") << good.join("\n") + "\n" << 1 << "the lines end with LF alone";
    QTest::newRow("choice text") << with(17, " three ") << 17 << "\" three \" is not a list position";
    QTest::newRow("choice out of 16 bits") << with(50, "70000") << 50 << "outside the range";
    QTest::newRow("choice past its list") << with(54, " 8 ") << 54
                                          << "position 8 is past the end of its list, which has 8 entries";
    QTest::newRow("force rank past 0-4") << with(81, " 5 ") << 81 << "past the end of its list, which has 5 entries";
    QTest::newRow("below -1") << with(18, "-7") << 18 << "is not a list position";
    QTest::newRow("line 82 too long") << crlf(good) + QByteArray(classfile::kMaxLine + 1, '5') + "\r\n" << 82
                                      << "longer than a class file's line can be";
    // Text of other encodings: one message naming the encoding, not a line's complaint.
    const QByteArray file = crlf(good);
    QByteArray utf16;
    for (char c : file)
        utf16 += QByteArray(1, c) + '\0';
    QTest::newRow("UTF-16 with its mark") << "\xFF\xFE" + utf16 << 0 << "the file is UTF-16 text";
    QTest::newRow("UTF-16 big-endian") << QByteArray("\xFE\xFF\0" "0", 4) << 0 << "the file is UTF-16 text";
    QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\0\0" "0\0\0\0", 8) << 0 << "the file is UTF-32 text";
    QTest::newRow("UTF-16 without a mark") << utf16 << 0 << "a NUL byte beside every letter, as UTF-16 text does";
    QTest::newRow("NUL bytes") << QByteArray(5000, '\0') << 0 << "mostly NUL bytes; it is not text";
}

void TestClassFile::rejectsMalformedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    auto r = readBytes(bytes, sizes(20, 30, 8));
    if (reason.isEmpty()) {
        QVERIFY2(r.ok(), problemText(r).constData());
        return;
    }
    QVERIFY(!r.ok());
    QCOMPARE(r.problem().line, line);
    QVERIFY2(r.problem().reason.contains(reason), qPrintable(r.problem().reason));
    QCOMPARE(r.problem().file, QStringLiteral("sniper.qnf"));
}

void TestClassFile::savesAtomically()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sniper.qnf"));
    QVERIFY(mdlSaveQNF::saveClassFile(path, fullRecord(), sampleDoc(), us()).ok());
    QCOMPARE(readFile(path), mdlSaveQNF::classFileBytes(fullRecord(), sampleDoc(), us()));

    // A folder that does not exist: a problem naming the path, nothing written.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.qnf"));
    const Status s = mdlSaveQNF::saveClassFile(missing, fullRecord(), sampleDoc(), us());
    QVERIFY(!s.ok());
    QCOMPARE(s.problem().file, missing);
    QVERIFY(!s.problem().reason.isEmpty());

    // A read-only folder keeps the previous file whole.
    #ifdef Q_OS_UNIX
    if (::geteuid() != 0) { // root writes anywhere
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!mdlSaveQNF::saveClassFile(path, ClassRecord(), sampleDoc(), us()).ok());
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(readFile(path), mdlSaveQNF::classFileBytes(fullRecord(), sampleDoc(), us()));
    }
#endif
}

void TestClassFile::opensWithItsOwnWeaponList()
{
    QTemporaryDir programDir, classDir;
    QVERIFY(writeFile(programDir.filePath(gamelists::kWeapons), "121,\"Fists\"\r\n122,\"Bryar\"\r\n"));
    QVERIFY(writeFile(programDir.filePath(gamelists::kInvNumCount), "11,\"Energy Cells\"\r\n"));
    QVERIFY(writeFile(programDir.filePath(gamelists::kInvMaxVal), "11,\"Energy Cells\"\r\n"));

    ClassRecord r;
    r.cmbItem[0] = 2;            // the counted item after the weapons
    r.txtNum[0] = QStringLiteral("40");
    r.cmbItem[1] = 1;            // Bryar: a weapon the player simply has
    r.txtNum[1] = QStringLiteral("5");
    r.cmbDefWeap = 2;            // only valid with the class's own three-weapon list
    const QString path = QDir::toNativeSeparators(classDir.filePath(QStringLiteral("sniper.qnf")));
    QVERIFY(mdlSaveQNF::saveClassFile(path, r, sampleDoc(), QLocale()).ok());

    // Without its own list, position 2 of the default weapon is past the program's list.
    auto plain = openclass::openClass(path, QStringLiteral("sniper.qnf"), programDir.path());
    QVERIFY(!plain.ok());
    QCOMPARE(plain.problem().line, 17);

    QVERIFY(writeFile(classDir.filePath(QStringLiteral("weap_sniper.dat")),
                      "121,\"Fists\"\r\n122,\"Bryar\"\r\n123,\"Stun Gauntlet\"\r\n"));
    auto own = openclass::openClass(path, QStringLiteral("sniper.qnf"), programDir.path());
    QVERIFY2(own.ok(), problemText(own).constData());
    QCOMPARE(own->lists.weapListName, QStringLiteral("weap_sniper.dat"));
    QCOMPARE(own->lists.weapons.size(), 3);
    QCOMPARE(own->rec.cmbDefWeap, 2);
    // Item 0 is now the third weapon (code 123): its count becomes "1"; so does Bryar's.
    QCOMPARE(own->rec.txtNum[0], QStringLiteral("1"));
    QCOMPARE(own->rec.txtNum[1], QStringLiteral("1"));
    QVERIFY(own->listProblems.isEmpty());
}

void TestClassFile::keepsDatesItCannotRead()
{
    QList<QByteArray> lines = linesOf(mdlSaveQNF::classFileBytes(fullRecord(), sampleDoc(), us()));
    for (QByteArray &l : lines)
        l.chop(1);
    lines[5] = "Sonntag, 6. Dezember 1998 um 21:05";
    lines[9] = "";
    const QByteArray bytes = crlf(lines);
    auto r = readBytes(bytes);
    QVERIFY2(r.ok(), problemText(r).constData());
    QCOMPARE(r->notes.size(), 2);
    QCOMPARE(r->notes[0].line, 6);
    QVERIFY2(r->notes[0].reason.startsWith("\"Sonntag, 6. Dezember 1998 um 21:05\" is not a date"),
             qPrintable(r->notes[0].reason));
    QCOMPARE(r->notes[1].line, 10);
    QVERIFY(!r->doc.dtCreated.isValid());
    QCOMPARE(r->rec, fullRecord());
    // Written back as it was; a save stamps its own modification time.
    QCOMPARE(mdlSaveQNF::classFileBytes(r->rec, r->doc, us()), bytes);
    const QDateTime now(QDate(2024, 3, 9), QTime(14, 5, 31));
    const DocState saved = savedState(r->doc, "sniper.qnf", "sniper.qnf", {}, now);
    const QList<QByteArray> after = linesOf(mdlSaveQNF::classFileBytes(r->rec, saved, us()));
    QCOMPARE(after[5], lines[5] + "\r");
    QCOMPARE(after[9], QByteArray("3/9/2024 2:05:31 PM\r"));

    // Written under en-GB, 4 March: under en-US it could be 3 April, so it is kept too.
    lines[5] = "04/03/2026 13:02:03";
    lines[9] = "20/12/2026 18:42:07";
    const QByteArray british = crlf(lines);
    auto b = readBytes(british);
    QVERIFY2(b.ok(), problemText(b).constData());
    QCOMPARE(b->notes.size(), 1);
    QCOMPARE(b->notes[0].line, 6);
    QCOMPARE(b->doc.dtMod, QDateTime(QDate(2026, 12, 20), QTime(18, 42, 7)));
    QCOMPARE(linesOf(mdlSaveQNF::classFileBytes(b->rec, b->doc, us()))[5], QByteArray("04/03/2026 13:02:03\r"));
}

QTEST_GUILESS_MAIN(TestClassFile)
#include "tst_classfile.moc"

// The sample classes shipped in data/samples, made with the editor: each opens without a
// word against the shipped lists in every locale (here and, under Wine, Windows' own), is
// written back byte for byte but for its dates, which take the reader's form, and exports.
void TestClassFile::shippedSamplesOpenSaveAndExport()
{
    const QString data = QStringLiteral(QUORLAN_DATA_DIR);
    const QStringList samples = QDir(data + QStringLiteral("/samples")).entryList({QStringLiteral("*.qnf")}, QDir::Files);
    QVERIFY(samples.size() >= 2);
    const QList<QLocale> locales = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany),
                                    QLocale(QLocale::French, QLocale::France), QLocale::system()};
    for (const QLocale &locale : locales) {
        for (const QString &name : samples) {
            const QString path = data + QStringLiteral("/samples/") + name;
            const QString where = name + QStringLiteral(" under ") + locale.name();
            const auto opened = openclass::openClass(path, name, data, locale);
            QVERIFY2(opened.ok(), qPrintable(where));
            QVERIFY2(opened->listProblems.isEmpty(), qPrintable(where));
            QVERIFY2(opened->notes.isEmpty(), qPrintable(where + QStringLiteral(": ") + opened->notes.value(0).reason));
            QVERIFY(!opened->rec.txtClsName.isEmpty());
            QVERIFY(opened->rec.cmbDefWeap >= 0);
            QCOMPARE(opened->doc.dtCreated, QDateTime(QDate(2026, 12, 20), QTime(18, 42, 7)));
            QList<QByteArray> lines = linesOf(readFile(path));
            for (const int dateLine : {5, 9})
                lines[dateLine] = datetext::format(opened->doc.dtCreated, locale).toLatin1() + '\r';
            QCOMPARE(mdlSaveQNF::classFileBytes(opened->rec, opened->doc, locale), lines.join('\n') + '\n');
            const auto per = perexport::personalityFile({opened->rec, opened->doc, opened->lists}, kModified);
            QVERIFY2(per.ok(), qPrintable(name));
            QVERIFY(per->contains("\r\nparam 01: "));
        }
    }
}
