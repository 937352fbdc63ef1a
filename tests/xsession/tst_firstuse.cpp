// SPDX-License-Identifier: GPL-3.0-or-later
// What a new user meets first, in a real X session (run-x.sh): what Alt with a letter does,
// where Tab goes, where the focus is when a dialog opens, and what the file dialogs offer.

#include "frmdir.h"
#include "frmdocument.h"
#include "frmoptions.h"
#include "programrun.h"
#include "qtprompts.h"
#include "savefile.h"
#include "uistyle.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Scripted messages, and the program's own file dialogs.
class RealFileDialogs : public ScriptedPrompts {
public:
    std::optional<QString> fileDialog(QWidget *parent, const FileDialog &request) override
    {
        return m_real.fileDialog(parent, request);
    }

private:
    QtPrompts m_real;
};

// A run of the editor, shown and active as the program starts it.
template <class Answers = ScriptedPrompts>
struct XRunWith : RunWith<Answers> {
    frmMain &startShown()
    {
        this->build();
        frmMain *w = this->main.get();
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("the main window was not shown");
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the main window did not become active");
        return *w;
    }
};
using XRun = XRunWith<>;

// Runs `open`, which shows a modal dialog, and `inside` once the window manager has made
// that dialog the active window; then closes the dialog if `inside` left it open. What
// went wrong inside is returned, as a modal dialog's event loop cannot end a test.
QString insideModal(const std::function<void()> &open, const std::function<QString(QDialog &)> &inside)
{
    QString problem = QStringLiteral("no dialog became active");
    bool ran = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (ran || !dlg || !dlg->isActiveWindow() || !QApplication::focusWidget())
            return;
        ran = true;
        poll.stop();
        problem = inside(*dlg);
        if (dlg->isVisible())
            dlg->reject();
    });
    poll.start();
    open();
    return problem;
}

// Alt with each letter of `letters` on the focused field: what the field's text became.
QString altLetters(QWidget *field, const QString &letters)
{
    for (const QChar c : letters)
        QTest::keyClick(QApplication::focusWidget(), char(c.toLatin1()), Qt::AltModifier);
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    if (auto *text = qobject_cast<QPlainTextEdit *>(field))
        return text->toPlainText();
    return QStringLiteral("?");
}

// Walks the dialog's focus chain with Tab from the focused control round to it again, and
// names each control that looks the same with the focus as without it. The first round
// only walks: styles show the focus once the keyboard has moved it. A dialog that has the
// focus itself (the About box, so that Enter closes it) is no control.
QString focusUnseen(QDialog &dlg)
{
    QStringList unseen;
    QWidget *first = QApplication::focusWidget();
    for (int round = 0; round < 2; ++round) {
        QWidget *at = first;
        for (int stop = 0;; ++stop) {
            if (stop == 40)
                return QStringLiteral("Tab never comes back to ") + first->objectName();
            at->repaint();
            const QImage focused = at->grab().toImage();
            QTest::keyClick(at, Qt::Key_Tab);
            QWidget *next = QApplication::focusWidget();
            if (next == at)
                return QStringLiteral("Tab stays on ") + at->objectName();
            at->repaint();
            if (round == 1 && at != &dlg && at->grab().toImage() == focused)
                unseen << at->objectName();
            at = next;
            if (at == first)
                break;
        }
    }
    return unseen.join(QLatin1String(", "));
}

} // namespace

class tst_FirstUse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        uistyle::apply(*qApp); // the program's own look
        QApplication::setCursorFlashTime(0); // a text cursor that does not blink: on while focused
    }

    // Alt with a letter that no menu or caption has as its access key does nothing: it
    // neither replaces a selection nor types. The menus' own keys still open them.
    void altLetterNeverTypes()
    {
        XRun run;
        frmMain &w = run.startShown();
        frmDocument *doc = w.activeDocument();
        QVERIFY(doc);
        doc->txtClsName->setText(QStringLiteral("Echo"));
        doc->txtClsName->setFocus();
        doc->txtClsName->selectAll();
        QTRY_COMPARE(QApplication::focusWidget(), doc->txtClsName);
        QCOMPARE(altLetters(doc->txtClsName, QStringLiteral("aqzgj")), QStringLiteral("Echo"));
        QCOMPARE(doc->txtClsName->selectedText(), QStringLiteral("Echo"));

        // Alt+F is the File menu's key.
        QTest::keyClick(doc->txtClsName, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(doc->txtClsName->text(), QStringLiteral("Echo"));

        // Options: the name selected, as the dialog opens; each of its fields.
        run.values.AuthInfoName = QStringLiteral("Kyle");
        QCOMPARE(insideModal([&] { w.mnuViewOptions_Click(); },
                             [](QDialog &dlg) {
                                 QStringList wrong;
                                 for (const char *name : {"txtAuthName", "txtAuthEmail", "txtAuthWebsite"}) {
                                     auto *field = dlg.findChild<QLineEdit *>(QLatin1String(name));
                                     field->setFocus();
                                     field->selectAll();
                                     const QString before = field->text();
                                     const QString after = altLetters(field, QStringLiteral("aewn"));
                                     if (after != before || field->selectedText() != before)
                                         wrong << QStringLiteral("%1: %2 became %3").arg(QLatin1String(name), before, after);
                                 }
                                 return wrong.join(QLatin1String("; "));
                             }),
                 QString());

        // Properties: the description field.
        doc->txtClsDesc[0]->setText(QStringLiteral("Long range"));
        QCOMPARE(insideModal([&] { w.mnuFileProperties_Click(); },
                             [](QDialog &dlg) {
                                 auto *desc = dlg.findChild<QPlainTextEdit *>(QStringLiteral("txtDesc"));
                                 desc->setFocus();
                                 const QString before = desc->toPlainText();
                                 const QString after = altLetters(desc, QStringLiteral("adx"));
                                 return after == before ? QString() : QStringLiteral("became ") + after;
                             }),
                 QString());
    }

    // Esc on a menu opened with its Alt key leaves the keyboard in the menu bar, as on
    // Windows: the menu's title shows it, highlighted. A second Esc gives the keyboard back
    // to the field it came from, where Tab moves on again.
    void escapeFromMenuShowsTheMenuBar()
    {
        XRun run;
        frmMain &w = run.startShown();
        frmDocument *doc = w.activeDocument();
        QVERIFY(doc);
        doc->txtClsName->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), doc->txtClsName);
        QMenuBar *bar = w.menuBar();
        QAction *edit = nullptr;
        for (QAction *a : bar->actions())
            if (a->text().remove(QLatin1Char('&')) == QLatin1String("Edit"))
                edit = a;
        QVERIFY(edit);
        const QRect title = bar->actionGeometry(edit);
        bar->repaint();
        const QImage plain = bar->grab(title).toImage();

        QTest::keyClick(doc->txtClsName, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_COMPARE(QApplication::focusWidget(), bar);
        bar->repaint();
        QVERIFY2(bar->grab(title).toImage() != plain, "the menu bar has the keyboard but shows nothing");

        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), doc->txtClsName);
        bar->repaint();
        QCOMPARE(bar->grab(title).toImage(), plain);
        QTest::keyClick(doc->txtClsName, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != doc->txtClsName);
    }

    // While the menu bar has the keyboard (Esc on a menu opened with its Alt key), a
    // menu's access letter opens that menu, also typed as a capital, as on Windows. The keys
    // come from the X server, as a user's do.
    void letterOpensMenuFromTheMenuBar()
    {
        XRun run;
        frmMain &w = run.startShown();
        frmDocument *doc = w.activeDocument();
        QVERIFY(doc);
        doc->txtClsName->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), doc->txtClsName);
        const auto key = [](const char *name) {
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(name)}), 0);
        };
        key("alt+h");
        QTRY_COMPARE(QApplication::activePopupWidget(), w.mnuHelp);
        key("Escape");
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_COMPARE(QApplication::focusWidget(), w.menuBar());
        key("shift+w");
        QTRY_COMPARE(QApplication::activePopupWidget(), w.mnuWindow);
        QCOMPARE(doc->txtClsName->text(), QString());
        key("Escape");
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // F1 opens the help's contents from the main window.
    void f1OpensHelpContents()
    {
        XRun run;
        frmMain &w = run.startShown();
        frmDocument *doc = w.activeDocument();
        QVERIFY(doc);
        doc->txtClsName->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), doc->txtClsName);
        QTest::keyClick(doc->txtClsName, Qt::Key_F1);
        QWidget *help = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("HelpWindow") && top->isVisible())
                    help = top;
            return help != nullptr;
        }());
    }

    // Tab moves through every control of every dialog and back, never stuck in a text
    // field, and each control shows that it has the focus.
    void tabShowsFocusEverywhere_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char *d : {"options", "properties", "about", "weapons"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void tabShowsFocusEverywhere()
    {
        QFETCH(QString, dialog);
        XRun run;
        // A saved class with links and a description of more than one line.
        run.values.AuthInfoWebsite = QStringLiteral("https://example.org/");
        run.values.CommandLine = run.writeClass(QStringLiteral("sniper.qnf"));
        frmMain &w = run.startShown();
        frmDocument *doc = w.activeDocument();
        QVERIFY(doc);
        const std::function<void()> open = dialog == QLatin1String("options")      ? [&] { w.mnuViewOptions_Click(); }
                                           : dialog == QLatin1String("properties") ? [&] { w.mnuFileProperties_Click(); }
                                           : dialog == QLatin1String("about")      ? [&] { w.mnuHelpAbout_Click(); }
                                                                                   : std::function<void()>([&] { w.mnuEditWeap_Click(); });
        QCOMPARE(insideModal(open, focusUnseen), QString());
    }

    // The directory chooser opens with the keyboard in the folders; the folder highlighted
    // shows in the Directory field at once; the drives are those that hold user files.
    void directoryChooserStartsInFolders()
    {
        XRun run;
        QVERIFY(QDir(run.dir.path()).mkpath(QStringLiteral("classes")));
        const QString classes = run.path(QStringLiteral("classes"));
        frmMain &w = run.startShown();
        QString saveField;
        const QString problem = insideModal([&] { w.mnuViewOptions_Click(); }, [&](QDialog &dlg) {
            auto &options = static_cast<frmOptions &>(dlg);
            const QString inner = insideModal([&] { options.cmdShowDir[1]->click(); }, [&](QDialog &inside) {
                auto *dir = qobject_cast<frmDir *>(&inside);
                if (!dir)
                    return QStringLiteral("no directory chooser");
                if (QApplication::focusWidget() != dir->Dir1)
                    return QStringLiteral("the focus starts on ") + QApplication::focusWidget()->objectName();
                for (int i = 0; i < dir->Drive1->count(); ++i) {
                    const QString root = QDir::fromNativeSeparators(dir->Drive1->itemData(i).toString());
                    for (const char *system : {"/proc", "/sys", "/dev", "/run/"})
                        if (root.startsWith(QLatin1String(system)) && !root.startsWith(QLatin1String("/run/media/")))
                            return QStringLiteral("a system mount is listed: ") + root;
                }
                QTest::keyClick(dir->Dir1, Qt::Key_Down); // from the save folder to "classes"
                if (dir->txtDir->text() != classes)
                    return QStringLiteral("the field shows ") + dir->txtDir->text();
                QTest::keyClick(dir->Dir1, Qt::Key_Return); // opens it, presses no button
                if (!dir->isVisible() || dir->Dir1->path() != classes)
                    return QStringLiteral("Enter did not open ") + classes;
                dir->cmdOk->click();
                return QString();
            });
            saveField = options.txtDefSaveDir->text();
            return inner;
        });
        QCOMPARE(problem, QString());
        QCOMPARE(saveField, classes);
    }

    // Esc closes the help window, wherever its focus is.
    void escapeClosesHelp_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("page") << QStringLiteral("HelpBrowser");
        QTest::newRow("search") << QStringLiteral("txtHelpSearch");
    }
    void escapeClosesHelp()
    {
        QFETCH(QString, field);
        XRun run;
        frmMain &w = run.startShown();
        w.mnuHelpContents_Click();
        QWidget *help = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("HelpWindow") && top->isVisible())
                help = top;
        QVERIFY(help);
        QTRY_VERIFY(help->isActiveWindow());
        QWidget *at = help->findChild<QWidget *>(field);
        at->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), at);
        QTest::keyClick(at, Qt::Key_Escape);
        QTRY_VERIFY(!help->isVisible());
    }

    // Save As offers the class's own name, in the folder of the last save: never the name
    // another class was saved under.
    void saveAsOffersTheClassName()
    {
        XRunWith<RealFileDialogs> run;
        QVERIFY(QDir(run.dir.path()).mkpath(QStringLiteral("classes")));
        const QString classes = QDir(run.dir.path()).filePath(QStringLiteral("classes"));
        frmMain &w = run.startShown();
        // What a Save As dialog offers: its folder and the name in its field, selected.
        const auto offered = [&](const std::function<void(QFileDialog &, QLineEdit &)> &then) {
            QString seen;
            const QString problem = insideModal([&] { w.mnuFileSave_Click(); }, [&](QDialog &dlg) {
                auto *files = qobject_cast<QFileDialog *>(&dlg);
                auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!files || !name)
                    return QStringLiteral("no file dialog");
                seen = QDir::cleanPath(files->directory().absolutePath()) + QLatin1Char('|') + name->text()
                       + QLatin1Char('|') + name->selectedText();
                then(*files, *name);
                return QString();
            });
            return problem.isEmpty() ? seen : problem;
        };
        w.activeDocument()->txtClsName->setText(QStringLiteral("Echo"));
        QCOMPARE(offered([&](QFileDialog &files, QLineEdit &name) {
                     files.setDirectory(classes);
                     name.setText(QStringLiteral("echo"));
                     QTest::keyClick(&name, Qt::Key_Return);
                 }),
                 run.dir.path() + QStringLiteral("|Echo.qnf|Echo.qnf"));
        QVERIFY(QFileInfo::exists(QDir(classes).filePath(QStringLiteral("echo.qnf"))));

        w.mnuFileNew_Click();
        w.activeDocument()->txtClsName->setText(QStringLiteral("Foxtrot"));
        QCOMPARE(offered([](QFileDialog &, QLineEdit &) {}), classes + QStringLiteral("|Foxtrot.qnf|Foxtrot.qnf"));
        // A class without a name offers its caption.
        w.mnuFileNew_Click();
        QCOMPARE(offered([](QFileDialog &, QLineEdit &) {}), classes + QStringLiteral("|Class 3.qnf|Class 3.qnf"));
    }

    // The import starts in the folder the last export wrote to, not in the export folder
    // of the options, which the export dialog had left.
    void importStartsWhereTheExportWrote()
    {
        XRunWith<RealFileDialogs> run;
        QVERIFY(QDir(run.dir.path()).mkpath(QStringLiteral("game")));
        const QString game = QDir(run.dir.path()).filePath(QStringLiteral("game"));
        frmMain &w = run.startShown();
        QVERIFY(w.openClassFile(run.writeClass(QStringLiteral("sniper.qnf")), QStringLiteral("sniper.qnf")));
        const auto folderOf = [&](const std::function<void()> &open, const std::function<void(QFileDialog &)> &then) {
            QString seen;
            const QString problem = insideModal(open, [&](QDialog &dlg) {
                auto *files = qobject_cast<QFileDialog *>(&dlg);
                if (!files)
                    return QStringLiteral("no file dialog");
                seen = QDir::cleanPath(files->directory().absolutePath());
                then(*files);
                return QString();
            });
            return problem.isEmpty() ? seen : problem;
        };
        QCOMPARE(folderOf([&] { w.mnuExportPer_Click(); },
                          [&](QFileDialog &files) {
                              files.setDirectory(game);
                              auto *name = files.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                              name->setText(QStringLiteral("sniper.per"));
                              QTest::keyClick(name, Qt::Key_Return);
                          }),
                 run.dir.path());
        QVERIFY(QFileInfo::exists(QDir(game).filePath(QStringLiteral("sniper.per"))));
        QCOMPARE(folderOf([&] { w.mnuImportPer_Click(); }, [](QFileDialog &) {}), game);
    }

    // Closing the program writes nothing when no setting changed: no new file, and so no
    // wait for the disk after the window has gone. The first run writes its settings once.
    void exitWritesNothingUnchanged()
    {
        XRun run;
        run.startShown();
        QVERIFY(run.main->close());
        run.main.reset();
        QVERIFY(run.store->sync());
        const savefile::Stamp first = savefile::stampOf(run.iniPath());
        QVERIFY(first.exists);
        run.store = std::make_unique<IniSettingsStore>(run.iniPath());
        run.startShown();
        QTest::qWait(1100); // a new modification time would differ even on a coarse clock
        QVERIFY(run.main->close());
        run.main.reset();
        QVERIFY(run.store->sync());
        QCOMPARE(savefile::stampOf(run.iniPath()), first);
    }

    // A personality file chosen in File > Open is imported, as a dropped one is, rather than
    // failing as a class file on its first line.
    void openOfAPersonalityFileImports()
    {
        XRunWith<RealFileDialogs> run;
        const QString per = run.path(QStringLiteral("quick.per"));
        QVERIFY(testsupport::writeFile(per, "# Class Name: Quick\r\nversion 2\r\n"));
        frmMain &w = run.startShown();
        frmDocument *first = w.activeDocument();
        QCOMPARE(insideModal([&] { w.mnuFileOpen_Click(); },
                             [&](QDialog &dlg) {
                                 auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                                 if (!name)
                                     return QStringLiteral("no file dialog");
                                 name->setText(per);
                                 QTest::keyClick(name, Qt::Key_Return);
                                 return QString();
                             }),
                 QString());
        QTRY_VERIFY(w.activeDocument() != first);
        QCOMPARE(w.activeDocument()->txtClsName->text(), QStringLiteral("Quick"));
        QCOMPARE(run.prompts.texts(), QStringList());
    }

    // In the description of Properties, Ctrl+Tab types the tab that Tab no longer does.
    void ctrlTabTypesATab()
    {
        XRun run;
        frmMain &w = run.startShown();
        QCOMPARE(insideModal([&] { w.mnuFileProperties_Click(); },
                             [](QDialog &dlg) {
                                 auto *desc = dlg.findChild<QPlainTextEdit *>(QStringLiteral("txtDesc"));
                                 desc->setFocus();
                                 desc->moveCursor(QTextCursor::Start);
                                 QTest::keyClick(desc, Qt::Key_Tab, Qt::ControlModifier);
                                 return desc->toPlainText().startsWith(QLatin1Char('\t')) && desc->hasFocus()
                                            ? QString()
                                            : QStringLiteral("no tab typed");
                             }),
                 QString());
    }
};

QTEST_MAIN(tst_FirstUse)
#include "tst_firstuse.moc"
