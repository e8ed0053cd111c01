#!/usr/bin/env python3
"""The real program under Xvfb, built with its cloud origin on a loopback port,
leaving its start page for the cloud workspace.

  start_page_navigation.py PROGRAM PORT MODE

MODE is one of:
  hold    the cloud server takes the request and never answers: the start page
          stays live and shows its offer after 8 s
  answer  the cloud server answers with a page: the window shows it
  closed  nothing listens on the cloud port: the start page stays and offers
  retry   the first request is held, later ones are answered: after the offer,
          a click on "Retry Connection" brings the served page
  offline nothing listens until after the offer and a click on "Retry
          Connection"; then the cloud answers: the served page shows without
          another click
"""
import socket
import os
import shutil
import subprocess
import sys
import tempfile
import time

import desktop
from cloud_server import CloudServer, bind_when_free

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = desktop.SCREEN

SECONDARY_BUTTON = (0x0B, 0x13, 0x0E)   # "Connect to Localhost" background
PRIMARY = (0x10, 0xB9, 0x81)            # ring, icon and "Retry Connection" background
SERVED_PAGE = (0xFF, 0x00, 0xFF)        # the cloud server's page

def screenshot(display):
    raw = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True, timeout=20).stdout
    if len(raw) != WIDTH * HEIGHT * 3:
        raise RuntimeError(f"screenshot of {len(raw)} bytes")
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
    of a colour."""
    pixels = [i // 3 for i in range(0, len(raw), 3) if tuple(raw[i:i + 3]) == colour]
    middle = pixels[len(pixels) // 2]
    return middle % WIDTH, middle // WIDTH


def select_title(display, env, shot):
    """Drags the pointer across the title, the one near-white text before the
    offer shows; returns what that selected (the PRIMARY selection)."""
    title = [i // 3 for i in range(0, len(shot), 3) if min(shot[i:i + 3]) > 200]
    if not title:
        raise RuntimeError("no title on the screen")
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


def main():
    program, port, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with desktop.xvfb() as display:
        return navigate(program, port, display, mode)


def check_one_web_process(check, app, when):
    """The background navigation shares the start page's web process: a second
    one would add its start-up to the wait and stay beside it."""
    web = [pid for pid, name in desktop.children(app.pid) if name == desktop.WEB_PROCESS]
    check(len(web) == 1, f"one web process {when} ({web})")


def navigate(program, port, display, mode):
    home = tempfile.mkdtemp(prefix="quorvane-e2e-")
    env = dict(desktop.environment(display), HOME=home, XDG_DATA_HOME=f"{home}/data",
               XDG_CACHE_HOME=f"{home}/cache", XDG_CONFIG_HOME=f"{home}/config")
    server = app = None
    failures = []

    def check(ok, message):
        print(("ok   " if ok else "FAIL ") + message, flush=True)
        if not ok:
            failures.append(message)

    try:
        if mode not in ("closed", "offline"):
            server = CloudServer(port, held={"hold": 1 << 30, "answer": 0, "retry": 1}[mode])
        else:
            # Connections of an earlier run linger in TIME_WAIT for a minute; like
            # the cloud server, the probe may bind past them. A listener still
            # refuses it, which is what it waits for.
            probe = socket.socket()
            probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            bind_when_free(lambda: probe.bind(("127.0.0.1", port)))
            probe.close()
        started = time.monotonic()
        errors = open(f"{home}/stderr", "w+")
        app = subprocess.Popen([program], env=env, stderr=errors)

        if server:
            check(wait_for(lambda: server.requests, 10), "the program asks the cloud origin")
            if server.requests:
                at, path = server.requests[0]
                check(at - started < 6, f"the request came {at - started:.1f} s after start")
                check(path == "/", f"the request is for the origin's root ({path})")

        if mode == "answer":
            area = wait_for(lambda: count(screenshot(display), SERVED_PAGE) > 1000 * 700, 10, step=0.5)
            check(bool(area), "the window shows the served page")
            check_one_web_process(check, app, "after the swap")
        else:
            early = wait_for(lambda: (lambda shot: shot if count(shot, PRIMARY) > 200 else None)(screenshot(display)),
                             6, step=0.5)
            check(early is not None, "the start page shows its mark")
            early = early or screenshot(display)
            icon, secondary = count(early, PRIMARY), count(early, SECONDARY_BUTTON)
            check(secondary < 500, f"no offer while connecting ({secondary} px; mark {icon} px)")
            if mode == "hold":
                # Like a native window's, the page's text is not for selecting.
                selected = select_title(display, env, early)
                check(selected == "", f"a drag across the title selects nothing ({selected!r})")
            time.sleep(max(0.0, started + 9 - time.monotonic()))
            # 8 s after the page's script ran, which is some time after the start.
            offer = wait_for(lambda: count(screenshot(display), SECONDARY_BUTTON) > 2000, 8, step=0.5)
            check(bool(offer), "the offer shows after 8 s")
            late = screenshot(display)
            primary, secondary = count(late, PRIMARY), count(late, SECONDARY_BUTTON)
            check(primary > icon + 2000, f"the retry button shows ({primary} px)")
            check(secondary > 2000, f"the localhost button shows ({secondary} px)")
            check_one_web_process(check, app, "while the start page waits")

        if mode in ("retry", "offline"):
            x, y = median_pixel(late, PRIMARY)  # most of that colour is the retry button
            subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], env=env, check=True)

        if mode == "offline":
            time.sleep(1.5)  # the attempt of the click fails at once: nothing listens yet
            server = CloudServer(port, held=0)
            area = wait_for(lambda: count(screenshot(display), SERVED_PAGE) > 1000 * 700, 15, step=0.5)
            check(bool(area), "once the cloud answers, the window shows the served page without another click")

        if mode == "retry":
            area = wait_for(lambda: count(screenshot(display), SERVED_PAGE) > 1000 * 700, 10, step=0.5)
            check(bool(area), "after Retry Connection the window shows the served page")
            check(len(server.requests) == 2, f"one new request after the retry ({len(server.requests)} in all)")
            check_one_web_process(check, app, "after the swap")

        subprocess.run([sys.executable, os.path.join(HERE, "close_window.py"), "Quorvane Zeduzuzo OS"],
                       env=env, timeout=10)
        status = app.wait(timeout=15)
        check(status == 0, f"exit status {status} after the window is closed")
        errors.seek(0)
        written = errors.read()
        check(written == "", f"nothing on standard error ({written[:300]!r})")
    finally:
        if app and app.poll() is None:
            app.kill()
            app.wait()
        if server:
            server.stop()
        shutil.rmtree(home, ignore_errors=True)

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
