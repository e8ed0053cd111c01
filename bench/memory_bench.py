#!/usr/bin/env python3
"""Memory of the program against the bare GTK+WebKitGTK floor, as
/proc/PID/smaps_rollup gives it for the UI process and each of its WebKit
helpers: while the start page waits (the cloud origin on a loopback port
holds its request), and after the start page has given way to the served
page. Runs interleaved under one Xvfb, each with a home of its own; prints
the run of median total RSS per side and phase, and the ratios.

usage: memory_bench.py <program> <floor> <cloud port> [runs]
"""
import os
import sys
import tempfile
import time

from startup_bench import TIMEOUT, desktop, running
from cloud_server import PAGE, CloudServer

# Long enough for the start page's offer (8 s) to have shown, and for the
# pages given up to have been torn down.
SETTLE = float(os.environ.get("QUORVANE_MEMORY_SETTLE", "10"))
# The served page asks for one more resource once it is parsed: by then the
# window shows it.
SERVED_PAGE = PAGE.replace(b"</body>", b"<img src='/shown.png'></body>")


def processes(pid, name="ui"):
    """(pid, name) of the process and every process below it."""
    found = [(pid, name)]
    for child, child_name in desktop.children(pid):
        found += processes(child, child_name)
    return found


def memory(pid):
    """[(name, RSS kB, PSS kB)] of the process and its helpers."""
    rows = []
    for each, name in processes(pid):
        try:
            with open(f"/proc/{each}/smaps_rollup") as rollup:
                fields = dict(line.split()[:2] for line in rollup if line.split()[0] in ("Rss:", "Pss:"))
        except OSError:
            continue
        rows.append((name, int(fields["Rss:"]), int(fields["Pss:"])))
    return rows


def one_run(program, display_name, port):
    """{"waiting": rows, "served": rows}"""
    server = CloudServer(port, held=1, answer_held=True, page=SERVED_PAGE)
    try:
        with tempfile.TemporaryDirectory(prefix="quorvane-memory-") as home, \
                running(program, display_name, {"HOME": home, "XDG_DATA_HOME": f"{home}/data",
                                                 "XDG_CACHE_HOME": f"{home}/cache"}) as process:
            if not server.arrived.wait(TIMEOUT):
                sys.exit(f"{program}: no request at the cloud origin within {TIMEOUT} s")
            time.sleep(SETTLE)
            figures = {"waiting": memory(process.pid)}
            server.release()
            deadline = time.monotonic() + TIMEOUT
            while len(server.requests) < 2:
                if time.monotonic() > deadline:
                    sys.exit(f"{program}: the served page did not show within {TIMEOUT} s")
                time.sleep(0.05)
            time.sleep(SETTLE)
            figures["served"] = memory(process.pid)
            return figures
    finally:
        server.stop()


def total(rows, column):
    return sum(row[column] for row in rows)


def main():
    program, floor, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else int(os.environ.get("QUORVANE_MEMORY_RUNS", "3"))
    results = {"floor": [], "program": []}
    with desktop.xvfb() as display_name:
        for _ in range(runs):
            results["floor"].append(one_run(floor, display_name, port))
            results["program"].append(one_run(program, display_name, port))
    for phase in ("waiting", "served"):
        print(f"{phase}: RSS / PSS in MB (the run of median total RSS of {runs})")
        medians = {}
        for side, figures in results.items():
            ranked = sorted((run[phase] for run in figures), key=lambda rows: total(rows, 1))
            rows = ranked[len(ranked) // 2]
            medians[side] = rows
            for name, rss, pss in rows:
                print(f"  {side:8} {name:16} {rss / 1024:7.1f} {pss / 1024:7.1f}")
            web = sum(1 for name, *_ in rows if name == desktop.WEB_PROCESS)
            print(f"  {side:8} {'total':16} {total(rows, 1) / 1024:7.1f} {total(rows, 2) / 1024:7.1f}"
                  f"  ({web} web process{'es' if web != 1 else ''})")
        print(f"  ratio program/floor: RSS {total(medians['program'], 1) / total(medians['floor'], 1):.3f}"
              f"  PSS {total(medians['program'], 2) / total(medians['floor'], 2):.3f}")


if __name__ == "__main__":
    main()
