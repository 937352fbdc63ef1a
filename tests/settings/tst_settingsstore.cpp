// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: values kept as typed, written whole or not at all, and only what this
// run changed, so that other editors and other programs lose nothing.
#include "settingsstore.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif
#ifdef Q_OS_WIN
#include "winregistry.h"

#include <QUuid>

#include <string>

#include <windows.h>
#endif

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The ways this program runs as a second writer (see main()).
int runAsWriter(const QStringList &args)
{
    const QString mode = args.value(1), path = args.value(2);
    if (mode == QLatin1String("--writer")) {
        // Many short runs, each adding a value of its own.
        const QString name = args.value(3);
        const int count = args.value(4).toInt();
        for (int i = 0; i < count; ++i) {
            IniSettingsStore store(path);
            store.write(QStringLiteral("W"), name + QString::number(i), QStringLiteral("v"));
            if (const Status s = store.sync(); !s) {
                std::fprintf(stderr, "%s\n", qPrintable(s.problem().reason));
                return 1;
            }
        }
        return 0;
    }
    if (mode == QLatin1String("--hold")) {
        // Holds the writers' lock until killed.
        QLockFile lock(path + QStringLiteral(".lock"));
        if (!lock.tryLock(5000))
            return 1;
        std::printf("locked\n");
        std::fflush(stdout);
        QThread::sleep(60);
        return 0;
    }
    if (mode == QLatin1String("--churn")) {
        // Writes large values again and again until killed.
        for (int i = 0;; ++i) {
            IniSettingsStore store(path);
            store.write(QStringLiteral("C"), QStringLiteral("Big"), QString(200 * 1024, QChar(u'a' + i % 26)));
            if (!store.sync())
                return 1;
            if (i == 0) {
                std::printf("writing\n");
                std::fflush(stdout);
            }
        }
    }
    return 2;
}

QProcess *startWriter(const QStringList &args, QObject *parent)
{
    auto *p = new QProcess(parent);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), args);
    return p;
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesAndReadsBack();
    void valuesAreKeptAsTyped_data();
    void valuesAreKeptAsTyped();
    void filesOfEarlierVersions();
    void onlyChangedValuesAreWritten();
    void groupsAreWrittenWhole();
    void twoWritersLoseNothing();
    void killedWriterLeavesTheFileWhole();
    void emptyLockFileIsTakenOver();
    void lockOfThisProcessNumberIsTakenOver();
    void heldLockIsNotWaitedFor();
    void linkIsWrittenThrough();
    void neverWritesWhatItCannotRead();
    void keepsTheOldFileOnFailure_data();
    void keepsTheOldFileOnFailure();
    void unusableFileIsPutAside_data();
    void unusableFileIsPutAside();
#ifdef Q_OS_WIN
    void registryValuesArePlainText();
    void registryKeepsOtherRunsValues();
#endif
};

void TestSettingsStore::writesAndReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/folder/Quorlan.ini");
    {
        IniSettingsStore store(path);
        QVERIFY(store.opened());
        store.write("AuthInfo", "Name", "Kyle");
        store.write("MRU", "1", "rebel.qnf:C:\\classes\\rebel.qnf");
        QCOMPARE(store.read("AuthInfo", "Name"), QStringLiteral("Kyle"));
        QVERIFY(!QFile::exists(path)); // nothing before sync()
        QVERIFY2(store.sync(), "");
    }
    IniSettingsStore again(path);
    QCOMPARE(again.read("AuthInfo", "Name"), QStringLiteral("Kyle"));
    QCOMPARE(again.read("MRU", "1"), QStringLiteral("rebel.qnf:C:\\classes\\rebel.qnf"));
    QCOMPARE(again.read("MRU", "2", ":"), QStringLiteral(":"));
    QCOMPARE(QDir(dir.filePath("sub/folder")).entryList(QDir::Files | QDir::Hidden), QStringList{"Quorlan.ini"});
}

// Every text comes back as it was written, and the line in the file holds it with only
// the escapes the format needs. Earlier versions (QSettings) read the ordinary ones the same.
void TestSettingsStore::valuesAreKeptAsTyped_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("ordinary"); // read the same by QSettings
    QTest::newRow("@handle") << "@handle" << QByteArray("V=@handle") << false;
    QTest::newRow("@Rect") << "@Rect(1 2 3 4)" << QByteArray("V=@Rect(1 2 3 4)") << false;
    QTest::newRow("@Invalid") << "@Invalid()" << QByteArray("V=@Invalid()") << false;
    QTest::newRow("@@") << "@@x" << QByteArray("V=@@x") << false;
    QTest::newRow("comma") << "Katarn, Kyle" << QByteArray("V=\"Katarn, Kyle\"") << true;
    QTest::newRow("semicolon") << "a;b" << QByteArray("V=\"a;b\"") << true;
    QTest::newRow("blanks around") << "  x  " << QByteArray("V=\"  x  \"") << true;
    QTest::newRow("quotes") << "\"K\"" << QByteArray("V=\\\"K\\\"") << true;
    QTest::newRow("backslashes") << "C:\\a\\b\\" << QByteArray("V=C:\\\\a\\\\b\\\\") << true;
    QTest::newRow("line break") << "a\nb\r\n" << QByteArray("V=a\\nb\\r\\n") << true;
    QTest::newRow("control before hex") << QString("\x01" "ag") << QByteArray("V=\\x0001\\x0061g") << true;
    QTest::newRow("not Windows-1252") << "Ω é 😀" << QByteArray("V=Ω é 😀") << true;
    QTest::newRow("equals, hash, bracket") << "#[a=b]" << QByteArray("V=#[a=b]") << true;
    QTest::newRow("empty") << "" << QByteArray("V=") << true;
}

void TestSettingsStore::valuesAreKeptAsTyped()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);
    QFETCH(bool, ordinary);
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    {
        IniSettingsStore store(path);
        store.write("S", "V", value);
        QVERIFY(store.sync());
    }
    const QList<QByteArray> lines = readFile(path).split('\n');
    QVERIFY2(lines.contains(line), readFile(path).constData());
    QCOMPARE(IniSettingsStore(path).read("S", "V"), value);
    if (ordinary)
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("S/V").toString(), value);
}

// A file an earlier version (QSettings) wrote: its "@@" escape reads as "@", every other
// value as it stands, also what a person typed in by hand. The first write turns the
// escaped values plain and leaves every other line as it was.
void TestSettingsStore::filesOfEarlierVersions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    const QByteArray old = "[AuthInfo]\nEmail=@Invalid()\nName=@Rect(1 2 3 4)\nWebsite=@@handle\n"
                           "[MRU]\n1=\"a, b.qnf:/c/a, b.qnf\"\n2=x.qnf:/c/x.qnf ; a comment\n\n"
                           "[Other]\n; kept\nKey = spaced  \n";
    QVERIFY(writeFile(path, old));
    {
        IniSettingsStore store(path);
        QCOMPARE(store.read("AuthInfo", "Website"), QStringLiteral("@handle"));
        QCOMPARE(store.read("AuthInfo", "Name"), QStringLiteral("@Rect(1 2 3 4)"));
        QCOMPARE(store.read("AuthInfo", "Email"), QStringLiteral("@Invalid()"));
        QCOMPARE(store.read("MRU", "1"), QStringLiteral("a, b.qnf:/c/a, b.qnf"));
        QCOMPARE(store.read("MRU", "2"), QStringLiteral("x.qnf:/c/x.qnf"));
        QCOMPARE(store.read("Other", "Key"), QStringLiteral("spaced"));
        store.write("Defaults", "DefOpenDir", "/c");
        QVERIFY(store.sync());
    }
    const QByteArray now = readFile(path);
    QCOMPARE(now, "; Quorlan settings: every value is plain text\n"
                  "[AuthInfo]\nEmail=@Invalid()\nName=@Rect(1 2 3 4)\nWebsite=@handle\n"
                  "[MRU]\n1=\"a, b.qnf:/c/a, b.qnf\"\n2=x.qnf:/c/x.qnf ; a comment\n\n"
                  "[Other]\n; kept\nKey = spaced  \n\n[Defaults]\nDefOpenDir=/c\n");
    IniSettingsStore again(path);
    QCOMPARE(again.read("AuthInfo", "Website"), QStringLiteral("@handle"));

    // A line that is not UTF-8 (a file edited elsewhere) reads as Windows-1252 and is kept
    // byte for byte.
    QVERIFY(writeFile(path, "[AuthInfo]\r\nName=J\xe9r\xf4me \x81\r\n[Other]\r\nK=\xff\xfe\r\n"));
    {
        IniSettingsStore store(path);
        QCOMPARE(store.read("AuthInfo", "Name"), QString::fromUtf8("Jérôme \xc2\x81"));
        store.write("AuthInfo", "Email", "j@x");
        QVERIFY(store.sync());
    }
    QCOMPARE(readFile(path), "; Quorlan settings: every value is plain text\r\n[AuthInfo]\r\nName=J\xe9r\xf4me \x81\r\n"
                             "Email=j@x\r\n[Other]\r\nK=\xff\xfe\r\n");
}

// Editor A changes the author and quits; editor B, open all the while, quits writing its
// start-up values: A's author stays, and so does what a third program added meanwhile.
void TestSettingsStore::onlyChangedValuesAreWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    QVERIFY(writeFile(path, "[AuthInfo]\nName=Kyle\nEmail=kyle@x\n"));
    IniSettingsStore a(path), b(path);
    for (IniSettingsStore *s : {&a, &b}) {
        QCOMPARE(s->read("AuthInfo", "Name"), QStringLiteral("Kyle"));
        s->read("AuthInfo", "Email");
        s->read("Defaults", "DefOpenDir", "/opt/quorlan");
    }
    a.write("AuthInfo", "Name", "Jan Ors");
    a.write("AuthInfo", "Email", "kyle@x");
    a.write("Defaults", "DefOpenDir", "/opt/quorlan");
    QVERIFY(a.sync());
    QVERIFY(writeFile(path, readFile(path) + "[Added]\nBy=another program\n"));
    b.write("AuthInfo", "Name", "Kyle");              // as read at start: not a change
    b.write("AuthInfo", "Email", "kyle@rebels.org");   // changed in B
    b.write("Defaults", "DefOpenDir", "/opt/quorlan"); // the default it read: not a change
    QVERIFY(b.sync());
    IniSettingsStore after(path);
    QCOMPARE(after.read("AuthInfo", "Name"), QStringLiteral("Jan Ors"));
    QCOMPARE(after.read("AuthInfo", "Email"), QStringLiteral("kyle@rebels.org"));
    QCOMPARE(after.read("Added", "By"), QStringLiteral("another program"));
    QCOMPARE(after.read("Defaults", "DefOpenDir", "none"), QStringLiteral("none"));

    // A file deleted meanwhile is made again with this run's changes.
    QVERIFY(QFile::remove(path));
    b.write("AuthInfo", "Email", "k@new");
    QVERIFY(b.sync());
    QCOMPARE(IniSettingsStore(path).read("AuthInfo", "Email"), QStringLiteral("k@new"));
}

void TestSettingsStore::groupsAreWrittenWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    QVERIFY(writeFile(path, "[MRU]\n1=a:/a\n2=b:/b\n"));
    IniSettingsStore a(path), b(path);
    a.read("MRU", "1");
    a.read("MRU", "2");
    b.read("MRU", "1");
    b.read("MRU", "2");
    a.writeGroup("MRU", {{"1", "c:/c"}, {"2", "a:/a"}});
    QVERIFY(a.sync());
    // B's list changed in its second slot only; it is written whole, with no slot of A's.
    b.writeGroup("MRU", {{"1", "a:/a"}, {"2", "d:/d"}});
    QVERIFY(b.sync());
    IniSettingsStore after(path);
    QCOMPARE(after.read("MRU", "1"), QStringLiteral("a:/a"));
    QCOMPARE(after.read("MRU", "2"), QStringLiteral("d:/d"));
}

// Two programs writing the same file at once: every value either of them wrote is there.
void TestSettingsStore::twoWritersLoseNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    constexpr int kRuns = 40;
    QProcess *one = startWriter({"--writer", path, "one", QString::number(kRuns)}, this);
    QProcess *two = startWriter({"--writer", path, "two", QString::number(kRuns)}, this);
    for (QProcess *p : {one, two}) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    IniSettingsStore after(path);
    QStringList missing;
    for (const char *name : {"one", "two"})
        for (int i = 0; i < kRuns; ++i)
            if (after.read("W", QString::fromLatin1(name) + QString::number(i)) != QLatin1String("v"))
                missing << QString::fromLatin1(name) + QString::number(i);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
}

// A writer killed while it holds the lock, or in the middle of writing, leaves the old file
// or the new one, and the next writer goes on.
void TestSettingsStore::killedWriterLeavesTheFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    {
        IniSettingsStore store(path);
        store.write("AuthInfo", "Name", "Kyle");
        QVERIFY(store.sync());
    }
    QProcess *holder = startWriter({"--hold", path}, this);
    QVERIFY(holder->waitForReadyRead(10000));
    holder->kill();
    QVERIFY(holder->waitForFinished(10000));
    QProcess *churn = startWriter({"--churn", path}, this);
    QVERIFY(churn->waitForReadyRead(20000));
    QTest::qWait(150);
    churn->kill();
    QVERIFY(churn->waitForFinished(10000));

    IniSettingsStore store(path);
    QVERIFY(store.opened());
    QCOMPARE(store.read("AuthInfo", "Name"), QStringLiteral("Kyle"));
    const QString big = store.read("C", "Big");
    QCOMPARE(big.size(), 200 * 1024);
    QCOMPARE(big, QString(big.size(), big.front()));
    store.write("AuthInfo", "Name", "Jan");
    const Status saved = store.sync();
    QVERIFY2(saved, saved ? "" : qPrintable(saved.problem().reason));
    QCOMPARE(IniSettingsStore(path).read("AuthInfo", "Name"), QStringLiteral("Jan"));
}

// A writer killed after making the lock file and before writing its process id into it
// leaves an empty lock file; the next writer takes it over at once, not half a minute later.
void TestSettingsStore::emptyLockFileIsTakenOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    QVERIFY(writeFile(path + ".lock", ""));
    QFile lockFile(path + ".lock");
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3), QFileDevice::FileModificationTime));
    lockFile.close();
    IniSettingsStore store(path);
    store.write("AuthInfo", "Name", "Kyle");
    const Status saved = store.sync();
    QVERIFY2(saved, saved ? "" : qPrintable(saved.problem().reason));
    QCOMPARE(IniSettingsStore(path).read("AuthInfo", "Name"), QStringLiteral("Kyle"));
    QVERIFY(!QFile::exists(path + ".lock"));
}

// A lock that cannot be taken now: trySync() does not wait for it, says it was busy and
// keeps what was not written for the next try; sync() waits for it.
void TestSettingsStore::heldLockIsNotWaitedFor()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    QLockFile held(path + ".lock");
    QVERIFY(held.tryLock());
    IniSettingsStore store(path);
    store.write("AuthInfo", "Name", "Kyle");
    const Status tried = store.trySync();
    QVERIFY(!tried);
    QVERIFY(store.busy());
    QVERIFY2(tried.problem().reason.contains("another program has been writing it"), qPrintable(tried.problem().reason));
    QVERIFY(!QFile::exists(path));
    held.unlock();
    const Status again = store.trySync();
    QVERIFY2(again, again ? "" : qPrintable(again.problem().reason));
    QVERIFY(!store.busy());
    QCOMPARE(IniSettingsStore(path).read("AuthInfo", "Name"), QStringLiteral("Kyle"));
}

// A writer killed with the lock that had the number this program has now (as under Wine,
// where every program is process 32): its lock is taken over at once.
void TestSettingsStore::lockOfThisProcessNumberIsTakenOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    QVERIFY(testsupport::leaveDeadLock(path + ".lock"));
    IniSettingsStore store(path);
    store.write("AuthInfo", "Name", "Kyle");
    const Status saved = store.sync();
    QVERIFY2(saved, saved ? "" : qPrintable(saved.problem().reason));
    QCOMPARE(IniSettingsStore(path).read("AuthInfo", "Name"), QStringLiteral("Kyle"));
    QVERIFY(!QFile::exists(path + ".lock"));
}

// A settings file that is a link (a folder of dotfiles) stays a link to the written file.
void TestSettingsStore::linkIsWrittenThrough()
{
#ifndef Q_OS_UNIX
    QSKIP("links are made on Unix");
#else
    QTemporaryDir dir;
    const QString target = dir.filePath("dotfiles/quorlan.ini"), path = dir.filePath("Quorlan.ini");
    QVERIFY(QDir().mkpath(dir.filePath("dotfiles")));
    QVERIFY(writeFile(target, "[AuthInfo]\nName=Kyle\n"));
    QVERIFY(QFile::link(target, path));
    {
        IniSettingsStore store(path);
        QCOMPARE(store.read("AuthInfo", "Name"), QStringLiteral("Kyle"));
        store.write("AuthInfo", "Email", "k@x");
        QVERIFY(store.sync());
    }
    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(readFile(target).contains("Email=k@x"));
#endif
}

// The largest file the store reads is the largest it writes: one byte more is refused,
// the old file is kept whole, and the next start reads it.
void TestSettingsStore::neverWritesWhatItCannotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    {
        IniSettingsStore store(path);
        store.write("AuthInfo", "Website", "w");
        QVERIFY(store.sync());
    }
    const qint64 around = QFileInfo(path).size() - 1; // the file without the value
    const QString largest(IniSettingsStore::kMaxBytes - around, 'w');
    {
        IniSettingsStore store(path);
        store.write("AuthInfo", "Website", largest);
        QVERIFY2(store.sync(), "a file of the largest size was refused");
    }
    QCOMPARE(QFileInfo(path).size(), IniSettingsStore::kMaxBytes);
    const QByteArray before = readFile(path);
    Status failed = success();
    {
        IniSettingsStore store(path);
        QVERIFY(store.opened());
        QCOMPARE(store.read("AuthInfo", "Website"), largest);
        store.write("MRU", "1", "x");
        failed = store.sync();
    }
    QVERIFY2(!failed, "a file too large to read back was written");
    QVERIFY2(failed.problem().reason.contains(QDir::toNativeSeparators(path)), problemText(failed).constData());
    QVERIFY2(failed.problem().reason.contains("more than a settings file can be"), problemText(failed).constData());
    QCOMPARE(readFile(path), before);
    IniSettingsStore again(path);
    QVERIFY(again.opened());
    QCOMPARE(again.read("AuthInfo", "Website"), largest);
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
        QVERIFY(store.sync());
    }
    const QByteArray before = readFile(path);
    QVERIFY(before.contains("Kyle"));
    if (fault == "read-only") {
        mounted = ::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) == 0
                  && ::mount(nullptr, where.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        if (!mounted)
            QSKIP("a read-only bind mount needs root with the right to mount");
    }
    Status failed = success();
    {
        IniSettingsStore store(path);
        store.write("AuthInfo", "Name", QString(300 * 1024, 'n'));
        store.write("MRU", "1", "x.qnf:/x.qnf");
        failed = store.sync();
    }
    const QByteArray after = readFile(path);
    const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    ::umount(where.constData());
    QVERIFY2(!failed, "the failed write was reported as done");
    QVERIFY2(failed.problem().reason.contains(QDir::toNativeSeparators(path)), problemText(failed).constData());
    QCOMPARE(after, before);
    QCOMPARE(left, QStringList{"Quorlan.ini"}); // no lock file, no temporary file left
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

void setRaw(const QString &key, const QString &name, DWORD type, const std::wstring &data)
{
    HKEY h = nullptr;
    QCOMPARE(RegCreateKeyExW(HKEY_CURRENT_USER, key.toStdWString().c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h,
                             nullptr),
             ERROR_SUCCESS);
    RegSetValueExW(h, name.toStdWString().c_str(), 0, type, reinterpret_cast<const BYTE *>(data.data()),
                   DWORD(data.size() * sizeof(wchar_t)));
    RegCloseKey(h);
}

// A key of its own under the user's, so runs side by side do not meet and the user's own
// settings are never touched.
struct TestKey {
    const QString key = QStringLiteral("Software\\Quorlan tests\\") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ~TestKey() { winregistry::deleteTree(key); }
};

} // namespace

// Each section a key, each value REG_SZ holding the text as typed; what other programs
// stored in other types reads as text; read back by a new store, nothing before sync().
void TestSettingsStore::registryValuesArePlainText()
{
    QCOMPARE(RegistrySettingsStore().keyName(),
             QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Quorlan"));
    const TestKey t;
    const QString text = QStringLiteral("C:\\Spiele\\Jedi Knight\\Ünïcödé — Ω");
    setRaw(t.key + "\\Other", "Multi", REG_MULTI_SZ, std::wstring(L"one\0two\0\0", 9));
    setRaw(t.key + "\\Other", "Number", REG_DWORD, std::wstring(reinterpret_cast<const wchar_t *>("\xe8\x03\0\0"), 2));
    {
        RegistrySettingsStore store(t.key);
        QVERIFY(store.opened());
        QCOMPARE(store.read("Other", "Multi"), QStringLiteral("one\ntwo"));
        QCOMPARE(store.read("Other", "Number"), QStringLiteral("1000"));
        store.write("AuthInfo", "Website", "@handle");
        store.write("AuthInfo", "Name", "@Rect(1 2 3 4)");
        store.write("Defaults", "DefOpenDir", text);
        QCOMPARE(store.read("Defaults", "DefOpenDir"), text);
        QVERIFY(!regValue(t.key + "\\Defaults", "DefOpenDir"));
        const Status s = store.sync();
        QVERIFY2(s, problemText(s).constData());
    }
    for (const auto &[key, name, value] : {std::tuple{QStringLiteral("AuthInfo"), QStringLiteral("Website"), QStringLiteral("@handle")},
                                           std::tuple{QStringLiteral("AuthInfo"), QStringLiteral("Name"), QStringLiteral("@Rect(1 2 3 4)")},
                                           std::tuple{QStringLiteral("Defaults"), QStringLiteral("DefOpenDir"), text}}) {
        const std::optional<RegValue> held = regValue(t.key + "\\" + key, name);
        QVERIFY2(held, qPrintable(name));
        QCOMPARE(held->type, DWORD(REG_SZ));
        QCOMPARE(held->text, value);
    }
    RegistrySettingsStore again(t.key);
    QCOMPARE(again.read("AuthInfo", "Name"), QStringLiteral("@Rect(1 2 3 4)"));
    QCOMPARE(again.read("AuthInfo", "Missing", "default"), QStringLiteral("default"));
}

// Only what this run changed is written: another run's author stays; a key deleted while
// the program runs is made again; an earlier version's "@@" reads as "@" and is written plain.
void TestSettingsStore::registryKeepsOtherRunsValues()
{
    const TestKey t;
    setRaw(t.key + "\\AuthInfo", "Name", REG_SZ, std::wstring(L"Kyle", 5));
    setRaw(t.key + "\\AuthInfo", "Website", REG_SZ, std::wstring(L"@@handle", 9));
    RegistrySettingsStore a(t.key), b(t.key);
    QCOMPARE(b.read("AuthInfo", "Website"), QStringLiteral("@handle"));
    for (RegistrySettingsStore *s : {&a, &b})
        s->read("AuthInfo", "Name");
    a.write("AuthInfo", "Name", "Jan Ors");
    QVERIFY(a.sync());
    winregistry::deleteTree(t.key + "\\Defaults");
    b.write("AuthInfo", "Name", "Kyle");
    b.write("Defaults", "DefOpenDir", "C:\\classes");
    QVERIFY(b.sync());
    QCOMPARE(regValue(t.key + "\\AuthInfo", "Name")->text, QStringLiteral("Jan Ors"));
    QCOMPARE(regValue(t.key + "\\AuthInfo", "Website")->text, QStringLiteral("@handle"));
    QCOMPARE(regValue(t.key + "\\Defaults", "DefOpenDir")->text, QStringLiteral("C:\\classes"));
    // Deleted while running: made again at the next write.
    winregistry::deleteTree(t.key);
    b.write("Defaults", "DefOpenDir", "C:\\other");
    QVERIFY(b.sync());
    QCOMPARE(regValue(t.key + "\\Defaults", "DefOpenDir")->text, QStringLiteral("C:\\other"));
    QCOMPARE(RegistrySettingsStore(t.key).read("AuthInfo", "Website"), QString());
}
#endif
void TestSettingsStore::unusableFileIsPutAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("binary") << "binary";
    QTest::newRow("huge") << "huge";
    QTest::newRow("folder") << "folder";
#ifdef Q_OS_UNIX
    QTest::newRow("FIFO") << "FIFO";
    QTest::newRow("link to a FIFO") << "link to a FIFO";
#endif
}

void TestSettingsStore::unusableFileIsPutAside()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorlan.ini");
    QByteArray bytes;
    if (kind == "binary") {
        for (int i = 0; i < 256 * 1024; ++i)
            bytes += char((i * 7919) >> 3);
        QVERIFY(writeFile(path, bytes));
    } else if (kind == "huge") {
        bytes = "[AuthInfo]\nName=" + QByteArray(IniSettingsStore::kMaxBytes, 'x') + "\n";
        QVERIFY(writeFile(path, bytes));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    }
#ifdef Q_OS_UNIX
    else if (kind == "FIFO") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("fifo"), path));
    }
#endif
    {
        IniSettingsStore store(path);
        const Status opened = store.opened();
        QVERIFY(!opened);
        QVERIFY2(opened.problem().reason.contains(QDir::toNativeSeparators(path + ".bad")), problemText(opened).constData());
        QCOMPARE(store.read("AuthInfo", "Name", "default"), QStringLiteral("default"));
        store.write("AuthInfo", "Name", "Kyle");
        QVERIFY(store.sync());
    }
    if (!bytes.isEmpty())
        QCOMPARE(readFile(path + ".bad"), bytes);
    // Told once: the next start reads the new file.
    IniSettingsStore again(path);
    QVERIFY(again.opened());
    QCOMPARE(again.read("AuthInfo", "Name"), QStringLiteral("Kyle"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]).startsWith("--") && QByteArray(argv[1]) != "--")
        if (const int rc = runAsWriter(QCoreApplication::arguments()); rc != 2)
            return rc;
    TestSettingsStore t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_settingsstore.moc"
