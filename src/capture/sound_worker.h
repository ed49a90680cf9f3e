// The sound library's calls that can wait for the sound server (open, start,
// stop, close, terminate) run on a thread of their own, one at a time, in the
// order they were handed over. Nobody waits for them: the GTK main thread
// hands a call over and goes on, and the call's return comes back to it as a
// call of the function given with it, from an idle source of the default
// main context. So the window goes on redrawing and answering however long
// the server takes, and no handler is ever re-entered from inside a wait.
//
// A call that is given up (its bound passed, or the program is ending) is
// left to the worker: a call not yet begun is dropped, one that returns later
// is cleaned up, and either way the stream the call concerned (the stream a
// late open gave, the stream a start or stop was for) is closed before the
// next call runs. So nothing is leaked, no two streams ever run at once, and
// nothing the user sees changes when the call finally returns. A close handed
// over is always carried out, and so is any call handed over with nobody to
// tell of its return.
//
// The worker only makes library calls through sound_api(); it never touches
// the rings, the scope state or the toolkit.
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
  PaError result = paNoError;
  PaStream* opened = nullptr;  // open, on success
};

// Names one call handed over; never 0.
using SoundTicket = unsigned long;

// Told, on the GTK main thread, that the call `ticket` has returned with
// `reply`. Also told of a call that was given up, once it returned and the
// worker cleaned up after it (its stream is closed then, whatever the reply
// says).
using SoundReturned = void (*)(SoundTicket ticket, const SoundReply& reply);

// Hands `request` to the worker; `returned` (or nobody, when null) is told
// of its return. GTK main thread.
SoundTicket hand_to_worker(const SoundRequest& request, SoundReturned returned);
// The call's bound passed: gives it up unless it has returned already (its
// return is then on its way to the main thread, and false is returned). GTK
// main thread.
bool give_up_call(SoundTicket ticket);
// The program ends: the call and its stream are the worker's from now on,
// whether or not it has returned (a stream it gave or was for is closed).
// GTK main thread.
void abandon_call(SoundTicket ticket);
// Hands a close of `stream` to the worker, with nobody to tell. GTK main
// thread.
void close_stream_later(PaStream* stream);

// Waits at most `wait_ms`, without iterating the main loop, until every call
// handed over (and its clean-up) is done. True when the worker is idle.
bool sound_worker_idle_within(int wait_ms);
// Ends the worker thread if it is idle; when a call is still pending the
// thread is left to the end of the process and false is returned. GTK main
// thread, after the last call.
bool stop_sound_worker();
