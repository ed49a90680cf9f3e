#!/usr/bin/env bash
# bench/screen_size.sh [SECONDS]: the cost of a larger screen.
#
# Runs build/bin/ondulo as bench/cpu_memory.sh does (private Xvfb and
# PulseAudio with the demo signal, C1, C2 and the math trace on, at the rate
# the program opens by itself) for SECONDS (default 60), first with the
# start-up screen (300 x 300), then fitted to a window that gives a trace area
# of 1000 x 1000. For each it reports the CPU of the program and of the X
# server, the screen's redraws per second and the tick figures (a tick over
# 40 ms is a missed refresh). Not part of the test command.
set -euo pipefail
seconds=${1:-60}
# Room for a window around a 1000-pixel screen on the private X server.
export ONDULO_XVFB_SCREEN=1920x1200x24
. "$(dirname "$0")/setup.sh"
status=0
run() {
  python3 "$ONDULO_ROOT/bench/scope_run.py" --program "$b/bin/ondulo" \
    --driver "$b/tests/e2e/ondulo_e2e_driver.so" --preload "$b/lib/libondulo_bench_preload.so" \
    --xserver-pid "$ONDULO_XVFB_PID" --seconds "$seconds" --ticks-file "$ONDULO_PRIV/ticks-$1" \
    --label "$@" || status=1
}
run 300x300
run 1000x1000 --screen 1000
exit $status
