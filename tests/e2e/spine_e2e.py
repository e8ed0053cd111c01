#!/usr/bin/env python3
"""End-to-end checks of start-up and shut-down, each under its own Xvfb.

usage: spine_e2e.py <scenario> <program> [--no-display] [--locale NAME]
"""
import argparse
import contextlib
import os
import subprocess
import sys
import time

import desktop
from desktop import check

TITLE = "Quorvane Zeduzuzo OS"
INNER = (1380, 880)
MINIMUM = (1024, 700)
TOLERANCE = 3
RUNTIME_FOLDER = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"


def main_window(program, name):
    """One window, centred at its size, dark, visible and focused; held at its
    minimum size; the web view's runtime-folder variable is passed on as it
    was; the web view's first page is the asset origin's root; closing it
    ends the process with 0 and nothing written."""
    with desktop.load_probe(os.environ["SPINE_LOAD_PROBE"]) as (probe_env, fd, loaded):
        process = desktop.start(program, name, {RUNTIME_FOLDER: "/srv/kept-as-is", **probe_env}, pass_fds=(fd,))
        try:
            wid = desktop.wait_for_window(name, TITLE, process)[0][0]
            # Every window of a start is made before its first page commits;
            # the round trip has the program's requests up to then made.
            first_load = loaded("committed", 60)
            check(first_load.endswith(" trellis://localhost/"), f"first page: {first_load!r}")
            desktop.round_trip(name, wid)
            windows = desktop.top_level_windows(name)
            check(len(windows) == 1, f"expected exactly one top-level window, found {windows}")
            wid, title, *_ = windows[0]
            check(title == TITLE, f"title {title!r}")
            with open(f"/proc/{process.pid}/comm") as comm:
                process_name = comm.read().strip()
            check(process_name == "quorvane-deskto", f"the process is named {process_name!r}, not after its program")

            variant = subprocess.run(["xprop", "-display", name, "-id", str(wid), "_GTK_THEME_VARIANT"],
                                     capture_output=True, text=True).stdout
            check('= "dark"' in variant, f"the window does not ask for the dark theme: {variant.strip()}")

            children = desktop.child_environments(process.pid)
            check(children, "the web view started no helper process")
            for env in children:
                check(env.get(RUNTIME_FOLDER) == "/srv/kept-as-is",
                      f"a helper process sees {RUNTIME_FOLDER}={env.get(RUNTIME_FOLDER)!r}")

            x, y, width, height = desktop.geometry(name, wid)
            check((width, height) == INNER, f"inner size {width}x{height}, expected {INNER[0]}x{INNER[1]}")
            centre = ((desktop.SCREEN[0] - INNER[0]) // 2, (desktop.SCREEN[1] - INNER[1]) // 2)
            check(abs(x - centre[0]) <= TOLERANCE and abs(y - centre[1]) <= TOLERANCE,
                  f"position {x},{y}, expected about {centre[0]},{centre[1]}")
            desktop.wait_until(lambda: desktop.focused_window(name) == wid, 30,
                               f"input focus on {desktop.focused_window(name):#x}, not on the window {wid:#x}")

            # Without a window manager the server applies the request as is;
            # the window must bring itself back to its minimum.
            desktop.xdotool(name, "windowsize", wid, 800, 600)
            def held():
                _, _, w, h = desktop.geometry(name, wid)
                return w >= MINIMUM[0] and h >= MINIMUM[1]
            desktop.wait_until(held, 30, f"resized to 800x600 it stayed at {desktop.geometry(name, wid)[2:]}, "
                                         f"below {MINIMUM[0]}x{MINIMUM[1]}")
            # And stays so once the program has handled all that the resize brought.
            desktop.round_trip(name, wid)
            check(held(), f"after resizing to 800x600 it is {desktop.geometry(name, wid)[2:]}")
            desktop.xdotool(name, "windowsize", wid, 1600, 1000)
            desktop.wait_until(lambda: desktop.geometry(name, wid)[2:] == (1600, 1000), 30,
                               f"enlarging to 1600x1000 gave {desktop.geometry(name, wid)[2:]}")

            desktop.close(name, wid)
            status, out, err = desktop.finish(process, 20)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        check(status == 0, f"exit status {status} after closing; stderr: {err}")
        check(err == "", f"standard error not empty after closing: {err!r}")
        check(out == "", f"standard output not empty after closing: {out!r}")


def failed_context_build(program, name):
    """A development-server address that does not parse stops the context
    build: the thread's fatal report, the fixed line, 101, and no window."""
    process = desktop.start(program, name)
    seen = []
    deadline = time.monotonic() + 20
    while process.poll() is None and time.monotonic() < deadline:
        seen += desktop.top_level_windows(name)
        time.sleep(0.05)
    status, _, err = desktop.finish(process, 5)
    check(not seen, f"a window appeared: {seen}")
    check(status == 101, f"exit status {status}, expected 101; stderr: {err}")
    expected = ("thread 'context-builder' stopped at src\\lib:22:14:\n"
                "an operation expected to succeed returned an error: Error { message: \"invalid URL "
                "'http://localhost:port/': Could not parse port \u2018port\u2019 in URI\" }\n"
                "error: the generated application context failed during its creation\n")
    check(err == expected, f"standard error {err!r}, expected {expected!r}")


def no_display(program, name):
    """Without a display the shell cannot build: its error text and 101."""
    process = desktop.start(program, name)
    status, _, err = desktop.finish(process, 20)
    check(status == 101, f"exit status {status}, expected 101; stderr: {err}")
    expected = ("error while running Quorvane Zeduzuzo OS desktop application: "
                "failed to start the event loop: cannot open the display\n")
    check(err == expected, f"standard error {err!r}, expected {expected!r}")


def focus_rule(probe, name):
    """The shell's show and focus as the setup hook uses them (the probe
    prints one line per case)."""
    status, out, err = desktop.finish(desktop.start(probe, name), 60)
    print(out, end="")
    check(status == 0, f"probe status {status}; stderr: {err}")


def allocation_failure(probe, name):
    """An allocation that cannot be served ends the process with its size."""
    size = 1 << 46
    status, out, err = desktop.finish(desktop.start(probe, name, args=[str(size)]), 20)
    check(status != 0 and out == "", f"the process went on: status {status}, stdout {out!r}")
    # A sanitizer build's runtime adds its own warning lines ("==pid==...").
    ours = "".join(line for line in err.splitlines(keepends=True) if not line.startswith("=="))
    check(ours == f"memory allocation of {size} bytes failed\n", f"standard error {err!r}")


SCENARIOS = {
    "allocation-failure": allocation_failure,
    "focus-rule": focus_rule,
    "main-window": main_window,
    "failed-context-build": failed_context_build,
    "no-display": no_display,
}


def run(scenario, program, no_display, locale):
    """Runs the scenario under a private Xvfb, or with no display at all;
    with a locale, everything it starts runs in that locale."""
    with contextlib.ExitStack() as stack:
        if locale:
            os.environ.update(stack.enter_context(desktop.generated_locale(locale)))
        SCENARIOS[scenario](program, None if no_display else stack.enter_context(desktop.xvfb()))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=SCENARIOS)
    parser.add_argument("program")
    parser.add_argument("--no-display", action="store_true", help="run the program without any display")
    parser.add_argument("--locale", help="run in this locale (built for the run), e.g. de_DE.UTF-8")
    options = parser.parse_args()
    try:
        run(options.scenario, options.program, options.no_display, options.locale)
    except desktop.Failure as failure:
        print(f"FAIL {options.scenario}: {failure}", file=sys.stderr)
        sys.exit(1)
    print(f"ok {options.scenario}")
