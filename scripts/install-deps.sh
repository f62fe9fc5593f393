#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests, the
# benchmarks and the Octave host need and this machine lacks.
set -euo pipefail

# Octave's build dependencies are octave-dev from Debian 13 on (and in
# unstable, which names no version), liboctave-dev before.
octave_dev=octave-dev
version=$(. /etc/os-release && echo "${VERSION_ID:-}")
if [ -n "$version" ] && dpkg --compare-versions "$version" lt 13; then
  octave_dev=liboctave-dev
fi

packages=(
  cmake make g++ binutils pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libblas64-dev libopenblas64-dev libblis64-dev
  libopenblas64-0-serial libblis64-4-serial
  octave "$octave_dev" libopenblas0-pthread
  octave-parallel
  debootstrap
  valgrind
  util-linux iproute2
  python3-matplotlib gcovr
  clang-14 libclang-rt-14-dev
)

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
