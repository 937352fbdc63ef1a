#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# quorlan started without a graphical session says so in one line and exits 1, instead of
# aborting in the platform plugin; with a platform chosen it starts as usual.
# scripts/run says the same before it sets anything up or builds.
# Usage: no-display.sh QUORLAN RUN_SCRIPT
quorlan=$1 run=$2
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT
fail() { echo "FAIL: $*"; cat "$out"; exit 1; }

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$quorlan" >"$out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc without a display, 1 expected"
[ "$(wc -l <"$out")" -eq 1 ] || fail "more than one line without a display"
grep -q 'needs one.*xvfb-run' "$out" || fail "the line does not say what is needed"

# scripts/run: the word comes first, nothing is set up or built (it would take minutes).
start=$(date +%s)
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  bash "$run" >"$out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "scripts/run: exit status $rc without a display, 1 expected"
grep -q 'needs a graphical session' "$out" || fail "scripts/run does not say what it needs"
grep -q 'xvfb-run' "$out" || fail "scripts/run does not say how to try it without a screen"
grep -q 'Installing\|ninja\|cmake' "$out" && fail "scripts/run set up or built before saying so"
[ $(( $(date +%s) - start )) -lt 10 ] || fail "scripts/run took long before saying so"

# A platform chosen by the environment or by -platform: no such refusal. (Author info set,
# so that no warning waits for an answer.)
cfg=${XDG_CONFIG_HOME:-$HOME/.config}/Quorlan
mkdir -p "$cfg" && printf '[AuthInfo]\r\nName=Test\r\nEmail=test@example.org\r\n' >"$cfg/Quorlan.ini"
for how in env arg; do
  if [ $how = env ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen QUORLAN_BENCH_EXIT_WHEN_IDLE=1 \
      "$quorlan" >"$out" 2>&1
  else
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QUORLAN_BENCH_EXIT_WHEN_IDLE=1 \
      "$quorlan" -platform offscreen >"$out" 2>&1
  fi
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit status $rc with the platform chosen by $how"
  grep -q '^idle ' "$out" || fail "the editor did not reach its main window ($how)"
done
echo "no-display: 4 passed, 0 failed"
