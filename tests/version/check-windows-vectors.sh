#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles the fractal kernel for 64-bit Windows with the options the build gives it there,
# and checks the code: the AVX2 and AVX-512 paths are in it, and no vector move needs an
# aligned address (Windows keeps the stack aligned to 16 bytes only, and gcc cannot align
# it further there, so an aligned 32- or 64-byte move to the stack may fault). Wine starts
# every thread with a stack that happens to suit, so running the program would not show it.
# Usage: check-windows-vectors.sh CXX OBJDUMP SOURCE [OPTION...]
set -u
cxx=$1 objdump=$2 source=$3
shift 3
for tool in "$cxx" "$objdump"; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool not found (Debian packages g++-mingw-w64-x86-64-posix and binutils-mingw-w64-x86-64; scripts/setup installs them)"
    exit 1
  fi
done
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0
# -O0 keeps every value on the stack, -O2 is the release build.
for level in -O0 -O2; do
  if ! "$cxx" -std=c++20 "$level" "$@" -c "$source" -o "$tmp/fractal.o"; then
    echo "FAIL: $source does not compile for Windows at $level"
    exit 1
  fi
  "$objdump" -d --no-show-raw-insn "$tmp/fractal.o" > "$tmp/fractal.s" || exit 1
  for register in ymm zmm; do
    if ! grep -q "%$register" "$tmp/fractal.s"; then
      echo "FAIL: at $level the code has no $register instruction: a vector path is missing"
      status=1
    fi
  done
  aligned=$(grep -E '\s(v?movap[sd]|v?movdqa(32|64)?|v?movntp[sd]|v?movntdq)\s.*\(' "$tmp/fractal.s")
  if [ -n "$aligned" ]; then
    echo "FAIL: at $level, vector moves that need an aligned address:"
    echo "$aligned" | head -20
    status=1
  fi
  echo "$level: $(grep -c '%zmm' "$tmp/fractal.s") AVX-512 and $(grep -c '%ymm' "$tmp/fractal.s") AVX2 instructions, no aligned vector move to memory"
done
exit $status
