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
#ifdef Q_OS_WIN
#include <QUuid>

#include <string>

#include <windows.h>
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
#ifdef Q_OS_WIN
    void registryValuesAreTextInTheUsersKey();
#endif
    void unreadableFileIsPutAside();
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

#ifdef Q_OS_WIN
namespace {

// A value as the registry holds it: its type and its text.
struct RegValue {
    DWORD type = REG_NONE;
    QString text;
};

std::optional<RegValue> regValue(const QString &key, const QString &name)
{
    const std::wstring k = key.toStdWString(), n = name.toStdWString();
    DWORD type = 0, size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, k.c_str(), n.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, k.c_str(), n.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, buffer.data(), &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return RegValue{type, QString::fromWCharArray(buffer.c_str())};
}

} // namespace

// The program's own store: each section a key under the user's application settings,
// each value text; read back by a new store, and nothing written before sync().
void TestSettingsStore::registryValuesAreTextInTheUsersKey()
{
    // A section of its own, so runs side by side do not meet.
    const QString section = QStringLiteral("Test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString key = QStringLiteral("Software\\VB and VBA Program Settings\\Quorlan\\") + section;
    const QString text = QStringLiteral("C:\\Spiele\\Jedi Knight\\Ünïcödé — Ω");
    {
        RegistrySettingsStore store;
        QCOMPARE(store.keyName(), QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Quorlan"));
        store.write(section, QStringLiteral("Folder"), text);
        store.write(section, QStringLiteral("Left"), QStringLiteral("1000"));
        QCOMPARE(store.read(section, QStringLiteral("Folder")), text);
        QVERIFY(!regValue(key, QStringLiteral("Folder")));
        QCOMPARE(store.sync(), std::nullopt);
    }
    for (const auto &[name, value] : {std::pair{QStringLiteral("Folder"), text},
                                      std::pair{QStringLiteral("Left"), QStringLiteral("1000")}}) {
        const std::optional<RegValue> held = regValue(key, name);
        QVERIFY2(held, qPrintable(name));
        QCOMPARE(held->type, DWORD(REG_SZ));
        QCOMPARE(held->text, value);
    }
    RegistrySettingsStore again;
    QCOMPARE(again.read(section, QStringLiteral("Folder")), text);
    QCOMPARE(again.read(section, QStringLiteral("Missing"), QStringLiteral("default")), QStringLiteral("default"));
    RegDeleteTreeW(HKEY_CURRENT_USER, key.toStdWString().c_str());
}
#endif
void TestSettingsStore::unreadableFileIsPutAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    QByteArray binary;
    for (int i = 0; i < 256 * 1024; ++i)
        binary += char((i * 7919) >> 3);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(binary) == binary.size());
    f.close();
    {
        IniSettingsStore store(path);
        QVERIFY(store.setAside().has_value());
        QVERIFY2(store.setAside()->contains(QDir::toNativeSeparators(path + ".bad")), qPrintable(*store.setAside()));
        QCOMPARE(store.read("AuthInfo", "Name", "default"), QStringLiteral("default"));
        store.write("AuthInfo", "Name", "Kyle");
        QVERIFY(!store.sync());
    }
    QCOMPARE(readFile(path + ".bad"), binary);
    // Told once: the next start reads the new file.
    IniSettingsStore again(path);
    QVERIFY(!again.setAside());
    QCOMPARE(again.read("AuthInfo", "Name"), QStringLiteral("Kyle"));
    QCOMPARE(readFile(path + ".bad"), binary);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
