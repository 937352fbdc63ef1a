// SPDX-License-Identifier: GPL-3.0-or-later
// Faults during every write of the program's files: a read-only folder, a full disk, a
// missing folder and the process killed in the middle. The previous file must survive byte
// for byte, the failure must come with a reason, and no temporary file may be left behind.
#include "classfile.h"
#include "gamelists.h"
#include "perexport.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUORLAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORLAN_ASAN 1
#endif
#endif

using namespace testsupport;

namespace {

using Writer = std::function<Status(const QString &path, bool big)>;

ClassRecord recordOf(bool big)
{
    ClassRecord r;
    r.txtClsName = big ? QStringLiteral("Big") : QStringLiteral("Small");
    if (big)
        r.txtClsDesc[0] = QString(200 * 1024, QLatin1Char('d'));
    return r;
}

const DocState &someDoc()
{
    static const DocState d = [] {
        DocState s;
        s.dtCreated = s.dtMod = QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9));
        return s;
    }();
    return d;
}

Status saveClass(const QString &path, bool big)
{
    return mdlSaveQNF::saveClassFile(path, recordOf(big), someDoc(), us());
}

Status exportClass(const QString &path, bool big)
{
    static const ClassLists lists = smallLists();
    const ClassRecord r = recordOf(big);
    return ExportPer(path, {r, someDoc(), lists}, QDateTime(QDate(2026, 1, 2), QTime(3, 4)), us());
}

Status writeList(const QString &path, bool big)
{
    EntryList entries;
    for (int i = 0; i < (big ? 20000 : 3); ++i)
        entries.append({QStringLiteral("Weapon %1").arg(i), 122 + i});
    return gamelists::write(path, entries);
}

Writer writerOf(const QString &kind)
{
    return kind == "class" ? Writer(saveClass) : kind == "export" ? Writer(exportClass) : Writer(writeList);
}

// Runs as a child process: saves the two versions in turn until it is killed.
int saveForever(const QString &kind, const QString &path)
{
    const Writer w = writerOf(kind);
    for (bool big = false;; big = !big)
        if (!w(path, big))
            return 3;
}

// Runs as a child process: saves the small version once.
int saveOnce(const QString &kind, const QString &path)
{
    return writerOf(kind)(path, false) ? 0 : 3;
}

QStringList otherFiles(const QString &dir, const QString &keep)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}

struct Mount {
    QString where;
    bool ok = false;
    ~Mount()
    {
#ifdef Q_OS_LINUX
        if (ok)
            ::umount(where.toLocal8Bit().constData());
#endif
    }
};

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void faults_data();
    void faults();
    void killedMidSave_data();
    void killedMidSave();
    void leftoversOfOthers();
    void readsWithoutMemory();

private:
    QString m_self;
};

void TestFaults::initTestCase()
{
    m_self = QCoreApplication::applicationFilePath();
}

void TestFaults::faults_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("fault");
    for (const char *w : {"class", "export", "list"})
        for (const char *f : {"read-only", "full disk", "missing folder"})
            QTest::addRow("%s, %s", w, f) << QString::fromLatin1(w) << QString::fromLatin1(f);
}

void TestFaults::faults()
{
    QFETCH(QString, writer);
    QFETCH(QString, fault);
    const Writer w = writer == "class" ? Writer(saveClass)
                     : writer == "export" ? Writer(exportClass)
                                          : Writer(writeList);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QString dir = tmp.filePath("target");
    QVERIFY(QDir().mkpath(dir));
    Mount mount;
#ifdef Q_OS_LINUX
    mount.where = dir;
    if (fault == "full disk") {
        mount.ok = ::mount("tmpfs", dir.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") == 0;
        if (!mount.ok)
            QSKIP("mounting a small tmpfs needs root");
    }
#else
    if (fault != "missing folder")
        QSKIP("these faults are set up on Linux");
#endif
    const QString name = QStringLiteral("file.dat");
    const QString path = QDir(dir).filePath(name);
    if (fault != "missing folder") {
        QVERIFY(w(path, false).ok());
    }
    const QByteArray before = readFile(path);

#ifdef Q_OS_LINUX
    if (fault == "read-only") {
        // Root ignores permission bits: a read-only bind mount stops it too.
        mount.ok = ::mount(dir.toLocal8Bit().constData(), dir.toLocal8Bit().constData(), nullptr, MS_BIND, nullptr) == 0
                   && ::mount(nullptr, dir.toLocal8Bit().constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        if (!mount.ok) {
            if (::geteuid() == 0)
                QSKIP("a read-only bind mount needs root with the right to mount");
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
#endif
    const QString target = fault == "missing folder" ? tmp.filePath("no/such/folder/") + name : path;
    const Status s = w(target, true);
    QVERIFY2(!s.ok(), "the write was reported as done");
    QVERIFY(!s.problem().reason.isEmpty());
    QCOMPARE(readFile(path), before);
    if (fault != "missing folder")
        QCOMPARE(otherFiles(dir, name), QStringList());
    if (fault == "read-only" && !mount.ok)
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestFaults::killedMidSave_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("class") << "class";
    QTest::newRow("export") << "export";
    QTest::newRow("list") << "list";
}

void TestFaults::killedMidSave()
{
    QFETCH(QString, writer);
    QTemporaryDir tmp;
    const QString path = tmp.filePath("file.dat");
    const Writer w = writer == "class" ? Writer(saveClass) : writer == "export" ? Writer(exportClass)
                                                                               : Writer(writeList);
    QVERIFY(w(path, false).ok());
    const QByteArray small = readFile(path);
    QVERIFY(w(path, true).ok());
    const QByteArray big = readFile(path);

    for (int round = 0; round < 8; ++round) {
        QProcess child;
        child.setProgram(m_self);
        child.setArguments({QStringLiteral("--save-forever"), writer, path});
        child.start();
        QVERIFY(child.waitForStarted());
        QTest::qWait(30 + QRandomGenerator::global()->bounded(120));
        child.kill();
        QVERIFY(child.waitForFinished());
        const QByteArray now = readFile(path);
        QVERIFY2(now == small || now == big, "the file was left half written");
        // A kill in the middle can leave the temporary file of the killed run behind.
        for (const QString &other : otherFiles(tmp.path(), QStringLiteral("file.dat")))
            QVERIFY2(other.startsWith(".quorlan-") && other.endsWith(".tmp"), qPrintable(other));
    }
    // The next run that writes in the folder removes what killed runs left.
    QVERIFY(QProcess::execute(m_self, {QStringLiteral("--save-once"), writer, path}) == 0);
    QCOMPARE(otherFiles(tmp.path(), QStringLiteral("file.dat")), QStringList());
    QCOMPARE(readFile(path), small);
}

// Only a file of a run that is gone is taken: a run still writing keeps its file, and a
// file that only looks like ours stays.
void TestFaults::leftoversOfOthers()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString dead = QStringLiteral(".quorlan-1000000000-3.tmp"); // no such process
    const QString live = QStringLiteral(".quorlan-%1-0.tmp").arg(QCoreApplication::applicationPid());
    const QString lookalike = QStringLiteral(".quorlan-x-0.tmp");
    for (const QString &name : {dead, live, lookalike}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("part");
    }
    QVERIFY(QProcess::execute(m_self, {QStringLiteral("--save-once"), QStringLiteral("class"), dir.filePath("file.dat")}) == 0);
    QStringList expected{live, lookalike};
    expected.sort();
    QCOMPARE(otherFiles(tmp.path(), QStringLiteral("file.dat")), expected);
}

#ifdef Q_OS_LINUX
// Runs as a child process: reads the list with little more memory than the process has
// already, and prints what the read said.
int readWithLittleMemory(const QString &path)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 4;
    qint64 vmKb = 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            vmKb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
    const rlim_t limit = rlim_t(vmKb + 16 * 1024) * 1024;
    const struct rlimit rl{limit, limit};
    if (vmKb == 0 || ::setrlimit(RLIMIT_AS, &rl) != 0)
        return 4;
    const gamelists::ListRead read = gamelists::read(path);
    std::fputs(read.problem ? qPrintable(read.problem->reason) : "read", stdout);
    return 0;
}
#endif

// A file the process has no memory for is a problem named like any other: the program goes
// on (with every other window's work), rather than ending on the failed allocation.
void TestFaults::readsWithoutMemory()
{
#if !defined(Q_OS_LINUX) || defined(QUORLAN_ASAN)
    QSKIP("the address space is limited on Linux, without the address sanitizer");
#else
    QTemporaryDir tmp;
    const QString path = tmp.filePath("weap.dat");
    QByteArray list;
    for (int i = 0; list.size() < 30 * 1024 * 1024; ++i)
        list += "122,\"Weapon " + QByteArray::number(i) + "\"\r\n";
    QVERIFY(writeFile(path, list));
    QProcess child;
    child.start(m_self, {QStringLiteral("--read-with-little-memory"), path});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
             QStringLiteral("there is not enough memory to read it (%1 bytes)").arg(list.size()));
#endif
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#ifdef Q_OS_LINUX
    if (argc == 3 && QByteArray(argv[1]) == "--read-with-little-memory")
        return readWithLittleMemory(QString::fromLocal8Bit(argv[2]));
#endif
    if (argc == 4 && QByteArray(argv[1]) == "--save-forever")
        return saveForever(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && QByteArray(argv[1]) == "--save-once")
        return saveOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestFaults t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_faults.moc"
