// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamelists.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

using namespace testsupport;

Q_DECLARE_METATYPE(EntryList)

class TestGameLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void batchFindsTheListsOneLooksFor();
    void parses_data();
    void parses();
    void reportsTheRecordAndLine_data();
    void reportsTheRecordAndLine();
    void writesRecordLines();
    void writesAWholeListAtomically();
    void loadsTheListsOfAClass();
    void keepsGoingPastAFailingList();
    void cacheLooksOnceABatch();
    void shippedListsRead();
};

void TestGameLists::parses_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<EntryList>("want");
    QTest::newRow("written form") << QByteArray("122,\"Sample Rifle\"\r\n0,\"Nothing\"\r\n")
                                  << EntryList{{"Sample Rifle", 122}, {"Nothing", 0}};
    QTest::newRow("blank before quote") << QByteArray("5, \"Sample Item\"\r\n") << EntryList{{"Sample Item", 5}};
    QTest::newRow("unquoted") << QByteArray("5,Sample Item\r\n") << EntryList{{"Sample Item", 5}};
    QTest::newRow("quoted comma and blanks") << QByteArray("7,\" a, b \"\r\n") << EntryList{{" a, b ", 7}};
    QTest::newRow("two records a line") << QByteArray("1,\"A\",2,\"B\"\r\n") << EntryList{{"A", 1}, {"B", 2}};
    QTest::newRow("empty name at a line end") << QByteArray("5,\r\n6,\"x\"\r\n") << EntryList{{"", 5}, {"x", 6}};
    QTest::newRow("empty lines between records") << QByteArray("1,\"A\"\r\n\r\n  \r\n2,\"B\"\r\n\r\n")
                                                 << EntryList{{"A", 1}, {"B", 2}};
    QTest::newRow("blanks before code") << QByteArray("   -3,\"Neg\"\r\n") << EntryList{{"Neg", -3}};
    QTest::newRow("32-bit extremes") << QByteArray("2147483647,\"Max\"\r\n-2147483648,\"Min\"\r\n")
                                     << EntryList{{"Max", 2147483647}, {"Min", qint32(-2147483647 - 1)}};
    QTest::newRow("no final line end") << QByteArray("9,\"Last\"") << EntryList{{"Last", 9}};
    QTest::newRow("LF only") << QByteArray("1,\"A\"\n2,\"B\"\n") << EntryList{{"A", 1}, {"B", 2}};
    QTest::newRow("8-bit text") << QByteArray("3,\"Caf\xe9 \x80\"\r\n") << EntryList{{"Caf\u00e9 \u20ac", 3}};
    QTest::newRow("empty file") << QByteArray() << EntryList{};
    QTest::newRow("empty name") << QByteArray("4,\"\"\r\n") << EntryList{{"", 4}};
    QTest::newRow("UTF-8 after its mark") << QByteArray("\xEF\xBB\xBF" "3,\"Caf\xC3\xA9 \xE2\x82\xAC\"\r\n")
                                          << EntryList{{"Caf\u00e9 \u20ac", 3}};
    QTest::newRow("a NUL in a name") << QByteArray("3,\"a\0b\"\r\n4,\"cdefgh\"\r\n", 20)
                                     << EntryList{{QString("a") + QChar(0) + "b", 3}, {"cdefgh", 4}};
}

void TestGameLists::parses()
{
    QFETCH(QByteArray, data);
    QFETCH(EntryList, want);
    const auto got = gamelists::parse(data, QStringLiteral("weap.dat"));
    QVERIFY2(!got.problem, got.problem ? qPrintable(got.problem->compact()) : "");
    QCOMPARE(got.entries, want);
}

void TestGameLists::reportsTheRecordAndLine_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("entriesKept");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("code not a number") << QByteArray("1,\"A\"\r\nx,\"B\"\r\n") << 1 << 2
                                       << "record 2: \"x\" is not a whole number that fits 32 bits";
    QTest::newRow("code past 32 bits") << QByteArray("2147483648,\"A\"\r\n") << 0 << 1
                                       << "record 1: \"2147483648\" is not a whole number";
    QTest::newRow("fractional code") << QByteArray("1,\"A\"\r\n2,\"B\"\r\n3.5,\"C\"\r\n") << 2 << 3
                                     << "record 3: \"3.5\" is not a whole number";
    QTest::newRow("trailing lone item") << QByteArray("1,\"A\"\r\n2\r\n") << 1 << 2
                                        << "record 2: the file ends after the code; the name is missing";
    QTest::newRow("unclosed quote") << QByteArray("1,\"A\"\r\n2,\"B\r\n") << 1 << 2
                                    << "record 2: a quoted item has no closing quote";
    // Every position a class file can hold reaches an entry; the one past them is refused.
    QByteArray many;
    for (int i = 0; i <= int(gamelists::kMaxEntries); ++i)
        many += QByteArray::number(i) + ",\"WN\"\r\n";
    QTest::newRow("more entries than positions") << many << int(gamelists::kMaxEntries) << int(gamelists::kMaxEntries) + 1
                                                 << "record 32769: the list has more entries than a class can choose from";
    QByteArray wide;
    for (char c : QByteArray("1,\"A\"\r\n"))
        wide += QByteArray(1, c) + '\0';
    QTest::newRow("UTF-16 with its mark") << "\xFF\xFE" + wide << 0 << 0
                                          << "the file is UTF-16 text (it starts with a UTF-16 byte order mark)";
    QTest::newRow("UTF-16 without it") << wide << 0 << 0 << "the file holds a NUL byte beside every letter";
}

void TestGameLists::reportsTheRecordAndLine()
{
    QFETCH(QByteArray, data);
    QFETCH(int, entriesKept);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const auto got = gamelists::parse(data, QStringLiteral("invnumcount.dat"));
    QVERIFY(got.problem.has_value());
    QCOMPARE(got.problem->file, QStringLiteral("invnumcount.dat"));
    QCOMPARE(got.problem->line, line);
    QVERIFY2(got.problem->reason.startsWith(reason), qPrintable(got.problem->reason));
    QCOMPARE(got.entries.size(), entriesKept);
}

void TestGameLists::writesRecordLines()
{
    QCOMPARE(gamelists::recordLine(122, u"Sample Rifle"), QByteArray("122,\"Sample Rifle\"\r\n"));
    QCOMPARE(gamelists::recordLine(-5, u"Caf\u00e9, really"), QByteArray("-5,\"Caf\xe9, really\"\r\n"));
    QVERIFY(gamelists::canHold(u"a, b"));
    QVERIFY(!gamelists::canHold(u"say \"hi\""));
    QVERIFY(!gamelists::canHold(u"two\nlines"));
    QCOMPARE(gamelists::perClassListName(QStringLiteral("sniper.qnf")), QStringLiteral("weap_sniper.dat"));
}

void TestGameLists::writesAWholeListAtomically()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("weap_x.dat"));
    const EntryList list{{"Fists", 122}, {"Empty", 0}, {"A, B", 124}};
    QVERIFY(gamelists::write(path, list).ok());
    QCOMPARE(readFile(path), QByteArray("122,\"Fists\"\r\n0,\"Empty\"\r\n124,\"A, B\"\r\n"));
    QCOMPARE(gamelists::read(path).entries, list);

    const Status refused = gamelists::write(path, {{"Fists", 1}, {"Bad \"name\"", 2}});
    QVERIFY(!refused.ok());
    QVERIFY(refused.problem().reason.contains("double quote"));
    QCOMPARE(gamelists::read(path).entries, list); // the old list stays

    // Nothing the reader would refuse: too many entries, or too many bytes in all.
    const EntryList tooMany(gamelists::kMaxEntries + 1, ListEntry{"W", 1});
    const EntryList tooLarge(4, ListEntry{QString(gamelists::kMaxListBytes / 4, 'w'), 1});
    for (const EntryList *l : {&tooMany, &tooLarge}) {
        const Status s = gamelists::write(path, *l);
        QVERIFY(!s.ok());
        QVERIFY2(s.problem().reason.contains("more than"), qPrintable(s.problem().reason));
        QCOMPARE(gamelists::read(path).entries, list);
    }
}

void TestGameLists::loadsTheListsOfAClass()
{
    QTemporaryDir programDir, classDir;
    QVERIFY(writeFile(programDir.filePath("weap.dat"), "121,\"Fists\"\r\n122,\"Bryar\"\r\n124,\"TD\"\r\n"));
    QVERIFY(writeFile(programDir.filePath("invnumcount.dat"), "11,\"Energy\"\r\n40,\"Bacta\"\r\n"));
    QVERIFY(writeFile(programDir.filePath("invmaxval.dat"), "12,\"Power\"\r\n"));

    const auto fresh = gamelists::loadClassLists(DocState::kBlank, QString(), programDir.path());
    QVERIFY(fresh.problems.isEmpty());
    QCOMPARE(fresh.lists.weapListName, QStringLiteral("weap.dat"));
    QCOMPARE(fresh.lists.weapons.size(), 3);
    QCOMPARE(fresh.lists.itemCount(), 5);
    QCOMPARE(fresh.lists.items().at(3), (ListEntry{"Energy", 11}));
    QCOMPARE(fresh.lists.items().at(4), (ListEntry{"Bacta", 40}));
    QCOMPARE(fresh.lists.invMaxVal, (EntryList{{"Power", 12}}));

    const QString strFile = QDir::toNativeSeparators(classDir.filePath("sniper.qnf"));
    QCOMPARE(gamelists::loadClassLists(strFile, "sniper.qnf", programDir.path()).lists.weapListName,
             QStringLiteral("weap.dat"));
    QVERIFY(writeFile(classDir.filePath("weap_sniper.dat"), "130,\"Own\"\r\n"));
    const auto own = gamelists::loadClassLists(strFile, "sniper.qnf", programDir.path());
    QCOMPARE(own.lists.weapListName, QStringLiteral("weap_sniper.dat"));
    QCOMPARE(own.lists.weapons, (EntryList{{"Own", 130}}));
    QCOMPARE(own.lists.itemCount(), 3);
}

// Within a batch a folder's own lists are found from its entries: the same ones that are
// found by name outside a batch (whatever stands under the name, and links to it), among
// names that differ in case or suffix.
void TestGameLists::batchFindsTheListsOneLooksFor()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("weap_a.dat"), "1,\"A\"\r\n"));
    QVERIFY(writeFile(dir.filePath("weap_.dat"), "1,\"A\"\r\n"));
    QVERIFY(writeFile(dir.filePath("Weap_c.dat"), "1,\"A\"\r\n"));
    QVERIFY(writeFile(dir.filePath("weap_d.DAT"), "1,\"A\"\r\n"));
    QVERIFY(writeFile(dir.filePath("weap_e.dat.bak"), "1,\"A\"\r\n"));
    QVERIFY(QDir(dir.path()).mkdir("weap_f.dat"));
    // The names asked for are a class's own list names, "weap_" + its name + ".dat".
    QStringList names = {"weap_a.dat", "weap_.dat", "weap_C.dat", "weap_d.dat", "weap_e.dat", "weap_f.dat",
                         "weap_none.dat"};
#if defined(Q_OS_UNIX)
    QVERIFY(QFile::link(dir.filePath("weap_a.dat"), dir.filePath("weap_link.dat")));
    QVERIFY(QFile::link(dir.filePath("weap_f.dat"), dir.filePath("weap_linkdir.dat")));
    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("weap_dangling.dat")));
    QVERIFY(QFile::link(dir.filePath("weap_link.dat"), dir.filePath("weap_chain.dat")));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("weap_fifo.dat")).constData(), 0600) == 0);
    names << "weap_link.dat" << "weap_linkdir.dat" << "weap_dangling.dat" << "weap_chain.dat" << "weap_fifo.dat";
#endif
    gamelists::ListCache cache;
    QStringList outside;
    for (const QString &name : names)
        if (cache.hasList(dir.filePath(name)))
            outside << name;
    QStringList inside;
    {
        const gamelists::ListCache::Batch batch(cache);
        for (const QString &name : names)
            if (cache.hasList(dir.filePath(name)))
                inside << name;
    }
    QCOMPARE(inside, outside);
    QVERIFY(outside.contains("weap_a.dat") && outside.contains("weap_.dat") && outside.contains("weap_f.dat"));
    QVERIFY(!outside.contains("weap_e.dat") && !outside.contains("weap_none.dat"));
#if defined(Q_OS_UNIX)
    QCOMPARE(outside.filter("link").size() + outside.filter("chain").size(), 3); // whatever they lead to
    QVERIFY(!outside.contains("weap_dangling.dat") && outside.contains("weap_fifo.dat"));
#endif
}

// Outside a batch every load looks at the files again; within one each list file and each
// folder's own lists are looked at once, and the next batch looks again.
void TestGameLists::cacheLooksOnceABatch()
{
    QTemporaryDir programDir, classDir;
    QVERIFY(writeFile(programDir.filePath("weap.dat"), "121,\"Fists\"\r\n"));
    QVERIFY(writeFile(programDir.filePath("invnumcount.dat"), "11,\"Energy\"\r\n"));
    QVERIFY(writeFile(programDir.filePath("invmaxval.dat"), "12,\"Power\"\r\n"));
    const QString a = QDir::toNativeSeparators(classDir.filePath("a.qnf"));
    const QString b = QDir::toNativeSeparators(classDir.filePath("b.qnf"));
    gamelists::ListCache cache;
    auto load = [&](const QString &file) {
        return gamelists::loadClassLists(file, QFileInfo(file).fileName(), programDir.path(), &cache).lists;
    };
    QCOMPARE(load(a).weapons, (EntryList{{"Fists", 121}}));
    // The same size and file: only the time tells (the system's clock of file times moves
    // in steps of some milliseconds).
    QThread::msleep(30);
    QVERIFY(writeFile(programDir.filePath("weap.dat"), "122,\"Bryar\"\r\n"));
    QCOMPARE(load(a).weapons, (EntryList{{"Bryar", 122}}));
    QVERIFY(writeFile(classDir.filePath("weap_a.dat"), "130,\"Own\"\r\n"));
    QCOMPARE(load(a).weapListName, QStringLiteral("weap_a.dat"));

    {
        const gamelists::ListCache::Batch batch(cache);
        QCOMPARE(load(b).weapons, (EntryList{{"Bryar", 122}}));
        QVERIFY(writeFile(programDir.filePath("weap.dat"), "123,\"Rifle\"\r\n"));
        QVERIFY(writeFile(classDir.filePath("weap_b.dat"), "131,\"Own B\"\r\n"));
        const ClassLists inBatch = load(b);
        QCOMPARE(inBatch.weapListName, QStringLiteral("weap.dat")); // the folder as first listed
        QCOMPARE(inBatch.weapons, (EntryList{{"Bryar", 122}}));     // weap.dat as first read
        QCOMPARE(load(a).weapListName, QStringLiteral("weap_a.dat"));
    }
    QVERIFY(QFile::remove(classDir.filePath("weap_a.dat")));
    const ClassLists after = load(b);
    QCOMPARE(after.weapListName, QStringLiteral("weap_b.dat"));
    QCOMPARE(after.weapons, (EntryList{{"Own B", 131}}));
    QCOMPARE(load(a).weapons, (EntryList{{"Rifle", 123}}));
}

void TestGameLists::keepsGoingPastAFailingList()
{
    QTemporaryDir programDir;
    QVERIFY(writeFile(programDir.filePath("weap.dat"), "121,\"Fists\"\r\nbad,\"X\"\r\n"));
    QVERIFY(writeFile(programDir.filePath("invmaxval.dat"), "12,\"Power\"\r\n"));
    const auto load = gamelists::loadClassLists(DocState::kBlank, QString(), programDir.path());
    QCOMPARE(load.problems.size(), 2); // weap.dat's bad record, invnumcount.dat missing
    QCOMPARE(load.problems[0].line, 2);
    QVERIFY(load.problems[0].file.endsWith("weap.dat"));
    QVERIFY(load.problems[1].file.endsWith("invnumcount.dat"));
    QCOMPARE(load.lists.weapons, (EntryList{{"Fists", 121}}));
    QVERIFY(load.lists.invNumCount.isEmpty());
    QCOMPARE(load.lists.invMaxVal.size(), 1);
}

void TestGameLists::shippedListsRead()
{
    const auto load = gamelists::loadClassLists(DocState::kBlank, QString(), QStringLiteral(QUORLAN_DATA_DIR));
    QVERIFY(load.problems.isEmpty());
    QVERIFY(!load.lists.weapons.isEmpty());
    QCOMPARE(load.lists.weapons.first().code, 122);
    QVERIFY(!load.lists.invNumCount.isEmpty());
    QVERIFY(!load.lists.invMaxVal.isEmpty());
    for (const QString name : {"weap.dat", "invnumcount.dat", "invmaxval.dat"}) {
        const QByteArray bytes = readFile(QStringLiteral(QUORLAN_DATA_DIR "/") + name);
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    }
}

QTEST_GUILESS_MAIN(TestGameLists)
#include "tst_gamelists.moc"
