// SPDX-License-Identifier: GPL-3.0-or-later
// Files changed by other programs: the stamp that tells a change from a touch, and the
// watch that keeps seeing a file through replacements, deletion and re-creation.

#include "diskwatch.h"
#include "savefile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class tst_DiskWatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stamps()
    {
        QTemporaryDir dir;
        const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("a.qnf")));
        const DiskStamp none = DiskStamp::of(path);
        QVERIFY(!none.exists);
        QVERIFY(none.sameFile(DiskStamp::of(path)));

        QVERIFY(savefile::write(path, "Sniper\r\n"));
        const DiskStamp written = DiskStamp::ofBytes(path, "Sniper\r\n");
        QVERIFY(written.sameFile(DiskStamp::of(path)));
        QVERIFY(!written.sameFile(none));

        // Touched, contents the same: not a change.
        QFile f(QDir::fromNativeSeparators(path));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(written.sameFile(DiskStamp::of(path)));
        // Same size, other contents: a change, whatever the time says.
        const QDateTime time = QFileInfo(f).lastModified();
        QVERIFY(testsupport::writeFile(f.fileName(), "Snipes\r\n"));
        QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(!written.sameFile(DiskStamp::of(path)));
        // Deleted.
        QVERIFY(QFile::remove(f.fileName()));
        QVERIFY(!written.sameFile(DiskStamp::of(path)));
    }

    // A write in place, a replacement by rename (twice: the watch survives the first),
    // a deletion and a re-creation are each reported; a burst of writes once.
    void changesAreReported()
    {
        QTemporaryDir dir;
        const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("a.qnf")));
        QVERIFY(savefile::write(path, "one"));
        DiskWatch watch;
        watch.setQuietTime(100);
        watch.watch(path);
        QSignalSpy spy(&watch, &DiskWatch::fileChanged);
        const auto expectOne = [&](const char *what) {
            QTRY_VERIFY2_WITH_TIMEOUT(spy.size() >= 1, what, 5000);
            QTest::qWait(300);
            QVERIFY2(spy.size() == 1, what);
            QCOMPARE(spy[0][0].toString(), path);
            spy.clear();
        };

        {
            QFile f(QDir::fromNativeSeparators(path));
            QVERIFY(f.open(QIODevice::Append));
            for (int i = 0; i < 5; ++i) {
                f.write("more");
                f.flush();
                QTest::qWait(10);
            }
        }
        expectOne("written in place, five times");
        QVERIFY(savefile::write(path, "two"));
        expectOne("replaced");
        QVERIFY(savefile::write(path, "three"));
        expectOne("replaced again");
        QVERIFY(QFile::remove(QDir::fromNativeSeparators(path)));
        expectOne("deleted");
        QVERIFY(savefile::write(path, "back"));
        expectOne("made again");
        QVERIFY(savefile::write(path, "and replaced"));
        expectOne("replaced after being made again");

        watch.unwatch(path);
        QVERIFY(savefile::write(path, "unwatched"));
        QTest::qWait(400);
        QCOMPARE(spy.size(), 0);
    }

    // Watched twice (two windows of one file): watched until both let go.
    void countedWatch()
    {
        QTemporaryDir dir;
        const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("w.dat")));
        QVERIFY(savefile::write(path, "x"));
        DiskWatch watch;
        watch.setQuietTime(50);
        watch.watch(path);
        watch.watch(path);
        watch.unwatch(path);
        QSignalSpy spy(&watch, &DiskWatch::fileChanged);
        QVERIFY(savefile::write(path, "y"));
        QTRY_VERIFY_WITH_TIMEOUT(spy.size() >= 1, 5000);
        watch.unwatch(path);
        QCOMPARE(watch.watched(), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_DiskWatch)
#include "tst_diskwatch.moc"
