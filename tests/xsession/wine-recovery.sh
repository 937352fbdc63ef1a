#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Under Wine with a window manager (run by run-x.sh): changes of two classes kept for
# recovery are offered at the next start, started while another program has the keyboard.
# Each "Recover Class" question holds the keyboard, so the key pressed answers it, and the
# main window has the keyboard after the last one.
# Usage: wine-recovery.sh QUORLAN.EXE; WINEPREFIX and WINEPATH set by the caller.
exe=$1
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed (scripts/setup installs it)"; exit 1; }
export WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d'
key='HKCU\Software\VB and VBA Program Settings\Quorlan\AuthInfo'
wine reg add "$key" /v Name /d 'A user' /f >/dev/null 2>&1
wine reg add "$key" /v Email /d 'user@example.org' /f >/dev/null 2>&1
# Changes kept by an earlier run would be offered first: the test starts without any, and
# leaves none behind.
kept=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")/Quorlan/recovery
rm -rf "$kept"
other=
trap '[ -n "$other" ] && kill "$other" 2>/dev/null; wineserver -k 2>/dev/null; rm -rf "$kept"' EXIT
fail() { echo "FAIL: $1"; exit 1; }
window() {
  w=; i=0
  while [ -z "$w" ]; do
    i=$((i + 1)); [ $i -gt 600 ] && return 1; sleep 0.1
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
  done
  echo "$w"
}
gone() {
  i=0
  while xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; do
    i=$((i + 1)); [ $i -gt 100 ] && return 1; sleep 0.1
  done
}
focused() { xdotool getwindowname "$(xdotool getwindowfocus)" 2>/dev/null; }
keyboard_with() {
  i=0
  until focused | grep -q "$1"; do
    i=$((i + 1)); [ $i -gt 100 ] && return 1; sleep 0.1
  done
}

# Two classes typed into, kept for recovery, and the program gone without a word.
wine "$exe" >/dev/null 2>&1 &
main=$(window '^Quorlan by ') || fail "the main window was not shown"
sleep 2
xdotool mousemove --window "$main" 300 400 click 1
sleep 0.5
keyboard_with '^Quorlan by ' || fail "the main window did not get the keyboard"
xdotool type --delay 30 'first'
sleep 0.5
xdotool key ctrl+n
sleep 1
xdotool type --delay 30 'second'
sleep 6
wineserver -k
sleep 1

# Another program has the keyboard while the program starts again.
xmessage -name other -title 'Other program' 'Another program' >/dev/null 2>&1 &
other=$!
otherwin=$(window '^Other program$') || fail "the other program's window was not shown"
xdotool mousemove --window "$otherwin" 10 10 click 1
sleep 0.5
keyboard_with '^Other program$' || fail "the other program did not get the keyboard"
wine "$exe" >/dev/null 2>&1 &
for n in 1 2; do
  box=$(window '^Recover Class$') || fail "recovery question $n was not shown"
  keyboard_with '^Recover Class$' || fail "recovery question $n is shown, but the keyboard is with $(focused)"
  sleep 0.5
  xdotool key y
  gone "$box" || fail "Y did not answer recovery question $n"
  sleep 0.5
done
keyboard_with '^Quorlan by ' || fail "after the recovery questions the keyboard is with $(focused)"
echo "PASS: the recovery questions and the main window after them hold the keyboard"
