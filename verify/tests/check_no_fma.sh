#!/bin/sh
# check_no_fma.sh <plug-in>: no fused multiply-add instruction anywhere in the
# plug-in's code, whatever -march it was built for.
set -eu
hits=$(objdump -d --no-show-raw-insn "$1" | grep -E '\s(v?fn?m(add|sub)[0-9a-z]*|fmadd|fmsub|fnmadd|fnmsub)\s' || true)
if [ -n "$hits" ]; then
  echo "fused multiply-add in $1:"; echo "$hits" | head -n 20
  exit 1
fi
