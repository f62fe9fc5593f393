#!/bin/sh
# check_needed.sh <file> <libraries> <blas names>: a MEX file for MATLAB on
# Linux as MATLAB loads it. Every library it needs (its NEEDED entries) is
# one of <libraries> (comma-separated), it needs libmx.so and libmex.so, it
# needs libmwblas.so exactly when it calls one of <blas names> (comma-
# separated, the names libmwblas.so exports), and it names no search path
# (RPATH, RUNPATH): the host has loaded those libraries already.
set -eu
file=$1 allowed=$2 blas=$3
fail() { echo "$file: $*"; exit 1; }

dynamic=$(readelf -d "$file")
needed=$(printf '%s\n' "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
allowed=$(printf '%s\n' "$allowed" | tr ',' '\n')
for library in $needed; do
  printf '%s\n' "$allowed" | grep -qx "$library" || fail "needs $library (allowed: $(echo $allowed))"
done
for library in libmx.so libmex.so; do
  printf '%s\n' "$needed" | grep -qx "$library" || fail "does not need $library"
done

calls=$(nm -D --undefined-only "$file" | awk '{print $NF}' | sed 's/@.*//' |
        grep -xF "$(printf '%s\n' "$blas" | tr ',' '\n')" || true)
if [ -n "$calls" ]; then
  printf '%s\n' "$needed" | grep -qx libmwblas.so || fail "calls $(echo $calls) without needing libmwblas.so"
else
  printf '%s\n' "$needed" | grep -qx libmwblas.so && fail "needs libmwblas.so but calls no BLAS routine"
fi

paths=$(printf '%s\n' "$dynamic" | grep -E '\((RPATH|RUNPATH)\)' || true)
[ -z "$paths" ] || fail "names a search path: $paths"
