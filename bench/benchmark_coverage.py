#!/usr/bin/env python3
"""Checks that every registered plug-in file is measured by its family's
benchmark program.

    benchmark_coverage.py <build>/registry/plugin_list.json <build>/bench

The plug-in list (written by the build from the registry) gives each plug-in
file (as below the plug-in directory: scatterSum, win64/nearestNodeLookup)
and its family F, whose program F_bench (bench/CMakeLists.txt builds one per
family) must measure it. Each program's rows come from
`<program> --benchmark_list_tests`, in the folder given.

A row calls the plug-in file it names. Its name, cut at "/" and "_", must hold
the word "plugin" (the rows that call a plug-in through the host: plugin/...,
plugin_one/..., plugin_win64/..., .../plugin/...) and the plug-in's name; a
file in a build folder is named by that folder's word as well (plugin_win64/
nearestNodeLookup/...), a file outside the build folders by no build folder's
word (plugin/nearestNodeLookup/...). Fails, naming the plug-in file, when no
row of its program names it.
"""
import json
import os
import re
import subprocess
import sys



def read_listing(path):
    """[(program, plug-in file)] of the plug-in list at `path`, in its order."""
    try:
        with open(path) as f:
            plugins = json.load(f)["plugins"]
    except OSError as e:
        raise SystemExit(f"benchmark coverage: no plug-in list {path} ({e.strerror})") from None
    return [(f"{p['family']}_bench", p["file"]) for p in plugins]


def rows_of(program_path):
    run = subprocess.run([program_path, "--benchmark_list_tests"], capture_output=True,
                         text=True)
    if run.returncode != 0:
        raise SystemExit(f"benchmark coverage: {program_path} --benchmark_list_tests failed "
                         f"({run.returncode}):\n{run.stderr}")
    return [line.strip() for line in run.stdout.splitlines() if line.strip()]


def named_file(row, names, folders):
    """The plug-in file a row calls, from its words, or None."""
    words = set(re.split(r"[/_]", row))
    if "plugin" not in words:
        return None
    named = [n for n in names if n in words]
    in_folders = [d for d in folders if d in words]
    if len(named) != 1 or len(in_folders) > 1:
        return None
    return "/".join(in_folders + named)


def unmeasured(listing, rows):
    """The plug-in files of `listing` ([(program, file)]) that no row of
    their program names; `rows` gives each program's rows."""
    names = {file.split("/")[-1] for _, file in listing}
    folders = {file.split("/")[0] for _, file in listing if "/" in file}
    missing = []
    for program, file in listing:
        calls = {named_file(row, names, folders) for row in rows[program]}
        if file not in calls:
            missing.append((program, file))
    return missing


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: benchmark_coverage.py <build>/registry/plugin_list.json <build>/bench")
    listing = read_listing(sys.argv[1])
    programs = dict.fromkeys(program for program, _ in listing)
    rows = {program: rows_of(os.path.join(sys.argv[2], program)) for program in programs}
    missing = unmeasured(listing, rows)
    for program, file in missing:
        print(f"benchmark coverage: plug-in {file} is not measured: no row of {program} "
              f"calls it (bench/{program}.cpp)", file=sys.stderr)
    if missing:
        return 1
    print("benchmark coverage: every registered plug-in file has a row in its family's program")
    return 0


if __name__ == "__main__":
    sys.exit(main())
