#!/usr/bin/env bash
# Cross-builds every plug-in for Windows with MinGW-w64: build-win64/ (64-bit,
# every plug-in as <name>.mexw64, nearestNodeLookup.mexw64 the 64-bit Windows
# build of the lookup, its other builds beside it in win32/ and macos/) and
# build-win32/ (32-bit, i686 with SSE2 doubles, built with the portable
# fallbacks of every compiler builtin, host/portable.h; its
# nearestNodeLookup.mexw32 the 32-bit Windows build), with the embedded host
# as libmx/libmex/libmwblas DLLs and the suites for Wine.
#   --test   also runs each build's ctest under Wine (a throwaway WINEPREFIX)
# Extra arguments go to both configure steps. $VELMORA_BUILD_JOBS: jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
test=0
if [ "${1:-}" = --test ]; then test=1; shift; fi
bash scripts/install-deps.sh
jobs=${VELMORA_BUILD_JOBS:-$(nproc)}

declare -A toolchain=([win64]=x86_64-w64-mingw32 [win32]=i686-w64-mingw32)
declare -A options=([win64]="" [win32]="-DVELMORA_PORTABLE_FALLBACKS=ON")
for platform in win64 win32; do
  # shellcheck disable=SC2086
  cmake -S . -B "build-$platform" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/${toolchain[$platform]}.cmake" \
        ${options[$platform]} "$@" > "build-$platform.configure.log" ||
    { cat "build-$platform.configure.log"; exit 1; }
  cmake --build "build-$platform" -j "$jobs"
done
rm -f build-win64.configure.log build-win32.configure.log

echo "Windows MEX files:"
find build-win64/plugins -name '*.mexw64' | sort
echo build-win32/plugins/nearestNodeLookup.mexw32

if [ "$test" = 1 ]; then
  prefix=$(mktemp -d /tmp/velmora-wine.XXXXXX)
  export WINEPREFIX=$prefix WINEDEBUG=-all
  trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
  # One Wine server for the whole run, kept up between the test programs.
  wineserver -p
  wineboot -i > /dev/null 2>&1
  # Warm-up: Wine's own services start now, not inside a test.
  wine cmd /c exit > /dev/null 2>&1
  for platform in win64 win32; do
    ctest --test-dir "build-$platform" -j "$jobs" --output-on-failure
  done
fi
