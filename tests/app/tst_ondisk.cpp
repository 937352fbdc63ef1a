// SPDX-License-Identifier: GPL-3.0-or-later
// Class files and weapon lists changed by other programs while a window uses them: read
// again, asked about, never written over unasked; our own saves ask nothing.

#include "classfile.h"
#include "diskwatch.h"
#include "frmdocument.h"
#include "frmmain.h"
#include "programrun.h"
#include "savefile.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using Run = RunWith<>;

namespace {

// The class file another program writes: replaced whole, as careful editors do.
void writeElsewhere(Run &run, const QString &path, const QString &name)
{
    ClassRecord rec;
    rec.txtClsName = name;
    DocState doc;
    QVERIFY(savefile::write(path, mdlSaveQNF::classFileBytes(rec, doc)));
    Q_UNUSED(run);
}

frmDocument *opened(Run &run, frmMain &w, const QString &name)
{
    const QString path = run.writeClass(name, QStringLiteral("Original"));
    if (!w.openClassFile(path, name))
        return nullptr;
    return w.openDocuments().last();
}

} // namespace

class tst_OnDisk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without changes of its own, the window reads the file again and says so.
    void unmodifiedWindowReadsAgain()
    {
        Run run;
        frmMain &w = run.start();
        frmDocument *doc = opened(run, w, QStringLiteral("a.qnf"));
        QVERIFY(doc);
        const QString path = doc->document()->state().strFile;
        writeElsewhere(run, path, QStringLiteral("From the editor"));
        QTRY_COMPARE_WITH_TIMEOUT(doc->txtClsName->text(), QStringLiteral("From the editor"), 5000);
        QVERIFY(!doc->document()->isModified());
        QCOMPARE(w.statusText(), QStringLiteral("a.qnf was changed on disk and read again."));
        QVERIFY(run.prompts.messages.isEmpty());
        // Again: the watch survived the replacement.
        writeElsewhere(run, path, QStringLiteral("Checked out"));
        QTRY_COMPARE_WITH_TIMEOUT(doc->txtClsName->text(), QStringLiteral("Checked out"), 5000);
    }

    // With changes: asked. "Keep mine" keeps them, and Save then asks before it writes
    // over the file; "read again" takes the file's.
    void modifiedWindowAsks()
    {
        Run run;
        frmMain &w = run.start();
        frmDocument *doc = opened(run, w, QStringLiteral("b.qnf"));
        QVERIFY(doc);
        const QString path = doc->document()->state().strFile;
        doc->txtClsVers->setText(QStringLiteral("mine"));
        run.prompts.answers = {Prompts::Answer::No};
        writeElsewhere(run, path, QStringLiteral("Theirs"));
        QTRY_COMPARE_WITH_TIMEOUT(run.prompts.messages.size(), 1, 5000);
        QVERIFY(run.prompts.messages[0].text.contains(path));
        QCOMPARE(doc->txtClsVers->text(), QStringLiteral("mine"));
        // The status says what happened: not read again.
        QCOMPARE(w.statusText(), QStringLiteral("b.qnf was changed on disk; this window keeps your changes."));
        const QByteArray theirs = testsupport::readFile(path);

        run.prompts.answers = {Prompts::Answer::No};
        w.mnuFileSave_Click();
        QCOMPARE(run.prompts.messages.size(), 2);
        QVERIFY(run.prompts.messages[1].text.contains(QStringLiteral("Save over it?")));
        QCOMPARE(testsupport::readFile(path), theirs);
        QVERIFY(doc->document()->isModified());
        run.prompts.answers = {Prompts::Answer::Yes};
        w.mnuFileSave_Click();
        QVERIFY(!doc->document()->isModified());
        QVERIFY(testsupport::readFile(path) != theirs);
        // Our own save asks nothing afterwards.
        QTest::qWait(800);
        QCOMPARE(run.prompts.messages.size(), 3);

        // Changed again while modified; this time read again.
        doc->txtClsVers->setText(QStringLiteral("mine again"));
        run.prompts.answers = {Prompts::Answer::Yes};
        writeElsewhere(run, path, QStringLiteral("Theirs again"));
        QTRY_COMPARE_WITH_TIMEOUT(doc->txtClsName->text(), QStringLiteral("Theirs again"), 5000);
        QVERIFY(!doc->document()->isModified());
        QVERIFY(!doc->document()->undoStack()->canUndo());
    }

    // "Keep mine" is not asked again for the same change: not when the window hears of the
    // file again (another file written in its folder, the file touched, each key press),
    // only when the file changes again; Save still asks before it writes over it.
    void keptChangesAreNotAskedAgain()
    {
        Run run;
        frmMain &w = run.start();
        frmDocument *doc = opened(run, w, QStringLiteral("e.qnf"));
        QVERIFY(doc);
        const QString path = doc->document()->state().strFile;
        doc->txtClsVers->setText(QStringLiteral("mine"));
        run.prompts.answers = {Prompts::Answer::No};
        writeElsewhere(run, path, QStringLiteral("Theirs"));
        QTRY_COMPARE_WITH_TIMEOUT(run.prompts.messages.size(), 1, 5000);
        const QByteArray theirs = testsupport::readFile(path);

        // The folder changes, the file is touched, the user types: no question.
        auto *watch = w.findChild<DiskWatch *>();
        QVERIFY(watch);
        QSignalSpy heard(watch, &DiskWatch::fileChanged);
        QVERIFY(testsupport::writeFile(run.path(QStringLiteral("other.txt")), "x"));
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        touched.close();
        QTest::keyClicks(doc->txtClsVers, QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), 5000); // the window heard of the file
        QCOMPARE(run.prompts.messages.size(), 1);
        QCOMPARE(doc->txtClsVers->text(), QStringLiteral("mine2"));

        // Changed again: asked again.
        run.prompts.answers = {Prompts::Answer::No};
        writeElsewhere(run, path, QStringLiteral("Theirs again"));
        QTRY_COMPARE_WITH_TIMEOUT(run.prompts.messages.size(), 2, 5000);
        QVERIFY(run.prompts.messages[1].text.contains(path));
        const QByteArray again = testsupport::readFile(path);
        QVERIFY(again != theirs);

        // Save asks before it writes over it.
        run.prompts.answers = {Prompts::Answer::No};
        w.mnuFileSave_Click();
        QCOMPARE(run.prompts.messages.size(), 3);
        QVERIFY(run.prompts.messages[2].text.contains(QStringLiteral("Save over it?")));
        QCOMPARE(testsupport::readFile(path), again);
        QVERIFY(doc->document()->isModified());
    }

    // Deleted: said in the status bar; the next Save writes it again without a question.
    void deletedFileIsWrittenAgain()
    {
        Run run;
        frmMain &w = run.start();
        frmDocument *doc = opened(run, w, QStringLiteral("c.qnf"));
        QVERIFY(doc);
        const QString path = doc->document()->state().strFile;
        QVERIFY(QFile::remove(path));
        QTRY_COMPARE_WITH_TIMEOUT(w.statusText(), QStringLiteral("c.qnf was deleted on disk; Save writes it again."), 5000);
        doc->txtClsVers->setText(QStringLiteral("2"));
        w.mnuFileSave_Click();
        QVERIFY(QFile::exists(path));
        QVERIFY(run.prompts.messages.isEmpty());
    }

    // The class's own weapon list changed by another program: read again, the choices
    // where they were, the class not modified.
    void weaponListReadAgain()
    {
        Run run;
        frmMain &w = run.start();
        const QString list = run.path(QStringLiteral("weap_d.dat"));
        QVERIFY(testsupport::writeFile(list, "1,\"Fists\"\r\n2,\"Bryar Pistol\"\r\n"));
        frmDocument *doc = opened(run, w, QStringLiteral("d.qnf"));
        QVERIFY(doc);
        QCOMPARE(doc->document()->lists().weapPath, list);
        QVERIFY(savefile::write(list, "1,\"Fists\"\r\n2,\"Blaster\"\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(doc->document()->lists().weapons.value(1).text, QStringLiteral("Blaster"), 5000);
        QCOMPARE(doc->cmbDefWeap->itemText(1), QStringLiteral("Blaster"));
        QVERIFY(!doc->document()->isModified());
        QCOMPARE(w.statusText(), QStringLiteral("weap_d.dat was changed on disk and read again."));
    }
};

QTEST_MAIN(tst_OnDisk)
#include "tst_ondisk.moc"
