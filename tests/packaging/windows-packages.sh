#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the two Windows packages under Wine, on the X display the caller provides:
#   windows-packages.sh QUORLAN.zip QUORLAN-SETUP.exe [LINUX-QUORLAN-CLI]
# The .zip, unpacked into a folder whose path has blanks and non-ASCII letters, holds every
# DLL its programs import that Windows does not have, and its programs start there. The
# installer installs silently into Program Files, registers the .qnf file type, makes the
# Start menu entries; the installed editor starts; the uninstaller removes all that and
# leaves the user's class files and settings alone. WINEPREFIX names the Wine prefix.
set -euo pipefail
zip=$1
installer=$2
linux_cli=${3:-}
: "${WINEPREFIX:?WINEPREFIX names the Wine prefix to test in}"
export WINEDEBUG=-all

failures=0
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "PASS   : $what"; else echo "FAIL!  : $what"; failures=$((failures + 1)); fi
}
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- the portable folder ---
place="$tmp/Mes classes à moi/Ünïcödé — Ω"
mkdir -p "$place"
unzip -q "$zip" -d "$place"
folder=$(find "$place" -mindepth 1 -maxdepth 1 -type d | head -n1)

# DLLs every Windows has (or that Windows provides through its API sets).
system_dll() {
  case "${1,,}" in
    api-ms-win-*|ext-ms-win-*) return 0 ;;
    advapi32.dll|comdlg32.dll|d3d11.dll|d3d9.dll|dwmapi.dll|dwrite.dll|dxgi.dll|gdi32.dll|\
    imm32.dll|kernel32.dll|msvcrt.dll|netapi32.dll|ole32.dll|oleaut32.dll|setupapi.dll|\
    shcore.dll|shell32.dll|shlwapi.dll|user32.dll|userenv.dll|uxtheme.dll|version.dll|\
    winmm.dll|ws2_32.dll|wtsapi32.dll|mpr.dll|authz.dll|opengl32.dll|d3d12.dll|\
    dcomp.dll|rpcrt4.dll|crypt32.dll|bcrypt.dll|ntdll.dll|comctl32.dll|winspool.drv|\
    secur32.dll|iphlpapi.dll|dnsapi.dll|wininet.dll|winhttp.dll|cfgmgr32.dll) return 0 ;;
  esac
  return 1
}
missing_imports() {
  local f dll ok=0
  while IFS= read -r -d '' f; do
    while read -r dll; do
      if ! system_dll "$dll" && [ -z "$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
        echo "  $(basename "$f") imports $dll, which is neither beside it nor part of Windows"
        ok=1
      fi
    done < <(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p')
  done < <(find "$folder" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
  return $ok
}
check "every DLL the .zip's programs import is beside them or part of Windows" missing_imports
for f in quorlan.exe quorlan-cli.exe quorlan-version.exe platforms/qwindows.dll files.dat weap.dat \
         invnumcount.dat invmaxval.dat help/quorlan.html; do
  check "the .zip holds $f" test -f "$folder/$f"
done
check "the .zip's files.dat names Windows libraries" grep -qi '^Qt6Core\.dll' "$folder/files.dat"

# The user's author information, so that the editor starts without asking for it.
settings='HKCU\Software\VB and VBA Program Settings\Quorlan\AuthInfo'
wine reg add "$settings" /v Name /d 'A user' /f > /dev/null 2>&1
wine reg add "$settings" /v Email /d 'user@example.org' /f > /dev/null 2>&1

# The editor reports when its main window is first idle, and quits. One that does not is
# ended with everything else running in this Wine prefix, so that it holds no files.
starts() { # starts PROGRAM.exe
  if QUORLAN_BENCH_EXIT_WHEN_IDLE=1 timeout 120 wine "$1" > "$tmp/start.txt" 2>&1 &&
     grep -q '^idle [0-9]' "$tmp/start.txt"; then
    return 0
  fi
  wineserver -k || true
  return 1
}
check "the .zip's editor starts from a path with blanks and non-ASCII letters" starts "$folder/quorlan.exe"
# The command line tool, on a class the editor's format describes.
cli_checks() {
  wine "$folder/quorlan-cli.exe" --help > "$tmp/cli.txt" 2>&1
}
check "the .zip's quorlan-cli runs" cli_checks

# The Windows program writes the bytes the Linux program writes for the same input: a
# personality file with Windows-1252 letters imported into a class file, and that class
# exported again.
if [ -n "$linux_cli" ] && [ -x "$linux_cli" ]; then
  bytes="$tmp/bytes"
  mkdir -p "$bytes/linux" "$bytes/windows"
  printf '# Class Name: Kyle K\xe4tarn \xa9 \x80\r\n#  Created by: Jan Ors\r\n#       Email: jan@example.org\r\n# Description:\r\n# Line one; \xab two \xbb\r\nversion 2\r\nparam 00: 7\r\nparam 01: 122\r\nparam 04: 2.5\r\n' \
    > "$bytes/in.per"
  "$linux_cli" import --lists "$folder" "$bytes/in.per" "$bytes/linux/c.qnf" > /dev/null 2>&1 || true
  wine "$folder/quorlan-cli.exe" import "$(winpath "$bytes/in.per")" "$(winpath "$bytes/windows/c.qnf")" > /dev/null 2>&1 || true
  "$linux_cli" export --lists "$folder" "$bytes/linux/c.qnf" "$bytes/linux/c.per" > /dev/null 2>&1 || true
  wine "$folder/quorlan-cli.exe" export "$(winpath "$bytes/linux/c.qnf")" "$(winpath "$bytes/windows/c.per")" > /dev/null 2>&1 || true
  # The date and time texts follow each system's locale (Wine's is US English), and carry
  # the moment of the run: they are masked, the rest must be the same to the byte.
  moments() {
    sed -E -e 's#[0-9]{1,2} [A-Za-z]{3} [0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2}#MOMENT#g' \
           -e 's#[0-9]{1,2}/[0-9]{1,2}/[0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2} (AM|PM)#MOMENT#g' \
           -e 's#(^|[^0-9])[0-9]{1,2}:[0-9]{2}:[0-9]{2}( (AM|PM))?(\r?)$#\1MOMENT\4#' "$1"
  }
  same_bytes() {
    [ -s "$bytes/linux/$1" ] && [ -s "$bytes/windows/$1" ] &&
    cmp -s <(moments "$bytes/linux/$1") <(moments "$bytes/windows/$1")
  }
  check "the Windows program imports a personality file into the Linux program's bytes" same_bytes c.qnf
  check "the Windows program exports a class into the Linux program's bytes" same_bytes c.per
else
  echo "SKIP   : the byte comparison with the Linux program (no Linux quorlan-cli given)"
fi

# --- the installer ---
programs="$WINEPREFIX/drive_c/Program Files/Quorlan"
check "the installer installs silently" wine "$installer" /S
check "the editor is installed in Program Files" test -f "$programs/quorlan.exe"
check "the version checker is installed in Program Files" test -f "$programs/quorlan-version.exe"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorlan"
check "Start menu entry for the editor" test -f "$menu/Quorlan.lnk"
check "Start menu entry for the version checker" test -f "$menu/Quorlan Version Checker.lnk"

reg_value() { # reg_value KEY [VALUE]: the value's text, as reg query prints it
  local key=$1
  if [ $# -gt 1 ]; then wine reg query "$key" /v "$2" > "$tmp/reg.txt" 2>/dev/null || return 1
  else wine reg query "$key" /ve > "$tmp/reg.txt" 2>/dev/null || return 1; fi
  tr -d '\r' < "$tmp/reg.txt" | sed -n 's/^[[:space:]]*[^[:space:]]*[[:space:]]*REG_[A-Z_]*[[:space:]]*//p' | head -n1
}
registered() {
  [ "$(reg_value 'HKLM\Software\Classes\.qnf')" = Quorlan.ClassFile ] &&
  reg_value 'HKLM\Software\Classes\Quorlan.ClassFile\shell\open\command' | grep -qF '"C:\Program Files\Quorlan\quorlan.exe" "%1"'
}
check ".qnf files open in the installed editor" registered
open_with() { reg_value 'HKLM\Software\Classes\Applications\quorlan.exe\SupportedTypes' .qnf > /dev/null; }
check "the installed editor is offered for .qnf files under Open with" open_with
check "the installed editor starts" starts 'C:\Program Files\Quorlan\quorlan.exe'

# What the user made: a class file in the program folder (the default folder of the file
# dialogs) and the program's settings.
printf 'a class of the user\r\n' > "$programs/mine.qnf"
# The uninstaller runs from a copy of itself (~nsu*.tmp\Un.exe) in the temporary folder,
# and the original returns at once: the wait is for that copy of this prefix to end. (The "_?="
# argument that keeps it in place cannot be passed through wine, which quotes an argument
# with a blank, and a quoted one is not recognized; and "wineserver -w" may wait for good on
# console hosts that outlive their programs.)
uninstaller_running() {
  local p
  for p in $(pgrep -f '~nsu[^ ]*\\(Au_|Un)[^ ]*\.exe' || true); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
uninstalls() {
  wine 'C:\Program Files\Quorlan\Uninstall.exe' /S || return 1
  local i
  for i in $(seq 240); do
    uninstaller_running || return 0
    sleep 0.5
  done
  return 1
}
check "the uninstaller runs silently" uninstalls
check "the uninstaller removes the editor" test ! -e "$programs/quorlan.exe"
check "the uninstaller removes the Qt DLLs" test ! -e "$programs/Qt6Core.dll"
check "the uninstaller removes the Start menu entries" test ! -e "$menu/Quorlan.lnk"
check "the uninstaller removes the .qnf file type" bash -c '! wine reg query "HKLM\Software\Classes\Quorlan.ClassFile" >/dev/null 2>&1'
check "the user's class file stays" test -f "$programs/mine.qnf"
settings_stay() { [ "$(reg_value "$settings" Name)" = "A user" ]; }
check "the user's settings stay" settings_stay

if [ $failures -ne 0 ]; then
  echo "$failures package tests failed"
  exit 1
fi
echo "All package tests passed"
