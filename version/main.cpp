// SPDX-License-Identifier: GPL-3.0-or-later
#include "discs.h"
#include "messages.h"
#include "versiondialog.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("version"));
    QApplication::setWindowIcon(discs::programIcon());
    VersionDialog dialog({QCoreApplication::applicationDirPath(), messageBoxes()});
    dialog.exec();
    return 0;
}
