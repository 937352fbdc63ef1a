// SPDX-License-Identifier: GPL-3.0-or-later
#include "appinfo.h"
#include "clitool.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorlan-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(appinfo::kVersionFull));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return cli::run(QCoreApplication::arguments(), QCoreApplication::applicationDirPath(), out, err);
}
