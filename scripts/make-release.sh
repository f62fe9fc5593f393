#!/usr/bin/env bash
# Writes the archives a MATLAB user unzips, adds to the path and calls, with
# no compiler:
#   build/velmora-<version>-matlab-win64.zip      MATLAB on Windows
#     velmora/<name>.mexw64 and velmora/<name>.m    every plug-in (64-bit), its help
#     velmora/win32/nearestNodeLookup.mexw32 (.m)   the 32-bit Windows lookup
#   build/velmora-<version>-matlab-glnxa64.zip    MATLAB on Linux
#     velmora/<name>.mexa64 and velmora/<name>.m    every plug-in, its help
#   build/velmora-<version>-matlab-macos.zip      MATLAB on macOS
#     velmora/<name>.mexmaci64, <name>.mexmaca64    every plug-in for Intel and
#       and velmora/<name>.m                        Apple silicon, its help
#     velmora/<build>/nearestNodeLookup.*           the lookup's other builds
#   and in each
#     velmora/Contents.m                            what `help velmora` lists
#     velmora/LICENSE, velmora/README.txt
# from the Windows cross-builds (build-win64/, build-win32/), MATLAB's
# Linux build (build-glnxa64/) and the macOS cross-builds (build-maci64/,
# build-maca64/), which it makes first when they are missing
# (scripts/build-windows.sh, scripts/build-matlab-linux.sh,
# scripts/build-macos.sh). The files come
# from each build's plug-in list: every default build of build-win64, of
# build-glnxa64 and of the macOS trees (with the lookup's other builds there),
# and the build of build-win32 compiled as the 32-bit Windows
# lookup (VELMORA_GRID_BUILD_WIN32). Prints each archive's contents and path.
#   --test  then unpacks each archive and runs the case tables on the files
#           it holds: on Linux, the .mexa64 files by the suite of
#           build-glnxa64, whose host stands in as libmx.so, libmex.so and
#           libmwblas.so; in a Windows process (Wine), the 64-bit files by
#           the 64-bit suite, the 32-bit lookup by the 32-bit one;
#           the macOS files under the Mach-O loader, by the suites of build-maci64-suites and build-maca64-suites
#           (scripts/build-macos.sh; the arm64 files under qemu)
set -euo pipefail
cd "$(dirname "$0")/.."
test=0
if [ "${1:-}" = --test ]; then test=1; shift; fi
. registry/plugin-list.sh
win64=${VELMORA_WIN64_BUILD_DIR:-build-win64}
win32=${VELMORA_WIN32_BUILD_DIR:-build-win32}
glnxa64=${VELMORA_GLNXA64_BUILD_DIR:-build-glnxa64}
maci64=build-maci64
maca64=build-maca64
out=${VELMORA_RELEASE_DIR:-build}
if [ ! -f "$win64/registry/plugins.sh" ] || [ ! -f "$win32/registry/plugins.sh" ]; then
  bash scripts/build-windows.sh
fi
if [ ! -f "$glnxa64/registry/plugins.sh" ]; then
  VELMORA_GLNXA64_BUILD_DIR=$glnxa64 bash scripts/build-matlab-linux.sh
fi
if [ ! -f "$maci64/registry/plugins.sh" ] || [ ! -f "$maca64/registry/plugins.sh" ]; then
  bash scripts/build-macos.sh
fi
for tree in "$win64" "$win32" "$glnxa64" "$maci64" "$maca64"; do
  cmake --build "$tree" -j "${VELMORA_BUILD_JOBS:-$(nproc)}" >/dev/null
done

version=$(plugin_list_value "$win64/registry/plugins.sh" version)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$out"

# stage_defaults <tree> <suffix> <folder>: every plug-in's default build of
# <tree> (<name><suffix>) with its help, the tree's Contents.m and the
# licence, into <folder>; sets count to the number of plug-ins.
stage_defaults() {
  local tree=$1 suffix=$2 dest=$3 plugin folder
  mkdir -p "$dest"
  count=0
  while read -r plugin folder; do
    [ "$folder" = . ] || continue
    cp "$tree/plugins/$plugin$suffix" "$tree/help/$plugin.m" "$dest/"
    count=$((count + 1))
  done < <(plugin_fields "$tree/registry/plugins.sh" name folder)
  cp "$tree/help/Contents.m" LICENSE "$dest/"
  # The README's first call: the worked example of scatterSum's help, the
  # call and the result line below it, as the help build wrote them.
  first_call=$(. "$tree/registry/help_examples.sh" &&
               [ -n "${velmora_help_example_scatterSum[*]:-}" ] &&
               printf '%s\n                 %s' "${velmora_help_example_scatterSum[@]}")
  [ -n "$first_call" ] || { echo "make-release: $tree/registry/help_examples.sh has no worked example of scatterSum" >&2; exit 1; }
}

# write_archive <folder> <name>: <folder>/velmora as $out/<name>.zip, its
# contents and its path printed; sets archive to the path.
write_archive() {
  archive=$(cd "$out" && pwd)/$2.zip
  rm -f "$archive"
  (cd "$1" && cmake -E tar cf "$archive" --format=zip velmora)
  python3 -c '
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in sorted(z.infolist(), key=lambda i: i.filename):
        if not info.is_dir():
            print(f"{info.file_size:10d}  {info.filename}")' "$archive"
  echo "$archive"
}

# unpack <archive> <folder>
unpack() {
  mkdir -p "$2"
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$1" "$2"
}

# The cases of the default builds, the files an archive holds at its top level.
default_cases="Table/Cases.*:-*/win64_*:*/win32_*:*/macos_*"

# ---- MATLAB on Windows -------------------------------------------------------

dest=$stage/win64/velmora
stage_defaults "$win64" .mexw64 "$dest"
mkdir -p "$dest/win32"
# The 32-bit Windows lookup, wherever its build tree puts it.
lookup=$(plugin_fields "$win32/registry/plugins.sh" name folder definitions |
         while read -r name folder definitions; do
           case ,$definitions, in
             *,VELMORA_GRID_BUILD_WIN32,*) echo "$name $folder"; break ;;
           esac
         done)
[ -n "$lookup" ] || { echo "make-release: $win32 has no 32-bit Windows lookup build" >&2; exit 1; }
read -r plugin folder <<<"$lookup"
below=$plugin
[ "$folder" = . ] || below=$folder/$plugin
cp "$win32/plugins/$below.mexw32" "$dest/win32/$plugin.mexw32"
cp "$win32/help/$below.m" "$dest/win32/$plugin.m"
cat > "$dest/README.txt" <<EOF
velmora kernels $version for MATLAB on Windows (64-bit)

$count compiled numeric kernels (MEX files) for the inner loops of discretised
dynamic problems. No compiler is needed:

  1. Unzip this archive anywhere, e.g. C:\\toolboxes (it holds one folder, velmora).
  2. In MATLAB:  addpath("C:\\toolboxes\\velmora")
  3. Call:       $first_call

"help velmora" lists the plug-ins; "help <name>" gives the inputs, outputs,
every error, pitfalls and an example. Index lists are uint32. win32\\ holds
nearestNodeLookup for 32-bit MATLAB on Windows (add that folder instead).

How these files are tested: built by MinGW-w64 with the static C++ runtime
(each imports only libmx.dll, libmex.dll, libmwblas.dll for the page
products, KERNEL32.dll and the C runtime), their export and import tables
checked, and every test suite run on them in a real Windows process (Wine),
loaded by a stand-in host built as libmx.dll, libmex.dll and libmwblas.dll.
They have not been run in MATLAB itself. BSD 3-Clause licence (LICENSE).
EOF
write_archive "$stage/win64" "velmora-$version-matlab-win64"
win64_archive=$archive

# ---- MATLAB on Linux ---------------------------------------------------------

dest=$stage/glnxa64/velmora
stage_defaults "$glnxa64" .mexa64 "$dest"
cat > "$dest/README.txt" <<EOF
velmora kernels $version for MATLAB on Linux (64-bit, glnxa64)

$count compiled numeric kernels (MEX files) for the inner loops of discretised
dynamic problems. No compiler is needed:

  1. Unzip this archive anywhere, e.g. ~/toolboxes (it holds one folder, velmora).
  2. In MATLAB:  addpath("~/toolboxes/velmora")
  3. Call:       $first_call

"help velmora" lists the plug-ins; "help <name>" gives the inputs, outputs,
every error, pitfalls and an example. Index lists are uint32.

How these files are tested: built by g++ (x86-64, Debian) against stand-ins
of MATLAB's libraries. Each needs only libmx.so, libmex.so, libmwblas.so
(the page products: its Fortran names, 64-bit integers) and the C and C++
runtime, and exports only mexFunction (and mexfilerequiredapiversion); those
tables are checked, and every test suite is run on the files, loaded by a
stand-in host built as libmx.so, libmex.so and libmwblas.so. They have never
been run in MATLAB itself. BSD 3-Clause licence (LICENSE).
EOF
write_archive "$stage/glnxa64" "velmora-$version-matlab-glnxa64"
glnxa64_archive=$archive

# ---- MATLAB on macOS ---------------------------------------------------------

dest=$stage/macos/velmora
stage_defaults "$maci64" .mexmaci64 "$dest"
stage_defaults "$maca64" .mexmaca64 "$dest"
# The lookup's other builds, in their folders, for both processors (plugin
# and folder still name the 32-bit Windows lookup, for --test).
while read -r other build; do
  [ "$build" = . ] && continue
  mkdir -p "$dest/$build"
  cp "$maci64/plugins/$build/$other.mexmaci64" "$maca64/plugins/$build/$other.mexmaca64" \
     "$maci64/help/$build/$other.m" "$dest/$build/"
done < <(plugin_fields "$maci64/registry/plugins.sh" name folder)
cat > "$dest/README.txt" <<EOF
velmora kernels $version for MATLAB on macOS (Intel: maci64; Apple silicon: maca64)

$count compiled numeric kernels (MEX files) for the inner loops of discretised
dynamic problems. No compiler is needed; each plug-in is here twice,
<name>.mexmaci64 for Intel Macs (macOS 10.11 or later) and <name>.mexmaca64
for Apple silicon (macOS 11 or later), and MATLAB loads its own:

  1. Unzip this archive anywhere, e.g. ~/toolboxes (it holds one folder, velmora).
  2. These files are not notarized: clear the quarantine flag macOS puts on
     downloaded files, in Terminal:
       xattr -dr com.apple.quarantine ~/toolboxes/velmora
  3. In MATLAB:  addpath("~/toolboxes/velmora")
  4. Call:       $first_call

"help velmora" lists the plug-ins; "help <name>" gives the inputs, outputs,
every error, pitfalls and an example. Index lists are uint32. The folders
hold the lookup's other builds, for both processors.

How these files are tested: built by Debian's clang and ld64.lld without an
Apple SDK, against text stubs of MATLAB's libraries. Each loads only
@rpath/libmx.dylib, @rpath/libmex.dylib, @rpath/libmwblas.dylib (the page
products) and /usr/lib/libSystem.B.dylib, imports from it only the C library
functions of an allow-list, exports only mexFunction (and
mexfilerequiredapiversion) and holds no fused multiply-add instruction; the
arm64 files carry an ad-hoc signature whose page hashes are checked. They
have never been loaded by macOS itself nor run in MATLAB. BSD 3-Clause
licence (LICENSE).
EOF
write_archive "$stage/macos" "velmora-$version-matlab-macos"
macos_archive=$archive

if [ "$test" = 1 ]; then
  unpacked=$stage/unpacked-glnxa64
  unpack "$glnxa64_archive" "$unpacked"
  VELMORA_PLUGIN_DIR=$unpacked/velmora "$glnxa64/bin/cases_test" --gtest_brief=1 \
    --gtest_filter="$default_cases"
  echo "release: the Linux archive's MEX files pass their cases"

  unpacked=$stage/unpacked-win64
  unpack "$win64_archive" "$unpacked"
  prefix=$(mktemp -d /tmp/velmora-wine.XXXXXX)
  export WINEPREFIX=$prefix WINEDEBUG=-all
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix" "$stage"' EXIT
  wineserver -p
  wineboot -i > /dev/null 2>&1
  windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
  # The cases of the default builds, and of the 32-bit lookup, which the
  # 32-bit tree builds as its default nearestNodeLookup or in its win32/
  # folder.
  VELMORA_PLUGIN_DIR=$(windows_path "$unpacked/velmora") bash scripts/wine-run.sh \
    "$win64/bin/cases_test.exe" --gtest_brief=1 --gtest_filter="$default_cases"
  tests32=$stage/win32-tests
  mkdir -p "$tests32/$folder"
  cp "$unpacked/velmora/win32/$plugin.mexw32" "$tests32/$below.mexw32"
  VELMORA_PLUGIN_DIR=$(windows_path "$tests32") bash scripts/wine-run.sh \
    "$win32/bin/cases_test.exe" --gtest_brief=1 \
    --gtest_filter="Table/Cases.*/${below//\//_}_*"
  echo "release: the Windows archive's MEX files pass their cases in a Windows process"

  unpacked=$stage/unpacked-macos
  unpack "$macos_archive" "$unpacked"
  # Both processors' files lie side by side; each suite tree loads its own
  # by their ending (the arm64 one under qemu-aarch64-static).
  for suites in build-maci64-suites build-maca64-suites; do
    [ -x "$suites/verify/tests/cases_test" ] || bash scripts/build-macos.sh --test
    VELMORA_PLUGIN_DIR=$unpacked/velmora sh "$suites/run-program.sh" \
      "$suites/verify/tests/cases_test" --gtest_brief=1 --gtest_filter="$default_cases"
  done
  echo "release: the macOS archive's MEX files pass their cases under the Mach-O loader"
fi
