// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "prompts.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class frmMain;
class QProcessEnvironment;

// The start-up routine: settings, splash, main window, command-line class; runs the
// program and writes the settings back when the main window has closed.
int runQuorlan(int &argc, char **argv);

// The program's prompts. While it starts, the first message or file dialog closes the
// splash and shows the main window before it appears, so that it comes up over the main
// window: the splash stays above every other window (on Windows it is a topmost window),
// and a message under it would leave only the splash in view, as if the program hung.
class StartupPrompts : public Prompts {
public:
    explicit StartupPrompts(Prompts &inner) : m_inner(inner) {}

    // From now until started(), the first prompt closes `splash` and shows `main`.
    void starting(QWidget *splash, QWidget *main);
    void started();

    Answer message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override;
    std::optional<QString> fileDialog(QWidget *parent, const FileDialog &request) override;

private:
    void beforePrompt();

    Prompts &m_inner;
    QPointer<QWidget> m_splash;
    QPointer<QWidget> m_main;
};

// Start-up steps 7 to 9, with the splash on view: loads the main window (its messages over
// it, see StartupPrompts), closes the splash and shows the main window.
void loadAndShow(frmMain &main, QWidget &splash, StartupPrompts &prompts);

// Why the editor cannot show a window here, as one line, or empty. On X11 and Wayland
// systems a window needs DISPLAY or WAYLAND_DISPLAY, unless a platform is chosen (with
// QT_QPA_PLATFORM or -platform). Checked before the application object is made, which
// aborts the program when no platform can be opened.
QString displayMissing(const QStringList &arguments, const QProcessEnvironment &env);
