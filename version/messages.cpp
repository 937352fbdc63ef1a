// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages.h"

void MessageBoxes::show(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QString::fromLatin1(kMessageTitle), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // names of files.dat and the disk, never markup
    box.exec();
}
