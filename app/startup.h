// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class frmMain;
class QProcessEnvironment;

// The one main window, from start-up until the program ends.
extern frmMain *MainWindow;

// The start-up routine: settings, splash, main window, command-line class; runs the
// program and writes the settings back when the main window has closed.
int runQuorlan(int &argc, char **argv);

// Why the editor cannot show a window here, as one line, or empty. On X11 and Wayland
// systems a window needs DISPLAY or WAYLAND_DISPLAY, unless a platform is chosen (with
// QT_QPA_PLATFORM or -platform). Checked before the application object is made, which
// aborts the program when no platform can be opened.
QString displayMissing(const QStringList &arguments, const QProcessEnvironment &env);
