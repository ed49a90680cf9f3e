#!/usr/bin/env bash
# bench/side_by_side.sh [SECONDS]: Ondulo next to a peer program, one after
# the other under the same private servers and the same signal.
#
# Runs build/bin/ondulo as bench/cpu_memory.sh does (C1, C2 and the math
# trace on, lines mode, Start) at its device's highest rate (192000 with the
# private server) and with the input devices limited to 48000, REPEATS times
# each (default 3), SECONDS each (default 20). Then, when PEER is set to the
# command line of a peer program that is already installed (this script
# installs none), runs it REPEATS times with its own defaults under the same
# servers and signal. Prints each run's CPU time per second of wall time of
# the program and of the X server, peak resident memory and the machine load,
# then a table of the medians and, with a peer, the ratio of Ondulo plus its X
# server to the peer plus its X server. Not part of the test command.
#
#   bench/side_by_side.sh 20
#   PEER="some-scope --its-options" bench/side_by_side.sh 20
set -euo pipefail
seconds=${1:-20}
repeats=${REPEATS:-3}
. "$(dirname "$0")/setup.sh"
out="$ONDULO_PRIV/results"
mkdir -p "$out"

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
      grep -E '\] (over|peak|sound path|ticks)' || status=1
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
    return statistics.median(r[key] for r in rs)
rows = [("Ondulo, 192000/s" , runs("ondulo-highest-*.json")), ("Ondulo, 48000/s", runs("ondulo-48000-*.json"))]
if peer:
    rows.append((f"peer: {peer}", runs("peer-*.json")))
print()
print("Medians | program % | X server % | together % | peak RSS MiB | load (1 min)")
together = {}
for name, rs in rows:
    if not rs:
        print(f"{name}: no run succeeded")
        continue
    p, x, m = median(rs, "program_cpu"), median(rs, "xserver_cpu"), median(rs, "peak_rss_mib")
    loads = [l for r in rs for l in r["load"]]
    together[name] = p + x
    print(f"{name} | {p:.2f} | {x:.2f} | {p + x:.2f} | {m:.1f} | {min(loads):.0f} to {max(loads):.0f}")
if peer and f"peer: {peer}" in together:
    t = together[f"peer: {peer}"]
    for name, value in together.items():
        if name.startswith("Ondulo") and t > 0:
            print(f"{name} with its X server: {value / t:.3f} of the peer with its X server")
else:
    print("No peer measured: set PEER to the command of an installed peer program to add one.")
PY
exit $status
