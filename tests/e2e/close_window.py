#!/usr/bin/env python3
"""Closes the viewable top-level window with the given title the way a window
manager does: WM_DELETE_WINDOW. With --find it only reports (status) whether
the window is there. Uses $DISPLAY."""
import os
import sys

import desktop


def main():
    find_only = sys.argv[1] == "--find"
    title = sys.argv[-1]
    display_name = os.environ["DISPLAY"]
    windows = [w for w in desktop.top_level_windows(display_name) if w[1] == title]
    if not windows:
        print(f"no window titled {title!r}", file=sys.stderr)
        return 1
    if find_only:
        return 0
    desktop.close(display_name, windows[0][0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
