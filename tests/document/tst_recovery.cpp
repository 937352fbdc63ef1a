// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery files: their form, the folder of each running program, what a program that
// was killed leaves for the next one, and folders and files that are not what they seem.

#include "recovery.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

using recovery::Entry;
using recovery::Store;

namespace {

Entry sample(int n = 0)
{
    Entry e;
    e.file = QStringLiteral("/home/kyle/Kätarn's classes/sniper %1.qnf").arg(n);
    e.title = QStringLiteral("sniper %1.qnf").arg(n);
    e.caption = QStringLiteral("Sniper version 1.2 - [sniper %1.qnf]").arg(n);
    e.changed = QDateTime(QDate(2026, 12, 25), QTime(14, 5, 31, 250), Qt::UTC).addSecs(n);
    // Class file bytes: Windows-1252, CR LF, every byte value.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    e.classBytes = "Sniper\r\n" + bytes + "\r\n" + QByteArray::number(n) + "\r\n";
    return e;
}

// The state a writer keeps at its step `k`.
Entry step(int k)
{
    Entry e = sample(k);
    e.classBytes += QByteArray(1000 + k % 977, char('a' + k % 26));
    return e;
}

// A second program: the test program run as a writer of recovery files in `folder`.
// "hold": writes two classes and waits to be killed. "steps": keeps one class, step after
// step, printing each step once it is written.
std::unique_ptr<QProcess> startWriter(const QString &mode, const QString &folder)
{
    auto p = std::make_unique<QProcess>();
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), mode, folder});
    if (!p->waitForStarted() || !p->waitForReadyRead(10000))
        qWarning("the writer did not start");
    return p;
}

int runWriter(const QString &mode, const QString &folder)
{
    Store store(folder);
    if (!store.open())
        return 2;
    if (mode == QLatin1String("hold")) {
        if (!store.write(1, sample(1)) || !store.write(2, sample(2)))
            return 3;
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    }
    std::printf("started\n");
    std::fflush(stdout);
    for (int k = 0;; ++k) {
        if (!store.write(7, step(k)))
            return 4;
        std::printf("%d\n", k);
        std::fflush(stdout);
    }
}

void kill(QProcess &p)
{
    p.kill();
    p.waitForFinished();
}

} // namespace

class tst_Recovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip()
    {
        Entry e = sample();
        e.file += QStringLiteral("\nwith a line break%0A");
        const Result<Entry> back = recovery::decode(recovery::encode(e), QStringLiteral("x.recovery"));
        QVERIFY2(back, problemText(back).constData());
        e.where = QStringLiteral("x.recovery");
        QCOMPARE(*back, e);
        Entry unsaved;
        unsaved.file = QStringLiteral("blank");
        unsaved.caption = QStringLiteral("Class 3");
        unsaved.changed = e.changed;
        QVERIFY(recovery::decode(recovery::encode(unsaved), QString()));

        // The file the changes were made over.
        e.baseSize = 1234;
        e.baseDigest = QCryptographicHash::hash("the class file", QCryptographicHash::Sha256);
        const Result<Entry> based = recovery::decode(recovery::encode(e), QStringLiteral("x.recovery"));
        QVERIFY2(based, problemText(based).constData());
        QCOMPARE(*based, e);
        // A file of the first version, which had no base, is still read.
        QByteArray first = recovery::encode(sample());
        first.replace("Quorlan recovery 2", "Quorlan recovery 1").replace("base: -\r\n", "");
        const Result<Entry> old = recovery::decode(first, QStringLiteral("y.recovery"));
        QVERIFY2(old, problemText(old).constData());
        QCOMPARE(old->classBytes, sample().classBytes);
        QVERIFY(old->baseDigest.isEmpty());
    }

    // Anything but a whole recovery file is refused with the file named; never a class
    // made of a part.
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = recovery::encode(sample());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x7f" "ELF\x02\x01\x01\r\n\r\n\0\0\0", 15);
        QTest::newRow("a class file") << QByteArray("Sniper\r\n1.2\r\n\r\nNull\r\n");
        QTest::newRow("another version") << QByteArray(good).replace("recovery 2", "recovery 3");
        QTest::newRow("version 1 with a base") << QByteArray(good).replace("recovery 2", "recovery 1");
        QTest::newRow("base without size") << QByteArray(good).replace("base: -", "base: " + QByteArray(64, 'a'));
        QTest::newRow("base too short") << QByteArray(good).replace("base: -", "base: 3 abcd");
        QTest::newRow("base not hex") << QByteArray(good).replace("base: -", "base: 3 " + QByteArray(64, 'x'));
        QTest::newRow("one byte more") << good + "x";
        QByteArray flipped = good;
        flipped[flipped.size() - 3] = flipped[flipped.size() - 3] ^ 1;
        QTest::newRow("a byte changed") << flipped;
        QTest::newRow("size too large") << QByteArray(good).replace("bytes: ", "bytes: 9");
        QTest::newRow("negative size") << QByteArray(good).replace("bytes: ", "bytes: -");
        QTest::newRow("no time") << QByteArray(good).replace("changed: 2026", "changed: x");
        QTest::newRow("a header without end") << QByteArray("Quorlan recovery 1\r\n") + QByteArray(100000, 'a');
        QTest::newRow("not UTF-8") << QByteArray(good).replace("file: ", "file: %FF");
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        const Result<Entry> r = recovery::decode(bytes, QStringLiteral("gone.recovery"));
        QVERIFY(!r);
        QVERIFY2(r.problem().file == QLatin1String("gone.recovery"), qPrintable(r.problem().compact()));
        QVERIFY(r.problem().reason.startsWith(QStringLiteral("not a recovery file")));
        // Every cut of a good file is refused too.
        const QByteArray good = recovery::encode(sample());
        for (qsizetype n = 0; n < good.size(); n += 7)
            QVERIFY2(!recovery::decode(good.left(n), QString()), QByteArray::number(n).constData());
    }

    void folderIsTheUsersDataFolder()
    {
        const QString f = QDir::fromNativeSeparators(recovery::defaultFolder());
#if defined(Q_OS_WIN)
        QVERIFY2(f.endsWith(QStringLiteral("/AppData/Local/Quorlan/recovery"), Qt::CaseInsensitive), qPrintable(f));
#else
        const QString data = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
        QCOMPARE(f, data + QStringLiteral("/Quorlan/recovery"));
#endif
    }

    // Written, replaced, removed; a normal end leaves nothing.
    void writeAndRemove()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data/Quorlan/recovery"));
        Store store(folder);
        QVERIFY(store.open());
#if defined(Q_OS_UNIX)
        QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
#endif
        QVERIFY(store.write(1, sample(1)));
        QVERIFY(store.write(1, sample(5)));
        QVERIFY(store.write(2, sample(2)));
        store.remove(2);
        {
            // Another program sees this one's files only once it has ended.
            Store other(folder);
            QVERIFY(other.open());
            QVERIFY(other.takeLeftovers().entries.isEmpty());
        }
        store.removeAll();
        Store later(folder);
        QVERIFY(later.open());
        QVERIFY(later.takeLeftovers().entries.isEmpty());
        later.removeAll();
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // A program killed with changed classes: the next one finds them, a third running at
    // the same time does not, and what is dealt with goes.
    void killedProgramsFilesAreFoundOnce()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        auto writer = startWriter(QStringLiteral("hold"), folder);
        {
            Store meanwhile(folder); // the writer lives: its files are not offered
            QVERIFY(meanwhile.open());
            QVERIFY(meanwhile.takeLeftovers().entries.isEmpty());
        }
        kill(*writer);

        Store next(folder);
        QVERIFY(next.open());
        const recovery::Leftovers found = next.takeLeftovers();
        QCOMPARE(found.entries.size(), 2);
        QVERIFY(found.damaged.isEmpty());
        Entry one = sample(1), two = sample(2);
        one.where = found.entries[0].where;
        two.where = found.entries[1].where;
        QCOMPARE(found.entries[0], one); // oldest change first
        QCOMPARE(found.entries[1], two);

        Store third(folder);
        QVERIFY(third.open());
        QVERIFY(third.takeLeftovers().entries.isEmpty());

        next.discard(found.entries[0].where);
        next.release(); // the second is left for a later start
        Store fourth(folder);
        QVERIFY(fourth.open());
        const recovery::Leftovers rest = fourth.takeLeftovers();
        QCOMPARE(rest.entries.size(), 1);
        QCOMPARE(rest.entries[0].classBytes, two.classBytes);
        fourth.discard(rest.entries[0].where);
        QVERIFY(!QFileInfo::exists(QFileInfo(rest.entries[0].where).path()));
    }

    // A run killed with the number this program has now (under Wine every program is
    // process 32): its lock names a live process, this one, but nobody holds it, so its
    // classes are offered. The folder of a run this process holds is not.
    void killedRunOfThisNumberIsOffered()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        Store live(folder);
        QVERIFY(live.open());
        QVERIFY(live.write(1, sample(1)));
        const QString dead = QStringLiteral("%1-0badf00d").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir(folder).mkdir(dead));
        QVERIFY(testsupport::writeFile(QDir(folder).filePath(dead + QStringLiteral("/class-1.recovery")),
                                       recovery::encode(sample(2))));
        QVERIFY(testsupport::leaveDeadLock(QDir(folder).filePath(dead + QStringLiteral(".lock"))));

        Store next(folder);
        QVERIFY(next.open());
        const recovery::Leftovers found = next.takeLeftovers();
        QVERIFY(found.damaged.isEmpty());
        QCOMPARE(found.entries.size(), 1);
        QCOMPARE(found.entries[0].classBytes, sample(2).classBytes);
        next.discard(found.entries[0].where);
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(dead)));
    }

    // Killed at random points while it writes: what is found is the last step written or
    // the one being written, whole, never a part.
    void killMidWriteLeavesAWholeFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        for (int round = 0; round < 8; ++round) {
            auto writer = startWriter(QStringLiteral("steps"), folder);
            QTest::qWait(int(QRandomGenerator::global()->bounded(20, 200)));
            kill(*writer);
            int last = -1;
            for (const QByteArray &line : writer->readAllStandardOutput().split('\n'))
                if (!line.isEmpty() && line != "started")
                    last = line.toInt();
            Store next(folder);
            QVERIFY(next.open());
            const recovery::Leftovers found = next.takeLeftovers();
            QVERIFY(found.damaged.isEmpty());
            if (last < 0 && found.entries.isEmpty())
                continue; // killed before its first file
            QCOMPARE(found.entries.size(), 1);
            const QByteArray got = found.entries[0].classBytes;
            QVERIFY2(got == step(last).classBytes || got == step(last + 1).classBytes,
                     qPrintable(QStringLiteral("after step %1").arg(last)));
            next.discard(found.entries[0].where);
            next.removeAll();
        }
    }

    // A recovery folder that is not a folder: no recovery, said why.
    void folderThatIsNotAFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << QStringLiteral("file");
        QTest::newRow("under a file") << QStringLiteral("under a file");
#if defined(Q_OS_UNIX)
        QTest::newRow("a FIFO") << QStringLiteral("fifo");
        QTest::newRow("a link to nowhere") << QStringLiteral("dangling");
#endif
    }

    void folderThatIsNotAFolder()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("recovery"));
        if (kind == QLatin1String("file") || kind == QLatin1String("under a file"))
            QVERIFY(testsupport::writeFile(folder, "x"));
        if (kind == QLatin1String("under a file"))
            folder += QStringLiteral("/inside");
#if defined(Q_OS_UNIX)
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(folder).constData(), 0600), 0);
        if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), folder));
#endif
        Store store(folder);
        const Status s = store.open();
        QVERIFY(!s);
        QVERIFY2(s.problem().reason.contains(QDir::toNativeSeparators(folder)), qPrintable(s.problem().reason));
        QVERIFY(!store.isOpen());
        QVERIFY(!store.write(1, sample()));
    }

    // What else lies in a dead program's folder is reported as damaged, and nothing of it
    // is read whole or waited on.
    void hostileFilesAreReported()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        const QString run = folder + QStringLiteral("/1-dead");
        QVERIFY(QDir().mkpath(run));
        QVERIFY(testsupport::writeFile(run + QStringLiteral("/good.recovery"), recovery::encode(sample(3))));
        QVERIFY(testsupport::writeFile(run + QStringLiteral("/garbage.recovery"), "garbage"));
        QFile huge(run + QStringLiteral("/huge.recovery"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(recovery::kMaxFileSize + 1));
        huge.close();
        QVERIFY(QDir(run).mkdir(QStringLiteral("folder.recovery")));
#if defined(Q_OS_UNIX)
        QCOMPARE(::mkfifo(QFile::encodeName(run + QStringLiteral("/fifo.recovery")).constData(), 0600), 0);
        QVERIFY(QFile::link(run + QStringLiteral("/good.recovery"), run + QStringLiteral("/link.recovery")));
        const int hostile = 5;
#else
        const int hostile = 3;
#endif
        Store store(folder);
        QVERIFY(store.open());
        const recovery::Leftovers found = store.takeLeftovers();
        QCOMPARE(found.entries.size(), 1);
        QCOMPARE(found.entries[0].classBytes, sample(3).classBytes);
        QCOMPARE(found.damaged.size(), hostile);
        for (const Problem &p : found.damaged)
            QVERIFY2(p.file.startsWith(QDir::toNativeSeparators(run)), qPrintable(p.compact()));
        store.discardDamaged(found.damaged);
        store.discard(found.entries[0].where);
        QVERIFY(!QFileInfo::exists(run));
    }

#if defined(Q_OS_UNIX)
    // Links in the recovery folder are never followed: a link named like a run folder is not
    // one, and a link inside a run folder is removed itself, never what it points to.
    void linksAreNeverFollowed()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("recovery"));
        const QString precious = dir.filePath(QStringLiteral("precious"));
        QVERIFY(QDir().mkpath(precious + QStringLiteral("/inner")));
        QVERIFY(testsupport::writeFile(precious + QStringLiteral("/garbage.recovery"), "garbage"));
        QVERIFY(testsupport::writeFile(precious + QStringLiteral("/notes.txt"), "keep me"));
        QVERIFY(testsupport::writeFile(precious + QStringLiteral("/inner/more.txt"), "keep me"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(precious, folder + QStringLiteral("/1-linked")));
        const QString run = folder + QStringLiteral("/2-dead");
        QVERIFY(QDir().mkpath(run));
        QVERIFY(testsupport::writeFile(run + QStringLiteral("/bad.recovery"), "garbage"));
        QVERIFY(QFile::link(precious, run + QStringLiteral("/dir.recovery")));

        Store store(folder);
        QVERIFY(store.open());
        const recovery::Leftovers found = store.takeLeftovers();
        QCOMPARE(found.entries.size(), 0);
        QCOMPARE(found.damaged.size(), 2);
        for (const Problem &p : found.damaged)
            QVERIFY2(p.file.startsWith(QDir::toNativeSeparators(run)), qPrintable(p.compact()));
        store.discardDamaged(found.damaged);
        store.discard(folder + QStringLiteral("/1-linked/garbage.recovery"));
        store.removeAll();
        QVERIFY(!QFileInfo::exists(run));
        QVERIFY(QFileInfo(folder + QStringLiteral("/1-linked")).isSymLink());
        for (const char *name : {"garbage.recovery", "notes.txt", "inner/more.txt"})
            QVERIFY2(QFileInfo::exists(precious + QLatin1Char('/') + QLatin1String(name)), name);
    }
#endif
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--writer")
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    tst_Recovery t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_recovery.moc"
