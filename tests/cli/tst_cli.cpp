// SPDX-License-Identifier: GPL-3.0-or-later
#include "classfile.h"
#include "clitool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
    void usageErrors_data();
    void usageErrors();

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

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"print", "a.qnf"};
    QTest::newRow("export one file") << QStringList{"export", "a.qnf"};
    QTest::newRow("check nothing") << QStringList{"check"};
    QTest::newRow("unknown option") << QStringList{"--frobnicate"};
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    const Run r = run(args);
    QCOMPARE(r.status, int(cli::Usage));
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
