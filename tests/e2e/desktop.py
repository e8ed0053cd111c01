"""Helpers for desktop end-to-end tests: a private Xvfb, the program under
test, and the windows it shows, read with xwininfo/xdotool/python-xlib."""
import os
import re
import select
import subprocess
import tempfile
import time
from contextlib import contextmanager

from Xlib import X, Xatom, display, protocol

SCREEN = (1920, 1080)
WEB_PROCESS = "WebKitWebProces"  # a web view's web process, by its name in /proc (15 characters kept)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


@contextmanager
def xvfb(timeout=10):
    """Starts a private Xvfb with a 1920x1080 screen and stops it afterwards.
    Xvfb picks a free display number itself and writes it to a pipe once it
    listens (-displayfd), so runs side by side never share a screen; yields
    that display's name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                               "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              pass_fds=(write_end,))
    os.close(write_end)
    try:
        reported = b""
        deadline = time.monotonic() + timeout
        while not reported.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
            check(ready, f"Xvfb reported no display within {timeout} s")
            chunk = os.read(read_end, 64)
            if not chunk:
                server.wait()
                raise Failure(f"Xvfb did not start (status {server.returncode}): "
                              f"{server.stderr.read().decode(errors='replace')[-400:]}")
            reported += chunk
        yield f":{int(reported)}"
    finally:
        os.close(read_end)
        server.terminate()
        try:
            server.wait(5)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


@contextmanager
def generated_locale(name):
    """Builds the locale `name` ("de_DE.UTF-8") from the system's locale
    sources into a temporary folder, so the machine needs none generated;
    yields the variables that select it."""
    source, _, charmap = name.partition(".")
    with tempfile.TemporaryDirectory(prefix="quorvane-locale-") as folder:
        # localedef ends with status 1 for mere warnings; the result is what counts.
        built = subprocess.run(["localedef", "-i", source, "-f", charmap, f"{folder}/{name}"],
                               capture_output=True, text=True)
        selected = {"LOCPATH": folder, "LC_ALL": name}
        taken = subprocess.run(["locale"], env={**os.environ, **selected}, capture_output=True, text=True)
        check(taken.returncode == 0 and taken.stderr == "",
              f"locale {name} not usable: {built.stderr.strip()} {taken.stderr.strip()}")
        yield selected


def environment(display_name):
    env = dict(os.environ)
    env.pop("WAYLAND_DISPLAY", None)
    if display_name is None:
        env.pop("DISPLAY", None)
    else:
        env["DISPLAY"] = display_name
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    return env


def start(program, display_name, extra_env=None, args=(), pass_fds=(), user=None):
    """The program with the variables of extra_env added (one set to None
    removed), as the user of that number (and group; needs root) if given."""
    env = {name: value for name, value in {**environment(display_name), **(extra_env or {})}.items()
           if value is not None}
    as_user = {} if user is None else {"user": user, "group": user, "extra_groups": []}
    return subprocess.Popen([program, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            pass_fds=pass_fds, **as_user)


@contextmanager
def load_probe(module):
    """Environment and descriptor for the load probe GTK module; yields
    (env, fd to pass on, event(kind, timeout, after=None) -> "<seconds>
    <address>" of the first load of that kind, "committed", "finished" or
    "failed", later than CLOCK_MONOTONIC seconds `after` if given (as
    time.monotonic() reads them), or "" on time-out)."""
    read_end, write_end = os.pipe()
    seen = []  # (kind, seconds, "<seconds> <address>") in the order written
    pending = b""

    def first(kind, after):
        return next((rest for name, at, rest in seen if name == kind and (after is None or at > after)), None)

    def event(kind, timeout, after=None):
        nonlocal pending
        deadline = time.monotonic() + timeout
        while first(kind, after) is None:
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
            if not ready:
                return ""
            pending += os.read(read_end, 4096)
            *lines, pending = pending.split(b"\n")
            for line in lines:
                name, _, rest = line.decode().partition(" ")
                seen.append((name, float(rest.split(" ", 1)[0]), rest))
        return first(kind, after)

    try:
        yield {"GTK_MODULES": module, "QUORVANE_LOAD_PROBE_FD": str(write_end)}, write_end, event
    finally:
        os.close(read_end)
        os.close(write_end)


def children(pid):
    """(pid, name) of each direct child process (the web view's helpers)."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                name, rest = stat.read().split(" (", 1)[1].rsplit(") ", 1)
            if int(rest.split()[1]) == pid:
                found.append((int(entry), name))
        except (OSError, ValueError, IndexError):
            continue
    return found


def child_environments(pid):
    """The environment of each direct child process."""
    found = []
    for child, _ in children(pid):
        try:
            with open(f"/proc/{child}/environ", "rb") as environ:
                pairs = environ.read().split(b"\0")
        except OSError:
            continue
        found.append(dict(p.decode(errors="replace").split("=", 1) for p in pairs if b"=" in p))
    return found


def finish(process, timeout):
    """Waits for the process; returns (status, stdout, stderr). Kills it after timeout."""
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
        raise Failure(f"the program did not end within {timeout} s; stderr: {err.decode(errors='replace')}")
    return process.returncode, out.decode(errors="replace"), err.decode(errors="replace")


def top_level_windows(display_name):
    """The mapped children of the root window: (id, title, x, y, width, height)."""
    out = subprocess.run(["xwininfo", "-display", display_name, "-root", "-children"], capture_output=True,
                         text=True, check=True).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r'\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', line)
        if not m:
            continue
        wid = int(m.group(1), 16)
        if window_info(display_name, wid).get("Map State") != "IsViewable":
            continue
        found.append((wid, m.group(2), int(m.group(5)), int(m.group(6)), int(m.group(3)), int(m.group(4))))
    return found


def window_info(display_name, wid):
    out = subprocess.run(["xwininfo", "-display", display_name, "-id", str(wid)], capture_output=True,
                         text=True).stdout
    info = {}
    for line in out.splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            info[key.strip()] = value.strip()
    return info


def geometry(display_name, wid):
    info = window_info(display_name, wid)
    return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]), int(info["Width"]),
            int(info["Height"]))


def wait_for_window(display_name, title, process, timeout=30):
    """The one viewable top-level window titled `title`, once it is there."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise Failure(f"the program ended early with status {process.returncode}: "
                          f"{process.stderr.read().decode(errors='replace')}")
        windows = [w for w in top_level_windows(display_name) if w[1] == title]
        if windows:
            return windows
        time.sleep(0.1)
    raise Failure(f"no viewable window titled {title!r} within {timeout} s")


def wait_until(condition, timeout, message):
    """Polls condition until it holds; a Failure with message (a text, or a
    function that gives it as things stand then) after timeout seconds."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() >= deadline:
            raise Failure(message() if callable(message) else message)
        time.sleep(0.05)


def focused_window(display_name):
    return int(subprocess.run(["xdotool", "getwindowfocus"], env=environment(display_name), capture_output=True,
                              text=True, check=True).stdout.strip())


def xdotool(display_name, *args):
    subprocess.run(["xdotool", *map(str, args)], env=environment(display_name), check=True)


def primary_selection(display_name, timeout=5):
    """The text of the PRIMARY selection (what a selection in a page offers
    to a middle click), or "" when nothing is selected."""
    d = display.Display(display_name)
    try:
        if d.get_selection_owner(Xatom.PRIMARY) == X.NONE:
            return ""
        requestor = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        target = d.intern_atom("QUORVANE_SELECTION")
        requestor.convert_selection(Xatom.PRIMARY, d.intern_atom("UTF8_STRING"), target, X.CurrentTime)
        d.flush()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not d.pending_events():
                time.sleep(0.05)
                continue
            event = d.next_event()
            if event.type == X.SelectionNotify:
                value = requestor.get_full_property(target, X.AnyPropertyType) if event.property else None
                return value.value.decode(errors="replace") if value else ""
        raise Failure(f"the owner of the PRIMARY selection did not answer within {timeout} s")
    finally:
        d.close()


def close(display_name, wid):
    """Asks the window to close as a window manager does: WM_DELETE_WINDOW."""
    d = display.Display(display_name)
    try:
        window = d.create_resource_object("window", wid)
        wm_protocols = d.intern_atom("WM_PROTOCOLS")
        wm_delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=wm_protocols,
                                             data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
        send(d, window, event)
    finally:
        d.close()


def send(d, window, event):
    """Sends the event to the window's owner and returns once the server has
    taken it: Xvfb drops the requests it has not read yet of a client that
    hangs up, so a busy server would lose an event only flushed."""
    window.send_event(event, event_mask=X.NoEventMask)
    d.sync()


def screen_pixels(display_name):
    """The whole screen as packed 8-bit RGB bytes, row by row."""
    raw = subprocess.run(["import", "-display", display_name, "-window", "root", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True, timeout=20).stdout
    check(len(raw) == SCREEN[0] * SCREEN[1] * 3, f"a screenshot of {len(raw)} bytes")
    return raw


def colour_area(raw, colour, tolerance=3):
    """How many pixels of a screenshot are of the colour (r, g, b)."""
    r0, g0, b0 = colour
    pixels = memoryview(raw)
    return sum(1 for i in range(0, len(pixels), 3)
               if abs(pixels[i] - r0) <= tolerance and abs(pixels[i + 1] - g0) <= tolerance
               and abs(pixels[i + 2] - b0) <= tolerance)


def web_processes(pid):
    """The pids of the program's web processes."""
    return [child for child, name in children(pid) if name == WEB_PROCESS]


def round_trip(display_name, wid, timeout=30):
    """Returns once the window's owner has handled every event sent to the
    window before: it answers a _NET_WM_PING (GTK does so on the root
    window) after the events ahead of it, and has made by then every request
    of its own that came before."""
    d = display.Display(display_name)
    try:
        root = d.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        window = d.create_resource_object("window", wid)
        wm_protocols = d.intern_atom("WM_PROTOCOLS")
        ping = d.intern_atom("_NET_WM_PING")
        stamp = time.monotonic_ns() & 0xFFFFFFFF
        send(d, window, protocol.event.ClientMessage(window=window, client_type=wm_protocols,
                                                     data=(32, [ping, stamp, wid, 0, 0])))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while d.pending_events():
                event = d.next_event()
                if (event.type == X.ClientMessage and event.client_type == wm_protocols
                        and list(event.data[1][:2]) == [ping, stamp]):
                    return
            time.sleep(0.01)
        raise Failure(f"the window {wid:#x} did not answer a ping within {timeout} s")
    finally:
        d.close()
