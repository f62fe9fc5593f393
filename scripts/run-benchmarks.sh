#!/usr/bin/env bash
# Runs every benchmark (the Google Benchmark program of every plug-in family
# of the build's plug-in list, <family>_bench, and the Octave benchmarks
# in bench/octave/) with repetitions, and writes
# bench/results/<date>-<machine>/report.md: the machine's context, tables
# side by side, and PNG plots (bench/report.py, matplotlib).
#
#   bash scripts/run-benchmarks.sh [--quick | --smoke | --dry] [--cores LIST]
#                                  [--out DIR] [--build-dir DIR]
#
#   (full)       every case, 5 repetitions; about half an hour on three cores
#   --quick      a reduced set (no 10^6- and 10^7-element cases, fewer
#                repetitions): about 5 minutes on two cores in a fresh
#                clone, the build included
#   --smoke      the cases of --quick (but the 2^25-element targets of the
#                index lists) each once for the shortest time, and both Octave
#                benchmarks at 10^3 elements, on the build given by --build-dir
#                (nothing installed or built): checks in about half a minute
#                that the quick report can be made
#   --dry        the smallest case of every family once, on the build given by
#                --build-dir (nothing installed or built): checks that the
#                script and the report still work
#   --cores      cores to pin the programs to, e.g. 12-14 or 12,13 (default:
#                the last three this process may run on); the programs share
#                them out, one program per core at a time, and the Octave
#                benchmarks run after them on the first
#   --out        output directory (default bench/results/<date>-<machine>,
#                with -quick, -smoke or -dry appended for those modes)
#   --build-dir  build to use (default build-bench, configured and built here)
#   --win64-dir  a 64-bit Windows build with the drawn-call programs
#                (-DVELMORA_WINDOWS_BENCHMARKS=ON; default build-bench-win64,
#                configured and built here in the full and quick modes)
#   --maci64-dir a Linux build that opens Intel macOS files with the Mach-O
#                loader (-DVELMORA_MACHO_PLUGINS=ON; default
#                build-bench-maci64, built here in the full and quick modes)
#   --maci64-plugins  the Intel macOS files it opens (default
#                build-maci64/plugins, built here in the full and quick modes)
#   --no-platforms  leave out the Windows and macOS files
#
# Every plug-in's drawn calls are then measured on each platform's files in
# one phase, program by program on the same core: the Linux files, the
# 64-bit Windows files under Wine and the Intel macOS files under the Mach-O
# loader (<program>.linux.json, .win64.json, .maci64.json). The smoke and dry
# modes measure the platforms whose builds are given, no others.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mode=full
cores=""
out=""
build=""
win64=""
maci64=""
maci64_plugins=build-maci64/plugins
platforms=1
while [ $# -gt 0 ]; do
  case $1 in
    --quick) mode=quick ;;
    --smoke) mode=smoke ;;
    --dry) mode=dry ;;
    --cores) cores=$2; shift ;;
    --out) out=$2; shift ;;
    --build-dir) build=$2; shift ;;
    --win64-dir) win64=$2; shift ;;
    --maci64-dir) maci64=$2; shift ;;
    --maci64-plugins) maci64_plugins=$2; shift ;;
    --no-platforms) platforms=0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done

# 12-14,3 -> 12 13 14 3
expand_cores() {
  local span c spans
  IFS=',' read -ra spans <<<"$1"
  for span in "${spans[@]}"; do
    if [[ $span == *-* ]]; then
      for ((c = ${span%-*}; c <= ${span#*-}; c++)); do echo "$c"; done
    else
      echo "$span"
    fi
  done
}
if [ -n "$cores" ]; then
  mapfile -t core_list < <(expand_cores "$cores")
else
  # The last three of the cores this process may run on (taskset, cgroups).
  mapfile -t core_list < <(expand_cores "$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)")
  [ ${#core_list[@]} -gt 3 ] && core_list=("${core_list[@]: -3}")
fi

if [ "$mode" = full ] || [ "$mode" = quick ]; then
  bash scripts/install-deps.sh
  build=${build:-build-bench}
  # The benchmarks' own build: Release, the compiler's default processor.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${VELMORA_BUILD_JOBS:-4}"
  if [ $platforms = 1 ]; then
    # The same program for 64-bit Windows (drawn calls only) and the macOS
    # files with a Linux tree to run them: Release, as build-windows.sh and
    # build-macos.sh build them.
    win64=${win64:-build-bench-win64}
    cmake -S . -B "$win64" -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF \
          -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
          -DVELMORA_WINDOWS_BENCHMARKS=ON >/dev/null
    cmake --build "$win64" -j "${VELMORA_BUILD_JOBS:-4}"
    cmake -S . -B build-maci64 -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-apple-macos.cmake >/dev/null
    cmake --build build-maci64 -j "${VELMORA_BUILD_JOBS:-4}"
    maci64=${maci64:-build-bench-maci64}
    cmake -S . -B "$maci64" -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_OCTAVE=OFF \
          -DVELMORA_MACHO_PLUGINS=ON -DVELMORA_MACOS_TREE="$root/build-maci64" >/dev/null
    cmake --build "$maci64" -j "${VELMORA_BUILD_JOBS:-4}"
  fi
fi
[ $platforms = 1 ] || win64="" maci64=""
[ -z "$win64" ] || win64=$(cd "$win64" && pwd)
[ -z "$maci64" ] || { maci64=$(cd "$maci64" && pwd); maci64_plugins=$(cd "$maci64_plugins" && pwd); }
build=${build:-build}
build=$(cd "$build" && pwd)
# A reduced run has a folder of its own, so that it never replaces a full
# report of the same day and machine.
suffix=""
[ "$mode" = full ] || suffix=-$mode
out=${out:-bench/results/$(date -u +%Y-%m-%d)-$(hostname -s)$suffix}
# Whether the tree differs from its commit, before this run touches it.
commit=$(git rev-parse --short HEAD)
if git status --porcelain -uno | grep -q .; then commit="$commit (with local changes)"; fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.json "$out"/*.txt "$out"/*.png "$out"/report.md

case $mode in
  full) repetitions=5 min_time=0.2 octave_sizes="1e3 1e4 1e5 1e6" ;;
  quick) repetitions=2 min_time=0.05 octave_sizes="1e3 1e4 1e5" ;;
  smoke) repetitions=1 min_time=0.001 octave_sizes="1e3" ;;
  dry) repetitions=1 min_time=0.001 octave_sizes="1e3" ;;
esac
# The Octave call-cost benchmark's rounds and loop length (seconds).
octave_rounds=5 octave_loop=0.05
[ "$mode" = smoke ] && octave_rounds=1 octave_loop=0.002
# Per program: the cases left out in the reduced modes.
declare -A quick_filter=(
  [grids_bench]='-/N1:10000000|/N2:10000000'
  [scatter_bench]='-pairs:(1000000|10000000)/'
  [pages_bench]='-/b:4$'
  [collocation_bench]='.'
)
# --smoke: the quick cases but those that take long even once.
declare -A smoke_filter=(
  [grids_bench]=${quick_filter[grids_bench]}
  [scatter_bench]='-pairs:(1000000|10000000)/|target:33554432/'
  [pages_bench]=${quick_filter[pages_bench]}
  [collocation_bench]=${quick_filter[collocation_bench]}
)
declare -A dry_filter=(
  [grids_bench]='N1:1000/N2:1000/random|overhead'
  [scatter_bench]='(scatterSum|scatterSumScaled)/pairs:1000/target:8192/|overhead'
  [pages_bench]='/n:(1|3)/b:1$'
  [collocation_bench]='n:10/N:1000$|overhead'
)

echo "velmora benchmarks: $mode run, cores ${core_list[*]}, results in $out"
{
  echo "mode=$mode"
  echo "repetitions=$repetitions"
  echo "min_time=$min_time"
  echo "cores=${core_list[*]}"
  echo "build=$build"
  echo "win64_build=$win64"
  echo "maci64_build=$maci64"
  [ -z "$maci64" ] || echo "maci64_plugins=$maci64_plugins"
  echo "commit=$commit"
  echo "started=$(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "load_before=$(cut -d' ' -f1-3 /proc/loadavg)"
} >"$out/run.txt"

run_program() {
  local program=$1 core=$2 filter=""
  # A program not named in a mode's filters runs every row in it: the drawn
  # calls of a family without rows of its own are few and short. A dry run
  # makes the drawn calls of the smallest size too.
  case $mode in
    quick) filter=${quick_filter[$program]:-.} ;;
    smoke) filter=${smoke_filter[$program]:-.} ;;
    dry) filter="^drawn/.*/size:1000\$"
         [ -n "${dry_filter[$program]:-}" ] && filter="${dry_filter[$program]}|$filter" ;;
  esac
  # Repetitions in random order, every one kept: a disturbance of the shared
  # machine then hits the variants of a case alike, and the report takes the
  # fastest repetition of each.
  local args=(--benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time"
              --benchmark_enable_random_interleaving=true
              --benchmark_out="$out/$program.json" --benchmark_out_format=json)
  [ "$repetitions" -gt 1 ] && args+=(--benchmark_display_aggregates_only=true)
  [ -n "$filter" ] && args+=(--benchmark_filter="$filter")
  echo "  $program on core $core"
  OPENBLAS_NUM_THREADS=1 BLIS_NUM_THREADS=1 OMP_NUM_THREADS=1 \
    taskset -c "$core" "$build/bench/$program" "${args[@]}" >"$out/$program.txt" 2>&1
}

# The programs, one per plug-in family of the build's plug-in list, as
# bench/CMakeLists.txt names them.
. registry/plugin-list.sh
programs=()
for family in $(plugin_list_value "$build/registry/plugins.sh" families); do
  programs+=("${family}_bench")
done
# One queue of programs per core, the longest first (those not named here last).
longest_first=(pages_bench scatter_bench grids_bench collocation_bench)
ordered=()
for program in "${longest_first[@]}" "${programs[@]}"; do
  if [[ " ${programs[*]} " == *" $program "* && " ${ordered[*]} " != *" $program "* ]]; then
    ordered+=("$program")
  fi
done
programs=("${ordered[@]}")
queues=${#core_list[@]}
pids=()
for ((q = 0; q < queues; q++)); do
  (
    for ((i = q; i < ${#programs[@]}; i += queues)); do
      run_program "${programs[$i]}" "${core_list[$q]}"
    done
  ) &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ $status -eq 0 ] || { echo "a benchmark program failed; see $out/*.txt" >&2; exit 1; }

# Every plug-in's drawn calls on each platform's files, side by side: per
# program, its Linux, Windows and macOS runs one after another on one core.
if [ -n "$win64" ] || [ -n "$maci64" ]; then
  drawn_filter='^drawn/'
  [ "$mode" = dry ] && drawn_filter='^drawn/.*/size:1000$'
  drawn_args=(--benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time"
              --benchmark_enable_random_interleaving=true --benchmark_filter="$drawn_filter"
              --benchmark_out_format=json)
  if [ -n "$win64" ]; then
    # Wine's own prefix for the build, made once; one Wine server for the run.
    export WINEPREFIX=$win64/wine-prefix WINEDEBUG=-all
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      rm -rf "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1
    fi
    # (Already up for this prefix: it says so and fails, which is fine.)
    wineserver -p 2>/dev/null || true
    trap 'wineserver -k 2>/dev/null || true' EXIT
    wine cmd /c exit >/dev/null 2>&1
  fi
  export OPENBLAS_NUM_THREADS=1 BLIS_NUM_THREADS=1 OMP_NUM_THREADS=1
  run_platforms() {
    local program=$1 core=$2
    echo "  $program drawn calls: linux${win64:+, win64}${maci64:+, maci64} on core $core"
    taskset -c "$core" "$build/bench/$program" "${drawn_args[@]}" \
      --benchmark_out="$out/$program.linux.json" >"$out/$program.linux.txt" 2>&1
    if [ -n "$win64" ]; then
      taskset -c "$core" sh scripts/wine-run.sh "$win64/bin/$program.exe" "${drawn_args[@]}" \
        --benchmark_out="$out/$program.win64.json" >"$out/$program.win64.txt" 2>&1
    fi
    if [ -n "$maci64" ]; then
      VELMORA_PLUGIN_DIR=$maci64_plugins taskset -c "$core" "$maci64/bench/$program" \
        "${drawn_args[@]}" --benchmark_out="$out/$program.maci64.json" \
        >"$out/$program.maci64.txt" 2>&1
    fi
  }
  pids=()
  for ((q = 0; q < queues; q++)); do
    (
      for ((i = q; i < ${#programs[@]}; i += queues)); do
        run_platforms "${programs[$i]}" "${core_list[$q]}"
      done
    ) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  [ $status -eq 0 ] || { echo "a platform's drawn calls failed; see $out/*.txt" >&2; exit 1; }
fi

# The Octave benchmarks, when the Octave plug-ins are built.
if [ -d "$build/octave" ] && command -v octave-cli >/dev/null; then
  for script in bench/octave/octave_bench.m bench/octave/call_cost_bench.m; do
    [ -f "$script" ] || continue
    # A dry run skips what it cannot make small.
    [ "$mode" = dry ] && [ "$(basename "$script")" != octave_bench.m ] && continue
    name=$(basename "$script" .m)
    echo "  $name on core ${core_list[0]}"
    # Everything from the build used here: plug-ins, plug-in list, trivialMex.
    VELMORA_OCTAVE_PLUGINS="$build/octave" VELMORA_PLUGIN_LIST="$build/registry/velmoraPluginList.m" \
      VELMORA_TRIVIAL_MEX_DIR="$build/bench/octave" VELMORA_BENCH_SIZES="$octave_sizes" \
      VELMORA_BENCH_ROUNDS="$octave_rounds" VELMORA_BENCH_LOOP_SECONDS="$octave_loop" \
      OPENBLAS_NUM_THREADS=1 taskset -c "${core_list[0]}" \
      octave-cli --no-gui --norc --no-history --no-window-system -q "$script" \
      >"$out/$name.txt" 2>&1 || { echo "$script failed; see $out/$name.txt" >&2; exit 1; }
  done
fi

{
  echo "finished=$(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "load_after=$(cut -d' ' -f1-3 /proc/loadavg)"
} >>"$out/run.txt"
# Debian's Python, which has Debian's matplotlib (another python3 may come first in PATH).
/usr/bin/python3 bench/report.py "$out" --source "$root"
echo "report: $out/report.md"
