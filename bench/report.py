#!/usr/bin/env python3
"""The benchmark report: reads what scripts/run-benchmarks.sh left in a
results directory (Google Benchmark JSON, the Octave benchmarks' text, run.txt)
and writes report.md there, with the machine's context, tables side by side
and PNG plots (matplotlib, Agg).

    report.py <results dir> [--source <repository root>]
"""
import argparse
import json
import os
import re
import subprocess
from collections import OrderedDict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run(command):
    try:
        return subprocess.run(command, shell=True, capture_output=True, text=True,
                              timeout=60).stdout.strip()
    except (OSError, subprocess.SubprocessError):
        return ""


def load(directory, program, drawn=False):
    """{name: {"ns": time in ns, counters...}}: of every case, its fastest
    repetition (the one least disturbed on a shared machine), in the
    program's order. The drawn calls (drawn/...) only with `drawn`, and then
    nothing else."""
    path = os.path.join(directory, program + ".json")
    if not os.path.exists(path):
        return OrderedDict()
    with open(path) as f:
        data = json.load(f)
    rows = OrderedDict()
    for b in sorted(data["benchmarks"], key=lambda b: b.get("family_index", 0)):
        if b.get("error_occurred") or b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        if name.startswith("drawn/") != drawn:
            continue
        row = {"ns": b["real_time"] * TO_NS[b["time_unit"]]}
        for key, value in b.items():
            if isinstance(value, (int, float)) and key not in row:
                row[key] = value
        if name not in rows or row["ns"] < rows[name]["ns"]:
            rows[name] = row
    return rows


def programs(directory):
    """The benchmark programs whose results lie in `directory`, by name."""
    return sorted(f[:-len(".json")] for f in os.listdir(directory) if f.endswith("_bench.json"))


def plain_section(directory, program, lines):
    """A program without a section of its own: its rows in a plain table, so
    that no program's results are left out of the report."""
    rows = [[name, fmt(row["ns"], 0)] for name, row in load(directory, program).items()
            if not name.startswith("overhead/")]
    if rows:
        lines += [f"## {program}", "", "Nanoseconds per call, the fastest repetition.", "",
                  table(["case", "ns"], rows), ""]


def field(name, key):
    m = re.search(r"(?:^|/)" + key + r":([0-9]+)", name)
    return int(m.group(1)) if m else None


def fmt(value, digits=2):
    if value is None:
        return ""
    if value >= 100:
        return f"{value:.0f}"
    return f"{value:.{digits}f}"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def save_plot(fig, directory, file, caption, lines, dpi=110):
    """Writes `fig` as `file` beside the report and shows it there."""
    fig.tight_layout()
    fig.savefig(os.path.join(directory, file), dpi=dpi)
    plt.close(fig)
    lines += [f"![{caption}]({file})", ""]


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for r in rows:
        lines.append("| " + " | ".join("" if c is None else str(c) for c in r) + " |")
    return "\n".join(lines)


def loglog(ax, title, xlabel, ylabel):
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_title(title, fontsize=10)
    ax.set_xlabel(xlabel)
    ax.set_ylabel(ylabel)
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(fontsize=7)


# ---- context -----------------------------------------------------------------

def context(directory, source):
    info = OrderedDict()
    runinfo = {}
    path = os.path.join(directory, "run.txt")
    if os.path.exists(path):
        for line in open(path):
            key, _, value = line.strip().partition("=")
            runinfo[key] = value
    lscpu = run("lscpu")

    def cpu(key):
        m = re.search(r"^" + re.escape(key) + r":\s*(.+)$", lscpu, re.M)
        return m.group(1).strip() if m else "?"

    info["processor"] = cpu("Model name")
    info["cores"] = f"{run('nproc')} online ({cpu('Thread(s) per core')} thread(s) per core)"
    info["caches"] = (f"L1d {cpu('L1d cache')}, L1i {cpu('L1i cache')}, L2 {cpu('L2 cache')}, "
                      f"L3 {cpu('L3 cache')}")
    info["frequency"] = run("grep -m1 'cpu MHz' /proc/cpuinfo | cut -d: -f2").strip() + " MHz"
    info["memory"] = run("free -g | awk '/^Mem:/ {print $2 \" GiB\"}'")
    info["system"] = run("uname -srm") + ", " + run(". /etc/os-release && echo $PRETTY_NAME")
    cache = {}
    build = runinfo.get("build", "")
    cache_path = os.path.join(build, "CMakeCache.txt")
    if os.path.exists(cache_path):
        for line in open(cache_path):
            m = re.match(r"^([A-Za-z_0-9]+):[A-Z]+=(.*)$", line.strip())
            if m:
                cache[m.group(1)] = m.group(2)
    compiler = cache.get("CMAKE_CXX_COMPILER", "c++")
    info["compiler"] = run(f"{compiler} --version | head -1")
    build_type = cache.get("CMAKE_BUILD_TYPE", "")
    flags = cache.get("CMAKE_CXX_FLAGS_" + build_type.upper(), "")
    arch = cache.get("VELMORA_ARCH", "")
    info["flags"] = (f"{build_type}: {flags} -std=c++17 -ffp-contract=off -fno-fast-math"
                     + (f" -march={arch}" if arch else " (compiler's default processor)"))
    info["default BLAS"] = cache.get("VELMORA_BLAS", "?")
    packages = ["libblas64-3", "libopenblas64-0-pthread", "libopenblas64-0-openmp",
                "libopenblas64-0-serial", "libblis64-4-openmp", "libblis64-4-pthread",
                "libblis64-4-serial", "libopenblas0-pthread", "octave", "libbenchmark1debian"]
    versions = []
    for p in packages:
        v = run(f"dpkg-query -W -f='${{Version}}' {p} 2>/dev/null")
        if v:
            versions.append(f"{p} {v}")
    info["packages"] = ", ".join(versions)
    info["Octave"] = run("octave-cli --version 2>/dev/null | head -1") or "not installed"
    info["report made at"] = run(f"git -C {source} rev-parse --short HEAD") + (
        " (with local changes)" if run(f"git -C {source} status --porcelain -uno") else "")
    if "commit" in runinfo:
        info["measured at"] = "commit " + runinfo["commit"]
    # Programs run again after the rest (key <program>_rerun in run.txt).
    for key, value in runinfo.items():
        if key.endswith("_rerun"):
            info[key[:-len("_rerun")] + "_bench"] = "run again at commit " + value
    info["run"] = (f"{runinfo.get('mode', '?')} mode, {runinfo.get('repetitions', '?')} "
                   f"repetitions in random order (the fastest shown), min time {runinfo.get('min_time', '?')} s, "
                   f"pinned to cores {runinfo.get('cores', '?')} (one program per core)")
    info["started"] = runinfo.get("started", "?") + ", load average " + runinfo.get(
        "load_before", "?")
    info["finished"] = runinfo.get("finished", "?") + ", load average " + runinfo.get(
        "load_after", "?")
    return info


# ---- the families --------------------------------------------------------------

def grids_section(directory, lines):
    rows = load(directory, "grids_bench")
    if not rows:
        return
    shapes = OrderedDict()
    for name, row in rows.items():
        variant, _, rest = name.partition("/")
        if variant == "overhead":
            continue
        shapes.setdefault(rest, {})[variant] = row["ns"] / (field(rest, "N1") + field(rest, "N2"))
    builds = list(OrderedDict.fromkeys(
        variant[len("plugin_"):] for v in shapes.values() for variant in v
        if variant.startswith("plugin_")))
    header = ["N1", "N2", "grids", "kernel", "reference", "kernel speed-up"]
    for b in builds:
        header += [f"plugin_{b}", f"reference_{b}", f"{b} speed-up"]
    body = []
    for rest, v in shapes.items():
        n1, n2 = field(rest, "N1"), field(rest, "N2")
        kind = rest.split("/")[-1]
        cells = [n1, n2, kind, fmt(v.get("kernel")), fmt(v.get("reference")),
                 fmt(ratio(v.get("reference"), v.get("kernel"))) + "×"]
        for b in builds:
            p, r = v.get(f"plugin_{b}"), v.get(f"reference_{b}")
            s = ratio(r, p)
            cells += [fmt(p), fmt(r), (fmt(s) + "×") if s else ""]
        body.append(cells)
    lines += ["## nearestNodeLookup", "",
              "Nanoseconds per node (time / (N1 + N2)); `kernel` is the walk alone, "
              "`reference` the plain walk it replaces (`verify/reference/nearest_node_reference.h`), "
              "`plugin_<build>` the whole call through the host as a production host makes it, "
              "`reference_<build>` the same gateway built with the reference walk. "
              "Speed-up: reference time / new time, measured side by side in this run.", "",
              table(header, body), ""]
    fig, axes = plt.subplots(1, 2, figsize=(12, 4.5))
    for ax, kind in zip(axes, ["random", "other"]):
        if kind == "random":
            for variant, style in [("plugin_macos", "o-"), ("reference_macos", "o--"),
                                   ("plugin_win64", "s-"), ("kernel_fresh", "^-"),
                                   ("kernel", "v-"), ("reference", "v--"),
                                   ("lower_bound", "x:")]:
                pts = sorted((field(r, "N1"), v[variant]) for r, v in shapes.items()
                             if r.endswith("/random") and field(r, "N1") == field(r, "N2")
                             and v.get(variant))
                if pts:
                    ax.plot(*zip(*pts), style, label=variant, markersize=4)
            loglog(ax, "ascending random grids, N1 = N2", "N1 = N2 (nodes)", "ns per node")
        else:
            labels, new, old = [], [], []
            for r, v in shapes.items():
                if v.get("kernel") and v.get("reference") and not (
                        r.endswith("/random") and field(r, "N1") == field(r, "N2")):
                    labels.append(f"{field(r, 'N1'):.0e}/{field(r, 'N2'):.0e} {r.split('/')[-1]}")
                    new.append(v["kernel"])
                    old.append(v["reference"])
            y = list(range(len(labels)))
            ax.barh([i + 0.2 for i in y], old, 0.4, label="reference walk")
            ax.barh([i - 0.2 for i in y], new, 0.4, label="kernel (new walk)")
            ax.set_yticks(y)
            ax.set_yticklabels(labels, fontsize=7)
            ax.set_xscale("log")
            ax.set_xlabel("ns per node")
            ax.set_title("other shapes: N1/N2 and grids", fontsize=10)
            ax.grid(True, axis="x", which="both", alpha=0.3)
            ax.legend(fontsize=7)
    save_plot(fig, directory, "grids.png", "nearestNodeLookup", lines)


def pages_section(directory, lines):
    rows = load(directory, "pages_bench")
    if not rows:
        return
    data = {}
    blases = []
    for name, row in rows.items():
        parts = name.split("/")
        if len(parts) < 5:
            continue
        product, blas, variant = parts[0], parts[1], parts[2]
        n, b = field(name, "n"), field(name, "b")
        if blas not in blases:
            blases.append(blas)
        data[(product, blas, variant, n, b)] = 1e9 * row["per_block"]  # seconds in the JSON
    sizes = sorted({k[3] for k in data})
    lines += ["## Page products per BLAS", "",
              "Nanoseconds per block of the plug-in (`plugin` rows, b = 1 block per page), "
              "every installed 64-bit BLAS on one thread; `floor` is the same BLAS calls "
              "on raw arrays through the host's names.", ""]
    for product in ["congruence", "premultiply"]:
        header = ["n"] + [f"{blas}" for blas in blases] + [f"{blases[0]} floor"]
        body = []
        for n in sizes:
            cells = [n] + [fmt(data.get((product, blas, "plugin", n, 1)), 0) for blas in blases]
            cells.append(fmt(data.get((product, blases[0], "floor", n, 1)), 0))
            body.append(cells)
        lines += [f"`page{product.capitalize()}`:", "", table(header, body), ""]
    fig, axes = plt.subplots(1, 2, figsize=(12, 4.5))
    for ax, product in zip(axes, ["congruence", "premultiply"]):
        for blas in blases:
            pts = [(n, data[(product, blas, "plugin", n, 1)]) for n in sizes
                   if data.get((product, blas, "plugin", n, 1))]
            if pts:
                ax.plot(*zip(*pts), "o-", label=f"{blas} plugin", markersize=4)
        pts = [(n, data[(product, blases[0], "floor", n, 1)]) for n in sizes
               if data.get((product, blases[0], "floor", n, 1))]
        if pts:
            ax.plot(*zip(*pts), "k:", label=f"{blases[0]} floor")
        loglog(ax, f"page{product.capitalize()}, one block per page", "block rows n",
               "ns per block")
    save_plot(fig, directory, "pages.png", "page products per BLAS", lines)


def collocation_section(directory, lines):
    rows = load(directory, "collocation_bench")
    if not rows:
        return
    cases = OrderedDict()
    for name, row in rows.items():
        variant, _, rest = name.partition("/")
        if variant == "overhead":
            continue
        n, N = field(rest, "n"), field(rest, "N")
        cases.setdefault((n, N), {})[variant] = row["ns"] / (n * (N - 1))
    variants = ["plugin", "plugin_one", "bare_fresh", "kernel", "bare", "copy"]
    body = [[n, N] + [fmt(v.get(x)) for x in variants] +
            [fmt(ratio(v.get("plugin"), v.get("bare_fresh"))) + "×"]
            for (n, N), v in cases.items()]
    lines += ["## collocationResidual", "",
              "Nanoseconds per defect (n states × N − 1 intervals). `bare_fresh`, the plain "
              "loop into outputs made on every call as the host makes them, is the plug-in's "
              "floor; `copy` moves the same bytes with no arithmetic.", "",
              table(["n", "N"] + variants + ["plugin / bare_fresh"], body), ""]
    fig, axes = plt.subplots(1, 2, figsize=(12, 4.5))
    for ax, n in zip(axes, sorted({k[0] for k in cases})):
        for variant, style in [("plugin", "o-"), ("bare_fresh", "^-"), ("kernel", "v-"),
                               ("bare", "v--"), ("copy", "k:")]:
            pts = sorted((N * n, v[variant]) for (nn, N), v in cases.items()
                         if nn == n and v.get(variant))
            if pts:
                ax.plot(*zip(*pts), style, label=variant, markersize=4)
        loglog(ax, f"collocationResidual, n = {n} states", "elements n × N", "ns per defect")
    save_plot(fig, directory, "collocation.png", "collocationResidual", lines)


def scatter_section(directory, lines):
    rows = load(directory, "scatter_bench")
    if not rows:
        return
    cases = OrderedDict()
    for name, row in rows.items():
        parts = name.split("/")
        if parts[0] == "overhead" or len(parts) < 5:
            continue
        variant, member = parts[0], parts[1]
        pairs, target, order = field(name, "pairs"), field(name, "target"), parts[4]
        cases.setdefault((member, target, order), {}).setdefault(variant, {})[pairs] = (
            row["ns"] / pairs)
    body = []
    for (member, target, order), v in cases.items():
        for pairs in sorted(v.get("plugin", {})):
            p = v["plugin"].get(pairs)
            floor = v.get("bare_fresh", v.get("bare", {})).get(pairs)
            body.append([member, target, order, pairs, fmt(p), fmt(v.get("bare", {}).get(pairs)),
                         fmt(v.get("bare_fresh", {}).get(pairs)), fmt(ratio(p, floor)) + "×"])
    lines += ["## Index-list plug-ins", "",
              "Nanoseconds per pair: the plug-in (`plugin`) against the plain loop making the "
              "same updates in the same order (`bare`; `bare_fresh` for `scatterSumScaled`, "
              "whose copy is fresh memory each call, as the host's is).", "",
              table(["plug-in", "target", "order", "pairs", "plugin", "bare", "bare_fresh",
                     "plugin / floor"], body), ""]
    layouts = sorted({(k[1], k[2]) for k in cases})
    fig, axes = plt.subplots(1, len(layouts), figsize=(4.2 * len(layouts), 4.5), squeeze=False)
    colors = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    for ax, (target, order) in zip(axes[0], layouts):
        members = [k[0] for k in cases if k[1] == target and k[2] == order]
        for i, member in enumerate(members):
            v = cases[(member, target, order)]
            c = colors[i % len(colors)]
            for variant, style in [("plugin", "o-"), ("bare_fresh", "^:"), ("bare", "--")]:
                if variant in v:
                    pts = sorted(v[variant].items())
                    ax.plot(*zip(*pts), style, color=c, markersize=3,
                            label=f"{member} {variant}" if variant != "bare" or i < 99 else None)
        loglog(ax, f"target {target} elements, {order}", "pairs", "ns per pair")
        ax.legend(fontsize=5)
    save_plot(fig, directory, "scatter.png", "index-list plug-ins", lines)


def drawn_section(directory, lines):
    """Every plug-in on a call drawn as the tests draw theirs (drawn_calls.cpp),
    whether or not its family's program has rows of its own for it."""
    body = []
    for program in programs(directory):
        for name, row in load(directory, program, drawn=True).items():
            size = field(name, "size")
            file = name[len("drawn/plugin/"):name.rindex("/size:")]
            per_element = row.get("ns_per_input_element")
            body.append([file, size, fmt(row["ns"], 0),
                         fmt(1e9 * per_element if per_element else None)])
    if body:
        lines += ["## Every plug-in on drawn calls", "",
                  "Nanoseconds per call, and per element of all its inputs, of each plug-in "
                  "on the first call of about `size` pairs, nodes or elements that its "
                  "reference's random-call maker draws and it accepts, as a production host "
                  "calls it. The drawn values include subnormal ones, which the processor may "
                  "take far longer on; the family tables above measure plain values.", "",
                  table(["plug-in", "size", "ns", "ns per input element"], body), ""]


PLATFORMS = [("linux", "Linux .so"), ("win64", "win64 .mexw64 (Wine)"),
             ("maci64", "maci64 .mexmaci64 (loader)")]


def platforms_section(directory, lines):
    """The drawn calls of every plug-in file on each platform's build of it,
    measured in one phase by run-benchmarks.sh (<program>.<platform>.json):
    the same program, calls and embedded host, the files of each platform."""
    programs_measured = sorted({f.split(".")[0] for f in os.listdir(directory)
                                if f.endswith(".linux.json")})
    body = []
    for program in programs_measured:
        runs = {p: load(directory, f"{program}.{p}", drawn=True) for p, _ in PLATFORMS}
        for name in runs["linux"]:
            ns = [runs[p].get(name, {}).get("ns") for p, _ in PLATFORMS]
            file = name[len("drawn/plugin/"):name.rindex("/size:")]
            body.append([file, field(name, "size")] + [fmt(t, 0) for t in ns] +
                        [fmt(ratio(t, ns[0])) + "×" if ratio(t, ns[0]) else "" for t in ns[1:]])
    if body:
        lines += ["## The platforms' files on drawn calls", "",
                  "Nanoseconds per call of each plug-in file on the drawn calls above, "
                  "as each platform's build of it: the Linux file, the 64-bit Windows file "
                  "run by Wine and the Intel macOS file run by the Mach-O loader, the "
                  "same calls through the same embedded host, one platform after another "
                  "on one core. Blank: not measured.", "",
                  table(["plug-in", "size"] + [label for _, label in PLATFORMS] +
                        ["win64 / Linux", "maci64 / Linux"], body), ""]


def overhead_section(directory, lines):
    body = []
    for program in programs(directory):
        for name, row in load(directory, program).items():
            if name.startswith("overhead/"):
                body.append([program, name.split("/", 1)[1], fmt(row["ns"], 0)])
    if body:
        lines += ["## Cost of a call", "",
                  "Nanoseconds for the cheapest call of a plug-in: `host_call` as the `plugin` "
                  "rows call (Plugin::callAsHost: no snapshots or guard bytes, plain outputs), "
                  "`checked_call` the tests' checking call (input snapshots, guard bytes, slot "
                  "sentinels; its guard check visits every live data block, so it grows with "
                  "the arrays the program holds), `gateway_only` the gateway called bare.", "",
                  table(["program", "call", "ns"], body), ""]


def octave_section(directory, lines):
    found = False
    for name in ["octave_bench", "call_cost_bench"]:
        path = os.path.join(directory, name + ".txt")
        if not os.path.exists(path):
            continue
        if not found:
            lines += ["## Octave", ""]
            found = True
        text = open(path).read().rstrip()
        lines += [f"`bench/octave/{name}.m` printed:", "", "```", text, "```", ""]
        if name == "octave_bench":
            octave_plot(directory, text, lines)


def octave_plot(directory, text, lines):
    series = OrderedDict()
    for line in text.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 4:
            continue
        try:
            count, plugin, alternative = int(cells[1]), float(cells[2]), float(cells[3])
        except ValueError:
            continue
        series.setdefault(cells[0], []).append((count, 1e3 * plugin / count,
                                                1e3 * alternative / count))
    if not series:
        return
    columns = 4
    rows = (len(series) + columns - 1) // columns
    fig, axes = plt.subplots(rows, columns, figsize=(4 * columns, 3.3 * rows), squeeze=False)
    for ax, (name, pts) in zip(axes.flat, series.items()):
        pts.sort()
        x = [p[0] for p in pts]
        ax.plot(x, [p[1] for p in pts], "o-", label="plug-in", markersize=4)
        ax.plot(x, [p[2] for p in pts], "s--", label="Octave", markersize=4)
        loglog(ax, name, "elements", "ns per element")
    for ax in list(axes.flat)[len(series):]:
        ax.axis("off")
    save_plot(fig, directory, "octave.png", "plug-ins against Octave's own alternatives", lines, dpi=100)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("directory")
    parser.add_argument("--source", default=".")
    args = parser.parse_args()
    d = args.directory
    lines = ["# velmora kernels: benchmark report", "",
             "Made by `bash scripts/run-benchmarks.sh`; every figure below comes from this one "
             "run, the variants of a case measured side by side. The machine is shared: read "
             "ratios rather than absolute times.", "", "## Machine and build", ""]
    lines += [f"- **{k}**: {v}" for k, v in context(d, args.source).items()] + [""]
    sections = {"grids_bench": grids_section, "pages_bench": pages_section,
                "collocation_bench": collocation_section, "scatter_bench": scatter_section}
    for section in sections.values():
        section(d, lines)
    for program in programs(d):
        if program not in sections:
            plain_section(d, program, lines)
    drawn_section(d, lines)
    platforms_section(d, lines)
    overhead_section(d, lines)
    octave_section(d, lines)
    with open(os.path.join(d, "report.md"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
