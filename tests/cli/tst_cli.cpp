// SPDX-License-Identifier: GPL-3.0-or-later
#include "openclass.h"
#include "classfile.h"
#include "clitool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

struct Run {
    int status;
    QString out, err;
};

Run run(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = cli::run(QStringList{QStringLiteral("quorlan-cli")} + args,
                                QStringLiteral(QUORLAN_DATA_DIR), o, e);
    o.flush();
    e.flush();
    return {status, out, err};
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void exportsAClass();
    void checkReportsEveryProblem();
    void importsAPersonalityFile();
    void keepsTheMinimumMana();
    void importsIntoAClassWithItsOwnWeaponList();
    void ownListThatIsNoFileIsReported_data();
    void ownListThatIsNoFileIsReported();
    void refusesToWriteWhatItCouldNotReadBack();
    void checkReportsCountsTheGameWouldNotGet();
    void checksPersonalityFiles();
    void usageErrors_data();
    void usageErrors();
    void specialFilesAreRefused();
    void exportNeverReplacesTheClassFile();
    void exportFailureNamesTheTarget();
    void batchRefusesTwoClassesOfOneName();
    void listProblemsComeFirst();
    void lineBreaksInFieldsAreRefused();
    void controlCharactersAreEscaped();
    void unreadableDatesAreToldNotRefused();

private:
    QString save(const QString &name, const ClassRecord &r)
    {
        const QString path = m_dir.filePath(name);
        DocState d;
        d.dtCreated = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
        d.dtMod = d.dtCreated;
        if (!mdlSaveQNF::saveClassFile(path, r, d).ok())
            qFatal("cannot write the fixture");
        return path;
    }
    QTemporaryDir m_dir;
};

void TestCli::exportsAClass()
{
    ClassRecord r;
    r.txtClsName = QStringLiteral("Sniper");
    r.cmbDefWeap = 0;
    const QString per = m_dir.filePath("sniper.per");
    const Run done = run({"export", save("sniper.qnf", r), per});
    QCOMPARE(done.status, int(cli::Ok));
    QVERIFY2(done.err.isEmpty(), qPrintable(done.err));
    const QByteArray bytes = readFile(per);
    QVERIFY(bytes.startsWith("# Jedi Knight MP Personality File\r\n"));
    QVERIFY(bytes.contains("\r\n# Class Name: Sniper\r\n"));
    QVERIFY(bytes.contains("\r\nparam 01: 122\r\n")); // the shipped weap.dat's first weapon
}

void TestCli::checkReportsEveryProblem()
{
    ClassRecord good;
    ClassRecord bad;
    bad.txtNum[0] = QStringLiteral("5");
    bad.txtParam22 = QStringLiteral("x");
    const QString goodPath = save("good.qnf", good), badPath = save("bad.qnf", bad);
    const QString broken = m_dir.filePath("broken.qnf");
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("0.3\r\nNull\r\n");
    f.close();

    const Run ok = run({"check", goodPath});
    QCOMPARE(ok.status, int(cli::Ok));
    QVERIFY(ok.out.isEmpty());

    const Run r = run({"check", goodPath, badPath, broken});
    QCOMPARE(r.status, int(cli::BadInput));
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(badPath + ": Inventory Number/Count Pairs, Group #1"), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains("Impact Damage: \"x\" is not a number"), qPrintable(lines[1]));
    QCOMPARE(lines[2], broken + ": the file ends after line 2; a class file has 81 lines");

    const QString per = m_dir.filePath("bad.per");
    const Run refused = run({"export", badPath, per});
    QCOMPARE(refused.status, int(cli::BadInput));
    QVERIFY(!QFile::exists(per));
}

void TestCli::importsAPersonalityFile()
{
    ClassRecord r;
    r.txtClsName = QStringLiteral("Sniper");
    r.cmbDefWeap = 2;
    r.cmbItem[0] = 2;
    r.txtNum[0] = QStringLiteral("4");
    r.cmbFPVal[4] = 3;
    const QString per = m_dir.filePath("sniper.per"), qnf = m_dir.filePath("back.qnf");
    QCOMPARE(run({"export", save("sniper.qnf", r), per}).status, int(cli::Ok));

    const Run done = run({"import", per, qnf});
    QCOMPARE(done.status, int(cli::Ok));
    QVERIFY2(done.err.isEmpty(), qPrintable(done.err));
    const auto back = mdlOpenQNF::openClassFile(qnf, "back.qnf", {10, 20, 8});
    QVERIFY(back.ok());
    QCOMPARE(back->rec, r);

    // A batch into a folder, each named as its personality file.
    QDir(m_dir.path()).mkdir("batch");
    QFile::copy(per, m_dir.filePath("twin.per"));
    QCOMPARE(run({"import", "--to", m_dir.filePath("batch"), per, m_dir.filePath("twin.per")}).status, int(cli::Ok));
    QCOMPARE(readFile(m_dir.filePath("batch/sniper.qnf")).size(), readFile(qnf).size());
    QVERIFY(QFile::exists(m_dir.filePath("batch/twin.qnf")));

    // What cannot be taken over is told by line; the class is written with the rest.
    QFile f(per);
    QVERIFY(f.open(QIODevice::Append));
    f.write("param 130: 2\r\n");
    f.close();
    const Run noted = run({"import", per, qnf});
    QCOMPARE(noted.status, int(cli::BadInput));
    QVERIFY2(noted.err.startsWith(per + ":39: param 130 is not a parameter"), qPrintable(noted.err));
    QVERIFY(mdlOpenQNF::openClassFile(qnf, "back.qnf", {10, 20, 8}).ok());

    // A file that is no personality file writes nothing; nor does a target that is the file.

    const QString other = m_dir.filePath("other.qnf");
    const Run refused = run({"import", save("x.qnf", r), other});
    QCOMPARE(refused.status, int(cli::BadInput));
    QVERIFY2(refused.err.contains("there is no \"version 2\" line"), qPrintable(refused.err));
    QVERIFY(!QFile::exists(other));
    const QByteArray before = readFile(per);
    QCOMPARE(run({"import", per, per}).status, int(cli::BadInput));
    QCOMPARE(readFile(per), before);
}

void TestCli::keepsTheMinimumMana()
{
    // Import, save, open, export: param 120 goes all the way.
    const QString per = m_dir.filePath("mana.per"), qnf = m_dir.filePath("mana.qnf"), again = m_dir.filePath("again.per");
    QFile f(per);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("version 2\r\nparam 00: 1\r\nparam 120: 7.5\r\n");
    f.close();
    const Run imported = run({"import", per, qnf});
    QCOMPARE(imported.status, int(cli::Ok));
    QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err));
    QVERIFY(readFile(qnf).endsWith("\r\n7.5\r\n"));
    QCOMPARE(run({"export", qnf, again}).status, int(cli::Ok));
    QVERIFY(readFile(again).contains("\r\nparam 120: 7.50\r\n"));
}

void TestCli::importsIntoAClassWithItsOwnWeaponList()
{
    // A class with a weapon list of its own, in an order of its own.
    const QByteArray own = "130,\"Lightsaber\"\r\n124,\"Thermal Detonator\"\r\n129,\"Concussion Rifle\"\r\n"
                           "122,\"Bryar Pistol\"\r\n131,\"Carbonite Gun\"\r\n";
    auto folderWith = [&](const QString &name, const QByteArray &list) {
        QDir(m_dir.path()).mkdir(name);
        QFile l(m_dir.filePath(name + "/weap_cls.dat"));
        if (!l.open(QIODevice::WriteOnly) || l.write(list) != list.size())
            qFatal("cannot write the list");
        return m_dir.filePath(name);
    };
    const QString from = folderWith("from", own);
    ClassRecord r;
    r.cmbDefWeap = 1;                          // Thermal Detonator, 124
    r.cmbItem[0] = 5 + 1;                      // Energy Cells, 11, after the five weapons
    r.txtNum[0] = QStringLiteral("150");
    r.cmbItem[1] = 2;                          // Concussion Rifle, 129
    r.txtNum[1] = QStringLiteral("3");
    r.cmbParam38 = 0;                          // Lightsaber, 130
    r.cmbParam39 = 4;                          // Carbonite Gun, 131
    const QString cls = save("from/cls.qnf", r), per = m_dir.filePath("cls.per");
    QCOMPARE(run({"export", cls, per}).status, int(cli::Ok));
    QVERIFY(readFile(per).contains("param 01: 124\r\n\r\nparam 02: 11\r\nparam 03: 150\r\nparam 04: 129\r\n"));

    // Into a folder with the same list, by name and with --to: read back, the same class.
    const QString to = folderWith("to", own), batch = folderWith("batch", own);
    QCOMPARE(run({"import", per, to + "/cls.qnf"}).status, int(cli::Ok));
    QCOMPARE(run({"import", "--to", batch, per}).status, int(cli::Ok));
    for (const QString &dir : {to, batch}) {
        const auto back = openclass::openClass(QDir::toNativeSeparators(dir + "/cls.qnf"), "cls.qnf",
                                              QStringLiteral(QUORLAN_DATA_DIR));
        QVERIFY2(back.ok(), qPrintable(back.ok() ? QString() : back.problem().compact()));
        QCOMPARE(back->lists.weapListName, QStringLiteral("weap_cls.dat"));
        QCOMPARE(back->rec, r);
    }
    // Into a folder without a list of the class's own: the program's list, by code too.
    QDir(m_dir.path()).mkdir("plain");
    QCOMPARE(run({"import", per, m_dir.filePath("plain/cls.qnf")}).status, int(cli::Ok));
    const auto plain = openclass::openClass(QDir::toNativeSeparators(m_dir.filePath("plain/cls.qnf")), "cls.qnf",
                                           QStringLiteral(QUORLAN_DATA_DIR));
    QVERIFY(plain.ok());
    QCOMPARE(plain->lists.weapons[plain->rec.cmbDefWeap].code, 124);
    QCOMPARE(plain->lists.items()[plain->rec.cmbItem[0]].code, 11);

    // A list that lacks a code: a note naming the code and the list, never another weapon.
    const QString lacking = folderWith("lacking", own.left(own.indexOf("131,")));
    const Run noted = run({"import", per, lacking + "/cls.qnf"});
    QCOMPARE(noted.status, int(cli::BadInput));
    QVERIFY2(noted.err.contains(":37: param 39: no entry of weap_cls.dat has the code 131 (11 + 120); "
                                "Force Power Effect Modifiers, Non-pullable weapon #2 is left empty"),
             qPrintable(noted.err));
    const auto lacks = openclass::openClass(QDir::toNativeSeparators(lacking + "/cls.qnf"), "cls.qnf",
                                           QStringLiteral(QUORLAN_DATA_DIR));
    QVERIFY(lacks.ok());
    QCOMPARE(lacks->rec.cmbParam39, -1);
    QCOMPARE(lacks->rec.cmbDefWeap, 1);
    // A list that cannot be read: nothing is written.
    const QString broken = folderWith("broken", "130,\"Light");
    const Run refused = run({"import", per, broken + "/cls.qnf"});
    QCOMPARE(refused.status, int(cli::BadInput));
    QVERIFY2(refused.err.contains("weap_cls.dat:1: record 1: a quoted item has no closing quote"), qPrintable(refused.err));
    QVERIFY(!QFile::exists(broken + "/cls.qnf"));
}

// A class's own weapon list that is no list file is reported as that list, never passed
// over for the program's list (which would map the class's weapons without a word), and
// a named pipe is never waited on.
void TestCli::ownListThatIsNoFileIsReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("empty") << "empty";
    QTest::newRow("3 GB") << "big";
}

void TestCli::ownListThatIsNoFileIsReported()
{
    QFETCH(QString, kind);
#ifndef Q_OS_UNIX
    if (kind == QLatin1String("fifo") || kind == QLatin1String("zero"))
        QSKIP("named pipes and /dev/zero are Unix's");
#endif
    const QString folder = m_dir.filePath("own-" + kind);
    QVERIFY(QDir().mkpath(folder));
    const QString list = QDir::toNativeSeparators(folder + "/weap_cls.dat");
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(list));
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), list));
    } else if (kind == QLatin1String("empty") || kind == QLatin1String("big")) {
        QFile l(list);
        QVERIFY(l.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("big") && !l.resize(qint64(3) << 30)) // sparse where the disk allows
            QSKIP("no room for a 3 GB file");
    } else {
#ifdef Q_OS_UNIX
        QVERIFY(::mkfifo(QFile::encodeName(list).constData(), 0644) == 0);
#endif
    }
    const QString per = m_dir.filePath("cls.per");
    QFile f(per);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("version 2\r\nparam 00: 3\r\nparam 01: 124\r\n");
    f.close();
    const QString qnf = folder + "/cls.qnf";
    for (const QStringList &args : {QStringList{"import", per, qnf}, QStringList{"import", "--to", folder, per}}) {
        const Run r = run(args);
        QCOMPARE(r.status, int(cli::BadInput));
        // The list first, as for any list that cannot be read. An empty list is read: it
        // lacks the code, and the class is written with the rest.
        if (kind == QLatin1String("empty")) {
            QVERIFY2(r.err.contains(":3: param 01: no entry of weap_cls.dat has the code 124"), qPrintable(r.err));
            QVERIFY(QFile::remove(qnf));
            continue;
        }
        if (QDir::separator() == '/' && kind != QLatin1String("big"))
            QCOMPARE(r.err.section('\n', 0, 0), list + ": " + list + " is not a regular file");
        else
            QVERIFY2(r.err.startsWith(list + ": "), qPrintable(r.err));
        QVERIFY(!QFile::exists(qnf));
    }

    // A class that chooses the eighth weapon: export and check tell the list's problem
    // alone, never positions against a list that is not there. An empty list is a list:
    // the position is past its end.
    ClassRecord r;
    r.cmbDefWeap = 7;
    const QString cls = save("own-" + kind + "/cls.qnf", r);
    for (const Run &done : {run({"export", cls, per}), run({"check", cls}), run({"export", "--to", folder, cls})}) {
        QCOMPARE(done.status, int(cli::BadInput));
        const QStringList told = (done.out + done.err).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(told.size() == 1, qPrintable(done.out + done.err));
        if (kind == QLatin1String("empty")) {
            QVERIFY2(told[0].startsWith(cls + ":"), qPrintable(told[0]));
            QVERIFY2(told[0].endsWith("position 7 is past the end of its list, which has 0 entries"),
                     qPrintable(told[0]));
        } else {
            QVERIFY2(told[0].startsWith(list + ": ") && !told[0].contains("position"), qPrintable(told[0]));
        }
    }
}

void TestCli::refusesToWriteWhatItCouldNotReadBack()
{
    const QString per = m_dir.filePath("long.per"), qnf = m_dir.filePath("long.qnf");
    QFile f(per);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("# Class Name: " + QByteArray(5 << 20, 'x') + "\r\nversion 2\r\nparam 00: 1\r\n");
    f.close();
    const Run done = run({"import", per, qnf});
    QCOMPARE(done.status, int(cli::BadInput));
    QVERIFY2(done.err.contains(per + ": General Info, Class Name: the text is 5242880 characters long; a line of a "
                                     "class file holds at most 4194304; " + qnf + " was not written"),
             qPrintable(done.err.left(300)));
    QVERIFY(!QFile::exists(qnf));
}

void TestCli::checkReportsCountsTheGameWouldNotGet()
{
    ClassRecord r;
    r.cmbItem[0] = 10 + 1; // Energy Cells
    r.txtNum[0] = QStringLiteral("NaN");
    r.cmbItem[1] = 10 + 2;
    r.txtNum[1] = QStringLiteral("12");
    const QString cls = save("counts.qnf", r);
    const Run checked = run({"check", cls});
    QCOMPARE(checked.status, int(cli::BadInput));
    QCOMPARE(checked.out, cls + ": Inventory Number/Count Pairs, Group #1: the count \"NaN\" is not a number; it is "
                                "exported as written\n");
    // The export keeps its rule: the count as typed.
    QCOMPARE(run({"export", cls, m_dir.filePath("counts.per")}).status, int(cli::Ok));
    QVERIFY(readFile(m_dir.filePath("counts.per")).contains("param 03: NaN\r\n"));
}

void TestCli::checksPersonalityFiles()
{
    ClassRecord r;
    r.cmbDefWeap = 0;
    const QString good = m_dir.filePath("good.per"), bad = m_dir.filePath("bad.per");
    QCOMPARE(run({"export", save("good.qnf", r), good}).status, int(cli::Ok));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("version 2\nparam 05: 3\nparam 22: x\n");
    f.close();
    QCOMPARE(run({"check", good}).status, int(cli::Ok));
    const Run r2 = run({"check", good, bad});
    QCOMPARE(r2.status, int(cli::BadInput));
    const QStringList lines = r2.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(bad + ":2: param 05: a count without its item"), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(bad + ":3: param 22: \"x\" is not a number"), qPrintable(lines[1]));
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"print", "a.qnf"};
    QTest::newRow("export one file") << QStringList{"export", "a.qnf"};
    QTest::newRow("check nothing") << QStringList{"check"};
    QTest::newRow("import one file") << QStringList{"import", "a.per"};
    QTest::newRow("import three files") << QStringList{"import", "a.per", "b.qnf", "c.qnf"};
    QTest::newRow("unknown option") << QStringList{"--frobnicate"};
    QTest::newRow("lists folder missing") << QStringList{"check", "--lists", "/nonexistent/lists", "a.qnf"};
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    const Run r = run(args);
    QCOMPARE(r.status, int(cli::Usage));
    QVERIFY(!r.err.isEmpty());
}

void TestCli::specialFilesAreRefused()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes are made with mkfifo");
#else
    const QString fifo = m_dir.filePath("p.qnf");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
    const Run checked = run({"check", fifo}); // would wait for a writer for good
    QCOMPARE(checked.status, int(cli::BadInput));
    QCOMPARE(checked.out, fifo + ": " + fifo + " is not a regular file\n");

    const QString per = m_dir.filePath("f.per");
    QVERIFY(::mkfifo(QFile::encodeName(per).constData(), 0644) == 0);
    const QString link = m_dir.filePath("link.per");
    QVERIFY(QFile::link(per, link));
    const QString cls = save("c.qnf", ClassRecord());
    for (const QString &target : {per, link}) {
        const Run r = run({"export", cls, target});
        QCOMPARE(r.status, int(cli::BadInput));
        QCOMPARE(r.err, cls + ": " + target + " is not a regular file\n");
    }
    QVERIFY(!QFileInfo(per).isFile());
    QVERIFY(QFileInfo(link).isSymLink());
#endif
}

void TestCli::exportNeverReplacesTheClassFile()
{
    const QString cls = save("c.qnf", ClassRecord());
    const QByteArray before = readFile(cls);
    QStringList targets{cls};
#ifdef Q_OS_UNIX
    // (A link on Windows is a shortcut file of its own, which an export may replace.)
    const QString link = m_dir.filePath("c.per");
    QVERIFY(QFile::link(cls, link));
    targets << link;
#endif
    for (const QString &target : std::as_const(targets)) {
        const Run r = run({"export", cls, target});
        QCOMPARE(r.status, int(cli::BadInput));
        QVERIFY2(r.err.contains(" is the class file itself"), qPrintable(r.err));
    }
    // A class named .per, exported into its own folder.
    QVERIFY(QFile::copy(cls, m_dir.filePath("x.per")));
    QCOMPARE(run({"export", "--to", m_dir.path(), m_dir.filePath("x.per")}).status, int(cli::BadInput));
    QCOMPARE(readFile(cls), before);
    QCOMPARE(readFile(m_dir.filePath("x.per")), before);
}

// A personality file that cannot be written is named, not only the class it comes from
// (which was read well).
void TestCli::exportFailureNamesTheTarget()
{
    const QString cls = save("c.qnf", ClassRecord());
    const QString target = QDir::toNativeSeparators(m_dir.filePath("no/such/folder/c.per"));
    const Run r = run({"export", cls, target});
    QCOMPARE(r.status, int(cli::BadInput));
    QVERIFY2(r.err.startsWith(cls + ": " + target + ": "), qPrintable(r.err));
    QCOMPARE(r.err.count(target), 1);
    QVERIFY(r.err.endsWith("\n") && r.err.count("\n") == 1);
}

void TestCli::batchRefusesTwoClassesOfOneName()
{
    QVERIFY(QDir(m_dir.path()).mkpath("a") && QDir(m_dir.path()).mkpath("b") && QDir(m_dir.path()).mkpath("out"));
    const QString a = save("a/c.qnf", ClassRecord()), b = save("b/c.qnf", ClassRecord()), d = save("d.qnf", ClassRecord());
    const Run r = run({"export", "--to", m_dir.filePath("out"), d, a, b});
    QCOMPARE(r.status, int(cli::BadInput));
    QVERIFY2(r.err.contains(a + " and " + b + " would both be written to"), qPrintable(r.err));
    QCOMPARE(QDir(m_dir.filePath("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(run({"export", "--to", m_dir.filePath("out"), d, a}).status, int(cli::Ok));
    QCOMPARE(QDir(m_dir.filePath("out")).entryList(QDir::Files), (QStringList{"c.per", "d.per"}));
}

void TestCli::listProblemsComeFirst()
{
    ClassRecord r;
    r.cmbDefWeap = 0;
    const QString cls = save("c.qnf", r);
    const QString lists = m_dir.filePath("lists");
    QVERIFY(QDir().mkpath(lists));
    for (const char *name : {"invnumcount.dat", "invmaxval.dat"})
        QVERIFY(QFile::copy(QStringLiteral(QUORLAN_DATA_DIR "/") + name, lists + "/" + name));
    const QString weap = QDir::toNativeSeparators(lists + "/weap.dat");
    const Run missing = run({"check", "--lists", lists, cls});
    QCOMPARE(missing.status, int(cli::BadInput));
    QStringList lines = missing.out.split('\n', Qt::SkipEmptyParts);
    // The missing list alone: nothing of the class is told against a list that is not there.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(weap + ": cannot be opened"), qPrintable(lines[0]));

    QFile f(weap);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("122,\"Bryar\"\r\n2147483648,\"x\"\r\n");
    f.close();
    const Run bad = run({"export", "--lists", lists, cls, m_dir.filePath("lists.per")});
    QCOMPARE(bad.status, int(cli::BadInput));
    lines = bad.err.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(weap + ":2: "), qPrintable(lines[0]));
    QVERIFY(!QFile::exists(m_dir.filePath("lists.per")));
}

void TestCli::lineBreaksInFieldsAreRefused()
{
    ClassRecord r;
    r.txtParam00 = QStringLiteral("1\nparam 99: 5");
    r.txtClsDesc[1] = QStringLiteral("two\nlines");
    r.cmbInv[0] = 0;
    r.txtMaxVal[0] = QStringLiteral("5\nparam 98: 1");
    const QString cls = save("c.qnf", r);
    const QByteArray bytes = readFile(cls);
    QVERIFY(bytes.contains("\r\n1\nparam 99: 5\r\n")); // the class file keeps the text

    const Run checked = run({"check", cls});
    QCOMPARE(checked.status, int(cli::BadInput));
    const QStringList lines = checked.out.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 3, qPrintable(checked.out));
    for (const char *where : {"General Info, Class Description, Line 2: ", "General Info, File Number: ",
                              "Inventory and Max Values, Group #1: "})
        QVERIFY2(checked.out.contains(cls + ": " + where + "the text holds a line break"), where);
    const QString per = m_dir.filePath("breaks.per");
    QCOMPARE(run({"export", cls, per}).status, int(cli::BadInput));
    QVERIFY(!QFile::exists(per));
}

void TestCli::controlCharactersAreEscaped()
{
    ClassRecord r;
    r.txtParam22 = QStringLiteral("\f1.5\x1b[2J");
    r.txtParam23 = QStringLiteral("1\n5"); // a lone LF: one message, one line
    const QString cls = save("c.qnf", r);
    const Run checked = run({"check", cls});
    QCOMPARE(checked.status, int(cli::BadInput));
    QVERIFY2(checked.out.contains("\"\\f1.5\\x1b[2J\" is not a number"), qPrintable(checked.out));
    QVERIFY2(checked.out.contains("\"1\\n5\" is not a number\n"), qPrintable(checked.out));
    QCOMPARE(checked.out.count('\n'), 3); // and the line break of txtParam23 itself
    for (const QChar c : checked.out)
        QVERIFY2(c.unicode() >= 0x20 || c == QLatin1Char('\n'), qPrintable(checked.out));
    const Run exported = run({"export", cls, m_dir.filePath("controls.per")});
    QVERIFY(exported.err.contains("\\f1.5\\x1b"));
}

void TestCli::unreadableDatesAreToldNotRefused()
{
    const QString cls = save("dated.qnf", ClassRecord());
    QByteArray bytes = readFile(cls);
    QList<QByteArray> lines = bytes.split('\n');
    lines[5] = "6 d\xe9""c. 1998\r";
    QFile f(cls);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lines.join('\n'));
    f.close();
    const Run checked = run({"check", cls});
    QCOMPARE(checked.status, int(cli::Ok));
    QVERIFY2(checked.out.startsWith(cls + ":6: \"6 d\u00e9c. 1998\" is not a date"), qPrintable(checked.out));
    const QString per = m_dir.filePath("dated.per");
    QCOMPARE(run({"export", cls, per}).status, int(cli::Ok));
    QVERIFY(readFile(per).contains("#    Created on: 6 d\xe9""c. 1998\r\n"));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
