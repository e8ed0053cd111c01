#!/usr/bin/env python3
"""Runs a command under a private Xvfb (DISPLAY set to it) and exits with the
command's status: with_xvfb.py <command> [args...]."""
import subprocess
import sys

import desktop

if __name__ == "__main__":
    try:
        with desktop.xvfb() as name:
            status = subprocess.run(sys.argv[1:], env=desktop.environment(name)).returncode
    except desktop.Failure as failure:
        print(f"FAIL {failure}", file=sys.stderr)
        sys.exit(1)
    sys.exit(status)
