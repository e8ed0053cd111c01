#!/usr/bin/env python3
"""read_file of a large file, from a page of the program's own origin: the
time from the call to the page holding the array, and the peak resident
memory (VmHWM) of the UI process and of the web process, each run in a
fresh program. Prints the median of the rounds per size.

usage: file_read_bench.py <program> <cloud port> [MiB ...]
"""
import http.server
import json
import os
import statistics
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from startup_bench import desktop, running  # noqa: E402
from cloud_server import bind_when_free  # noqa: E402

IDENTIFIER = "com.quorvane.desktop"
ROUNDS = int(os.environ.get("QUORVANE_FILE_READ_ROUNDS", "3"))
TIMEOUT = float(os.environ.get("QUORVANE_FILE_READ_TIMEOUT", "300"))


class Results(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port):
        super().__init__(("127.0.0.1", port), ResultHandler)
        self.report = None
        self.arrived = threading.Event()


class ResultHandler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        self.server.report = json.loads(self.rfile.read(int(self.headers["Content-Length"])))
        self.send_response(204)
        self.end_headers()
        self.server.arrived.set()


def checksum(data):
    total = 0
    for byte in data:
        total = (total * 31 + byte) & 0xFFFFFFFF
    return total


def peak_kib(pid):
    """VmHWM of the process, in KiB."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))


def one_run(program, display_name, server, data, expected_sum):
    """(milliseconds, UI peak MiB, web process peak MiB), or an error text."""
    with tempfile.TemporaryDirectory(prefix="quorvane-file-read-") as home:
        folder = f"{home}/data/{IDENTIFIER}"
        os.makedirs(folder)
        with open(f"{folder}/bench.bin", "wb") as file:
            file.write(data)
        server.report = None
        server.arrived.clear()
        env = {"HOME": home, "XDG_DATA_HOME": f"{home}/data", "XDG_CACHE_HOME": f"{home}/cache",
               "XDG_CONFIG_HOME": f"{home}/config"}
        with running(program, display_name, env) as process:
            if not server.arrived.wait(TIMEOUT):
                return f"no answer within {TIMEOUT:.0f} s"
            report = server.report
            if "error" in report:
                return f"error after {report['ms'] / 1000:.1f} s: {report['error']}"
            if not report["array"] or report["length"] != len(data) or report["checksum"] != expected_sum:
                return f"a different value arrived: {report}"
            web = [pid for pid, name in desktop.children(process.pid) if name == desktop.WEB_PROCESS]
            return report["ms"], peak_kib(process.pid) / 1024, max(peak_kib(pid) for pid in web) / 1024


def main():
    program, port = sys.argv[1], int(sys.argv[2])
    sizes = [int(s) for s in sys.argv[3:]] or [1, 16, 64]
    server = bind_when_free(lambda: Results(port))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with desktop.xvfb() as display_name:
            for mib in sizes:
                # Random bytes: the text of their array is as long as a real file's.
                data = os.urandom(mib << 20)
                expected_sum = checksum(data)
                runs = [one_run(program, display_name, server, data, expected_sum) for _ in range(ROUNDS)]
                failed = [r for r in runs if isinstance(r, str)]
                if failed:
                    print(f"read_file {mib} MiB: {failed[0]}", flush=True)
                    continue
                ms, ui, web = (statistics.median(column) for column in zip(*runs))
                print(f"read_file {mib} MiB: {ms / 1000:.2f} s to the page, peak RSS UI {ui:.0f} MiB, "
                      f"web process {web:.0f} MiB (median of {ROUNDS})", flush=True)
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
