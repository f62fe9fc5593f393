"""The plug-in list as Python reads it: build/velmora-plugins.txt (written by
cmake/VelmoraPackage.cmake), one Plugin per line
"plugin <name> <folder> <0|1> <definitions> <family> <source>...", in the
list's order; its other lines are not read here.

    sys.path.insert(0, "<source tree>/verify/registry")
    import plugin_list
    plugin_list.read(path)  # [Plugin], or MalformedList
"""
from typing import NamedTuple

FORM = "plugin <name> <folder> <0|1> <definitions> <family> <source>..."


class Plugin(NamedTuple):
    name: str
    folder: str  # "." for the default build, else its sub-folder
    api: bool  # it reports its interface version
    family: str  # the folder that registers it: scatter, pages, ...

    @property
    def file(self):
        """Its file below the plug-in directory: scatterSum, win64/nearestNodeLookup."""
        return self.name if self.folder == "." else f"{self.folder}/{self.name}"


class MalformedList(Exception):
    """A list that is missing, holds a "plugin" line of another form, or no plug-in."""


def read(path):
    try:
        with open(path) as f:
            lines = f.read().splitlines()
    except OSError:
        raise MalformedList(f"no plug-in list {path} (configure the build first)") from None
    plugins = []
    for number, line in enumerate(lines, 1):
        words = line.split()
        if not words or words[0] != "plugin":
            continue
        if len(words) < 7 or words[3] not in ("0", "1"):
            raise MalformedList(f"{path}, line {number}: not \"{FORM}\": {line}")
        plugins.append(Plugin(words[1], words[2], words[3] == "1", words[5]))
    if not plugins:
        raise MalformedList(f"{path} lists no plug-in")
    return plugins
