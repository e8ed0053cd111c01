#!/usr/bin/env python3
"""Whole-process start-up time of the program against a bare GTK+WebKitGTK
floor, under one Xvfb, runs interleaved; prints both medians and the ratio.

usage: startup_bench.py load <program> <floor> <probe module> [runs]
           exec to the web view's first finished load (the load probe tells)
       startup_bench.py request <program> <floor> <cloud port> [runs]
           exec to the first HTTP request at the cloud origin on a loopback
           port, which holds it (the start page's script leaves for it)
"""
import os
import signal
import statistics
import subprocess
import sys
import time
from contextlib import contextmanager

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402
from cloud_server import CloudServer  # noqa: E402

TIMEOUT = 60


@contextmanager
def first_load(module):
    """(environment, descriptors to pass on, wait() -> CLOCK_MONOTONIC seconds
    of the first finished load)."""
    with desktop.load_probe(module) as (probe_env, fd, event):
        def wait():
            finished = event("finished", TIMEOUT)
            return float(finished.split()[0]) if finished else None
        yield probe_env, (fd,), wait


@contextmanager
def first_request(port):
    """(environment, descriptors, wait() -> seconds of the first request at
    the cloud origin)."""
    server = CloudServer(int(port), held=1 << 30)
    try:
        yield {}, (), lambda: server.requests[0][0] if server.arrived.wait(TIMEOUT) else None
    finally:
        server.stop()


@contextmanager
def running(program, display_name, extra_env=None, pass_fds=()):
    """The program in a session of its own; yields the process; ends the
    session."""
    process = subprocess.Popen([program], env={**desktop.environment(display_name), **(extra_env or {})},
                               pass_fds=pass_fds, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        yield process
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def one_run(program, display_name, mark):
    """Seconds from exec to the mark."""
    with mark() as (env, fds, wait):
        started = time.monotonic()
        with running(program, display_name, env, fds) as process:
            at = wait()
            if at is None:
                sys.exit(f"{program}: nothing within {TIMEOUT} s (status {process.poll()})")
            return at - started


MARKS = {"load": first_load, "request": first_request}


def main():
    figure, program, floor, argument = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else int(os.environ.get("QUORVANE_BENCH_RUNS", "15"))
    mark = lambda: MARKS[figure](argument)  # noqa: E731
    times = {"floor": [], "program": []}
    with desktop.xvfb() as display_name:
        one_run(floor, display_name, mark)  # warm the caches once for both
        one_run(program, display_name, mark)
        for _ in range(runs):  # interleaved, so drift hits both alike
            times["floor"].append(one_run(floor, display_name, mark))
            times["program"].append(one_run(program, display_name, mark))
    medians = {name: statistics.median(values) for name, values in times.items()}
    print(f"exec to first {'finished load' if figure == 'load' else 'cloud request'}:")
    for name, values in times.items():
        print(f"{name:8} median {medians[name] * 1000:7.1f} ms  min {min(values) * 1000:7.1f} ms  "
              f"max {max(values) * 1000:7.1f} ms  ({len(values)} runs)")
    print(f"startup ratio program/floor (medians): {medians['program'] / medians['floor']:.3f}")
    # Each round runs the two back to back; the ratio within a round is less
    # moved by the machine's speed drifting between rounds.
    rounds = [program / floor for floor, program in zip(times["floor"], times["program"])]
    print(f"median of the round-by-round ratios: {statistics.median(rounds):.3f}")


if __name__ == "__main__":
    main()
