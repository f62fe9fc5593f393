#!/bin/sh
# wine-run.sh <program.exe> [args...]: runs a Windows test program under Wine,
# as CMake's cross-compiling emulator of a Windows build. Wine's own messages
# are off (WINEDEBUG=-all) and the DLL search path holds the build's bin/
# folder (the host DLLs) and the compiler's runtime DLLs, as the build wrote
# them to wine-dll-path.txt. WINEPREFIX is the caller's throwaway prefix
# (scripts/build-windows.sh and scripts/run-tests.sh make one per run);
# without one, the build's own wine-prefix/ is used.
set -eu
program=$1
dir=$(dirname "$program")
build=$dir
while [ "$build" != / ] && [ ! -f "$build/wine-dll-path.txt" ]; do build=$(dirname "$build"); done
if [ ! -f "$build/wine-dll-path.txt" ]; then
  echo "wine-run.sh: no wine-dll-path.txt above $program" >&2
  exit 2
fi
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$build/wine-prefix}"
path=""
for d in $(tr ':' ' ' < "$build/wine-dll-path.txt"); do path="${path:+$path;}Z:$(printf '%s' "$d" | tr '/' '\\')"; done
export WINEPATH="$path"
exec wine "$@"
