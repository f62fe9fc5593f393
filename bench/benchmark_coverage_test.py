#!/usr/bin/env python3
"""The rule by which benchmark_coverage.py reads a row's plug-in file, on row
names of the kind the programs register: a row that does not call the
plug-in, or calls another build of it, must not count."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from benchmark_coverage import named_file, unmeasured  # noqa: E402

NAMES = {"scatterSum", "scatterSumScaled", "pagePremultiply", "collocationResidual",
         "nearestNodeLookup"}
FOLDERS = {"win64", "win32", "macos"}

LOOKUP = [("grids_bench", "win64/nearestNodeLookup"), ("grids_bench", "win32/nearestNodeLookup"),
          ("grids_bench", "macos/nearestNodeLookup"), ("grids_bench", "nearestNodeLookup")]


class NamedFile(unittest.TestCase):
    def test_rows(self):
        cases = [
            ("plugin/scatterSum/pairs:1000/target:8192/random", "scatterSum"),
            ("plugin/scatterSumScaled/pairs:1000/target:8192/random", "scatterSumScaled"),
            ("bare/scatterSum/pairs:1000/target:8192/random", None),
            ("bare_fresh/scatterSumScaled/pairs:1000/target:8192/random", None),
            ("premultiply/openblas64/plugin/pagePremultiply/n:3/b:1", "pagePremultiply"),
            ("premultiply/openblas64/floor/pagePremultiply/n:3/b:1", None),
            ("plugin_one/collocationResidual/n:10/N:1000", "collocationResidual"),
            ("kernel/collocationResidual/n:10/N:1000", None),
            ("plugin_win64/nearestNodeLookup/N1:1000/N2:1000/random", "win64/nearestNodeLookup"),
            ("plugin_macos/nearestNodeLookup/N1:1000/N2:1000/random", "macos/nearestNodeLookup"),
            ("plugin/nearestNodeLookup/N1:1000/N2:1000/random", "nearestNodeLookup"),
            ("reference_win32/nearestNodeLookup/N1:1000/N2:1000/random", None),
            ("kernel_fresh/nearestNodeLookup/N1:1000/N2:1000/random", None),
            ("plugin_win64/N1:1000/N2:1000/random", None),
            ("plugin_win64_macos/nearestNodeLookup/N1:1000", None),
            ("plugin/scatterSum/scatterSumScaled", None),
            ("overhead/host_call", None),
        ]
        for row, file in cases:
            with self.subTest(row=row):
                self.assertEqual(named_file(row, NAMES, FOLDERS), file)


class Unmeasured(unittest.TestCase):
    ROWS = ["plugin_win64/nearestNodeLookup/N1:1000/N2:1000/random",
            "plugin_win32/nearestNodeLookup/N1:1000/N2:1000/random",
            "plugin_macos/nearestNodeLookup/N1:1000/N2:1000/random",
            "plugin/nearestNodeLookup/N1:1000/N2:1000/random",
            "reference_macos/nearestNodeLookup/N1:1000/N2:1000/random",
            "kernel/nearestNodeLookup/N1:1000/N2:1000/random"]

    def test_every_build_measured(self):
        self.assertEqual(unmeasured(LOOKUP, {"grids_bench": self.ROWS}), [])

    def test_a_build_left_out_is_named(self):
        for left_out in range(4):
            rows = self.ROWS[:left_out] + self.ROWS[left_out + 1:]
            with self.subTest(row=self.ROWS[left_out]):
                self.assertEqual(unmeasured(LOOKUP, {"grids_bench": rows}), [LOOKUP[left_out]])

    def test_rows_of_another_program_do_not_count(self):
        listing = [("scatter_bench", "scatterSum"), ("grids_bench", "nearestNodeLookup")]
        rows = {"scatter_bench": ["plugin/nearestNodeLookup/N1:1/N2:1/random"],
                "grids_bench": ["plugin/scatterSum/pairs:1/target:1/random"]}
        self.assertEqual(unmeasured(listing, rows), listing)


if __name__ == "__main__":
    unittest.main()
