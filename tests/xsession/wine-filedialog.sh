#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Under Wine with a window manager (run by run-x.sh): after a file dialog is cancelled, the
# keyboard is the main window's again. Alt+F must open the File menu, a window of its own.
# Usage: wine-filedialog.sh QUORLAN.EXE; WINEPREFIX and WINEPATH set by the caller.
exe=$1
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed (scripts/setup installs it)"; exit 1; }
export WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d'
key='HKCU\Software\VB and VBA Program Settings\Quorlan\AuthInfo'
wine reg add "$key" /v Name /d 'A user' /f >/dev/null 2>&1
wine reg add "$key" /v Email /d 'user@example.org' /f >/dev/null 2>&1
wine "$exe" >/dev/null 2>&1 &
trap 'wineserver -k 2>/dev/null' EXIT
fail() { echo "FAIL: $1"; exit 1; }
# Asked again and again rather than with --sync, which stops at a window gone meanwhile.
main=; i=0
while [ -z "$main" ]; do
  i=$((i + 1)); [ $i -gt 600 ] && fail "the main window was not shown"; sleep 0.1
  main=$(xdotool search --onlyvisible --name '^Quorlan by ' 2>/dev/null | head -n1)
done
sleep 2
# Wine takes the keyboard once the window manager has handed it a click.
xdotool mousemove --window "$main" 300 400 click 1
sleep 1
xdotool key ctrl+o
i=0
until [ "$(xdotool getwindowfocus)" != "$main" ]; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "Ctrl+O showed no file dialog"; sleep 0.1
done
sleep 1
dialog=$(xdotool getwindowfocus)
xdotool mousemove --window "$dialog" 300 200 click 1
sleep 0.5
xdotool key Escape
i=0
while xdotool getwindowname "$dialog" >/dev/null 2>&1 && xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "Escape did not close the file dialog"; sleep 0.1
done
sleep 1.5
before=$(xdotool search --onlyvisible --name '' | wc -l)
xdotool key alt+f
sleep 1.5
after=$(xdotool search --onlyvisible --name '' | wc -l)
[ "$after" -gt "$before" ] \
  || fail "Alt+F after the cancelled file dialog opened no menu (the keyboard is with $(xdotool getwindowname "$(xdotool getwindowfocus)" 2>/dev/null))"
echo "PASS: the keyboard is the main window's after a file dialog"
