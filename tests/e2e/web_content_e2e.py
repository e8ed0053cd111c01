#!/usr/bin/env python3
"""The real program under Xvfb, its cloud origin on a loopback port, with what
web content asks of the desktop through the engine: downloads, cookies,
permissions and new windows.

  web_content_e2e.py PROGRAM PORT MODE

MODE is one of:
  download-taken    the user's download folder is set and holds report.bin;
                    the workspace page navigates to an attachment of that
                    name: the user's file stays, the download is saved once
                    as "report (1).bin"
  download-default  no download folder is set and ~/Downloads is missing:
                    the download is saved in a new ~/Downloads
  download-failed   the connection breaks halfway through: nothing of the
                    download is left, the user's file stays
  download-cut-off  an HTTP/1.0 answer ends halfway through what its
                    Content-Length announced: a failed download, as above
  download-encoded  the answer is gzip-encoded, and its bytes decoded fewer
                    than its Content-Length: saved whole, decoded
  download-beside   the download folder holds the user's "q<i>.bin.wkdownload~"
                    files; a page starts, for each i, two downloads at once,
                    of "q<i>.bin" and "q<i>.bin.wkdownload": each is saved
                    whole, once, and no file of the user's changes
  cookies           a cookie with a lifetime comes back after a restart, a
                    session cookie does not
  cookies-read-only the profile folder and its cookie store made read-only
                    after a run, the program run as a user whom permissions
                    bind: it runs and its page holds cookies for the run, one
                    line on standard error names the folder, the store stays
                    as it was
  home-empty        HOME empty, no XDG variables but the runtime folder, run
                    as "nobody" (whose account's home does not exist): the
                    profile is looked for below the account's home (not
                    at the root), one line names it
  home-none         the same as a user without an account: no home at all,
                    one line says so
  requests          a page asking for the location is refused, pointer lock is
                    given, window.open opens no window

Modes that run the program as another user need root for it; a mode that
cannot run ends with status 77 (skipped).
"""
import gzip
import http.server
import os
import pwd
import random
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
from urllib.parse import urlsplit

import desktop
from cloud_server import bind_when_free
from desktop import Failure, check

TITLE = "Quorvane Zeduzuzo OS"
IDENTIFIER = "com.quorvane.desktop"
PAYLOAD = bytes(range(256)) * 4096  # 1 MiB, every byte value
USERS_FILE = b"the user's own report\n"
DEADLINE = 30
UNPRIVILEGED = 65534  # "nobody"
SKIPPED = 77
NOT_KEPT = "sign-ins and site data will not be kept"


def page(script, body=""):
    return (f"<!DOCTYPE html><html><body style='margin:0'>{body}<script>{script}</script></body></html>").encode()


class Skip(Exception):
    pass


class QuietServer(http.server.ThreadingHTTPServer):
    """Says nothing of a connection that the engine drops (it does, at its
    exit), only of a fault in a route."""

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Workspace:
    """A stand-in for the cloud workspace: each path answered by a route, every
    request recorded as (path, Cookie header)."""

    def __init__(self, port, routes):
        self.requests = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                server.requests.append((self.path, self.headers.get("Cookie", "")))
                route = routes.get(urlsplit(self.path).path)
                if route is None:
                    self.send_error(404)
                    return
                route(self)

            def log_message(self, *args):
                pass

        self.httpd = bind_when_free(lambda: QuietServer(("127.0.0.1", port), Handler))
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def paths(self):
        return [path for path, _ in self.requests]

    def first(self, prefix, timeout=DEADLINE):
        """The first request whose path starts with prefix, once it came."""
        def found():
            return next((r for r in list(self.requests) if r[0].startswith(prefix)), None)
        desktop.wait_until(found, timeout, f"no request for {prefix} within {timeout} s (got {self.paths()})")
        return found()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def reply(handler, body, content_type="text/html", headers=()):
    handler.send_response(200)
    handler.send_header("Content-Type", content_type)
    handler.send_header("Content-Length", str(len(body)))
    for name, value in headers:
        handler.send_header(name, value)
    handler.end_headers()
    handler.wfile.write(body)


def attachment_headers(length):
    return (("Content-Disposition", 'attachment; filename="report.bin"'), ("Content-Length", str(length)))


def tree(root):
    """Every file below root, by relative path, with its bytes."""
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            try:
                with open(path, "rb") as f:
                    found[os.path.relpath(path, root)] = f.read()
            except FileNotFoundError:
                pass  # renamed or removed since the folder was read: a download at work
    return found


def describe(files):
    return {name: f"{len(data)} bytes" for name, data in files.items()}


class Run:
    """One program run: its home (only the user's files: the program's own
    folders are elsewhere), its window, its exit."""

    def __init__(self, program, display, home, own, env=None, user=None):
        self.program, self.display, self.user = program, display, user
        # No session bus: none is needed here, and one started on demand would
        # write below HOME and outlive the test.
        self.env = {"HOME": home, "XDG_CONFIG_HOME": f"{own}/config", "XDG_DATA_HOME": f"{own}/data",
                    "XDG_CACHE_HOME": f"{own}/cache", "DBUS_SESSION_BUS_ADDRESS": "disabled:", **(env or {})}

    def __enter__(self):
        self.process = desktop.start(self.program, self.display, self.env, user=self.user)
        self.lines = []
        self.reader = threading.Thread(target=lambda: self.lines.extend(self.process.stderr), daemon=True)
        self.reader.start()
        self.wid = desktop.wait_for_window(self.display, TITLE, self.process)[0][0]
        return self

    def stderr(self):
        """What the program wrote to standard error so far."""
        return b"".join(list(self.lines)).decode(errors="replace")

    def close(self):
        """Closes the window as a user does; the standard error it wrote."""
        desktop.close(self.display, self.wid)
        try:
            status = self.process.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within 20 s; stderr: {self.stderr()[-500:]}")
        self.reader.join(10)
        err = self.stderr()
        check(status == 0, f"exit status {status} after the window was closed; stderr: {err[-500:]}")
        return err

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def leaves_folder(path):
    return page(f"location.href = {path!r};")


def users_download_folder(home, own):
    """The download folder set to ~/Downloads, holding a report.bin of the
    user's own; what home holds then."""
    os.makedirs(f"{home}/Downloads")
    with open(f"{home}/Downloads/report.bin", "wb") as f:
        f.write(USERS_FILE)
    with open(f"{own}/config/user-dirs.dirs", "w") as f:
        f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
    return tree(home)


def download_taken(program, port, display, home, own):
    before = users_download_folder(home, own)
    expected = dict(before, **{"Downloads/report (1).bin": PAYLOAD})
    save_once(program, port, display, home, own, expected)


def download_default(program, port, display, home, own):
    # No user-dirs.dirs: no download folder set.
    save_once(program, port, display, home, own, {"Downloads/report.bin": PAYLOAD})


def download_encoded(program, port, display, home, own):
    # Bytes that do not compress: their gzip form is longer than they are, so
    # fewer bytes come than the answer's Content-Length announced.
    data = random.Random(7).randbytes(len(PAYLOAD))
    packed = gzip.compress(data)
    save_once(program, port, display, home, own, {"Downloads/report.bin": data},
              lambda h: reply(h, packed, "application/octet-stream",
                              attachment_headers(len(packed)) + (("Content-Encoding", "gzip"),)))


def attachment(handler):
    reply(handler, PAYLOAD, "application/octet-stream", attachment_headers(len(PAYLOAD)))


def save_once(program, port, display, home, own, expected, answer=attachment):
    server = Workspace(port, {"/": lambda h: reply(h, leaves_folder("/report.bin")), "/report.bin": answer})
    try:
        with Run(program, display, home, own) as run:
            server.first("/report.bin")
            desktop.wait_until(lambda: tree(home) == expected, DEADLINE,
                               f"home holds {describe(tree(home))}, expected {describe(expected)}")
            err = run.close()
        check(tree(home) == expected, f"after the exit home holds {describe(tree(home))}")
        check(server.paths().count("/report.bin") == 1, f"the attachment was asked for once: {server.paths()}")
        check(err == "", f"nothing on standard error: {err[-500:]!r}")
    finally:
        server.stop()


def download_failed(program, port, display, home, own):
    before = users_download_folder(home, own)
    half = len(PAYLOAD) // 2
    written = threading.Event()

    def breaks_halfway(handler):
        handler.send_response(200)
        handler.send_header("Content-Type", "application/octet-stream")
        for name, value in attachment_headers(len(PAYLOAD)):
            handler.send_header(name, value)
        handler.end_headers()
        handler.wfile.write(PAYLOAD[:half])
        handler.wfile.flush()
        # Broken once the first half is on disk, so that there is something to clean up.
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end and not any(len(data) == half for data in tree(home).values()):
            time.sleep(0.05)
        written.set()
        # Reset, not ended: the engine takes an early end of the stream for the
        # end of the file. The descriptor is closed at once, whatever still
        # refers to the socket.
        handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        handler.close_connection = True
        os.close(handler.connection.detach())

    server = Workspace(port, {"/": lambda h: reply(h, leaves_folder("/report.bin")), "/report.bin": breaks_halfway})
    try:
        with Run(program, display, home, own) as run:
            server.first("/report.bin")
            desktop.wait_until(written.is_set, DEADLINE,
                               f"the first half was never written to disk: home holds {describe(tree(home))}")
            desktop.wait_until(lambda: tree(home) == before, DEADLINE,
                               f"after the break home holds {describe(tree(home))}, expected {describe(before)}")
            err = run.close()
        check_nothing_kept(home, before, err)
    finally:
        server.stop()


def download_cut_off(program, port, display, home, own):
    """The answer ends early with no error of the connection: what came is
    not kept as if it were the file."""
    before = users_download_folder(home, own)

    def ends_halfway(handler):
        handler.protocol_version = "HTTP/1.0"  # where the end of the connection ends the answer
        handler.send_response(200)
        handler.send_header("Content-Type", "application/octet-stream")
        for name, value in attachment_headers(len(PAYLOAD)):
            handler.send_header(name, value)
        handler.end_headers()
        handler.wfile.write(PAYLOAD[:len(PAYLOAD) // 2])
        handler.close_connection = True

    server = Workspace(port, {"/": lambda h: reply(h, leaves_folder("/report.bin")), "/report.bin": ends_halfway})
    try:
        with Run(program, display, home, own) as run:
            server.first("/report.bin")
            desktop.wait_until(lambda: "/report.bin failed" in run.stderr(), DEADLINE,
                               lambda: f"standard error never said the download failed; home holds "
                                       f"{describe(tree(home))}; stderr: {run.stderr()[-500:]!r}")
            err = run.close()
        check_nothing_kept(home, before, err)
    finally:
        server.stop()


def the_one_line(err, *parts):
    lines = err.splitlines()
    check(len(lines) == 1 and all(part in lines[0] for part in parts),
          f"one line on standard error with {parts}: {err[-1000:]!r}")


def check_nothing_kept(home, before, err):
    """After a failed download: home as it was, and one line that says so."""
    check(tree(home) == before, f"after the exit home holds {describe(tree(home))}, expected {describe(before)}")
    the_one_line(err, "/report.bin failed")


BESIDE_PAIRS = 20


def download_beside(program, port, display, home, own):
    """Downloads whose names are those the engine uses beside another one's
    file (its partial file, and where it moves a file found there) never
    take a file of the user's, nor each other's."""
    os.makedirs(f"{home}/Downloads")
    with open(f"{own}/config/user-dirs.dirs", "w") as f:
        f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
    names = [name for i in range(1, BESIDE_PAIRS + 1) for name in (f"q{i}.bin", f"q{i}.bin.wkdownload")]
    for i in range(1, BESIDE_PAIRS + 1):
        with open(f"{home}/Downloads/q{i}.bin.wkdownload~", "wb") as f:
            f.write(b"the user's own file %d\n" % i)
    users = tree(home)
    payloads = {name: (name.encode() + b"\n") * ((256 << 10) // (len(name) + 1)) for name in names}

    def attachment(name):
        return lambda h: reply(h, payloads[name], "application/octet-stream",
                               (("Content-Disposition", f'attachment; filename="{name}"'),))

    # One frame a download: a page's navigations would replace each other.
    starts_all = page("for (const name of %r) { const frame = document.createElement('iframe'); "
                      "frame.src = '/files/' + name; document.body.appendChild(frame); }" % names)
    server = Workspace(port, {"/": lambda h: reply(h, starts_all),
                              **{f"/files/{name}": attachment(name) for name in names}})

    def saved():
        found = tree(home)
        return {name for name, data in payloads.items() if list(found.values()).count(data) == 1}

    try:
        with Run(program, display, home, own) as run:
            desktop.wait_until(lambda: len(saved()) == len(names), DEADLINE,
                               lambda: f"saved whole: {sorted(saved())}; home holds {describe(tree(home))}")
            err = run.close()
        found = tree(home)
        changed = sorted(name for name, data in users.items() if found.get(name) != data)
        check(not changed, f"the user's files changed or went: {changed}")
        extra = sorted(name for name, data in found.items() if name not in users and data not in payloads.values())
        check(not extra, f"files that are neither the user's nor a whole download: {extra}")
        check(err == "", f"nothing on standard error: {err[-500:]!r}")
    finally:
        server.stop()


def cookie_setter(port):
    """A workspace whose page is given a cookie with a lifetime and a session
    cookie, then asks for /seen."""
    set_cookies = (("Set-Cookie", "session=kept; Max-Age=86400; Path=/; HttpOnly"),
                   ("Set-Cookie", "visit=once; Path=/"))
    return Workspace(port, {"/": lambda h: reply(h, page("fetch('/seen');"), headers=set_cookies),
                            "/seen": lambda h: reply(h, b"seen", "text/plain")})


def holds_both_cookies(server):
    _, sent = server.first("/seen")
    check(sorted(sent.split("; ")) == ["session=kept", "visit=once"], f"the page holds both cookies: {sent!r}")


def cookies(program, port, display, home, own):
    server = cookie_setter(port)
    try:
        with Run(program, display, home, own) as run:
            holds_both_cookies(server)
            run.close()
        server.requests.clear()
        with Run(program, display, home, own) as run:
            _, sent = server.first("/")
            check(sent == "session=kept", f"the first request after the restart carries {sent!r}")
            run.close()
        store = f"{own}/data/{IDENTIFIER}/EBWebView"
        check(any(name.startswith("cookies") for name in os.listdir(store)), f"no cookie store in {store}")
        mode = os.stat(store).st_mode & 0o777
        check(mode == 0o700, f"the profile folder that holds the cookies is {mode:o}, not 700")
    finally:
        server.stop()


def give_to(user, home):
    """The test's folders (home's and their siblings) given to the user."""
    for folder, _, files in os.walk(os.path.dirname(home)):
        for path in (folder, *(os.path.join(folder, name) for name in files)):
            os.chown(path, user, user)


def unprivileged(home):
    """The user to run the program as, so that permissions bind it: "nobody"
    when this is root (the test's folders are then given to it), else this
    process's own user (None)."""
    if os.geteuid() != 0:
        return None
    give_to(UNPRIVILEGED, home)
    return UNPRIVILEGED


def cookies_read_only(program, port, display, home, own):
    user = unprivileged(home)
    profile = f"{own}/data/{IDENTIFIER}/EBWebView"
    store = f"{profile}/cookies.sqlite"
    server = cookie_setter(port)
    try:
        with Run(program, display, home, own, user=user) as run:
            holds_both_cookies(server)
            run.close()
        check(os.path.isfile(store), f"no cookie store after the first run: {os.listdir(profile)}")
        os.chmod(store, 0o400)
        os.chmod(profile, 0o500)
        before = tree(profile)
        server.requests.clear()
        with Run(program, display, home, own, user=user) as run:
            holds_both_cookies(server)
            err = run.close()
        the_one_line(err, profile, NOT_KEPT)
        check(tree(profile) == before, f"the read-only profile changed: {describe(before)} -> {describe(tree(profile))}")
    finally:
        if os.path.isdir(profile):
            os.chmod(profile, 0o700)  # so that the test's folders can be removed
        server.stop()


def without_a_home(program, port, display, home, own, user, *line_parts):
    """The program as user with HOME empty and no XDG variables for data,
    configuration and cache; line_parts are what its one line on standard
    error says."""
    if os.geteuid() != 0:
        raise Skip("needs root to run the program as another user")
    # A session's runtime folder, as a login gives one: without it the
    # desktop's settings store would look for one below the home.
    runtime = f"{own}/runtime"
    os.mkdir(runtime, 0o700)
    give_to(user, home)
    server = cookie_setter(port)
    unset = {"HOME": "", "XDG_CONFIG_HOME": None, "XDG_DATA_HOME": None, "XDG_CACHE_HOME": None,
             "XDG_RUNTIME_DIR": runtime}
    try:
        with Run(program, display, home, own, env=unset, user=user) as run:
            holds_both_cookies(server)
            err = run.close()
        the_one_line(err, *line_parts)
    finally:
        server.stop()


def home_empty(program, port, display, home, own):
    account = pwd.getpwuid(UNPRIVILEGED).pw_dir
    if account == "/" or os.path.exists(account):
        raise Skip(f"user {UNPRIVILEGED}'s home {account} exists: the program could make its profile there")
    without_a_home(program, port, display, home, own, UNPRIVILEGED,
                   f"{account}/.local/share/{IDENTIFIER}/EBWebView", NOT_KEPT)


def account_less_user():
    """A user number with no entry in the password database."""
    for uid in range(59999, 0, -1):
        try:
            pwd.getpwuid(uid)
        except KeyError:
            return uid
    raise Failure("every user number has an account")


def home_none(program, port, display, home, own):
    without_a_home(program, port, display, home, own, account_less_user(), "no home folder", NOT_KEPT)


REQUESTS_PAGE = page("""
const report = (what) => fetch('/report?' + what);
navigator.geolocation.getCurrentPosition(() => report('geo=given'), (e) => report('geo=' + e.code));
document.addEventListener('pointerlockchange', () => report('lock=' + (document.pointerLockElement ? 'held' : 'gone')));
document.getElementById('everything').onclick = () => {
  document.body.requestPointerLock();
  const opened = window.open('/opened');
  report('open=' + (opened === null ? 'none' : 'window'));
};
""", "<button id=everything style='width:100vw;height:100vh'>open</button>")


def requests(program, port, display, home, own):
    server = Workspace(port, {"/": lambda h: reply(h, REQUESTS_PAGE), "/report": lambda h: reply(h, b"", "text/plain"),
                              "/opened": lambda h: reply(h, page(""))})
    try:
        with Run(program, display, home, own) as run:
            geo, _ = server.first("/report?geo")
            check(geo == "/report?geo=1", f"the location is refused (PERMISSION_DENIED): {geo}")
            x, y, width, height = desktop.geometry(display, run.wid)
            desktop.xdotool(display, "mousemove", x + width // 2, y + height // 2, "click", "1")
            opened, _ = server.first("/report?open")
            check(opened == "/report?open=none", f"window.open gives no window: {opened}")
            lock, _ = server.first("/report?lock")
            check(lock == "/report?lock=held", f"pointer lock is given after a click: {lock}")
            windows = desktop.top_level_windows(display)
            check(len(windows) == 1, f"one top-level window: {windows}")
            err = run.close()
        check("/opened" not in server.paths(), f"nothing loads the new window's page: {server.paths()}")
        check(err == "", f"nothing on standard error: {err[-500:]!r}")
    finally:
        server.stop()


MODES = {"download-taken": download_taken, "download-default": download_default, "download-failed": download_failed,
         "download-cut-off": download_cut_off, "download-encoded": download_encoded, "download-beside": download_beside,
         "cookies": cookies, "cookies-read-only": cookies_read_only, "home-empty": home_empty, "home-none": home_none,
         "requests": requests}


def main():
    program, port, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    root = tempfile.mkdtemp(prefix="quorvane-web-content-")
    home, own = f"{root}/home", f"{root}/own"
    os.makedirs(home)
    for folder in ("config", "data", "cache"):
        os.makedirs(f"{own}/{folder}")
    try:
        with desktop.xvfb() as display:
            MODES[mode](program, port, display, home, own)
    except Failure as failure:
        print(f"FAIL {mode}: {failure}", flush=True)
        return 1
    except Skip as skip:
        print(f"skip {mode}: {skip}", flush=True)
        return SKIPPED
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"ok   {mode}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
