#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in an X session with a window manager (run by run-x.sh), driven from
# outside as a user would: the author is set in View > Options and a file is opened (handed
# over by a second program); the program is then killed (SIGKILL), so it writes nothing at
# its end. The settings hold the author and the recent file, and the next start does not
# ask for the author.
# Usage: killed-keeps-settings.sh PROGRAM CLASS.qnf. A PROGRAM ending in .exe runs under
# Wine (WINEPREFIX and WINEPATH set by the caller) with the settings in the registry; else
# the settings are an INI file in a configuration folder of the test's own.
exe=$1
sample=$2
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed (scripts/setup installs it)"; exit 1; }
tmp=$(mktemp -d) || exit 1
pid=
fail() { echo "FAIL: $1"; exit 1; }
mkdir -p "$tmp/classes"
cp "$sample" "$tmp/classes/mine.qnf"
case "$exe" in
  *.exe)
    wine=wine
    export WINEDEBUG=-all WINEDLLOVERRIDES='winemenubuilder.exe=d;mscoree=d;mshtml=d'
    key='HKCU\Software\VB and VBA Program Settings\Quorlan'
    wine reg delete "$key" /f >/dev/null 2>&1
    file="Z:$(printf '%s' "$tmp/classes/mine.qnf" | tr / '\\')"
    # stored SECTION NAME: the value as the registry holds it.
    stored() {
      wine reg query "$key\\$1" /v "$2" 2>/dev/null | tr -d '\r' \
        | sed -n "s/^[[:space:]]*$2[[:space:]]*REG_SZ[[:space:]]*//p"
    }
    trap 'kill -9 $pid 2>/dev/null; wineserver -k 2>/dev/null; rm -rf "$tmp"' EXIT
    ;;
  *)
    wine=
    export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    file="$tmp/classes/mine.qnf"
    ini="$XDG_CONFIG_HOME/Quorlan/Quorlan.ini"
    stored() {
      [ -f "$ini" ] || return 0
      tr -d '\r' < "$ini" | awk -v s="[$1]" -v k="$2=" \
        '/^\[/ { in_s = ($0 == s) } in_s && index($0, k) == 1 { print substr($0, length(k) + 1) }'
    }
    trap 'kill -9 $pid 2>/dev/null; rm -rf "$tmp"' EXIT
    ;;
esac

# The first window of the program whose title matches, waited for.
window() {
  w=; i=0
  while [ -z "$w" ]; do
    i=$((i + 1)); [ $i -gt 600 ] && return 1; sleep 0.1
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
  done
  echo "$w"
}
gone() { # gone WINDOW: waits until it is no longer on view
  i=0
  while xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; do
    i=$((i + 1)); [ $i -gt 100 ] && return 1; sleep 0.1
  done
}

$wine "$exe" >/dev/null 2>&1 &
pid=$!
# Without settings the program first asks for the author.
box=$(window '^Set Author Info$') || fail "no author warning at the first start"
sleep 1
xdotool mousemove --window "$box" 20 20 click 1
sleep 0.5
xdotool key Return
gone "$box" || fail "the author warning did not close"
main=$(window '^Quorlan by ') || fail "the main window was not shown"
sleep 1
xdotool mousemove --window "$main" 300 400 click 1
sleep 0.5
xdotool key alt+v
sleep 0.5
xdotool key o
options=$(window '^Options$') || fail "View > Options showed no dialog"
sleep 1
xdotool key ctrl+a
xdotool type --delay 20 'Jan Ors'
xdotool key Tab ctrl+a
xdotool type --delay 20 'jan@example.org'
xdotool key Return
gone "$options" || fail "Enter did not close the Options"

# A file opened: a second program hands it to this one.
$wine "$exe" "$file" >/dev/null 2>&1 || fail "the second program did not hand its file over"
i=0
until xdotool getwindowname "$main" 2>/dev/null | grep -q 'mine\.qnf'; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "the file handed over was not opened"; sleep 0.1
done
# Written once the command is done: waited for, as the program is not told to write.
i=0
until [ "$(stored AuthInfo Name)" = "Jan Ors" ] && stored MRU 1 | grep -q '^mine\.qnf:.*mine\.qnf$'; do
  i=$((i + 1)); [ $i -gt 100 ] && fail "the author and the recent file are not in the settings while the program runs"
  sleep 0.1
done

kill -9 $pid
wait $pid 2>/dev/null
pid=
[ "$(stored AuthInfo Name)" = "Jan Ors" ] || fail "the author is not kept after the kill"
[ "$(stored AuthInfo Email)" = "jan@example.org" ] || fail "the e-mail address is not kept after the kill"
stored MRU 1 | grep -q '^mine\.qnf:.*mine\.qnf$' || fail "the recent file is not kept after the kill"

# The next start has the author: no warning, only the main window.
$wine "$exe" >/dev/null 2>&1 &
pid=$!
window '^Quorlan by ' >/dev/null || fail "the main window was not shown at the next start"
sleep 2
[ -z "$(xdotool search --onlyvisible --name '^Set Author Info$' 2>/dev/null)" ] \
  || fail "the next start asks for the author again"
echo "PASS: the author and the recent file are kept by a program that was killed"
