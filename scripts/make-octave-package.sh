#!/usr/bin/env bash
# Writes the Octave package, velmora-<version>.tar.gz, into build/ (or the
# folder given as argument): DESCRIPTION, COPYING, INDEX, NEWS, the MATLAB and
# Octave build script buildVelmora.m, and src/ with the Makefile, the plug-in
# list in the Makefile's and the build script's own syntax (plugins.mk,
# velmoraPluginList.m), the help files and the sources the list names. It
# packs the plug-in lists (registry/) and the help files (help/) of a
# configured build ($VELMORA_BUILD_DIR, default build/), brought up to date
# first; a build that is not there is configured, after installing what it
# needs. DESCRIPTION and INDEX are written from the list: the version, its
# release date, the description, the families' titles and members.
#
#   bash scripts/make-octave-package.sh [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VELMORA_BUILD_DIR:-build}
out=${1:-$build}
list=$build/registry/plugins.sh
if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" --target velmora_plugin_list >/dev/null
else
  bash scripts/install-deps.sh
  cmake -S . -B "$build" >/dev/null
fi

. registry/plugin-list.sh
version=$(plugin_list_value "$list" version)
date=$(plugin_list_value "$list" release_date)
name=velmora-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/$name
mkdir -p "$pkg/src" "$out"

# Every file the list names, and the headers beside each of them.
sources=$(plugin_fields "$list" sources)
files=$(for key in octave_binding matlab_blas_shim export_map; do plugin_list_value "$list" $key; done)
files=$(printf '%s\n' $sources $files | sort -u)
dirs=$( { for f in $files; do dirname "$f"; done
          printf '%s\n' $(plugin_list_value "$list" include); } | sort -u)
for f in $files $(for d in $dirs; do ls "$d"/*.h 2>/dev/null || true; done); do
  mkdir -p "$pkg/src/$(dirname "$f")"
  cp "$f" "$pkg/src/$f"
done
cp "$build/registry/plugins.mk" "$build/registry/velmoraPluginList.m" "$pkg/src/"
cp package/Makefile "$pkg/src/Makefile"
cp -r "$build/help" "$pkg/src/help"
cp package/buildVelmora.m "$pkg/buildVelmora.m"
cp LICENSE "$pkg/COPYING"
cp CHANGELOG.md "$pkg/NEWS"

# DESCRIPTION: what the package holds and what of it is the same bit for
# bit, as the list states it.
description=$(plugin_list_value "$list" description)
{
  echo "Name: velmora"
  echo "Version: $version"
  echo "Date: $date"
  echo "Author: the velmora kernels authors"
  echo "Maintainer: the velmora kernels authors"
  echo "Title: velmora kernels"
  # Continued on lines that begin with a space.
  echo "Description: $description" | fold -s -w 76 | sed 's/ *$//; 2,$s/^/ /'
  echo "Depends: octave (>= 7.0.0)"
  echo "BuildRequires: octave-dev [Debian 13 and later], liboctave-dev [Debian 12]"
  echo "License: BSD-3-Clause"
} >"$pkg/DESCRIPTION"

# INDEX: every plug-in once, by its family, under the family's title.
declare -A title_of
while read -r family title; do title_of[$family]=$title; done < <(family_titles "$list")
{
  echo "velmora >> velmora kernels"
  family= listed=" "
  while read -r plugin_family plugin; do
    case $listed in *" $plugin "*) continue ;; esac
    listed+="$plugin "
    if [ "$plugin_family" != "$family" ]; then
      family=$plugin_family
      echo "${title_of[$family]}"
    fi
    echo " $plugin"
  done < <(plugin_fields "$list" family name)
} >"$pkg/INDEX"

tar -C "$stage" -czf "$out/$name.tar.gz" "$name"
echo "$out/$name.tar.gz"
