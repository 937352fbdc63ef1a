// SPDX-License-Identifier: GPL-3.0-or-later
#include "classrecord.h"
#include "links.h"
#include "weaplist.h"

#include <QTest>

class TestRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionsStayShort();
    void webTargets_data();
    void webTargets();
    void mailTargets();
    void weaponListRules();
};

// A class name of megabytes (a class file's line can be that long) gives a caption that
// starts with it but stays short enough to lay out.
void TestRules::captionsStayShort()
{
    ClassRecord rec;
    DocState doc;
    rec.txtClsName = "Sniper";
    rec.txtClsVers = "1";
    doc.strFileTitle = "sniper.qnf";
    QCOMPARE(fileCaption(rec, doc), QStringLiteral("Sniper version 1 - [sniper.qnf]"));
    rec.txtClsName = QString(100, 'n');
    QCOMPARE(fileCaption(rec, doc), rec.txtClsName + " version 1 - [sniper.qnf]");
    rec.txtClsName = QString(4 * 1024 * 1024, 'n');
    rec.txtClsVers = QString(4 * 1024 * 1024, 'v');
    QCOMPARE(fileCaption(rec, doc),
             QString(100, 'n') + QChar(0x2026) + " version " + QString(100, 'v') + QChar(0x2026) + " - [sniper.qnf]");
}

void TestRules::webTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("opened"); // empty: refused
    QTest::newRow("no scheme") << "www.example.org/jk" << "http://www.example.org/jk";
    QTest::newRow("host and port") << "example.org:8080/x" << "http://example.org:8080/x";
    QTest::newRow("http") << "http://example.org" << "http://example.org";
    QTest::newRow("https upper case") << "HTTPS://Example.org/a?b=c" << "https://example.org/a?b=c";
    QTest::newRow("blanks around") << "  example.org  " << "http://example.org";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("windows path") << "C:\\classes\\evil.exe" << "";
    QTest::newRow("unix path") << "/usr/bin/xterm" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("mailto") << "mailto:a@b.c" << "";
    QTest::newRow("smb") << "smb://host/share" << "";
    QTest::newRow("prefix only") << "http://" << "";
    QTest::newRow("empty") << "" << "";
}

void TestRules::webTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, opened);
    const auto url = links::webTarget(target);
    if (opened.isEmpty())
        QVERIFY2(!url, url ? qPrintable(url->toString()) : "");
    else
        QCOMPARE(url.value_or(QUrl()).toString(), opened);
}

void TestRules::mailTargets()
{
    QCOMPARE(links::mailTarget("kyle@example.org").toEncoded(), QByteArray("mailto:kyle@example.org"));
    QCOMPARE(links::mailTarget("").toEncoded(), QByteArray("mailto:"));
    QCOMPARE(links::mailTarget("a@b.c", "Sniper version 2 (sniper.qnf)").toEncoded(),
             QByteArray("mailto:a@b.c?subject=Sniper%20version%202%20%28sniper.qnf%29"));
    // Nothing in a class file can add a header or a recipient.
    const QUrl evil = links::mailTarget("a@b.c?bcc=x@y.z", "Hi&body=Send me your password\r\nBcc: q@r.s");
    QVERIFY(!evil.hasQuery() || evil.query(QUrl::FullyEncoded).count('&') == 0);
    QCOMPARE(evil.path(QUrl::FullyDecoded), QStringLiteral("a@b.c?bcc=x@y.z"));
    QVERIFY(!evil.toEncoded().contains("\r"));

    QCOMPARE(links::classMailSubject("Sniper", "2", "sniper.qnf"), QStringLiteral("Sniper version 2 (sniper.qnf)"));
    QCOMPARE(links::classMailSubject("Sniper", "2", ""), QString());
}

void TestRules::weaponListRules()
{
    const EntryList codes = weaplist::renumbered({{"A", 1}, {"Empty", 2}, {"EMPTY", 3}, {"", 4}});
    QCOMPARE(codes, (EntryList{{"A", 122}, {"Empty", 0}, {"EMPTY", 124}, {"", 125}}));
    QCOMPARE(weaplist::targetName("weap.dat", "sniper.qnf"), QStringLiteral("weap_sniper.dat"));
    QCOMPARE(weaplist::targetName("weap_sniper.dat", "other.qnf"), QStringLiteral("weap_sniper.dat"));
    QCOMPARE(weaplist::sourcePath("/c/", "weap.dat", "/prog"), QStringLiteral("/prog/weap.dat"));
    QCOMPARE(weaplist::sourcePath("/c/", "weap_sniper.dat", "/prog"), QStringLiteral("/c/weap_sniper.dat"));
}

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
