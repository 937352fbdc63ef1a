#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test program in an X session of its own: a new Xvfb server on a free display
# number, and a window manager (openbox) unless --no-wm is given. Activation, focus and
# window placement behave there as on a desktop, which the offscreen platform cannot show.
# Usage: run-x.sh [--no-wm] PROGRAM [ARGS...]; QUORLAN_TEST_SCREEN=WIDTHxHEIGHT sets the
# screen's size (1280x1024).
wm=openbox
if [ "${1:-}" = "--no-wm" ]; then wm=; shift; fi
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed (scripts/setup installs it)"; exit 1; }
if [ -n "$wm" ] && ! command -v "$wm" >/dev/null 2>&1; then
  echo "$wm is not installed (scripts/setup installs it)"; exit 1
fi
tmp=$(mktemp -d) || exit 1
xvfb=; wmpid=
cleanup() {
  [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

# The server picks a free display number itself and writes it to the pipe.
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 "${QUORLAN_TEST_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$tmp/displayfd" \
  >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
read -r number <"$tmp/displayfd" || { echo "Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
DISPLAY=:$number
export DISPLAY
unset WAYLAND_DISPLAY

if [ -n "$wm" ]; then
  mkdir -p "$tmp/home/.config"
  HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" "$wm" >"$tmp/wm.log" 2>&1 &
  wmpid=$!
  # Ready once it has named itself on the root window.
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$wmpid" 2>/dev/null; then
      echo "the window manager did not start"; cat "$tmp/wm.log"; exit 1
    fi
    sleep 0.1
  done
fi

# Under AddressSanitizer: the X keyboard library reads its strings with strndup() from
# buffers that are not NUL-terminated, which is allowed but which strict string checks
# report. The program's own string handling is checked by the other tests.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  export ASAN_OPTIONS
fi

QT_QPA_PLATFORM=xcb "$@"
rc=$?
exit $rc
