#!/usr/bin/env bash
# bench/soak.sh [MINUTES]: a long run of the real program at 192000 samples
# per second with all three traces on and the widest time base (50 ms/Div).
#
# Runs build/bin/ondulo under a private Xvfb and a private PulseAudio server
# playing the demo signal for MINUTES (default 10) and prints, every
# twentieth of the run, the program's resident memory, threads and open
# files (none may grow), then its peak resident memory and the tick figures:
# whether the ring limit held, that is whether the capture callback could
# have overwritten, during a tick, the oldest sample that tick reads. Not
# part of the test command.
set -euo pipefail
minutes=${1:-10}
. "$(dirname "$0")/setup.sh"
seconds=$(python3 -c "print($minutes * 60)")
every=$(python3 -c "print(max(1.0, $minutes * 60 / 20))")
python3 "$ONDULO_ROOT/bench/scope_run.py" --program "$b/bin/ondulo" \
  --driver "$b/tests/e2e/ondulo_e2e_driver.so" --preload "$b/lib/libondulo_bench_preload.so" \
  --xserver-pid "$ONDULO_XVFB_PID" --seconds "$seconds" --every "$every" --time-base 0 \
  --ticks-file "$ONDULO_PRIV/ticks-soak" --label soak
