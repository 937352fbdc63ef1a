// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "activation.h"
#include "appinfo.h"
#include "appsettings.h"
#include "clock.h"
#include "frmmain.h"
#include "frmsplash.h"
#include "helpwindow.h"
#include "icons.h"
#include "oneprogram.h"
#include "recovery.h"
#include "qtprompts.h"
#include "settingsstore.h"
#include "shellopen.h"
#include "uistyle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <cstdio>

QString displayMissing(const QStringList &arguments, const QProcessEnvironment &env)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const auto set = [&env](const char *name) { return !env.value(QString::fromLatin1(name)).isEmpty(); };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM"))
        return QString();
    for (const QString &a : arguments.mid(1))
        if (a == QLatin1String("-platform") || a.startsWith(QLatin1String("-platform=")))
            return QString();
    return QStringLiteral("quorlan: no graphical session (DISPLAY and WAYLAND_DISPLAY are not set); "
                          "the editor needs one. To try it without a screen: xvfb-run -a quorlan");
#else
    Q_UNUSED(arguments);
    Q_UNUSED(env);
    return QString();
#endif
}

void StartupPrompts::starting(QWidget *splash, QWidget *main)
{
    m_splash = splash;
    m_main = main;
}

void StartupPrompts::started()
{
    m_splash = nullptr;
    m_main = nullptr;
}

void StartupPrompts::beforePrompt()
{
    if (m_splash)
        m_splash->close();
    if (m_main && !m_main->isVisible())
        m_main->show();
    started();
}

Prompts::Answer StartupPrompts::message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                                        Buttons buttons)
{
    QPointer<QWidget> main = m_main;
    beforePrompt();
    // Each message holds the keyboard while it is open, and the window it was over gets it
    // back after it. Under Wine the X window manager is never asked: a second question in a
    // row came up without the keyboard, which had gone back to another program with the
    // first, and the next key pressed went there (see activation::takeKeyboard).
    QPointer<QWidget> before = QApplication::activeWindow();
    if (!before && parent)
        before = parent->window();
    if (!before)
        before = main;
    // Posted now, it comes round once the message is shown, in the message's own loop.
    if (before)
        QTimer::singleShot(0, before, [before] { activation::takeKeyboard(before); });
    const Answer answer = m_inner.message(parent, text, title, icon, buttons);
    activation::holdAfterPrompt(before);
    return answer;
}

std::optional<QString> StartupPrompts::fileDialog(QWidget *parent, const FileDialog &request)
{
    beforePrompt();
    return m_inner.fileDialog(parent, request);
}

void loadAndShow(frmMain &main, QWidget &splash, StartupPrompts &prompts)
{
    prompts.starting(&splash, &main);
    main.load();
    prompts.started();
    splash.close();
    main.show();
}

int runQuorlan(int &argc, char **argv)
{
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const QString missing = displayMissing(arguments, QProcessEnvironment::systemEnvironment());
        if (!missing.isEmpty()) {
            std::fprintf(stderr, "%s\n", missing.toLocal8Bit().constData());
            return 1;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(appinfo::kAppName));
    QApplication::setOrganizationName(QString::fromLatin1(appinfo::kAppName));
    QApplication::setApplicationVersion(QString::fromLatin1(appinfo::kVersionFull));
    QApplication::setWindowIcon(icons::appIcon());
    uistyle::apply(app);

    const QString programDir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    UserSettingsStore store;
    SystemClock clock;
    QtPrompts qtPrompts;
    StartupPrompts prompts(qtPrompts);
    DocumentHelp help(programDir);
    DesktopShell shell;

    ModuleValues values =
        appsettings::readModuleValues(store, appsettings::defaultFolder(programDir, appsettings::documentsFolder()));
    // Files given while a program runs for this user and session go to it, which opens
    // them; this one ends. --new-instance starts a program of its own.
    QStringList arguments = QCoreApplication::arguments();
    const bool ownProgram = arguments.removeAll(QLatin1String(oneprogram::kNewInstance)) > 0;
    const QStringList files = oneprogram::givenFiles(arguments.mid(1), QDir::currentPath());
    oneprogram::Channel channel;
    channel.hold(true);
    if (!ownProgram) {
        const QString name = oneprogram::channelName();
        if (oneprogram::sendToRunning(name, files))
            return 0;
        // Two programs started at once: the one that did not get the channel hands over
        // once the other listens.
        if (!channel.listen(name)) {
            const QDeadlineTimer deadline(700);
            while (!deadline.hasExpired()) {
                if (oneprogram::sendToRunning(name, files, int(std::max<qint64>(deadline.remainingTime(), 1))))
                    return 0;
                QThread::msleep(50);
            }
        }
    }
    values.CommandLine = files.size() > 1 ? files.first() : appsettings::commandLineText(arguments);

    frmSplash splash;
    splash.show();
    splash.repaint();
    QCoreApplication::processEvents();

    recovery::Store kept(recovery::defaultFolder());
    frmMain::Seams seams{&prompts, &store, &clock, &help, &shell, programDir, &kept};
    frmMain main(values, seams);
    loadAndShow(main, splash, prompts);
    main.offerRecovery();
    if (files.size() > 1)
        main.openGivenFiles(files.mid(1));
    QObject::connect(&channel, &oneprogram::Channel::filesArrived, &main, [&main](const QStringList &paths) {
        main.openGivenFiles(paths);
        main.comeToFront();
    });
    channel.hold(false);
    // For the start-up benchmark: with QUORLAN_BENCH_EXIT_WHEN_IDLE set, the program writes
    // "idle <monotonic clock in ns>" to standard output as soon as its event loop is first
    // idle after the main window appeared, and quits.
    if (qEnvironmentVariableIsSet("QUORLAN_BENCH_EXIT_WHEN_IDLE"))
        QTimer::singleShot(0, &app, [] {
            std::printf("idle %lld\n", qlonglong(QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs()));
            std::fflush(stdout);
            QCoreApplication::quit();
        });

    const int rc = QApplication::exec();
    if (const Status synced = store.sync(); !synced)
        prompts.message(nullptr, synced.problem().reason + QStringLiteral("\n\nYour settings of this run were not kept."),
                        QString(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
    return rc;
}
