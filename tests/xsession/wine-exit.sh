#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Under Wine with a window manager (run by run-x.sh): File > Exit, chosen with the keyboard
# as a user does, ends the process itself, and with exit status 0. How long it lived after
# its window closed is reported: Wine's own processes of the prefix (explorer.exe, the
# services, wineserver) stay a second or two longer whatever program ran, and are not waited
# for. Usage: wine-exit.sh QUORLAN.EXE; WINEPREFIX and WINEPATH set by the caller.
exe=$1
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed (scripts/setup installs it)"; exit 1; }
export WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d'
key='HKCU\Software\VB and VBA Program Settings\Quorlan\AuthInfo'
wine reg add "$key" /v Name /d 'A user' /f >/dev/null 2>&1
wine reg add "$key" /v Email /d 'user@example.org' /f >/dev/null 2>&1
wine "$exe" >/dev/null 2>&1 &
pid=$!
trap 'kill -9 $pid 2>/dev/null; wineserver -k 2>/dev/null' EXIT
fail() { echo "FAIL: $1"; exit 1; }
ms() { echo $(( $(date +%s%N) / 1000000 )); }
main=; i=0
while [ -z "$main" ]; do
  i=$((i + 1)); [ $i -gt 600 ] && fail "the main window was not shown"; sleep 0.1
  main=$(xdotool search --onlyvisible --name '^Quorlan by ' 2>/dev/null | head -n1)
done
sleep 2
# Wine takes the keyboard once the window manager has handed it a click.
xdotool mousemove --window "$main" 300 400 click 1
sleep 1
xdotool key alt+f
sleep 1
xdotool key x
sent=$(ms)
closed=
# A generous bound: the process has ended long before it, or something keeps it alive.
while kill -0 $pid 2>/dev/null; do
  [ -z "$closed" ] && ! xwininfo -id "$main" 2>/dev/null | grep -q IsViewable && closed=$(ms)
  [ $(( $(ms) - sent )) -gt 15000 ] && fail "the process still runs 15 s after File > Exit"
  sleep 0.005
done
ended=$(ms)
wait $pid
rc=$?
trap 'wineserver -k 2>/dev/null' EXIT
[ -n "$closed" ] || closed=$ended
[ $rc -eq 0 ] || fail "the process ended with exit status $rc"
echo "PASS: File > Exit ends the process: its window closed $((closed - sent)) ms after Exit, the process $((ended - closed)) ms after that"
