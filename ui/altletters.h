// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Alt with a letter is an access key, never text. Where no menu or caption of the window
// has that access key, Qt hands the key to the focused widget, and text fields type the
// letter (Alt+A over a selected name replaced it with "a"). Once installed, such a key does
// nothing in any window of the program. AltGr (Ctrl+Alt on Windows) still types.
namespace altletters {
void install();
}
