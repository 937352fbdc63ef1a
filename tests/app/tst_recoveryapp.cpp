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

#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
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
                              mdlSaveQNF::classFileBytes(changed, state), {}, 0, {}};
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

    void restoredSaveAsks_data()
    {
        QTest::addColumn<bool>("changedSince"); // another program wrote the file after the crash
        QTest::addColumn<bool>("withBase");     // the recovery file says what the file was
        QTest::addColumn<QString>("asked");
        const QString changed = QStringLiteral("was changed by another program since it was read or saved");
        const QString restored = QStringLiteral("restored from the changes kept");
        QTest::newRow("changed since kept") << true << true << changed;
        QTest::newRow("as kept") << false << true << restored;
        // An earlier version's recovery file, or one written by someone else, naming
        // another class file.
        QTest::newRow("not known") << false << false << restored;
        QTest::newRow("not known, changed") << true << false << restored;
    }

    // The first Save of a restored class never writes over its file unasked: the question
    // names the file, No leaves it byte for byte, Yes saves; after that, saving asks no
    // more.
    void restoredSaveAsks()
    {
        QFETCH(bool, changedSince);
        QFETCH(bool, withBase);
        QFETCH(QString, asked);
        Run run;
        const QString folder = run.dir.filePath(QStringLiteral("recovery"));
        const QString onDisk = run.writeClass(QStringLiteral("rebel.qnf"), QStringLiteral("Rebel"));
        const QByteArray kept = testsupport::readFile(onDisk);
        ClassRecord changed;
        changed.txtClsName = QStringLiteral("Rebel, changed");
        DocState state;
        state.strFile = onDisk;
        state.strFileTitle = QStringLiteral("rebel.qnf");
        recovery::Entry e{onDisk, QStringLiteral("rebel.qnf"), QStringLiteral("Rebel - [rebel.qnf]"),
                          QDateTime(QDate(2026, 12, 24), QTime(23, 59, 1)), mdlSaveQNF::classFileBytes(changed, state),
                          {}, 0, {}};
        if (withBase) {
            e.baseSize = kept.size();
            e.baseDigest = QCryptographicHash::hash(kept, QCryptographicHash::Sha256);
        }
        leaveBehind(folder, {e});
        if (changedSince)
            QVERIFY(testsupport::writeFile(onDisk, kept + "changed by another program\r\n"));
        const QByteArray before = testsupport::readFile(onDisk);

        recovery::Store store(folder);
        run.recovery = &store;
        const auto windowsFirst = qScopeGuard([&run] { run.main.reset(); }); // before the store goes
        frmMain &w = run.start();
        run.prompts.answers = {Prompts::Answer::Yes};
        w.offerRecovery();
        frmDocument *doc = w.openDocuments().last();
        QCOMPARE(doc->txtClsName->text(), QStringLiteral("Rebel, changed"));
        const qsizetype asks = run.prompts.messages.size();
        run.prompts.answers = {Prompts::Answer::No};
        w.mnuFileSave_Click();
        QCOMPARE(run.prompts.messages.size(), asks + 1);
        const QString &question = run.prompts.messages.last().text;
        QVERIFY2(question.contains(onDisk) && question.contains(asked) && question.contains(QStringLiteral("Save over it?")),
                 qPrintable(question));
        QCOMPARE(testsupport::readFile(onDisk), before);
        QVERIFY(doc->document()->isModified());
        // Kept again by this run over the same file as it was.
        w.recoveryKeeper()->writePending();
        const QList<recovery::Entry> again = keptIn(folder);
        QCOMPARE(again.size(), 1);
        QCOMPARE(again[0].baseDigest, e.baseDigest.isEmpty() ? QCryptographicHash::hash(before, QCryptographicHash::Sha256)
                                                             : e.baseDigest);
        // Cancelled (the box closed) the same.
        w.mnuFileSave_Click();
        QCOMPARE(run.prompts.messages.size(), asks + 2);
        QCOMPARE(testsupport::readFile(onDisk), before);

        run.prompts.answers = {Prompts::Answer::Yes};
        w.mnuFileSave_Click();
        QVERIFY(!doc->document()->isModified());
        QVERIFY(testsupport::readFile(onDisk) != before);
        doc->txtClsVers->setText(QStringLiteral("4"));
        w.mnuFileSave_Click();
        QCOMPARE(run.prompts.messages.size(), asks + 3);
        QVERIFY(!doc->document()->isModified());
    }

    // A recovery file that names what is not a class file (as one written by someone else
    // could name ~/.bashrc) gives the class back as a new class: Save asks for a name, and
    // the file named is never written.
    void restoredOverNoClassFile()
    {
        Run run;
        const QString folder = run.dir.filePath(QStringLiteral("recovery"));
        const QString target = run.path(QStringLiteral(".bashrc"));
        QVERIFY(testsupport::writeFile(target, "export PATH\n"));
        ClassRecord rec;
        rec.txtClsName = QStringLiteral("Trojan");
        DocState state;
        state.strFile = target;
        state.strFileTitle = QStringLiteral(".bashrc");
        const recovery::Entry e{target, QStringLiteral(".bashrc"), QStringLiteral("Trojan"),
                                QDateTime(QDate(2026, 12, 24), QTime(23, 59, 1)), mdlSaveQNF::classFileBytes(rec, state),
                                {}, 0, {}};
        leaveBehind(folder, {e});
        recovery::Store store(folder);
        run.recovery = &store;
        const auto windowsFirst = qScopeGuard([&run] { run.main.reset(); }); // before the store goes
        frmMain &w = run.start();
        run.prompts.answers = {Prompts::Answer::Yes};
        w.offerRecovery();
        QCOMPARE(run.prompts.messages.size(), 1);
        QVERIFY2(run.prompts.messages[0].text.contains(target + QStringLiteral(" (not a class file name")),
                 qPrintable(run.prompts.messages[0].text));
        frmDocument *doc = w.openDocuments().last();
        QCOMPARE(doc->txtClsName->text(), QStringLiteral("Trojan"));
        QVERIFY(doc->document()->state().neverSaved());
        QVERIFY(doc->document()->isModified());
        w.mnuFileSave_Click(); // asks for a name; cancelled
        QCOMPARE(run.prompts.dialogs.size(), 1);
        QCOMPARE(testsupport::readFile(target), QByteArray("export PATH\n"));
        QVERIFY(doc->document()->isModified());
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
