#!/usr/bin/env python3
"""Side-by-side table of a Google Benchmark JSON file.

Benchmarks named <variant>/<case> are grouped by case; each row gives every
variant's median time (or mean, with one repetition) and its ratio to the
base variant:

    compare.py results.json [--base bare] [--unit us]
"""
import argparse
import json
from collections import OrderedDict

SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6}
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("json")
    parser.add_argument("--base", default="bare")
    parser.add_argument("--unit", default="us", choices=SCALE)
    args = parser.parse_args()
    with open(args.json) as f:
        runs = json.load(f)["benchmarks"]
    times = OrderedDict()
    variants = []
    for run in runs:
        aggregate = run.get("aggregate_name")
        if aggregate not in (None, "median"):
            continue
        name = run["run_name"] if "run_name" in run else run["name"]
        variant, _, case = name.partition("/")
        ns = run["real_time"] * TO_NS[run["time_unit"]]
        times.setdefault(case, {})[variant] = ns
        if variant not in variants:
            variants.append(variant)
    others = [v for v in variants if v != args.base]
    header = ["case", args.base] + others + [f"{v}/{args.base}" for v in others]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for case, row in times.items():
        cells = [case]
        for v in [args.base] + others:
            cells.append(f"{row[v] / SCALE[args.unit]:.2f}" if v in row else "")
        for v in others:
            ok = v in row and args.base in row and row[args.base] > 0
            cells.append(f"{row[v] / row[args.base]:.2f}" if ok else "")
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
