#!/usr/bin/env python3
"""Whole-process start-up time, from exec to the web view's first load
finished, of the program against the bare GTK+WebKitGTK floor, under Xvfb.

usage: startup_bench.py <program> <floor> <probe module> [runs]
"""
import os
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402


def one_run(program, module, display_name):
    """Seconds from exec to the first finished load, as the probe reports it."""
    with desktop.load_probe(module) as (probe_env, fd, event):
        env = {**desktop.environment(display_name), **probe_env}
        started = time.monotonic()
        process = subprocess.Popen([program], env=env, pass_fds=(fd,), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            finished = event("finished", 60)
            if not finished:
                sys.exit(f"{program}: no finished load within 60 s (status {process.poll()})")
            return float(finished.split()[0]) - started
        finally:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


def main():
    program, floor, module = sys.argv[1], sys.argv[2], sys.argv[3]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else int(os.environ.get("QUORVANE_BENCH_RUNS", "15"))
    times = {"floor": [], "program": []}
    with desktop.xvfb() as display_name:
        one_run(floor, module, display_name)  # warm the caches once for both
        one_run(program, module, display_name)
        for _ in range(runs):  # interleaved, so drift hits both alike
            times["floor"].append(one_run(floor, module, display_name))
            times["program"].append(one_run(program, module, display_name))
    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, values in times.items():
        print(f"{name:8} median {medians[name] * 1000:7.1f} ms  min {min(values) * 1000:7.1f} ms  "
              f"max {max(values) * 1000:7.1f} ms  ({len(values)} runs)")
    print(f"startup ratio program/floor (medians): {medians['program'] / medians['floor']:.3f}")


if __name__ == "__main__":
    main()
