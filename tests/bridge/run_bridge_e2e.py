#!/usr/bin/env python3
"""Runs the shell under Xvfb against a test page and checks the bridge's answers.

remote: the page comes from a loopback server (a remote origin): every call is
refused with the exact text, and alert, confirm, a _blank link and a
notification show nothing.
local: the page is a fixture under the shell's own origin: granted commands are
answered, file access is confined, unknown handlers and ungranted commands fail
with their texts; a frame of another origin in it, handed the invoke key, gets
no call answered.
reload: a page of the shell's own origin reloads itself: what its first
document made (an image, a listener) is gone for the next one.
tamper: a page of the shell's own origin replaces and watches globals and
prototypes, then calls: the calls are answered and the key is nowhere in what
the page saw.
reload-race: a module loaded into the harness reloads a page of the shell's
own origin while evaluating script in it until the engine interrupts a load,
then has the page that settles call a granted command: it is answered, every
time.
"""
import argparse
import contextlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'e2e'))
import desktop  # noqa: E402

IDENTIFIER = 'com.quorvane.desktop'
RELOAD_GRANTS = ['plugin:event|listen', 'plugin:event|emit', 'plugin:image|new', 'plugin:image|size',
                 'plugin:resources|close']
# Every byte value, and past the channel threshold (256 KiB) as the page's
# array's text: the page fetches it from the channel.
BYTES = bytes(range(256)) * 400
# The largest file a page may read (64 MiB), and one byte more: refused.
READ_LIMIT = 64 << 20


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, page, script):
        super().__init__(('127.0.0.1', port), Handler)
        self.page, self.script = page, script
        self.frame = open(os.path.join(HERE, 'frame_page.html'), 'rb').read()
        self.results = self.frame_results = None
        self.results_text = ''
        self.requests = []
        self.done = threading.Event()
        self.frame_done = threading.Event()
        # The invoke key, where the program under test tells it ('' where it does not).
        self.key = ''
        self.key_known = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.server.requests.append(self.path)
        if self.path.startswith('/granted_identifiers.js'):
            body, kind = self.server.script, 'text/javascript'
        elif self.path.startswith('/frame'):
            body, kind = self.server.frame, 'text/html'
        elif self.path == '/key':
            self.server.key_known.wait(30)
            body, kind = self.server.key.encode(), 'text/plain'
        else:
            body, kind = self.server.page, 'text/html'
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get('Content-Length', 0))
        data = self.rfile.read(length)
        self.send_response(204)
        self.send_header('Access-Control-Allow-Origin', '*')
        self.end_headers()
        if self.path == '/results':
            self.server.results_text = data.decode()
            self.server.results = json.loads(data)
            self.server.done.set()
        elif self.path == '/frame-results':
            self.server.frame_results = json.loads(data)
            self.server.frame_done.set()


def viewable_windows(display_name):
    """The top-level windows on the screen that are mapped, the root left out."""
    env = dict(os.environ, DISPLAY=display_name)
    found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--maxdepth', '1', '--name', ''],
                           env=env, capture_output=True, text=True)
    root = subprocess.run(['xwininfo', '-root'], env=env, capture_output=True, text=True).stdout
    root_id = int(root.split('Window id:')[1].split()[0], 16)
    return [w for w in found.stdout.split() if int(w) != root_id]


class Check:
    def __init__(self):
        self.failures = []

    def equal(self, what, got, expected):
        if got != expected:
            self.failures.append(f'{what}: got {got!r}, expected {expected!r}')


def expect_remote(results, check):
    script = open(os.path.join(HERE, 'granted_identifiers.js')).read()
    granted = len([c for c in results['calls'] if not c['cmd'] in (
        'plugin:window|set_title', 'plugin:shell|execute', 'plugin:fs|write_file', 'plugin:webview|print',
        'plugin:nosuch|thing', 'plugin:Window|title', 'do_something')])
    check.equal('granted identifiers called', granted, 121)
    for c in results['calls']:
        check.equal(c['cmd'], c.get('error'), f"Command {c['cmd']} not allowed by ACL")
    check.equal('exempt fetch', results['fetch'].get('error'), 'nothing waits in the channel under id 999')
    check.equal('message handler reachable from the page', results['handlerReachable'], False)
    check.equal('arguments that are no object', results['nonObjectArgs'],
                'rejected Command plugin:app|version not allowed by ACL')
    check.equal('empty identifier', results['emptyIdentifier'], 'rejected Command  not allowed by ACL')
    for what, identifier in (('largeArgs', 'plugin:fs|write_file'), ('largeArgsNumberIdentifier', '123'),
                             ('unreadableArgs', 'plugin:fs|write_file'),
                             ('unreadableArgsNonAsciiIdentifier', 'plugin:fs|write_\u00e9')):
        check.equal(what, results[what], f'rejected Command {identifier} not allowed by ACL')
    check.equal('confirm answer', results['confirm'], False)
    check.equal('notification permission', results['permission'], 'denied')
    check.equal('call after hostile messages', results['afterFlood'].get('error'),
                'Command plugin:app|version not allowed by ACL')
    for c in results['hostile']:
        if not c['error'].endswith('not allowed by ACL'):
            check.failures.append(f"hostile call answered {c['error']!r}")
    for c in results.get('deep', []):
        check.equal(f"deep call {str(c['cmd'])[:40]}", c.get('error'), 'call nested deeper than 512 levels')
    del script


def expect_frame(frame, check):
    """A frame of another origin gets nothing answered, even with the key."""
    if frame is None:
        check.failures.append('no report from the frame of another origin')
        return
    check.equal('frame was handed the key', frame['keyKnown'], True)
    check.equal('message handler in the frame', frame['handlerInFrame'], False)
    check.equal('invoke in the frame', frame['invokeInFrame'], False)
    check.equal("invoke of the frame's top document", frame['invokeOfTop'], False)
    for way in ('direct', 'throughTop'):
        if frame[way].startswith('answered'):
            check.failures.append(f'a call of the frame ({way}) was answered: {frame[way]}')


def expect_tamper(server, check, key, home):
    """Calls still work after the page replaced what it can reach, and the key is in nothing it saw."""
    results, seen = server.results['results'], server.results['seen']
    check.equal('version', results['version'].get('value'), '0.1.0')
    check.equal('refused', results['refused'].get('error'), 'Command plugin:window|set_title not allowed by ACL')
    check.equal('home', results['home'].get('value'), home)
    check.equal('no arguments', results['noArguments'].get('value'), '0.1.0')
    check.equal('arguments with their own toJSON', results['ownToJSON'].get('value'), '0.1.0')
    check.equal('result through the channel', results['channel'], {'length': 160 * 160 * 4, 'same': True})
    if not any(s.startswith('Object.prototype.toJSON get') for s in seen):
        check.failures.append('the toJSON hook never ran: the page saw nothing to look in')
    check.equal('the harness told the key', len(key) > 0, True)
    if key and key in server.results_text:
        where = [s[:160] for s in seen if key in s]
        check.failures.append(f'the page saw the invoke key: {where[:3]}')


def expect_local(results, check, granted, app_data):
    # The page reports at all only when it stayed in the window.
    check.equal('the frame loaded in the page', results['frameLoaded'], True)
    check.equal('activity_name', results['activityName'].get('error'),
                'Command activity_name not found' if granted else 'Command plugin:window|activity_name not allowed by ACL')
    check.equal('set_title', results['setTitle'].get('error'), 'Command plugin:window|set_title not allowed by ACL')
    check.equal('application command', results['appCommand'].get('error'), 'Command do_something not found')
    check.equal('empty identifier', results['emptyIdentifier'].get('error'), 'Command  not found')
    check.equal('exempt fetch', results['fetchMissing'].get('error'), 'nothing waits in the channel under id 999')
    if not granted:
        check.equal('inner_size', results['innerSize'].get('error'), 'Command plugin:window|inner_size not allowed by ACL')
        return
    check.equal('inner_size', results['innerSize'].get('value'), {'width': 1380, 'height': 880})
    check.equal('scale_factor', results['scaleFactor'].get('value'), 1)
    check.equal('version', results['version'].get('value'), '0.1.0')
    check.equal('arguments that are no object', results['nonObjectArgs'].get('error'),
                'invalid args for plugin:app|version: expected an object')
    check.equal('identifier', results['identifier'].get('value'), IDENTIFIER)
    check.equal('read in $APPDATA', results['readInAppData'].get('value'), 'inside the scope\n')
    check.equal('read below EBWebView', results['readWebviewData'].get('error'), 'forbidden path: EBWebView/note.txt')
    home = results['home'].get('value')
    check.equal('read in home', results['readHome'].get('error'), f'forbidden path: {home}/secret.txt')
    read = results['readBytes']
    check.equal('bytes read', read.get('error') or ('as written' if read.get('value') == list(BYTES) else
                                                    f"{len(read.get('value') or [])} other values"), 'as written')
    check.equal('a file too large to read', results['readTooLarge'].get('error'),
                f'failed to read file {app_data}/large.bin: File too large (more than {READ_LIMIT} bytes)')


def expect_reload(results, check):
    if 'failure' in results:
        check.failures.append(f"the page failed: {results['failure']}")
        return
    rid = results['rid']
    check.equal('image of the document before', results['imageSize'].get('error'), f'resource id {rid} is invalid')
    check.equal('closing it', results['closeImage'].get('error'), f'resource id {rid} is invalid')
    check.equal('a new image has an id of its own', results['newImage'].get('value', rid) != rid, True)
    check.equal('pings heard by this document alone', results['pings'], 1)


def expect_reload_race(results, check):
    checks = results['checks']
    for line in checks:
        if not line.endswith(' ok 0.1.0'):
            check.failures.append(f'a settled page was not answered: {line}')
    if not any(line.startswith('check 1 ') for line in checks):
        check.failures.append(f'no check came on the first page after an interrupted load: {checks}')


def main():
    p = argparse.ArgumentParser()
    p.add_argument('mode', choices=['remote', 'local', 'reload', 'tamper', 'reload-race'])
    p.add_argument('--program', required=True)
    p.add_argument('--module', help='a GTK module for the program to load')
    p.add_argument('--harness', action='store_true', help='the program is the bridge harness')
    p.add_argument('--port', type=int, default=0)
    p.add_argument('--flood', type=int, default=0)
    p.add_argument('--granted', action='store_true', help='the local page runs under the real grant table')
    p.add_argument('--timeout', type=float, default=90)
    a = p.parse_args()

    home = tempfile.mkdtemp(prefix='bridge-e2e-')
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f'{home}/config', XDG_DATA_HOME=f'{home}/share',
               XDG_CACHE_HOME=f'{home}/cache', NO_AT_BRIDGE='1')
    env.pop('DBUS_SESSION_BUS_ADDRESS', None)
    app_data = f'{home}/share/{IDENTIFIER}'
    os.makedirs(f'{app_data}/EBWebView', exist_ok=True)
    open(f'{app_data}/note.txt', 'w').write('inside the scope\n')
    open(f'{app_data}/EBWebView/note.txt', 'w').write('web view data\n')
    open(f'{home}/secret.txt', 'w').write('private\n')
    open(f'{app_data}/bytes.bin', 'wb').write(BYTES)
    with open(f'{app_data}/large.bin', 'wb') as large:
        large.truncate(READ_LIMIT + 1)  # sparse: no disk used

    script = open(os.path.join(HERE, 'granted_identifiers.js'), 'rb').read()
    server = Server(a.port, b'', script)
    origin = f'http://127.0.0.1:{server.server_address[1]}'
    template = {'remote': 'remote_page.html', 'local': 'fixture/index.html', 'reload': 'reload_page.html',
                'tamper': 'tampering_page.html', 'reload-race': 'plain_page.html'}[a.mode]
    page = open(os.path.join(HERE, template)).read()
    page = page.replace('@ORIGIN@', origin).replace('@RESULTS_URL@', origin + '/results')
    server.page = page.replace("params.get('flood') || 0", str(a.flood)).encode()
    threading.Thread(target=server.serve_forever, daemon=True).start()

    args = [a.program]
    if a.harness and a.mode == 'remote':
        args += ['url', origin + '/']
    elif a.harness:
        folder = f'{home}/fixture'
        os.makedirs(folder)
        open(f'{folder}/index.html', 'wb').write(server.page)
        args += ['folder', folder, 'plugin:path|resolve_directory'] + (RELOAD_GRANTS if a.mode == 'reload' else [])
        if a.mode == 'tamper':
            args += ['plugin:app|version', 'plugin:image|new', 'plugin:image|rgba']
        if a.mode == 'reload-race':
            args += ['plugin:app|version']
    if a.module:
        env['GTK_MODULES'] = a.module
    if not a.harness:
        server.key_known.set()  # the program tells no one its key

    xvfb = contextlib.ExitStack()  # closed below, once the program has ended
    env['DISPLAY'] = display = xvfb.enter_context(desktop.xvfb())
    program = None
    check = Check()
    try:
        program = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        errors = []
        reader = threading.Thread(target=lambda: errors.append(program.stderr.read().decode(errors='replace')))
        reader.start()

        checks = []

        def read_output():
            for line in program.stdout:
                if line.startswith(b'invoke key: '):
                    server.key = line.decode().split(': ', 1)[1].strip()
                    server.key_known.set()
                elif line.startswith(b'check '):
                    checks.append(line.decode(errors='replace').strip())
                elif line == b'done\n':
                    server.results = {'checks': checks}
                    server.done.set()
            server.key_known.set()
        threading.Thread(target=read_output, daemon=True).start()
        if not server.done.wait(a.timeout):
            print('no results from the page within the time limit', file=sys.stderr)
            return 1
        if program.poll() is not None:
            check.failures.append(f'the program ended early with status {program.returncode}')
        else:
            rss = [l for l in open(f'/proc/{program.pid}/status') if l.startswith('VmRSS')]
            print('program memory after the page:', rss[0].split(':')[1].strip() if rss else 'unknown')
        results = server.results
        if a.mode == 'remote':
            expect_remote(results, check)
            time.sleep(1.5)  # time for a dialog, window or browser to appear, if any would
            check.equal('viewable windows', len(viewable_windows(display)), 1)
            check.equal('link opened', [r for r in server.requests if 'opened-by-link' in r], [])
        elif a.mode == 'local':
            expect_local(results, check, a.granted, app_data)
            if a.harness:  # the program's own policy keeps frames of that origin out of its page
                server.frame_done.wait(a.timeout)
                expect_frame(server.frame_results, check)
        elif a.mode == 'reload':
            expect_reload(results, check)
        elif a.mode == 'reload-race':
            expect_reload_race(results, check)
        else:
            expect_tamper(server, check, server.key, home)
        if program.poll() is not None:
            check.failures.append('the program did not keep running')
    finally:
        if program and program.poll() is None:
            program.terminate()
            program.wait(10)
        if program:
            reader.join(10)
            stderr = ''.join(errors)
            lines = stderr.splitlines()
            dropped = [l for l in lines if l.startswith('trellis: dropped')]
            print(f'{len(dropped)} messages dropped')
            if 'runtime error' in stderr or 'AddressSanitizer' in stderr:
                check.failures.append('sanitizer report on standard error')
            for line in [l for l in lines if not l.startswith('trellis: dropped')][:60]:
                print('stderr:', line)
        xvfb.close()
        server.shutdown()
        shutil.rmtree(home, ignore_errors=True)
    for f in check.failures:
        print('FAIL', f)
    print(json.dumps(results)[:2000] if check.failures else 'all answers as expected')
    return 1 if check.failures else 0


if __name__ == '__main__':
    sys.exit(main())
