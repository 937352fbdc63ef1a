// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace activation {

// Gives the activation, and with it the keyboard, back to `window` once a dialog over it
// has closed: a shown window that is not minimized.
void giveBack(QWidget *window);

// Makes `window`, just raised and asked to be activated (a file handed over to this
// program), the active window the keyboard goes to, also where the platform only raises it.
void takeKeyboard(QWidget *window);

// Gives the keyboard to `window` once a message of this program over it has closed, also
// where the platform believes it has the keyboard already (Wine, see takeKeyboard).
void holdAfterPrompt(QWidget *window);

} // namespace activation
