// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellopen.h"

#include "links.h"
#include "prompts.h"

#include <QDesktopServices>

bool DesktopShell::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

namespace {

void openOrTell(QWidget *window, const QUrl &url, Shell &shell, Prompts &prompts)
{
    if (!shell.open(url))
        prompts.message(window,
                        QStringLiteral("No program on this computer opens \"%1\".")
                            .arg(url.toDisplayString()),
                        QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
}

} // namespace

void ShellOpen(QWidget *window, const QString &target, Shell &shell, Prompts &prompts)
{
    const auto url = links::webTarget(target);
    if (!url) {
        prompts.message(window,
                        QStringLiteral("\"%1\" is not a web address, so it is not opened.").arg(target),
                        QString(), Prompts::Icon::Exclamation, Prompts::Buttons::Ok);
        return;
    }
    openOrTell(window, *url, shell, prompts);
}

void SendMail(QWidget *window, const QString &address, const QString &subject, Shell &shell,
              Prompts &prompts)
{
    openOrTell(window, links::mailTarget(address, subject), shell, prompts);
}
