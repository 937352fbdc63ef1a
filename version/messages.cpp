// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages.h"

void MessageBoxes::show(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    // A message about files.dat comes while the dialog is being set up, before it is on
    // the screen: centred over a window not yet placed, the box would land in a corner.
    // Without an owner on the screen it is centred on the screen, where the dialog comes.
    if (parent && !parent->isVisible())
        parent = nullptr;
    QMessageBox box(icon, QString::fromLatin1(kMessageTitle), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // names of files.dat and the disk, never markup
    // The checker's own font: on Windows a message box takes the system's message font,
    // which under Wine is a serif face.
    if (parent)
        box.setFont(parent->font());
    box.exec();
}
