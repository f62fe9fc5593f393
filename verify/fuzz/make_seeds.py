#!/usr/bin/env python3
"""Writes the seed corpora in verify/fuzz/corpus/<plug-in>/: the edge cases of every
plug-in, encoded as the choices the harness reads (fuzz_inputs.h, Bytes).

Run from anywhere: python3 verify/fuzz/make_seeds.py. The files it writes are kept in
the repository; rerun it after changing how the harness reads its bytes.

    python3 verify/fuzz/make_seeds.py --check --plugins <list>

writes nothing: it fails, naming the plug-in, when a plug-in of the list has no
seeds here, when seeds here name a plug-in the list does not hold, or when
verify/fuzz/corpus/ is not byte for byte what this script writes (a file missing,
changed or extra, or a folder of no plug-in). <list> is a build's plug-in list
(build/velmora-plugins.txt, or the fuzz build's velmora/velmora-plugins.txt),
read by verify/registry/plugin_list.py.
"""
import argparse
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "registry"))
import plugin_list  # noqa: E402

# Kind bytes: explicit classes (s >= 212 picks others[s % 11], see pickKind).
KIND = {
    "double": 219, "uint32": 215, "single": 220, "int8": 221, "uint8": 222,
    "int16": 212, "uint16": 213, "int32": 214, "int64": 216, "uint64": 217,
    "logical": 218, "complex": 200, "sparse": 180, "complex single": 253,
    # Arrays without element data (190 .. 193), data the host cannot produce
    # (194, of the role's usual class).
    "cell": 190, "struct": 191, "function handle": 192, "object": 193, "unavailable": 194,
}
HOSTILE = ("cell", "struct", "function handle", "object", "unavailable")
WIDTH = {"double": 8, "uint32": 4, "single": 4, "int8": 1, "uint8": 1, "int16": 2,
         "uint16": 2, "int32": 4, "int64": 8, "uint64": 8, "logical": 1, "complex": 8,
         "complex single": 4}
# Dimensions past 15 come from the harness's table of huge ones.
HUGE = [2**32, 2**32 - 1, 2**32 + 1, 2**31, 2**16, 2**16 + 1, 2**62, 2**63, 2**64 - 1, 16]


def dim_byte(d):
    if d <= 15:
        return d
    return 230 + HUGE.index(d)


class Array:
    def __init__(self, kind, dims, values=(), capacity=0):
        self.kind, self.dims, self.values, self.capacity = kind, list(dims), list(values), capacity

    def elements(self):
        if self.kind == "sparse":
            return self.capacity
        count = 1
        for d in self.dims:
            count *= d
        return count

    def encode(self):
        out = bytearray([KIND[self.kind]])
        if self.kind in HOSTILE:
            if self.kind in ("function handle", "object"):
                return bytes(out)
            out.append(len(self.dims))
            out += bytes(dim_byte(d) for d in self.dims)
            if self.kind == "struct":
                out.append(1)  # two fields
            return bytes(out)
        if self.kind == "sparse":
            out += bytes([dim_byte(self.dims[0]), dim_byte(self.dims[1]), self.capacity])
        else:
            out.append(len(self.dims))
            out += bytes(dim_byte(d) for d in self.dims)
        count = self.elements()
        values = self.values + [0] * (count - len(self.values))
        if self.kind in ("double", "complex", "sparse"):
            out += bytes([3, 0, 0])  # element by element; start and repeated value unused
            for v in values:
                out.append(14)
                out += struct.pack("<d", float(v))
        elif self.kind in ("uint32", "int32"):
            out += bytes([3, 0])
            for v in values:
                out.append(4)
                out += struct.pack("<I", int(v) % 2**32)
        else:
            fmt = {"single": "<f", "complex single": "<f", "int8": "<b", "uint8": "<B",
                   "int16": "<h", "uint16": "<H", "int64": "<q", "uint64": "<Q",
                   "logical": "<B"}[self.kind]
            for v in values:
                out += struct.pack(fmt, v)
        return bytes(out)


def D(dims, *values):
    return Array("double", dims, values)


def row(*values):
    return D([1, len(values)], *values)


def col(*values):
    return D([len(values), 1], *values)


def shape_of(count):
    """Dimensions of at most 15 each holding `count` elements (a list's shape
    does not matter)."""
    if count <= 15:
        return [1, count]
    for a in range(2, 16):
        if count % a == 0 and count // a <= 15:
            return [a, count // a]
    raise ValueError(f"no shape for {count} elements")


def U(*values):
    return Array("uint32", shape_of(len(values)), values)


def call(*inputs, nlhs=1, share=False, alias=None, faults=None, nrhs=None):
    nrhs = len(inputs) if nrhs is None else nrhs
    flags = (0 if share else 3) | (0 if alias else 12) | (0xF0 if faults is not None else 0)
    out = bytearray([160 + nlhs, 216 + nrhs, flags])
    for a in inputs[:nrhs]:
        out += a.encode()
    if alias:
        out += bytes(alias)
    if faults is not None:
        out.append(faults)
    return bytes(out)


NAN, INF = float("nan"), float("inf")


def bits(high, low):
    """The double whose upper and lower 32 bits are given: read as an index
    list it holds the positions low, high."""
    return struct.unpack("<d", struct.pack("<II", low, high))[0]
SUB = 5e-324
BIG = 2**32 - 1

SEEDS = {
    "scatterSum": {
        "worked": call(row(0, 0), U(2, 2, 1), row(1.5, 2.5, 4), U(1, 2, 3)),
        "empty": call(row(1), Array("uint32", [0, 0]), row(2), Array("uint32", [1, 0])),
        "zero_position": call(row(1, 2), U(1, 0), row(3, 4), U(1, 1)),
        "last_and_past": call(row(1, 2, 3), U(3, 4), row(3), U(1, 1)),
        "row_and_column": call(row(1, 2, 3), U(1, 2, 3), row(1, 2, 3),
                               Array("uint32", [3, 1], [3, 2, 1])),
        "count_mismatch": call(row(1, 2, 3), U(1, 2), row(1, 2, 3), U(1, 2, 3)),
        "three_inputs": call(row(1), U(1), row(1)),
        "shared_target": call(row(1, 2), U(2, 1), row(5), U(1, 1), share=True),
        "target_is_source": call(row(1, 2), U(1, 2), row(0), U(2, 1), alias=(0, 2)),
        "huge_sparse_target": call(Array("sparse", [2**32, 1], [7, 8], 2), U(1), row(1), U(1)),
        "largest_position": call(row(1), U(BIG), row(1), U(1)),
        "specials": call(row(NAN, INF, -INF, SUB), U(1, 2, 3, 4), row(-INF, INF, SUB, -0.0),
                         U(2, 1, 3, 4)),
        "double_lists": call(row(1, 2), D([1, 1], 0), row(3), D([1, 1], 0)),
        "short_list": call(row(1, 2), Array("uint8", [1, 3], [1, 1, 1]), row(3),
                           Array("uint8", [1, 3], [1, 1, 1])),
        "no_memory": call(row(1, 2), U(2), row(5), U(1), share=True, faults=0),
        "no_memory_later": call(row(1, 2), U(2), row(5), U(1), share=True, faults=1),
        "struct_source": call(row(1, 2), U(1), Array("struct", [1, 2]), U(1)),
        "unavailable_target": call(Array("unavailable", [2**31, 1]), U(1), row(1), U(1),
                                   share=True),
    },
    "scatterIncrement": {
        "rounding": call(row(2.0**53), U(1, 1, 1)),
        "twice": call(row(0, 0), U(2, 2)),
        "empty": call(row(1), Array("uint32", [0, 3])),
        "zero_position": call(row(1, 2), U(1, 0, 2)),
        "past_bound": call(row(1, 2), U(1, 3)),
        "shared": call(row(1, 2), U(2), share=True),
        # The target read as its own index list (positions 1, 2, 3, 4): the
        # first update turns the second position into 0x3FF00000, out of
        # bounds, so the call fails at pair 2 with pair 1 applied.
        "list_is_target": call(row(bits(2, 1), bits(4, 3), 0, 0), U(1), alias=(0, 1)),
        "nd_target": call(D([2, 2, 2], 1, 2, 3, 4, 5, 6, 7, 8), U(8, 1, 5)),
        "one_input": call(row(1), nrhs=1),
        "largest_position": call(row(1), U(BIG)),
        "huge_sparse": call(Array("sparse", [2**16 + 1, 2**16], [1, 2], 2), U(1, 2)),
        "no_memory": call(row(1), U(1), share=True, faults=0),
        "cell_target": call(Array("cell", [1, 3]), U(1), share=True),
        "function_handle_list": call(row(1, 2), Array("function handle", [1, 1])),
        "unavailable_list": call(row(1, 2), Array("unavailable", [1, 2])),
    },
    "scatterDecrement": {
        "twice": call(row(5), U(1, 1)),
        "empty": call(row(1), Array("uint32", [0, 0])),
        "zero_position": call(row(1), U(0)),
        "shared": call(row(1, 2), U(2, 2), share=True),
        "specials": call(row(INF, NAN, SUB), U(1, 2, 3)),
        "list_is_target": call(row(1), U(1), alias=(0, 1)),
        "single_target": call(Array("single", [1, 2], [1, 2]), U(1)),
        "no_memory": call(row(1), U(1), faults=0),
    },
    "scatterSumScaled": {
        "worked": call(row(1, 1), U(1, 2, 1), row(10, 20), U(2, 1, 1), row(0.5, 2, 1)),
        "weights_mismatch": call(row(1), U(1), row(1), U(1), row(1, 2)),
        "rounded_product": call(row(-1), U(1), row(1 + 2**-30), U(1), row(1 + 2**-30)),
        "empty": call(row(1, 2), Array("uint32", [0, 0]), row(1), Array("uint32", [0, 1]),
                      D([0, 0])),
        "zero_position": call(row(1, 2), U(1, 0), row(1), U(1, 1), row(1, 1)),
        "past_bound": call(row(1, 2), U(2, 1), row(1), U(1, 2), row(2, 2)),
        "shared": call(row(1, 2), U(2), row(1), U(1), row(3), share=True),
        "short_weights": call(row(1), U(1), row(1), U(1), Array("single", [1, 1], [1])),
        "no_memory": call(row(1), U(1), row(1), U(1), row(1), faults=0),
        "no_memory_header": call(row(1), U(1), row(1), U(1), row(1), faults=1),
        "object_weights": call(row(1), U(1), row(1), U(1), Array("object", [1, 1])),
    },
    "scatterDeductProduct": {
        "worked": call(row(10), U(1, 1), row(2, 3), U(1, 2), row(0.5, 4), U(2, 1)),
        "diagnostic": call(row(1, 2, 3), U(4), row(1, 2, 3, 4), U(1), row(1, 2, 3, 4, 5), U(1)),
        "diagnostic_zero": call(row(1, 2, 3), U(0), row(1, 2, 3, 4), U(1), row(1, 2, 3, 4, 5),
                                U(1)),
        "largest_position": call(row(1), U(1), row(1), U(BIG), row(1), U(1)),
        "count_mismatch": call(row(1), U(1), row(1), U(1, 1), row(1), U(1)),
        "h_mismatch": call(row(1), U(1), row(1), U(1), row(1), U(1, 1)),
        "shared": call(row(1, 2), U(2, 1), row(3), U(1, 1), row(2), U(1, 1), share=True),
        "huge_sparse_h": call(row(1), U(1), row(2), U(1),
                              Array("sparse", [2**31, 2], [3], 1), U(1)),
        "no_memory": call(row(1), U(1), row(1), U(1), row(1), U(1), share=True, faults=0),
        "unavailable_h": call(row(1), U(1), row(1), U(1), Array("unavailable", [3, 1]), U(1)),
    },
    "scatterDeductScaledProduct": {
        "overflow_first": call(row(0), U(1), row(10), U(1), row(0.1), row(1e308), U(1)),
        "weights_mismatch": call(row(1), U(1), row(1), U(1), row(1, 1), row(1), U(1)),
        "h_mismatch": call(row(1), U(1), row(1), U(1), row(1), row(1), U(1, 1)),
        "past_bound": call(row(1, 2), U(1, 2), row(1), U(1, 1), row(1, 1), row(1), U(1, 2)),
        "repeated": call(row(1), U(1, 1, 1), row(3), U(1, 1, 1), row(1, 2, 3), row(2),
                         U(1, 1, 1)),
        "shared": call(row(1, 2), U(2), row(3), U(1), row(1), row(2), U(1), share=True),
        "no_memory": call(row(1), U(1), row(1), U(1), row(1), row(1), U(1), faults=1),
        "cell_j_list": call(row(1), U(1), row(1), Array("cell", [1, 1]), row(1), row(1), U(1)),
    },
}

pages_common = {
    "no_output": call(D([2, 2], 1, 2, 2, 1), D([2, 2], 1, 0, 0, 1), nlhs=0),
    "three_inputs": call(D([1, 1], 1), D([1, 1], 1), D([1, 1], 1)),
    "single": call(Array("single", [2, 2], [1, 2, 2, 1]), D([2, 2], 1, 0, 0, 1)),
    "int32": call(D([2, 2], 1, 2, 2, 1), Array("int32", [2, 2], [1, 0, 0, 1])),
    "complex": call(Array("complex", [2, 2], [1, 2, 2, 1]), D([2, 2], 1, 0, 0, 1)),
    "complex_single": call(Array("complex single", [2, 2], [1, 2, 2, 1]), D([2, 2])),
    "sparse": call(Array("sparse", [2, 2], [1, 2], 2), D([2, 2], 1, 0, 0, 1)),
    "zero_columns": call(D([3, 0]), D([3, 0])),
    "rows_not_multiple": call(D([7, 3]), D([5, 3])),
    "no_pages": call(D([0, 3, 4]), D([0, 3, 4])),
    "pages_of_nothing": call(D([6, 3, 0]), D([5, 3, 0])),
    "huge_empty": call(D([2**63, 1, 0]), D([1, 1, 0])),
    "no_memory": call(D([2, 2], 1, 2, 2, 1), D([2, 2], 1, 0, 0, 1), faults=0),
    "cell": call(Array("cell", [2, 2]), D([2, 2], 1, 0, 0, 1)),
    "unavailable": call(D([2, 2], 1, 2, 2, 1), Array("unavailable", [2, 2])),
}
SEEDS["pagePremultiply"] = dict(pages_common, **{
    "worked": call(D([6, 3, 4], *range(1, 73)), D([5, 3, 4], *[(-1) ** i * i / 7 for i in range(60)])),
    "columns_mismatch": call(D([6, 3, 4]), D([5, 2, 4])),
    "page_mismatch": call(D([6, 3, 4]), D([5, 3])),
    "four_dimensions": call(D([6, 3, 2, 2], *range(72)), D([5, 3, 4], *range(60))),
    "no_rows": call(D([0, 3, 4]), D([5, 3, 4])),
    "multiplier_no_rows": call(D([6, 3, 4]), D([0, 3, 4])),
    "upper_never_read": call(D([2, 2], 1, 2, 9, 4), row(1, 1)),
    "one_page": call(D([6, 3], *range(18)), D([5, 3], *range(15))),
    "upper_nan": call(D([2, 2], 1, 2, NAN, 4), row(1, 1)),
    "specials": call(D([2, 2], INF, SUB, 0, -0.0), D([1, 2], NAN, 1e308)),
})
SEEDS["pageCongruence"] = dict(pages_common, **{
    "worked": call(D([6, 3, 4], *range(1, 73)), D([3, 2, 4], *[i / 3 for i in range(24)])),
    "rows_mismatch": call(D([6, 3, 4]), D([2, 3, 4])),
    "page_mismatch": call(D([6, 3, 4]), D([3, 0, 4])),
    "scalar": call(col(2, 3), D([1, 1], 5)),
    "rank_one": call(col(2, 3), row(1, 2)),
    "general": call(D([2, 2], 1, 2, 7, 4), col(1, 1)),
    "scalar_pages": call(D([5, 1, 7], *range(35)), D([1, 1, 7], *range(7))),
    "rank_one_pages": call(D([5, 1, 7], *range(35)), D([1, 3, 7], *range(21))),
    "general_pages_of_nothing": call(D([6, 3, 0]), D([3, 2, 0])),
    "square_overflows": call(col(0), D([1, 1], 1.7976931348623157e308)),
    "upper_nan": call(D([2, 2], 1, 2, NAN, 4), col(1, 1)),
    "scratch_fails": call(D([2, 2], 1, 2, 2, 1), col(1, 1), faults=2),
})

SEEDS["collocationResidual"] = {
    "worked": call(D([2, 3], 0, 1, 1, 1, 3, 0), D([2, 3], 1, 0, 2, -1, 2, 0.5),
                   row(0.5, 0.25), nlhs=2),
    "one_step": call(D([2, 1], 1, 2), D([2, 1], 3, 4), D([0, 0]), nlhs=2),
    "no_steps": call(D([2, 0]), D([2, 0]), D([0, 0]), nlhs=2),
    "no_states": call(D([0, 3]), D([0, 3]), row(1, 2), nlhs=2),
    "steps_as_matrix": call(D([1, 5], 1, 2, 3, 4, 5), D([1, 5]), D([2, 2], 1, 2, 3, 4), nlhs=2),
    "both_mismatch": call(D([2, 3]), D([3, 2]), row(1, 1), nlhs=2),
    "columns_mismatch": call(D([2, 3]), D([2, 2]), row(1, 1), nlhs=2),
    "steps_mismatch": call(D([2, 3]), D([2, 3]), row(1), nlhs=2),
    "two_inputs": call(D([1, 1]), D([1, 1]), nlhs=2),
    "four_inputs": call(D([1, 1]), D([1, 1]), D([0, 0]), D([1, 1]), nlhs=2),
    "order": call(row(1e16, 1e16 + 2), row(0.5, 0.5), row(1), nlhs=2),
    "rounding": call(row(0, 1), row(1 / 3, 0), row(3), nlhs=2),
    "defects_only": call(row(0, 1, 3), row(1, 2, 2), row(0.5, 0.25), nlhs=1),
    "no_output": call(row(0, 1), row(1, 2), row(0.5), nlhs=0),
    "single_states": call(Array("single", [1, 2], [1, 2]), row(1, 2), row(1), nlhs=2),
    "sparse_steps": call(row(1, 2, 3), row(1, 2, 3), Array("sparse", [1, 2], [], 0), nlhs=2),
    "specials": call(row(NAN, INF, -INF), row(SUB, -SUB, 1e308), row(1e308, NAN), nlhs=2),
    "no_memory": call(row(0, 1), row(1, 2), row(0.5), nlhs=2, faults=0),
    "no_memory_sums": call(row(0, 1), row(1, 2), row(0.5), nlhs=2, faults=2),
    "cell_states": call(Array("cell", [2, 2]), D([2, 2]), row(1), nlhs=2),
    "function_handle_steps": call(row(1, 2), row(1, 2), Array("function handle", [1, 1]),
                                  nlhs=2),
    "unavailable_states_dot": call(row(1, 2), Array("unavailable", [1, 2]), row(1), nlhs=2),
}

SEEDS["nearestNodeLookup"] = {
    "worked": call(row(0, 1, 2, 3), row(0.4, 0.5, 2.9), nlhs=2),
    "worked_column": call(col(0, 1, 2, 3), col(0.4, 0.5, 2.9), nlhs=2),
    "midpoint": call(row(0, 1, 2, 3), row(1.5), nlhs=2),
    "outside": call(row(0, 1, 2, 3), row(-5, 1.5, 10), nlhs=2),
    "single_node": call(row(5), row(1, 7), nlhs=2),
    "rounded_ties": call(row(0, 1, 2, 1e17), row(1e17), nlhs=2),
    "nan_node": call(row(0, 1, 2), row(0.5, NAN, 1.7), nlhs=2),
    "nan_first": call(row(NAN, 1, 2), row(0.5, 3), nlhs=2),
    "empty_matrix": call(D([0, 0]), row(1), nlhs=2),
    "matrix": call(D([2, 3]), row(1), nlhs=2),
    "three_inputs": call(row(1), row(1), row(1), nlhs=3),
    "three_outputs": call(row(1), row(1), nlhs=3),
    "repeated_node": call(row(0, 1, 1, 2), row(1), nlhs=2),
    "backwards": call(row(0, 1, 2, 3), row(2.9, 0.4), nlhs=2),
    "empty_grid2": call(row(1, 2), D([1, 0]), nlhs=2),
    "empty_grid1": call(D([0, 1]), row(1), nlhs=2),
    "positions_only": call(row(0, 1, 2, 3), row(0.4, 2.9), nlhs=1),
    "no_output": call(row(0, 1), row(0.4), nlhs=0),
    "sparse": call(Array("sparse", [1, 4], [1, 2], 2), row(1), nlhs=2),
    "too_wide_for_32_bits": call(row(1), Array("sparse", [1, 2**32], [1], 1), nlhs=2),
    "single": call(Array("single", [1, 2], [1, 2]), row(1), nlhs=2),
    "logical": call(row(1), Array("logical", [1, 1], [1]), nlhs=2),
    "nd_vector": call(D([1, 2, 3], 0, 1, 2, 3, 4, 5), row(2.5), nlhs=2),
    "no_memory": call(row(0, 1), row(0.4), nlhs=2, faults=0),
    "no_memory_distances": call(row(0, 1), row(0.4), nlhs=2, faults=2),
    "object": call(Array("object", [1, 1]), row(1), nlhs=2),
    "unavailable": call(row(0, 1), Array("unavailable", [1, 2**31]), nlhs=2),
}


def corpus_dir():
    return os.path.join(HERE, "corpus")


def write():
    # A folder of a plug-in that has no seeds any more goes.
    if os.path.isdir(corpus_dir()):
        for folder in os.listdir(corpus_dir()):
            if folder not in SEEDS:
                shutil.rmtree(os.path.join(corpus_dir(), folder))
    for plugin, seeds in SEEDS.items():
        directory = os.path.join(corpus_dir(), plugin)
        os.makedirs(directory, exist_ok=True)
        for old in os.listdir(directory):
            os.remove(os.path.join(directory, old))
        for name, data in seeds.items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)


def registered_names(path):
    """The plug-in names of a plug-in list, in order, each once (the
    lookup's builds share one name)."""
    names = []
    for plugin in plugin_list.read(path):
        if plugin.name not in names:
            names.append(plugin.name)
    return names


def problems(registered, seeds, corpus):
    """What keeps the seeds and the corpus in `corpus` from matching the
    registered plug-ins and `seeds` ({plug-in: {seed: bytes}}), one line each,
    naming the plug-in."""
    found = []
    rerun = " (run python3 verify/fuzz/make_seeds.py)"
    for name in registered:
        if not seeds.get(name):
            found.append(f"plug-in {name} is registered but has no seeds: add them to SEEDS "
                         "in verify/fuzz/make_seeds.py and run it")
    for name in seeds:
        if name not in registered:
            found.append(f"verify/fuzz/make_seeds.py has seeds for {name}, which is not a registered "
                         "plug-in")
    folders = sorted(os.listdir(corpus)) if os.path.isdir(corpus) else []
    for folder in folders:
        if folder not in seeds:
            found.append(f"verify/fuzz/corpus/{folder} belongs to no plug-in with seeds in "
                         "verify/fuzz/make_seeds.py" + rerun)
    for name, expected in seeds.items():
        directory = os.path.join(corpus, name)
        if not os.path.isdir(directory):
            found.append(f"plug-in {name}: verify/fuzz/corpus/{name} is missing" + rerun)
            continue
        present = set(os.listdir(directory))
        for seed in sorted(set(expected) - present):
            found.append(f"plug-in {name}: seed {seed} is missing from verify/fuzz/corpus/{name}" + rerun)
        for seed in sorted(present - set(expected)):
            found.append(f"plug-in {name}: verify/fuzz/corpus/{name}/{seed} is not a seed "
                         "verify/fuzz/make_seeds.py writes" + rerun)
        for seed in sorted(present & set(expected)):
            path = os.path.join(directory, seed)
            written = None
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    written = f.read()
            if written != expected[seed]:
                found.append(f"plug-in {name}: verify/fuzz/corpus/{name}/{seed} differs from "
                             "what verify/fuzz/make_seeds.py writes" + rerun)
    return found


def main():
    parser = argparse.ArgumentParser(description="Writes or checks the fuzz seed corpora.")
    parser.add_argument("--check", action="store_true",
                        help="check the seeds and the committed corpus; write nothing")
    parser.add_argument("--plugins", help="a build's plug-in list (build/velmora-plugins.txt)")
    args = parser.parse_args()
    if not args.check:
        write()
        return 0
    if not args.plugins:
        parser.error("--check needs --plugins <list>")
    try:
        registered = registered_names(args.plugins)
    except plugin_list.MalformedList as e:
        print(f"fuzz seeds: {e}", file=sys.stderr)
        return 1
    found = problems(registered, SEEDS, corpus_dir())
    for line in found:
        print("fuzz seeds: " + line, file=sys.stderr)
    if found:
        return 1
    print("fuzz seeds: every registered plug-in has seeds; verify/fuzz/corpus/ is as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
