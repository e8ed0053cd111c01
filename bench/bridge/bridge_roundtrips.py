#!/usr/bin/env python3
"""Page-to-native-to-page round trips per second: the shell's bridge (through
the bridge harness) against a bare WebKitGTK reply handler (the floor)."""
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

BUILD, SOURCE = sys.argv[1], sys.argv[2]  # the build folder, this file's folder
sys.path.insert(0, os.path.join(SOURCE, '..', '..', 'tests', 'e2e'))
import desktop  # noqa: E402

TRIPS = int(os.environ.get('BRIDGE_BENCH_TRIPS', '5000'))
ROUNDS = 5
# A granted command of a core module: the whole path of key, origin, lookup,
# dispatch, module and reply.
COMMAND, ARGS = 'plugin:app|version', '{}'


def bridge_rate(env):
    results = {}
    done = threading.Event()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *a):
            pass

        def do_POST(self):
            results.update(json.loads(self.rfile.read(int(self.headers['Content-Length']))))
            self.send_response(204)
            self.send_header('Access-Control-Allow-Origin', '*')
            self.end_headers()
            done.set()

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    folder = tempfile.mkdtemp(prefix='bridge-bench-')
    page = open(f'{SOURCE}/bench_page.html').read()
    page = (page.replace('@COMMAND@', COMMAND).replace('@ARGS@', ARGS).replace('@TRIPS@', str(TRIPS))
            .replace('@RESULTS_URL@', f'http://127.0.0.1:{server.server_address[1]}/results'))
    open(f'{folder}/index.html', 'w').write(page)
    harness = subprocess.Popen([f'{BUILD}/tests/bridge_harness', 'folder', folder, COMMAND], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        done.wait(300)
    finally:
        harness.terminate()
        harness.wait(10)
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)
    return results.get('rate')


def floor_rate(env, *flags):
    out = subprocess.run([f'{BUILD}/bench/bridge_floor', str(TRIPS), *flags], env=env, capture_output=True,
                         text=True, timeout=300).stdout
    return float(out.split()[1])


def main():
    home = tempfile.mkdtemp(prefix='bridge-bench-home-')
    # The machine is shared: alternate them and take each one's median.
    floors, steps, bridges = [], [], []
    try:
        with desktop.xvfb() as display:
            env = dict(os.environ, DISPLAY=display, HOME=home, XDG_DATA_HOME=f'{home}/share', NO_AT_BRIDGE='1')
            for _ in range(ROUNDS):
                floors.append(floor_rate(env))
                steps.append(floor_rate(env, 'step'))
                bridges.append(bridge_rate(env))
    finally:
        shutil.rmtree(home, ignore_errors=True)
    floor, step, bridge = statistics.median(floors), statistics.median(steps), statistics.median(bridges)

    def paired(values):
        return statistics.median(v / f for v, f in zip(values, floors))
    print(f'rounds: floor {[round(f) for f in floors]}, floor with a step {[round(s) for s in steps]}, '
          f'bridge {[round(b) for b in bridges]}')
    print(f'bridge round trips ({COMMAND}): {bridge:.0f}/s')
    print(f'floor round trips (bare reply handler): {floor:.0f}/s')
    # The page awaiting the engine's reply promise through one .then() of its
    # own: what a transport that must turn replies into page values costs at
    # the least.
    print(f'floor with one promise step: {step:.0f}/s ({step / floor:.2f}x the floor, {paired(steps):.2f}x round by round)')
    print(f'ratio: {bridge / floor:.2f}x the floor, {paired(bridges):.2f}x round by round (goal 0.97x)')
    return 0


if __name__ == '__main__':
    sys.exit(main())
