#!/usr/bin/env bash
# Builds everything and runs every test: the GoogleTest and Octave suites
# (the Octave suite once more under valgrind), the Octave package on the newer
# Octave versions (Debian 13 and unstable chroots), then the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows
# builds (64- and 32-bit MEX files, their suites run under Wine) and MATLAB's
# Linux build (.mexa64 files, their suites run by the stand-in libmx.so,
# libmex.so, libmwblas.so), the MATLAB archives made from them (their files
# run on their cases), then each gateway fuzzer for a bounded time.
#
# Where the processor has fused multiply-add (x86-64-v3: AVX2 and FMA), the
# plug-ins are built for it, so that any multiply-add the compiler were
# allowed to form would show in the tests; AVX-512 stays off, since valgrind
# cannot run it.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=()
if grep -qw fma /proc/cpuinfo && grep -qw avx2 /proc/cpuinfo; then
  arch=(-DVELMORA_ARCH=x86-64-v3)
fi
bash scripts/build.sh "${arch[@]}"
ctest --test-dir build --output-on-failure -j "$(nproc)"
bash scripts/test-octave-versions.sh
bash scripts/run-sanitizers.sh
bash scripts/build-windows.sh --test
bash scripts/build-macos.sh --test
bash scripts/build-matlab-linux.sh --test "${arch[@]}"
bash scripts/make-release.sh --test
# 30 s a fuzzer here (60 s on its own): the whole command stays within 25
# minutes on 2 cores.
VELMORA_FUZZ_SECONDS=${VELMORA_FUZZ_SECONDS:-30} bash scripts/run-fuzz.sh
