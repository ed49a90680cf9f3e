// The sound library's calls that can wait for the sound server (open, start,
// stop, close, terminate) run on a thread of their own, one at a time, in the
// order they were handed over. The GTK main thread waits for each with a
// bound and keeps iterating the default main context meanwhile, so the window
// goes on redrawing and answering however long the server takes.
//
// A call that is given up (its wait ran out, or the program is ending) is left
// to the worker: a call not yet begun is dropped, one that returns later is
// cleaned up, and either way the worker closes the stream the call concerned
// (the stream a late open gave, the stream a start or stop was for) before it
// runs the next call. So nothing is leaked, no two streams ever run at once,
// and nothing the user sees changes when the call finally returns. A close
// handed over is always carried out.
//
// The worker only makes library calls through sound_api(); it never touches
// the rings or the scope state.
#pragma once

#include <portaudio.h>

enum class SoundCall { kOpen, kStart, kStop, kClose, kTerminate };

struct SoundRequest {
  SoundCall call = SoundCall::kClose;
  PaStream* stream = nullptr;  // start, stop, close
  // open: an input-only stream with these parameters.
  PaStreamParameters input{};
  double rate = 0;
  unsigned long frames_per_buffer = 0;
  PaStreamCallback* callback = nullptr;
};

struct SoundReply {
  // False when the wait was given up: the call belongs to the worker now.
  bool returned = false;
  PaError result = paNoError;
  PaStream* opened = nullptr;  // open, on success
};

// Who is waiting. A handler's wait also ends, given up, as soon as the
// program starts to end; the waits of the ending itself keep their bound.
enum class SoundWaiter { kHandler, kEnding };

// Hands `request` to the worker and waits at most `wait_ms` for it, iterating
// the default main context. GTK main thread.
SoundReply call_sound_library(const SoundRequest& request, int wait_ms, SoundWaiter waiter);
// Hands a close of `stream` to the worker without waiting for it. GTK main
// thread.
void close_stream_later(PaStream* stream);

// True while the GTK main thread waits for a call (handlers that would make
// another one run from inside that wait).
bool sound_wait_in_progress();

// The program is ending: handlers' waits end at once, given up. GTK main
// thread.
void end_sound_waits();
bool sound_waits_ended();

// Waits at most `wait_ms`, without iterating the main loop, until every call
// handed over (and its clean-up) is done. True when the worker is idle.
bool sound_worker_idle_within(int wait_ms);
// Ends the worker thread if it is idle; when a call is still pending the
// thread is left to the end of the process and false is returned. GTK main
// thread, after the last call.
bool stop_sound_worker();
