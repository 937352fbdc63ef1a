// SPDX-License-Identifier: GPL-3.0-or-later
#include "programrun.h"
#include "classfile.h"
#include "frmdocument.h"
#include "classwindows.h"
#include "docpages.h"
#include "frmmain.h"
#include "perpreview.h"
#include "recentmenu.h"
#include "frmeditweap.h"
#include "frmoptions.h"
#include "frmprop.h"
#include "frmsplash.h"
#include "helpwindow.h"
#include "icons.h"
#include "perexport.h"
#include "qtprompts.h"
#include "settingsstore.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QCompleter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QUrl>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QLockFile>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include <memory>

namespace {

const QString kData = QStringLiteral(QUORLAN_DATA_DIR);
const QString kCaption = QStringLiteral("Quorlan by Ashwell");

using testsupport::readFile;
using testsupport::writeFile;

void edit(frmDocument *doc, const QString &text)
{
    doc->txtClsName->setText(text);
}

} // namespace

class tst_frmMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Many files handed over at once open one by one from the event loop, which goes on
    // answering in between; one that cannot be read is told, and the rest open.
    void handedOverFilesOpenFromTheEventLoop()
    {
        Run run;
        frmMain &w = run.start();
        const qsizetype before = w.openDocuments().size();
        QStringList paths;
        for (int i = 0; i < 30; ++i)
            paths << run.writeClass(QStringLiteral("given%1.qnf").arg(i), QStringLiteral("Given %1").arg(i));
        paths.insert(10, run.path(QStringLiteral("missing.qnf")));
        int turns = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&turns] { ++turns; });
        ticker.start(0);
        w.openGivenFiles(paths);
        QCOMPARE(w.openDocuments().size(), before);
        QCOMPARE(w.givenFilesWaiting(), paths.size());
        QTRY_COMPARE(w.openDocuments().size(), before + 30);
        QCOMPARE(w.givenFilesWaiting(), 0);
        QVERIFY2(turns >= 20, QByteArray::number(turns).constData());
        QCOMPARE(run.prompts.messages.size(), 1);
        // One sentence names the file and the reason.
        const QString text = run.prompts.messages[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("The class file %1 could not be opened: ")
                                     .arg(run.path(QStringLiteral("missing.qnf")))),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("cannot be opened")) && !text.contains(QLatin1Char('\n')) && text.endsWith(QLatin1Char('.')),
                 qPrintable(text));
        QCOMPARE(w.openDocuments().last()->txtClsName->text(), QStringLiteral("Given 29"));
    }

    void fileHandedOverTwiceOpensOnce()
    {
        // Two programs started at once may both hand the same file over; a file already
        // open brings its window forward instead of opening a second window over it.
        Run run;
        frmMain &w = run.start();
        const QString a = run.writeClass(QStringLiteral("a.qnf"), QStringLiteral("Alpha"));
        const QString b = run.writeClass(QStringLiteral("b.qnf"), QStringLiteral("Bravo"));
        const qsizetype before = w.openDocuments().size();
        w.openGivenFiles({a, b, a});
        QTRY_COMPARE(w.givenFilesWaiting(), 0);
        QCOMPARE(w.openDocuments().size(), before + 2);
        QCOMPARE(run.active()->txtClsName->text(), QStringLiteral("Alpha"));
        // The same file by another spelling of its path.
        w.openGivenFiles({QFileInfo(b).absolutePath() + QStringLiteral("/./b.qnf")});
        QTRY_COMPARE(w.givenFilesWaiting(), 0);
        QCOMPARE(w.openDocuments().size(), before + 2);
        QCOMPARE(run.active()->txtClsName->text(), QStringLiteral("Bravo"));
        QVERIFY(run.prompts.messages.isEmpty());
    }

    void firstStartWithEmptyStore()
    {
        Run run(false);
        frmMain &w = run.start();
        QCOMPARE(run.prompts.messages.size(), 1);
        QCOMPARE(run.prompts.messages[0].text, 
                 QStringLiteral("You need to set your info in the Options form (View > Options...)."));
        QCOMPARE(run.prompts.messages[0].title, QStringLiteral("Set Author Info"));
        QCOMPARE(run.prompts.messages[0].icon, Prompts::Icon::Exclamation);
        // At 1000 twips from the top left, large enough for the whole class window: no
        // scroll bar, nothing out of sight.
        QTRY_COMPARE(w.frameGeometry().topLeft(), QPoint(67, 67));
        QTRY_VERIFY(w.mdiArea()->viewport()->rect().contains(run.active()->parentWidget()->geometry()));
        QVERIFY(!w.mdiArea()->horizontalScrollBar()->isVisible() && !w.mdiArea()->verticalScrollBar()->isVisible());
        QVERIFY(w.mdiArea()->viewport()->width() < run.active()->parentWidget()->width() + 20); // and no larger
        QCOMPARE(run.captions(), QStringList{QStringLiteral("Class 1")});
        QCOMPARE(run.active()->document()->state().strFile, QStringLiteral("blank"));
        QCOMPARE(run.active()->document()->state().AppVer, QStringLiteral("0.3.0"));
        QCOMPARE(run.active()->document()->state().dtCreated, run.clock.at);
        // The class window opens at the size of its client area.
        QCOMPARE(run.active()->size(), run.active()->sizeHint());
        for (QAction *a : w.mnuFileMRU)
            QVERIFY(!a->isVisible());
        QVERIFY(!w.mnuFileBar6->isVisible());
        for (const char *key : {"MRU1", "MRU2", "MRU3", "MRU4"})
            QVERIFY(!w.toolButton(QString::fromLatin1(key))->isEnabled());
        QVERIFY(!w.mnuFileSaveAll->isEnabled());
        QVERIFY(!w.mnuViewRefresh->isVisible());
        QVERIFY(w.mnuViewToolbar->isChecked() && w.mnuViewStatusBar->isChecked());
        QCOMPARE(w.statusText(), QStringLiteral("Status"));
        // The clock panels show the clock's date and time.
        QVERIFY(w.sbPanels[1]->text().contains(QStringLiteral("2024")));
        QVERIFY(w.sbPanels[2]->text().contains(QStringLiteral("05")));
    }

    void noWarningWithNameAndEmail()
    {
        Run run; // name and e-mail, no website
        run.start();
        QVERIFY(run.prompts.messages.isEmpty());
    }

    void numberingNeverGoesBack()
    {
        Run run;
        frmMain &w = run.start();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(run.active()->txtClsName, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(run.captions(), (QStringList{"Class 1", "Class 2", "Class 3", "Class 4"}));
        Q_EMIT w.mnuWindow->aboutToShow();
        for (int n = 1; n <= 4; ++n) {
            auto *item = w.findChild<QAction *>(QStringLiteral("mnuWindowList_%1").arg(n));
            QVERIFY(item);
            QCOMPARE(item->text(), QStringLiteral("&%1 Class %1").arg(n));
        }
        QPointer<frmDocument> third = w.classWindows().Documents[2];
        w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(third->parentWidget()));
        QCOMPARE(run.active(), third.data());
        w.mnuFileClose_Click(); // unchanged: no question
        QVERIFY(run.prompts.messages.isEmpty());
        QTRY_VERIFY(third.isNull());
        w.mnuFileNew_Click();
        QCOMPARE(run.captions(), (QStringList{"Class 1", "Class 2", "Class 4", "Class 5"}));
        QCOMPARE(w.classWindows().DocTotal, 5);
        QCOMPARE(w.classWindows().Documents.size(), 5);
        QVERIFY(w.classWindows().Documents[2].isNull());
        QCOMPARE(w.classWindows().Documents[4]->windowTitle(), QStringLiteral("Class 5"));
        // Window > New Window and the toolbar's "New" do what New does.
        w.mnuWindowNewWindow_Click();
        w.tbToolBar_ButtonClick(QStringLiteral("New"));
        w.tbToolBar_ButtonClick(QStringLiteral("new")); // keys match exactly
        QCOMPARE(w.classWindows().DocTotal, 7);
    }

    void classCommandStates()
    {
        Run run;
        frmMain &w = run.start();
        auto states = [&w] {
            QList<bool> s;
            for (QAction *a : {w.mnuFileClose, w.mnuFileSave, w.mnuFileSaveAs, w.mnuExportPer,
                               w.toolButton("Save"), w.toolButton("Export"), w.toolButton("Close")})
                s << a->isEnabled();
            return s;
        };
        const QList<bool> on(7, true), off(7, false);
        QCOMPARE(states(), on);
        QVERIFY(!w.mnuEditWeap->isEnabled());
        QVERIFY(!w.toolButton("Weap")->isEnabled());

        run.prompts.files.push_back(run.path("saved.qnf"));
        w.mnuFileSaveAs_Click();
        QCOMPARE(states(), on);
        QVERIFY(w.mnuEditWeap->isEnabled());
        QVERIFY(w.toolButton("Weap")->isEnabled());

        // A never-saved class activated again switches Weap.dat off.
        w.mnuFileNew_Click();
        QVERIFY(!w.mnuEditWeap->isEnabled());
        w.mdiArea()->activatePreviousSubWindow();
        QCOMPARE(run.active()->document()->state().strFileTitle, QStringLiteral("saved.qnf"));
        QVERIFY(w.mnuEditWeap->isEnabled());

        w.mnuFileClose_Click();
        w.mnuFileClose_Click();
        QTRY_VERIFY(w.openDocuments().isEmpty());
        QCOMPARE(states(), off);
        QVERIFY(!w.mnuEditWeap->isEnabled() && !w.toolButton("Weap")->isEnabled());
        QCOMPARE(w.caption(), kCaption);
        QCOMPARE(w.windowTitle(), kCaption);
    }

    void captionRules()
    {
        Run run;
        frmMain &w = run.start();
        QCOMPARE(w.windowTitle(), kCaption + QStringLiteral(" - Class 1"));
        w.mnuFileNew_Click();
        QCOMPARE(w.windowTitle(), kCaption + QStringLiteral(" - Class 2"));
        QMdiSubWindow *sub = w.mdiArea()->currentSubWindow();
        sub->showMaximized();
        QTRY_COMPARE(w.windowTitle(), kCaption);
        sub->showNormal();
        QTRY_COMPARE(w.windowTitle(), kCaption + QStringLiteral(" - Class 2"));
        // A class read from a file is captioned from its name, version and file.
        const QString p = run.writeClass(QStringLiteral("sniper.qnf"));
        QVERIFY(w.openClassFile(p, QStringLiteral("sniper.qnf")));
        QCOMPARE(run.active()->windowTitle(), QStringLiteral("Sniper version 1 - [sniper.qnf]"));
        QCOMPARE(w.windowTitle(), kCaption + QStringLiteral(" - Sniper version 1 - [sniper.qnf]"));
        QCOMPARE(w.statusText(), QStringLiteral(".qnf file opened"));
    }

    void closeQuestion()
    {
        Run run;
        frmMain &w = run.start();
        // A changed, never-saved class is named by its caption; Cancel keeps it as it was.
        edit(run.active(), QStringLiteral("Scout"));
        run.prompts.answers.push_back(Prompts::Answer::Cancel);
        w.mnuFileClose_Click();
        QCOMPARE(run.prompts.texts(), QStringList{QStringLiteral("Save changes to Class 1?")});
        QCOMPARE(run.prompts.messages[0].buttons, Prompts::Buttons::YesNoCancel);
        QCOMPARE(run.prompts.messages[0].icon, Prompts::Icon::Exclamation);
        QCOMPARE(run.captions(), QStringList{QStringLiteral("Class 1")});
        QVERIFY(run.active()->document()->isModified());

        // A class read and then changed is named by its file; No closes it unsaved.
        const QString p = run.writeClass(QStringLiteral("rebel.qnf"));
        const QByteArray before = readFile(p);
        QVERIFY(w.openClassFile(p, QStringLiteral("rebel.qnf")));
        edit(run.active(), QStringLiteral("Rebel"));
        run.prompts.answers.push_back(Prompts::Answer::No);
        w.mnuFileClose_Click();
        QCOMPARE(run.prompts.texts().last(), QStringLiteral("Save changes to rebel.qnf?"));
        QTRY_COMPARE(run.captions(), QStringList{QStringLiteral("Class 1")});
        QCOMPARE(readFile(p), before);

        // Yes on a never-saved class asks for a name; cancelling that keeps the class open.
        run.prompts.answers.push_back(Prompts::Answer::Yes);
        w.mnuFileClose_Click();
        QCOMPARE(run.prompts.dialogs.size(), 1);
        QCOMPARE(run.prompts.dialogs[0].mode, Prompts::FileDialog::Mode::Save);
        QTest::qWait(0);
        QCOMPARE(run.captions(), QStringList{QStringLiteral("Class 1")});
        QVERIFY(run.active()->document()->isModified());
    }

    // Yes, then Cancel in the Save As dialog or a save that fails: Exit and the close box
    // are cancelled, as by Cancel on the question, and no class is lost.
    void exitKeepsAClassWhoseSaveDidNotHappen_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("exit, save as cancelled") << false << false;
        QTest::newRow("close box, save as cancelled") << true << false;
        QTest::newRow("exit, save fails") << false << true;
        QTest::newRow("close box, save fails") << true << true;
    }

    void exitKeepsAClassWhoseSaveDidNotHappen()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, saveFails);
        Run run;
        frmMain &w = run.start();
        edit(run.active(), QStringLiteral("Scout"));
        run.prompts.answers = {Prompts::Answer::Yes};
        if (saveFails)
            run.prompts.files.push_back(run.path(QStringLiteral("no/such/folder/c.qnf")));
        if (closeBox)
            QVERIFY(!w.close());
        else
            w.mnuFileExit_Click();
        QCOMPARE(run.prompts.dialogs.size(), 1);
        QCOMPARE(run.prompts.messages.size(), saveFails ? 2 : 1);
        QTest::qWait(0);
        QVERIFY(w.isVisible());
        QCOMPARE(w.openDocuments().size(), 1);
        QCOMPARE(run.active()->txtClsName->text(), QStringLiteral("Scout"));
        QVERIFY(run.active()->document()->isModified());
    }

    void closeYesSavesThenCloses()
    {
        Run run;
        frmMain &w = run.start();
        const QString p = run.writeClass(QStringLiteral("rebel.qnf"));
        QVERIFY(w.openClassFile(p, QStringLiteral("rebel.qnf")));
        edit(run.active(), QStringLiteral("Rebel Trooper"));
        run.prompts.answers.push_back(Prompts::Answer::Yes);
        w.mnuFileClose_Click();
        QVERIFY(run.prompts.dialogs.isEmpty()); // it has a file: no dialog
        QVERIFY(readFile(p).contains("\r\nRebel Trooper\r\n"));
        QTRY_COMPARE(w.openDocuments().size(), 1);
    }

    void saveOfNeverSavedBecomesSaveAs()
    {
        Run run;
        frmMain &w = run.start();
        edit(run.active(), QStringLiteral("Sniper"));
        run.active()->txtClsVers->setText(QStringLiteral("2"));
        w.mnuFileSave_Click(); // cancelled: nothing written, still changed
        QCOMPARE(run.prompts.dialogs.size(), 1);
        const Prompts::FileDialog d = run.prompts.dialogs[0];
        QCOMPARE(d.mode, Prompts::FileDialog::Mode::Save);
        QCOMPARE(d.filter, QStringLiteral("Quorlan files (*.qnf)|*.qnf|All files (*.*)|*.*"));
        QCOMPARE(d.defaultSuffix, QStringLiteral("qnf"));
        QCOMPARE(d.initialDir, run.values.DefSaveDir);
        QVERIFY(d.overwritePrompt);
        QVERIFY(run.active()->document()->isModified());
        QCOMPARE(run.active()->document()->state().strFile, QStringLiteral("blank"));

        const QString p = run.path("sniper.qnf");
        run.prompts.files.push_back(p);
        w.mnuFileSave_Click();
        frmDocument *doc = run.active();
        QCOMPARE(doc->document()->state().strFile, p);
        QCOMPARE(doc->document()->state().strFileTitle, QStringLiteral("sniper.qnf"));
        QVERIFY(!doc->document()->isModified());
        QCOMPARE(doc->document()->state().dtMod, run.clock.at);
        QCOMPARE(doc->document()->state().LastAuthName, QStringLiteral("Kyle Katarn"));
        QCOMPARE(doc->windowTitle(), QStringLiteral("Sniper version 2 - [sniper.qnf]"));
        QCOMPARE(w.windowTitle(), kCaption + QStringLiteral(" - Sniper version 2 - [sniper.qnf]"));
        QCOMPARE(w.statusText(), QStringLiteral(".qnf file saved"));
        QCOMPARE(readFile(p), mdlSaveQNF::classFileBytes(doc->document()->record(), doc->document()->state()));

        // Now it has a file: Save writes there without a dialog.
        edit(doc, QStringLiteral("Sniper Elite"));
        w.mnuFileSave_Click();
        QCOMPARE(run.prompts.dialogs.size(), 2);
        QVERIFY(readFile(p).contains("\r\nSniper Elite\r\n"));
        QVERIFY(!doc->document()->isModified());
    }

    void openMalformedFileLeavesNoWindow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("where");
        QTest::newRow("short") << QByteArray("0.3\r\nNull\r\nA\r\nB\r\nC\r\n") << "after line 5";
        QTest::newRow("LF only") << QByteArray("0.3\nNull\nA\n") << "line 1";
        QTest::newRow("short, after a date it cannot read") << QByteArray("0.3\r\nNull\r\nA\r\nB\r\nC\r\nyesterday\r\n") << "after line 6";
    }
    void openMalformedFileLeavesNoWindow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, where);
        Run run;
        frmMain &w = run.start();
        const QString p = run.path("broken.qnf");
        QVERIFY(writeFile(p, bytes));
        run.prompts.files.push_back(p);
        w.mnuFileOpen_Click();
        QCOMPARE(run.prompts.dialogs[0].mode, Prompts::FileDialog::Mode::Open);
        QCOMPARE(run.prompts.dialogs[0].initialDir, run.values.DefOpenDir);
        QCOMPARE(run.prompts.messages.size(), 1);
        QVERIFY2(run.prompts.messages[0].text.contains(p), qPrintable(run.prompts.messages[0].text));
        QVERIFY2(run.prompts.messages[0].text.contains(where), qPrintable(run.prompts.messages[0].text));
        QCOMPARE(run.captions(), QStringList{QStringLiteral("Class 1")});
        QCOMPARE(w.classWindows().DocTotal, 1);
        w.mnuFileNew_Click();
        QCOMPARE(run.active()->windowTitle(), QStringLiteral("Class 2"));
    }

    void missingListsAreReported()
    {
        Run run;
        QTemporaryDir bare;
        QVERIFY(writeFile(bare.filePath(QStringLiteral("weap.dat")), "122,\"Bryar Pistol\"\r\n123\r\n"));
        frmMain &w = run.start(nullptr, bare.path());
        QCOMPARE(run.prompts.messages.size(), 1);
        const QString text = run.prompts.messages[0].text;
        for (const char *name : {"weap.dat", "invnumcount.dat", "invmaxval.dat"})
            QVERIFY2(text.contains(QLatin1String(name)), qPrintable(text));
        // The class window still opens, with the entries read before the problem.
        QCOMPARE(w.openDocuments().size(), 1);
        QCOMPARE(run.active()->document()->lists().weapons.size(), 1);
    }

    void openTwiceGivesTwoWindows()
    {
        Run run;
        frmMain &w = run.start();
        const QString p = run.writeClass(QStringLiteral("a.qnf"));
        run.prompts.files = {p, p};
        w.mnuFileOpen_Click();
        w.mnuFileOpen_Click();
        QCOMPARE(w.openDocuments().size(), 3);
        QCOMPARE(w.openDocuments()[1]->document()->state().strFile, p);
        QCOMPARE(w.openDocuments()[2]->document()->state().strFile, p);
        QVERIFY(!w.openDocuments()[2]->document()->isModified());
        QCOMPARE(w.openDocuments()[2]->document()->state().AuthName, QStringLiteral("Mara"));
    }

    // However a class file is opened, the class is as read and not changed: closing it and
    // Exit ask nothing.
    void openedClassIsNotChanged_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"open", "recent file", "command line", "drop"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void openedClassIsNotChanged()
    {
        QFETCH(QString, how);
        Run run;
        const QString p = run.writeClass(QStringLiteral("rebel.qnf"));
        const QString title = QStringLiteral("rebel.qnf");
        if (how == QLatin1String("command line"))
            run.values.CommandLine = p;
        frmMain &w = run.start();
        if (how == QLatin1String("open")) {
            run.prompts.files.push_back(p);
            w.mnuFileOpen_Click();
        } else if (how == QLatin1String("recent file")) {
            w.addRecentFile(p, title);
            w.mnuFileMRU_Click(0);
        } else if (how == QLatin1String("drop")) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(p)});
            QWidget *target = w.mdiArea()->viewport();
            const QPoint at = target->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
        }
        QTRY_VERIFY(run.active() && run.active()->document()->state().strFile == p);
        const QString caption = QStringLiteral("Sniper version 1 - [rebel.qnf]");
        QCOMPARE(run.active()->windowTitle(), caption);
        QCOMPARE(w.windowTitle(), kCaption + QStringLiteral(" - ") + caption);
        QVERIFY(!run.active()->document()->isModified());
        w.mnuFileClose_Click();
        QCOMPARE(run.prompts.texts(), QStringList());
        QTRY_VERIFY(!run.captions().contains(caption));

        QVERIFY(w.openClassFile(p, title));
        w.mnuFileExit_Click();
        QCOMPARE(run.prompts.texts(), QStringList());
        QTRY_VERIFY(!w.isVisible());
    }

    // A class whose count the count rule changes as it is read differs from its file.
    void countRuleOnReadingMarksTheClass()
    {
        Run run;
        frmMain &w = run.start();
        const EntryList items = run.active()->document()->lists().items();
        const auto pistol = std::find_if(items.cbegin(), items.cend(), [](const ListEntry &e) { return e.code == 122; });
        QVERIFY(pistol != items.cend()); // a weapon the player simply has: it counts 1
        ClassRecord rec;
        rec.txtClsName = QStringLiteral("Scout");
        rec.cmbItem[0] = int(pistol - items.cbegin());
        rec.txtNum[0] = QStringLiteral("5");
        const QString p = run.path(QStringLiteral("scout.qnf"));
        writeFile(p, mdlSaveQNF::classFileBytes(rec, newClassState({QStringLiteral("Mara"), QString(), QString()}, run.clock.at)));
        QVERIFY(w.openClassFile(p, QStringLiteral("scout.qnf")));
        QCOMPARE(run.active()->txtNum[0]->text(), QStringLiteral("1"));
        QVERIFY(run.active()->document()->isModified());
    }

    // The author set in the Options after the first start is the creator of the class that
    // start made, as long as that class was never saved; classes with a creator keep theirs.
    void unsavedClassTakesTheAuthorSetLater()
    {
        Run run(false);
        frmMain &w = run.start();
        frmDocument *first = run.active();
        QCOMPARE(first->document()->state().AuthName, QString());
        const QString opened = run.writeClass(QStringLiteral("rebel.qnf"));
        QVERIFY(w.openClassFile(opened, QStringLiteral("rebel.qnf")));
        frmDocument *read = run.active();

        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<frmOptions *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->txtAuthName->setText("Jan Ors");
            dlg->txtAuthEmail->setText("jan@example.org");
            dlg->cmdOk->click();
        });
        w.mnuViewOptions_Click();
        QCOMPARE(first->document()->state().AuthName, QStringLiteral("Jan Ors"));
        QCOMPARE(first->document()->state().LastAuthEmail, QStringLiteral("jan@example.org"));
        QCOMPARE(read->document()->state().AuthName, QStringLiteral("Mara"));

        w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
        QCOMPARE(run.active(), first);
        first->txtClsName->setText(QStringLiteral("Scout"));
        const QString per = run.path(QStringLiteral("scout.per"));
        run.prompts.files.push_back(per);
        w.mnuExportPer_Click();
        QVERIFY(readFile(per).contains("#  Created by: Jan Ors\r\n"));
        const QString qnf = run.path(QStringLiteral("scout.qnf"));
        run.prompts.files.push_back(qnf);
        w.mnuFileSave_Click();
        QVERIFY(readFile(qnf).contains("\r\nJan Ors\r\njan@example.org\r\n"));

        // Once saved, the class keeps its creator whatever the Options say.
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<frmOptions *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->txtAuthName->setText("Kyle Katarn");
            dlg->cmdOk->click();
        });
        w.mnuViewOptions_Click();
        QCOMPARE(first->document()->state().AuthName, QStringLiteral("Jan Ors"));
    }

    void failedSaveKeepsFileAndState()
    {
        Run run;
        frmMain &w = run.start();
        QVERIFY(QDir(run.dir.path()).mkdir(QStringLiteral("classes")));
        const QString p = run.writeClass(QStringLiteral("classes/rebel.qnf"));
        QVERIFY(w.openClassFile(p, QStringLiteral("rebel.qnf")));
        frmDocument *doc = run.active();
        edit(doc, QStringLiteral("Changed"));
        const DocState before = doc->document()->state();
        const QString caption = doc->windowTitle();
        const QString mainCaption = w.windowTitle();
        const QByteArray oldBytes = readFile(p);
        w.setStatusText(QStringLiteral("Status"));

        // Save As onto a path that cannot be a file (its folder is a file).
        run.prompts.files.push_back(p + QStringLiteral("/inside.qnf"));
        w.mnuFileSaveAs_Click();
        // Save after the class's folder went away.
        QVERIFY(QDir(run.dir.path()).rename(QStringLiteral("classes"), QStringLiteral("moved")));
        w.mnuFileSave_Click();

        QCOMPARE(run.prompts.messages.size(), 2);
        for (const ScriptedPrompts::Message &m : run.prompts.messages) {
            QCOMPARE(m.icon, Prompts::Icon::Critical);
            QVERIFY(m.text.startsWith(QStringLiteral("The class could not be saved to ")));
        }
        QCOMPARE(doc->document()->state(), before);
        QVERIFY(doc->document()->isModified());
        QCOMPARE(doc->windowTitle(), caption);
        QCOMPARE(w.windowTitle(), mainCaption);
        QCOMPARE(w.statusText(), QStringLiteral("Status"));
        QCOMPARE(readFile(run.dir.filePath(QStringLiteral("moved/rebel.qnf"))), oldBytes);

        // Yes to the Close question and a failing save: the window stays open.
        run.prompts.answers.push_back(Prompts::Answer::Yes);
        w.mnuFileClose_Click();
        QCOMPARE(run.prompts.messages.size(), 4);
        QCOMPARE(run.active(), doc);
        QVERIFY(doc->document()->isModified());
    }

    void readOnlyTargetIsNotTouched()
    {
        Run run;
        frmMain &w = run.start();
        const QString p = run.writeClass(QStringLiteral("locked.qnf"));
        QVERIFY(w.openClassFile(p, QStringLiteral("locked.qnf")));
        QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadUser);
        QFile::setPermissions(run.dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const QByteArray oldBytes = readFile(p);
        if (QFileInfo(run.dir.path()).isWritable()) { // the superuser writes anyway
            QFile::setPermissions(run.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("read-only folders are writable for this user");
        }
        w.mnuFileSave_Click();
        QFile::setPermissions(run.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(run.prompts.messages.size(), 1);
        QCOMPARE(readFile(p), oldBytes);
        QVERIFY(run.active()->document()->isModified());
    }

    void exitAsksForEveryChangedClass()
    {
        Run run;
        frmMain &w = run.start();
        edit(run.active(), QStringLiteral("One"));
        w.mnuFileNew_Click(); // unchanged: not asked
        w.mnuFileNew_Click();
        edit(run.active(), QStringLiteral("Three"));

        // Each question is asked with its class in front, so the user sees what it is about.
        QStringList inFront;
        run.prompts.whileShown = [&] { inFront << run.active()->windowTitle(); };
        run.prompts.answers = {Prompts::Answer::No, Prompts::Answer::Cancel};
        w.mnuFileExit_Click();
        QCOMPARE(run.prompts.texts(),
                 (QStringList{"Save changes to Class 1?", "Save changes to Class 3?"}));
        QCOMPARE(inFront, (QStringList{"Class 1", "Class 3"}));
        run.prompts.whileShown = nullptr;
        QVERIFY(w.isVisible());
        QCOMPARE(w.openDocuments().size(), 3);
        QVERIFY(!QFile::exists(run.iniPath()) || !QSettings(run.iniPath(), QSettings::IniFormat).contains("Settings/MainLeft"));

        // The close box of a class window asks too.
        run.prompts.answers = {Prompts::Answer::Cancel};
        w.mdiArea()->currentSubWindow()->close();
        QCOMPARE(run.prompts.texts().last(), QStringLiteral("Save changes to Class 3?"));
        QCOMPARE(w.openDocuments().size(), 3);

        run.prompts.answers = {Prompts::Answer::No, Prompts::Answer::No};
        w.mnuFileExit_Click();
        QVERIFY(!w.isVisible());
        QTRY_VERIFY(w.openDocuments().isEmpty());
    }

    void settingsWrittenAtShutdown()
    {
        Run run;
        frmMain &w = run.start();
        QTRY_COMPARE(w.frameGeometry().topLeft(), QPoint(67, 67)); // placed
        // An outer rectangle of 500 x 420 at 150, 90.
        w.move(150, 90);
        w.resize(QSize(500, 420) - (w.frameGeometry().size() - w.size()));
        QCOMPARE(w.frameGeometry(), QRect(150, 90, 500, 420));
        run.values.DefExtDir = QStringLiteral("/games/mots");
        w.close();
        run.store->sync();
        QSettings ini(run.iniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Settings/MainLeft").toString(), QStringLiteral("2250"));
        QCOMPARE(ini.value("Settings/MainTop").toString(), QStringLiteral("1350"));
        QCOMPARE(ini.value("Settings/MainWidth").toString(), QStringLiteral("7500"));
        QCOMPARE(ini.value("Settings/MainHeight").toString(), QStringLiteral("6300"));
        QCOMPARE(ini.value("AuthInfo/Name").toString(), QStringLiteral("Kyle Katarn"));
        QCOMPARE(ini.value("AuthInfo/Email").toString(), QStringLiteral("kyle@example.org"));
        QVERIFY(ini.contains("AuthInfo/Website"));
        QCOMPARE(ini.value("Defaults/DefExtDir").toString(), QStringLiteral("/games/mots"));
        QCOMPARE(ini.value("Defaults/DefOpenDir").toString(), run.dir.path());

        // The next start is placed there, not maximized.
        Run next;
        next.store = std::make_unique<IniSettingsStore>(run.iniPath());
        frmMain &w2 = next.start();
        QTRY_COMPARE(w2.frameGeometry(), QRect(150, 90, 500, 420));
        QVERIFY(!w2.isMaximized() && !w2.isMinimized());
    }

    // The author set in the Options, a file opened and the preview turned on are in the
    // settings as soon as each command is done: a run that ends without closing its window
    // (a crash, a kill) keeps them, and the next start has them.
    void settingsKeptWhenTheyChange()
    {
        Run run(false);
        frmMain &w = run.start();
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<frmOptions *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->txtAuthName->setText("Jan Ors");
            dlg->txtAuthEmail->setText("jan@example.org");
            dlg->cmdOk->click();
        });
        w.mnuViewOptions_Click();
        const auto stored = [&](const char *section, const char *key) {
            return IniSettingsStore(run.iniPath()).read(QString::fromLatin1(section), QString::fromLatin1(key));
        };
        QTRY_COMPARE(stored("AuthInfo", "Name"), QStringLiteral("Jan Ors"));
        QCOMPARE(stored("AuthInfo", "Email"), QStringLiteral("jan@example.org"));

        // Files handed over open one by one; what they change is written after them.
        const QString first = run.writeClass(QStringLiteral("rebel.qnf"));
        const QString second = run.writeClass(QStringLiteral("scout.qnf"));
        w.openGivenFiles({first, second});
        QCOMPARE(stored("MRU", "1"), QString()); // not yet: the command goes on
        QTRY_COMPARE(stored("MRU", "1"), QStringLiteral("scout.qnf:") + second);
        QCOMPARE(stored("MRU", "2"), QStringLiteral("rebel.qnf:") + first);
        w.mnuViewPreview_Click();
        QTRY_COMPARE(stored("Settings", "PersonalityPreview"), QStringLiteral("1"));

        // Gone without closing: nothing more is written.
        const QString placement = stored("Settings", "MainLeft");
        run.main.reset();
        QCOMPARE(stored("Settings", "MainLeft"), placement);

        Run next(false);
        next.store = std::make_unique<IniSettingsStore>(run.iniPath());
        next.values = appsettings::readModuleValues(*next.store, next.dir.path());
        frmMain &again = next.start();
        QCOMPARE(next.prompts.texts(), QStringList()); // no "Set Author Info"
        QCOMPARE(next.values.AuthInfoName, QStringLiteral("Jan Ors"));
        QCOMPARE(again.mnuFileMRU[0]->text(), QStringLiteral("&1 scout.qnf"));
        QCOMPARE(again.mnuFileMRU[1]->text(), QStringLiteral("&2 rebel.qnf"));
        QVERIFY(!again.preview()->isHidden());
    }

    // Settings that cannot be written while the program runs are told, once a run: the
    // program tries again at each change and when it ends, where it tells again.
    void settingsNotWrittenAreToldOnce()
    {
        Run run;
        writeFile(run.path("plain"), "a file, not a folder");
        run.store = std::make_unique<IniSettingsStore>(run.dir.filePath(QStringLiteral("plain/quorlan.ini")));
        frmMain &w = run.start();
        QVERIFY(w.openClassFile(run.writeClass(QStringLiteral("rebel.qnf")), QStringLiteral("rebel.qnf")));
        QTRY_COMPARE(run.prompts.texts().size(), 1);
        QVERIFY2(run.prompts.texts().constFirst().startsWith(QStringLiteral("The settings could not be saved in "))
                     && run.prompts.texts().constFirst().endsWith(QStringLiteral("\n\nThe program tries again when it ends.")),
                 qPrintable(run.prompts.texts().constFirst()));
        QVERIFY(w.openClassFile(run.writeClass(QStringLiteral("scout.qnf")), QStringLiteral("scout.qnf")));
        QTest::qWait(50);
        QCOMPARE(run.prompts.texts().size(), 1);
        QVERIFY(!run.store->sync()); // kept for the end, which tells again
    }

    // A settings lock that cannot be taken now (another editor writing, or a lock only
    // another machine could give up) never stops the window at a change: the write is tried
    // again each second, the user told once when it goes on, and the value written as soon
    // as the lock is gone.
    void heldSettingsLockDoesNotStopTheWindow()
    {
        Run run;
        run.store = std::make_unique<IniSettingsStore>(run.iniPath());
        frmMain &w = run.start();
        QLockFile held(run.iniPath() + QStringLiteral(".lock"));
        QVERIFY(held.tryLock());
        const QString path = run.writeClass(QStringLiteral("rebel.qnf"));
        QVERIFY(w.openClassFile(path, QStringLiteral("rebel.qnf")));
        // The write at the change found the lock held and left it for later, telling nothing.
        QTRY_VERIFY(run.store->busy());
        QCOMPARE(run.prompts.texts(), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(run.prompts.texts().size(), 1, 20000);
        QVERIFY2(run.prompts.texts().constFirst().contains(QStringLiteral("another program has been writing it")),
                 qPrintable(run.prompts.texts().constFirst()));
        held.unlock();
        QTRY_COMPARE_WITH_TIMEOUT(IniSettingsStore(run.iniPath()).read(QStringLiteral("MRU"), QStringLiteral("1")),
                                  QStringLiteral("rebel.qnf:") + path, 3000);
        QVERIFY(!run.store->busy());
        QCOMPARE(run.prompts.texts().size(), 1);
    }

    // A stored place far off every screen with a width below nothing: the window comes up
    // whole on the screen, wide enough to catch its title bar by its left end.
    void placementFarOffStaysCatchable()
    {
        Run run;
        writeFile(run.iniPath(), "[Settings]\r\nMainLeft=1e30\r\nMainTop=1e30\r\nMainWidth=-5000\r\nMainHeight=7000\r\n");
        run.store = std::make_unique<IniSettingsStore>(run.iniPath());
        frmMain &w = run.start();
        const QRect screen = w.screen()->availableGeometry();
        QTRY_VERIFY(screen.contains(w.frameGeometry()));
        QTest::qWait(100);
        const QRect outer = w.frameGeometry();
        QVERIFY2(screen.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
        QVERIFY(outer.width() >= 100);
    }

    void placementNotWrittenWhenMinimized()
    {
        Run run;
        writeFile(run.iniPath(), "[Settings]\r\nMainLeft=300\r\nMainTop=450\r\nMainWidth=9000\r\nMainHeight=7000\r\n");
        run.store = std::make_unique<IniSettingsStore>(run.iniPath());
        frmMain &w = run.start();
        QTRY_COMPARE(w.frameGeometry(), QRect(20, 30, 600, 467));
        w.move(400, 400);
        w.showMinimized();
        QVERIFY(w.isMinimized());
        w.close();
        run.store->sync();
        QSettings ini(run.iniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Settings/MainLeft").toString(), QStringLiteral("300"));
        QCOMPARE(ini.value("Settings/MainTop").toString(), QStringLiteral("450"));
        QCOMPARE(ini.value("Settings/MainWidth").toString(), QStringLiteral("9000"));
        QCOMPARE(ini.value("Settings/MainHeight").toString(), QStringLiteral("7000"));
        QCOMPARE(ini.value("AuthInfo/Name").toString(), QStringLiteral("Kyle Katarn"));
    }

    void commandLineClass_data()
    {
        QTest::addColumn<QString>("given"); // with "<dir>" for the class file's folder
        QTest::newRow("full path") << "<dir>/rebel.qnf";
        QTest::newRow("from the working folder") << "rebel.qnf";
        QTest::newRow("up and down") << "../<name>/rebel.qnf";
#ifdef Q_OS_WIN
        QTest::newRow("drive-relative") << "<drive>rebel.qnf";
#endif
    }
    void commandLineClass()
    {
        QFETCH(QString, given);
        Run run;
        const QString full = run.writeClass(QStringLiteral("rebel.qnf"));
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(run.dir.path());
        run.values.CommandLine = given.replace("<dir>", run.dir.path())
                                     .replace("<name>", QFileInfo(run.dir.path()).fileName())
                                     .replace("<drive>", run.dir.path().left(2));
        frmMain &w = run.start();
        QDir::setCurrent(cwd);
        // The path is absolute from the start: in the caption, the window and the recent files.
        QCOMPARE(run.captions(), QStringList{QStringLiteral("Sniper version 1 - [rebel.qnf]")});
        const DocState &state = run.active()->document()->state();
        QCOMPARE(state.strFile, QDir::toNativeSeparators(full));
        QCOMPARE(state.strFileTitle, QStringLiteral("rebel.qnf"));
        QCOMPARE(w.recentFiles()->slots()[0], (recentfiles::Slot{"rebel.qnf", QDir::toNativeSeparators(full)}));
        QCOMPARE(w.statusText(), QStringLiteral(".qnf file opened"));
        // Given relative later, too: kept as the file it names now.
        QDir::setCurrent(run.dir.path());
        w.addRecentFile(QStringLiteral("other.qnf"), QStringLiteral("other.qnf"));
        QDir::setCurrent(cwd);
        QCOMPARE(w.recentFiles()->slots()[0].path, QDir::toNativeSeparators(run.dir.filePath("other.qnf")));
    }

    void unreadableCommandLineGivesEmptyClass()
    {
        Run run;
        run.values.CommandLine = QStringLiteral("\"") + run.path("missing.qnf") + QStringLiteral("\"");
        frmMain &w = run.start();
        QCOMPARE(run.prompts.messages.size(), 1);
        QVERIFY(run.prompts.messages[0].text.contains(run.values.CommandLine)); // quotes kept
        QCOMPARE(run.captions(), QStringList{QStringLiteral("Class 1")});
        QCOMPARE(run.active()->document()->state().strFile, QStringLiteral("blank"));
        QCOMPARE(w.classWindows().DocTotal, 1);
    }

    void recentEntryWithMissingFile()
    {
        Run run;
        frmMain &w = run.start();
        w.addRecentFile(run.path("gone.qnf"), QStringLiteral("gone.qnf"));
        w.tbToolBar_ButtonClick(QStringLiteral("MRU1"));
        QCOMPARE(run.prompts.texts(), QStringList{QStringLiteral("File does not exist.")});
        QCOMPARE(w.classWindows().DocTotal, 1);
        // Once the file is there, the entry opens it under its title.
        run.writeClass(QStringLiteral("gone.qnf"));
        w.mnuFileMRU_Click(0);
        QCOMPARE(run.active()->document()->state().strFileTitle, QStringLiteral("gone.qnf"));
        QCOMPARE(w.classWindows().DocTotal, 2);
    }

    void exportWritesThePersonalityFile()
    {
        Run run;
        frmMain &w = run.start();
        frmDocument *doc = run.active();
        edit(doc, QStringLiteral("Sniper"));
        doc->txtParam22->setText(QStringLiteral("1.5"));
        const bool mod = doc->document()->isModified();
        const QString p = run.path("sniper.per");
        run.prompts.files.push_back(p);
        w.mnuExportPer_Click();
        const Prompts::FileDialog d = run.prompts.dialogs.value(0);
        QCOMPARE(d.filter, QStringLiteral("MotS Class files (*.per)|*.per"));
        QCOMPARE(d.defaultSuffix, QStringLiteral("per"));
        QCOMPARE(d.initialDir, run.values.DefExtDir);
        QVERIFY(d.overwritePrompt);

        const QByteArray bytes = readFile(p);
        const QList<QByteArray> lines = bytes.split('\n');
        QVERIFY(bytes.startsWith("#"));
        QVERIFY(bytes.contains("\r\nversion 2\r\n"));
        QVERIFY(bytes.contains("\r\nparam 00: 1\r\n"));
        QVERIFY(bytes.contains("\r\nparam 22: 1.50\r\n"));
        QVERIFY(bytes.endsWith("\r\n\r\n"));
        QVERIFY(bytes.contains("Kyle Katarn"));
        // Exactly what the export writes for this class at the clock's moment.
        const ClassRecord rec = doc->document()->record();
        const auto want = perexport::personalityFile({rec, doc->document()->state(), doc->document()->lists()}, run.clock.at);
        QVERIFY(want.ok());
        QCOMPARE(bytes, *want);
        QCOMPARE(w.statusText(), QStringLiteral(".per file exported"));
        QCOMPARE(doc->document()->isModified(), mod);
        QVERIFY(run.prompts.messages.isEmpty());
    }

    void exportRefusesAClassWithProblems()
    {
        Run run;
        frmMain &w = run.start();
        run.active()->txtNum[0]->setText(QStringLiteral("5")); // a count without an item
        const QString p = run.path("bad.per");
        QVERIFY(writeFile(p, "previous\r\n"));
        run.prompts.files.push_back(p);
        w.mnuExportPer_Click();
        QCOMPARE(run.prompts.messages.size(), 1);
        QVERIFY(run.prompts.messages[0].text.contains(QStringLiteral("not exported")));
        QCOMPARE(readFile(p), QByteArray("previous\r\n"));
        QCOMPARE(w.statusText(), QStringLiteral("Status"));

        // Cancelling the dialog writes nothing and says nothing.
        w.mnuExportPer_Click();
        QCOMPARE(run.prompts.messages.size(), 1);
    }

    void editCommandsActOnTheFocusedField()
    {
        Run run;
        frmMain &w = run.start();
        QLineEdit *field = run.active()->txtClsName;
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral("abcdef"));
        field->setSelection(0, 3);
        w.mnuEditCopy_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QCOMPARE(field->text(), QStringLiteral("abcdef"));
        field->setSelection(3, 3);
        w.mnuEditCut_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("def"));
        QCOMPARE(field->text(), QStringLiteral("abc"));
        field->setSelection(0, 1);
        w.mnuEditPaste_Click();
        QCOMPARE(field->text(), QStringLiteral("defbc"));
        // Undo takes back the paste, a step of its own.
        w.mnuEditUndo_Click();
        QCOMPARE(field->text(), QStringLiteral("abc"));
        // Nothing with an edit box in focus: the clipboard commands do nothing; Undo is the
        // class's and takes back the cut.
        w.tbToolBar->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("keep"));
        w.mnuEditCut_Click();
        w.mnuEditPaste_Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep"));
        QCOMPARE(field->text(), QStringLiteral("abc"));
        w.mnuEditUndo_Click();
        QCOMPARE(field->text(), QStringLiteral("abcdef"));
    }

    // Alt+E and the entry's letter, from the keyboard alone: the field's selection is what
    // Cut and Copy act on, though the menu bar took the focus while the menu was open.
    void editMenuFromTheKeyboardKeepsTheSelection_data()
    {
        QTest::addColumn<bool>("inCombo");
        QTest::addColumn<char>("letter");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("left");
        QTest::newRow("copy") << false << 'c' << QStringLiteral("bcd") << QStringLiteral("abcdef");
        QTest::newRow("cut") << false << 't' << QStringLiteral("bcd") << QStringLiteral("aef");
        QTest::newRow("cut in a choice's edit box") << true << 't' << QStringLiteral("bcd") << QStringLiteral("aef");
    }

    void editMenuFromTheKeyboardKeepsTheSelection()
    {
        QFETCH(bool, inCombo);
        QFETCH(char, letter);
        QFETCH(QString, clipboard);
        QFETCH(QString, left);
        Run run;
        run.start();
        frmDocument *doc = run.active();
        QWidget *focus = inCombo ? static_cast<QWidget *>(doc->cmbDefWeap) : doc->txtClsName;
        QLineEdit *field = inCombo ? doc->cmbDefWeap->lineEdit() : doc->txtClsName;
        focus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        field->setText(QStringLiteral("abcdef"));
        field->setSelection(4, -3); // "bcd", the cursor at its start
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(focus, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), letter);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_COMPARE(QApplication::focusWidget(), focus);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(field->text(), left);
        if (letter == 'c') { // copied: the selection is as it was, cursor and all
            QCOMPARE(field->selectedText(), QStringLiteral("bcd"));
            QCOMPARE(field->cursorPosition(), 1);
        }
    }

    void helpShowsTheProgramsDocument()
    {
        Run run;
        frmMain &w = run.start();
        w.mnuHelpSearch_Click();
        HelpWindow *hw = run.help.window();
        QVERIFY(hw);
        QVERIFY(hw->isVisible());
        QVERIFY(run.prompts.messages.isEmpty());
        QApplication::setActiveWindow(hw);
        QTRY_VERIFY(hw->searchField()->hasFocus());
        const QString text = hw->browser()->toPlainText();
        for (const char *topic : {"Contents", "Export to .per", "Save changes to", "Weap.dat",
                                  "Options", "Properties", "Tile Vertical", "Version Checker"})
            QVERIFY2(text.contains(QLatin1String(topic)), topic);
        w.mnuHelpContents_Click();
        QCOMPARE(run.help.window(), hw);
    }

    void missingHelpDocumentIsReported()
    {
        Run run;
        QTemporaryDir empty;
        DocumentHelp none(empty.path());
        frmMain &w = run.start(&none);
        w.mnuHelpContents_Click();
        QCOMPARE(run.prompts.messages.size(), 1);
        QVERIFY(run.prompts.messages[0].text.contains(QStringLiteral("quorlan.html")));
        QCOMPARE(run.prompts.messages[0].buttons, Prompts::Buttons::Ok);
        QVERIFY(!none.window());
    }

    void newWindowsAreSizedAndPlacedInTheArea()
    {
        Run run;
        frmMain &w = run.start();
        w.resize(1000, 800);
        QTRY_VERIFY(w.mdiArea()->viewport()->width() > 900);
        for (int i = 0; i < 4; ++i)
            w.mnuFileNew_Click();
        const QRect area = w.mdiArea()->rect();
        for (QMdiSubWindow *s : w.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            // The class window at its own client size, the frame around it.
            QCOMPARE(s->widget()->size(), s->widget()->sizeHint());
            QCOMPARE(s->size(), s->sizeHint());
            // A window that fits in the area is placed inside it.
            QVERIFY2(area.contains(s->geometry()), qPrintable(s->windowTitle()));
        }
    }

    void tileDirections()
    {
        Run run;
        frmMain &w = run.start();
        w.mnuFileNew_Click();
        w.mnuFileNew_Click();
        const QRect area = w.mdiArea()->viewport()->rect();
        auto geometries = [&w] {
            QList<QRect> out;
            for (QMdiSubWindow *s : w.mdiArea()->subWindowList())
                out << s->geometry();
            return out;
        };
        w.mnuWindowTileHorizontal_Click();
        QList<QRect> g = geometries();
        QCOMPARE(g.size(), 3);
        for (const QRect &r : g) {
            QCOMPARE(r.width(), area.width());
            QVERIFY(qAbs(r.height() - area.height() / 3) <= 1);
        }
        QCOMPARE(g[0].intersected(g[1]).height() + g[1].intersected(g[2]).height(), 0);
        w.mnuWindowTileVertical_Click();
        g = geometries();
        for (const QRect &r : g) {
            QCOMPARE(r.height(), area.height());
            QVERIFY(qAbs(r.width() - area.width() / 3) <= 1);
        }
        QCOMPARE(g[0].intersected(g[1]).width() + g[1].intersected(g[2]).width(), 0);
        // Minimized windows are left to Arrange Icons, which puts them along the bottom.
        w.mdiArea()->subWindowList()[0]->showMinimized();
        w.mnuWindowArrangeIcons_Click();
        QCOMPARE(w.mdiArea()->subWindowList()[0]->geometry().bottom(), area.bottom());
        w.mnuWindowCascade_Click();
    }

    void viewToggles()
    {
        Run run;
        frmMain &w = run.start();
        w.mnuViewToolbar_Click();
        QVERIFY(w.tbToolBar->isHidden());
        QVERIFY(!w.mnuViewToolbar->isChecked());
        w.mnuViewToolbar->trigger(); // as a click does
        QVERIFY(!w.tbToolBar->isHidden());
        QVERIFY(w.mnuViewToolbar->isChecked());
        w.mnuViewStatusBar->trigger();
        QVERIFY(w.sbStatusBar->isHidden());
        QVERIFY(!w.mnuViewStatusBar->isChecked());
        w.mnuViewStatusBar_Click();
        QVERIFY(!w.sbStatusBar->isHidden());
        QVERIFY(w.mnuViewStatusBar->isChecked());
    }

    void menusAndToolbarAsLaidOut()
    {
        Run run;
        frmMain &w = run.start();
        QStringList file;
        for (QAction *a : w.mnuFile->actions())
            file << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(file, (QStringList{"&New", "&Open", "&Close", "-", "&Save", "Save &As...", "Save A&ll",
                                    "&Export to .per", "I&mport from .per...", "-", "Propert&ies", "-", "&1 ", "&2 ",
                                    "&3 ", "&4 ", "-", "E&xit"}));
        QCOMPARE(w.mnuExportPer->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(w.mnuEditUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(w.mnuHelpSearch->text(), QStringLiteral("&Search For Help On..."));

        QStringList keys, tips;
        int images = 0;
        for (QAction *a : w.tbToolBar->actions()) {
            keys << (a->isSeparator() ? QStringLiteral("|") : a->data().toString());
            tips << a->toolTip();
            if (!a->isSeparator() && !a->icon().pixmap(16).isNull())
                ++images;
        }
        QCOMPARE(keys, (QStringList{"New", "Open", "Save", "Export", "Import", "Close", "|", "Cut", "Copy", "Paste",
                                    "|", "MRU1", "MRU2", "MRU3", "MRU4", "|", "Properties", "Weap", "|", "Options"}));
        QCOMPARE(tips[0], QStringLiteral("New Class"));
        QCOMPARE(tips[4], QStringLiteral("Import from .per"));
        QCOMPARE(tips[16], QStringLiteral("Class Properties"));
        QCOMPARE(tips[19], QStringLiteral("Quorlan Options"));
        QCOMPARE(images, 16);
        // The class window's and the program's pictures come from the same resources.
        QVERIFY(!w.activeDocument()->windowIcon().pixmap(16).isNull());
        QVERIFY(!icons::appIcon().pixmap(32).isNull());
        QCOMPARE(w.tbToolBar->widgetForAction(w.toolButton("MRU2"))->accessibleName(), QStringLiteral("Recent file 2"));
        QCOMPARE(w.tbToolBar->widgetForAction(w.toolButton("Weap"))->accessibleName(), QStringLiteral("Edit Weap.dat"));
        // Each command is one action, in its menu and on the toolbar; the menu shows no picture.
        const std::pair<const char *, QAction *> shared[] = {
            {"New", w.mnuFileNew}, {"Export", w.mnuExportPer}, {"Import", w.mnuImportPer}, {"Close", w.mnuFileClose},
            {"Paste", w.mnuEditPaste}, {"Weap", w.mnuEditWeap}, {"Options", w.mnuViewOptions}};
        for (const auto &[key, action] : shared) {
            QCOMPARE(w.toolButton(QString::fromLatin1(key)), action);
            QVERIFY(!action->isIconVisibleInMenu());
        }
        QCOMPARE(w.tbToolBar->widgetForAction(w.mnuFileSave)->objectName(), QStringLiteral("tbToolBar_Save"));
        w.mnuFileSave->setEnabled(false);
        QVERIFY(!w.tbToolBar->widgetForAction(w.mnuFileSave)->isEnabled());
    }

    void splashShowsTheVersion()
    {
        frmSplash splash;
        QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version 0.3"));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash.size(), QSize(396, 242)); // 5940 x 3630 twips
        QCOMPARE(splash.lblVersion->font().pointSize(), 12);
        QVERIFY(splash.lblVersion->font().bold());
    }

    // An "&" of a file name or class title is text, not the mark of an access key, in the
    // Window menu, the recent files and their toolbar buttons.
    void ampersandsShowAsWritten()
    {
        Run run;
        frmMain &w = run.start();
        run.prompts.files.push_back(run.writeClass(QStringLiteral("R&D.qnf"), QStringLiteral("Tom & Jerry")));
        w.mnuFileOpen_Click();
        QCOMPARE(run.active()->windowTitle(), QStringLiteral("Tom & Jerry version 1 - [R&D.qnf]"));
        Q_EMIT w.mnuWindow->aboutToShow();
        auto *item = w.findChild<QAction *>(QStringLiteral("mnuWindowList_2"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("&2 Tom && Jerry version 1 - [R&&D.qnf]"));
        QCOMPARE(w.mnuFileMRU[0]->text(), QStringLiteral("&1 R&&D.qnf"));
        QCOMPARE(w.toolButton("MRU1")->text(), QStringLiteral("R&&D.qnf"));
        QCOMPARE(w.toolButton("MRU1")->toolTip(), QStringLiteral("R&D.qnf"));
    }

    void recentFilesFollowOpenAndSave()
    {
        Run run;
        frmMain &w = run.start();
        for (const char *name : {"p.qnf", "q.qnf", "r.qnf", "s.qnf", "t.qnf"}) {
            run.prompts.files.push_back(run.writeClass(QString::fromLatin1(name)));
            w.mnuFileOpen_Click();
        }
        QStringList shown;
        for (QAction *a : w.mnuFileMRU) {
            QVERIFY(a->isVisible());
            shown << a->text();
        }
        QCOMPARE(shown, (QStringList{"&1 t.qnf", "&2 s.qnf", "&3 r.qnf", "&4 q.qnf"}));
        QVERIFY(w.mnuFileBar6->isVisible());
        QCOMPARE(w.toolButton("MRU2")->toolTip(), QStringLiteral("s.qnf"));
        QVERIFY(w.toolButton("MRU4")->isEnabled());
        QCOMPARE(w.recentFiles()->slots()[0].path, run.path("t.qnf"));

        // Picking r from the list opens it and moves it to the top.
        w.mnuFileMRU_Click(2);
        QCOMPARE(w.activeDocument()->document()->state().strFileTitle, QStringLiteral("r.qnf"));
        QCOMPARE(w.mnuFileMRU[0]->text(), QStringLiteral("&1 r.qnf"));
        QCOMPARE(w.mnuFileMRU[1]->text(), QStringLiteral("&2 t.qnf"));

        // A file that has gone: the user is told, and the entry stays.
        QFile::remove(run.path("q.qnf"));
        const qsizetype windows = w.openDocuments().size();
        w.mnuFileMRU_Click(3);
        QCOMPARE(run.prompts.texts().last(), QStringLiteral("File does not exist."));
        QCOMPARE(w.openDocuments().size(), windows);
        QCOMPARE(w.mnuFileMRU[3]->text(), QStringLiteral("&4 q.qnf"));

        // A file that cannot be read is not added.
        writeFile(run.path("bad.qnf"), "0.3\r\n");
        run.prompts.files.push_back(run.path("bad.qnf"));
        w.mnuFileOpen_Click();
        QCOMPARE(w.mnuFileMRU[0]->text(), QStringLiteral("&1 r.qnf"));

        // Save As puts the new name on top; the list is kept at shutdown as "title:path".
        run.prompts.files.push_back(run.path("u.qnf"));
        w.mnuFileSaveAs_Click();
        QCOMPARE(w.mnuFileMRU[0]->text(), QStringLiteral("&1 u.qnf"));
        run.prompts.answers = {Prompts::Answer::No, Prompts::Answer::No, Prompts::Answer::No,
                               Prompts::Answer::No, Prompts::Answer::No, Prompts::Answer::No};
        w.close();
        QVERIFY(run.store->sync());
        QSettings ini(run.iniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("MRU/1").toString(), QStringLiteral("u.qnf:") + run.path("u.qnf"));
        QCOMPARE(ini.value("MRU/4").toString(), QStringLiteral("s.qnf:") + run.path("s.qnf"));

        // The next start shows them again, in the same order.
        Run next;
        next.store = std::make_unique<IniSettingsStore>(run.iniPath());
        frmMain &again = next.start();
        QCOMPARE(again.mnuFileMRU[0]->text(), QStringLiteral("&1 u.qnf"));
        QVERIFY(again.mnuFileMRU[3]->isVisible());
        QCOMPARE(again.toolButton("MRU1")->toolTip(), QStringLiteral("u.qnf"));
    }

    void weaponListEditorRenamesInTheClassWindow()
    {
        Run run;
        frmMain &w = run.start();
        // A class never saved has no list of its own yet.
        w.mnuEditWeap_Click();
        QCOMPARE(run.prompts.texts().last(), QStringLiteral("You need to save this class first!"));
        QCOMPARE(run.prompts.messages.last().icon, Prompts::Icon::Critical);

        run.prompts.files.push_back(run.writeClass("sniper.qnf"));
        w.mnuFileOpen_Click();
        frmDocument *doc = w.activeDocument();
        QCOMPARE(doc->document()->weapListName(), QStringLiteral("weap.dat"));
        doc->document()->setModified(false);
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<frmEditWeap *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->lstWeap->setCurrentRow(0);
            dlg->txtWeap->setText("Blaster");
            dlg->cmdChgLst->click();
            dlg->cmdOk->click();
        });
        w.mnuEditWeap_Click();
        QCOMPARE(doc->cmbDefWeap->itemText(0), QStringLiteral("Blaster"));
        QCOMPARE(doc->cmbItem[9]->itemText(0), QStringLiteral("Blaster"));
        QCOMPARE(doc->cmbDefWeap->itemData(0).toInt(), 122);
        // The window now shows the list it has of its own, and completes from it.
        QCOMPARE(docpages::completer(doc->cmbDefWeap)->model(), doc->cmbDefWeap->model());
        QCOMPARE(doc->document()->weapListName(), QStringLiteral("weap_sniper.dat"));
        QCOMPARE(w.statusText(), QStringLiteral("weap_sniper.dat saved."));
        QVERIFY(!doc->document()->isModified());
        QVERIFY(readFile(run.path("weap_sniper.dat")).startsWith("122,\"Blaster\"\r\n"));
        // The shared list of the program stays as it was.
        QVERIFY(!readFile(kData + "/weap.dat").contains("Blaster"));
    }

    void windowsShareTheirLists()
    {
        Run run;
        frmMain &w = run.start();
        // Two windows over the class's own list, and one over the program's.
        const QString sniper = run.writeClass("sniper.qnf");
        QVERIFY(writeFile(run.path("weap_sniper.dat"), "1,\"Fists\"\r\n2,\"Bryar\"\r\n"));
        QVERIFY(w.openClassFile(sniper, "sniper.qnf"));
        frmDocument *first = w.activeDocument();
        QVERIFY(w.openClassFile(sniper, "sniper.qnf"));
        frmDocument *second = w.activeDocument();
        QVERIFY(w.openClassFile(run.writeClass("rebel.qnf"), "rebel.qnf"));
        frmDocument *rebel = w.activeDocument();
        QCOMPARE(first->cmbDefWeap->model(), second->cmbDefWeap->model());
        QCOMPARE(first->cmbItem[4]->model(), second->cmbItem[4]->model());
        QVERIFY(first->cmbDefWeap->model() != rebel->cmbDefWeap->model());
        QCOMPARE(first->cmbInv[0]->model(), rebel->cmbInv[0]->model());
        first->cmbDefWeap->setCurrentIndex(1);

        // A rename in the weapon list editor shows in every window over that list file.
        w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(second->parentWidget()));
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<frmEditWeap *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->lstWeap->setCurrentRow(1);
            dlg->txtWeap->setText("Blaster");
            dlg->cmdChgLst->click();
            dlg->cmdOk->click();
        });
        w.mnuEditWeap_Click();
        for (frmDocument *d : {first, second}) {
            QCOMPARE(d->cmbItem[2]->itemText(1), QStringLiteral("Blaster"));
            QCOMPARE(d->document()->lists().weapons[1], (ListEntry{"Blaster", 123}));
        }
        QCOMPARE(first->cmbDefWeap->currentText(), QStringLiteral("Blaster"));
        QCOMPARE(first->document()->record().cmbDefWeap, 1);
        QVERIFY(rebel->cmbDefWeap->itemText(1) != QStringLiteral("Blaster"));

        // A list changed on disk is read again for the next window; those open keep theirs.
        QVERIFY(writeFile(run.path("weap_sniper.dat"), "1,\"Fists\"\r\n2,\"Bryar\"\r\n3,\"Rail\"\r\n"));
        QVERIFY(w.openClassFile(sniper, "sniper.qnf"));
        QCOMPARE(w.activeDocument()->cmbDefWeap->count(), 3);
        QCOMPARE(first->cmbDefWeap->count(), 2);
    }

    void propertiesAndOptionsDialogs()
    {
        Run run;
        frmMain &w = run.start();
        QVERIFY(w.mnuFileProperties->isEnabled());
        QVERIFY(w.toolButton("Properties")->isEnabled());
        w.activeDocument()->txtClsName->setText("Sniper");
        QString shownName;
        QTimer::singleShot(0, [&shownName] {
            auto *dlg = qobject_cast<frmProp *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            shownName = dlg->lblClsName->text();
            dlg->cmdOk->click();
        });
        w.mnuFileProperties_Click();
        QCOMPARE(shownName, QStringLiteral("Sniper"));

        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<frmOptions *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->txtAuthName->setText("Jan Ors");
            dlg->cmdOk->click();
        });
        w.mnuViewOptions_Click();
        QCOMPARE(run.values.AuthInfoName, QStringLiteral("Jan Ors"));

        // A class created afterwards carries the new name.
        w.mnuFileNew_Click();
        QCOMPARE(w.activeDocument()->document()->state().AuthName, QStringLiteral("Jan Ors"));
    }

    void droppedClassFilesOpen()
    {
        Run run;
        frmMain &w = run.start();
        const QString a = run.writeClass("drop-a.qnf", "Alpha");
        const QString b = run.writeClass("DROP-B.QNF", "Beta");
        writeFile(run.path("notes.txt"), "not a class");
        auto drop = [&](QWidget *target, const QList<QUrl> &urls, const QString &text = QString()) {
            QMimeData data;
            if (!urls.isEmpty())
                data.setUrls(urls);
            if (!text.isEmpty())
                data.setText(text);
            const QPoint at = target->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
            QTest::qWait(20);
            return enter.isAccepted();
        };
        const qsizetype before = w.openDocuments().size();
        // Onto a text field of the class window: the classes open, nothing is pasted.
        frmDocument *first = w.activeDocument();
        QVERIFY(drop(first->txtClsName, {QUrl::fromLocalFile(a), QUrl::fromLocalFile(run.path("notes.txt")),
                                         QUrl::fromLocalFile(b)}));
        QCOMPARE(first->txtClsName->text(), QString());
        QCOMPARE(w.openDocuments().size(), before + 2);
        QCOMPARE(w.activeDocument()->txtClsName->text(), QStringLiteral("Beta"));
        QCOMPARE(w.mnuFileMRU[0]->text(), QStringLiteral("&1 DROP-B.QNF"));
        QCOMPARE(w.mnuFileMRU[1]->text(), QStringLiteral("&2 drop-a.qnf"));
        // Anything else is left to the widget under it: no window opens.
        QVERIFY(!drop(w.mdiArea()->viewport(), {QUrl::fromLocalFile(run.path("notes.txt"))}));
        QVERIFY(!drop(w.mdiArea()->viewport(), {QUrl("https://example.org/x.qnf")}));
        QCOMPARE(w.openDocuments().size(), before + 2);
    }

    void fileMenuKeysWinOverTheFields()
    {
        // A field that claims every key for itself, as text fields do with Ctrl+E on some desktops.
        struct GreedyField : QLineEdit {
            using QLineEdit::QLineEdit;
            bool event(QEvent *e) override
            {
                if (e->type() == QEvent::ShortcutOverride) {
                    e->accept();
                    return true;
                }
                return QLineEdit::event(e);
            }
        };
        Run run;
        frmMain &w = run.start();
        auto *field = new GreedyField(w.activeDocument());
        field->show();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        const qsizetype asked = run.prompts.dialogs.size();
        QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier); // Export: the dialog is asked for
        QCOMPARE(run.prompts.dialogs.size(), asked + 1);
        QCOMPARE(run.prompts.dialogs.last().defaultSuffix, QStringLiteral("per"));
        // Edit keys stay with the field.
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(run.prompts.dialogs.size(), asked + 1);
    }

    void fileDialogStartFolder()
    {
        // A whole path on this platform: on Windows one with a drive.
#ifdef Q_OS_WIN
        const QString root = QStringLiteral("C:");
#else
        const QString root;
#endif
        const QString last = QDir::toNativeSeparators(root + "/games/classes/sniper.qnf");
        const QString folder = root + "/games/classes";
        QCOMPARE(QtPrompts::startFolder(QString(), "/open", std::nullopt), QStringLiteral("/open"));
        // The name returned last is offered in its own folder...
        QCOMPARE(QtPrompts::startFolder(last, "/open", std::nullopt), folder);
        QCOMPARE(QtPrompts::startFolder(last, "/open", QString("/open")), folder);
        // ...until the default folder is changed in the Options: then the new one is used at once.
        QCOMPARE(QtPrompts::startFolder(last, "/new", QString("/open")), QStringLiteral("/new"));
        QCOMPARE(QtPrompts::startFolder(last, "", QString("/open")), folder);
    }

    void importDialogKeepsItsOwnHistory()
    {
        // The real dialogs: where each starts, what it offers, and what it leaves behind.
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        for (const char *dir : {"open", "classes", "extract", "shared"})
            QVERIFY(QDir(tmp.path()).mkpath(QString::fromLatin1(dir)));
        const auto file = [&tmp](const QString &rel) {
            QFile f(tmp.filePath(rel));
            if (!f.open(QIODevice::WriteOnly))
                return QString();
            return QDir::toNativeSeparators(tmp.filePath(rel));
        };
        const QString classFile = file("classes/sniper.qnf");
        const QString perFile = file("shared/guard.per");
        QVERIFY(!classFile.isEmpty() && !perFile.isEmpty());

        // Qt's own dialog, which the test can look into and close (Windows has a native one).
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        const auto restore = qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); });
        QtPrompts prompts;
        struct Seen { QString folder, offered; };
        const auto run = [&prompts](const Prompts::FileDialog &request, const QString &choose) {
            Seen seen;
            QTimer::singleShot(0, [&seen, choose] {
                auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dlg)
                    return;
                seen.folder = QDir::cleanPath(dlg->directory().absolutePath());
                if (auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    seen.offered = edit->text();
                if (choose.isEmpty()) {
                    dlg->reject();
                } else {
                    dlg->selectFile(choose);
                    static_cast<QDialog *>(dlg)->accept(); // the file dialog's own accept checks the name
                }
            });
            const std::optional<QString> got = prompts.fileDialog(nullptr, request);
            return std::make_pair(seen, got.value_or(QString()));
        };
        Prompts::FileDialog open;
        open.filter = QStringLiteral("MotS Class files (*.qnf)|*.qnf");
        open.initialDir = tmp.filePath("open");
        Prompts::FileDialog import;
        import.filter = QStringLiteral("MotS Class files (*.per)|*.per");
        import.initialDir = tmp.filePath("extract");
        import.ownHistory = true;

        QCOMPARE(run(open, classFile).second, classFile);
        // The import starts in its own folder and never offers the class file just opened.
        auto [first, chosen] = run(import, perFile);
        QCOMPARE(first.folder, QDir::cleanPath(tmp.filePath("extract")));
        QVERIFY2(!first.offered.endsWith(QLatin1String(".qnf")), qPrintable(first.offered));
        QCOMPARE(chosen, perFile);
        // The next import starts where the last one found its file, and offers that name.
        auto [second, none] = run(import, QString());
        QCOMPARE(second.folder, QDir::cleanPath(tmp.filePath("shared")));
        QCOMPARE(second.offered, QStringLiteral("guard.per"));
        QVERIFY(none.isEmpty());
        // Open still starts beside the class it opened last: the import left that alone.
        auto [reopen, cancelled] = run(open, QString());
        QCOMPARE(reopen.folder, QDir::cleanPath(tmp.filePath("classes")));
        QCOMPARE(reopen.offered, QStringLiteral("sniper.qnf"));
    }

    void fileDialogOfferedName_data()
    {
        QTest::addColumn<QString>("lastOfKind");
        QTest::addColumn<QString>("lastFile");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("offered");
        // An export after Open of /g/sniper.qnf: the class's own name is never offered.
        QTest::newRow("export, first") << "" << "/g/sniper.qnf" << "sniper.per" << "per" << "sniper.per";
        QTest::newRow("export, never-saved class") << "" << "/g/sniper.qnf" << "" << "per" << "";
        QTest::newRow("export, earlier export here") << "/g/mine.per" << "/g/sniper.qnf" << "sniper.per" << "per" << "mine.per";
        QTest::newRow("export, earlier export elsewhere") << "/h/mine.per" << "/g/sniper.qnf" << "sniper.per" << "per" << "sniper.per";
        QTest::newRow("export, typed another suffix") << "/g/mine.qnf" << "/g/mine.qnf" << "" << "per" << "";
        // Save As after an export does not offer the personality file.
        QTest::newRow("save as after export") << "" << "/g/sniper.per" << "" << "qnf" << "";
        QTest::newRow("save as after open") << "" << "/g/sniper.qnf" << "" << "qnf" << "sniper.qnf";
        QTest::newRow("open") << "" << "/g/sniper.per" << "" << "" << "sniper.per";
        // Save As names the class's own file (ownName): not the one saved here before.
        QTest::newRow("save as, own name") << "/g/echo.qnf" << "/g/echo.qnf" << "Foxtrot.qnf!" << "qnf" << "Foxtrot.qnf";
    }

    void fileDialogOfferedName()
    {
        QFETCH(QString, lastOfKind);
        QFETCH(QString, lastFile);
        QFETCH(QString, fileName);
        QFETCH(QString, suffix);
        QFETCH(QString, offered);
        Prompts::FileDialog request;
        request.ownName = fileName.endsWith(QLatin1Char('!'));
        request.fileName = request.ownName ? fileName.chopped(1) : fileName;
        request.defaultSuffix = suffix;
        QCOMPARE(QtPrompts::offeredName(QStringLiteral("/g"), lastOfKind, lastFile, request), offered);
    }

    void exportOffersTheClassTitleAsPer()
    {
        Run run;
        frmMain &w = run.start();
        const QString p = run.writeClass(QStringLiteral("Sniper.Elite.qnf"));
        QVERIFY(w.openClassFile(p, QStringLiteral("Sniper.Elite.qnf")));
        w.mnuExportPer_Click();
        QCOMPARE(run.prompts.dialogs.last().fileName, QStringLiteral("Sniper.Elite.per"));
    }

    void fileDialogFilters()
    {
        QCOMPARE(QtPrompts::nameFilters(QStringLiteral("Quorlan files (*.qnf)|*.qnf|All files (*.*)|*.*")),
                 (QStringList{"Quorlan files (*.qnf)", "All files (*.*)"}));
        QCOMPARE(QtPrompts::nameFilters(QStringLiteral("Lists|*.dat;*.txt")),
                 QStringList{QStringLiteral("Lists (*.dat *.txt)")});
    }
};

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
