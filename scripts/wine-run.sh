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

# Now and then, under load, Wine fails to start a program at all ("Application
# could not be started ... ShellExecuteEx failed"), before any of it runs:
# such a launch is tried again, up to three times. Everything else the program
# prints, and its exit status, are passed on as they are.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
attempt=1
while :; do
  status=0
  wine "$@" >"$out" 2>"$err" || status=$?
  if [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] &&
     grep -qs -e "ShellExecuteEx failed" -e "Application could not be started" "$out" "$err"; then
    attempt=$((attempt + 1))
    continue
  fi
  cat "$out"
  cat "$err" >&2
  exit "$status"
done
