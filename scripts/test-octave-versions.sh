#!/usr/bin/env bash
# Installs the Octave package on the newer Octave versions users have and runs
# the whole Octave suite against it there: Debian 13 "trixie" (Octave 9) and
# Debian unstable "sid" (the current Octave), each a minimal Debian made with
# debootstrap from the archive this machine's own apt sources name.
#
# The package is made here, on the host; each Debian gets it in a throwaway
# folder with a throwaway HOME and runs pkg install -local, pkg load, help for
# every plug-in, pkg test velmora and the suite (verify/tests/octave/packageTest.m).
# Prints each Octave's version and the suite's result; fails if any fails.
#
# The Debian trees are kept in $VELMORA_CHROOT_CACHE (default
# /var/cache/velmora-chroots) and reused: the first run downloads and
# installs Octave into each (docs/commands.md: how long that takes); later runs only
# bring the package list and Octave up to date when asked to
# (VELMORA_CHROOT_REFRESH=1). Needs root (debootstrap, chroot, mounts in a
# private mount namespace of its own, so nothing stays mounted).
#
#   bash scripts/test-octave-versions.sh [suite...]     # default: trixie sid
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=${VELMORA_CHROOT_CACHE:-/var/cache/velmora-chroots}
build=${VELMORA_BUILD_DIR:-build}
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(trixie sid)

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

# A Debian tree with Octave, its build dependencies (octave-dev; in a tree
# that lacks it, the older liboctave-dev) and the tools the suite's checks use.
prepare() {
  local suite=$1 tree=$cache/$1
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
  echo "== $suite: making a Debian tree in $tree from $mirror"
  rm -rf "$tree.partial"
  mkdir -p "$cache"
  debootstrap --variant=minbase "$suite" "$tree.partial" "$mirror" >"$cache/$suite.log" 2>&1 ||
    { tail -n 20 "$cache/$suite.log" >&2; exit 1; }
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
    apt-get clean' sh "$extra_packages" >>"$cache/$suite.log" 2>&1 ||
    { tail -n 20 "$cache/$suite.log" >&2; exit 1; }
  touch "$tree.partial/.velmora-ready"
  mv "$tree.partial" "$tree"
  echo "== $suite: ready in $((SECONDS - start)) s"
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
# parallelTest is not run in the Debian trees: a pserver started in a tree
# (as nobody, since octave-pserver refuses root) fails the client's pconnect
# ("could not read server info"); said in the output and the summary.
scripts=()
not_run=()
for s in "${suite_scripts[@]}"; do
  case $s in
    parallelTest) not_run+=("$s") ;;
    *) scripts+=("$s") ;;
  esac
done
[ ${#not_run[@]} -eq 0 ] || echo "== NOT run in the Debian trees: ${not_run[*]} (a pserver in a chroot does not serve pconnect)"

status=0
summary=()
for suite in "${suites[@]}"; do
  prepare "$suite"
  tree=$cache/$suite
  work=$(mktemp -d "$tree/tmp/velmora.XXXXXX")
  inside=${work#"$tree"}
  mkdir -p "$work/home" "$work/probes" "$work/tests" "$work/host" "$work/registry"
  cp "$tarball" "$work/"
  cp -r verify/tests/octave verify/tests/check_exports.sh verify/tests/check_no_fma.sh "$work/tests/"
  cp "$build/verify/cases/octave/caseTable.m" "$build/verify/cases/octave/pluginFacts.m" "$work/tests/octave/"
  cp -r host/. "$work/host/"
  cp "$build/registry/plugin-list.sh" "$build/registry/velmoraPluginList.m" "$work/registry/"
  list=$(printf ", '%s'" "${scripts[@]}")
  log=$work/suite.log
  echo "== $suite"
  set +e
  in_chroot "$tree" env HOME="$inside/home" OPENBLAS_NUM_THREADS=1 \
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
    "packageTest('$inside/$(basename "$tarball")', 'bash $inside/tests/octave/check_built.sh $inside/registry/plugin-list.sh'$list)" \
    >"$log" 2>&1
  result=$?
  set -e
  version=$(head -n 1 "$log")
  cp "$log" "$cache/$suite-suite.log"
  if [ $result -eq 0 ]; then
    summary+=("$suite: $version: package installed, suite passed (${#scripts[@]} scripts, pkg test velmora; output in $cache/$suite-suite.log)")
  else
    tail -n 40 "$log"
    summary+=("$suite: $version: FAILED (exit $result; whole output in $cache/$suite-suite.log)")
    status=1
  fi
  rm -rf "$work"
done
[ ${#not_run[@]} -eq 0 ] || summary+=("NOT run in the Debian trees: ${not_run[*]} (a pserver in a chroot does not serve pconnect)")
printf '%s\n' "${summary[@]}"
exit $status
