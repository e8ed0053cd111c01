#!/usr/bin/env python3
"""The include-rule check against a small tree of its own: each row plants one
include and names what the check must say of it (None: nothing)."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_includes.py")

ROWS = [
    # (file, include line, expected fragment of the report, or None)
    ("trellis/src/core/a.cpp", '#include "core/b.h"', None),
    ("trellis/src/core/a.cpp", '#include "shell/asset_origin.h"', "trellis/src/core may include only from"),
    ("trellis/src/core/a.cpp", '#include "../shell/asset_origin.h"', "climbs out of its folder"),
    ("trellis/src/modules/a.cpp", '#include "gtk/bridge_gtk.h"', "trellis/src/modules may include only from"),
    ("trellis/src/shell/a.cpp", '#include "modules/core_modules.h"', None),
    ("trellis/src/gtk/a.cpp", '#include "modules/args.h"', "trellis/src/gtk may include only from"),
    ("trellis/src/gtk/a.cpp", "#include <webkit2/webkit2.h>", None),
    ("trellis/include/trellis/a.h", '#include "core/origin.h"', "trellis/include/trellis may include only from"),
    ("src/lib/run.cpp", '#include "trellis/builder.h"', None),
    ("src/lib/run.cpp", '#include "core/gobject_ptr.h"', "src may include only from"),
    ("src/lib/run.cpp", '#include "trellis/src/core/gobject_ptr.h"', "through its public headers only"),
    ("src/lib/run.cpp", "#include <gtk/gtk.h>", "a back-end header outside the back end"),
    ("manifest/a.cpp", '#include "lib/run.h"', "manifest may include only from"),
    ("tools/x/main.cpp", '#include "context_json.h"', None),
    ("tools/x/main.cpp", '#include "shell/app_manager.h"', "tools may include only from"),
]


def main():
    failures = 0
    for file, line, expected in ROWS:
        with tempfile.TemporaryDirectory() as root:
            path = pathlib.Path(root, file)
            path.parent.mkdir(parents=True)
            path.write_text(f"{line}\n")
            run = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
            reported = run.stdout
            ok = (run.returncode == 0 and "every include keeps" in reported) if expected is None else (
                run.returncode == 1 and f"{file}:1:" in reported and expected in reported)
            if not ok:
                failures += 1
                print(f"FAIL {file}: {line} -> status {run.returncode}: {reported.strip()!r}")
    print(f"{len(ROWS) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
