#!/usr/bin/env bash
# Line coverage of the plug-ins and the hosts over the test suite: builds into
# build-coverage/ (or $VELMORA_COVERAGE_DIR) with gcc's --coverage, runs every
# test but the valgrind, package and benchmark runs, and prints gcovr's summary
# of host/, verify/embedded/, scatter/, pages/, collocation/ and grids/ (the full table goes to
# build-coverage/coverage.txt).
#   bash scripts/coverage.sh [-j N]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
if [ "${1:-}" = "-j" ]; then jobs=$2; fi
bash scripts/install-deps.sh
build=${VELMORA_COVERAGE_DIR:-build-coverage}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=--coverage -DCMAKE_CXX_FLAGS=--coverage \
      -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage \
      -DCMAKE_MODULE_LINKER_FLAGS=--coverage >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
find "$build" -name '*.gcda' -delete
ctest --test-dir "$build" -j "$jobs" -E 'valgrind|octave\.package|octave\.build-script|benchmark' \
      --output-on-failure >"$build/ctest.txt" || { tail -40 "$build/ctest.txt"; exit 1; }
tail -3 "$build/ctest.txt"
filter=()
for folder in host verify/embedded scatter pages collocation grids; do filter+=(--filter "$PWD/$folder/"); done
gcovr --root . --object-directory "$build" "${filter[@]}" --exclude-unreachable-branches \
      --exclude-directories '.*/CMakeFiles/[0-9.]+$' \
      --txt "$build/coverage.txt" --print-summary | tail -3
