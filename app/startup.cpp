// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "appinfo.h"
#include "appsettings.h"
#include "clock.h"
#include "frmmain.h"
#include "frmsplash.h"
#include "helpwindow.h"
#include "icons.h"
#include "qtprompts.h"
#include "settingsstore.h"
#include "shellopen.h"
#include "uistyle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTimer>

#include <cstdio>

frmMain *MainWindow = nullptr;

int runQuorlan(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(appinfo::kAppName));
    QApplication::setOrganizationName(QString::fromLatin1(appinfo::kAppName));
    QApplication::setApplicationVersion(QString::fromLatin1(appinfo::kVersionFull));
    QApplication::setWindowIcon(icons::appIcon());
    uistyle::apply(app);

    const QString programDir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    UserSettingsStore store;
    SystemClock clock;
    QtPrompts prompts;
    DocumentHelp help(programDir);
    DesktopShell shell;

    ModuleValues values = appsettings::readModuleValues(store, programDir);
    values.CommandLine = appsettings::commandLineText(QCoreApplication::arguments());

    frmSplash splash;
    splash.show();
    splash.repaint();
    QCoreApplication::processEvents();

    frmMain::Seams seams{&prompts, &store, &clock, &help, &shell, programDir};
    frmMain main(values, seams);
    MainWindow = &main;
    main.load();
    splash.close();
    main.show();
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
    MainWindow = nullptr;
    if (std::optional<QString> failed = store.sync())
        prompts.message(nullptr, *failed + QStringLiteral("\n\nYour settings of this run were not kept."),
                        QString(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
    return rc;
}
