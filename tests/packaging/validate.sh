#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates a desktop entry or an AppStream metainfo file; any remark fails the test.
# Usage: validate.sh desktop|metainfo FILE
set -u
kind=$1 file=$2
case $kind in
  desktop)
    tool=desktop-file-validate package=desktop-file-utils
    cmd=(desktop-file-validate "$file") ;;
  metainfo)
    tool=appstreamcli package=appstream
    cmd=(appstreamcli validate --no-net --strict --explain "$file") ;;
  *) echo "unknown kind $kind"; exit 2 ;;
esac
if ! command -v "$tool" >/dev/null; then
  echo "FAIL: $tool not found (Debian package $package; scripts/setup installs it)"
  exit 1
fi
out=$("${cmd[@]}" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "FAIL: $tool exited with $rc"; exit 1; }
# desktop-file-validate prints nothing for a clean file, even hints count.
if [ "$kind" = desktop ] && [ -n "$out" ]; then
  echo "FAIL: desktop-file-validate has remarks"
  exit 1
fi
exit 0
