#!/bin/sh
# check_pe.sh <objdump> <file> <format> <exports> <dlls> [<object>...]:
# a Windows MEX file as MATLAB loads it. Its file format is <format>
# (pei-x86-64, pei-i386: the machine type); its export table names exactly
# <exports> (comma-separated, undecorated); every DLL it imports from is one
# of <dlls> (comma-separated, compared without case), and it imports from
# the first of them; and the objects compiled from the plug-in's own
# sources, when given, hold no x87 arithmetic (doubles computed in SSE2
# registers only; the 32-bit calling convention still returns a double in an
# x87 register, a move that does not round). Fused multiply-add is the
# no_fused_multiply_add.<target> test's (verify/tests/check_no_fma.sh).
set -eu
objdump=$1 file=$2 format=$3 exports=$4 dlls=$5
shift 5
fail() { echo "$file: $*"; exit 1; }

actual_format=$("$objdump" -f "$file" | sed -n 's/.*file format \(.*\)$/\1/p')
[ "$actual_format" = "$format" ] || fail "file format $actual_format, expected $format"

headers=$("$objdump" -p "$file")
actual=$(printf '%s\n' "$headers" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
         sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p' | sort)
expected=$(printf '%s\n' "$exports" | tr ',' '\n' | sort)
[ "$actual" = "$expected" ] || fail "exports $(echo $actual), expected $(echo $expected)"

imported=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)$/\1/p' | tr 'A-Z' 'a-z')
allowed=$(printf '%s\n' "$dlls" | tr ',' '\n' | tr 'A-Z' 'a-z')
for dll in $imported; do
  printf '%s\n' "$allowed" | grep -qx "$dll" || fail "imports from $dll (allowed: $(echo $allowed))"
done
first=$(printf '%s\n' "$allowed" | head -n 1)
printf '%s\n' "$imported" | grep -qx "$first" || fail "does not import from $first"


x87='[[:space:]]f(i?(add|sub|subr|mul|div|divr)[lsq]?p?|sqrt|prem1?|scale|rndint|abs|chs|2xm1|yl2x|yl2xp1|sin|cos|sincos|ptan|patan)[[:space:]]'
# The objects come as one list, separated by ";" (CMake's $<TARGET_OBJECTS>).
for object in $(printf '%s ' "$@" | tr ';' ' '); do
  hits=$("$objdump" -d --no-show-raw-insn "$object" | grep -E "$x87" || true)
  [ -z "$hits" ] || fail "x87 arithmetic in $object: $(printf '%s\n' "$hits" | head -n 5)"
done
