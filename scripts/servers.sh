# Private X and sound servers for tests and benchmarks. Source it.
#
# start_private_servers starts an Xvfb on a free display and a PulseAudio
# server with the null sink "scope" (its monitor is the default source), each
# reached only through this shell's DISPLAY, XDG_RUNTIME_DIR, HOME and
# PULSE_SERVER. The user's own display and sound server are never touched.
# stop_private_servers stops them and everything started with them.
#
# The sound server listens on one socket more for each test that may run at
# the same time (ONDULO_PULSE_SLOTS is the sockets' common prefix; a test
# process claims a free one, tests/support/sound_server.h). The server keeps
# only five connections waiting on a socket, and the sound library fails at
# once on a full queue; one program's start-up alone opens about thirty
# connections one after the other, so many test programs starting together
# on one socket lose devices or fail to open their stream.

ONDULO_PRIV=""
ONDULO_PIDS=()
ONDULO_XVFB_PID=""   # for the benchmarks, which measure the X server too
# The null sink of the private sound server; its monitor is the default source.
ONDULO_SINK=${ONDULO_SINK:-scope}

# make_private_folder [STEM]: a fresh folder /tmp/STEM.XXXXXX, only for this
# user, as ONDULO_PRIV; everything the servers keep goes in it.
make_private_folder() {
  ONDULO_PRIV=$(mktemp -d "/tmp/${1:-ondulo-priv}.XXXXXX")
  chmod 700 "$ONDULO_PRIV"
}

start_private_xvfb() {
  local dfile="$ONDULO_PRIV/display"
  : >"$dfile"
  Xvfb -displayfd 3 -screen 0 "${ONDULO_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$dfile" 2>"$ONDULO_PRIV/xvfb.log" &
  ONDULO_XVFB_PID=$!
  ONDULO_PIDS+=($!)
  local i
  for i in $(seq 100); do [ -s "$dfile" ] && break; sleep 0.1; done
  [ -s "$dfile" ] || { echo "Xvfb did not start" >&2; cat "$ONDULO_PRIV/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(tr -d '\n' <"$dfile")"
  unset XAUTHORITY WAYLAND_DISPLAY
}

# start_private_pulse: a PulseAudio server with the null sink ONDULO_SINK,
# reachable only through the PULSE_SERVER (and XDG_RUNTIME_DIR,
# PULSE_RUNTIME_PATH, PULSE_STATE_PATH, PULSE_COOKIE) exported here; socket,
# state, log and the clients' cookie live in ONDULO_PRIV. It takes anonymous
# clients.
start_private_pulse() {
  export XDG_RUNTIME_DIR="$ONDULO_PRIV/run"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
  export PULSE_STATE_PATH="$ONDULO_PRIV/pulse-state"
  # The clients' cookie stays here too: with none named, a client writes one
  # into the home folder.
  export PULSE_COOKIE="$ONDULO_PRIV/pulse-cookie"
  export ONDULO_PULSE_SLOTS="$XDG_RUNTIME_DIR/pulse/slot-"
  local slots=() k
  for k in $(seq 0 $((2 * $(nproc) - 1))); do
    slots+=(-L "module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=$ONDULO_PULSE_SLOTS$k")
  done
  # Kept off the session bus and the display: without a bus address D-Bus
  # would try to autolaunch a bus daemon through the X server.
  env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=disabled: \
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
    --log-target=file:"$ONDULO_PRIV/pulse.log" \
    -L "module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0" "${slots[@]}" \
    -L "module-null-sink sink_name=$ONDULO_SINK rate=48000 channels=2" 2>>"$ONDULO_PRIV/pulse.log"
  local i
  for i in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1 || { echo "PulseAudio did not start" >&2; cat "$ONDULO_PRIV/pulse.log" >&2; return 1; }
  pactl set-default-source "$ONDULO_SINK.monitor" >/dev/null
}

# feed_signal SOX_SYNTH_ARGS...: plays `sox ... synth <args>` into the sink
# ONDULO_SINK in the background, stereo at 48000 per second, and returns once
# the signal is at the sink's monitor.
#
# Half a second of buffer in the server: a feeder that misses its turn on a
# busy machine for less than that leaves no gap in the signal. The feeder's
# messages (ONDULO_FEEDER_LOG) say "Stream underrun." each time the buffer
# ran dry all the same, which is how tests tell a gap in the signal from a
# fault of the program (tests/support/sound_server.h).
#
# Without dither (-D): every period of a tone whose period is a whole number
# of samples is then the same samples, so frames captured at the sink's own
# rate (no resampling) are bit for bit alike, as the steady-screen test wants.
feed_signal() {
  export ONDULO_FEEDER_LOG="$ONDULO_PRIV/feeder.log"
  : >"$ONDULO_FEEDER_LOG"
  (sox -q -D -n -r 48000 -c 2 -t raw -e signed -b 16 - synth "$@" |
    pacat --playback -d "$ONDULO_SINK" --format=s16le --rate=48000 --channels=2 --latency-msec=500 \
      --verbose 2>>"$ONDULO_FEEDER_LOG") &
  ONDULO_PIDS+=($!)
  wait_for_signal_at_source
}

# peak_at_source CHANNEL: the peak (0..1) of 0.2 s recorded from the sink's
# monitor on that channel (1 left, 2 right); nothing when there is none.
# Succeeds always: the recorder ends on a broken pipe, which would end a
# caller under `set -e -o pipefail`.
peak_at_source() {
  { timeout 10 parec -d "$ONDULO_SINK.monitor" --format=s16le --rate=48000 --channels=2 --raw 2>/dev/null |
    head -c 38400 | sox -t raw -r 48000 -e signed -b 16 -c 2 - -n remix "$1" stat 2>&1 |
    awk '/^Maximum amplitude/ {print $3}'; } || true
}

# Waits (up to 20 s) until both channels of the monitor carry a signal.
wait_for_signal_at_source() {
  local i left right
  for i in $(seq 40); do
    left=$(peak_at_source 1) right=$(peak_at_source 2)
    awk -v l="${left:-0}" -v r="${right:-0}" 'BEGIN { exit !(l > 0.2 && r > 0.2) }' && return 0
    sleep 0.3
  done
  echo "The test signal does not reach the sound server's monitor (peaks ${left:-none} and ${right:-none})" >&2
  return 1
}

start_private_servers() {
  make_private_folder
  export HOME="$ONDULO_PRIV/home"
  mkdir -p "$HOME"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  # The folders a user's home has. Without them GTK warns about its
  # recently-used list, and its file chooser, creating gtk-2.0 while a window
  # closes, leaks the folder's name (a leak report in the sanitizer run).
  mkdir -p "$XDG_CONFIG_HOME/gtk-2.0" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  start_private_xvfb
  start_private_pulse
}

stop_private_servers() {
  [ -n "$ONDULO_PRIV" ] || return 0
  local pid
  # Feeders and Xvfb first, so no client complains about a vanished server.
  for pid in "${ONDULO_PIDS[@]}"; do
    pkill -TERM -P "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${ONDULO_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  pulseaudio --kill >/dev/null 2>&1 || true
  # A pulseaudio that ignored --kill would keep the runtime folder busy.
  pid=$(cat "$ONDULO_PRIV/run/pulse/pid" 2>/dev/null || true)
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$ONDULO_PRIV"
  ONDULO_PRIV=""
  ONDULO_PIDS=()
}
