// Capture control and the sound device catalogue (GUI side).
//
// Everything here runs on the GTK main thread. The capture callbacks that a
// started stream runs on the audio thread are in capture/ring.h. Capture
// control is the state machine of signal/capture_machine.h: Start, Stop, a
// device change and the ending are its events, and so are the returns of the
// stream calls, which run on the sound worker (capture/sound_worker.h), and
// the bounds on them, timers of the main loop. No handler waits: each hands
// its call over and returns, and what follows the call is shown when its
// return (or its bound) comes.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <optional>

#include "signal/capture_machine.h"
#include "signal/device_record.h"

// Start: clear the rings, open the stream (afresh when it was stopped),
// start it, start the refresh, update the status bar. Failures go to hata
// (-27, -28). Returns at once; the rest follows the calls' returns.
void baslat();
// Stop: stop a running stream (not close it), let the refresh end. -29.
// Returns at once, as Start does.
void durdur();

// Whether capture runs: from a successful Start until Stop, a device change
// or the end.
bool capture_is_running();
// The rate of the sound server that the stream last opened goes through
// (server_rate_of its device, capture/rate_choice.h): a stream at another
// rate is resampled by the server. None for a card. GTK main thread.
std::optional<int> stream_server_rate();

void on_Bbasla_clicked(GtkButton* button, gpointer user_data);
void on_Bdur_clicked(GtkButton* button, gpointer user_data);
// Device change: closes a (stopped) open stream, names the device in Laygit.
// While a call is pending or capture runs, it waits for a state in which it
// takes effect.
void on_CBAygitlar_changed(GtkComboBox* combobox, gpointer user_data);

// The state of capture control.
CaptureState capture_state();
// A call is pending, or capture control shows a box: what the user did last
// has not all been shown yet. Tests run the main loop until this is false.
bool capture_busy();

// Start-up step 15: start the sound library and catalogue the input devices
// into psInputDevs, TVAygitlar, CBAygitlar and Laygit. Ends the process with
// status 1 when the catalogue cannot be allocated.
void build_device_catalogue();
// The ending (window close and shut-down): sets bDurdur, hands a running
// stream's stop and any open stream's close to the worker and leaves a
// pending call to it, ignoring every result. From here on the handlers do
// nothing and nothing is shown; the ending's bound starts.
void close_stream_at_exit();
// Shuts the sound library down once the ending's calls are done, all within
// the ending's bound, waiting without the main loop. After the main loop,
// after close_stream_at_exit. False when a call into the library is still
// pending: the library and its thread must then be left to the end of the
// process.
bool shutdown_sound_library();
// Frees psInputDevs. After shutdown_sound_library.
void free_device_catalogue();

// How long a call into the sound library may take before capture control
// gives it up (milliseconds). Open and start: Start's usual box (-27, -28);
// stop: the program stops and says -29; close on a device change: -30. The
// ending (window close and shut-down together) waits at most `ending_ms` in
// all. Stop, close and the ending take 2 s so that the box, or
// the end of the process, comes within 3 s also on a loaded machine.
struct SoundWaitLimits {
  int open_ms, start_ms, stop_ms, close_ms, ending_ms;
};
constexpr SoundWaitLimits kSoundWaitLimits = {5000, 5000, 2000, 2000, 2000};
// Installs `limits` (which must outlive their use), or the defaults for null.
void use_sound_wait_limits(const SoundWaitLimits* limits);

// The record of the active CBAygitlar entry, or null when no entry is active
// (no usable device, or the default input was not among them).
const InputDev* selected_device_record();

// Capture control's links to the display, which lies above it: Start
// recomputes the time base when it opens a stream and starts the 40 ms
// refresh. Start-up installs the display's functions as the defaults
// (set_default_display_links); until then both links do nothing. Tests may
// wrap them to count the calls. GTK main thread.
struct DisplayLinks {
  void (*recompute_time_base)();
  void (*start_refresh)();
};

// Makes `links` the defaults (copied).
void set_default_display_links(const DisplayLinks& links);
// Installs `links` (which must outlive their use), or the defaults for null.
void use_display_links(const DisplayLinks* links);
// The defaults.
const DisplayLinks& default_display_links();

// Test seam: the allocator of the device catalogue psInputDevs (calloc by
// default); a null result ends the run with the out-of-memory message.
extern void* (*catalogue_calloc)(size_t count, size_t size);
