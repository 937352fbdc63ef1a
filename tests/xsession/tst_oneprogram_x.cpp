// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, twice, in an X session with a window manager: the files of the second
// arrive in the first, which comes to the front, and the second ends at once. A program
// killed while it ran does not keep the next one from starting.

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The title of the window the window manager has made active, or empty.
QString activeTitle()
{
    const QString root = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("(0x[0-9a-f]+)")).match(root);
    if (!id.hasMatch() || id.captured(1) == QLatin1String("0x0"))
        return QString();
    const QString name = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id.captured(1), QStringLiteral("_NET_WM_NAME")});
    const QRegularExpressionMatch title = QRegularExpression(QStringLiteral("= \"(.*)\"")).match(name);
    return title.hasMatch() ? title.captured(1) : QString();
}

struct Session {
    QTemporaryDir dir;
    const QString program = QStringLiteral(QUORLAN_PROGRAM);

    Session()
    {
        // Author info set, so that no warning waits at start-up.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QDir().mkpath(config + QStringLiteral("/Quorlan"));
        testsupport::writeFile(config + QStringLiteral("/Quorlan/Quorlan.ini"),
                               "[AuthInfo]\nName=Kyle Katarn\nEmail=kyle@example.org\n");
        for (const char *name : {"first.qnf", "second one.qnf"})
            QFile::copy(QStringLiteral(QUORLAN_DATA_DIR "/samples/sniper.qnf"), dir.filePath(QLatin1String(name)));
    }

    std::unique_ptr<QProcess> start(const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        p->setWorkingDirectory(dir.path());
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(program, args);
        p->waitForStarted();
        return p;
    }
};

// Another program's window in front, as the user works elsewhere.
struct OtherWindow {
    QWidget w;
    OtherWindow()
    {
        w.setWindowTitle(QStringLiteral("Elsewhere"));
        w.resize(400, 300);
        w.show();
        w.activateWindow();
    }
    // Active, and every request of its own to become so handled (Qt sends one when the
    // window is mapped, which would take the activation back later).
    void settle()
    {
        QTRY_COMPARE_WITH_TIMEOUT(activeTitle(), QStringLiteral("Elsewhere"), 5000);
        QTest::qWait(500);
        QCOMPARE(activeTitle(), QStringLiteral("Elsewhere"));
    }
};

} // namespace

class tst_OneProgramX : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondProgramHandsOver()
    {
        Session s;
        auto first = s.start({QStringLiteral("first.qnf")});
        QTRY_VERIFY_WITH_TIMEOUT(activeTitle().contains(QStringLiteral("first.qnf")), 15000);

        OtherWindow other;
        other.settle();

        // A relative path, with a blank, from the second program's working folder.
        QElapsedTimer t;
        t.start();
        auto second = s.start({QStringLiteral("second one.qnf")});
        QVERIFY(second->waitForFinished(3000));
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(second->exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(activeTitle().contains(QStringLiteral("second one.qnf")), qPrintable(activeTitle()), 5000);
        QTRY_VERIFY(!other.w.isActiveWindow());

        // Without files: the running program only comes to the front.
        other.w.activateWindow();
        other.settle();
        auto third = s.start({});
        QVERIFY(third->waitForFinished(3000));
        QTRY_VERIFY2_WITH_TIMEOUT(activeTitle().contains(QStringLiteral("second one.qnf")), qPrintable(activeTitle()), 5000);

        // --new-instance: a program of its own, which does not end.
        auto own = s.start({QStringLiteral("--new-instance")});
        QVERIFY(!own->waitForFinished(1500));
        own->kill();
        own->waitForFinished();
        QVERIFY(first->state() == QProcess::Running);
        first->kill();
        first->waitForFinished();
    }

    // Killed: its socket and lock stay behind; the next program starts and takes them.
    void killedProgramDoesNotBlock()
    {
        Session s;
        auto first = s.start({QStringLiteral("first.qnf")});
        QTRY_VERIFY_WITH_TIMEOUT(activeTitle().contains(QStringLiteral("first.qnf")), 15000);
        ::kill(pid_t(first->processId()), SIGKILL);
        first->waitForFinished();

        auto next = s.start({});
        QVERIFY(!next->waitForFinished(1500)); // it runs, it did not hand over to the dead one
        QTRY_VERIFY_WITH_TIMEOUT(activeTitle().startsWith(QStringLiteral("Quorlan")), 15000);
        auto second = s.start({QStringLiteral("second one.qnf")});
        QVERIFY(second->waitForFinished(3000));
        QCOMPARE(second->exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(activeTitle().contains(QStringLiteral("second one.qnf")), qPrintable(activeTitle()), 5000);
        next->kill();
        next->waitForFinished();
    }
};

QTEST_MAIN(tst_OneProgramX)
#include "tst_oneprogram_x.moc"
