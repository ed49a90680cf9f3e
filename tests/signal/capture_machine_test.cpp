// Capture control's transition function as a table: every state against
// every event, with the next state and what the user sees (the box, the
// status bar, Laygit) and the call the step hands to the sound worker.
#include "signal/capture_machine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using S = CaptureState;
using E = CaptureEvent;
using C = SoundStep;
using F = StreamFate;
using B = CaptureBox;

// Facts of the moment: a device chosen, the stream runs, the status bar says
// stopped; and the variants a row may need.
enum class Moment { kUsual, kNoDevice, kNoneChosen, kStreamEnded, kRunningShown, kEndedAndShown, kNewRate };

CaptureFacts facts(Moment m) {
  CaptureFacts f;
  switch (m) {
    case Moment::kUsual:
      break;
    case Moment::kNoDevice:
      f.device_chosen = f.any_device = false;
      break;
    case Moment::kNoneChosen:
      f.device_chosen = false;
      break;
    case Moment::kStreamEnded:
      f.stream_active = 0;
      break;
    case Moment::kRunningShown:
      f.running_shown = true;
      break;
    case Moment::kEndedAndShown:
      f.stream_active = 0;
      f.running_shown = true;
      break;
    case Moment::kNewRate:
      f.rate_changed = true;
      break;
  }
  return f;
}

// Extra outcomes of a row.
enum : unsigned { kClear = 1, kTimeBase = 2, kName = 4, kDefer = 8 };

struct Row {
  S state;
  E event;
  Moment moment;
  S next;
  C call;
  F stream;
  Shown shown;
  B box;
  unsigned extra;
};

std::string describe(const Row& r) {
  return std::string(capture_state_name(r.state)) + " x " + capture_event_name(r.event) + " (moment " +
         std::to_string(static_cast<int>(r.moment)) + ")";
}

constexpr Moment U = Moment::kUsual;
constexpr Shown kSame = Shown::kUnchanged;

// Nothing happens: the state stays, nothing is shown.
Row nothing(S s, E e) { return {s, e, U, s, C::kNone, F::kUnchanged, kSame, B::kNone, 0}; }
// A state with a call pending: Start and Stop cannot come (their buttons are
// insensitive) and do nothing, a device change waits, the ending leaves the
// call to the worker, a late return of an earlier call needs nothing.
std::vector<Row> pending_rows(S s) {
  return {nothing(s, E::kStart),
          nothing(s, E::kStop),
          {s, E::kDeviceChange, U, s, C::kNone, F::kUnchanged, kSame, B::kNone, kDefer},
          {s, E::kWindowClose, U, S::kEnded, C::kGiveUp, F::kUnchanged, kSame, B::kNone, 0},
          nothing(s, E::kLateReturn)};
}

std::vector<Row> table() {
  std::vector<Row> t = {
      // Closed: no stream.
      {S::kClosed, E::kStart, U, S::kOpening, C::kOpen, F::kUnchanged, kSame, B::kNone, kClear},
      {S::kClosed, E::kStart, Moment::kNoDevice, S::kClosed, C::kNone, F::kUnchanged, kSame,
       B::kNoInputDevice, kClear},
      {S::kClosed, E::kStart, Moment::kNoneChosen, S::kClosed, C::kNone, F::kUnchanged, kSame,
       B::kNoDeviceChosen, kClear},
      nothing(S::kClosed, E::kStop),
      {S::kClosed, E::kDeviceChange, U, S::kClosed, C::kNone, F::kUnchanged, kSame, B::kNone, kName},
      {S::kClosed, E::kWindowClose, U, S::kEnded, C::kNone, F::kUnchanged, kSame, B::kNone, 0},
      nothing(S::kClosed, E::kCallOk),
      nothing(S::kClosed, E::kCallFailed),
      nothing(S::kClosed, E::kBoundPassed),
      nothing(S::kClosed, E::kLateReturn),

      // Opening: the first open of a device, at its highest rate.
      {S::kOpening, E::kCallOk, U, S::kStarting, C::kStart, F::kTakeOpened, kSame, B::kNone, kTimeBase},
      {S::kOpening, E::kCallFailed, U, S::kClosed, C::kNone, F::kForget, kSame, B::kOpen, 0},
      {S::kOpening, E::kBoundPassed, U, S::kClosed, C::kNone, F::kForget, kSame, B::kOpen, 0},

      // Reopening: a stopped stream replaced by a fresh one.
      {S::kReopening, E::kCallOk, U, S::kStarting, C::kStart, F::kTakeOpened, kSame, B::kNone, 0},
      // ... at another rate chosen meanwhile: the time base follows it.
      {S::kReopening, E::kCallOk, Moment::kNewRate, S::kStarting, C::kStart, F::kTakeOpened, kSame, B::kNone,
       kTimeBase},
      {S::kReopening, E::kCallFailed, U, S::kClosed, C::kNone, F::kForget, kSame, B::kOpen, 0},
      {S::kReopening, E::kBoundPassed, U, S::kClosed, C::kNone, F::kForget, kSame, B::kOpen, 0},
      // ... of a stream that ended by itself while it ran: the failure
      // leaves the program stopped.
      {S::kReopening, E::kCallFailed, Moment::kRunningShown, S::kClosed, C::kNone, F::kForget,
       Shown::kStopped, B::kOpen, 0},
      {S::kReopening, E::kBoundPassed, Moment::kRunningShown, S::kClosed, C::kNone, F::kForget,
       Shown::kStopped, B::kOpen, 0},

      // Open: stopped.
      {S::kOpen, E::kStart, U, S::kReopening, C::kReopen, F::kUnchanged, kSame, B::kNone, kClear},
      {S::kOpen, E::kStart, Moment::kNoneChosen, S::kOpen, C::kNone, F::kUnchanged, kSame, B::kNoDeviceChosen,
       kClear},
      nothing(S::kOpen, E::kStop),
      {S::kOpen, E::kDeviceChange, U, S::kClosing, C::kClose, F::kUnchanged, kSame, B::kNone, 0},
      {S::kOpen, E::kWindowClose, U, S::kEnded, C::kEndStream, F::kUnchanged, kSame, B::kNone, 0},
      nothing(S::kOpen, E::kCallOk),
      nothing(S::kOpen, E::kCallFailed),
      nothing(S::kOpen, E::kBoundPassed),
      nothing(S::kOpen, E::kLateReturn),

      // Starting.
      {S::kStarting, E::kCallOk, U, S::kRunning, C::kNone, F::kKeep, Shown::kRunning, B::kNone, 0},
      {S::kStarting, E::kCallFailed, U, S::kOpen, C::kNone, F::kKeep, kSame, B::kStart, 0},
      {S::kStarting, E::kBoundPassed, U, S::kClosed, C::kNone, F::kForget, kSame, B::kStart, 0},
      {S::kStarting, E::kCallFailed, Moment::kRunningShown, S::kOpen, C::kNone, F::kKeep, Shown::kStopped,
       B::kStart, 0},
      {S::kStarting, E::kBoundPassed, Moment::kRunningShown, S::kClosed, C::kNone, F::kForget,
       Shown::kStopped, B::kStart, 0},

      // Running.
      {S::kRunning, E::kStart, U, S::kRunning, C::kNone, F::kUnchanged, kSame, B::kNone, kClear},
      {S::kRunning, E::kStart, Moment::kEndedAndShown, S::kReopening, C::kReopen, F::kUnchanged, kSame,
       B::kNone, kClear},
      {S::kRunning, E::kStop, U, S::kStopping, C::kStop, F::kUnchanged, kSame, B::kNone, 0},
      {S::kRunning, E::kStop, Moment::kStreamEnded, S::kStopping, C::kStop, F::kUnchanged, kSame, B::kNone,
       0},
      {S::kRunning, E::kDeviceChange, U, S::kRunning, C::kNone, F::kUnchanged, kSame, B::kNone, kDefer},
      {S::kRunning, E::kWindowClose, U, S::kEnded, C::kEndStream, F::kUnchanged, kSame, B::kNone, 0},
      nothing(S::kRunning, E::kCallOk),
      nothing(S::kRunning, E::kCallFailed),
      nothing(S::kRunning, E::kBoundPassed),
      nothing(S::kRunning, E::kLateReturn),

      // Stopping.
      {S::kStopping, E::kCallOk, U, S::kOpen, C::kNone, F::kKeep, Shown::kStopped, B::kNone, 0},
      // The library refused: still running, the refresh goes on.
      {S::kStopping, E::kCallFailed, U, S::kRunning, C::kNone, F::kKeep, kSame, B::kStop, 0},
      // A stream that had ended by itself: the stop's result is moot.
      {S::kStopping, E::kCallFailed, Moment::kStreamEnded, S::kOpen, C::kNone, F::kKeep, Shown::kStopped,
       B::kNone, 0},
      // Not answered in time: stopped all the same, then the box.
      {S::kStopping, E::kBoundPassed, U, S::kClosed, C::kNone, F::kForget, Shown::kStopped, B::kStop, 0},

      // Closing (a device change with a stopped stream open).
      {S::kClosing, E::kCallOk, U, S::kClosed, C::kNone, F::kForget, kSame, B::kNone, kName},
      {S::kClosing, E::kCallFailed, U, S::kOpen, C::kNone, F::kKeep, kSame, B::kClose, 0},
      {S::kClosing, E::kBoundPassed, U, S::kClosed, C::kNone, F::kForget, kSame, B::kClose, 0},
  };
  for (S s : {S::kOpening, S::kReopening, S::kStarting, S::kStopping, S::kClosing})
    for (const Row& r : pending_rows(s)) t.push_back(r);
  // Ended: nothing more happens and nothing is shown.
  for (E e : {E::kStart, E::kStop, E::kDeviceChange, E::kWindowClose, E::kCallOk, E::kCallFailed,
              E::kBoundPassed, E::kLateReturn})
    t.push_back(nothing(S::kEnded, e));
  return t;
}

const S kStates[] = {S::kClosed,  S::kOpening,  S::kReopening, S::kOpen, S::kStarting,
                     S::kRunning, S::kStopping, S::kClosing,   S::kEnded};
const E kEvents[] = {E::kStart,  E::kStop,       E::kDeviceChange, E::kWindowClose,
                     E::kCallOk, E::kCallFailed, E::kBoundPassed,  E::kLateReturn};

TEST(CaptureMachine, EachStateAndEventGivesTheNextStateAndWhatTheUserSees) {
  for (const Row& r : table()) {
    const CaptureStep step = capture_transition(r.state, r.event, facts(r.moment));
    SCOPED_TRACE(describe(r));
    EXPECT_EQ(capture_state_name(step.next), std::string(capture_state_name(r.next)));
    EXPECT_EQ(step.call, r.call);
    EXPECT_EQ(step.stream, r.stream);
    EXPECT_EQ(step.shown, r.shown);
    EXPECT_EQ(step.box, r.box);
    EXPECT_EQ(step.clear_rings, (r.extra & kClear) != 0);
    EXPECT_EQ(step.recompute_time_base, (r.extra & kTimeBase) != 0);
    EXPECT_EQ(step.name_device, (r.extra & kName) != 0);
    EXPECT_EQ(step.defer_device_change, (r.extra & kDefer) != 0);
  }
}

// The table above leaves out no state and event: a newcomer can read every
// case from it.
TEST(CaptureMachine, TheTableCoversEveryStateAndEvent) {
  std::set<std::pair<S, E>> seen;
  for (const Row& r : table())
    if (r.moment == U) seen.insert({r.state, r.event});
  for (S s : kStates)
    for (E e : kEvents)
      EXPECT_TRUE(seen.count({s, e})) << capture_state_name(s) << " x " << capture_event_name(e);
}

// Whatever the facts: a step hands over a call exactly when it leads into a
// state with a call pending, a call ends only with a return or its bound,
// and a box never comes once the program ends.
TEST(CaptureMachine, APendingStateAlwaysHasItsCallAndTheEndingShowsNothing) {
  const Moment moments[] = {Moment::kUsual,       Moment::kNoDevice,     Moment::kNoneChosen,
                            Moment::kStreamEnded, Moment::kRunningShown, Moment::kEndedAndShown,
                            Moment::kNewRate};
  for (S s : kStates)
    for (E e : kEvents)
      for (Moment m : moments) {
        const CaptureStep step = capture_transition(s, e, facts(m));
        SCOPED_TRACE(std::string(capture_state_name(s)) + " x " + capture_event_name(e));
        const bool hands = step.call == C::kOpen || step.call == C::kReopen || step.call == C::kStart ||
                           step.call == C::kStop || step.call == C::kClose;
        const bool was_pending = !capture_state_settled(s);
        const bool ends_call = e == E::kCallOk || e == E::kCallFailed || e == E::kBoundPassed;
        const bool still_pending = was_pending && !ends_call && step.next == s;
        EXPECT_EQ(!capture_state_settled(step.next), hands || still_pending);
        if (step.next == S::kEnded) {
          EXPECT_EQ(step.box, B::kNone);
          EXPECT_EQ(step.shown, kSame);
        }
        if (was_pending && step.next == S::kEnded) {
          EXPECT_EQ(step.call, C::kGiveUp);
        }
      }
}

TEST(CaptureMachine, ControlsAreSensitiveBySettledState) {
  struct Case {
    S state;
    bool start, stop, device_list;
  } cases[] = {{S::kClosed, true, true, true},       {S::kOpen, true, true, true},
               {S::kRunning, true, true, false},     {S::kOpening, false, false, false},
               {S::kReopening, false, false, false}, {S::kStarting, false, false, false},
               {S::kStopping, false, false, false},  {S::kClosing, false, false, false}};
  for (const Case& c : cases) {
    const CaptureControls got = capture_controls(c.state);
    EXPECT_EQ(got.start, c.start) << capture_state_name(c.state);
    EXPECT_EQ(got.stop, c.stop) << capture_state_name(c.state);
    EXPECT_EQ(got.device_list, c.device_list) << capture_state_name(c.state);
  }
  EXPECT_TRUE(device_change_applies(S::kClosed));
  EXPECT_TRUE(device_change_applies(S::kOpen));
  EXPECT_FALSE(device_change_applies(S::kRunning));
}

}  // namespace
