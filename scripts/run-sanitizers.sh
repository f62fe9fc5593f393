#!/usr/bin/env bash
# Builds the plug-ins, the embedded host and every test with AddressSanitizer
# and UndefinedBehaviorSanitizer into build-asan/ (or $VELMORA_ASAN_BUILD_DIR)
# and runs the test suite there. Any sanitizer report fails the run: ASan and
# UBSan abort the test program, LeakSanitizer fails it at exit.
# Extra arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${VELMORA_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON \
  -DVELMORA_OCTAVE=OFF -DVELMORA_BENCHMARKS=OFF "$@"
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=report_objects=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE octave
