#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build and checks its control fields and contents.
# Usage: check-deb.sh CPACK BUILD_DIR VERSION FILES_DAT [PROGRAM:LAUNCHER ...]
set -u
cpack=$1 build=$2 version=$3 filesdat=$4
shift 4

for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v $tool >/dev/null || { echo "FAIL: $tool not found (scripts/setup installs dpkg-dev and file)"; exit 1; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(ls "$work"/*.deb 2>/dev/null)
[ -f "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: no package written"; exit 1; }
[ "$(basename "$deb")" = "quorlan_${version}_$(dpkg --print-architecture).deb" ] || bad "package file is called $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorlan ] || bad "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || bad "Version is $(field Version)"
[ "$(field Maintainer)" = "Quorlan by Ashwell <brannock@quorlan.example>" ] || bad "Maintainer is $(field Maintainer)"
depends=$(field Depends)
# Every program links Qt Core; the platform plugins are named by hand.
for dep in libc6 libqt6core6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]] || bad "Depends lacks $dep: $depends"
done
# The version checker tells the user about every library files.dat names: the package
# brings each of them, whether or not a program links it yet.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for lib in $(tr -d '\r' <"$filesdat" | grep -v '^;' | cut -f1); do
  owner=$(dpkg -S "*/$lib" 2>/dev/null | grep -F "/$multiarch/" | head -n1 | cut -d: -f1)
  if [ -z "$owner" ]; then
    bad "no installed package holds $lib, named in files.dat"
  elif [[ ", $depends," != *", $owner "* && ", $depends," != *", $owner,"* ]]; then
    bad "Depends lacks $owner, which holds $lib named in files.dat: $depends"
  fi
done

dpkg-deb -c "$deb" >"$work/contents.txt"
has() { grep -qE "$1" "$work/contents.txt" || bad "package lacks $2"; }
for pair in "$@"; do
  program=${pair%%:*} launcher=${pair#*:}
  has "^-rwxr-xr-x .* \./usr/lib/quorlan/$program\$" "the program lib/quorlan/$program"
  has "^lrwxrwxrwx .* \./usr/bin/$launcher -> \.\./lib/quorlan/$program\$" "the launcher bin/$launcher"
done
has '^-rw-r--r-- .* \./usr/lib/quorlan/weap\.dat$' "the weapon list"
has '^-rw-r--r-- .* \./usr/share/applications/quorlan\.desktop$' "the desktop entry"
has '^-rw-r--r-- .* \./usr/share/mime/packages/quorlan\.xml$' "the MIME package"
has '^-rw-r--r-- .* \./usr/share/metainfo/io\.github\.quorlan\.Quorlan\.metainfo\.xml$' "the metainfo"
has '^-rw-r--r-- .* \./usr/share/icons/hicolor/16x16/apps/quorlan\.png$' "the 16x16 program icon"
# What Debian asks of every package: its copyright, its changelog and manual pages.
has '^-rw-r--r-- .* \./usr/share/doc/quorlan/copyright$' "the copyright file"
has '^-rw-r--r-- .* \./usr/share/doc/quorlan/changelog\.Debian\.gz$' "the changelog"
for pair in "$@"; do
  launcher=${pair#*:}
  has "^-rw-r--r-- .* \./usr/share/man/man1/$launcher\.1\.gz\$" "the manual page of $launcher"
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quorlan/copyright | grep -q '^License: GPL-3.0-or-later$' \
  || bad "the copyright file does not give the licence"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quorlan/changelog.Debian.gz | gzip -dc \
  | head -n1 | grep -qF "quorlan ($version) " || bad "the changelog does not start with this version"

# lintian: no errors, and no warning but those listed with their reason.
if command -v lintian >/dev/null; then
  here=$(cd "$(dirname "$0")" && pwd)
  lintian --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1
  while read -r line; do
    case $line in
      E:*) bad "lintian: $line" ;;
      W:*)
        tag=$(echo "$line" | sed -E 's/^W: [^:]+: ([^ ]+).*/\1/')
        grep -qE "^$tag " "$here/lintian-allowed" || bad "lintian: $line (not in lintian-allowed)" ;;
    esac
  done <"$work/lintian.txt"
else
  bad "lintian not found (scripts/setup installs it)"
fi

# The desktop databases are rebuilt by the triggers of their own packages, and the MIME
# and icon caches belong to those packages, not to this one.
grep -qE '\./usr/share/(mime/[^p]|applications/mimeinfo\.cache|icons/hicolor/icon-theme\.cache)' "$work/contents.txt" \
  && bad "package carries a generated cache"

[ $fail -eq 0 ] && echo "package ok: $(basename "$deb")"
exit $fail
