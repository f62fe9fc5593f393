#!/usr/bin/env bash
# Cross-builds every plug-in for MATLAB on macOS with Debian's clang and
# ld64.lld, no Apple SDK: build-maci64/ (Intel, x86_64, macOS 10.11 and
# later, every plug-in as <name>.mexmaci64) and build-maca64/ (Apple
# silicon, arm64, macOS 11 and later, <name>.mexmaca64, signed ad hoc by the
# linker). nearestNodeLookup there is the lookup's macOS build; its other
# builds lie beside it in folders. Each file links only text stubs of
# @rpath/libmx.dylib, @rpath/libmex.dylib, @rpath/libmwblas.dylib (the page
# products) and an allow-list of /usr/lib/libSystem.B.dylib
# (cmake/VelmoraMacos.cmake).
#   --test   also runs each tree's ctest: the checks of every file (Mach-O
#            bundle of the right CPU, exports, libraries, imported names,
#            minimum macOS, no fused multiply-add, arm64 code signature);
#            then every suite on the files, run by the Mach-O loader
#            (verify/macho/): build-maci64-suites/ and
#            build-maca64-suites/, Linux trees (x86_64 natively, aarch64
#            under qemu-aarch64-static) whose embedded host opens
#            build-maci64/plugins/ or build-maca64/plugins/ with it
# Extra arguments go to every configure step. $VELMORA_BUILD_JOBS: jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
test=0
if [ "${1:-}" = --test ]; then test=1; shift; fi
bash scripts/install-deps.sh
jobs=${VELMORA_BUILD_JOBS:-$(nproc)}

declare -A toolchain=([maci64]=x86_64-apple-macos [maca64]=arm64-apple-macos)
for platform in maci64 maca64; do
  cmake -S . -B "build-$platform" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/${toolchain[$platform]}.cmake" \
        "$@" > "build-$platform.configure.log" ||
    { cat "build-$platform.configure.log"; exit 1; }
  rm -f "build-$platform.configure.log"
  cmake --build "build-$platform" -j "$jobs"
done

echo "macOS MEX files:"
find build-maci64/plugins build-maca64/plugins -name '*.mexmac*' | sort

if [ "$test" = 1 ]; then
  for platform in maci64 maca64; do
    ctest --test-dir "build-$platform" -j "$jobs" --output-on-failure
  done
  # The suites' programs are Linux's (natively on x86_64; for aarch64
  # cross-compiled, run under qemu-aarch64-static); the plug-ins they load
  # are the Mach-O files of the tree beside them (the same registry names
  # them in both).
  declare -A suite_options=([maci64]=""
    [maca64]="-DCMAKE_TOOLCHAIN_FILE=verify/macho/aarch64-linux-gnu.cmake")
  for platform in maci64 maca64; do
    suites=build-$platform-suites
    # shellcheck disable=SC2086
    cmake -S . -B "$suites" -DCMAKE_BUILD_TYPE=Release -DVELMORA_MACHO_PLUGINS=ON \
          -DVELMORA_BENCHMARKS=OFF -DVELMORA_OCTAVE=OFF -DVELMORA_MACOS_TREE="$PWD/build-$platform" \
          ${suite_options[$platform]} "$@" \
          > "$suites.configure.log" || { cat "$suites.configure.log"; exit 1; }
    rm -f "$suites.configure.log"
    cmake --build "$suites" -j "$jobs"
    VELMORA_PLUGIN_DIR=$PWD/build-$platform/plugins \
      ctest --test-dir "$suites" -j "$jobs" --output-on-failure
  done
fi
