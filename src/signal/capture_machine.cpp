#include "signal/capture_machine.h"

namespace {

using S = CaptureState;
using E = CaptureEvent;

CaptureStep stay(CaptureState state) {
  CaptureStep step;
  step.next = state;
  return step;
}

CaptureStep go(CaptureState next, SoundStep call = SoundStep::kNone) {
  CaptureStep step;
  step.next = next;
  step.call = call;
  return step;
}

// Start from a settled state: the rings are cleared whatever follows; with no
// record to open Start says why and changes nothing else.
CaptureStep start_from(CaptureState state, const CaptureFacts& facts, CaptureState next, SoundStep call) {
  CaptureStep step = go(next, call);
  step.clear_rings = true;
  if (!facts.device_chosen) {
    step.next = state;
    step.call = SoundStep::kNone;
    step.box = facts.any_device ? CaptureBox::kNoDeviceChosen : CaptureBox::kNoInputDevice;
  }
  return step;
}

// The pending call returned or was given up.
CaptureStep finished(CaptureState next, StreamFate stream, CaptureBox box = CaptureBox::kNone) {
  CaptureStep step = go(next);
  step.stream = stream;
  step.box = box;
  return step;
}

// A Start that failed. A restart of a stream that ended by itself while it
// ran leaves the program stopped, so the status bar never claims a capture
// that is not there.
CaptureStep start_failed(CaptureState next, StreamFate stream, CaptureBox box, const CaptureFacts& facts) {
  CaptureStep step = finished(next, stream, box);
  if (facts.running_shown) step.shown = Shown::kStopped;
  return step;
}

// The events every state with a pending call handles alike: Start and Stop
// cannot come (their buttons are insensitive), a device change waits, the
// ending leaves the call to the worker, a late return needs nothing.
bool pending_common(CaptureEvent event, CaptureStep& step, CaptureState state) {
  switch (event) {
    case E::kStart:
    case E::kStop:
    case E::kLateReturn:
      step = stay(state);
      return true;
    case E::kDeviceChange:
      step = stay(state);
      step.defer_device_change = true;
      return true;
    case E::kWindowClose:
      step = go(S::kEnded, SoundStep::kGiveUp);
      return true;
    default:
      return false;
  }
}

CaptureStep opening(CaptureState state, CaptureEvent event, const CaptureFacts& facts) {
  if (event == E::kCallOk) {
    CaptureStep step = go(S::kStarting, SoundStep::kStart);
    step.stream = StreamFate::kTakeOpened;
    // A reopened stream at the rate it had keeps its time base.
    step.recompute_time_base = state == S::kOpening || facts.rate_changed;
    return step;
  }
  // Refused, or not answered in time: then a late open's stream is the
  // worker's to close.
  return start_failed(S::kClosed, StreamFate::kForget, CaptureBox::kOpen, facts);
}

CaptureStep starting(CaptureEvent event, const CaptureFacts& facts) {
  switch (event) {
    case E::kCallOk: {
      CaptureStep step = finished(S::kRunning, StreamFate::kKeep);
      step.shown = Shown::kRunning;
      return step;
    }
    case E::kCallFailed:
      // The stream stays open, stopped: the next Start opens it afresh.
      return start_failed(S::kOpen, StreamFate::kKeep, CaptureBox::kStart, facts);
    default:  // kBoundPassed: the worker closes the stream once the start returns
      return start_failed(S::kClosed, StreamFate::kForget, CaptureBox::kStart, facts);
  }
}

CaptureStep stopping(CaptureEvent event, const CaptureFacts& facts) {
  CaptureStep step;
  switch (event) {
    case E::kCallOk:
      step = finished(S::kOpen, StreamFate::kKeep);
      break;
    case E::kCallFailed:
      // Still running: the refresh goes on and the program says so. A stream
      // that had ended by itself (its server went away) is stopped all the
      // same: the stop's result is moot.
      if (facts.stream_active == 1) return finished(S::kRunning, StreamFate::kKeep, CaptureBox::kStop);
      step = finished(S::kOpen, StreamFate::kKeep);
      break;
    default:  // kBoundPassed: the server does not answer; the program stops all the same, then says so
      step = finished(S::kClosed, StreamFate::kForget, CaptureBox::kStop);
      break;
  }
  step.shown = Shown::kStopped;
  return step;
}

CaptureStep closing(CaptureEvent event) {
  switch (event) {
    case E::kCallOk: {
      CaptureStep step = finished(S::kClosed, StreamFate::kForget);
      step.name_device = true;
      return step;
    }
    case E::kCallFailed:
      // Laygit keeps the device whose stream is still open.
      return finished(S::kOpen, StreamFate::kKeep, CaptureBox::kClose);
    default:  // kBoundPassed: the worker finishes the close; as when it fails, Laygit stays
      return finished(S::kClosed, StreamFate::kForget, CaptureBox::kClose);
  }
}

}  // namespace

CaptureStep capture_transition(CaptureState state, CaptureEvent event, const CaptureFacts& facts) {
  CaptureStep step = stay(state);
  switch (state) {
    case S::kClosed:
      if (event == E::kStart) return start_from(state, facts, S::kOpening, SoundStep::kOpen);
      if (event == E::kDeviceChange) step.name_device = true;
      if (event == E::kWindowClose) step = go(S::kEnded);
      return step;

    case S::kOpen:
      // A stopped stream is started again as a fresh stream on the same
      // device and callback: starting an old stream whose sound server went
      // away while it was stopped (or came back since) never returns.
      if (event == E::kStart) return start_from(state, facts, S::kReopening, SoundStep::kReopen);
      if (event == E::kDeviceChange) step = go(S::kClosing, SoundStep::kClose);
      if (event == E::kWindowClose) step = go(S::kEnded, SoundStep::kEndStream);
      return step;

    case S::kRunning:
      if (event == E::kStart) {
        // Running (or the library cannot tell): the cleared rings are all a
        // second Start changes. A stream that ended by itself is restarted.
        if (facts.stream_active == 0) return start_from(state, facts, S::kReopening, SoundStep::kReopen);
        return start_from(state, facts, state, SoundStep::kNone);
      }
      if (event == E::kStop) step = go(S::kStopping, SoundStep::kStop);
      // The device list is locked while capture runs; a change made anyway
      // takes effect once capture has stopped.
      if (event == E::kDeviceChange) step.defer_device_change = true;
      if (event == E::kWindowClose) step = go(S::kEnded, SoundStep::kEndStream);
      return step;

    case S::kOpening:
    case S::kReopening:
      if (pending_common(event, step, state)) return step;
      return opening(state, event, facts);
    case S::kStarting:
      if (pending_common(event, step, state)) return step;
      return starting(event, facts);
    case S::kStopping:
      if (pending_common(event, step, state)) return step;
      return stopping(event, facts);
    case S::kClosing:
      if (pending_common(event, step, state)) return step;
      return closing(event);

    case S::kEnded:
      return step;
  }
  return step;
}

bool capture_state_settled(CaptureState state) {
  return state == S::kClosed || state == S::kOpen || state == S::kRunning || state == S::kEnded;
}

bool device_change_applies(CaptureState state) { return state == S::kClosed || state == S::kOpen; }

CaptureControls capture_controls(CaptureState state) {
  switch (state) {
    case S::kClosed:
    case S::kOpen:
      return {true, true, true};
    case S::kRunning:
      return {true, true, false};
    default:
      return {false, false, false};
  }
}

const char* capture_state_name(CaptureState state) {
  switch (state) {
    case S::kClosed:
      return "Closed";
    case S::kOpening:
      return "Opening";
    case S::kReopening:
      return "Reopening";
    case S::kOpen:
      return "Open";
    case S::kStarting:
      return "Starting";
    case S::kRunning:
      return "Running";
    case S::kStopping:
      return "Stopping";
    case S::kClosing:
      return "Closing";
    case S::kEnded:
      return "Ended";
  }
  return "?";
}

const char* capture_event_name(CaptureEvent event) {
  switch (event) {
    case E::kStart:
      return "Start";
    case E::kStop:
      return "Stop";
    case E::kDeviceChange:
      return "DeviceChange";
    case E::kWindowClose:
      return "WindowClose";
    case E::kCallOk:
      return "CallOk";
    case E::kCallFailed:
      return "CallFailed";
    case E::kBoundPassed:
      return "BoundPassed";
    case E::kLateReturn:
      return "LateReturn";
  }
  return "?";
}
