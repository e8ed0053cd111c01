#!/usr/bin/env python3
"""Whole-process start-up time, from exec to the web view's first load
finished, of the program against the bare GTK+WebKitGTK floor, under Xvfb.

usage: startup_bench.py <program> <floor> <probe module> <display number> [runs]
"""
import os
import select
import signal
import statistics
import subprocess
import sys
import time


def start_xvfb(number):
    server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if subprocess.run(["xdpyinfo", "-display", f":{number}"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            return server
        if server.poll() is not None:
            break
        time.sleep(0.05)
    server.kill()
    sys.exit(f"Xvfb :{number} did not start")


def one_run(program, module, number):
    """Seconds from exec to the first finished load, as the probe reports it."""
    read_end, write_end = os.pipe()
    env = dict(os.environ, DISPLAY=f":{number}", GTK_MODULES=module, QUORVANE_LOAD_PROBE_FD=str(write_end))
    env.pop("WAYLAND_DISPLAY", None)
    started = time.monotonic()
    process = subprocess.Popen([program], env=env, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_end)
    try:
        ready, _, _ = select.select([read_end], [], [], 60)
        line = os.read(read_end, 512).decode() if ready else ""
        if not line:
            sys.exit(f"{program}: no finished load within 60 s (status {process.poll()})")
        return float(line.split()[0]) - started
    finally:
        os.close(read_end)
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def main():
    program, floor, module, number = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else int(os.environ.get("QUORVANE_BENCH_RUNS", "15"))
    server = start_xvfb(number)
    try:
        one_run(floor, module, number)  # warm the caches once for both
        one_run(program, module, number)
        times = {"floor": [], "program": []}
        for _ in range(runs):  # interleaved, so drift hits both alike
            times["floor"].append(one_run(floor, module, number))
            times["program"].append(one_run(program, module, number))
    finally:
        server.terminate()
        server.wait()
    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, values in times.items():
        print(f"{name:8} median {medians[name] * 1000:7.1f} ms  min {min(values) * 1000:7.1f} ms  "
              f"max {max(values) * 1000:7.1f} ms  ({len(values)} runs)")
    print(f"startup ratio program/floor (medians): {medians['program'] / medians['floor']:.3f}")


if __name__ == "__main__":
    main()
