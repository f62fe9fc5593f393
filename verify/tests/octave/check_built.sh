#!/usr/bin/env bash
# check_built.sh <plug-in list for the shell> <folder> <suffix>: every plug-in
# of the list is in <folder>/<its file><suffix> (the list's file field:
# win64/nearestNodeLookup), exports exactly its gateway (and
# mexfilerequiredapiversion where it reports its interface version, and for a
# MEX file built by mkoctfile what that Octave requires) and holds no fused
# multiply-add instruction.
set -euo pipefail
list=$1 folder=$2 suffix=$3
checks=$(cd "$(dirname "$0")/.." && pwd)
# The build's plug-in list for the shell (build/registry/plugins.sh):
# its arrays, an element per plug-in build.
if [ ! -f "$list" ]; then
  echo "no plug-in list $list (configure the build first)" >&2
  exit 1
fi
. "$list"
# From Octave 11 on, mkoctfile --mex links into every MEX file the interface
# version Octave checks on loading, __octave_mex_soversion__, which must be
# exported too: asked of this Octave's mkoctfile by building an empty one.
extra=
if [ "$suffix" = .mex ]; then
  probe=$(mktemp -d)
  printf '#include "mex.h"\nvoid mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {}\n' \
    >"$probe/probe.c"
  (cd "$probe" && mkoctfile --mex probe.c >/dev/null 2>&1)
  if nm -D --defined-only "$probe/probe.mex" | grep -qw __octave_mex_soversion__; then
    extra=,__octave_mex_soversion__
  fi
  rm -rf "$probe"
fi
status=0
for k in "${!velmora_plugin_name[@]}"; do
  file=$folder/${velmora_plugin_file[k]}$suffix api=${velmora_plugin_api[k]}
  expected=mexFunction
  [ "$api" = 1 ] && expected=mexFunction,mexfilerequiredapiversion
  expected=$expected$extra
  if [ ! -f "$file" ]; then
    echo "missing: $file"; status=1; continue
  fi
  sh "$checks/check_exports.sh" "$file" "$expected" || status=1
  sh "$checks/check_no_fma.sh" "$file" || status=1
done
exit $status
