// SPDX-License-Identifier: GPL-3.0-or-later
#include "appinfo.h"
#include "clitool.h"
#include "consoleout.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
#if defined(Q_OS_UNIX)
    // Every local time (a class's dates) goes through the C library, which without TZ looks
    // at /etc/localtime again on each conversion to see whether it changed. One run takes
    // the zone once, as it was when the run started: ":/etc/localtime" names that same
    // zone, and Qt reads it as the system's own.
    if (!std::getenv("TZ"))
        ::setenv("TZ", ":/etc/localtime", 0);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorlan-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(appinfo::kVersionFull));
    const auto outDevice = console::standardStream(stdout);
    const auto errDevice = console::standardStream(stderr);
    QTextStream out(outDevice.get());
    QTextStream err(errDevice.get());
    return cli::run(QCoreApplication::arguments(), QCoreApplication::applicationDirPath(), out, err);
}
