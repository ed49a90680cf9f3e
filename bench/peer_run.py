#!/usr/bin/env python3
"""Runs another program (a peer that the user has installed) and measures it.

Used by bench/side_by_side.sh, which provides the private X and sound servers
and the signal. The command runs as the user gave it, with its own defaults,
under the same servers as Ondulo. After a warm-up it measures for the given
time the CPU time per second of wall time of the program (with every process
it started) and of the X server, and the largest peak resident memory
(VmHWM) among them; then it ends the program.
"""

import argparse
import json
import os
import re
import statistics
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scope_run import (cpu_seconds, kib, load_average, status, thread_switches,  # noqa: E402
                        wakeup_text, wakeups_per_second)


def family(pid):
    """The process and all its descendants."""
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        try:
            for task in os.listdir(f"/proc/{p}/task"):
                with open(f"/proc/{p}/task/{task}/children") as f:
                    todo += [int(c) for c in f.read().split()]
        except OSError:
            pass
    return found


def family_cpu(pid, seen):
    """CPU seconds of the family so far; `seen` keeps the last value of each
    member, so that one that ended still counts."""
    for p in family(pid):
        try:
            seen[p] = cpu_seconds(p)
        except OSError:
            pass
    return sum(seen.values())


def family_switches(pid):
    found = {}
    for p in family(pid):
        try:
            found.update(thread_switches(p))
        except OSError:
            pass
    return found


def latencies_ms(path):
    """The latencies that `pacat --verbose` reports as it goes ("Latency: N
    usec"), in ms; none for another program."""
    try:
        with open(path, errors="replace") as f:
            text = f.read()
    except OSError:
        return []
    return [int(m) / 1000 for m in re.findall(r"Latency: (\d+) usec", text)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--command", required=True, help="the peer's command line (run by the shell)")
    ap.add_argument("--xserver-pid", type=int, required=True)
    ap.add_argument("--seconds", type=float, default=20.0)
    ap.add_argument("--warmup", type=float, default=5.0)
    ap.add_argument("--label", default="peer")
    ap.add_argument("--results", help="write the figures to this file as JSON")
    args = ap.parse_args()

    log_path = (args.results or f"/tmp/peer-{os.getpid()}") + ".log"
    log = open(log_path, "w")
    proc = subprocess.Popen(["bash", "-c", "exec " + args.command], stdout=log, stderr=log,
                            start_new_session=True)
    try:
        time.sleep(args.warmup)
        if proc.poll() is not None:
            raise RuntimeError(f"the peer ended during the warm-up (status {proc.returncode})")
        seen = {}
        t0 = time.monotonic()
        p0, x0 = family_cpu(proc.pid, seen), cpu_seconds(args.xserver_pid)
        w0 = family_switches(proc.pid)
        lat0 = len(latencies_ms(log_path))
        load0 = load_average()
        peak = 0
        while time.monotonic() - t0 < args.seconds:
            time.sleep(0.5)
            for p in family(proc.pid):
                try:
                    peak = max(peak, kib(status(p)["VmHWM"]))
                except (OSError, KeyError):
                    pass
        t1 = time.monotonic()
        p1, x1 = family_cpu(proc.pid, seen), cpu_seconds(args.xserver_pid)
        w1 = family_switches(proc.pid)
        load1 = load_average()
        wall = t1 - t0
        prog, xsrv = 100 * (p1 - p0) / wall, 100 * (x1 - x0) / wall
        print(f"[{args.label}] over {wall:.1f} s: program {prog:.2f} % of one core, X server {xsrv:.2f} %, "
              f"together {prog + xsrv:.2f} %; machine load {load0:.1f} to {load1:.1f}", flush=True)
        print(f"[{args.label}] peak resident memory (VmHWM) {peak / 1024:.1f} MiB", flush=True)
        wakeups = wakeups_per_second(w0, w1, wall)
        print(f"[{args.label}] wake-ups per second (and CPU) by thread: {wakeup_text(wakeups)}", flush=True)
        results = {"label": args.label, "program_cpu": prog, "xserver_cpu": xsrv, "peak_rss_mib": peak / 1024,
                   "load": [load0, load1], "thread_wakeups_per_s": sum(r[2] for r in wakeups), "wakeups": wakeups}
        latencies = latencies_ms(log_path)[lat0:]
        if latencies:
            results["latency_ms"] = statistics.median(latencies)
            print(f"[{args.label}] its own latency report: median {results['latency_ms']:.1f} ms, "
                  f"largest {max(latencies):.1f} ms", flush=True)
        if args.results:
            with open(args.results, "w") as f:
                json.dump(results, f)
    finally:
        # The peer's whole process group: it was started in a session of its own.
        try:
            os.killpg(proc.pid, signal.SIGTERM)
            proc.wait(timeout=10)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
        log.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
