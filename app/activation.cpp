// SPDX-License-Identifier: GPL-3.0-or-later
#include "activation.h"

#include <QApplication>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace activation {

namespace {

#ifdef Q_OS_WIN
// Whether the program runs under Wine, which names itself in its ntdll.
bool underWine()
{
    static const bool wine = [] {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

// Wine does not ask the X window manager to activate a window it manages: a window Wine
// makes the foreground window may stay behind, or in front without the keyboard. A window
// mapped again is activated by the window manager, so the window is hidden and shown once,
// at once.
void mapAgain(QWidget *window)
{
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    ::ShowWindow(hwnd, SW_HIDE);
    ::ShowWindow(hwnd, SW_SHOW);
    ::SetForegroundWindow(hwnd);
}
#endif

} // namespace

void takeKeyboard(QWidget *window)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return;
#ifdef Q_OS_WIN
    if (underWine()) {
        // A dialog of this program that is open takes the keyboard, not the window below it.
        QWidget *modal = QApplication::activeModalWidget();
        mapAgain(modal && modal->isVisible() ? modal : window);
    }
#endif
}

void holdAfterPrompt(QWidget *window)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return;
#ifdef Q_OS_WIN
    // Under Wine the X window manager may give the keyboard to another program's window once
    // the message is gone, whatever Wine and Qt take for active.
    if (underWine() && !QApplication::activeModalWidget()) {
        mapAgain(window);
        return;
    }
#endif
    giveBack(window);
}

void giveBack(QWidget *window)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return;
#ifdef Q_OS_WIN
    // Windows activates the window below a dialog itself when the dialog closes, and Qt then
    // takes it for active. Under Wine the X window manager may meanwhile have given the
    // keyboard to a window of its own, while Wine still names ours the foreground window:
    // asking again for an activation Wine believes done changes nothing (see mapAgain).
    if (underWine() && window->isActiveWindow()) {
        mapAgain(window);
        return;
    }
#endif
    // The window manager, still handing the activation from a dialog's own question back to
    // the dialog, may leave no window active at all once the dialog is gone.
    if (!window->isActiveWindow())
        window->activateWindow();
}

} // namespace activation
