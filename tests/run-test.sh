#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one test program with a private runtime folder and a private home,
# so that no test reads or writes the developer's own settings, and without the
# desktop's display settings (clear-desktop-env.sh).
. "$(dirname "$0")/clear-desktop-env.sh"
tmp=$(mktemp -d) || exit 1
chmod 700 "$tmp"
mkdir -p "$tmp/home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/home/.config" "$@"
rc=$?
rm -rf "$tmp"
exit $rc
