// SPDX-License-Identifier: GPL-3.0-or-later
// The personality file in the program: File > Import from .per and dropped .per files, the
// personality preview and the marks on the fields that would stop the export.
#include "ansitext.h"
#include "classfile.h"
#include "classdocument.h"
#include "exportmarks.h"
#include "frmdocument.h"
#include "dropfilter.h"
#include "frmmain.h"
#include "perexport.h"
#include "perpreview.h"
#include "recentmenu.h"
#include "recentfiles.h"
#include "programrun.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QSignalBlocker>
#include <QUrl>

#include <memory>

namespace {

QString writePer(const Run &run, const QString &name, const QByteArray &bytes)
{
    const QString p = run.path(name);
    testsupport::writeFile(p, bytes);
    return p;
}

// What the export would write for the class window now, as the preview shows text.
QString exportText(frmDocument *doc, const QDateTime &now)
{
    const ClassDocument *d = doc->document();
    QString text = ansi::decode(perexport::fileText({d->record(), d->state(), d->lists()}, now));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.chop(1);
    return text;
}

const QByteArray kHandWritten = "# Class Name: Bounty Hunter\r\n#  Created by: Bossk\r\n"
                                "version 2\r\n"
                                "param 01: 124\r\n"   // Thermal Detonator
                                "param 03: 5\r\n"     // a count ...
                                "param 02: 11\r\n"    // ... its item after it: Energy Cells
                                "param 124: 3\r\n"
                                "param 130: 2\r\n";   // line 8: never exported

} // namespace

class tst_Personality : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importOpensANewModifiedClass()
    {
        Run run;
        frmMain &w = run.start();
        const QString per = writePer(run, "hunter.per", kHandWritten);
        run.prompts.files.push_back(per);
        w.mnuImportPer->trigger();

        const Prompts::FileDialog &asked = run.prompts.dialogs.last();
        QCOMPARE(asked.mode, Prompts::FileDialog::Mode::Open);
        QCOMPARE(asked.filter, QStringLiteral("MotS Class files (*.per)|*.per"));
        QCOMPARE(asked.initialDir, run.values.DefExtDir);
        QCOMPARE(w.openDocuments().size(), 2);
        frmDocument *doc = w.activeDocument();
        QCOMPARE(doc->windowTitle(), QStringLiteral("Class 2"));
        const ClassDocument *d = doc->document();
        QVERIFY(d->isModified());
        QVERIFY(d->state().neverSaved());
        QCOMPARE(d->state().AuthName, QStringLiteral("Bossk"));
        QCOMPARE(doc->txtClsName->text(), QStringLiteral("Bounty Hunter"));
        QCOMPARE(doc->cmbDefWeap->currentText(), QStringLiteral("Thermal Detonator"));
        QCOMPARE(doc->cmbItem[0]->currentText(), QStringLiteral("Energy Cells"));
        QCOMPARE(doc->txtNum[0]->text(), QStringLiteral("5"));
        QCOMPARE(doc->cmbFPVal[4]->currentText(), QStringLiteral("3"));
        QCOMPARE(w.statusText(), QStringLiteral(".per file imported"));
        QVERIFY(w.recentFiles()->slots()[0].path.isEmpty());
        // One message, every line that could not be taken over.
        QCOMPARE(run.prompts.messages.size(), 1);
        QCOMPARE(run.prompts.messages[0].text,
                 QStringLiteral("Some lines of %1 could not be taken over; the class has everything else.\n\n"
                                "line 8: param 130 is not a parameter that Quorlan exports; it is left out and "
                                "will not be written back")
                     .arg(per));
        // Save asks for a name, as for any new class.
        w.mnuFileSave->trigger();
        QCOMPARE(run.prompts.dialogs.last().mode, Prompts::FileDialog::Mode::Save);

        // A file that is no personality file opens nothing and says why.
        run.prompts.files.push_back(writePer(run, "notes.per", "hello\r\n"));
        w.mnuImportPer->trigger();
        QCOMPARE(w.openDocuments().size(), 2);
        QVERIFY2(run.prompts.messages.last().text.startsWith(
                     QStringLiteral("The personality file %1 could not be imported.\n\nthere is no \"version 2\"")
                         .arg(run.path("notes.per"))),
                 qPrintable(run.prompts.messages.last().text));
    }

    void droppedPersonalityFileIsImported()
    {
        Run run;
        frmMain &w = run.start();
        const QString per = writePer(run, "drop.per", "version 2\r\nparam 00: 7\r\n");
        QVERIFY(DropFilter::classFiles(nullptr).isEmpty());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(per)});
        QCOMPARE(DropFilter::classFiles(&data), QStringList{per});
        QWidget *target = w.activeDocument()->txtClsName;
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        QTRY_COMPARE(w.openDocuments().size(), 2);
        QCOMPARE(w.activeDocument()->txtParam00->text(), QStringLiteral("7"));
        QVERIFY(w.recentFiles()->slots()[0].path.isEmpty());
    }

    void commandLinePersonalityFileIsImported()
    {
        Run run;
        run.values.CommandLine = writePer(run, "start.per", "version 2\r\nparam 00: 9\r\n");
        frmMain &w = run.start();
        QCOMPARE(w.openDocuments().size(), 1); // the imported class instead of an empty one
        QCOMPARE(w.activeDocument()->txtParam00->text(), QStringLiteral("9"));
        QCOMPARE(w.activeDocument()->windowTitle(), QStringLiteral("Class 1"));
        QVERIFY(w.activeDocument()->document()->isModified());
    }

    void previewShowsTheExportAsTheUserTypes()
    {
        Run run;
        frmMain &w = run.start();
        PersonalityPreview *preview = w.preview();
        QVERIFY(preview->isHidden()); // off at first
        w.mnuViewPreview->trigger();
        QVERIFY(w.mnuViewPreview->isChecked());
        QVERIFY(preview->isVisible());
        frmDocument *doc = w.activeDocument();
        QCOMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        // The system's fixed-width font (whether the platform has it installed is its own matter).
        QCOMPARE(preview->txtPreview->document()->defaultFont().family(),
                 QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QVERIFY(preview->changedLines().isEmpty());

        doc->txtClsName->setFocus();
        QTest::keyClicks(doc->txtClsName, "Sniper");
        doc->txtParam22->setText(QStringLiteral("1.5"));
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        QVERIFY(preview->txtPreview->toPlainText().contains("\n# Class Name: Sniper\n"));
        QVERIFY(preview->txtPreview->toPlainText().contains("\nparam 22: 1.50\n"));
        // Line 16 changed, and the damage line is new; the rest is not marked.
        QCOMPARE(preview->changedLines(), (QList<int>{16, 29}));
        QCOMPARE(preview->txtPreview->accessibleDescription(),
                 QStringLiteral("Lines changed since the last export: 16, 29"));

        // The clock moves: line 14 follows, and is never marked.
        run.clock.at = run.clock.at.addSecs(60);
        w.updateClock();
        QCOMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        QCOMPARE(preview->changedLines(), (QList<int>{16, 29}));

        // An export is the new starting point; the preview wrote nothing itself.
        QVERIFY(QDir(run.dir.path()).entryList({"*.per"}).isEmpty());
        run.prompts.files.push_back(run.path("sniper.per"));
        w.mnuExportPer->trigger();
        QCOMPARE(w.statusText(), QStringLiteral(".per file exported"));
        QVERIFY(preview->changedLines().isEmpty());

        // A second class window: the preview follows the active one.
        w.mnuFileNew->trigger();
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(w.activeDocument(), run.clock.at));
        QVERIFY(preview->txtPreview->toPlainText().contains("\n# Class Name: \n"));
    }

    // The clock moves only the line of the export's moment: nothing else of the text is
    // made again (a change the preview was not told of stays unseen until it is told), and a
    // line of megabytes is shown cut, so that neither the clock nor a key press lays it out.
    void clockSetsItsLineOnly()
    {
        Run run;
        frmMain &w = run.start();
        w.mnuViewPreview->trigger();
        PersonalityPreview *preview = w.preview();
        frmDocument *doc = w.activeDocument();
        ClassDocument *d = doc->document();
        d->setText({Field::txtClsDesc, 1}, QString(5000, QLatin1Char('d')));
        // The line is "# " and the description: its first 4,000 characters are shown.
        const QString cut = QString(3998, QLatin1Char('d')) + QStringLiteral(" \u2026 (1002 more characters)");
        QTRY_VERIFY(preview->txtPreview->toPlainText().contains(QStringLiteral("\n# ") + cut + QStringLiteral("\n")));
        QString shown = exportText(doc, run.clock.at);
        shown.replace(QString(5000, QLatin1Char('d')), cut);
        QCOMPARE(preview->txtPreview->toPlainText(), shown);
        {
            const QSignalBlocker untold(d);
            d->setText({Field::txtClsName}, QStringLiteral("Untold"));
        }
        QList<int> changedBlocks;
        QTextDocument *text = preview->txtPreview->document();
        connect(text, &QTextDocument::contentsChange, this,
                [&](int at, int, int) { changedBlocks << text->findBlock(at).blockNumber(); });
        run.clock.at = run.clock.at.addSecs(120);
        w.updateClock();
        QCOMPARE(changedBlocks, QList<int>{13}); // line 14
        const QString moment = ansi::decode(ansi::encode(perexport::momentLine(run.clock.at)));
        QCOMPARE(text->findBlockByNumber(13).text(), moment);
        QVERIFY(!preview->txtPreview->toPlainText().contains(QStringLiteral("Untold")));
        // Told, the whole text follows.
        d->setText({Field::txtClsName}, QStringLiteral("Told"));
        QTRY_VERIFY(preview->txtPreview->toPlainText().contains(QStringLiteral("\n# Class Name: Told\n")));
        QCOMPARE(text->findBlockByNumber(13).text(), moment);
    }

    // Each change writes again only the parts of the export it reads, and replaces only
    // their lines in the view: after every change of a sequence of every kind (typing, a
    // pair's lines coming and going, an author line left out, a weapon renamed, undo) the
    // view is the export's text, the marks are on the lines that differ from the class as
    // opened, and the view is never set anew.
    void previewFollowsEachChangeByItsLines()
    {
        Run run;
        frmMain &w = run.start();
        w.mnuViewPreview->trigger();
        PersonalityPreview *preview = w.preview();
        frmDocument *doc = w.activeDocument();
        ClassDocument *d = doc->document();
        QTextDocument *text = preview->txtPreview->document();
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        const int whole = text->characterCount();
        int largest = 0; // the most characters one change of the view took away
        connect(text, &QTextDocument::contentsChange, this, [&](int, int removed, int) { largest = std::max(largest, removed); });
        auto markedLines = [&] {
            QList<int> lines;
            for (const QTextEdit::ExtraSelection &s : preview->txtPreview->extraSelections())
                lines << s.cursor.blockNumber() + 1;
            return lines;
        };
        auto follows = [&](const QList<int> &marked) {
            QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
            QCOMPARE(preview->changedLines(), marked);
            QCOMPARE(markedLines(), marked);
        };
#define FOLLOWS(...)                                                                                          \
    do {                                                                                                      \
        follows(QList<int> __VA_ARGS__);                                                                      \
        if (QTest::currentTestFailed())                                                                       \
            return;                                                                                           \
    } while (false)
        // The new class: 24 header lines, "param 00: 1" and the nine empty lines ending the blocks.
        doc->txtClsName->setFocus();
        QTest::keyClicks(doc->txtClsName, "Sniper");
        FOLLOWS({16});
        d->setText({Field::txtClsDesc, 1}, QStringLiteral("Scout"));
        FOLLOWS({16, 19});
        d->setText({Field::txtParam22}, QStringLiteral("1.5")); // after the ends of blocks 1 to 3
        FOLLOWS({16, 19, 29});
        d->setChoice({Field::cmbItem, 0}, 1); // an item and its count: two lines in block 3
        d->setText({Field::txtNum, 0}, QStringLiteral("5"));
        FOLLOWS({16, 19, 28, 29, 31});
        const DocState opened = d->state();
        DocState st = opened;
        st.LastAuthName = QStringLiteral("Jan\r\nparam 02: 11"); // line 9 is left out
        d->setState(st);
        FOLLOWS({15, 18, 27, 28, 30});
        const QString before = preview->txtPreview->toPlainText();
        d->setWeaponEntry(1, {QStringLiteral("Renamed"), 999}); // the item's code
        FOLLOWS({15, 18, 27, 28, 30});
        QVERIFY(preview->txtPreview->toPlainText().contains(QStringLiteral("\nparam 02: 999\nparam 03: ")));
        QVERIFY(preview->txtPreview->toPlainText() != before);
        EntryList longer = d->lists().weapons;
        longer[1].code = 777;
        longer.append({QStringLiteral("One more"), 998});
        d->setWeaponList(d->weapListName(), d->lists().weapPath, longer); // another list as a whole
        FOLLOWS({15, 18, 27, 28, 30});
        QVERIFY(preview->txtPreview->toPlainText().contains(QStringLiteral("\nparam 02: 777\nparam 03: ")));
        d->closeTypingRun();
        d->setText({Field::txtNum, 0}, QString()); // the pair's lines go
        FOLLOWS({15, 18, 28});
        d->undoStack()->undo();
        FOLLOWS({15, 18, 27, 28, 30});
        d->setState(opened);
        FOLLOWS({16, 19, 28, 29, 31});
        // Set anew from the class, the view and its marks are the same.
        preview->setDocument(nullptr);
        preview->setDocument(doc);
        FOLLOWS({16, 19, 28, 29, 31});
        largest = 0;
        // Back as it was opened (but for the weapon's code, which no line shows now).
        d->setText({Field::txtClsName}, QString());
        d->setText({Field::txtClsDesc, 1}, QString());
        d->setText({Field::txtParam22}, QString());
        d->setText({Field::txtNum, 0}, QString());
        FOLLOWS({});
        QVERIFY2(largest < whole / 4, qPrintable(QString::number(largest)));
#undef FOLLOWS
    }

    // A line gone since the last export has no line to colour: the line now in its place
    // carries a rule above it, and the words say it.
    void previewTextCanBeCopied()
    {
        Run run;
        frmMain &w = run.start();
        w.mnuViewPreview->trigger();
        PersonalityPreview *preview = w.preview();
        frmDocument *doc = w.activeDocument();
        doc->document()->setText({Field::txtClsName}, QStringLiteral("Copied"));
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        QApplication::clipboard()->setText(QStringLiteral("before"));
        preview->txtPreview->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), preview->txtPreview);
        preview->txtPreview->selectAll();
        w.mnuEditCopy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), preview->txtPreview->toPlainText());
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("# Class Name: Copied")));
    }

    void removedLinesAreShown()
    {
        Run run;
        frmMain &w = run.start();
        w.mnuViewPreview->trigger();
        PersonalityPreview *preview = w.preview();
        frmDocument *doc = w.activeDocument();
        ClassDocument *d = doc->document();
        d->setText({Field::txtParam22}, QStringLiteral("1.5"));
        d->setText({Field::txtParam30}, QStringLiteral("-2"));
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        const QStringList before = preview->txtPreview->toPlainText().split('\n');
        const int line22 = int(before.indexOf("param 22: 1.50")) + 1, line30 = int(before.indexOf("param 30: -2.00")) + 1;
        QVERIFY(line22 > 0 && line30 > line22);
        run.prompts.files.push_back(run.path("pull.per"));
        w.mnuExportPer->trigger();
        QCOMPARE(w.statusText(), QStringLiteral(".per file exported"));
        QVERIFY(preview->changedLines().isEmpty());
        QVERIFY(preview->removedLines().isEmpty());

        // Force Pull's chance emptied (its line goes), Impact Damage changed.
        d->setText({Field::txtParam30}, QString());
        d->setText({Field::txtParam22}, QStringLiteral("2"));
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        QCOMPARE(preview->changedLines(), QList<int>{line22});
        QCOMPARE(preview->removedLines(), (QList<PersonalityPreview::Removed>{{line30, 1}}));
        QCOMPARE(preview->txtPreview->accessibleDescription(),
                 QStringLiteral("Lines changed since the last export: %1; lines removed: 1 before line %2")
                     .arg(line22)
                     .arg(line30));
        // The rule is drawn across the top of the line now in its place, and nowhere else.
        QPlainTextEdit *view = preview->txtPreview;
        QTRY_VERIFY(view->isVisible());
        const QTextBlock block = view->document()->findBlockByNumber(line30 - 1);
        QTextCursor c(block);
        view->setTextCursor(c);
        view->ensureCursorVisible();
        const int top = view->cursorRect(c).top();
        const QImage shot = view->viewport()->grab().toImage();
        auto redRows = [&] {
            QList<int> rows;
            for (int y = 0; y < shot.height(); ++y) {
                const QColor px = shot.pixelColor(shot.width() / 2, y);
                if (px.red() > 180 && px.green() < 90 && px.blue() < 90)
                    rows << y;
            }
            return rows;
        };
        const QList<int> rows = redRows();
        QVERIFY2(!rows.isEmpty(), "no rule drawn");
        for (int y : rows)
            QVERIFY2(std::abs(y - top) <= 3, qPrintable(QStringLiteral("%1 / %2").arg(y).arg(top)));

        // Only gone, no change: said so; back as exported, nothing.
        d->setText({Field::txtParam22}, QStringLiteral("1.5"));
        QTRY_COMPARE(preview->txtPreview->accessibleDescription(),
                     QStringLiteral("Lines removed since the last export: 1 before line %1").arg(line30));
        d->setText({Field::txtParam30}, QStringLiteral("-2"));
        QTRY_COMPARE(preview->txtPreview->accessibleDescription(), QStringLiteral("No line changed since the last export"));
        QVERIFY(preview->removedLines().isEmpty());
    }

    // The text a class is marked against is the one it had when opened, also when the
    // preview first shows after changes.
    void marksCountFromTheOpeningWhileHidden()
    {
        Run run;
        frmMain &w = run.start();
        frmDocument *doc = w.activeDocument();
        doc->document()->setText({Field::txtClsName}, QStringLiteral("Hidden"));
        doc->document()->setText({Field::txtParam22}, QStringLiteral("2"));
        w.mnuViewPreview->trigger();
        PersonalityPreview *preview = w.preview();
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        QCOMPARE(preview->changedLines(), (QList<int>{16, 29}));
        w.mnuViewPreview->trigger(); // hidden again, changed back, shown
        doc->document()->setText({Field::txtClsName}, QString());
        w.mnuViewPreview->trigger();
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        QCOMPARE(preview->changedLines(), QList<int>{29});
    }

    void marksShowWhatStopsTheExport()
    {
        Run run;
        frmMain &w = run.start();
        w.mnuViewPreview->trigger();
        PersonalityPreview *preview = w.preview();
        frmDocument *doc = w.activeDocument();
        const FieldRef item{Field::cmbItem, 2};
        QVERIFY(!doc->marks()->isMarked(item));
        QVERIFY(preview->lstProblems->isHidden());

        doc->selectTab(1);
        doc->txtNum[2]->setFocus();
        QTest::keyClicks(doc->txtNum[2], "5");
        doc->txtParam23->setText(QStringLiteral("x")); // on a page not on view
        const QString countMessage =
            QStringLiteral("Inventory Number/Count Pairs, Group #3: a count is given but no item is chosen");
        QVERIFY(doc->marks()->isMarked(item));
        QVERIFY(doc->marks()->isMarked({Field::txtParam23}));
        QCOMPARE(doc->cmbItem[2]->toolTip(), countMessage);
        QVERIFY(doc->cmbItem[2]->findChild<QWidget *>(QStringLiteral("exportProblemFrame")));
        // The same words as the export's own refusal.
        const ClassDocument *d = doc->document();
        QCOMPARE(perexport::problemMessages({d->record(), d->state(), d->lists()}),
                 (QStringList{countMessage, QStringLiteral("Damage Modifiers, Energy Damage: \"x\" is not a number")}));
        QTRY_COMPARE(preview->lstProblems->count(), 2);
        QCOMPARE(preview->lstProblems->item(0)->text(), countMessage);
        QVERIFY(!preview->lstProblems->isHidden());
        // The preview leaves out what cannot be written.
        QVERIFY(!preview->txtPreview->toPlainText().contains("param 07:"));
        QVERIFY(!preview->txtPreview->toPlainText().contains("param 23:"));

        // A click on a problem brings its page to the front with the focus in its field.
        doc->selectTab(4);
        const QRect r = preview->lstProblems->visualItemRect(preview->lstProblems->item(0));
        QTest::mouseClick(preview->lstProblems->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(doc->currentTab(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(doc->cmbItem[2]));

        // Mended, the marks go and the tooltips are the fields' own again.
        doc->cmbItem[2]->setCurrentIndex(1);
        doc->txtParam23->clear();
        QVERIFY(!doc->marks()->isMarked(item));
        QVERIFY(doc->cmbItem[2]->toolTip().isEmpty());
        QVERIFY(!doc->cmbItem[2]->findChild<QWidget *>(QStringLiteral("exportProblemFrame")));
        QTRY_VERIFY(preview->lstProblems->isHidden());
        QVERIFY(preview->txtPreview->toPlainText().contains("\nparam 07: "));
    }

    void previewMarksStayOnTheirLines()
    {
        // A class opened with a modifier; the name changed, then the modifier made no
        // number: its line goes, and the mark stays on the name's line.
        Run run;
        frmMain &w = run.start();
        w.mnuViewPreview->trigger();
        PersonalityPreview *preview = w.preview();
        QFile::remove(run.path("mod.qnf"));
        ClassRecord rec;
        rec.txtParam22 = QStringLiteral("1.5");
        rec.txtParam23 = QStringLiteral("2");
        DocState state = savedState(DocState(), run.path("mod.qnf"), "mod.qnf", AuthorInfo(), run.clock.at);
        testsupport::writeFile(run.path("mod.qnf"), mdlSaveQNF::classFileBytes(rec, state));
        QVERIFY(w.openClassFile(run.path("mod.qnf"), "mod.qnf"));
        frmDocument *doc = w.activeDocument();
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        QVERIFY(preview->changedLines().isEmpty());
        auto markedLines = [&] {
            QList<int> lines;
            for (const QTextEdit::ExtraSelection &s : preview->txtPreview->extraSelections())
                lines << s.cursor.blockNumber() + 1;
            return lines;
        };
        doc->txtClsName->setText(QStringLiteral("Sniper"));
        QTRY_COMPARE(markedLines(), QList<int>{16});
        doc->txtParam22->setText(QStringLiteral("1.5.5")); // a problem: its line is left out
        QTRY_VERIFY(!preview->txtPreview->toPlainText().contains("param 22"));
        QCOMPARE(preview->changedLines(), QList<int>{16});
        QCOMPARE(markedLines(), QList<int>{16});
        // A changed line after it, problems or not, and the clock moving: marked exactly.
        doc->txtParam23->setText(QStringLiteral("3"));
        run.clock.at = run.clock.at.addSecs(3600);
        w.updateClock();
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        const int line23 = int(preview->txtPreview->toPlainText().split('\n').indexOf("param 23: 3.00")) + 1;
        QCOMPARE(preview->changedLines(), (QList<int>{16, line23}));
        QCOMPARE(markedLines(), (QList<int>{16, line23}));

        // A pasted line break shows no bare line: the line it would break is left out, and
        // the author line before line 14 moves nothing that is marked.
        doc->document()->setText({Field::txtClsDesc, 0}, QStringLiteral("one\nparam 01: 124"));
        ClassDocument *d = doc->document();
        DocState st = d->state();
        st.LastAuthName = QStringLiteral("Jan\r\nparam 02: 11");
        d->setState(st);
        QTRY_VERIFY(!preview->txtPreview->toPlainText().contains("param 01"));
        QVERIFY(!preview->txtPreview->toPlainText().contains("param 02"));
        QTRY_COMPARE(preview->txtPreview->toPlainText(), exportText(doc, run.clock.at));
        QVERIFY(!preview->txtPreview->toPlainText().contains("Jan"));
        QCOMPARE(preview->txtPreview->document()->blockCount(),
                 int(ansi::decode(perexport::fileText({d->record(), d->state(), d->lists()}, run.clock.at)).count('\n')));
        const QStringList shown = preview->txtPreview->toPlainText().split('\n');
        QVERIFY(shown[12].startsWith("# Last Modified: ")); // one line up
        for (int line : markedLines())
            QVERIFY2(!shown[line - 1].startsWith("# Last Modified"), qPrintable(shown[line - 1]));
        QCOMPARE(markedLines(), preview->changedLines());
    }

    void typedChoicesAndWhatTheFileCannotHoldAreMarked()
    {
        Run run;
        frmMain &w = run.start();
        w.mnuViewPreview->trigger();
        PersonalityPreview *preview = w.preview();
        frmDocument *doc = w.activeDocument();
        doc->selectTab(1);
        doc->cmbItem[2]->setFocus();
        QTest::keyClicks(doc->cmbItem[2]->lineEdit(), "Fields");
        doc->txtNum[2]->setFocus();
        QTest::keyClicks(doc->txtNum[2], "5");
        const QString item = QStringLiteral("Inventory Number/Count Pairs, Group #3: 'Fields' is not an item of the list");
        QCOMPARE(doc->cmbItem[2]->toolTip(), item);
        QTRY_COMPARE(preview->lstProblems->count(), 1);
        QCOMPARE(preview->lstProblems->item(0)->text(), item);
        // The export says the same.
        run.prompts.files.push_back(run.path("x.per"));
        w.mnuExportPer->trigger();
        QVERIFY2(run.prompts.messages.last().text.endsWith(item), qPrintable(run.prompts.messages.last().text));

        // A rank typed past the list, a count the game would not get, a name the class file
        // cannot hold: marked, though the export goes on.
        doc->selectTab(4);
        doc->cmbFPVal[4]->setFocus();
        QTest::keyClicks(doc->cmbFPVal[4]->lineEdit(), "9");
        doc->cmbItem[2]->setCurrentIndex(10 + 1); // Energy Cells: its count as typed
        doc->txtNum[2]->setText(QStringLiteral("lots"));
        doc->txtClsName->setText(QStringLiteral("Null"));
        QVERIFY(doc->document()->exportProblems().isEmpty());
        QCOMPARE(doc->cmbFPVal[4]->toolTip(),
                 QStringLiteral("Force Powers, Force Pull: '9' is not a rank of the list (0 to 4); the power is left "
                                "out of the personality file, as for rank 0"));
        QCOMPARE(doc->txtNum[2]->toolTip(),
                 QStringLiteral("Inventory Number/Count Pairs, Group #3: the count \"lots\" is not a number; it is "
                                "exported as written"));
        QCOMPARE(doc->txtClsName->toolTip(),
                 QStringLiteral("General Info, Class Name: the class file cannot hold the text \"Null\": it is read "
                                "back as empty"));
        QVERIFY(doc->txtClsName->findChild<QWidget *>(QStringLiteral("exportProblemFrame")));
        QTRY_VERIFY(preview->lstProblems->isHidden());
        // Picked from the list, the rank is no typed text any more.
        doc->cmbFPVal[4]->setCurrentIndex(3);
        QVERIFY(!doc->marks()->isMarked({Field::cmbFPVal, 4}));

        // Saved: the file is written, and the user is told what it does not hold.
        const int before = int(run.prompts.messages.size());
        run.prompts.files.push_back(run.path("null.qnf"));
        w.mnuFileSaveAs->trigger();
        QVERIFY(QFile::exists(run.path("null.qnf")));
        QCOMPARE(run.prompts.messages.size(), before + 1);
        QCOMPARE(run.prompts.messages.last().text,
                 QStringLiteral("The class was saved to %1, but the class file does not hold everything the window "
                                "shows; opened again, the class will differ here:\n\nGeneral Info, Class Name: the "
                                "class file cannot hold the text \"Null\": it is read back as empty")
                     .arg(run.path("null.qnf")));
    }

    void saveKeepsTheWeaponsTheUserSees()
    {
        Run run;
        frmMain &w = run.start();
        // A class with a weapon list of its own, in an order of its own.
        QDir(run.dir.path()).mkdir("own");
        testsupport::writeFile(run.path("own/weap_cls.dat"),
                               "130,\"Lightsaber\"\r\n124,\"Thermal Detonator\"\r\n129,\"Concussion Rifle\"\r\n");
        ClassRecord rec;
        rec.cmbDefWeap = 1;  // Thermal Detonator
        rec.cmbItem[0] = 2;  // Concussion Rifle
        rec.txtNum[0] = QStringLiteral("2");
        rec.cmbItem[1] = 3 + 1; // Energy Cells
        rec.txtNum[1] = QStringLiteral("150");
        rec.cmbParam38 = 0;  // Lightsaber
        const QString cls = run.path("own/cls.qnf");
        DocState state = savedState(DocState(), cls, "cls.qnf", AuthorInfo(), run.clock.at);
        testsupport::writeFile(cls, mdlSaveQNF::classFileBytes(rec, state));
        QVERIFY(w.openClassFile(cls, "cls.qnf"));
        frmDocument *doc = w.activeDocument();
        auto shown = [](frmDocument *d) {
            return QStringList{d->cmbDefWeap->currentText(), d->cmbItem[0]->currentText(),
                               d->cmbItem[1]->currentText(), d->txtNum[1]->text(), d->cmbParam38->currentText()};
        };
        const QStringList seen{"Thermal Detonator", "Concussion Rifle", "Energy Cells", "150", "Lightsaber"};
        QCOMPARE(shown(doc), seen);

        // Save As where the program's list is read: the same weapons open again.
        run.prompts.files.push_back(run.path("plain.qnf"));
        w.mnuFileSaveAs->trigger();
        QVERIFY(w.openClassFile(run.path("plain.qnf"), "plain.qnf"));
        QCOMPARE(shown(w.activeDocument()), seen);
        QCOMPARE(w.activeDocument()->lblWeap->text(), QStringLiteral("weap.dat"));

        // An import into a new window, saved beside the class's own list.
        const QString per = run.path("cls.per");
        run.prompts.files.push_back(per);
        w.mnuExportPer->trigger();
        QVERIFY(w.importPersonalityFile(per));
        QCOMPARE(shown(w.activeDocument()), seen);
        const int before = int(run.prompts.messages.size());
        run.prompts.files.push_back(run.path("own/cls.qnf"));
        w.mnuFileSaveAs->trigger();
        QCOMPARE(run.prompts.messages.size(), before);
        QVERIFY(w.openClassFile(run.path("own/cls.qnf"), "cls.qnf"));
        QCOMPARE(shown(w.activeDocument()), seen);
        QCOMPARE(w.activeDocument()->lblWeap->text(), QStringLiteral("weap_cls.dat"));

        // A list that lacks a weapon: the user is told, the file holds no other weapon.
        QDir(run.dir.path()).mkdir("lacking");
        testsupport::writeFile(run.path("lacking/weap_cls.dat"), "124,\"Thermal Detonator\"\r\n");
        run.prompts.files.push_back(run.path("lacking/cls.qnf"));
        w.mnuFileSaveAs->trigger();
        QCOMPARE(run.prompts.messages.size(), before + 1);
        QVERIFY2(run.prompts.messages.last().text.contains(
                     "Inventory Number/Count Pairs, Group #1: weap_cls.dat has no weapon with the code 129 "
                     "(\"Concussion Rifle\"); the class file is written without it"),
                 qPrintable(run.prompts.messages.last().text));
        QVERIFY(w.openClassFile(run.path("lacking/cls.qnf"), "cls.qnf"));
        QCOMPARE(shown(w.activeDocument()),
                 (QStringList{"Thermal Detonator", "", "Energy Cells", "150", ""}));
    }

    void previewStateIsKept()
    {
        Run run;
        {
            frmMain &w = run.start();
            QVERIFY(!w.mnuViewPreview->isChecked());
            w.mnuViewPreview->trigger();
            w.close();
        }
        QCOMPARE(run.store->read(QStringLiteral("Settings"), QStringLiteral("PersonalityPreview")),
                 QStringLiteral("1"));
        QVERIFY(run.store->sync()); // as the program does when it ends
        run.main.reset();
        frmMain &again = run.start();
        QVERIFY(again.mnuViewPreview->isChecked());
        QVERIFY(again.preview()->isVisible());
        // Its own close box turns it off, and the menu follows.
        again.preview()->close();
        QVERIFY(!again.mnuViewPreview->isChecked());
    }
};

QTEST_MAIN(tst_Personality)
#include "tst_personality.moc"
