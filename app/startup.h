// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class frmMain;

// The one main window, from start-up until the program ends.
extern frmMain *MainWindow;

// The start-up routine: settings, splash, main window, command-line class; runs the
// program and writes the settings back when the main window has closed.
int runQuorlan(int &argc, char **argv);
