// SPDX-License-Identifier: GPL-3.0-or-later
#include "paths.h"
#include "recentfiles.h"

#include <QTest>

using recentfiles::Slot;
using recentfiles::Slots;

namespace {

Slots listOf(std::initializer_list<const char *> titles)
{
    Slots s;
    int i = 0;
    for (const char *t : titles) {
        s[size_t(i)] = Slot{QString::fromLatin1(t), QStringLiteral("/c/") + QString::fromLatin1(t)};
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

class TestRecentFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recentFilesMoves_data();
    void recentFilesMoves();
    void recentFilesMatchByTitleOnly();
    void recentFilesStoredForm();
};

void TestRecentFiles::recentFilesMoves_data()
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

void TestRecentFiles::recentFilesMoves()
{
    QFETCH(QStringList, before);
    QFETCH(QString, added);
    QFETCH(QStringList, after);
    QFETCH(bool, changed);
    Slots s;
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = before[i].isEmpty() ? Slot{} : Slot{before[i], "/c/" + before[i]};
    QCOMPARE(recentfiles::addFile(s, "/c/" + added, added), changed);
    QCOMPARE(titles(s), after);
    for (const Slot &slot : s)
        QCOMPARE(slot.path, slot.isEmpty() ? QString() : "/c/" + slot.title);
}

void TestRecentFiles::recentFilesMatchByTitleOnly()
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

void TestRecentFiles::recentFilesStoredForm()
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

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
