#!/usr/bin/env bash
# Writes the archive a MATLAB user on Windows unzips, adds to the path and
# calls, with no compiler:
#   build/velmora-<version>-matlab-win64.zip
#     velmora/<name>.mexw64 and velmora/<name>.m    every plug-in (64-bit), its help
#     velmora/win32/nearestNodeLookup.mexw32 (.m)   the 32-bit Windows lookup
#     velmora/Contents.m                            what `help velmora` lists
#     velmora/LICENSE, velmora/README.txt
# from the Windows cross-builds (build-win64/, build-win32/), which it makes
# first when they are missing (scripts/build-windows.sh). The files come from
# each build's plug-in list: every default build of build-win64, and the
# build of build-win32 compiled as the 32-bit Windows lookup
# (VELMORA_GRID_BUILD_WIN32). Prints the archive's contents and its path.
#   --test  then unpacks the archive and runs the case tables on the files it
#           holds, in a Windows process (Wine): the 64-bit files by the 64-bit
#           suite, the 32-bit lookup by the 32-bit one
set -euo pipefail
cd "$(dirname "$0")/.."
test=0
if [ "${1:-}" = --test ]; then test=1; shift; fi
. verify/registry/plugin-list.sh
win64=${VELMORA_WIN64_BUILD_DIR:-build-win64}
win32=${VELMORA_WIN32_BUILD_DIR:-build-win32}
out=${VELMORA_RELEASE_DIR:-build}
if [ ! -f "$win64/velmora-plugins.txt" ] || [ ! -f "$win32/velmora-plugins.txt" ]; then
  bash scripts/build-windows.sh
fi
for tree in "$win64" "$win32"; do
  cmake --build "$tree" -j "${VELMORA_BUILD_JOBS:-$(nproc)}" >/dev/null
done

version=$(plugin_list_value "$win64/velmora-plugins.txt" version)
name=velmora-$version-matlab-win64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dest=$stage/velmora
mkdir -p "$dest/win32"

# Every plug-in's default 64-bit build, with its help.
count=0
while read -r plugin folder; do
  [ "$folder" = . ] || continue
  cp "$win64/plugins/$plugin.mexw64" "$win64/help/$plugin.m" "$dest/"
  count=$((count + 1))
done < <(plugin_fields "$win64/velmora-plugins.txt" name folder)
# The 32-bit Windows lookup, wherever its build tree puts it.
lookup=$(plugin_fields "$win32/velmora-plugins.txt" name folder definitions |
         awk '$3 ~ /(^|,)VELMORA_GRID_BUILD_WIN32(,|$)/ { print $1, $2; exit }')
[ -n "$lookup" ] || { echo "make-release: $win32 has no 32-bit Windows lookup build" >&2; exit 1; }
read -r plugin folder <<<"$lookup"
below=$plugin
[ "$folder" = . ] || below=$folder/$plugin
cp "$win32/plugins/$below.mexw32" "$dest/win32/$plugin.mexw32"
cp "$win32/help/$below.m" "$dest/win32/$plugin.m"
cp "$win64/help/Contents.m" LICENSE "$dest/"
cat > "$dest/README.txt" <<EOF
velmora kernels $version for MATLAB on Windows (64-bit)

$count compiled numeric kernels (MEX files) for the inner loops of discretised
dynamic problems. No compiler is needed:

  1. Unzip this archive anywhere, e.g. C:\\toolboxes (it holds one folder, velmora).
  2. In MATLAB:  addpath("C:\\toolboxes\\velmora")
  3. Call:       a = scatterSum([0 0], uint32([2 2 1]), [1.5 2.5 4], uint32([1 2 3]))
                 % a = [4 4]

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

mkdir -p "$out"
archive=$(cd "$out" && pwd)/$name.zip
rm -f "$archive"
(cd "$stage" && cmake -E tar cf "$archive" --format=zip velmora)
python3 - "$archive" <<'EOF'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in sorted(z.infolist(), key=lambda i: i.filename):
        if not info.is_dir():
            print(f"{info.file_size:10d}  {info.filename}")
EOF
echo "$archive"

if [ "$test" = 1 ]; then
  unpacked=$stage/unpacked
  mkdir "$unpacked"
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
    "$archive" "$unpacked"
  prefix=$(mktemp -d /tmp/velmora-wine.XXXXXX)
  export WINEPREFIX=$prefix WINEDEBUG=-all
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix" "$stage"' EXIT
  wineserver -p
  wineboot -i > /dev/null 2>&1
  windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
  # The cases of the default builds (the files the archive holds at its top
  # level), and of the 32-bit lookup, which the 32-bit tree builds as its
  # default nearestNodeLookup or in its win32/ folder.
  VELMORA_PLUGIN_DIR=$(windows_path "$unpacked/velmora") bash scripts/wine-run.sh \
    "$win64/bin/cases_test.exe" --gtest_brief=1 \
    --gtest_filter="Table/Cases.*:-*/win64_*:*/win32_*:*/macos_*"
  tests32=$stage/win32-tests
  mkdir -p "$tests32/$folder"
  cp "$unpacked/velmora/win32/$plugin.mexw32" "$tests32/$below.mexw32"
  VELMORA_PLUGIN_DIR=$(windows_path "$tests32") bash scripts/wine-run.sh \
    "$win32/bin/cases_test.exe" --gtest_brief=1 \
    --gtest_filter="Table/Cases.*/${below//\//_}_*"
  echo "release: the archive's MEX files pass their cases in a Windows process"
fi
