#!/usr/bin/env python3
"""Checks the drawn calls' runner (runner/benchmark/benchmark.h, the Windows
programs' Google Benchmark) on Linux, where the same drawn_calls.cpp is built
against it for one family: what it writes is what the report reads.

    runner_check.py <plugin_list.json> <family> <program>

Runs the program twice and fails unless:
- every plug-in file of the family has its two drawn calls, each repetition
  a row with a time, its iterations and its ns_per_input_element counter,
  none failed, and bench/report.py's own loader finds every case;
- a filter of the form -REGEX leaves out exactly the cases it matches.
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import report  # noqa: E402  (bench/report.py: its load() reads the rows)


def run(program, directory, name, *flags):
    out = os.path.join(directory, name + ".json")
    subprocess.run([program, "--benchmark_min_time=0.001", "--benchmark_out=" + out,
                    "--benchmark_out_format=json", *flags],
                   check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        return json.load(f)["benchmarks"]


def main():
    listing, family, program = sys.argv[1:4]
    with open(listing) as f:
        files = [p["file"] for p in json.load(f)["plugins"] if p["family"] == family]
    if not files:
        sys.exit(f"runner check: no plug-in of family {family}")
    expected = {f"drawn/plugin/{file}/size:{size}" for file in files for size in (1000, 100000)}
    problems = []
    with tempfile.TemporaryDirectory() as d:
        rows = run(program, d, "all_bench", "--benchmark_repetitions=2",
                   "--benchmark_enable_random_interleaving=true")
        for b in rows:
            if b.get("error_occurred"):
                problems.append(f"{b['name']} failed: {b.get('error_message')}")
            elif not (b["real_time"] > 0 and b["iterations"] >= 1
                      and b.get("ns_per_input_element", 0) > 0 and b["time_unit"] == "ns"):
                problems.append(f"{b['name']}: incomplete row {b}")
        names = [b["run_name"] for b in rows]
        for case in sorted(expected):
            if names.count(case) != 2:
                problems.append(f"{case}: {names.count(case)} repetitions, not 2")
        if set(names) - expected:
            problems.append(f"cases not asked for: {sorted(set(names) - expected)}")
        loaded = set(report.load(d, "all_bench", drawn=True))
        if loaded != expected:
            problems.append(f"report.py reads {sorted(loaded)}, not {sorted(expected)}")

        left_out = files[0]
        rows = run(program, d, "filtered_bench", f"--benchmark_filter=-/{left_out}/")
        kept = {b["run_name"] for b in rows}
        wanted = {c for c in expected if f"/{left_out}/" not in c}
        if kept != wanted:
            problems.append(f"filter -/{left_out}/ kept {sorted(kept)}, not {sorted(wanted)}")
    if problems:
        sys.exit("runner check:\n  " + "\n  ".join(problems))
    print(f"runner check: {len(expected)} drawn calls of {family}, as the report reads them")


if __name__ == "__main__":
    main()
