#!/usr/bin/env python3
"""Runs the real oscilloscope once, drives it like a user and measures it.

Used by bench/cpu_memory.sh and bench/soak.sh, which provide the private X
and sound servers. The program runs with the end-to-end tests' driver
preloaded (it works the widgets by name, so the program's own handlers run)
and with the bench preload (tick watch, device rate limit).

Steps: wait for the main window, switch C1, C2 and the math trace on,
optionally choose a time base, press Start, let it warm up, then measure for
the given time: CPU time per second of wall time of the program and of the
X server, and every --every seconds the program's resident memory, threads
and open files. At the end the program's peak resident memory (VmHWM), the
tick figures of the preload, and the window is closed as a user would.
"""

import argparse
import json
import os
import socket
import subprocess
import sys
import time

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User plus system CPU time of a process so far, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold blanks; the fields after it are fixed.
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def load_average():
    """The machine's one-minute load average (other users' work included)."""
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def status(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            values[key] = value.strip()
    return values


def kib(value):
    return int(value.split()[0])


def open_files(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def thread_switches(pid):
    """Each thread's name ("main" for the process's first thread), its voluntary context switches so far (each one a
    wait that ended: a wake-up) and its CPU time in seconds, by thread id."""
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            st = status(f"{pid}/task/{tid}")
            name = "main" if int(tid) == int(pid) else st["Name"]
            found[int(tid)] = (name, int(st["voluntary_ctxt_switches"]), cpu_seconds(f"{pid}/task/{tid}"))
        except (OSError, KeyError):
            pass
    return found


def wakeups_per_second(before, after, wall):
    """Wake-ups per second and CPU (% of one core) of each thread seen at both
    ends, as a list of (name, tid, wake-ups, cpu), busiest first."""
    rows = [(name, tid, (n - before[tid][1]) / wall, 100 * (c - before[tid][2]) / wall)
            for tid, (name, n, c) in after.items() if tid in before]
    return sorted(rows, key=lambda r: -r[2])


def wakeup_text(rows):
    return ", ".join(f"{name} {rate:.1f}/s ({cpu:.2f} %)" for name, _, rate, cpu in rows)


class Driver:
    """The end-to-end driver's command channel: one line out, one line back."""

    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""

    def send(self, line, timeout=10.0):
        self.sock.settimeout(timeout)
        self.sock.sendall(line.encode() + b"\n")
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError(f"the program closed the driver channel after {line!r}")
            self.buffer += chunk
        reply, _, self.buffer = self.buffer.partition(b"\n")
        return reply.decode(errors="replace")

    def ok(self, line):
        reply = self.send(line)
        if not reply.startswith("ok"):
            raise RuntimeError(f"{line!r}: {reply}")
        return reply[3:]


def fit_screen(driver, pixels, picture):
    """Fit to window, with the window resized until the screen's trace area is
    `pixels` square (its pixmap is a margin of two thirds of a division and
    the frame's column wider, one row higher)."""
    division = pixels // 10
    want = (division * 2 // 3 + 10 * division + 1, 10 * division + 1)
    driver.ok("click MSizeFit")
    width, height = (int(v) for v in driver.ok("size MainWin").split("x"))
    for _ in range(10):
        have = tuple(int(v) for v in driver.ok(f"screen {picture}").split("x"))
        if have == want:
            return
        width += want[0] - have[0] + (10 if have[0] < want[0] else 0)
        height += want[1] - have[1] + (10 if have[1] < want[1] else 0)
        driver.ok(f"resize {width} {height}")
        time.sleep(0.3)
    raise RuntimeError(f"the screen is {have}, not {want}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", required=True)
    ap.add_argument("--driver", required=True, help="the end-to-end driver library")
    ap.add_argument("--preload", required=True, help="the bench preload library")
    ap.add_argument("--xserver-pid", type=int, required=True)
    ap.add_argument("--seconds", type=float, default=20.0, help="measured time")
    ap.add_argument("--warmup", type=float, default=3.0)
    ap.add_argument("--every", type=float, default=0.0, help="sample memory, threads and files this often")
    ap.add_argument("--time-base", type=int, help="entry index of CBZolcek (0 is 50 ms/Div)")
    ap.add_argument("--max-rate", type=float, help="input devices refuse rates above this")
    ap.add_argument("--screen", type=int, help="a trace area this many pixels square (View, Fit to window)")
    ap.add_argument("--device", help="the device list's entry to capture from (else the default input)")
    ap.add_argument("--ticks-file", required=True)
    ap.add_argument("--label", default="run")
    ap.add_argument("--results", help="write the figures to this file as JSON")
    args = ap.parse_args()

    results = {}
    ours, theirs = socket.socketpair()
    env = dict(os.environ)
    env["LD_PRELOAD"] = f"{args.driver}:{args.preload}"
    env["ONDULO_DRIVER_FD"] = str(theirs.fileno())
    env["ONDULO_BENCH_TICKS"] = args.ticks_file
    if args.max_rate:
        env["ONDULO_BENCH_MAX_RATE"] = str(args.max_rate)
    log = open(args.ticks_file + ".log", "w")
    proc = subprocess.Popen([args.program], env=env, pass_fds=(theirs.fileno(),),
                            stdout=log, stderr=subprocess.STDOUT)
    theirs.close()
    driver = Driver(ours)
    try:
        deadline = time.monotonic() + 30
        while driver.send("ping").split()[0] != "ok":
            if time.monotonic() > deadline:
                raise RuntimeError("the main window did not appear")
            time.sleep(0.1)
        if args.screen:
            fit_screen(driver, args.screen, args.ticks_file + ".screen.png")
        for toggle in ("TBK1ac", "TBK2ac", "TBK3ac"):
            driver.ok(f"set-active {toggle} 1")
        if args.time_base is not None:
            driver.ok(f"combo CBZolcek {args.time_base}")
        if args.device:
            for entry in range(64):
                driver.ok(f"combo CBAygitlar {entry}")
                if driver.ok("text CBAygitlar") == args.device:
                    break
            else:
                raise RuntimeError(f"no device {args.device!r} in the list")
        driver.ok("click Bbasla")
        state = driver.ok("text Ldurum")
        rate = driver.ok("text Lornekleme").strip()
        channels = driver.ok("text Lkanal")
        device = driver.ok("text Laygit")
        time_base = driver.ok("text CBZolcek")
        boxes = driver.ok("dialogs")
        print(f"[{args.label}] device {device!r}, state {state!r}, rate {rate}, channels {channels}, "
              f"time base {time_base!r}{', message boxes: ' + boxes if boxes else ''}", flush=True)
        if state != "Calisiyor.":
            raise RuntimeError("capture did not start")

        time.sleep(args.warmup)
        frames0 = int(driver.ok("frames"))
        pictures0 = int(driver.ok("pictures"))
        t0 = time.monotonic()
        p0, x0 = cpu_seconds(proc.pid), cpu_seconds(args.xserver_pid)
        w0 = thread_switches(proc.pid)
        load0 = load_average()
        if args.every:
            print(f"[{args.label}] {'minute':>7} {'RSS KiB':>8} {'threads':>7} {'files':>5} {'pictures/s':>10}")
        next_sample = t0
        last_frames, last_t = pictures0, t0
        while True:
            now = time.monotonic()
            if args.every and now >= next_sample:
                st = status(proc.pid)
                frames = int(driver.ok("pictures"))
                fps = (frames - last_frames) / (now - last_t) if now > last_t else 0.0
                last_frames, last_t = frames, now
                print(f"[{args.label}] {(now - t0) / 60:7.2f} {kib(st['VmRSS']):8d} {st['Threads']:>7} "
                      f"{open_files(proc.pid):5d} {fps:10.1f}", flush=True)
                next_sample += args.every
            if now - t0 >= args.seconds:
                break
            time.sleep(min(0.5, max(0.05, t0 + args.seconds - now)))
        t1 = time.monotonic()
        p1, x1 = cpu_seconds(proc.pid), cpu_seconds(args.xserver_pid)
        w1 = thread_switches(proc.pid)
        frames1 = int(driver.ok("frames"))
        pictures1 = int(driver.ok("pictures"))
        st = status(proc.pid)
        wall = t1 - t0
        prog, xsrv = 100 * (p1 - p0) / wall, 100 * (x1 - x0) / wall
        load1 = load_average()
        print(f"[{args.label}] over {wall:.1f} s: program {prog:.2f} % of one core, X server {xsrv:.2f} %, "
              f"together {prog + xsrv:.2f} %; {(pictures1 - pictures0) / wall:.1f} pictures a second, "
              f"{(frames1 - frames0) / wall:.1f} copies onto the window; "
              f"machine load {load0:.1f} to {load1:.1f}", flush=True)
        wakeups = wakeups_per_second(w0, w1, wall)
        print(f"[{args.label}] wake-ups per second (and CPU) by thread: {wakeup_text(wakeups)}", flush=True)
        results = {"label": args.label, "rate": rate, "program_cpu": prog, "xserver_cpu": xsrv,
                   "peak_rss_mib": kib(st['VmHWM']) / 1024, "load": [load0, load1],
                   "redraws_per_s": (frames1 - frames0) / wall,
                   "pictures_per_s": (pictures1 - pictures0) / wall,
                   "thread_wakeups_per_s": sum(r[2] for r in wakeups), "wakeups": wakeups}
        print(f"[{args.label}] peak resident memory (VmHWM) {kib(st['VmHWM']) / 1024:.1f} MiB, "
              f"now {kib(st['VmRSS']) / 1024:.1f} MiB (anonymous {kib(st['RssAnon']) / 1024:.1f}, "
              f"files {kib(st['RssFile']) / 1024:.1f}, shared memory {kib(st['RssShmem']) / 1024:.1f}), "
              f"{st['Threads']} threads, {open_files(proc.pid)} open files",
              flush=True)
        print(f"[{args.label}] still running: {driver.ok('text Ldurum')!r}; message boxes: "
              f"{driver.ok('dialogs') or 'none'}", flush=True)
        driver.ok("close")
    except Exception:
        try:
            driver.send("close", timeout=2)
        except Exception:
            pass
        raise
    finally:
        try:
            code = proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            code = proc.wait()
            print(f"[{args.label}] the program did not end within 10 s of closing its window", flush=True)
        ours.close()
        log.close()
    print(f"[{args.label}] exit status {code}", flush=True)
    try:
        with open(args.ticks_file) as f:
            lines = f.read().split("\n")
        print(f"[{args.label}] ticks: {lines[0].strip()}", flush=True)
        if len(lines) > 1 and lines[1].strip():
            print(f"[{args.label}] sound path: {lines[1].strip()}", flush=True)
        for line in lines:
            for pair in line.split():
                key, _, value = pair.partition("=")
                results[key] = float(value)
    except OSError:
        print(f"[{args.label}] no tick figures", flush=True)
    if args.results:
        with open(args.results, "w") as f:
            json.dump(results, f)
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
