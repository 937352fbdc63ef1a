#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Under Wine with a window manager (run by run-x.sh): a file handed to the running program
# brings it to the front with the keyboard, from behind another Wine program (Notepad) and
# from behind a window of the X session; and a program started with --new-instance gets
# the keyboard for its own message, not the first program.
# Usage: wine-handover.sh QUORLAN.EXE CLASS.qnf; WINEPREFIX and WINEPATH set by the caller.
exe=$1 class=$2
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed (scripts/setup installs it)"; exit 1; }
export WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d'
key='HKCU\Software\VB and VBA Program Settings\Quorlan\AuthInfo'
wine reg add "$key" /v Name /d 'A user' /f >/dev/null 2>&1
wine reg add "$key" /v Email /d 'user@example.org' /f >/dev/null 2>&1
work=$(mktemp -d)
other=
trap '[ -n "$other" ] && kill "$other" 2>/dev/null; wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
cp "$class" "$work/one.qnf"; cp "$class" "$work/two.qnf"
fail() { echo "FAIL: $1"; exit 1; }
# The first visible window whose name matches, waited for up to 60 s.
window() {
  w=; i=0
  while [ -z "$w" ]; do
    i=$((i + 1)); [ $i -gt 600 ] && return 1; sleep 0.1
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
  done
  echo "$w"
}
focused() { xdotool getwindowname "$(xdotool getwindowfocus)" 2>/dev/null; }
# Waits up to 10 s for the keyboard to be with a window whose name matches.
keyboard_with() {
  i=0
  until focused | grep -q "$1"; do
    i=$((i + 1)); [ $i -gt 100 ] && return 1; sleep 0.1
  done
}

wine "$exe" >/dev/null 2>&1 &
main=$(window '^Quorlan by ') || fail "the main window was not shown"
sleep 2

# Notepad in front, with the keyboard.
wine notepad >/dev/null 2>&1 &
notepad=$(window 'Notepad') || fail "Notepad was not shown"
sleep 1
xdotool mousemove --window "$notepad" 100 100 click 1
sleep 0.5
keyboard_with 'Notepad' || fail "Notepad did not get the keyboard"
wine "$exe" "$(winepath -w "$work/one.qnf")" >/dev/null 2>&1
keyboard_with '^Quorlan by .*one' \
  || fail "after a file handed over from behind Notepad the keyboard is with $(focused)"

# A window of the X session in front, with the keyboard.
xmessage -name other -title 'Other program' 'Another program' >/dev/null 2>&1 &
other=$!
otherwin=$(window '^Other program$') || fail "the other program's window was not shown"
xdotool mousemove --window "$otherwin" 10 10 click 1
sleep 0.5
keyboard_with '^Other program$' || fail "the other program did not get the keyboard"
wine "$exe" "$(winepath -w "$work/two.qnf")" >/dev/null 2>&1
keyboard_with '^Quorlan by .*two' \
  || fail "after a file handed over from behind a program of the X session the keyboard is with $(focused)"

# A program of its own, started while the first one has the keyboard and is being used,
# asking for the author's information first: the keyboard is with its message.
xdotool mousemove --window "$main" 300 400 click 1
sleep 0.5
keyboard_with '^Quorlan by ' || fail "the first program did not get the keyboard back"
xdotool key Tab Tab
wine reg delete "$key" /f >/dev/null 2>&1
wine "$exe" --new-instance >/dev/null 2>&1 &
box=$(window '^Set Author Info$') || fail "the second program's message was not shown"
keyboard_with '^Set Author Info$' \
  || fail "the second program's message is shown, but the keyboard is with $(focused)"
sleep 1
# Wine hands keys to the window it takes for the foreground one, whichever the X server
# gave them to: Enter must close the message.
xdotool key Return
i=0
while xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; do
  i=$((i + 1)); [ $i -gt 50 ] && fail "Enter did not close the second program's message"; sleep 0.1
done
echo "PASS: the keyboard follows a hand-over and a program of its own"
