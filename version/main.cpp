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
    MessageBoxes messages;
    VersionDialog dialog({QCoreApplication::applicationDirPath(), &messages});
    dialog.exec();
    return 0;
}
