// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file at shutdown: written whole or not at all, and a failure says why.
#include "settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesAndReadsBack();
    void keepsTheOldFileOnFailure_data();
    void keepsTheOldFileOnFailure();
};

void TestSettingsStore::writesAndReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/folder/Quorlan.ini");
    {
        IniSettingsStore store(path);
        store.write("AuthInfo", "Name", "Kyle, Jr. \"K\" ; \\ é");
        store.write("MRU", "1", "rebel.qnf:C:\\classes\\rebel.qnf");
        QCOMPARE(store.read("AuthInfo", "Name"), QStringLiteral("Kyle, Jr. \"K\" ; \\ é"));
        QVERIFY(!store.sync());
    }
    IniSettingsStore again(path);
    QCOMPARE(again.read("AuthInfo", "Name"), QStringLiteral("Kyle, Jr. \"K\" ; \\ é"));
    QCOMPARE(again.read("MRU", "1"), QStringLiteral("rebel.qnf:C:\\classes\\rebel.qnf"));
    QCOMPARE(again.read("MRU", "2", ":"), QStringLiteral(":"));
    QCOMPARE(QDir(dir.filePath("sub/folder")).entryList(QDir::Files), QStringList{"Quorlan.ini"});
}

void TestSettingsStore::keepsTheOldFileOnFailure_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("full disk") << "full disk";
    QTest::newRow("read-only") << "read-only";
}

void TestSettingsStore::keepsTheOldFileOnFailure()
{
#ifndef Q_OS_LINUX
    QSKIP("these faults are set up on Linux");
#else
    QFETCH(QString, fault);
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("store");
    QVERIFY(QDir().mkpath(dir));
    const QByteArray where = dir.toLocal8Bit();
    bool mounted = false;
    if (fault == "full disk") {
        mounted = ::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted)
            QSKIP("mounting a small tmpfs needs root");
    }
    const QString path = dir + "/Quorlan.ini";
    {
        IniSettingsStore store(path);
        store.write("AuthInfo", "Name", "Kyle");
        QVERIFY(!store.sync());
    }
    const QByteArray before = readFile(path);
    QVERIFY(before.contains("Kyle"));
    if (fault == "read-only") {
        mounted = ::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) == 0
                  && ::mount(nullptr, where.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        if (!mounted)
            QSKIP("a read-only bind mount needs root with the right to mount");
    }
    std::optional<QString> failed;
    {
        IniSettingsStore store(path);
        store.write("AuthInfo", "Name", QString(300 * 1024, 'n'));
        store.write("MRU", "1", "x.qnf:/x.qnf");
        failed = store.sync();
    }
    const QByteArray after = readFile(path);
    const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    ::umount(where.constData());
    QVERIFY2(failed.has_value(), "the failed write was reported as done");
    QVERIFY2(failed->contains(QDir::toNativeSeparators(path)), qPrintable(*failed));
    QCOMPARE(after, before);
    QCOMPARE(left, QStringList{"Quorlan.ini"});
#endif
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
