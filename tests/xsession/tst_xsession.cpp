// SPDX-License-Identifier: GPL-3.0-or-later
// The editor in a real X session (run by run-x.sh on a server of its own, with or without
// a window manager): which class window is active and holds the keyboard focus after a
// window opens and after modal dialogs close, and where the main window is placed and
// what place it writes back. The window manager activates, frames and places windows as
// no offscreen test can show.

#include "frmdocument.h"
#include "perpreview.h"
#include "programrun.h"
#include "qtprompts.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QFileDialog>
#include <QPushButton>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstring>
#include <memory>

namespace {

bool withWindowManager()
{
    return qEnvironmentVariable("QUORLAN_TEST_WM") != QLatin1String("none");
}

// The window the X server last gave the keyboard focus to. Qt may take a new modal dialog
// as active before the window manager has focused it; a dialog closed in that moment never
// had the focus, so nothing would hand it back to the window below.
class XFocusWatch : public QAbstractNativeEventFilter {
public:
    quint32 focused = 0;
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        // A FocusIn event (X protocol event 9) names its window in the four bytes at
        // offset 4; detail 5 (NotifyPointer) only says where the pointer is.
        const auto *event = static_cast<const unsigned char *>(message);
        if ((event[0] & 0x7f) == 9 && event[1] != 5)
            std::memcpy(&focused, event + 4, sizeof focused);
        return false;
    }
};

// Closes every modal dialog once the window manager has made it the active window, as a
// user would: the window manager then hands the activation back to the window below.
class ModalCloser : public QObject {
public:
    int closed = 0;
    ModalCloser()
    {
        qApp->installNativeEventFilter(&m_focus);
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Without a window manager nothing activates the dialog: close it once shown.
            const bool focused = modal->isActiveWindow() && m_focus.focused == modal->winId();
            if (withWindowManager() ? focused : modal->isVisible()) {
                if (auto *dlg = qobject_cast<QDialog *>(modal))
                    dlg->reject();
                else
                    modal->close();
                ++closed;
            }
        });
        m_timer.start();
    }
    ~ModalCloser() override { qApp->removeNativeEventFilter(&m_focus); }

private:
    XFocusWatch m_focus;
    QTimer m_timer;
};

// Scripted answers, each after a real modal dialog (with a text field, as a file dialog
// has) has been shown over the window and closed.
class ModalPrompts : public ScriptedPrompts {
public:
    Answer message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override
    {
        showModal(parent);
        return ScriptedPrompts::message(parent, text, title, icon, buttons);
    }
    std::optional<QString> fileDialog(QWidget *parent, const FileDialog &request) override
    {
        showModal(parent);
        return ScriptedPrompts::fileDialog(parent, request);
    }
    static void showModal(QWidget *parent)
    {
        QDialog dlg(parent);
        dlg.resize(300, 120);
        auto *name = new QLineEdit(&dlg);
        name->setFocus();
        dlg.exec();
    }
};

// Scripted messages, and the program's own file dialogs (QFileDialog with its own
// questions inside), which the test answers through their widgets.
class RealFileDialogs : public ScriptedPrompts {
public:
    std::optional<QString> fileDialog(QWidget *parent, const FileDialog &request) override
    {
        return m_real.fileDialog(parent, request);
    }

private:
    QtPrompts m_real;
};

// One run of the editor whose prompts show real modal dialogs, started as the program
// starts: load (with its warning), then show.
template <class Answers>
struct XRunWith : RunWith<Answers> {
    using RunWith<Answers>::RunWith;

    frmMain &start()
    {
        this->build();
        frmMain *w = this->main.get();
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("the main window was not shown");
        if (!withWindowManager())
            w->activateWindow(); // nothing else would
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the main window did not become active");
        return *w;
    }

    void writeIni(const QByteArray &bytes)
    {
        this->store.reset();
        if (!testsupport::writeFile(this->iniPath(), bytes))
            qWarning("could not write the settings");
        this->store = std::make_unique<IniSettingsStore>(this->iniPath());
    }

    QStringList placement()
    {
        this->store->sync();
        QSettings ini(this->iniPath(), QSettings::IniFormat);
        QStringList out;
        for (const char *key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
            out << ini.value(QStringLiteral("Settings/") + QLatin1String(key)).toString();
        return out;
    }
};
using XRun = XRunWith<ModalPrompts>;

// Messages at start, as the program shows them: the main window shown first (see
// StartupPrompts); what it was like while each was up is kept.
class ShownUnderMessages : public ScriptedPrompts {
public:
    QList<QRect> under; // the main window's outer rectangle while each message was up

    Answer message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override
    {
        if (QWidget *main = parent ? parent->window() : nullptr) {
            main->show();
            if (!QTest::qWaitForWindowExposed(main))
                qWarning("the main window was not shown under the message");
            QTest::qWait(300); // framed
            under << main->frameGeometry();
        }
        return ScriptedPrompts::message(parent, text, title, icon, buttons);
    }
};

// What is wrong with `doc` as the window the user works in, or nothing: it must be the
// active class window, named in the main caption, in the active main window, with the
// keyboard focus in its first field in tab order.
QString focusProblem(frmMain &w, frmDocument *doc)
{
    if (w.activeDocument() != doc)
        return QStringLiteral("another class window is active: %1")
            .arg(w.activeDocument() ? w.activeDocument()->windowTitle() : QStringLiteral("none"));
    // Without a window manager nothing gives the activation back after a dialog: what
    // counts there is where the focus goes once the main window is active again.
    if (withWindowManager() && QApplication::activeWindow() != &w)
        return QStringLiteral("the main window is not active");
    if (!w.caption().contains(doc->windowTitle()) && !w.caption().contains(doc->txtClsName->text()))
        return QStringLiteral("the main caption names another class: ") + w.caption();
    QWidget *focus = withWindowManager() ? QApplication::focusWidget() : w.focusWidget();
    if (focus != doc->txtParam00) // the first field in tab order
        return QStringLiteral("the focus is on %1 in %2")
            .arg(focus ? focus->objectName() : QStringLiteral("nothing"),
                 focus && focus->window() ? focus->window()->objectName() : QString());
    return QString();
}

// Waits for the window to settle as the user's one, then makes sure it stays so.
#define VERIFY_WORKS_IN(w, doc)                                                        \
    do {                                                                               \
        QTRY_COMPARE_WITH_TIMEOUT(focusProblem(w, doc), QString(), 5000);             \
        QTest::qWait(300);                                                             \
        QCOMPARE(focusProblem(w, doc), QString());                                     \
    } while (false)

} // namespace

class tst_XSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new window from every road is the user's window, also after modal dialogs have
    // come and gone over it.
    void newWindowIsActiveWithFocus_data()
    {
        QTest::addColumn<QString>("road");
        for (const char *road : {"new", "open", "recent", "command line", "drop", "import", "import drop"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }

    void newWindowIsActiveWithFocus()
    {
        QFETCH(QString, road);
        ModalCloser closer;
        XRun run;
        QString file = run.writeClass(QStringLiteral("q.qnf"), QStringLiteral("Quick"));
        if (road.startsWith(QLatin1String("import"))) {
            // A personality file with a line that cannot be taken over: its message comes
            // after the new window.
            file = run.path(QStringLiteral("q.per"));
            QVERIFY(testsupport::writeFile(file, "# Class Name: Quick\r\nversion 2\r\nparam 130: 1\r\n"));
        }
        if (road == QLatin1String("command line"))
            run.values.CommandLine = file;
        frmMain &w = run.start();
        frmDocument *doc = nullptr;
        if (road == QLatin1String("command line")) {
            doc = w.activeDocument();
            QVERIFY(doc && doc->txtClsName->text() == QLatin1String("Quick"));
        } else {
            // Work in a first class, in a field other than the first.
            frmDocument *first = w.activeDocument();
            QVERIFY(first);
            first->txtClsVers->setFocus(Qt::MouseFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), first->txtClsVers);
            if (road == QLatin1String("new")) {
                w.mnuFileNew_Click();
            } else if (road == QLatin1String("open")) {
                run.prompts.files.push_back(file);
                w.mnuFileOpen_Click();
            } else if (road == QLatin1String("import")) {
                run.prompts.files.push_back(file);
                w.mnuImportPer_Click();
            } else if (road == QLatin1String("recent")) {
                w.addRecentFile(file, QStringLiteral("q.qnf"));
                w.mnuFileMRU_Click(0);
            } else {
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(file)});
                QWidget *target = first->txtClsVers;
                const QPoint at = target->rect().center();
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target, &enter);
                QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target, &dropped);
            }
            QTRY_COMPARE(w.openDocuments().size(), 2);
            doc = w.openDocuments().last();
            QVERIFY(doc != first);
        }
        VERIFY_WORKS_IN(w, doc);

        // Typed text goes into the field.
        if (!withWindowManager())
            w.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), doc->txtParam00);
        const QString typedInto = doc->txtParam00->text();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QCOMPARE(doc->txtParam00->text(), typedInto + QLatin1Char('7'));

        // Modal dialogs over it: the about box, Options, Properties, the weapon list editor,
        // the file dialog of Open (cancelled), a message.
        const int before = closer.closed;
        w.mnuHelpAbout_Click();
        VERIFY_WORKS_IN(w, doc);
        w.mnuViewOptions_Click();
        VERIFY_WORKS_IN(w, doc);
        w.mnuFileProperties_Click();
        VERIFY_WORKS_IN(w, doc);
        w.mnuEditWeap_Click(); // the weapon list editor, or for a new class the word that it needs saving
        VERIFY_WORKS_IN(w, doc);
        w.mnuFileOpen_Click();
        VERIFY_WORKS_IN(w, doc);
        QVERIFY(w.openClassFile(run.path(QStringLiteral("missing.qnf")), QStringLiteral("missing.qnf")) == false);
        VERIFY_WORKS_IN(w, doc);
        QCOMPARE(closer.closed, before + 6);
    }

    // Save As onto a file that exists: the file dialog asks whether to replace it and, on
    // Yes, closes at once. The class window is the user's window again afterwards, with
    // the keyboard focus where it was.
    void saveAsOverAFileKeepsTheClassActive()
    {
        XRunWith<RealFileDialogs> run;
        const QString target = run.writeClass(QStringLiteral("over.qnf"));
        frmMain &w = run.start();
        frmDocument *doc = w.activeDocument();
        QVERIFY(doc);
        doc->txtClsName->setText(QStringLiteral("Changed"));
        doc->txtParam00->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), doc->txtParam00);

        // A few times over: the window manager loses the activation only now and then.
        for (int round = 1; round <= 8; ++round) {
        bool named = false, replaced = false;
        QTimer user;
        user.setInterval(20);
        connect(&user, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !(modal->isActiveWindow() || (!withWindowManager() && modal->isVisible())))
                return;
            if (auto *box = qobject_cast<QMessageBox *>(modal); box && !replaced) {
                // Yes from the keyboard, a moment after the question appeared.
                replaced = true;
                QTimer::singleShot(300, box, [box] { QTest::keyClick(box, Qt::Key_Y, Qt::AltModifier); });
            } else if (auto *dlg = qobject_cast<QFileDialog *>(modal); dlg && !named) {
                // Typed into its name field and Enter, as a user does.
                auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                named = true;
                name->setText(target);
                // Outside this timer's call: the question that Enter brings up runs its own
                // loop, in which this timer must fire again to answer it.
                QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
            }
        });
        user.start();
        w.mnuFileSaveAs_Click();
        user.stop();
        QVERIFY(named && replaced);
        QVERIFY(testsupport::readFile(target).contains("\r\nChanged\r\n"));
        VERIFY_WORKS_IN(w, doc);
        }
    }

    // The stored place is the window's outer rectangle: the window appears there, and a
    // start and shutdown without a move writes back the very values read, start after
    // start, also when "Set Author Info" is shown before the window.
    void placementUnchangedWithoutMove_data()
    {
        QTest::addColumn<bool>("warning");
        QTest::newRow("with the author warning") << true;
        QTest::newRow("without") << false;
    }

    void placementUnchangedWithoutMove()
    {
        QFETCH(bool, warning);
        ModalCloser closer;
        const QStringList stored{"1500", "1200", "9000", "7500"};
        XRun run(!warning);
        run.writeIni("[Settings]\r\nMainLeft=1500\r\nMainTop=1200\r\nMainWidth=9000\r\nMainHeight=7500\r\n");
        for (int start = 1; start <= 3; ++start) {
            frmMain &w = run.start();
            QTRY_COMPARE_WITH_TIMEOUT(w.frameGeometry(), QRect(100, 80, 600, 500), 5000);
            if (withWindowManager())
                QVERIFY2(w.frameGeometry() != w.geometry(), "the window manager framed nothing");
            QCOMPARE(closer.closed, warning ? start : 0);
            QVERIFY(w.close());
            run.main.reset();
            QCOMPARE(run.placement(), stored);
        }
        // Moved: the new outer rectangle is written.
        frmMain &w = run.start();
        QTRY_COMPARE_WITH_TIMEOUT(w.frameGeometry(), QRect(100, 80, 600, 500), 5000);
        if (!withWindowManager())
            QTest::qWait(2100); // the frame is waited for that long before the window is taken as placed
        const QRect moved = w.frameGeometry().translated(40, 30);
        w.move(moved.topLeft());
        QTRY_COMPARE_WITH_TIMEOUT(w.frameGeometry(), moved, 5000);
        QVERIFY(w.close());
        QCOMPARE(run.placement(), (QStringList{"2100", "1650", "9000", "7500"}));
    }

    // With no place stored, the first class window is whole in the main window, and so is
    // the preview beside it when it is on; within the screen, at the default top left.
    void firstWindowHoldsAClass_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("class window") << false;
        QTest::newRow("with the preview") << true;
    }

    void firstWindowHoldsAClass()
    {
        QFETCH(bool, preview);
        // The first start asks for the author's information: the window is shown under that
        // message, at the size it keeps once the class window is in it.
        XRunWith<ShownUnderMessages> run(false);
        run.writeIni(preview ? "[Settings]\r\nPersonalityPreview=1\r\n" : "");
        frmMain &w = run.start();
        QCOMPARE(run.prompts.under.size(), 1);
        QMdiSubWindow *sub = w.mdiArea()->subWindowList().value(0);
        QVERIFY(sub);
        QTRY_VERIFY_WITH_TIMEOUT(w.mdiArea()->viewport()->rect().contains(sub->geometry()), 5000);
        QTest::qWait(300);
        QVERIFY(w.mdiArea()->viewport()->rect().contains(sub->geometry()));
        QVERIFY(!w.mdiArea()->horizontalScrollBar()->isVisible());
        QVERIFY(!w.mdiArea()->verticalScrollBar()->isVisible());
        const QRect outer = w.frameGeometry();
        QCOMPARE(outer.topLeft(), QPoint(67, 67));
        QCOMPARE(run.prompts.under.value(0), outer);
        QVERIFY(w.screen()->availableGeometry().contains(outer));
        if (preview) {
            QVERIFY(w.preview()->isVisible());
            QVERIFY2(w.preview()->width() >= w.preview()->sizeHint().width(), qPrintable(QString::number(w.preview()->width())));
            auto *stops = w.preview()->findChild<QLabel *>(QStringLiteral("lblStops"));
            QVERIFY(stops);
            if (stops->isVisible())
                QVERIFY(stops->width() >= stops->sizeHint().width());
        }
        // What is written back is this place, and the next start keeps it as it is.
        QVERIFY(w.close());
        run.main.reset();
        const QStringList written = run.placement();
        QCOMPARE(written.value(2).toInt() / 15, outer.width());
    }

    // Turning the preview on where it leaves the class area narrower than a class window
    // grows the main window (within the screen, from where it is), whatever place was
    // stored; a maximized one stays as it is.
    void previewGrowsTheWindow_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("first size") << QByteArray() << false;
        QTest::newRow("stored place")
            << QByteArray("[Settings]\r\nMainLeft=1500\r\nMainTop=1500\r\nMainWidth=9000\r\nMainHeight=9000\r\n") << false;
        QTest::newRow("maximized") << QByteArray() << true;
    }

    void previewGrowsTheWindow()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, maximized);
        XRun run;
        run.writeIni(ini);
        frmMain &w = run.start();
        QMdiSubWindow *sub = w.mdiArea()->subWindowList().value(0);
        QVERIFY(sub);
        if (maximized) {
            w.showMaximized();
            QTRY_VERIFY(w.isMaximized());
        }
        QTest::qWait(300);
        const QRect before = w.frameGeometry();
        QVERIFY(!w.preview()->isVisible());
        w.mnuViewPreview_Click();
        QVERIFY(w.preview()->isVisible());
        if (maximized) {
            QTest::qWait(300);
            QVERIFY(w.isMaximized());
            QCOMPARE(w.frameGeometry(), before);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.mdiArea()->viewport()->width() >= sub->width(), 5000);
        QTest::qWait(300);
        QVERIFY2(w.mdiArea()->viewport()->width() >= sub->width(), qPrintable(QString::number(w.mdiArea()->viewport()->width())));
        QVERIFY(w.preview()->width() >= w.preview()->sizeHint().width());
        QCOMPARE(w.frameGeometry().topLeft(), before.topLeft());
        QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
    }

    // The preview remembered as on grows the window at start as turning it on does: a
    // stored place too narrow for a class window beside the preview is widened.
    void rememberedPreviewGrowsTheWindow()
    {
        XRun run;
        run.writeIni("[Settings]\r\nPersonalityPreview=1\r\nMainLeft=1500\r\nMainTop=1500\r\nMainWidth=9000\r\n"
                     "MainHeight=9000\r\n");
        frmMain &w = run.start();
        QMdiSubWindow *sub = w.mdiArea()->subWindowList().value(0);
        QVERIFY(sub);
        QVERIFY(w.preview()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(w.mdiArea()->viewport()->width() >= sub->width(), 5000);
        QTest::qWait(300);
        QVERIFY2(w.mdiArea()->viewport()->width() >= sub->width(), qPrintable(QString::number(w.mdiArea()->viewport()->width())));
        QVERIFY(w.preview()->width() >= w.preview()->sizeHint().width());
        QCOMPARE(w.frameGeometry().topLeft(), QPoint(100, 100));
        QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
    }

    // Stored places that no screen can show are brought onto the screen, and the place the
    // window really had is written back.
    void absurdPlacementIsClamped_data()
    {
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QRect>("expected"); // null: anywhere on the screen
        QTest::newRow("huge size") << QByteArray("MainLeft=1500\r\nMainTop=1200\r\nMainWidth=1e9\r\nMainHeight=1e9")
                                   << QRect();
        QTest::newRow("600000 twips") << QByteArray("MainWidth=600000\r\nMainHeight=600000") << QRect();
        QTest::newRow("far off every screen")
            << QByteArray("MainLeft=-99999999\r\nMainTop=-99999999\r\nMainWidth=9000\r\nMainHeight=7500")
            << QRect(0, 0, 600, 500);
        QTest::newRow("1e30") << QByteArray("MainLeft=1e30\r\nMainTop=1e30\r\nMainWidth=1e30\r\nMainHeight=1e30")
                              << QRect();
        QTest::newRow("1e30 and a width below nothing")
            << QByteArray("MainLeft=1e30\r\nMainTop=1e30\r\nMainWidth=-5000\r\nMainHeight=7500") << QRect();
        QTest::newRow("not numbers") << QByteArray("MainLeft=left\r\nMainTop=0x10\r\nMainWidth=nan\r\nMainHeight=")
                                     << QRect(67, 67, 433, 433);
    }

    void absurdPlacementIsClamped()
    {
        QFETCH(QByteArray, values);
        QFETCH(QRect, expected);
        XRun run;
        run.writeIni("[Settings]\r\n" + values + "\r\n");
        frmMain &w = run.start();
        const QRect screen = w.screen()->availableGeometry();
        if (!expected.isNull())
            QTRY_COMPARE_WITH_TIMEOUT(w.frameGeometry(), expected, 5000);
        QTest::qWait(200);
        const QRect outer = w.frameGeometry();
        QVERIFY2(screen.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height())));
        // Enough of the title bar to catch it, with the window menu at its left end.
        QVERIFY2(outer.width() >= 100, qPrintable(QString::number(outer.width())));
        QVERIFY(w.close());
        // What is written back is that rectangle, in twips (a stored value that gives the
        // same pixel is kept as it was).
        const QStringList written = run.placement();
        QRect back;
        QVERIFY(written.size() == 4);
        back.setRect(qRound(written[0].toDouble() / 15), qRound(written[1].toDouble() / 15),
                     qRound(written[2].toDouble() / 15), qRound(written[3].toDouble() / 15));
        QCOMPARE(back, outer);
    }
};

QTEST_MAIN(tst_XSession)
#include "tst_xsession.moc"
