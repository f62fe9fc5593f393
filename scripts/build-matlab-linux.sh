#!/usr/bin/env bash
# Builds every plug-in as MATLAB's Linux MEX file into build-glnxa64/
# (or $VELMORA_GLNXA64_BUILD_DIR): plugins/<name>.mexa64, the lookup's folder
# builds beside it, each linked only to libmx.so, libmex.so, libmwblas.so
# (the page products) and the C and C++ runtime, with the embedded host built
# as those three libraries and the suites that load the .mexa64 files
# (-DVELMORA_MATLAB_STANDIN=ON, cmake/VelmoraMatlabLibraries.cmake).
#   --test   also runs the tree's ctest (the suites, and each file's needed
#            libraries, exports and absence of fused multiply-add)
# Extra arguments go to the configure step. $VELMORA_BUILD_JOBS: jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
test=0
if [ "${1:-}" = --test ]; then test=1; shift; fi
bash scripts/install-deps.sh
jobs=${VELMORA_BUILD_JOBS:-$(nproc)}
tree=${VELMORA_GLNXA64_BUILD_DIR:-build-glnxa64}

cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DVELMORA_MATLAB_STANDIN=ON "$@" \
  > "$tree.configure.log" || { cat "$tree.configure.log"; exit 1; }
rm -f "$tree.configure.log"
cmake --build "$tree" -j "$jobs"

echo "MATLAB MEX files for Linux:"
find "$tree/plugins" -name '*.mexa64' | sort

if [ "$test" = 1 ]; then
  ctest --test-dir "$tree" -j "$jobs" --output-on-failure
fi
