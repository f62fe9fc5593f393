#!/usr/bin/env python3
"""The Python and shell readers of the plug-in list (plugin_list.py,
plugin-list.sh) on the same lists: the fields of every "plugin" line and
nothing of the other lines, and the same refusal, naming the list and the
line, of a list they would read wrongly."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import plugin_list  # noqa: E402

LIST = """version 9.8.7
include host
plugin alpha . 0 - fam1 src/alpha.cpp
plugin  beta sub 1 A_DEF,B_DEF fam2 src/beta.cpp src/beta_kernel.cpp
plugins gamma . 0 - fam3 src/gamma.cpp
export-map cmake/plugin.map
plugin beta deep/er 0 A_DEF fam2 tree/beta.cpp
"""
# name, folder, api, family, file, target, sources
READ = [("alpha", ".", "0", "fam1", "alpha", "alpha", "src/alpha.cpp"),
        ("beta", "sub", "1", "fam2", "sub/beta", "beta_sub", "src/beta.cpp src/beta_kernel.cpp"),
        ("beta", "deep/er", "0", "fam2", "deep/er/beta", "beta_deep_er", "tree/beta.cpp")]
FORM = '"plugin <name> <folder> <0|1> <definitions> <family> <source>..."'
MALFORMED = [
    # what, list, the refusal (after the list's path)
    ("too few fields", "version 1\nplugin alpha . 0 - fam1\n",
     f", line 2: not {FORM}: plugin alpha . 0 - fam1"),
    ("api not 0 or 1", "plugin alpha . 2 - fam1 fam1/alpha.cpp\n",
     f", line 1: not {FORM}: plugin alpha . 2 - fam1 fam1/alpha.cpp"),
    ("no plug-in", "version 1.0.0\nplugins alpha . 0 - fam1 fam1/alpha.cpp\n", " lists no plug-in"),
    ("empty", "", " lists no plug-in"),
]


def shell(*arguments):
    """plugin-list.sh's function arguments[0] on the rest: (exit status, output, errors)."""
    run = subprocess.run(["bash", "-c", '. "$0"; "$@"', os.path.join(HERE, "plugin-list.sh"),
                          *arguments], capture_output=True, text=True)
    return run.returncode, run.stdout, run.stderr


class Readers(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.path = os.path.join(folder.name, "plugins.txt")

    def write(self, text):
        with open(self.path, "w") as f:
            f.write(text)

    def test_plugin_lines_field_by_field(self):
        self.write(LIST)
        read = [(p.name, p.folder, "1" if p.api else "0", p.family, p.file)
                for p in plugin_list.read(self.path)]
        self.assertEqual(read, [r[:5] for r in READ])
        status, out, err = shell("plugin_fields", self.path, "name", "folder", "api", "family",
                                 "file", "target", "sources")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out, "".join(" ".join(r) + "\n" for r in READ))

    def test_other_lines_by_key(self):
        self.write(LIST)
        for key, value in [("version", "9.8.7\n"), ("export-map", "cmake/plugin.map\n"),
                           ("matlab-blas-shim", "")]:
            with self.subTest(key=key):
                self.assertEqual(shell("plugin_list_value", self.path, key), (0, value, ""))

    def test_a_malformed_list_is_refused_by_its_line(self):
        for what, text, refusal in MALFORMED:
            with self.subTest(what):
                self.write(text)
                with self.assertRaises(plugin_list.MalformedList) as raised:
                    plugin_list.read(self.path)
                self.assertEqual(str(raised.exception), self.path + refusal)
                self.assertEqual(shell("plugin_fields", self.path, "name"),
                                 (1, "", self.path + refusal + "\n"))

    def test_a_missing_list_or_field_is_refused(self):
        missing = self.path + ".missing"
        refusal = f"no plug-in list {missing} (configure the build first)"
        with self.assertRaises(plugin_list.MalformedList) as raised:
            plugin_list.read(missing)
        self.assertEqual(str(raised.exception), refusal)
        self.assertEqual(shell("plugin_fields", missing, "name"), (1, "", refusal + "\n"))
        self.write(LIST)
        self.assertEqual(shell("plugin_fields", self.path, "name", "sources", "size"),
                         (1, "", "plugin_fields: no field size\n"))


if __name__ == "__main__":
    unittest.main()
