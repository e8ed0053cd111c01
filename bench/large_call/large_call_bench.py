#!/usr/bin/env python3
"""Large page calls and the resident memory of the UI process (the bridge
harness): before the calls, its peak (VmHWM), and its current size (VmRSS)
once every call is answered and a few seconds later. Each round runs in a
fresh program; prints every round (MiB, in that order) and the medians.

refused: a remote page calls a command it has no grant for, 4 times with a
256 MiB text as the argument, one call after another and all at once.
admitted: a page of the shell's own origin calls a granted command 4 times
with 2 million small objects as the argument (about 50 MiB of text).

usage: large_call_bench.py <build folder> [word of the cases to run]...
"""
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tests', 'e2e'))
import desktop  # noqa: E402

CALLS = int(os.environ.get('REFUSED_CALL_COUNT', '4'))
MIB = int(os.environ.get('REFUSED_CALL_MIB', '256'))
ITEMS = 2_000_000
ROUNDS = int(os.environ.get('REFUSED_CALL_ROUNDS', '3'))
# Seconds after the last answer at which the current size is read.
LATER = (0, 1, 3, 15)
TIMEOUT = 300


class Case:
    def __init__(self, name, command, args, answer, local, together=False):
        self.name, self.command, self.args, self.answer = name, command, args, answer
        self.local, self.together = local, together


REFUSED = 'Command plugin:fs|write_file not allowed by ACL'
CASES = [
    Case(f'{CALLS} refused calls of {MIB} MiB, one after another', 'plugin:fs|write_file',
         f"{{ data: 'x'.repeat({MIB << 20}) }}", REFUSED, local=False),
    Case(f'{CALLS} refused calls of {MIB} MiB, all at once', 'plugin:fs|write_file',
         f"{{ data: 'x'.repeat({MIB << 20}) }}", REFUSED, local=False, together=True),
    Case(f'{CALLS} admitted calls of {ITEMS} objects, one after another', 'plugin:app|version',
         f"{{ items: Array.from({{ length: {ITEMS} }}, function (_, i) {{ return {{ name: 'n' + i, value: i }}; }}) }}",
         'answered', local=True),
]


def status_mib(pid, field):
    with open(f'/proc/{pid}/status') as status:
        return next(int(line.split()[1]) for line in status if line.startswith(field + ':')) / 1024


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, page):
        super().__init__(('127.0.0.1', 0), Handler)
        self.page = page
        self.pid = None
        self.before = None
        self.answers = None
        self.done = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.send_response(200)
        self.send_header('Content-Type', 'text/html')
        self.send_header('Content-Length', str(len(self.server.page)))
        self.end_headers()
        self.wfile.write(self.server.page)

    def do_POST(self):
        body = json.loads(self.rfile.read(int(self.headers['Content-Length'])))
        if self.path == '/ready':
            time.sleep(1)  # whatever the page's load started settles first
            self.server.before = status_mib(self.server.pid, 'VmRSS')
        else:
            self.server.answers = body['answers']
            self.server.done.set()
        self.send_response(204)
        self.end_headers()


def one_run(build, env, case, home):
    """(before, peak, after at each of LATER) in MiB, or an error text."""
    server = Server(b'')
    address = f'http://127.0.0.1:{server.server_address[1]}'
    page = open(os.path.join(HERE, 'page.html')).read()
    for mark, value in (('@COMMAND@', case.command), ('@CALLS@', str(CALLS)), ('@ARGS@', case.args),
                        ('@TOGETHER@', 'true' if case.together else 'false'), ('@SERVER@', address)):
        page = page.replace(mark, value)
    server.page = page.encode()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    if case.local:
        folder = tempfile.mkdtemp(prefix='page-', dir=home)
        open(f'{folder}/index.html', 'wb').write(server.page)
        args = ['folder', folder, case.command]
    else:
        args = ['url', address + '/']
    harness = subprocess.Popen([f'{build}/tests/bridge_harness', *args], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    server.pid = harness.pid
    try:
        if not server.done.wait(TIMEOUT):
            return f'no answers within {TIMEOUT} s (status {harness.poll()})'
        answered = time.monotonic()
        if server.answers != [case.answer] * CALLS:
            return f'other answers: {[a[:80] for a in server.answers]}'
        after = []
        for seconds in LATER:
            time.sleep(max(0, answered + seconds - time.monotonic()))
            after.append(status_mib(harness.pid, 'VmRSS'))
        return server.before, status_mib(harness.pid, 'VmHWM'), *after
    finally:
        harness.terminate()
        harness.wait(10)
        server.shutdown()


def main():
    build = sys.argv[1]
    home = tempfile.mkdtemp(prefix='large-call-bench-')
    try:
        with desktop.xvfb() as display:
            env = dict(os.environ, DISPLAY=display, HOME=home, XDG_DATA_HOME=f'{home}/share',
                       XDG_CACHE_HOME=f'{home}/cache', NO_AT_BRIDGE='1')
            chosen = sys.argv[2:]
            for case in [c for c in CASES if not chosen or any(word in c.name for word in chosen)]:
                runs = []
                for _ in range(ROUNDS):
                    run = one_run(build, env, case, home)
                    if isinstance(run, str):
                        print(f'{case.name}: {run}', flush=True)
                        return 1
                    runs.append(run)
                    print(f'  {case.name}: ' + ', '.join(f'{v:.0f}' for v in run), flush=True)
                before, peak, *after = (statistics.median(column) for column in zip(*runs))
                later = ', '.join(f'{v:.0f} MiB after {s} s' for v, s in zip(after, LATER))
                print(f'{case.name}: UI process RSS {before:.0f} MiB before, peak {peak:.0f} MiB, {later} '
                      f'(median of {ROUNDS})', flush=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
