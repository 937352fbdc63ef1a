// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as the program runs it: the splash on view while the main window loads, and the
// messages of the load shown as real message boxes. Runs offscreen, in an X session with a
// window manager (tst_startup_x) and under Wine, where the splash is a topmost window.

#include "frmmain.h"
#include "frmsplash.h"
#include "helpwindow.h"
#include "programrun.h"
#include "qtprompts.h"
#include "settingsstore.h"
#include "startup.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// What was on view when a message box came up, and when it was active.
struct Seen {
    QString text;
    bool splashOnView = false;
    bool mainOnView = false;
    bool overMain = false;   // the box's parent is the main window and its centre lies on it
    bool boxActive = false;  // the box became the active window (so it is not hidden)
};

// Real message boxes (QtPrompts), each closed as soon as it is the active window.
class WatchedPrompts : public Prompts {
public:
    QWidget *splash = nullptr;
    QWidget *main = nullptr;
    QList<Seen> seen;

    Answer message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override
    {
        Seen s;
        s.text = text;
        s.splashOnView = splash && splash->isVisible();
        s.mainOnView = main && main->isVisible();
        QTimer poll;
        poll.setInterval(20);
        int tries = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // A window manager may still move the box after it became active: both are
            // waited for, five seconds at most.
            const bool active = box->isActiveWindow();
            const bool over = box->parentWidget() == main && main->frameGeometry().contains(box->frameGeometry().center());
            if ((!active || !over) && ++tries < 250)
                return;
            s.boxActive = active;
            s.overMain = over;
            box->done(QMessageBox::Ok);
        });
        poll.start();
        const Answer a = m_real.message(parent, text, title, icon, buttons);
        seen << s;
        return a;
    }
    std::optional<QString> fileDialog(QWidget *, const FileDialog &) override { return std::nullopt; }

private:
    QtPrompts m_real;
};

} // namespace

class tst_Startup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every message of the start comes up over the shown main window, with the splash gone:
    // the author warning, and a command-line class that cannot be read.
    void messagesOverTheMainWindow_data()
    {
        QTest::addColumn<bool>("author");
        QTest::addColumn<bool>("missingFile");
        QTest::addColumn<int>("count");
        QTest::newRow("no author") << false << false << 1;
        QTest::newRow("command-line file missing") << true << true << 1;
        QTest::newRow("both") << false << true << 2;
    }
    void messagesOverTheMainWindow()
    {
        QFETCH(bool, author);
        QFETCH(bool, missingFile);
        QFETCH(int, count);
        QTemporaryDir dir;
        IniSettingsStore store(dir.filePath(QStringLiteral("quorlan.ini")));
        FixedClock clock;
        NoShell shell;
        DocumentHelp help{QStringLiteral(QUORLAN_DATA_DIR)};
        ModuleValues values;
        if (author) {
            values.AuthInfoName = QStringLiteral("Kyle Katarn");
            values.AuthInfoEmail = QStringLiteral("kyle@example.org");
        }
        values.DefOpenDir = values.DefSaveDir = values.DefExtDir = dir.path();
        if (missingFile)
            values.CommandLine = QDir::toNativeSeparators(dir.filePath(QStringLiteral("gone.qnf")));

        WatchedPrompts watched;
        StartupPrompts prompts(watched);
        frmSplash splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        frmMain::Seams seams{&prompts, &store, &clock, &help, &shell, QStringLiteral(QUORLAN_DATA_DIR)};
        frmMain main(values, seams);
        watched.splash = &splash;
        watched.main = &main;
        loadAndShow(main, splash, prompts);

        QCOMPARE(watched.seen.size(), count);
        for (const Seen &s : watched.seen) {
            QVERIFY2(!s.splashOnView, qPrintable(s.text));
            QVERIFY2(s.mainOnView, qPrintable(s.text));
            QVERIFY2(s.boxActive, qPrintable(s.text));
            QVERIFY2(s.overMain, qPrintable(s.text));
        }
        if (!author)
            QCOMPARE(watched.seen.first().text, QString::fromLatin1(frmMain::kAuthorInfoMissing));
        QVERIFY(!splash.isVisible());
        QVERIFY(main.isVisible());
        QCOMPARE(main.openDocuments().size(), 1);
        // With no place stored, the first class window is whole in the window, also when a
        // message showed the window before the class was made.
        QMdiSubWindow *sub = main.mdiArea()->subWindowList().value(0);
        QVERIFY(sub);
        QTRY_VERIFY_WITH_TIMEOUT(main.mdiArea()->viewport()->rect().contains(sub->geometry()), 5000);
        QVERIFY(!main.mdiArea()->horizontalScrollBar()->isVisible());
        QVERIFY(!main.mdiArea()->verticalScrollBar()->isVisible());
    }
};

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
