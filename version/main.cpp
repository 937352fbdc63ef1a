// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkerlook.h"
#include "discs.h"
#include "messages.h"
#include "versiondialog.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Qt aborts with a long message about platform plugins when it finds no screen; without a
// graphical session the checker says so in one line instead. A platform chosen through the
// environment or -platform is left to Qt.
static bool graphicalSessionMissing(int argc, char **argv)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return false;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return false;
    return true;
#else
    (void)argc;
    (void)argv;
    return false;
#endif
}

int main(int argc, char *argv[])
{
    if (graphicalSessionMissing(argc, argv)) {
        std::fputs("quorlan-version: no graphical session (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "the version checker needs one. To try it without a screen: "
                   "xvfb-run -a quorlan-version\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("version"));
    QApplication::setWindowIcon(discs::programIcon());
    checkerlook::apply(app);
    MessageBoxes messages;
    VersionDialog dialog({QCoreApplication::applicationDirPath(), &messages});
    dialog.exec();
    return 0;
}
