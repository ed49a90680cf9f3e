#!/usr/bin/env bash
# bench/side_by_side.sh [SECONDS]: Ondulo next to the floor of its sound path
# (a bare recorder of the same source) and optionally a peer program, one
# after the other under the same private servers and the same signal.
#
# Runs build/bin/ondulo as bench/cpu_memory.sh does (C1, C2 and the math
# trace on, lines mode, Start) at its device's highest rate (192000 with the
# private server), with the input devices limited to 48000, and on the
# server's own source (the sink's monitor, 48000/s, through libpulse); then
# the sound path alone as Ondulo opens it (bench/sound_path: PortAudio's
# "default" device at 48000, and the server's source); then the bare
# recorder `pacat --record --format=float32le --rate=R --channels=2` into
# /dev/null at R = 48000 and 192000, REPEATS times each (default 3), SECONDS
# each (default 20), the runs of one round one after the other. Then, when
# PEER is set to the command line of a peer program that is already
# installed (this script installs none), runs it REPEATS times with its own
# defaults under the same servers and signal. Prints each run's CPU time per
# second of wall time of the program and of the X server, peak resident
# memory, wake-ups per second of each thread and the machine load, then a
# table of the medians and the ratio of Ondulo plus its X server to the
# recorder at 48000/s (and to the recorder at Ondulo's own rate) and, with a
# peer, to the peer plus its X server. Not part of the test command.
#
#   bench/side_by_side.sh 20
#   PEER="some-scope --its-options" bench/side_by_side.sh 20
set -euo pipefail
seconds=${1:-20}
repeats=${REPEATS:-3}
. "$(dirname "$0")/setup.sh"
out="$ONDULO_PRIV/results"
mkdir -p "$out"

# The sink's monitor as the server's own back end lists it.
server_source="Monitor of Null Output"
echo "Machine load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
for i in $(seq "$repeats"); do
  for rate in highest 48000; do
    limit=()
    [ "$rate" = highest ] || limit=(--max-rate "$rate")
    python3 "$ONDULO_ROOT/bench/scope_run.py" --program "$b/bin/ondulo" \
      --driver "$b/tests/e2e/ondulo_e2e_driver.so" --preload "$b/lib/libondulo_bench_preload.so" \
      --xserver-pid "$ONDULO_XVFB_PID" --seconds "$seconds" --ticks-file "$ONDULO_PRIV/ticks-$rate-$i" \
      --label "ondulo $rate #$i" --results "$out/ondulo-$rate-$i.json" "${limit[@]}" |
      grep -E '\] (over|peak|sound path|ticks|wake-ups)' || status=1
  done
  python3 "$ONDULO_ROOT/bench/scope_run.py" --program "$b/bin/ondulo" \
    --driver "$b/tests/e2e/ondulo_e2e_driver.so" --preload "$b/lib/libondulo_bench_preload.so" \
    --xserver-pid "$ONDULO_XVFB_PID" --seconds "$seconds" --ticks-file "$ONDULO_PRIV/ticks-server-$i" \
    --label "ondulo server #$i" --results "$out/ondulo-server-$i.json" --device "$server_source" |
    grep -E '\] (over|peak|ticks|wake-ups)' || status=1
  for path in portaudio server; do
    name=default
    [ "$path" = portaudio ] || name=$server_source
    python3 "$ONDULO_ROOT/bench/peer_run.py" --command "'$b/bin/sound_path' '$name' 48000" \
      --xserver-pid "$ONDULO_XVFB_PID" --seconds "$seconds" --label "sound path $path #$i" \
      --results "$out/path-$path-$i.json" || status=1
  done
  for rate in 48000 192000; do
    python3 "$ONDULO_ROOT/bench/peer_run.py" \
      --command "pacat --record --format=float32le --rate=$rate --channels=2 --verbose > /dev/null" \
      --xserver-pid "$ONDULO_XVFB_PID" --seconds "$seconds" --label "recorder $rate #$i" \
      --results "$out/recorder-$rate-$i.json" || status=1
  done
  if [ -n "${PEER:-}" ]; then
    python3 "$ONDULO_ROOT/bench/peer_run.py" --command "$PEER" --xserver-pid "$ONDULO_XVFB_PID" \
      --seconds "$seconds" --label "peer #$i" --results "$out/peer-$i.json" || status=1
  fi
done

python3 - "$out" "${PEER:-}" <<'PY'
import glob, json, statistics, sys
out, peer = sys.argv[1], sys.argv[2]
def runs(pattern):
    return [json.load(open(f)) for f in sorted(glob.glob(f"{out}/{pattern}"))]
def median(rs, key):
    return statistics.median(r[key] for r in rs if key in r)
rows = [("Ondulo, 192000/s", runs("ondulo-highest-*.json")), ("Ondulo, 48000/s", runs("ondulo-48000-*.json")),
        ("Ondulo, server's source, 48000/s", runs("ondulo-server-*.json")),
        ("sound path, PortAudio, 48000/s", runs("path-portaudio-*.json")),
        ("sound path, server's source, 48000/s", runs("path-server-*.json")),
        ("recorder, 48000/s", runs("recorder-48000-*.json")), ("recorder, 192000/s", runs("recorder-192000-*.json"))]
if peer:
    rows.append((f"peer: {peer}", runs("peer-*.json")))
print()
print("Medians | program % | X server % | together % | peak RSS MiB | wake-ups/s | trace lag ms (median, p99) | load (1 min)")
together = {}
for name, rs in rows:
    if not rs:
        print(f"{name}: no run succeeded")
        continue
    p, x, m = median(rs, "program_cpu"), median(rs, "xserver_cpu"), median(rs, "peak_rss_mib")
    w = median(rs, "thread_wakeups_per_s") if any("thread_wakeups_per_s" in r for r in rs) else float("nan")
    # A run whose lag watch got no sample (PortAudio's time stamps put the
    # newest frame in the future) reports 0: left out.
    lagged = [r for r in rs if r.get("lag_ms_max", 0) > 0]
    lag = (f"{median(lagged, 'lag_ms_median'):.0f}, {median(lagged, 'lag_ms_p99'):.0f} ({len(lagged)} of {len(rs)} runs)"
           if lagged else "no sample" if any("lag_ms_median" in r for r in rs) else
           f"{median(rs, 'latency_ms'):.0f} (its own latency)" if any("latency_ms" in r for r in rs) else "")
    loads = [l for r in rs for l in r["load"]]
    together[name] = p + x
    print(f"{name} | {p:.2f} | {x:.2f} | {p + x:.2f} | {m:.1f} | {w:.0f} | {lag} | {min(loads):.0f} to {max(loads):.0f}")
print()
print("Medians by thread | wake-ups/s | CPU %")
for name, rs in rows:
    threads = {}
    for r in rs:
        run = {}  # threads of one name (PortAudio's and the sound worker) together
        for tname, _, rate, cpu in r.get("wakeups", []):
            a, c = run.get(tname, (0.0, 0.0))
            run[tname] = (a + rate, c + cpu)
        for tname, v in run.items():
            threads.setdefault(tname, []).append(v)
    parts = [f"{t} {statistics.median(v[0] for v in vs):.0f} ({statistics.median(v[1] for v in vs):.2f})"
             for t, vs in sorted(threads.items(), key=lambda kv: -statistics.median(v[0] for v in kv[1]))
             if statistics.median(v[0] for v in vs) >= 0.5]
    if parts:
        print(f"{name} | " + ", ".join(parts))
print()
for name, floor, target in (("Ondulo, 48000/s", "recorder, 48000/s", 2.0), ("Ondulo, 192000/s", "recorder, 48000/s", 2.5),
                            ("Ondulo, 192000/s", "recorder, 192000/s", None),
                            ("Ondulo, server's source, 48000/s", "recorder, 48000/s", 3.0),
                            ("sound path, PortAudio, 48000/s", "recorder, 48000/s", None),
                            ("sound path, server's source, 48000/s", "recorder, 48000/s", 1.1)):
    if name in together and together.get(floor, 0) > 0:
        ratio = together[name] / together[floor]
        goal = f" (target at most {target:.1f}: {'met' if ratio <= target else 'not met'})" if target else ""
        print(f"{name}{'' if name.startswith('sound path') else ' with its X server'}: {ratio:.2f} times the {floor}{goal}")
server = [r for r in runs("ondulo-server-*.json") if "peak_rss_mib" in r]
if server:
    rss = max(r["peak_rss_mib"] for r in server)
    print(f"Ondulo on the server's source, peak resident memory: {rss:.1f} MiB (target at most 31: {'met' if rss <= 31 else 'not met'})")
if peer and f"peer: {peer}" in together:
    t = together[f"peer: {peer}"]
    for name, value in together.items():
        if name.startswith("Ondulo") and t > 0:
            print(f"{name} with its X server: {value / t:.3f} of the peer with its X server")
PY
exit $status
