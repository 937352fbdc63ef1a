// SPDX-License-Identifier: GPL-3.0-or-later
// The one way every file is written: what it refuses, what it writes through, the
// permissions it gives, the names it uses and what it cleans up; and the one way every
// file is read, with the limits of each reader.
#include "classfile.h"
#include "perimport.h"
#include "savefile.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace testsupport;
using savefile::Flush;

Q_DECLARE_METATYPE(savefile::Flush)

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

struct Umask {
    mode_t old;
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
};

void addFlushColumn()
{
    QTest::addColumn<Flush>("flush");
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void symlinksAreWrittenThrough_data() { addFlushColumn(); QTest::newRow("now") << Flush::Now; QTest::newRow("later") << Flush::Later; }
    void symlinksAreWrittenThrough();
    void permissions_data() { symlinksAreWrittenThrough_data(); }
    void permissions();
    void longestNames_data() { symlinksAreWrittenThrough_data(); }
    void longestNames();
    void leftoversOfKilledRunsAreRemoved();
    void readRefusesSpecialFiles_data();
    void readRefusesSpecialFiles();
    void readKeepsToItsLimit();
    void readersRefuseFilesBeyondTheirFormat_data();
    void readersRefuseFilesBeyondTheirFormat();
    void stampsFollowTheFile();
    void windowsDeviceNamesAreFilesHere();
};

void TestSaveFile::specialFilesAreRefused_data()
{
    addFlushColumn();
    QTest::addColumn<QString>("kind");
    for (const char *k : {"fifo", "link to fifo", "folder", "device"}) {
        QTest::addRow("%s, now", k) << Flush::Now << QString::fromLatin1(k);
        QTest::addRow("%s, later", k) << Flush::Later << QString::fromLatin1(k);
    }
}

void TestSaveFile::specialFilesAreRefused()
{
    QFETCH(Flush, flush);
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    const QString special = tmp.filePath("special");
    const QByteArray name = QFile::encodeName(special);
    if (kind == "folder")
        QVERIFY(QDir().mkdir(special));
    else if (kind == "device") {
        // A node of the null device, made in the test's own folder.
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
    } else
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    QString target = special;
    if (kind == "link to fifo") {
        target = tmp.filePath("f.per");
        QVERIFY(QFile::link(QStringLiteral("special"), target));
    }
    const mode_t before = modeOf(special);

    const Status s = savefile::write(target, "bytes\r\n", flush);
    QVERIFY(!s.ok());
    QCOMPARE(s.problem().reason, target + QStringLiteral(" is not a regular file"));
    QCOMPARE(modeOf(special), before);
    if (kind == "link to fifo")
        QVERIFY(QFileInfo(target).isSymLink());
    QCOMPARE(entries(tmp.path()).size(), kind == "link to fifo" ? 2 : 1);
}

void TestSaveFile::symlinksAreWrittenThrough()
{
    QFETCH(Flush, flush);
    QTemporaryDir tmp;
    QVERIFY(QDir().mkdir(tmp.filePath("real")));
    const QString real = tmp.filePath("real/c.per");
    QVERIFY(writeFile(real, "old"));
    // A relative link, and a link to that link.
    QVERIFY(QFile::link(QStringLiteral("real/c.per"), tmp.filePath("link.per")));
    QVERIFY(QFile::link(QStringLiteral("link.per"), tmp.filePath("link2.per")));
    QVERIFY(savefile::write(tmp.filePath("link2.per"), "new", flush).ok());
    QCOMPARE(readFile(real), QByteArray("new"));
    QVERIFY(QFileInfo(tmp.filePath("link.per")).isSymLink());
    QVERIFY(QFileInfo(tmp.filePath("link2.per")).isSymLink());
    if (flush == Flush::Later)
        QVERIFY(savefile::flushFolder(tmp.path()).ok());
    QCOMPARE(entries(tmp.filePath("real")), QStringList{"c.per"});
}

void TestSaveFile::permissions()
{
    QFETCH(Flush, flush);
    QTemporaryDir tmp;
    const QString p = tmp.filePath("c.per");
    {
        const Umask mask(027);
        QVERIFY(savefile::write(p, "one", flush).ok());
        QCOMPARE(modeOf(p) & 07777, mode_t(0640));
    }
    // A replaced file keeps its permissions whatever the umask, less set-ID bits.
    const Umask mask(077);
    QVERIFY(::chmod(QFile::encodeName(p).constData(), 06755) == 0);
    QVERIFY(savefile::write(p, "two", flush).ok());
    QCOMPARE(modeOf(p) & 07777, mode_t(0755));
    QCOMPARE(readFile(p), QByteArray("two"));

    // A read-only file is left alone, by the superuser too.
    QVERIFY(::chmod(QFile::encodeName(p).constData(), 0444) == 0);
    const Status s = savefile::write(p, "three", flush);
    QVERIFY(!s.ok());
    QCOMPARE(s.problem().reason, p + QStringLiteral(" is read-only"));
    QCOMPARE(readFile(p), QByteArray("two"));
    QCOMPARE(entries(tmp.path()), QStringList{"c.per"});
}

void TestSaveFile::longestNames()
{
    QFETCH(Flush, flush);
    QTemporaryDir tmp;
    const QString p = tmp.filePath(QString(251, QLatin1Char('n')) + QStringLiteral(".per"));
    QVERIFY2(savefile::write(p, "first", flush).ok(), "a new file");
    const Status again = savefile::write(p, "second", flush);
    QVERIFY2(again.ok(), problemText(again).constData());
    QCOMPARE(readFile(p), QByteArray("second"));
}

void TestSaveFile::leftoversOfKilledRunsAreRemoved()
{
    QTemporaryDir tmp;
    // The number of a process that has ended: this test program, listing its tests.
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
    QVERIFY(probe.waitForStarted());
    const qint64 deadPid = probe.processId();
    QVERIFY(probe.waitForFinished());
    const QString leftover = QStringLiteral(".quorlan-%1-7.tmp").arg(deadPid);
    const QString alive = QStringLiteral(".quorlan-%1-0.tmp").arg(qint64(::getppid()));
    for (const QString &n : {leftover, alive, QStringLiteral(".quorlan-notes.tmp")})
        QVERIFY(writeFile(tmp.filePath(n), "partial"));
    QVERIFY(savefile::write(tmp.filePath("c.per"), "whole").ok());
    QStringList want{QStringLiteral("c.per"), alive, QStringLiteral(".quorlan-notes.tmp")};
    want.sort();
    QStringList got = entries(tmp.path());
    got.sort();
    QCOMPARE(got, want);
}

void TestSaveFile::readRefusesSpecialFiles_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *k : {"fifo", "link to fifo", "folder", "device"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

// Nothing waits: a FIFO without a writer would block an ordinary open for good.
void TestSaveFile::readRefusesSpecialFiles()
{
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    const QString special = tmp.filePath("special");
    const QByteArray name = QFile::encodeName(special);
    if (kind == "folder")
        QVERIFY(QDir().mkdir(special));
    else if (kind == "device")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), special)); // endless: must never be read
    else
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    QString path = special;
    if (kind == "link to fifo") {
        path = tmp.filePath("f.per");
        QVERIFY(QFile::link(QStringLiteral("special"), path));
    }
    const auto read = savefile::read(path, {1 << 20, "a test file"});
    QVERIFY(!read.ok());
    QCOMPARE(read.problem().reason, path + QStringLiteral(" is not a regular file"));
    const auto opened = savefile::openToRead(path, {1 << 20, "a test file"});
    QVERIFY(!opened.ok());
}

void TestSaveFile::readKeepsToItsLimit()
{
    QTemporaryDir tmp;
    const QString p = tmp.filePath("f.dat");
    QVERIFY(writeFile(p, "0123456789"));
    QCOMPARE(*savefile::read(p, {10, "a test file"}), QByteArray("0123456789"));
    // Through a link, and an empty file.
    QVERIFY(QFile::link(QStringLiteral("f.dat"), tmp.filePath("link.dat")));
    QCOMPARE(*savefile::read(tmp.filePath("link.dat"), {10, "a test file"}), QByteArray("0123456789"));
    QVERIFY(writeFile(tmp.filePath("empty.dat"), ""));
    QCOMPARE(*savefile::read(tmp.filePath("empty.dat"), {10, "a test file"}), QByteArray());

    const auto over = savefile::read(p, {9, "a test file"});
    QVERIFY(!over.ok());
    QCOMPARE(over.problem().compact(),
             p + QStringLiteral(": the file is 10 bytes, more than a test file can be (at most 9 bytes); it is not read"));
    const auto missing = savefile::read(tmp.filePath("none"), {9, "a test file"});
    QVERIFY(!missing.ok());
    QVERIFY2(missing.problem().reason.startsWith("cannot be opened: "), qPrintable(missing.problem().reason));
}

void TestSaveFile::readersRefuseFilesBeyondTheirFormat_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("kind");
    QTest::newRow("class file") << "class" << classfile::kMaxFileSize << "a class file";
    QTest::newRow("list file") << "list" << gamelists::kMaxListBytes << "a list file";
    QTest::newRow("personality file") << "per" << perimport::kMaxFileBytes << "a personality file";
}

// A sparse file one byte past what the format can hold is refused, with its size, before
// a byte of it is read; one at the limit is read (and found wanting for what it holds).
void TestSaveFile::readersRefuseFilesBeyondTheirFormat()
{
    QFETCH(QString, reader);
    QFETCH(qint64, limit);
    QFETCH(QString, kind);
    QTemporaryDir tmp;
    const QString p = tmp.filePath("sparse");
    QFile f(p);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(limit + 1));
    f.close();
    auto problemOf = [&]() -> std::optional<Problem> {
        if (reader == "class") {
            auto r = mdlOpenQNF::openClassFile(p, "sparse", {});
            return r ? std::nullopt : std::optional(r.problem());
        }
        if (reader == "list")
            return gamelists::read(p).problem;
        auto r = perimport::openPersonalityFile(p, smallLists());
        return r ? std::nullopt : std::optional(r.problem());
    };
    const auto over = problemOf();
    QVERIFY(over);
    QCOMPARE(over->reason, QStringLiteral("the file is %1 bytes, more than %2 can be (at most %3 bytes); it is not read")
                               .arg(limit + 1)
                               .arg(kind)
                               .arg(limit));
    QVERIFY(f.resize(limit));
    const auto at = problemOf();
    QVERIFY(at);
    QVERIFY2(!at->reason.contains("bytes, more than"), qPrintable(at->reason));
}

// A list read is read again when the file changes, whatever the clock of the day says:
// the stamp is the system's own time and size, and the file's identity.
void TestSaveFile::stampsFollowTheFile()
{
    QTemporaryDir tmp;
    const QString p = tmp.filePath("f.dat");
    QCOMPARE(savefile::stampOf(p), savefile::Stamp{});
    QVERIFY(writeFile(p, "one"));
    const savefile::Stamp first = savefile::stampOf(p);
    QVERIFY(first.exists && first.regular && first.size == 3);
    // The same size, a modification time one nanosecond later.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    times[1].tv_sec = first.modified / 1'000'000'000;
    times[1].tv_nsec = first.modified % 1'000'000'000 + 1;
    if (times[1].tv_nsec == 1'000'000'000) {
        ++times[1].tv_sec;
        times[1].tv_nsec = 0;
    }
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0) == 0);
    QVERIFY(savefile::stampOf(p) != first);
    QVERIFY(!savefile::stampOf(tmp.path()).regular);
}

// The names Windows keeps for devices are files like any other here.
void TestSaveFile::windowsDeviceNamesAreFilesHere()
{
    QTemporaryDir dir;
    for (const char *name : {"CON", "nul.qnf", "COM1.per", "LPT9", "CON .txt", "sniper.qnf."}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QVERIFY(savefile::checkName(path).ok());
        QVERIFY2(savefile::write(path, name).ok(), name);
        QCOMPARE(readFile(path), QByteArray(name));
    }
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
