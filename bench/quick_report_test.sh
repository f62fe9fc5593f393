#!/usr/bin/env bash
# CTest's benchmark_report_quick_smoke: the quick report can be made. Runs
# scripts/run-benchmarks.sh --smoke on the build given (the cases of --quick,
# each once for the shortest time, and both Octave benchmarks), then checks
# what it wrote: the results of every benchmark program, every plug-in's
# drawn calls (bench/drawn_calls.cpp) made without failing, the report and, when
# the build has the Octave plug-ins, the call-cost benchmark's table, measured
# against the trivialMex of the build the script was handed (not another
# build's).
#
#   bash bench/quick_report_test.sh <build> <output folder>
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2

bash "$source/scripts/run-benchmarks.sh" --smoke --build-dir "$build" --out "$out"
out=$(cd "$out" && pwd)
report=$out/report.md
[ -s "$report" ] || { echo "no report: $report" >&2; exit 1; }

# One benchmark program per plug-in family, <family>_bench.
source "$source/registry/plugin-list.sh"
for family in $(plugin_fields "$build/registry/plugins.sh" family | sort -u); do
  [ -s "$out/${family}_bench.json" ] || { echo "${family}_bench wrote no results" >&2; exit 1; }
done

# Every plug-in file measured on its drawn calls, none of them failed.
while read -r family file; do
  python3 - "$out/${family}_bench.json" "$file" <<'PY' || exit 1
import json, sys
results, file = sys.argv[1], sys.argv[2]
rows = [b for b in json.load(open(results))["benchmarks"]
        if b.get("run_name", b["name"]).startswith(f"drawn/plugin/{file}/size:")]
failed = [b["name"] + ": " + b.get("error_message", "") for b in rows if b.get("error_occurred")]
if not rows or failed:
    sys.exit(f"{results}: {file} was not measured on its drawn calls"
             + "".join("\n  " + f for f in failed))
PY
done < <(plugin_fields "$build/registry/plugins.sh" family file)

if [ -d "$build/octave" ] && command -v octave-cli >/dev/null; then
  costs=$out/call_cost_bench.txt
  grep -qF "trivialMex from $build/bench/octave/trivialMex.mex" "$costs" ||
    { echo "call_cost_bench did not measure against $build/bench/octave/trivialMex.mex:" >&2; cat "$costs" >&2; exit 1; }
  grep -q '^| scatterSum ' "$costs" || { echo "call_cost_bench printed no table" >&2; exit 1; }
  grep -qF '`bench/octave/call_cost_bench.m` printed:' "$report" ||
    { echo "$report lacks the call-cost benchmark" >&2; exit 1; }
  grep -qF '`bench/octave/octave_bench.m` printed:' "$report" ||
    { echo "$report lacks the Octave benchmark" >&2; exit 1; }
fi
echo "quick report made: $report"
