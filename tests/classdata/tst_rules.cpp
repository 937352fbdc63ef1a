// SPDX-License-Identifier: GPL-3.0-or-later
#include "links.h"
#include "paths.h"
#include "recentfiles.h"
#include "weaplist.h"

#include <QTest>

using recentfiles::Slot;
using recentfiles::Slots;

namespace {

Slots listOf(std::initializer_list<const char *> titles)
{
    Slots s;
    int i = 0;
    for (const char *t : titles) {
        s[i] = Slot{QString::fromLatin1(t), QStringLiteral("/c/") + QString::fromLatin1(t)};
        ++i;
    }
    return s;
}

QStringList titles(const Slots &s)
{
    QStringList out;
    for (const Slot &slot : s)
        out << slot.title;
    return out;
}

} // namespace

class TestRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void webTargets_data();
    void webTargets();
    void mailTargets();
    void recentFilesMoves_data();
    void recentFilesMoves();
    void recentFilesMatchByTitleOnly();
    void recentFilesStoredForm();
    void weaponListRules();
};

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

void TestRules::recentFilesMoves_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("changed");
    const QStringList tsrq{"T", "S", "R", "Q"};
    QTest::newRow("new on an empty list") << QStringList{"", "", "", ""} << "P" << QStringList{"P", "", "", ""} << true;
    QTest::newRow("new on a full list") << tsrq << "U" << QStringList{"U", "T", "S", "R"} << true;
    QTest::newRow("from position 2") << tsrq << "R" << QStringList{"R", "T", "S", "Q"} << true;
    QTest::newRow("from position 3") << tsrq << "Q" << QStringList{"Q", "T", "S", "R"} << true;
    QTest::newRow("from position 1") << tsrq << "S" << QStringList{"S", "T", "R", "Q"} << true;
    QTest::newRow("already on top") << tsrq << "T" << tsrq << false;
    QTest::newRow("case matters") << tsrq << "t" << QStringList{"t", "T", "S", "R"} << true;
}

void TestRules::recentFilesMoves()
{
    QFETCH(QStringList, before);
    QFETCH(QString, added);
    QFETCH(QStringList, after);
    QFETCH(bool, changed);
    Slots s;
    for (int i = 0; i < 4; ++i)
        s[i] = before[i].isEmpty() ? Slot{} : Slot{before[i], "/c/" + before[i]};
    QCOMPARE(recentfiles::addFile(s, "/c/" + added, added), changed);
    QCOMPARE(titles(s), after);
    for (const Slot &slot : s)
        QCOMPARE(slot.path, slot.isEmpty() ? QString() : "/c/" + slot.title);
}

void TestRules::recentFilesMatchByTitleOnly()
{
    Slots s = listOf({"T", "S", "R", "Q"});
    // Opening P, Q, R, S, T in turn from an empty list gives T, S, R, Q.
    Slots fresh;
    for (const char *t : {"P", "Q", "R", "S", "T"})
        recentfiles::addFile(fresh, QStringLiteral("/c/") + t, QString::fromLatin1(t));
    QCOMPARE(fresh, s);

    // The same title elsewhere: on top it keeps the old path, lower down it takes the new one.
    QVERIFY(!recentfiles::addFile(s, "/other/T", "T"));
    QCOMPARE(s[0].path, QStringLiteral("/c/T"));
    QVERIFY(recentfiles::addFile(s, "/other/R", "R"));
    QCOMPARE(s[0], (Slot{"R", "/other/R"}));
}

void TestRules::recentFilesStoredForm()
{
    QCOMPARE(recentfiles::toStored(Slot{"rebel.qnf", "C:\\classes\\rebel.qnf"}), QStringLiteral("rebel.qnf:C:\\classes\\rebel.qnf"));
    QCOMPARE(recentfiles::fromStored("rebel.qnf:C:\\classes\\rebel.qnf"), (Slot{"rebel.qnf", "C:\\classes\\rebel.qnf"}));
    QCOMPARE(recentfiles::toStored(Slot{}), QStringLiteral(":"));
    QVERIFY(recentfiles::fromStored(":").isEmpty());
    QVERIFY(recentfiles::fromStored("no colon at all").isEmpty());
    QVERIFY(recentfiles::fromStored("").isEmpty());
    // Titles with colons of their own come back whole.
    const QString sep = mdlQN::pathSeparator();
    for (const QString &title : {QStringLiteral("a:b.qnf"), QStringLiteral(":x.qnf"), QStringLiteral("a::b:.qnf")}) {
        const Slot slot{title, sep + QStringLiteral("d:ir") + sep + title};
        QCOMPARE(recentfiles::fromStored(recentfiles::toStored(slot)), slot);
    }
    QCOMPARE(recentfiles::caption(0, "rebel.qnf"), QStringLiteral("&1 rebel.qnf"));
    QCOMPARE(recentfiles::caption(3, ""), QStringLiteral("&4 "));
    QCOMPARE(recentfiles::key(3), QStringLiteral("4"));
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
