#!/usr/bin/env bash
# Builds everything and runs every test: the GoogleTest and Octave suites
# (the Octave suite once more under valgrind), the Octave package on the newer
# Octave versions and on 64-bit ARM (Debian 13, unstable and Debian 12 arm64
# chroots, the last under qemu-user), then the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows builds
# (64- and 32-bit MEX files, their suites run under Wine), the macOS builds
# (Intel and Apple-silicon MEX files, their suites run by the Mach-O loader,
# the arm64 ones under qemu-user) and MATLAB's Linux build (.mexa64 files,
# their suites run by the stand-in libmx.so, libmex.so, libmwblas.so), the
# MATLAB archives made from them (their files run on their cases), then each
# gateway fuzzer for a bounded time. Each step's time is printed after it,
# and all of them at the end.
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
# step <command>...: runs one step, then prints how long it took; at the end
# the times of every step are printed again together.
times=()
step() {
  local start=$SECONDS
  "$@"
  times+=("$((SECONDS - start)) s  $*")
  echo "== step took $((SECONDS - start)) s: $*"
}
step bash scripts/build.sh "${arch[@]}"
step ctest --test-dir build --output-on-failure -j "$(nproc)"
step bash scripts/test-octave-versions.sh
step bash scripts/run-sanitizers.sh
step bash scripts/build-windows.sh --test
step bash scripts/build-macos.sh --test
step bash scripts/build-matlab-linux.sh --test "${arch[@]}"
step bash scripts/make-release.sh --test
# 30 s a fuzzer here (60 s on its own), to keep the whole command within
# its budget on 2 cores.
step env VELMORA_FUZZ_SECONDS="${VELMORA_FUZZ_SECONDS:-30}" bash scripts/run-fuzz.sh
echo "== the steps' times:"
printf '  %s\n' "${times[@]}"
