#!/usr/bin/env bash
# Writes the Octave package, velmora-<version>.tar.gz, into build/ (or the
# folder given as argument): DESCRIPTION, COPYING, INDEX, NEWS, the MATLAB and
# Octave build script buildVelmora.m, and src/ with the Makefile, the plug-in
# list, the help files and the sources it names. It packs the plug-in list
# (velmora-plugins.txt) and the help files (help/) of a configured build
# ($VELMORA_BUILD_DIR, default build/), brought up to date first; a build
# that is not there is configured, after installing what it needs.
#
#   bash scripts/make-octave-package.sh [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELMORA_BUILD_DIR:-build}
out=${1:-$build}
list=$build/velmora-plugins.txt
if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" --target velmora_plugin_list >/dev/null
else
  bash scripts/install-deps.sh
  cmake -S . -B "$build" >/dev/null
fi

. verify/registry/plugin-list.sh
version=$(plugin_list_value "$list" version)
# The release date, from this version's heading in CHANGELOG.md.
date=$(sed -n "s/^## \[$version\] - \([0-9-]*\)$/\1/p" CHANGELOG.md)
if [ -z "$date" ]; then
  echo "CHANGELOG.md has no heading \"## [$version] - <date>\"" >&2
  exit 1
fi
name=velmora-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/$name
mkdir -p "$pkg/src" "$out"

# Every file the list names, and the headers beside each of them.
sources=$(plugin_fields "$list" sources)
files=$(for key in octave-binding matlab-blas-shim export-map; do plugin_list_value "$list" $key; done)
files=$(printf '%s\n' $sources $files | sort -u)
dirs=$( { for f in $files; do dirname "$f"; done
          printf '%s\n' $(plugin_list_value "$list" include); } | sort -u)
for f in $files $(for d in $dirs; do ls "$d"/*.h 2>/dev/null || true; done); do
  mkdir -p "$pkg/src/$(dirname "$f")"
  cp "$f" "$pkg/src/$f"
done
cp "$list" "$pkg/src/plugins.txt"
cp package/Makefile "$pkg/src/Makefile"
cp -r "$build/help" "$pkg/src/help"
cp package/buildVelmora.m "$pkg/buildVelmora.m"
cp LICENSE "$pkg/COPYING"
cp CHANGELOG.md "$pkg/NEWS"

cat >"$pkg/DESCRIPTION" <<DESCRIPTION
Name: velmora
Version: $version
Date: $date
Author: the velmora kernels authors
Maintainer: the velmora kernels authors
Title: velmora kernels
Description: Ten compiled numeric kernels for discretised dynamic problems:
 in-place index-list updates (uint32 lists), symmetric page products through
 BLAS, trapezoidal collocation defects and nearest-node lookup between grids.
 Every result is reproducible to the bit (no fused multiply-add).
Depends: octave (>= 7.0.0)
BuildRequires: octave-dev [Debian 13 and later], liboctave-dev [Debian 12]
License: BSD-3-Clause
DESCRIPTION

# INDEX: every plug-in once, by its family.
families=$(plugin_fields "$list" family name)
{
  echo "velmora >> velmora kernels"
  awk '!seen[$2]++' <<<"$families" |
    awk 'BEGIN { title["scatter"] = "Index-list updates"; title["pages"] = "Symmetric page products"
                 title["collocation"] = "Collocation residual"; title["grids"] = "Grid matching" }
         $1 != family { family = $1; print (family in title ? title[family] : family) }
         { print " " $2 }'
} >"$pkg/INDEX"

tar -C "$stage" -czf "$out/$name.tar.gz" "$name"
echo "$out/$name.tar.gz"
