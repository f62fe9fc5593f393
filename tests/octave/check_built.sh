#!/usr/bin/env bash
# check_built.sh <plug-in list> <folder> <suffix>: every plug-in of the list
# is in <folder>/[<its folder>/]<name><suffix>, exports exactly its gateway
# (and mexfilerequiredapiversion where it reports its interface version) and
# holds no fused multiply-add instruction.
set -euo pipefail
list=$1 folder=$2 suffix=$3
checks=$(cd "$(dirname "$0")/.." && pwd)
status=0
while read -r key name dir api rest; do
  [ "$key" = plugin ] || continue
  file=$folder/$name$suffix
  [ "$dir" = . ] || file=$folder/$dir/$name$suffix
  expected=mexFunction
  [ "$api" = 1 ] && expected=mexFunction,mexfilerequiredapiversion
  if [ ! -f "$file" ]; then
    echo "missing: $file"; status=1; continue
  fi
  sh "$checks/check_exports.sh" "$file" "$expected" || status=1
  sh "$checks/check_no_fma.sh" "$file" || status=1
done <"$list"
exit $status
