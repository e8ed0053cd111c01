#!/usr/bin/env python3
"""The real program under Xvfb, built with its cloud origin on a loopback port,
leaving its start page for the cloud workspace.

  start_page_navigation.py PROGRAM PORT MODE LOAD_PROBE

MODE is one of:
  hold    the cloud server takes the request and never answers: the start page
          stays live and shows its offer after 8 s
  answer  the cloud server answers with a page: the window shows it
  closed  nothing listens on the cloud port: the start page stays and offers
  retry   the first request is held, later ones are answered: after the offer,
          a click on "Retry Connection" brings the served page
  offline nothing listens until after the offer, a click on "Retry
          Connection" and the failure of its attempt; then the cloud answers:
          the served page shows without another click

Each step waits for what shows it (a request at the server, a load the
program reports through LOAD_PROBE, pixels on the screen) for up to PATIENCE
seconds; a failure is one line. How fast the steps come is measured in
bench/, not here.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

import desktop
from cloud_server import CloudServer, bind_when_free

WIDTH, HEIGHT = desktop.SCREEN
TITLE = "Quorvane Zeduzuzo OS"
# How long any one awaited step may take: far longer than it takes on a busy machine.
PATIENCE = 45
OFFER_DELAY = 8  # the start page offers its buttons this many seconds after its script ran

SECONDARY_BUTTON = (0x0B, 0x13, 0x0E)   # "Connect to Localhost" background
PRIMARY = (0x10, 0xB9, 0x81)            # ring, icon and "Retry Connection" background
SERVED_PAGE = (0xFF, 0x00, 0xFF)        # the cloud server's page


class Stop(Exception):
    """A step that the rest of the scenario builds on failed (and said so)."""


def screenshot(display):
    try:
        raw = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                             check=True, capture_output=True, timeout=PATIENCE).stdout
    except (subprocess.SubprocessError, OSError) as error:
        raise desktop.Failure(f"no screenshot: {error}")
    if len(raw) != WIDTH * HEIGHT * 3:
        raise desktop.Failure(f"a screenshot of {len(raw)} bytes")
    return raw


def count(raw, colour, tolerance=3):
    r0, g0, b0 = colour
    n = 0
    mv = memoryview(raw)
    for i in range(0, len(mv), 3):
        if abs(mv[i] - r0) <= tolerance and abs(mv[i + 1] - g0) <= tolerance and abs(mv[i + 2] - b0) <= tolerance:
            n += 1
    return n


def median_pixel(raw, colour):
    """The screen position of the middle one, in reading order, of the pixels
    of a colour; None when there is none."""
    pixels = [i // 3 for i in range(0, len(raw), 3) if tuple(raw[i:i + 3]) == colour]
    if not pixels:
        return None
    middle = pixels[len(pixels) // 2]
    return middle % WIDTH, middle // WIDTH


def select_title(display, env, shot):
    """Drags the pointer across the title, the one near-white text before the
    offer shows; returns what that selected (the PRIMARY selection)."""
    title = [i // 3 for i in range(0, len(shot), 3) if min(shot[i:i + 3]) > 200]
    if not title:
        raise desktop.Failure("no title on the screen")
    xs, ys = [p % WIDTH for p in title], [p // WIDTH for p in title]
    y = (min(ys) + max(ys)) // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(min(xs) - 20), str(y), "mousedown", "1",
                    "mousemove", "--sync", str(max(xs) + 20), str(y), "mouseup", "1"], env=env, check=True)
    return wait_for(lambda: desktop.primary_selection(display), 3)


def wait_for(predicate, timeout, step=0.25):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def wait_for_screen(display, passes, timeout):
    """(the first screenshot that passes, the time it was taken at the
    latest), or (None, None) when none does within timeout."""
    end = time.monotonic() + timeout
    while True:
        shot = screenshot(display)
        taken = time.monotonic()
        if passes(shot):
            return shot, taken
        if taken > end:
            return None, None
        time.sleep(0.25)


def main():
    program, port, mode, probe = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    try:
        with desktop.xvfb() as display:
            return navigate(program, port, display, mode, probe)
    except Exception as error:  # anything unforeseen is one line too
        print(f"FAIL {mode}: {type(error).__name__}: {error}", flush=True)
        return 1


def check_one_web_process(check, app, when):
    """The background navigation shares the start page's web process: a second
    one would add its start-up to the wait and stay beside it."""
    web = [pid for pid, name in desktop.children(app.pid) if name == desktop.WEB_PROCESS]
    check(len(web) == 1, f"one web process {when} ({web})")


def navigate(program, port, display, mode, probe):
    home = tempfile.mkdtemp(prefix="quorvane-e2e-")
    env = dict(desktop.environment(display), HOME=home, XDG_DATA_HOME=f"{home}/data",
               XDG_CACHE_HOME=f"{home}/cache", XDG_CONFIG_HOME=f"{home}/config")
    server = None
    failures = []

    def check(ok, message):
        print(("ok   " if ok else "FAIL ") + message, flush=True)
        if not ok:
            failures.append(message)

    def require(ok, message):
        check(ok, message)
        if not ok:
            raise Stop()

    try:
        if mode not in ("closed", "offline"):
            server = CloudServer(port, held={"hold": 1 << 30, "answer": 0, "retry": 1}[mode])
        else:
            # Connections of an earlier run linger in TIME_WAIT for a minute; like
            # the cloud server, the probe may bind past them. A listener still
            # refuses it, which is what it waits for.
            probe_socket = socket.socket()
            probe_socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            bind_when_free(lambda: probe_socket.bind(("127.0.0.1", port)))
            probe_socket.close()
        with desktop.load_probe(probe) as (probe_env, probe_fd, loads), open(f"{home}/stderr", "w+") as errors:
            started = time.monotonic()
            app = subprocess.Popen([program], env={**env, **probe_env}, stderr=errors, pass_fds=(probe_fd,))
            try:
                server = run_scenario(mode, port, display, env, app, started, server, loads, check, require)
                close(display, app, check)
            finally:
                if app.poll() is None:
                    app.kill()
                    app.wait()
            errors.seek(0)
            written = errors.read()
            check(written == "", f"nothing on standard error ({written[:300]!r})")
    except Stop:
        pass
    except desktop.Failure as failure:
        check(False, str(failure))
    finally:
        if server:
            server.stop()
        shutil.rmtree(home, ignore_errors=True)

    return 1 if failures else 0


def run_scenario(mode, port, display, env, app, started, server, loads, check, require):
    """The mode's steps; returns the cloud server, which the offline mode starts."""
    if server:
        require(wait_for(lambda: server.requests, PATIENCE), "the program asks the cloud origin")
        path = server.requests[0][1]
        check(path == "/", f"the request is for the origin's root ({path})")

    def served_page():
        return wait_for_screen(display, lambda shot: count(shot, SERVED_PAGE) > 1000 * 700, PATIENCE)[0] is not None

    if mode == "answer":
        check(served_page(), "the window shows the served page")
        check_one_web_process(check, app, "after the swap")
        return server

    early, _ = wait_for_screen(display, lambda shot: count(shot, PRIMARY) > 200, PATIENCE)
    require(early is not None, "the start page shows its mark")
    icon, secondary = count(early, PRIMARY), count(early, SECONDARY_BUTTON)
    check(secondary < 500, f"no offer while connecting ({secondary} px; mark {icon} px)")
    if mode == "hold":
        # Like a native window's, the page's text is not for selecting.
        selected = select_title(display, env, early)
        check(selected == "", f"a drag across the title selects nothing ({selected!r})")
    late, seen = wait_for_screen(display, lambda shot: count(shot, SECONDARY_BUTTON) > 2000, PATIENCE)
    require(late is not None, "the offer shows")
    # The page's script ran after the start, so the offer never shows sooner.
    check(seen - started >= OFFER_DELAY, f"the offer shows {OFFER_DELAY} s after the page's script ran "
                                         f"(seen {seen - started:.1f} s after the start)")
    primary, secondary = count(late, PRIMARY), count(late, SECONDARY_BUTTON)
    check(primary > icon + 2000, f"the retry button shows ({primary} px)")
    check(secondary > 2000, f"the localhost button shows ({secondary} px)")
    check_one_web_process(check, app, "while the start page waits")
    if mode not in ("retry", "offline"):
        return server

    button = median_pixel(late, PRIMARY)  # most of that colour is the retry button
    require(button is not None, "the retry button can be clicked")
    clicked = time.monotonic()
    subprocess.run(["xdotool", "mousemove", "--sync", str(button[0]), str(button[1]), "click", "1"], env=env,
                   check=True, timeout=PATIENCE)
    if mode == "offline":
        # The click's attempt starts half a second later and fails at once;
        # a quiet retry due meanwhile may fail before it, so of two failures
        # after the click one is its own.
        first = loads("failed", PATIENCE, after=clicked)
        require(first and loads("failed", PATIENCE, after=float(first.split()[0])),
                "the attempt of the click fails while nothing listens")
        server = CloudServer(port, held=0)
        check(served_page(), "once the cloud answers, the window shows the served page without another click")
    else:
        check(served_page(), "after Retry Connection the window shows the served page")
        check(len(server.requests) == 2, f"one new request after the retry ({len(server.requests)} in all)")
        check_one_web_process(check, app, "after the swap")
    return server


def close(display, app, check):
    """Closes the window as a user does; the program ends with status 0."""
    windows = [w for w in desktop.top_level_windows(display) if w[1] == TITLE]
    if not windows:
        raise desktop.Failure(f"no window titled {TITLE!r} to close")
    desktop.close(display, windows[0][0])
    try:
        status = app.wait(timeout=PATIENCE)
    except subprocess.TimeoutExpired:
        raise desktop.Failure(f"the program did not end within {PATIENCE} s of the close")
    check(status == 0, f"exit status {status} after the window is closed")


if __name__ == "__main__":
    sys.exit(main())
