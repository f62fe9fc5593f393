#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests, the
# benchmarks and the Octave host need and this machine lacks.
set -euo pipefail

packages=(
  cmake make g++ binutils pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libblas64-dev libopenblas64-dev libblis64-dev
  libopenblas64-0-serial libblis64-4-serial
  octave octave-dev libopenblas0-pthread
  octave-parallel
  gnuplot-nox fonts-freefont-otf
  debootstrap
  qemu-user-static
  valgrind
  util-linux iproute2
  python3-matplotlib gcovr
  clang-14 libclang-rt-14-dev
  mingw-w64 g++-mingw-w64-x86-64 g++-mingw-w64-i686 googletest
  wine wine64 wine32:i386
  clang
  lld
  libc++-dev
  llvm
  libc++abi-dev
  libnewlib-dev
  qemu-user-static
  crossbuild-essential-arm64
)

# Wine's 32-bit half (wine32) comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  "${sudo_cmd[@]}" apt-get update -q
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
