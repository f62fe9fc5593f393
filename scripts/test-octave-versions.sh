#!/usr/bin/env bash
# Installs the Octave package on the newer Octave versions users have and runs
# the whole Octave suite against it there: Debian 13 "trixie" (Octave 9),
# Debian unstable "sid" (the current Octave) and Debian 12 "bookworm" for
# 64-bit ARM (Octave 7, run under qemu-aarch64-static), each a minimal Debian
# made with debootstrap from the archive this machine's own apt sources name.
#
# The package is made here, on the host; each Debian gets it in a throwaway
# folder with a throwaway HOME and runs pkg install -local (which compiles it
# there, for that tree's processor), pkg load, help for every plug-in, the
# checks of the installed MEX files (exports, no fused multiply-add
# instruction), pkg test velmora and the suite
# (verify/tests/octave/packageTest.m). Prints each Octave's version and the
# suite's result; fails if any fails.
#
# A tree is named by its Debian suite, and for another architecture than this
# machine's by the suite and Debian's name of the architecture:
# bookworm-arm64. Such a tree is made with debootstrap --foreign, its second
# stage and everything after run under qemu's user-mode emulator, which the
# kernel starts for the tree's programs once its binfmt_misc entry is
# registered (done here when it is not).
#
# The Debian trees are kept in $VELMORA_CHROOT_CACHE (default
# /var/cache/velmora-chroots) and reused: the first run downloads and
# installs Octave into each (docs/octave.md: how long that takes); later runs only
# bring the package list and Octave up to date when asked to
# (VELMORA_CHROOT_REFRESH=1). Needs root (debootstrap, chroot, binfmt_misc,
# mounts in a private mount namespace of its own, so nothing stays mounted).
#
#   bash scripts/test-octave-versions.sh [tree...]   # default: trixie sid bookworm-arm64
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=${VELMORA_CHROOT_CACHE:-/var/cache/velmora-chroots}
build=${VELMORA_BUILD_DIR:-build}
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(trixie sid bookworm-arm64)
host_arch=$(dpkg --print-architecture)

if [ "$(id -u)" -ne 0 ]; then
  echo "test-octave-versions.sh: needs root (debootstrap and chroot)" >&2
  exit 1
fi
command -v debootstrap >/dev/null || bash scripts/install-deps.sh

# The Debian archive of this machine's apt sources: the first URI of a source
# that is not the security archive, in deb822 (*.sources) or one-line form.
archive() {
  local files=(/etc/apt/sources.list.d/*.sources /etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  local f
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    case $f in
      *.sources)
        awk 'BEGIN { RS = ""; FS = "\n" }
             { uri = ""; suites = ""
               for (i = 1; i <= NF; i++) {
                 if ($i ~ /^URIs:/) { uri = $i; sub(/^URIs:[ \t]*/, "", uri); sub(/[ \t].*/, "", uri) }
                 if ($i ~ /^Suites:/) suites = $i }
               if (uri != "" && suites !~ /-security/) { print uri; exit } }' "$f" ;;
      *)
        awk '$1 == "deb" && $0 !~ /-security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$f" ;;
    esac
  done | head -n 1
}
mirror=$(archive)
if [ -z "$mirror" ]; then
  echo "test-octave-versions.sh: no Debian archive found in this machine's apt sources" >&2
  exit 1
fi

# in_chroot <tree> <command>...: runs a command in the tree, with /proc and
# /dev mounted in a mount namespace that ends with it.
in_chroot() {
  local tree=$1
  shift
  unshare --mount --propagation private -- sh -c '
    tree=$1; shift
    mount -t proc proc "$tree/proc" && mount --bind /dev "$tree/dev" &&
      exec chroot "$tree" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"' \
    sh "$tree" "$@"
}

# The packages the suite needs besides Octave and its build dependencies:
# installed into a new tree, and into a cached tree that lacks one of them.
extra_packages="g++ make binutils util-linux procps"

# A tree's Debian suite and architecture: bookworm-arm64 is bookworm for
# arm64, trixie is trixie for this machine's architecture.
tree_suite() { echo "${1%%-*}"; }
tree_arch() {
  case $1 in
    *-*) echo "${1#*-}" ;;
    *) echo "$host_arch" ;;
  esac
}

# qemu's name of a Debian architecture this script can emulate.
qemu_name() {
  case $1 in
    arm64) echo aarch64 ;;
    *) echo "test-octave-versions.sh: no emulator for architecture $1" >&2; return 1 ;;
  esac
}

# The kernel runs another architecture's programs with qemu's static
# emulator once binfmt_misc has its entry; qemu-user-static ships the entry
# (flag F: the emulator is opened when registered, so it also runs in a tree
# that lacks it), and it is registered here when absent.
register_emulator() {
  local name entry
  name=$(qemu_name "$1")
  entry=/usr/lib/binfmt.d/qemu-$name.conf
  if [ ! -f "$entry" ] || ! command -v "qemu-$name-static" >/dev/null; then
    bash scripts/install-deps.sh
  fi
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  fi
  if [ ! -e "/proc/sys/fs/binfmt_misc/qemu-$name" ]; then
    echo "== registering qemu-$name for $1 programs (binfmt_misc)"
    cat "$entry" >/proc/sys/fs/binfmt_misc/register
  fi
  if [ "$(head -n 1 "/proc/sys/fs/binfmt_misc/qemu-$name")" != enabled ]; then
    echo "test-octave-versions.sh: the binfmt_misc entry qemu-$name is not enabled" >&2
    exit 1
  fi
}

# A Debian tree with Octave, its build dependencies (octave-dev; in a tree
# that lacks it, the older liboctave-dev) and the tools the suite's checks use. A tree
# of another architecture is unpacked here (debootstrap --foreign) and
# installed by its own programs, under the emulator.
prepare() {
  local name=$1 tree=$cache/$1 suite arch
  suite=$(tree_suite "$name")
  arch=$(tree_arch "$name")
  [ "$arch" = "$host_arch" ] || register_emulator "$arch"
  if [ -f "$tree/.velmora-ready" ]; then
    if [ "${VELMORA_CHROOT_REFRESH:-0}" = 1 ]; then
      in_chroot "$tree" sh -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get upgrade -y -q' >/dev/null
    fi
    in_chroot "$tree" sh -c '
      missing=""
      for p in $1; do
        dpkg-query -W -f="\${Status}" "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
      done
      if [ -n "$missing" ]; then
        echo "== installing into the cached tree:$missing"
        apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
          --no-install-recommends $missing >/dev/null && apt-get clean
      fi' sh "$extra_packages" ||
      { echo "test-octave-versions.sh: could not install $extra_packages into $tree" >&2; exit 1; }
    return
  fi
  local start=$SECONDS
  echo "== $name: making a Debian $suite $arch tree in $tree from $mirror"
  rm -rf "$tree.partial"
  mkdir -p "$cache"
  if [ "$arch" = "$host_arch" ]; then
    debootstrap --variant=minbase "$suite" "$tree.partial" "$mirror" >"$cache/$name.log" 2>&1 ||
      { tail -n 20 "$cache/$name.log" >&2; exit 1; }
  else
    { debootstrap --variant=minbase --foreign --arch="$arch" "$suite" "$tree.partial" "$mirror" &&
        echo "== $name: unpacked in $((SECONDS - start)) s; second stage under qemu" &&
        in_chroot "$tree.partial" /debootstrap/debootstrap --second-stage; } >"$cache/$name.log" 2>&1 ||
      { tail -n 20 "$cache/$name.log" >&2; exit 1; }
    echo "== $name: base system in $((SECONDS - start)) s"
  fi
  # An archive frozen at a date (a snapshot mirror) serves unstable with a
  # Release file past its Valid-Until date: apt then still checks every
  # signature, only not the date.
  in_chroot "$tree.partial" sh -c '
    set -e
    apt-get update -q >/tmp/update.log 2>&1 || true
    cat /tmp/update.log
    if grep -q "is expired" /tmp/update.log; then
      echo "Release file past its date: checking signatures only"
      echo "Acquire::Check-Valid-Until \"false\";" >/etc/apt/apt.conf.d/99velmora-archive-date
    fi
    apt-get update -q
    dev=liboctave-dev
    if apt-cache show octave-dev >/dev/null 2>&1; then dev=octave-dev; fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      octave "$dev" $1
    apt-get clean' sh "$extra_packages" >>"$cache/$name.log" 2>&1 ||
    { tail -n 20 "$cache/$name.log" >&2; exit 1; }
  touch "$tree.partial/.velmora-ready"
  mv "$tree.partial" "$tree"
  echo "== $name: ready in $((SECONDS - start)) s"
}

# The package, made on the host, and the suite the build runs on it.
if [ ! -f "$build/CMakeCache.txt" ]; then
  bash scripts/build.sh
fi
cmake --build "$build" --target velmora_plugin_list velmora_octave_cases >/dev/null
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
tarball=$(VELMORA_BUILD_DIR=$build bash scripts/make-octave-package.sh "$stage" | tail -n 1)
read -r -a suite_scripts <"$build/verify/tests/octave/suite.txt"

# Why a suite script is not run in a tree (nothing when it is run), said in
# the output and the summary:
# - parallelTest in any tree: a pserver started in a tree (as nobody, since
#   octave-pserver refuses root) fails the client's pconnect ("could not read
#   server info");
# - outOfMemoryTest in a tree run under the emulator: qemu keeps a program's
#   address-space limit (prlimit --as) from the kernel, as it would limit the
#   emulator itself, so no call there runs out of memory (and a range such
#   as 1:2^31 is expanded into all of the machine's memory).
not_run_reason() {
  case $1 in
    parallelTest) echo "a pserver in a chroot does not serve pconnect" ;;
    outOfMemoryTest) [ "$2" = "$host_arch" ] || echo "qemu does not pass an address-space limit to the kernel" ;;
  esac
}

status=0
summary=()
for name in "${trees[@]}"; do
  started=$SECONDS
  prepare "$name"
  tree=$cache/$name
  work=$(mktemp -d "$tree/tmp/velmora.XXXXXX")
  inside=${work#"$tree"}
  mkdir -p "$work/home" "$work/probes" "$work/tests" "$work/host" "$work/registry"
  cp "$tarball" "$work/"
  cp -r verify/tests/octave verify/tests/check_exports.sh verify/tests/check_no_fma.sh "$work/tests/"
  cp "$build/verify/cases/octave/caseTable.m" "$build/verify/cases/octave/pluginFacts.m" "$work/tests/octave/"
  cp -r host/. "$work/host/"
  cp "$build/registry/plugins.sh" "$build/registry/velmoraPluginList.m" "$work/registry/"
  scripts=()
  not_run=()
  for s in "${suite_scripts[@]}"; do
    reason=$(not_run_reason "$s" "$(tree_arch "$name")")
    if [ -n "$reason" ]; then not_run+=("$s ($reason)"); else scripts+=("$s"); fi
  done
  list=$(printf ", '%s'" "${scripts[@]}")
  log=$work/suite.log
  echo "== $name"
  skipped=
  if [ ${#not_run[@]} -gt 0 ]; then
    skipped=$(printf '%s; ' "${not_run[@]}")
    skipped="; NOT run: ${skipped%; }"
    echo "== NOT run in $name: ${skipped#; NOT run: }"
  fi
  set +e
  # pkg install runs make with as many jobs as Octave's nproc counts, which
  # OMP_THREAD_LIMIT caps (the machine is shared).
  in_chroot "$tree" env HOME="$inside/home" OPENBLAS_NUM_THREADS=1 OMP_THREAD_LIMIT=4 \
    VELMORA_PLUGIN_LIST="$inside/registry/velmoraPluginList.m" sh -c '
      set -e
      work=$1; shift
      cd "$work"
      octave-cli --version | head -n 1
      # The test-only MEX file of the binding test, built by this Octave as
      # the package builds a plug-in: the binding compiled on its own, linked
      # with Octave'"'"'s libraries (which the binding looks its functions up in).
      export CXXFLAGS="-O2 -std=c++17 -fvisibility=hidden -fvisibility-inlines-hidden"
      mkoctfile --mex -c -Ihost host/octave/binding.cpp -o probes/binding.o
      mkoctfile --mex -c -DVELMORA_HOST_OCTAVE -Ihost tests/octave/blas_narrowing_probe.cpp \
        -o probes/probe.o
      mkoctfile --mex -o probes/blasNarrowingProbe.mex probes/probe.o probes/binding.o \
        -L"$(mkoctfile -p OCTLIBDIR)" $(mkoctfile -p OCTAVE_LIBS) $(mkoctfile -p BLAS_LIBS) -ldl
      unset CXXFLAGS
      octave-cli --no-gui --norc --no-history --no-window-system -q --eval "$*"' \
    sh "$inside" "addpath('$inside/tests/octave', '$inside/probes');" \
    "packageTest('$inside/$(basename "$tarball")', 'bash $inside/tests/octave/check_built.sh $inside/registry/plugins.sh'$list)" \
    >"$log" 2>&1
  result=$?
  set -e
  version=$(head -n 1 "$log")
  cp "$log" "$cache/$name-suite.log"
  if [ $result -eq 0 ]; then
    summary+=("$name: $version: package installed, suite passed (${#scripts[@]} scripts, pkg test velmora; $((SECONDS - started)) s$skipped; output in $cache/$name-suite.log)")
  else
    tail -n 40 "$log"
    summary+=("$name: $version: FAILED (exit $result; $((SECONDS - started)) s; whole output in $cache/$name-suite.log)")
    status=1
  fi
  rm -rf "$work"
done
printf '%s\n' "${summary[@]}"
exit $status
