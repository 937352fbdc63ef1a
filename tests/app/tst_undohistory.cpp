// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Undo and Redo as the user meets them: the keys from a class field, the names in
// the menu, the active class only, and dialogs that keep Ctrl+Z for their own fields.

#include "frmdocument.h"
#include "frmmain.h"
#include "programrun.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

using Run = RunWith<>;

class tst_UndoHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Typing in a class text field and Ctrl+Z takes the typing back; the menu names the
    // step; both redo keys bring it again. Back at the state it was saved in, the class is
    // unmodified.
    void keysInAClassField()
    {
        Run run;
        frmMain &w = run.start();
        QTRY_VERIFY(w.activeDocument());
        frmDocument *doc = w.activeDocument();
        QLineEdit *name = doc->txtClsName;
        name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QVERIFY(!w.mnuEditUndo->isEnabled());
        QCOMPARE(w.mnuEditUndo->text(), QStringLiteral("&Undo"));
        QTest::keyClicks(name, QStringLiteral("Sniper"));
        QVERIFY(doc->document()->isModified());
        QVERIFY(w.mnuEditUndo->isEnabled());
        QCOMPARE(w.mnuEditUndo->text(), QStringLiteral("&Undo Typing in Class Name"));

        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(name->text(), QString());
        QVERIFY(!doc->document()->isModified());
        QCOMPARE(w.mnuEditRedo->text(), QStringLiteral("&Redo Typing in Class Name"));
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(name->text(), QStringLiteral("Sniper"));
        QVERIFY(doc->document()->isModified());
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(name->text(), QStringLiteral("Sniper"));

        // Nothing left to undo: Ctrl+Z does nothing, not the field's own undo.
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(name->text(), QString());
        QCOMPARE(doc->document()->undoStack()->index(), 0);

        // From a choice's edit box too.
        QTest::keyClicks(name, QStringLiteral("X"));
        QComboBox *weapon = doc->cmbDefWeap;
        weapon->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), weapon);
        QTest::keyClick(weapon, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(name->text(), QString());
    }

    // Undo acts on the active class; each class has its own history.
    void eachClassItsOwn()
    {
        Run run;
        frmMain &w = run.start();
        QTRY_VERIFY(w.activeDocument());
        frmDocument *first = w.activeDocument();
        first->txtClsName->setText(QStringLiteral("First"));
        w.mnuFileNew_Click();
        QTRY_VERIFY(w.activeDocument() && w.activeDocument() != first);
        frmDocument *second = w.activeDocument();
        QVERIFY(!w.mnuEditUndo->isEnabled());
        second->txtClsVers->setText(QStringLiteral("2"));
        QCOMPARE(w.mnuEditUndo->text(), QStringLiteral("&Undo Typing in Class Version"));
        w.mnuEditUndo_Click();
        QCOMPARE(second->txtClsVers->text(), QString());
        QCOMPARE(first->txtClsName->text(), QStringLiteral("First"));
        w.mdiArea()->setActiveSubWindow(w.mdiArea()->subWindowList().first());
        QTRY_COMPARE(w.activeDocument(), first);
        QCOMPARE(w.mnuEditUndo->text(), QStringLiteral("&Undo Typing in Class Name"));
        w.mnuEditUndo_Click();
        QCOMPARE(first->txtClsName->text(), QString());
    }

    // A dialog's own fields keep Ctrl+Z for themselves.
    void dialogsKeepTheirOwn()
    {
        Run run;
        frmMain &w = run.start();
        QTRY_VERIFY(w.activeDocument());
        frmDocument *doc = w.activeDocument();
        doc->txtClsName->setText(QStringLiteral("Kept"));
        QDialog dlg(&w);
        auto *field = new QLineEdit(&dlg);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QString());
        QCOMPARE(doc->txtClsName->text(), QStringLiteral("Kept"));
    }
};

QTEST_MAIN(tst_UndoHistory)
#include "tst_undohistory.moc"
