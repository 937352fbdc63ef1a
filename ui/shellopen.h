// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

class Prompts;
class QWidget;

// The desktop's "open" for links, as a seam: windows ask it and never open a link
// themselves.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool open(const QUrl &url) = 0;
};

// Opens links with the desktop's own programs (browser, mail program).
class DesktopShell : public Shell {
public:
    bool open(const QUrl &url) override;
};

// Opens a website named by a label. Only web addresses are opened; anything else is
// refused with a message that says so. A failure of the desktop is reported too.
void ShellOpen(QWidget *window, const QString &target, Shell &shell, Prompts &prompts);

// Opens a mail to `address` with `subject` (both encoded, so neither can add to the mail).
void SendMail(QWidget *window, const QString &address, const QString &subject, Shell &shell,
              Prompts &prompts);
