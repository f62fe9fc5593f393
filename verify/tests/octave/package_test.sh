#!/usr/bin/env bash
# package_test.sh <package|build-script> <build dir> <probe dir> <script>...
# Writes the Octave package of the build into a throwaway folder, then either
# installs it there (HOME pointing at that folder, so no user's packages are
# touched) and runs the suite scripts against the installed package
# (packageTest.m), or unpacks it and runs them against what its build script
# builds (buildScriptTest.m); either way every MEX file built is checked for
# its exports and for fused multiply-add (check_built.sh). The folder is
# removed afterwards.
set -euo pipefail
mode=$1 build=$2 probes=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tarball=$(VELMORA_BUILD_DIR=$build bash "$here/../../../scripts/make-octave-package.sh" "$work" | tail -1)
scripts=$(printf ", '%s'" "$@")
# The build's plug-in list, which the scripts read (registeredPlugins.m), and
# the cases it wrote for casesTest (caseTable.m).
export VELMORA_PLUGIN_LIST=$build/registry/velmoraPluginList.m
cases=$build/verify/cases/octave
# The exports and instructions of every MEX file built, given its folder.
check="bash $here/check_built.sh $build/registry/plugins.sh"
octave=(octave-cli --no-gui --norc --no-history --no-window-system -q)
case $mode in
  package)
    mkdir "$work/home"
    HOME=$work/home "${octave[@]}" --eval \
      "addpath('$here', '$probes', '$cases'); packageTest('$tarball', '$check'$scripts)"
    ;;
  build-script)
    mkdir "$work/unpacked"
    "${octave[@]}" --eval \
      "addpath('$here', '$probes', '$cases'); buildScriptTest('$tarball', '$work/unpacked'$scripts)"
    $check "$work/unpacked/mex" .mex
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
