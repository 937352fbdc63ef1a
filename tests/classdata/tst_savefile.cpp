// SPDX-License-Identifier: GPL-3.0-or-later
// The one way every file is written: what it refuses, what it writes through, the
// permissions it gives, the names it uses and what it cleans up.
#include "savefile.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
