// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPushButton;

namespace buttonkeys {
// Enter on the button that has the focus presses it, as Space does. Qt gives Enter only to
// auto-default buttons, which the dialogs switch off where Enter in a text field must not
// press a button; a keyboard user would then find Enter on the focused button doing nothing,
// or pressing the dialog's default button instead.
void clickOnEnter(QPushButton *button);
}
