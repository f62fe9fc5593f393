#!/bin/sh
# check_no_fma.sh [--arch <processor>] <plug-in>: no fused multiply-add
# instruction anywhere in the plug-in's code, whatever -march it was built
# for. The processor the code is for is this machine's unless named:
# x86_64 (or i686, x86, AMD64; ELF or PE files) or aarch64 (arm64). The machine's own
# objdump reads its own processor's code; another processor's is read by
# binutils' objdump for it (aarch64-linux-gnu-objdump) or by llvm-objdump.
# A file the disassembler cannot read, or in which it finds no instruction,
# fails the check: a scan that saw no code has proved nothing.
set -eu
arch=$(uname -m)
if [ "${1:-}" = --arch ]; then
  arch=$2
  shift 2
fi
file=$1

family() {
  case $1 in
    x86_64 | amd64 | AMD64 | x86 | i?86) echo x86_64 ;;
    aarch64 | arm64) echo aarch64 ;;
    *) echo "check_no_fma.sh: unknown processor $1" >&2; return 1 ;;
  esac
}
target=$(family "$arch")

# x86: the FMA3 and FMA4 forms, vfmadd231sd, vfnmsubps, vfmaddsub132pd, ...
# aarch64: scalar fmadd, fmsub, fnmadd, fnmsub; vector (and by element) fmla,
# fmls, fmlal, fmlsl; SVE fmad, fmsb, fnmad, fnmsb, fnmla, fnmls. A suffix
# such as Apple's ".2d" is part of the word.
case $target in
  x86_64) fused='v?fn?m(add|sub)[0-9a-z]*' ;;
  aarch64) fused='fn?m(add|sub|ad|sb|la|ls)[0-9a-z.]*' ;;
esac

if [ "$target" = "$(family "$(uname -m)")" ]; then
  disassembler=objdump
elif command -v "$target-linux-gnu-objdump" >/dev/null 2>&1; then
  disassembler=$target-linux-gnu-objdump
elif command -v llvm-objdump >/dev/null 2>&1; then
  disassembler=llvm-objdump
else
  echo "check_no_fma.sh: no disassembler for $target code (binutils-$target-linux-gnu or llvm)" >&2
  exit 1
fi

if ! code=$("$disassembler" -d --no-show-raw-insn "$file"); then
  echo "check_no_fma.sh: $disassembler cannot disassemble $file as $target code" >&2
  exit 1
fi
if ! printf '%s\n' "$code" | grep -qE '^\s*[0-9a-f]+:\s'; then
  echo "check_no_fma.sh: no instruction found in $file by $disassembler" >&2
  exit 1
fi
hits=$(printf '%s\n' "$code" | grep -E "\\s($fused)\\s" || true)
if [ -n "$hits" ]; then
  echo "fused multiply-add in $file:"; echo "$hits" | head -n 20
  exit 1
fi
