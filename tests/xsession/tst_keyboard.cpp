// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard in the editor's windows and dialogs, in a real X session (run-x.sh): what
// Alt with a letter does, where Tab goes, and where the focus is when a dialog opens.

#include "frmdocument.h"
#include "programrun.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A run of the editor, shown and active as the program starts it.
struct XRun : RunWith<ScriptedPrompts> {
    frmMain &startShown()
    {
        build();
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get()))
            qWarning("the main window was not shown");
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("the main window did not become active");
        return *main;
    }
};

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

} // namespace

class tst_Keyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
};

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
