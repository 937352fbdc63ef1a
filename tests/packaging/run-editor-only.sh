#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/run on a system where nothing is installed yet: it installs only what building
# and running the editor needs (no cross compilers, clang, lintian or X server for the
# tests), and builds only the programs that are installed, not the tests and benchmarks.
# apt-get, dpkg-query and cmake are stand-ins that record what they were asked.
# Usage: run-editor-only.sh SOURCE_DIR PROGRAM_TARGET...
src=$1
shift
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; cat "$tmp/log"; exit 1; }
mkdir -p "$tmp/top/scripts" "$tmp/bin"
cp "$src/scripts/run" "$src/scripts/setup" "$src/scripts/build" "$tmp/top/scripts/"
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/log"\n' "$tmp" >"$tmp/bin/apt-get"
printf '#!/bin/sh\necho "cmake $*" >>"%s/log"\n' "$tmp" >"$tmp/bin/cmake"
printf '#!/bin/sh\necho 0\n' >"$tmp/bin/id"
chmod 755 "$tmp/bin/"*
: >"$tmp/log"
env PATH="$tmp/bin:$PATH" DISPLAY=:99 bash "$tmp/top/scripts/run" >"$tmp/out" 2>&1

install=$(grep '^apt-get .*install' "$tmp/log")
[ -n "$install" ] || fail "nothing was installed"
for needed in qt6-base-dev qt6-qpa-plugins cmake ninja-build g++; do
  echo "$install" | grep -qw -- "$needed" || fail "$needed is not installed"
done
for test_only in mingw clang lintian xvfb openbox imagemagick appstream nsis wine; do
  echo "$install" | grep -q -- "$test_only" && fail "$test_only is installed for the editor"
done
build=$(grep '^cmake --build' "$tmp/log")
[ -n "$build" ] || fail "nothing was built"
# Exactly the programs that are installed: each of them, and no other target.
targets=$(echo "$build" | sed -n 's/.*--target //p' | tr ' ' '\n' | sort | tr '\n' ' ')
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
[ "$targets" = "$expected" ] || fail "built \"$targets\", expected \"$expected\""

# The test command's set-up still installs everything.
: >"$tmp/log"
env PATH="$tmp/bin:$PATH" bash "$tmp/top/scripts/setup" >"$tmp/out" 2>&1
for test_only in g++-mingw-w64-x86-64-posix clang-14 lintian xvfb openbox; do
  grep -qw -- "$test_only" "$tmp/log" || fail "scripts/setup no longer installs $test_only"
done
echo "run-editor-only: 1 passed, 0 failed"
