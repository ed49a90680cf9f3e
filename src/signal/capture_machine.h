// Capture control as one state machine: the states of the capture stream,
// the events that move it, and the one transition function that says, for a
// state and an event, the next state and everything that follows from it
// (the sound call to hand over, the stream's fate, what the window shows, the
// box). Plain values only: no toolkit, no sound library; capture/capture.cpp
// carries the steps out and turns the sound worker's replies and the bounds'
// timers into events.
//
// At most one sound call is pending at a time: it is pending exactly in the
// states Opening, Reopening, Starting, Stopping and Closing, and the controls
// that would make another one (Start, Stop, the device list) are insensitive
// there. A state is settled when no call is pending.
//
//   state      stream held                  Start Stop device list
//   Closed     none                           on   on   on
//   Opening    an open is pending             off  off  off
//   Reopening  the stopped stream is handed   off  off  off
//              to be closed, an open pending
//   Open       open, stopped                  on   on   on
//   Starting   a start is pending             off  off  off
//   Running    open, running                  on   on   off
//   Stopping   a stop is pending              off  off  off
//   Closing    a close is pending             off  off  off
//   Ended      the program ends: the stream   (left alone: the window
//              is the worker's to stop and     may be gone)
//              close; nothing is shown
//
// Pure: any thread, though capture control (capture/capture.h) calls it on the
// GTK main thread.
#pragma once

enum class CaptureState {
  kClosed,
  kOpening,
  kReopening,
  kOpen,
  kStarting,
  kRunning,
  kStopping,
  kClosing,
  kEnded
};

enum class CaptureEvent {
  kStart,         // Start pressed
  kStop,          // Stop pressed
  kDeviceChange,  // another entry of the device list chosen
  kWindowClose,   // the program ends (window closed, Quit, shut-down)
  kCallOk,        // the pending call returned and succeeded
  kCallFailed,    // the pending call returned and failed
  kBoundPassed,   // the pending call did not return within its bound: it is the worker's now
  kLateReturn,    // a call given up earlier returned (the worker has cleaned up after it)
};

// What capture control knows at the moment of the event, beyond the state.
struct CaptureFacts {
  bool device_chosen = true;  // a catalogue record belongs to the active entry of the device list
  bool any_device = true;     // the catalogue lists at least one input device
  // The sound library's answer on whether the stream runs: 1 runs, 0 stopped,
  // negative when it cannot tell. Start and Stop ask it of the stream held,
  // a failed call of the stream it was on.
  int stream_active = 1;
  // The reopen that returned opened at another rate than the stream before it.
  bool rate_changed = false;
  // The status bar says capture runs (Running, Stopping, and a restart of a
  // stream that ended by itself while it ran).
  bool running_shown = false;
};

// The sound call a step hands to the worker.
enum class SoundStep {
  kNone,
  kOpen,       // open a fresh stream on the chosen device, at the chosen rate
  kReopen,     // hand the stream held over to be closed, open a fresh one at the rate chosen now
  kStart,      // start the stream held
  kStop,       // stop the stream held
  kClose,      // close the stream held
  kGiveUp,     // the pending call and its stream are the worker's from now on
  kEndStream,  // the worker stops (when it runs) and closes the stream held; nobody waits
};

// What becomes of the stream a finished call was on.
enum class StreamFate {
  kUnchanged,   // no call finished
  kTakeOpened,  // the open gave a stream: it is the one held now
  kKeep,        // the stream is held again
  kForget,      // closed, or the worker's to close: none is held
};

// What the status bar shows afterwards.
enum class Shown {
  kUnchanged,
  kRunning,  // "Calisiyor.", channels, rate; the refresh starts; the device list is locked
  kStopped,  // "Hazir.", "0", "0,00"; the refresh ends at its next tick
};

// The box a step ends with.
enum class CaptureBox { kNone, kOpen, kStart, kStop, kClose, kNoInputDevice, kNoDeviceChosen };

struct CaptureStep {
  CaptureState next = CaptureState::kClosed;
  SoundStep call = SoundStep::kNone;
  StreamFate stream = StreamFate::kUnchanged;
  bool clear_rings = false;          // Start: the rings are cleared first
  bool recompute_time_base = false;  // a fresh stream at a new rate is open (its time base follows)
  Shown shown = Shown::kUnchanged;
  bool name_device = false;            // Laygit names the chosen device
  bool defer_device_change = false;    // the change takes effect once the state is Closed or Open
  CaptureBox box = CaptureBox::kNone;  // shown last, after every other outcome
};

CaptureStep capture_transition(CaptureState state, CaptureEvent event, const CaptureFacts& facts);

// No call is pending (Closed, Open, Running) or the program ends.
bool capture_state_settled(CaptureState state);
// A device change takes effect in this state (Closed, Open); in the others it
// waits for one of them.
bool device_change_applies(CaptureState state);

// Which controls are sensitive in `state`.
struct CaptureControls {
  bool start, stop, device_list;
};
CaptureControls capture_controls(CaptureState state);

// "Closed", "Opening", ...: for test messages and the developers' table.
const char* capture_state_name(CaptureState state);
const char* capture_event_name(CaptureEvent event);
