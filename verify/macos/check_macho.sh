#!/bin/sh
# check_macho.sh <llvm-objdump> <file> <cpu> <minimum macOS> <exports> <imports>:
# a MEX file for MATLAB on macOS as dyld would load it, read by llvm-objdump.
#   - a bundle (MH_BUNDLE) for <cpu> (X86_64, ARM64);
#   - its export trie holds exactly the symbols of <exports> (one a line);
#   - it loads only @rpath/libmx.dylib, @rpath/libmex.dylib,
#     @rpath/libmwblas.dylib and /usr/lib/libSystem.B.dylib, the first two
#     always, libmwblas exactly when it binds a name from there;
#   - every name it binds (bind, lazy and weak tables) is one its library may
#     give it, a line "<library> <symbol>" of <imports>, and every undefined
#     symbol is one of those;
#   - its minimum macOS version (LC_BUILD_VERSION minos, or
#     LC_VERSION_MIN_MACOSX) is <minimum macOS>.
set -eu
objdump=$1 file=$2 cpu=$3 minimum=$4 exports=$5 imports=$6
fail() { echo "$file: $*"; exit 1; }

headers=$("$objdump" --macho --private-headers "$file")
header=$(printf '%s\n' "$headers" | grep -A2 '^Mach header' | tail -n 1)
set -- $header
[ "${2:-}" = "$cpu" ] || fail "CPU type ${2:-none}, not $cpu"
[ "${5:-}" = BUNDLE ] || fail "file type ${5:-none}, not BUNDLE"

actual=$("$objdump" --macho --exports-trie "$file" | awk '$1 ~ /^0x/ {print $2}' | sort)
expected=$(sort "$exports")
[ "$actual" = "$expected" ] ||
  fail "exports $(echo $actual), expected $(echo $expected)"

dylibs=$("$objdump" --macho --dylibs-used "$file" | sed -n 's/^[[:space:]]*\([^ ]*\) (compatibility.*/\1/p')
for dylib in $dylibs; do
  case $dylib in
    @rpath/libmx.dylib | @rpath/libmex.dylib | @rpath/libmwblas.dylib | /usr/lib/libSystem.B.dylib) ;;
    *) fail "loads $dylib" ;;
  esac
done
for dylib in @rpath/libmx.dylib @rpath/libmex.dylib; do
  printf '%s\n' "$dylibs" | grep -qxF "$dylib" || fail "does not load $dylib"
done

# "<library> <symbol>" of every bound name: the last two columns of each row.
bound=$("$objdump" --macho --bind --lazy-bind --weak-bind "$file" |
        awk '$1 ~ /^__/ {print $(NF-1), $NF}' | sort -u)
unexpected=$(printf '%s\n' "$bound" | grep -vxF -f "$imports" || true)
[ -z "$unexpected" ] || fail "binds names no library of its may give it: $(echo $unexpected)"
if printf '%s\n' "$bound" | grep -q '^libmwblas '; then
  printf '%s\n' "$dylibs" | grep -qxF @rpath/libmwblas.dylib || fail "binds BLAS names without libmwblas"
else
  printf '%s\n' "$dylibs" | grep -qxF @rpath/libmwblas.dylib && fail "loads libmwblas but calls no BLAS routine"
fi
undefined=$("$objdump" --macho --syms "$file" | awk '/\*UND\*/ {print $NF}' | sort -u)
allowed=$(awk '{print $2}' "$imports")
unexpected=$(printf '%s\n' "$undefined" | grep -vxF "$allowed" || true)
[ -z "$unexpected" ] || fail "undefined symbols outside the allow-list: $(echo $unexpected)"

version=$(printf '%s\n' "$headers" | awk '
  $1 == "cmd" { cmd = $2 }
  cmd == "LC_BUILD_VERSION" && $1 == "minos" { print $2; exit }
  cmd == "LC_VERSION_MIN_MACOSX" && $1 == "version" { print $2; exit }')
[ "$version" = "$minimum" ] || fail "minimum macOS ${version:-not stated}, not $minimum"
