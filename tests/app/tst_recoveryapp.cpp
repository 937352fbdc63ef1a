// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery as the user meets it: changed classes kept a moment after their last change and
// removed when saved, closed or at a normal end; what a killed run left, offered back at
// the next start.

#include "classfile.h"
#include "frmdocument.h"
#include "frmmain.h"
#include "programrun.h"
#include "recovery.h"
#include "recoverykeeper.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

using Run = RunWith<>;

namespace {

// The recovery files in a folder, read.
QList<recovery::Entry> keptIn(const QString &folder)
{
    QList<recovery::Entry> out;
    QDir dir(folder);
    for (const QString &run : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo &f : QDir(dir.filePath(run)).entryInfoList({QStringLiteral("*.recovery")}, QDir::Files)) {
            Result<recovery::Entry> e = recovery::decode(testsupport::readFile(f.filePath()), f.filePath());
            if (e)
                out << *e;
        }
    return out;
}

// What a run that was killed leaves: its folder, without a live lock.
void leaveBehind(const QString &folder, const QList<recovery::Entry> &entries)
{
    const QString run = folder + QStringLiteral("/4242-dead");
    QDir().mkpath(run);
    int n = 0;
    for (const recovery::Entry &e : entries)
        testsupport::writeFile(run + QStringLiteral("/class-%1.recovery").arg(++n), recovery::encode(e));
}

} // namespace

class tst_RecoveryApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Kept within the quiet time after typing, as the class file writer's bytes; saving,
    // closing without saving and a normal end remove it.
    void keptUntilSavedOrClosed()
    {
        Run run;
        const QString folder = run.dir.filePath(QStringLiteral("recovery"));
        recovery::Store store(folder);
        run.recovery = &store;
        frmMain &w = run.start();
        QTRY_VERIFY(w.activeDocument());
        frmDocument *doc = w.activeDocument();
        QTest::keyClicks(doc->txtClsName, QStringLiteral("Sniper"));
        QTRY_COMPARE_WITH_TIMEOUT(keptIn(folder).size(), 1, 5000);
        const recovery::Entry e = keptIn(folder).first();
        QCOMPARE(e.classBytes, mdlSaveQNF::classFileBytes(doc->document()->record(), doc->document()->state()));
        QCOMPARE(e.file, QStringLiteral("blank"));
        QCOMPARE(e.caption, doc->windowTitle());
        QCOMPARE(e.changed, run.clock.at);

        // Saved: gone; changed again: kept again.
        const QString path = run.path(QStringLiteral("sniper.qnf"));
        run.prompts.files.push_back(path);
        w.mnuFileSaveAs_Click();
        QVERIFY(!doc->document()->isModified());
        QCOMPARE(keptIn(folder).size(), 0);
        QTest::keyClicks(doc->txtClsVers, QStringLiteral("2"));
        QTRY_COMPARE_WITH_TIMEOUT(keptIn(folder).size(), 1, 5000);
        QCOMPARE(keptIn(folder).first().file, path);
        // Closed without saving: gone.
        run.prompts.answers.push_back(Prompts::Answer::No);
        w.mnuFileClose_Click();
        QTRY_COMPARE(keptIn(folder).size(), 0);

        // A normal end leaves nothing at all, changed classes or not.
        w.mnuFileNew_Click();
        QTest::keyClicks(w.openDocuments().last()->txtClsName, QStringLiteral("X"));
        w.recoveryKeeper()->writePending();
        QCOMPARE(keptIn(folder).size(), 1);
        run.prompts.answers.push_back(Prompts::Answer::No);
        QVERIFY(w.close());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        run.main.reset(); // the windows go before the store they keep their classes in
    }

    // At the next start: each class is offered with its file and time; Yes restores it as a
    // modified window over its file, which stays untouched, No discards it, Cancel keeps
    // it for later. A class kept for a file that has gone comes back too, and Save writes
    // the file again.
    void offeredAtTheNextStart()
    {
        Run run;
        const QString folder = run.dir.filePath(QStringLiteral("recovery"));
        const QString onDisk = run.writeClass(QStringLiteral("rebel.qnf"), QStringLiteral("Rebel"));
        const QByteArray diskBytes = testsupport::readFile(onDisk);

        ClassRecord changed;
        changed.txtClsName = QStringLiteral("Rebel, changed");
        changed.txtClsVers = QStringLiteral("3");
        DocState state;
        state.strFile = onDisk;
        state.strFileTitle = QStringLiteral("rebel.qnf");
        recovery::Entry rebel{onDisk, QStringLiteral("rebel.qnf"), QStringLiteral("Rebel - [rebel.qnf]"),
                              QDateTime(QDate(2026, 12, 24), QTime(23, 59, 1)),
                              mdlSaveQNF::classFileBytes(changed, state), {}};
        recovery::Entry discarded = rebel;
        discarded.caption = QStringLiteral("Class 2");
        discarded.file = QStringLiteral("blank");
        discarded.title.clear();
        discarded.changed = rebel.changed.addSecs(1);
        const QString gone = run.path(QStringLiteral("gone/away.qnf"));
        recovery::Entry later = rebel;
        later.file = gone;
        later.title = QStringLiteral("away.qnf");
        later.caption = QStringLiteral("Away");
        later.changed = rebel.changed.addSecs(2);
        leaveBehind(folder, {rebel, discarded, later});

        recovery::Store store(folder);
        run.recovery = &store;
        frmMain &w = run.start();
        const int before = int(w.openDocuments().size());
        run.prompts.answers = {Prompts::Answer::Yes, Prompts::Answer::No, Prompts::Answer::Cancel};
        w.offerRecovery();
        QCOMPARE(run.prompts.messages.size(), 3);
        const QString &first = run.prompts.messages[0].text;
        QVERIFY2(first.contains(QStringLiteral("Rebel - [rebel.qnf]")) && first.contains(onDisk)
                     && first.contains(QLocale().toString(rebel.changed, QLocale::ShortFormat)),
                 qPrintable(first));
        QVERIFY(run.prompts.messages[1].text.contains(QStringLiteral("(never saved)")));

        QCOMPARE(int(w.openDocuments().size()), before + 1);
        frmDocument *restored = w.openDocuments().last();
        QCOMPARE(restored->txtClsName->text(), QStringLiteral("Rebel, changed"));
        QVERIFY(restored->document()->isModified());
        QCOMPARE(restored->document()->state().strFile, onDisk);
        QCOMPARE(testsupport::readFile(onDisk), diskBytes);
        // Kept by this run now; the other two: one gone, one left for later.
        QCOMPARE(keptIn(folder).size(), 2);

        // The next start offers the one left; its file has gone: restored over that path,
        // and Save makes it again.
        run.main.reset();
        recovery::Store again(folder);
        Run next;
        next.recovery = &again;
        frmMain &w2 = next.start();
        next.prompts.answers = {Prompts::Answer::Yes};
        w2.offerRecovery();
        QCOMPARE(next.prompts.messages.size(), 1);
        QVERIFY(next.prompts.messages[0].text.contains(QStringLiteral("Away")));
        QTRY_COMPARE(w2.activeDocument(), w2.openDocuments().last());
        QCOMPARE(w2.activeDocument()->document()->state().strFile, gone);
        QVERIFY(QDir().mkpath(QFileInfo(gone).path()));
        w2.mnuFileSave_Click();
        QVERIFY(QFileInfo::exists(gone));
        QVERIFY(!w2.activeDocument()->document()->isModified());
    }

    // Files that are not recovery files are named and removed; a folder that cannot be a
    // recovery folder is said once, and the program works on without it.
    void damagedAndUnusable()
    {
        Run run;
        const QString folder = run.dir.filePath(QStringLiteral("recovery"));
        QDir().mkpath(folder + QStringLiteral("/1-dead"));
        testsupport::writeFile(folder + QStringLiteral("/1-dead/x.recovery"), "garbage");
        recovery::Store store(folder);
        run.recovery = &store;
        frmMain &w = run.start();
        w.offerRecovery();
        QCOMPARE(run.prompts.messages.size(), 1);
        QVERIFY(run.prompts.messages[0].text.contains(QDir::toNativeSeparators(folder + QStringLiteral("/1-dead/x.recovery"))));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/1-dead")));

        Run other;
        const QString file = other.path(QStringLiteral("not-a-folder"));
        testsupport::writeFile(file, "x");
        recovery::Store bad(file);
        other.recovery = &bad;
        frmMain &w2 = other.start();
        w2.offerRecovery();
        QCOMPARE(other.prompts.messages.size(), 1);
        QVERIFY(other.prompts.messages[0].text.contains(QStringLiteral("cannot be kept for recovery")));
        QTest::keyClicks(w2.openDocuments().first()->txtClsName, QStringLiteral("works"));
        w2.recoveryKeeper()->writePending();
        QCOMPARE(other.prompts.messages.size(), 1);
        // The windows go before the stores they keep their classes in.
        other.main.reset();
        run.main.reset();
    }
};

QTEST_MAIN(tst_RecoveryApp)
#include "tst_recoveryapp.moc"
