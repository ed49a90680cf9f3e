# Shared set-up of the measuring scripts (bench/cpu_memory.sh, bench/soak.sh); source it.
# Builds the program with the test driver and the bench preload, starts a
# private Xvfb and PulseAudio playing the demo signal (1 kHz sine at 0.5
# left, 250 Hz square at 0.3 right), stops them on exit, sets $b to the build
# tree and prints the machine.
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
. "$ONDULO_ROOT/scripts/servers.sh"

ensure_packages
ondulo_build "$ONDULO_BUILD_DIR" -DONDULO_TESTS=ON -DONDULO_BENCH=ON -DONDULO_SANITIZE= >/dev/null
start_private_servers
trap stop_private_servers EXIT
feed_signal sine 1000 square 250 remix 1v0.5 2v0.3

b="$ONDULO_ROOT/$ONDULO_BUILD_DIR"
echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores, Linux $(uname -r)"
