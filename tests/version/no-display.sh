#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The version checker started without a graphical session says so in one line and exits 1,
# instead of aborting in the platform plugin.
# Usage: no-display.sh QUORLAN_VERSION
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
fail() { echo "FAIL: $*"; cat "$out"; exit 1; }
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" >"$out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc without a display, 1 expected"
[ "$(wc -l <"$out")" -eq 1 ] || fail "more than one line without a display"
grep -q 'needs one.*xvfb-run' "$out" || fail "the line does not say what is needed"
echo "no-display: 1 passed, 0 failed"
