#!/bin/sh
# check_exports.sh <plug-in> <name,name,...>: the plug-in's dynamic symbol
# table defines exactly the listed names.
set -eu
file=$1
expected=$(printf '%s\n' "$2" | tr ',' '\n' | sort)
actual=$(nm -D --defined-only "$file" | awk '$2 ~ /^[TtWwDdBbRrVvi]$/ {print $3}' | sed 's/@.*//' | sort -u)
if [ "$actual" != "$expected" ]; then
  echo "exports of $file:"; echo "$actual"; echo "expected:"; echo "$expected"
  exit 1
fi
