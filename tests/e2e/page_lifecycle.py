#!/usr/bin/env python3
"""A window leaving its first page, failing to, and losing its web process:
the real shell under Xvfb against a cloud origin on a loopback port.

  page_lifecycle.py MODE PORT PROGRAM [ARGUMENT]...

With the bridge harness on the navigation fixture (a page of the shell's own
origin, its shape named by the server):
  shadow-frame  a frame in a closed shadow root leaves for another page: it
                loads in the frame, the window keeps the page
  light-frame   the same with the frame in the document
  leave         the page, without frames, leaves for the cloud origin: it
                stays live while the cloud holds the request, then the served
                page takes the window
With the program built for the loopback cloud origin:
  attachment    the cloud answers the start page with a download: asked for
                once, the start page stays and offers its buttons
  crash         the web process of the served page is killed: the page is
                asked for and shown again, one line on standard error
  crashes       killed again soon after: the start page shows instead, and
                goes on to the cloud only after a pause
  crash-leaving the web process is killed while the start page waits for the
                cloud: the start page comes back and asks again
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import desktop
from cloud_server import ScriptedServer

HERE = os.path.dirname(os.path.abspath(__file__))

LOCAL_PAGE = (0x00, 0xFF, 0xFF)       # the fixture page
WAITING = (0xFF, 0xFF, 0x00)          # the fixture page once it has asked to leave
LANDED = (0xFF, 0x00, 0xFF)           # the page the frame goes to
SERVED = [(0xFF, 0x00, 0xFF), (0x00, 0xFF, 0x00), (0xFF, 0x80, 0x00)]  # the cloud's page, load by load
MARK = (0x10, 0xB9, 0x81)             # the start page's ring and icon
OFFER = (0x0B, 0x13, 0x0E)            # the start page's "Connect to Localhost" button
WINDOW_AREA = 1000 * 700              # most of the 1380x880 window
FRAME_AREA = 300 * 150                # an iframe of the default size

FRAME_PAGE = (b"<!doctype html><body style='background:#0000ff'>"
              b"<script>setTimeout(function () { location.replace('/landed'); }, 300);</script></body>")
CRASH_LINE = 'trellis: the web process of window "main" crashed; loading the page again'
START_PAGE_LINE = 'trellis: the web process of window "main" crashed; showing the start page'


def page(colour, script=""):
    return (f"<!doctype html><body style='background:#{bytes(colour).hex()}'>"
            f"<script>{script}</script></body>").encode()


def fixture_answer(shape):
    def answer(index, path):
        if path == "/shape":
            # Read across origins by the fixture page.
            return {"Content-Type": "text/plain", "Access-Control-Allow-Origin": "*"}, shape.encode(), False
        if path == "/frame":
            return {}, FRAME_PAGE, False
        if path == "/served":
            return {}, page(SERVED[0], "fetch('/api-' + typeof navigation);"), True
        return {}, page(LANDED), False
    return answer


def attachment_answer(index, path):
    return ({"Content-Type": "application/octet-stream",
             "Content-Disposition": 'attachment; filename="report.bin"'}, b"a report\n", False)


def crash_answer(index, path):
    # Every load of the page looks different, so a reload shows; from the
    # third on the cloud keeps the start page waiting until released.
    return {"Cache-Control": "no-store"}, page(SERVED[min(index, 2)]), index >= 2


def paths(origin):
    return [path for _, path in origin.requests]


class Run:
    def __init__(self, display, program, arguments, title):
        self.display, self.title = display, title
        self.home = tempfile.mkdtemp(prefix="quorvane-e2e-")
        self.env = dict(desktop.environment(display), HOME=self.home, XDG_DATA_HOME=f"{self.home}/data",
                        XDG_CACHE_HOME=f"{self.home}/cache", XDG_CONFIG_HOME=f"{self.home}/config")
        self.errors = open(f"{self.home}/stderr", "w+")
        self.failures = []
        self.app = subprocess.Popen([program, *arguments], env=self.env, stderr=self.errors)

    def check(self, ok, message):
        print(("ok   " if ok else "FAIL ") + message, flush=True)
        if not ok:
            self.failures.append(message)
        return ok

    def wait(self, predicate, timeout, message, step=0.25):
        end = time.monotonic() + timeout
        value = predicate()
        while not value and time.monotonic() < end and self.app.poll() is None:
            time.sleep(step)
            value = predicate()
        return self.check(bool(value), message)

    def shows(self, colour, at_least):
        return desktop.colour_area(desktop.screen_pixels(self.display), colour) >= at_least

    def web_processes(self):
        return desktop.web_processes(self.app.pid)

    def close(self, lines):
        subprocess.run([sys.executable, os.path.join(HERE, "close_window.py"), self.title], env=self.env, timeout=10)
        try:
            status = self.app.wait(timeout=15)
        except subprocess.TimeoutExpired:
            status = None
        self.check(status == 0, f"exit status {status} after the window is closed")
        self.errors.seek(0)
        written = self.errors.read()
        self.check(written.splitlines() == lines, f"standard error holds {len(lines)} line(s): {written[:400]!r}")

    def end(self):
        if self.app.poll() is None:
            self.app.kill()
            self.app.wait()
        self.errors.close()
        shutil.rmtree(self.home, ignore_errors=True)


def frame(run, origin):
    run.wait(lambda: "/landed" in paths(origin), 15, "the frame leaves for another page")
    run.wait(lambda: "/kept" in paths(origin), 10, "the page sees that page load in its frame")

    def framed():
        raw = desktop.screen_pixels(run.display)
        return 0 < desktop.colour_area(raw, LANDED) <= FRAME_AREA and desktop.colour_area(raw, LOCAL_PAGE) >= WINDOW_AREA

    run.wait(framed, 10, "the window shows the page, with the frame's new page inside it")
    run.check(len(run.web_processes()) == 1, f"one web process ({run.web_processes()})")
    run.close([])


def leave(run, origin):
    run.wait(lambda: "/served" in paths(origin), 15, "the page asks the cloud origin")
    run.wait(lambda: run.shows(WAITING, WINDOW_AREA), 10, "the page stays live while the cloud holds the request")
    origin.release()
    run.wait(lambda: run.shows(SERVED[0], WINDOW_AREA), 10, "then the served page takes the window")
    run.wait(lambda: "/api-undefined" in paths(origin), 10,
             f"the served page has no navigation events of the engine ({paths(origin)[-1]})")
    run.check(len(run.web_processes()) == 1, f"one web process after the swap ({run.web_processes()})")
    run.close([])


def attachment(run, origin):
    run.wait(lambda: origin.requests, 15, "the start page asks the cloud origin")
    first = origin.requests[0][0] if origin.requests else time.monotonic()
    run.wait(lambda: run.shows(OFFER, 2000), 20, "the start page stays and offers its buttons")
    # Requests the start page would make again come within this time.
    time.sleep(max(0.0, first + 12 - time.monotonic()))
    run.check(len(origin.requests) == 1, f"one request in 12 s ({len(origin.requests)})")
    run.check(run.shows(MARK, 200), "the start page is still shown")
    run.close([])


def kill_web_process(run):
    web = run.web_processes()
    run.check(len(web) == 1, f"one web process before the kill ({web})")
    for pid in web:
        os.kill(pid, signal.SIGKILL)
    return web, time.monotonic()


def crash(run, origin, again):
    run.wait(lambda: run.shows(SERVED[0], WINDOW_AREA), 20, "the window shows the served page")
    killed, _ = kill_web_process(run)
    run.wait(lambda: len(origin.requests) >= 2, 15, "after the kill the page is asked for again")
    run.wait(lambda: run.shows(SERVED[1], WINDOW_AREA), 15, "and the window shows it again")
    web = run.web_processes()
    run.check(len(web) == 1 and web != killed, f"a new web process ({killed} before, {web} now)")
    if not again:
        run.close([CRASH_LINE])
        return
    _, at = kill_web_process(run)
    run.wait(lambda: run.shows(MARK, 200) and not run.shows(SERVED[1], FRAME_AREA), 15,
             "killed again soon after: the start page shows")
    run.wait(lambda: len(origin.requests) >= 3, 15, "the start page goes on to the cloud origin")
    if len(origin.requests) >= 3:
        pause = origin.requests[2][0] - at
        run.check(pause >= 1.0, f"after a pause ({pause:.1f} s after the kill)")
    origin.release()
    run.wait(lambda: run.shows(SERVED[2], WINDOW_AREA), 15, "the served page comes back")
    run.close([CRASH_LINE, START_PAGE_LINE])


def crash_leaving(run, origin):
    run.wait(lambda: origin.requests, 15, "the start page asks the cloud origin")
    killed, _ = kill_web_process(run)
    run.wait(lambda: len(origin.requests) >= 2, 15, "after the kill the start page comes back and asks again")
    web = run.web_processes()
    run.check(len(web) == 1 and web != killed, f"one new web process ({killed} before, {web} now)")
    run.wait(lambda: run.shows(MARK, 200), 10, "the start page shows")
    origin.release()
    run.wait(lambda: run.shows(SERVED[0], WINDOW_AREA), 15, "then the served page takes the window")
    run.close([CRASH_LINE])


def held_answer(index, path):
    return {}, page(SERVED[0]), True


HARNESS = "Bridge Harness"
PROGRAM = "Quorvane Zeduzuzo OS"
# mode: (the cloud's answers, the scenario, the title of the window it runs in)
MODES = {
    "shadow-frame": (fixture_answer("shadow"), frame, HARNESS),
    "light-frame": (fixture_answer("light"), frame, HARNESS),
    "leave": (fixture_answer("leave"), leave, HARNESS),
    "attachment": (attachment_answer, attachment, PROGRAM),
    "crash": (crash_answer, lambda run, origin: crash(run, origin, again=False), PROGRAM),
    "crashes": (crash_answer, lambda run, origin: crash(run, origin, again=True), PROGRAM),
    "crash-leaving": (held_answer, crash_leaving, PROGRAM),
}


def main():
    mode, port, program, arguments = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    answer, scenario, title = MODES[mode]
    with desktop.xvfb() as display:
        origin = ScriptedServer(port, answer)
        run = Run(display, program, arguments, title)
        try:
            scenario(run, origin)
        finally:
            run.end()
            origin.stop()
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
