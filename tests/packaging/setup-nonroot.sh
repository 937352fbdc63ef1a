#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/setup run by a user who is not root, on a system without sudo, says what to run
# as root instead of failing on a missing sudo. Needs root to become another user; skipped
# (77) otherwise or where sudo is installed.
# Usage: setup-nonroot.sh SOURCE_DIR
src=$1
[ "$(id -u)" -eq 0 ] || { echo "not root: skipped"; exit 77; }
command -v runuser >/dev/null 2>&1 || { echo "no runuser: skipped"; exit 77; }
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
# A path with the tools the script uses and no sudo; every package reads as missing.
mkdir "$tmp/bin"
for tool in bash env id grep cat dirname; do
  p=$(command -v $tool) && ln -s "$p" "$tmp/bin/$tool"
done
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
chmod 755 "$tmp/bin/dpkg-query"
cp "$src/scripts/setup" "$tmp/setup" && chmod 755 "$tmp/setup"
runuser -u nobody -- env PATH="$tmp/bin" bash "$tmp/setup" >"$tmp/out" 2>&1
rc=$?
cat "$tmp/out"
[ "$rc" -ne 0 ] || { echo "FAIL: setup succeeded without root"; exit 1; }
grep -q 'sudo: command not found' "$tmp/out" && { echo "FAIL: sudo was called"; exit 1; }
grep -q 'Run this as root' "$tmp/out" || { echo "FAIL: no word on what to run"; exit 1; }
grep -q 'apt-get install --no-install-recommends .*qt6-base-dev' "$tmp/out" ||
  { echo "FAIL: the install command is not given"; exit 1; }
echo "setup-nonroot: 1 passed, 0 failed"
