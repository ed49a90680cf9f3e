#!/usr/bin/env bash
# bench/cpu_memory.sh [SECONDS]: CPU and memory of the real program.
#
# Runs build/bin/ondulo under a private Xvfb and a private PulseAudio server
# playing the demo signal (1 kHz sine at 0.5 left, 250 Hz square at 0.3
# right), switches C1, C2 and the math trace on, presses Start and measures
# for SECONDS (default 20):
#   1. at the rate the program opens by itself (its device's highest);
#   2. with every input device limited to 48000 samples per second, as on a
#      sound card whose highest rate is 48000.
# For each it reports the CPU time per second of wall time of the program and
# of the X server, and the program's peak resident memory. Not part of the
# test command.
#
# ONDULO_BENCH_SCREEN=PIXELS (for example 1000) measures instead at the rate
# the program opens by itself twice: with the start-up screen (300 x 300) and
# fitted to a window that gives a trace area of PIXELS square, on a private
# X server large enough for that window. The tick figures say whether a tick
# took longer than the 40 ms period (a missed refresh).
set -euo pipefail
seconds=${1:-20}
screen=${ONDULO_BENCH_SCREEN:-}
[ -z "$screen" ] || export ONDULO_XVFB_SCREEN=1920x1200x24
. "$(dirname "$0")/setup.sh"
status=0
run() {
  python3 "$ONDULO_ROOT/bench/scope_run.py" --program "$b/bin/ondulo" \
    --driver "$b/tests/e2e/ondulo_e2e_driver.so" --preload "$b/lib/libondulo_bench_preload.so" \
    --xserver-pid "$ONDULO_XVFB_PID" --seconds "$seconds" --ticks-file "$ONDULO_PRIV/ticks-$1" \
    --label "$@" || status=1
}
if [ -n "$screen" ]; then
  run 300x300
  run "${screen}x$screen" --screen "$screen"
else
  run highest
  run 48000 --max-rate 48000
fi
exit $status
