#!/usr/bin/env bash
# Builds the gateway fuzzers (verify/fuzz/, clang-14 with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for a bounded
# time from its seeds (the case tables' calls, which the harness's encoder writes
# into build-fuzz/seeds/ first). Fails when any fuzzer finds a
# crash, a sanitizer report, a leak or a wrong result; the input that caused
# it is kept in build-fuzz/findings/<fuzzer>/.
#
#   VELMORA_FUZZ_SECONDS  time per fuzzer (default 60)
#   VELMORA_FUZZ_JOBS     fuzzers run side by side (default: processor count)
#   VELMORA_FUZZ_BUILD_DIR  build directory (default build-fuzz)
#   VELMORA_BUILD_JOBS    parallel compile jobs (default: processor count)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${VELMORA_FUZZ_SECONDS:-60}
jobs=${VELMORA_FUZZ_JOBS:-$(nproc)}
build=${VELMORA_FUZZ_BUILD_DIR:-build-fuzz}

cmake -S verify/fuzz -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
# The plug-in list of the fuzz build (the velmora build inside it).
. registry/plugin-list.sh
list=$build/velmora/registry/plugins.sh
cmake --build "$build" -j "${VELMORA_BUILD_JOBS:-$(nproc)}"
# The seeds of every plug-in the list holds, from the case tables; a plug-in
# without one stops the run here, named.
"$build/write_seeds" "$build/seeds"

# The program links the shared sanitizer runtime after the C++ library, which
# is harmless here; any report aborts, and leaks are looked for at every exit.
# An allocation too large to make returns null, as a host's does.
export ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1:abort_on_error=1:strict_string_checks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The fuzzers, one per plug-in build, fuzz_<its target> as the fuzz build
# names them, each with its seeds: its plug-in's, which the builds of one
# plug-in share.
fuzzers=()
declare -A seeds_of
plugins=$(plugin_fields "$list" target name)
while read -r target name; do
  fuzzers+=("fuzz_$target")
  seeds_of[fuzz_$target]=$build/seeds/$name
done <<<"$plugins"

run_one() {
  local build=$1 seconds=$2 name=$3 seeds=$4
  local plugin=${name#fuzz_}
  local work="$build/corpus/$plugin" findings="$build/findings/$plugin"
  mkdir -p "$work" "$findings"
  local rc=0
  "$build/$name" "$work" "$seeds" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=4096 -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$build/logs/$plugin.log" 2>&1 || rc=$?
  echo $rc >"$build/logs/$plugin.rc"
}
export -f run_one
rm -rf "$build/logs" "$build/findings"
mkdir -p "$build/logs"
status=0
for name in "${fuzzers[@]}"; do printf '%s %s\n' "$name" "${seeds_of[$name]}"; done |
  xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ "$build" "$seconds" || status=1

# The plug-ins' source folders, their families ("scatter|pages|...").
families=$(plugin_fields "$list" family)
folders=$(sort -u <<<"$families" | paste -sd '|')

# Functions and edges of the plug-in's own sources that the corpus reaches,
# from one pass over it with libFuzzer's coverage report. (The edges include
# the sanitizers' error branches, which a clean run never takes.)
plugin_edges() {
  local name=$1 plugin=$2
  { "$build/$name" "$build/corpus/$plugin" "${seeds_of[$name]}" -runs=0 -print_coverage=1 2>&1 || true; } |
    awk -v folders="$folders" '/^(COVERED|UNCOVERED)_FUNC/ && $0 ~ ("/(" folders ")/") {
           split($5, e, "/"); covered += e[1]; total += e[2]
           functions++; if ($1 == "COVERED_FUNC:") reached++ }
         END { printf "%d/%d %d/%d", reached, functions, covered, total }'
}

printf '%-28s %11s %6s %6s %10s %9s  %s\n' fuzzer executions cov ft functions edges result
passed=0
failed=0
for name in "${fuzzers[@]}"; do
  plugin=${name#fuzz_}
  log="$build/logs/$plugin.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  result=ok
  if [ "$(cat "$build/logs/$plugin.rc" 2>/dev/null)" != 0 ]; then result="FAILED (see $log)"; fi
  if ls "$build/findings/$plugin/" 2>/dev/null | grep -q .; then result="FINDING (see $log)"; fi
  if [ "$result" = ok ]; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
  read -r functions edges <<<"$(plugin_edges "$name" "$plugin")"
  printf '%-28s %11s %6s %6s %10s %9s  %s\n' "$plugin" "${runs:-?}" "${cov:-?}" "${ft:-?}" \
    "$functions" "$edges" "$result"
done
if [ $status -ne 0 ]; then
  for name in "${fuzzers[@]}"; do
    plugin=${name#fuzz_}
    if [ "$(cat "$build/logs/$plugin.rc" 2>/dev/null)" != 0 ]; then
      echo "---- $plugin"; grep -E 'velmora fuzz finding|ERROR|runtime error|SUMMARY' "$build/logs/$plugin.log" | head -5
    fi
  done
fi
echo "fuzz: $passed passed, $failed failed"
exit $status
