// SPDX-License-Identifier: GPL-3.0-or-later
#include "ansitext.h"
#include "countrule.h"
#include "fields.h"
#include "perexport.h"
#include "perimport.h"
#include "testsupport.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

const QDateTime kNow(QDate(2026, 12, 24), QTime(9, 30, 0));

Result<ImportedClass> import(const QByteArray &bytes, const ClassLists &lists = smallLists(),
                             const QLocale &locale = us())
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return perimport::readPersonalityFile(in, QStringLiteral("c.per"), lists, locale);
}

QByteArray exported(const ClassRecord &r, const DocState &d, const ClassLists &lists, const QDateTime &now,
                    const QLocale &locale = us())
{
    auto file = perexport::personalityFile({r, d, lists}, now, locale);
    return file.ok() ? *file : "<refused: " + file.problem().reason.toUtf8() + ">";
}

QStringList noteLines(const QList<Problem> &notes)
{
    QStringList out;
    for (const Problem &p : notes)
        out << p.lineAndReason();
    return out;
}

// A field's value by its control's name: the text, or the list position as a number.
QString valueOf(const ClassRecord &r, const QString &name)
{
    for (const FieldInfo &fi : fields::all())
        for (int i = 0; i < fi.count; ++i) {
            const FieldRef ref{fi.field, i};
            if (fields::objectName(ref) == name)
                return fi.kind == FieldKind::Text ? fields::text(r, ref) : QString::number(fields::choice(r, ref));
        }
    return QStringLiteral("<no such field>");
}

// Export, import, export again: the two files may differ only in the export time (line 14).
void checkRoundTrip(const ClassRecord &r, const DocState &d, const ClassLists &lists, const QByteArray &what,
                    const QLocale &locale = us())
{
    const QByteArray first = exported(r, d, lists, kNow, locale);
    QVERIFY2(!first.startsWith("<refused"), first.constData());
    const auto back = import(first, lists, locale);
    QVERIFY2(back.ok(), problemText(back).constData());
    QVERIFY2(back->notes.isEmpty(), qPrintable(what + ": " + noteLines(back->notes).join('\n').toUtf8()));
    const QByteArray second = exported(back->rec, back->doc, lists, kNow.addSecs(3600), locale);
    const QList<QByteArray> a = first.split('\n'), b = second.split('\n');
    QCOMPARE(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i)
        if (i != 13)
            QVERIFY2(a[i] == b[i], qPrintable(what + ": line " + QByteArray::number(i + 1) + ": " + a[i] + " / " + b[i]));
    QVERIFY(a[13] != b[13]);
}

ClassLists shippedLists()
{
    ClassLists l;
    l.weapons = gamelists::read(QStringLiteral(QUORLAN_DATA_DIR "/weap.dat")).entries;
    l.invNumCount = gamelists::read(QStringLiteral(QUORLAN_DATA_DIR "/invnumcount.dat")).entries;
    l.invMaxVal = gamelists::read(QStringLiteral(QUORLAN_DATA_DIR "/invmaxval.dat")).entries;
    return l;
}

// Texts as a user might type them: blanks at either end, "#" and ":", Windows-1252 letters,
// a byte Windows-1252 leaves undefined, a character it cannot hold (written as "?"), NUL.
QString randomText(QRandomGenerator &g, int maxLen = 12)
{
    static const QString pool = QStringLiteral("ab Z09 #:.,-é€\u0081Ω\t") + QChar(0);
    QString s;
    const int n = g.bounded(maxLen + 1);
    for (int i = 0; i < n; ++i)
        s += pool[g.bounded(int(pool.size()))];
    return s;
}

QString pick(QRandomGenerator &g, const QStringList &from)
{
    return from[g.bounded(int(from.size()))];
}

ClassRecord randomRecord(QRandomGenerator &g, const ClassLists &lists)
{
    static const QStringList numbers = {"", "1", "1.5", " 2 ", "-0.005", "2.675", "1e3", "3,5", "100", "+7"};
    static const QStringList counts = {"1", "5", "1.5", " 7 ", "007", "0", "200", "2147483647"};
    static const QStringList maxValues = {"1", "5", "1.5", " 7 ", "abc", "0", "200", "x y"};
    auto choice = [&](int size) { return int(g.bounded(size + 1)) - 1; }; // -1 = nothing chosen
    ClassRecord r;
    r.txtClsName = randomText(g);
    r.txtClsVers = randomText(g, 4);
    for (QString &d : r.txtClsDesc)
        d = randomText(g, 30);
    r.txtParam00 = randomText(g, 3);
    r.cmbDefWeap = choice(int(lists.weapons.size()));
    for (int k = 0; k < ClassRecord::kItems; ++k) {
        r.cmbItem[size_t(k)] = choice(lists.itemCount());
        if (r.cmbItem[size_t(k)] >= 0 && g.bounded(3))
            r.txtNum[size_t(k)] = pick(g, counts);
    }
    for (Field f : {Field::txtParam22, Field::txtParam23, Field::txtParam24, Field::txtParam25, Field::txtParam26,
                    Field::txtParam27, Field::txtParam28, Field::txtParam30, Field::txtParam31, Field::txtParam32,
                    Field::txtParam33, Field::txtParam34, Field::txtParam40, Field::txtParam41, Field::txtParam120})
        fields::text(r, {f}) = pick(g, numbers);
    r.cmbParam38 = choice(int(lists.weapons.size()));
    r.cmbParam39 = choice(int(lists.weapons.size()));
    for (int k = 0; k < ClassRecord::kMaxValues; ++k) {
        r.cmbInv[size_t(k)] = choice(int(lists.invMaxVal.size()));
        if (r.cmbInv[size_t(k)] >= 0 && g.bounded(2))
            r.txtMaxVal[size_t(k)] = pick(g, maxValues);
    }
    for (int &rank : r.cmbFPVal)
        rank = choice(fields::kForceRanks);
    // What a class window can hold: the count rule has run.
    countrule::applyToRecord(r, lists.items());
    return r;
}

DocState randomDoc(QRandomGenerator &g)
{
    DocState d;
    d.AuthName = randomText(g);
    d.AuthEmail = randomText(g);
    d.AuthWebsite = randomText(g);
    d.LastAuthName = randomText(g);
    d.LastAuthEmail = randomText(g);
    d.LastAuthWebsite = randomText(g);
    switch (g.bounded(4)) {
    case 0: break; // never set
    case 1: d.dtCreated = QDateTime(QDate(2001, 2, 3), QTime(0, 0)); break; // midnight: the date alone
    default:
        d.dtCreated = QDateTime(QDate(1995, 1, 1).addDays(g.bounded(13000)),
                                QTime(0, 0).addSecs(g.bounded(86400)));
    }
    return d;
}

// The lines of a file after a "version 2" line, LF only.
QByteArray body(const QByteArray &lines)
{
    return "version 2\n" + lines;
}

} // namespace

class TestPerImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goldenClassRoundTrips();
    void randomClassesRoundTrip();
    void readsTheExportsCommentBlock();
    void notesCountsTheGameWouldNotGet_data();
    void notesCountsTheGameWouldNotGet();
    void notesWhatTheClassFileCannotHold();
    void readsOtherEncodings_data();
    void readsOtherEncodings();
    void handWrittenFiles_data();
    void handWrittenFiles();
    void refusesWhatIsNoPersonalityFile_data();
    void refusesWhatIsNoPersonalityFile();
    void hostileFilesGiveNotes();
    void opensFromDisk();
};

void TestPerImport::goldenClassRoundTrips()
{
    const ClassLists lists = smallLists();
    ClassRecord r;
    r.txtClsName = QStringLiteral("Sniper");
    r.txtClsVers = QStringLiteral("2");
    r.txtClsDesc = {QStringLiteral("Long-range."), QString(), QStringLiteral("  Third: # not a comment")};
    r.txtParam00 = QStringLiteral("4");
    r.cmbDefWeap = 1;
    r.cmbItem[0] = 2; r.txtNum[0] = QStringLiteral("3");
    r.cmbItem[1] = 3; r.txtNum[1] = QStringLiteral("1.5");
    r.cmbItem[9] = 3; r.txtNum[9] = QStringLiteral(" 5 ");
    r.txtParam22 = QStringLiteral("1.50");
    r.txtParam30 = QStringLiteral("-2.68");
    r.cmbParam38 = 2;
    r.cmbParam39 = 0;
    r.txtParam41 = QStringLiteral("100.00");
    r.cmbInv[1] = 1; r.txtMaxVal[1] = QStringLiteral("200");
    r.cmbFPVal[0] = 4;
    r.cmbFPVal[4] = 3;
    r.cmbFPVal[10] = 2;
    r.cmbFPVal[17] = 1;
    r.txtParam120 = QStringLiteral("50.00");
    DocState d;
    d.AuthName = QStringLiteral("Kyle");
    d.AuthEmail = QStringLiteral("kyle@example.org");
    d.LastAuthWebsite = QStringLiteral(" spaced ");
    d.dtCreated = QDateTime(QDate(1998, 12, 6), QTime(21, 5, 31));
    checkRoundTrip(r, d, lists, "golden");

    const auto back = import(exported(r, d, lists, kNow), lists);
    QVERIFY(back.ok());
    QCOMPARE(back->rec, r); // numbers come back as the file writes them; these are written so already
    QCOMPARE(back->doc.dtCreated, d.dtCreated);
    QCOMPARE(back->doc.LastAuthWebsite, d.LastAuthWebsite);

    // A class whose class file has an empty date line (kept so as its text): exported with
    // an empty date, and that comes back empty, never as the unset date's midnight.
    DocState undated = d;
    undated.dtCreated = QDateTime();
    undated.dtCreatedText = QString();
    for (const QLocale &locale : {QLocale::c(), us()}) {
        const QByteArray what = "empty creation date, " + locale.name().toLatin1();
        checkRoundTrip(r, undated, lists, what, locale);
        QVERIFY(exported(r, undated, lists, kNow, locale).contains("\r\n#    Created on: \r\n"));
        const auto undatedBack = import(exported(r, undated, lists, kNow, locale), lists, locale);
        QVERIFY(undatedBack.ok());
        QCOMPARE(undatedBack->doc.dtCreatedText, std::optional<QString>(QString()));
    }
}

void TestPerImport::randomClassesRoundTrip()
{
    QRandomGenerator g(20261224);
    ClassLists own = shippedLists();
    own.weapons = {{QStringLiteral("Renamed"), 122}, {QStringLiteral("Twin"), 122}, {QStringLiteral("Far"), 9999}};
    for (int i = 0; i < 1000; ++i) {
        const ClassLists &lists = i % 5 == 4 ? own : shippedLists();
        checkRoundTrip(randomRecord(g, lists), randomDoc(g), lists, "class " + QByteArray::number(i));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestPerImport::readsTheExportsCommentBlock()
{
    const auto hand = import(body("param 00: 2\n"));
    QVERIFY(hand.ok());
    QCOMPARE(hand->doc.AuthName, QString());
    QVERIFY(!hand->doc.dtCreated.isValid());
    QCOMPARE(hand->rec.txtClsName, QString());
    QVERIFY(hand->doc.bMod);
    QVERIFY(hand->doc.neverSaved());

    // Comments written by hand in the export's words are read too; a date that cannot be
    // read is a note.
    const auto labelled = import("# Class Name: Bounty Hunter\n#  Created by: Bossk\n#       Email: b@x\n"
                                 "#    Created on: soon\n# Modified by: Greedo\n#     Website: g.example\n"
                                 "version 2\n");
    QVERIFY(labelled.ok());
    QCOMPARE(labelled->rec.txtClsName, QStringLiteral("Bounty Hunter"));
    QCOMPARE(labelled->doc.AuthName, QStringLiteral("Bossk"));
    QCOMPARE(labelled->doc.AuthEmail, QStringLiteral("b@x"));
    QCOMPARE(labelled->doc.LastAuthName, QStringLiteral("Greedo"));
    QCOMPARE(labelled->doc.LastAuthWebsite, QStringLiteral("g.example"));
    QCOMPARE(noteLines(labelled->notes),
             QStringList{"line 4: the creation date \"soon\" cannot be read as a date; it is kept as written"});
    // Kept as the class file keeps such a date: the next export writes it again.
    QCOMPARE(labelled->doc.dtCreatedText, QStringLiteral("soon"));
    QVERIFY(exported(labelled->rec, labelled->doc, smallLists(), kNow).contains("\r\n#    Created on: soon\r\n"));
}

void TestPerImport::notesCountsTheGameWouldNotGet_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<QString>("note"); // empty: none
    QTest::newRow("plain") << QByteArray("150") << QString();
    QTest::newRow("blanks and a fraction") << QByteArray(" 1.5 ") << QString();
    QTest::newRow("the largest") << QByteArray("2147483647") << QString();
    QTest::newRow("empty") << QByteArray("")
                           << "line 3: param 03: the count is empty; without it the item (param 02) is not exported";
    QTest::newRow("blanks only") << QByteArray("  ")
                                 << "line 3: param 03: the count \"  \" is not a number; it is kept as written";
    QTest::newRow("NaN") << QByteArray("NaN") << "line 3: param 03: the count \"NaN\" is not a number; it is kept as written";
    QTest::newRow("hexadecimal") << QByteArray("0x7A")
                                 << "line 3: param 03: the count \"0x7A\" is not a number; it is kept as written";
    QTest::newRow("below zero") << QByteArray("-5") << "line 3: param 03: the count \"-5\" is below zero; it is kept as written";
    QTest::newRow("exponent") << QByteArray("1e308")
                              << "line 3: param 03: the count \"1e308\" is more than the largest count, 2147483647; it is "
                                 "kept as written";
    QTest::newRow("20 digits") << QByteArray("12345678901234567890")
                               << "line 3: param 03: the count \"12345678901234567890\" is more than the largest count, "
                                  "2147483647; it is kept as written";
    QTest::newRow("one past the largest") << QByteArray("2147483648")
                                          << "line 3: param 03: the count \"2147483648\" is more than the largest count, "
                                             "2147483647; it is kept as written";
    QTest::newRow("decimal comma") << QByteArray("1,22")
                                   << "line 3: param 03: the count \"1,22\" is not written as the game reads numbers "
                                      "(1.22 would be); it is kept as written";
    QTest::newRow("small exponent") << QByteArray("2e1")
                                    << "line 3: param 03: the count \"2e1\" is not written as the game reads numbers "
                                       "(20.00 would be); it is kept as written";
    QTest::newRow("plus sign") << QByteArray("+5")
                               << "line 3: param 03: the count \"+5\" is not written as the game reads numbers "
                                  "(5.00 would be); it is kept as written";
}

void TestPerImport::notesCountsTheGameWouldNotGet()
{
    QFETCH(QByteArray, count);
    QFETCH(QString, note);
    // Energy Cells (11) keeps the count as given; the count is checked by the rule that
    // marks it in the class window.
    const auto read = import(body("param 02: 11\nparam 03: " + count + "\n"));
    QVERIFY2(read.ok(), problemText(read).constData());
    QCOMPARE(noteLines(read->notes), note.isEmpty() ? QStringList() : QStringList{note});
    QCOMPARE(read->rec.txtNum[0], QString::fromLatin1(count));
    // Whatever the import notes, the class window marks; and no more.
    const auto cautions = perexport::cautions(read->rec, smallLists());
    QCOMPARE(cautions.isEmpty(), note.isEmpty() || count.isEmpty());
    // An item that always counts 1 gets 1, with its own note only.
    const auto forced = import(body("param 02: 121\nparam 03: " + count + "\n"));
    QVERIFY(forced.ok());
    QCOMPARE(forced->rec.txtNum[0], count.isEmpty() ? QString() : QStringLiteral("1"));
    QCOMPARE(forced->notes.size(), count == "1" ? 0 : 1);
}

void TestPerImport::notesWhatTheClassFileCannotHold()
{
    const auto read = import("# Class Name: Null\n# Version: Null\nversion 2\nparam 00: Null\nparam 120: 50\n");
    QVERIFY(read.ok());
    QCOMPARE(noteLines(read->notes),
             (QStringList{"General Info, Class Name: the class file cannot hold the text \"Null\": it is read back as empty",
                          "General Info, Class Version: the class file cannot hold the text \"Null\": it is read back as empty",
                          "General Info, File Number: the class file cannot hold the text \"Null\": it is read back as 1"}));
    QCOMPARE(read->rec.txtParam120, QStringLiteral("50"));
}

void TestPerImport::readsOtherEncodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("problem"); // empty: read, with the note of UTF-8
    QTest::newRow("UTF-8 without its mark") << QByteArray("# Class Name: Caf\xC3\xA9\r\nversion 2\r\n")
                                            << "c.per:1: the text looks like UTF-8 without a byte order mark (\"# "
                                               "Class Name: Caf\u00c3\u00a9\" would be \"# Class Name: Caf\u00e9\"); it is "
                                               "read as Windows-1252, the game's encoding";
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF# Class Name: Caf\xC3\xA9\r\nversion 2\r\nparam 00: 1\r\n")
                                         << QString();
    QByteArray wide("\xFF\xFE");
    for (char c : QByteArray("version 2\r\nparam 00: 1\r\n"))
        wide += QByteArray(1, c) + '\0';
    QTest::newRow("UTF-16 with its mark") << wide << "c.per: the file is UTF-16 text (it starts with a UTF-16 byte order "
                                                    "mark); Quorlan reads Windows-1252 text, the game's encoding, or UTF-8";
    QTest::newRow("UTF-16 without it") << wide.mid(2)
                                       << "c.per: the file holds a NUL byte beside every letter, as UTF-16 text does; "
                                          "Quorlan reads Windows-1252 text, the game's encoding, or UTF-8";
}

void TestPerImport::readsOtherEncodings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, problem);
    const auto read = import(file);
    if (problem.startsWith("c.per:1:")) { // read as Windows-1252, with a note
        QVERIFY(read.ok());
        QCOMPARE(read->rec.txtClsName, QStringLiteral("Caf\u00c3\u00a9"));
        QCOMPARE(read->notes.size(), 1);
        QCOMPARE(read->notes[0].compact(), problem);
        return;
    }
    if (!problem.isEmpty()) {
        QVERIFY(!read.ok());
        QCOMPARE(read.problem().compact(), problem);
        return;
    }
    QVERIFY2(read.ok(), problemText(read).constData());
    QCOMPARE(read->rec.txtClsName, QStringLiteral("Caf\u00e9"));
    QCOMPARE(noteLines(read->notes), QStringList{ansi::utf8Note(true)});
    // The export is Windows-1252, without a mark.
    const QByteArray out = exported(read->rec, read->doc, smallLists(), kNow);
    QVERIFY(out.startsWith("# Jedi"));
    QVERIFY(out.contains("# Class Name: Caf\xE9\r\n"));
}

void TestPerImport::handWrittenFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("values"); // "control=value": text, or list position
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("other spacing, other order, no comments")
        << body("param   03 :5\n  param 02:124\nparam 124 :  3  \nparam 22:   1.5\nparam 00:\n")
        << QStringList{"cmbItem_0=2", "txtNum_0=5", "cmbFPVal_4=3", "txtParam22=1.5", "txtParam00="}
        << QStringList();
    QTest::newRow("CR LF, comments and empty lines anywhere")
        << QByteArray("\r\n# hand-made\r\nversion 2\r\n\r\n# the weapon\r\nparam 01: 122\r\n   \r\n")
        << QStringList{"cmbDefWeap=1", "txtParam00=1"} << QStringList();
    QTest::newRow("codes back through their lists")
        << body("param 38: 4\nparam 39: 1\nparam 50: 40\nparam 51: 9\nparam 04: 11\nparam 05: 2\n")
        << QStringList{"cmbParam38=2", "cmbParam39=0", "cmbInv_0=1", "txtMaxVal_0=9", "cmbItem_1=3", "txtNum_1=2"}
        << QStringList();
    QTest::newRow("parameters the export never writes")
        << body("param 29: 1\nparam 35: 1\nparam 130: 2\nparam 132: 2\nparam 140: 1\nparam 99999999999: 1\n")
        << QStringList()
        << QStringList{
               "line 2: param 29 is not a parameter that Quorlan exports; it is left out and will not be written back",
               "line 3: param 35 is not a parameter that Quorlan exports; it is left out and will not be written back",
               "line 4: param 130 is not a parameter that Quorlan exports; it is left out and will not be written back",
               "line 5: param 132 is not a parameter that Quorlan exports; it is left out and will not be written back",
               "line 6: param 140 is not a parameter that Quorlan exports; it is left out and will not be written back",
               "line 7: param 99999999999 is not a parameter that Quorlan exports; it is left out and will not be written back"};
    QTest::newRow("codes that no entry has")
        << body("param 01: 999\nparam 38: 5\nparam 52: 7\nparam 53: 1\n")
        << QStringList{"cmbDefWeap=-1", "cmbParam38=-1", "cmbInv_1=-1", "txtMaxVal_1=1"}
        << QStringList{"line 2: param 01: no entry of weap.dat has the code 999; General Info, Default Weapon is left empty",
                       "line 3: param 38: no entry of weap.dat has the code 125 (5 + 120); Force Power Effect "
                       "Modifiers, Non-pullable weapon #1 is left empty",
                       "line 4: param 52: no entry of invmaxval.dat has the code 7; Inventory and Max Values, "
                       "Group #2 is left empty"};
    QTest::newRow("a count without its item, an item without its count")
        << body("param 07: 5\nparam 08: 11\n")
        << QStringList{"txtNum_2=5", "cmbItem_2=-1", "cmbItem_3=3", "txtNum_3="}
        << QStringList{"line 2: param 07: a count without its item (param 06); choose the item in Inventory "
                       "Number/Count Pairs, Group #3 before exporting",
                       "line 3: param 08: an item without its count (param 09) is not exported"};
    QTest::newRow("given twice: the last one wins")
        << body("param 01: 122\nparam 01: 124\n")
        << QStringList{"cmbDefWeap=2"}
        << QStringList{"line 2: param 01 is given again on line 3; the later one is used"};
    QTest::newRow("values that are not what the parameter takes")
        << body("param 22: fast\nparam 119: 7\nparam 121: 00\nparam 01: 12x\nparam 02: -\nparam 03: 1\n")
        << QStringList{"txtParam22=fast", "cmbFPVal_0=-1", "cmbFPVal_1=-1", "cmbDefWeap=-1"}
        << QStringList{"line 2: param 22: \"fast\" is not a number; the export refuses it until it is mended",
                       "line 3: param 119: the rank \"7\" is not one of 0 to 4; Force Powers, Force Defense is left empty",
                       "line 4: param 121: the rank \"00\" is not one of 0 to 4; Force Powers, Force Jump is left empty",
                       "line 5: param 01: \"12x\" is not a code",
                       "line 6: param 02: \"-\" is not a code"};
    QTest::newRow("the count rule, as in the class window")
        << body("param 02: 122\nparam 03: 5\nparam 04: 0\nparam 05: 3\nparam 06: 122\nparam 07: 1\n")
        << QStringList{"txtNum_0=1", "txtNum_1=", "txtNum_2=1"}
        << QStringList{"line 3: param 03: \"Bryar Pistol\" always counts 1; the count \"5\" becomes 1",
                       "line 5: param 05: \"Nothing\" takes no count; the count \"3\" is left out"};
    QTest::newRow("lines that are no parameter")
        << body("param: 5\nparam x1: 2\nparameter 3: 1\nhello\nversion 2\n")
        << QStringList()
        << QStringList{"line 2: \"param: 5\" is not a parameter line (\"param NUMBER: value\"); it is left out",
                       "line 3: \"param x1: 2\" is not a parameter line (\"param NUMBER: value\"); it is left out",
                       "line 4: \"parameter 3: 1\" is not a parameter line (\"param NUMBER: value\"); it is left out",
                       "line 5: \"hello\" is not a parameter, comment or empty line; it is left out",
                       "line 6: a second version line is left out"};
}

void TestPerImport::handWrittenFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, values);
    QFETCH(QStringList, notes);
    const auto read = import(file);
    QVERIFY2(read.ok(), problemText(read).constData());
    for (const QString &v : values) {
        const QString name = v.section('=', 0, 0), want = v.section('=', 1);
        QCOMPARE(valueOf(read->rec, name), want);
    }
    QCOMPARE(noteLines(read->notes), notes);
    for (const Problem &p : read->notes)
        QCOMPARE(p.file, QStringLiteral("c.per"));
}

void TestPerImport::refusesWhatIsNoPersonalityFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("problem");
    QTest::newRow("empty") << QByteArray()
                           << "c.per: there is no \"version 2\" line; this is not a personality file";
    QTest::newRow("comments only") << QByteArray("# param 01: 1\n#\n")
                                   << "c.per: there is no \"version 2\" line; this is not a personality file";
    QTest::newRow("another version") << QByteArray("# x\n\nversion 3\nparam 00: 1\n")
                                     << "c.per:3: \"version 3\" is not a version Quorlan reads; it reads \"version 2\"";
    QTest::newRow("a parameter first")
        << QByteArray("#\nparam 00: 1\nversion 2\n")
        << "c.per:2: a parameter comes before the \"version 2\" line; this is not a personality file Quorlan can read";
}

void TestPerImport::refusesWhatIsNoPersonalityFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, problem);
    const auto read = import(file);
    QVERIFY(!read.ok());
    QCOMPARE(read.problem().compact(), problem);
}

void TestPerImport::hostileFilesGiveNotes()
{
    // A 5 MB line, NUL bytes, a code of 2^31, a negative count.
    QByteArray file = body("param 01: " + QByteArray(5 << 20, '7') + "\n");
    file += QByteArray("param 0\0: 1\n", 12) + QByteArray("param 00: a\0b\n", 14);
    file += "param 04: 2147483648\nparam 05: -3\nparam 50: 11\nparam 51: -1\n";
    const auto read = import(file);
    QVERIFY(read.ok());
    const QStringList notes = noteLines(read->notes);
    QCOMPARE(notes.size(), 5);
    QVERIFY2(notes[0].startsWith("line 2: param 01: \"7777777777") && notes[0].size() < 200, qPrintable(notes[0]));
    QVERIFY(notes[1].startsWith("line 3: \"param 0"));
    QCOMPARE(read->rec.txtParam00, QString("a") + QChar(0) + "b");
    QCOMPARE(notes[2], "line 5: param 04: no entry of weap.dat or invnumcount.dat has the code 2147483648; "
                       "Inventory Number/Count Pairs, Group #2 is left empty");
    QCOMPARE(notes[3], "line 6: param 05: the count \"-3\" is below zero; it is kept as written");
    QCOMPARE(notes[4], "line 8: param 51: \"-1\" is below zero; it is kept as written");
    QCOMPARE(read->rec.txtMaxVal[0], QStringLiteral("-1"));

    // 100,000 parameter lines: every repeat named, the last one kept.
    QByteArray many = body("");
    for (int i = 0; i < 100000; ++i)
        many += "param 22: " + QByteArray::number(i) + "\n";
    const auto big = import(many);
    QVERIFY(big.ok());
    QCOMPARE(big->notes.size(), 99999);
    QCOMPARE(big->rec.txtParam22, QStringLiteral("99999"));
    QCOMPARE(big->notes.first().lineAndReason(), QStringLiteral("line 2: param 22 is given again on line 3; the later one is used"));

    // A line beyond any use is passed over, not held: the lines around it are read.
    const auto huge = import(body("param 00: 3\nparam 01: " + QByteArray(perimport::kMaxLineBytes, '7') + "\nparam 22: 2\n"));
    QVERIFY(huge.ok());
    QCOMPARE(noteLines(huge->notes), QStringList{QStringLiteral("line 3: the line is longer than a line of a personality "
                                                                "file can be (%1 bytes); it is left out")
                                                     .arg(perimport::kMaxLineBytes)});
    QCOMPARE(huge->rec.txtParam00, QStringLiteral("3"));
    QCOMPARE(huge->rec.txtParam22, QStringLiteral("2"));
}

void TestPerImport::opensFromDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.per");
    QVERIFY(writeFile(path, body("param 00: 3\n")));
    const auto read = perimport::openPersonalityFile(path, smallLists(), us());
    QVERIFY(read.ok());
    QCOMPARE(read->rec.txtParam00, QStringLiteral("3"));
    const auto missing = perimport::openPersonalityFile(dir.filePath("none.per"), smallLists(), us());
    QVERIFY(!missing.ok());
    QVERIFY(missing.problem().reason.startsWith("cannot be opened"));
    const auto folder = perimport::openPersonalityFile(dir.path(), smallLists(), us());
    QVERIFY(!folder.ok());
    QVERIFY(folder.problem().reason.endsWith("is not a regular file"));
    QVERIFY(perimport::isPersonalityFile("X.PER") && !perimport::isPersonalityFile("x.qnf"));
}

QTEST_GUILESS_MAIN(TestPerImport)
#include "tst_perimport.moc"
