#!/usr/bin/env python3
"""Closes a top-level window the way a window manager does: WM_DELETE_WINDOW.

usage: close_window.py TITLE       the viewable top-level window so titled
       close_window.py --id ID     the window with this X id
Uses $DISPLAY."""
import os
import sys

import desktop


def main():
    display_name = os.environ["DISPLAY"]
    if sys.argv[1] == "--id":
        desktop.close(display_name, int(sys.argv[2], 0))
        return 0
    title = sys.argv[1]
    windows = [w for w in desktop.top_level_windows(display_name) if w[1] == title]
    if not windows:
        print(f"no window titled {title!r}", file=sys.stderr)
        return 1
    desktop.close(display_name, windows[0][0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
