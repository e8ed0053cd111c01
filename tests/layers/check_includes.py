#!/usr/bin/env python3
"""Checks every #include of the program and the shell against the layer rules.

  check_includes.py SOURCE_DIR

A quoted include names a header by the folder it lies in; each folder of the
tree may name only the folders listed for it. No include climbs out of its
folder with "../", and the program includes no GTK or WebKit header. Prints
one line per broken rule and ends with status 1 when there is any.
"""
import pathlib
import re
import sys

# Folder of the including file -> first path parts it may include from.
# A bare file name is a header beside the including file.
RULES = [
    ("trellis/include/trellis", {"trellis"}),
    ("trellis/src/core", {"trellis", "core"}),
    ("trellis/src/modules", {"trellis", "core", "modules"}),
    ("trellis/src/shell", {"trellis", "core", "modules", "shell"}),
    ("trellis/src/gtk", {"trellis", "core", "shell", "gtk"}),
    ("src", {"trellis", "lib", "manifest"}),
    ("manifest", {"trellis", "manifest"}),
    ("tools", {"trellis", "lib"}),
]
# System headers that belong to the back end alone.
BACK_END_ONLY = ("gtk/", "gdk/", "webkit2/", "webkit/", "jsc/", "libnotify/")
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".in"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rule_for(path):
    for folder, allowed in RULES:
        if path.parts[:len(pathlib.PurePath(folder).parts)] == pathlib.PurePath(folder).parts:
            return folder, allowed
    return None, None


def problems(root):
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if path.suffix not in SOURCES or not path.is_file():
            continue
        folder, allowed = rule_for(relative)
        if folder is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, header = match.groups()
            where = f"{relative}:{number}: {header}"
            if ".." in pathlib.PurePosixPath(header).parts:
                yield f"{where}: climbs out of its folder"
            elif quote == "<":
                if not folder.startswith("trellis/src/gtk") and header.startswith(BACK_END_ONLY):
                    yield f"{where}: a back-end header outside the back end"
            elif "/" in header and header.split("/")[0] not in allowed:
                yield f"{where}: {folder} may include only from {', '.join(sorted(allowed))}"
            elif header.startswith("trellis/") and header.count("/") > 1:
                yield f"{where}: the shell is reached through its public headers only"


def main():
    found = list(problems(pathlib.Path(sys.argv[1])))
    for line in found:
        print(line)
    print(f"{len(found)} include(s) against the layer rules" if found else "every include keeps to the layer rules")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
