#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build with the prefix /usr into a temporary root and checks the layout:
# the programs and their data in lib/quorlan, launchers in bin that lead there, and the
# desktop entry, MIME type, AppStream data and icons where desktops look for them.
# Usage: check-install.sh CMAKE BUILD_DIR SOURCE_DIR [PROGRAM:LAUNCHER ...]
set -u
cmake=$1 build=$2 source=$3
shift 3

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
root=$work/root
usr=$root/usr
progdir=$usr/lib/quorlan
fail=0
bad() { echo "FAIL: $*"; fail=1; }

if ! DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# Programs and launchers.
for pair in "$@"; do
  program=${pair%%:*} launcher=${pair#*:}
  exe=$progdir/$program link=$usr/bin/$launcher
  if [ ! -f "$exe" ] || [ -L "$exe" ] || [ ! -x "$exe" ]; then
    bad "lib/quorlan/$program is not an executable file"
  fi
  if [ ! -L "$link" ]; then
    bad "bin/$launcher is not a symbolic link"
  elif [ "$(readlink "$link")" != "../lib/quorlan/$program" ]; then
    bad "bin/$launcher points to $(readlink "$link"), not ../lib/quorlan/$program"
  elif [ "$(readlink -f "$link")" != "$(readlink -f "$exe")" ]; then
    bad "bin/$launcher does not resolve to lib/quorlan/$program"
  fi
done

# Everything shipped in data/ lies beside the programs, sub-folders included (but for
# windows/, which holds the Windows program's own files).
(cd "$source/data" && find . -type f ! -name CMakeLists.txt ! -path './windows/*') >"$work/data.txt"
[ -s "$work/data.txt" ] || bad "no data files found in the source"
while read -r f; do
  cmp -s "$source/data/$f" "$progdir/$f" || bad "data file ${f#./} is missing or differs in lib/quorlan"
done <"$work/data.txt"
[ -e "$progdir/CMakeLists.txt" ] && bad "data/CMakeLists.txt was installed"

# Desktop integration files.
for f in share/applications/quorlan.desktop \
         share/metainfo/io.github.quorlan.Quorlan.metainfo.xml \
         share/mime/packages/quorlan.xml \
         share/icons/hicolor/scalable/apps/quorlan.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-quorlan-class.svg; do
  [ -f "$usr/$f" ] || bad "$f is missing"
done

# PNG width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 16 32 48 64 128 256; do
  for f in apps/quorlan mimetypes/application-x-quorlan-class; do
    png=$usr/share/icons/hicolor/${size}x${size}/$f.png
    if [ ! -f "$png" ]; then
      bad "icon ${size}x${size}/$f.png is missing"
    elif [ "$(png_size "$png")" != "${size}x${size}" ]; then
      bad "icon ${size}x${size}/$f.png is $(png_size "$png") pixels"
    fi
  done
done

# The MIME database built from the installed package file maps *.qnf to the class type
# (with the root as the only data folder, so the tool has nothing to note).
mime=$usr/share/mime
if XDG_DATA_DIRS=$usr/share XDG_DATA_HOME=$work/home update-mime-database "$mime" >"$work/mime.log" 2>&1 && [ ! -s "$work/mime.log" ]; then
  grep -qx '50:application/x-quorlan-class:\*\.qnf' "$mime/globs2" || bad "globs2 does not map *.qnf to application/x-quorlan-class"
  grep -q '<comment>Quorlan class file</comment>' "$mime/application/x-quorlan-class.xml" 2>/dev/null || bad "the class type has no comment \"Quorlan class file\""
  grep -qx 'application/x-quorlan-class text/plain' "$mime/subclasses" || bad "the class type is not a kind of text/plain"
else
  cat "$work/mime.log"
  bad "update-mime-database did not accept the MIME package"
fi

# The desktop database offers the editor for the class type.
if update-desktop-database "$usr/share/applications" >"$work/desktop.log" 2>&1; then
  grep -qx 'application/x-quorlan-class=quorlan.desktop;' "$usr/share/applications/mimeinfo.cache" \
    || bad "mimeinfo.cache does not offer the editor for application/x-quorlan-class"
else
  cat "$work/desktop.log"
  bad "update-desktop-database failed"
fi

# The AppStream data of the installed tree names the desktop entry that is installed.
if ! appstreamcli validate-tree --no-net --strict "$root" >"$work/tree.log" 2>&1; then
  cat "$work/tree.log"
  bad "appstreamcli validate-tree rejects the installed tree"
fi

# A program started through its launcher finds the lists in lib/quorlan: quorlan-cli checks
# a class whose default weapon is the fourth of weap.dat, then fails without the lists.
if [ -x "$usr/bin/quorlan-cli" ]; then
  cls=$work/sniper.qnf
  {
    printf '%s\r\n' 0.3 Null "Sample Author" "" "" "1998-12-01 20:15:02" "Sample Author" "" "" \
      "1998-12-06 21:05:31" "Long-range class." "" "" Sniper 1 1 " 3 "
    for _ in $(seq 18 81); do printf 'Null\r\n'; done
  } >"$cls"
  mkdir "$work/nolists"
  if ! out=$(cd "$work" && "$usr/bin/quorlan-cli" check "$cls" 2>&1); then
    bad "quorlan-cli started through bin/ did not find its lists: $out"
  elif [ -n "$out" ]; then
    bad "quorlan-cli check reported: $out"
  fi
  (cd "$work" && "$usr/bin/quorlan-cli" --lists "$work/nolists" check "$cls" >/dev/null 2>&1) \
    && bad "quorlan-cli check passed without any lists"
fi

[ $fail -eq 0 ] && echo "installation layout ok ($# programs)"
exit $fail
