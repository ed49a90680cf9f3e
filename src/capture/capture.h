// Capture control and the sound device catalogue (GUI side).
//
// Everything here runs on the GTK main thread. The capture callbacks that a
// started stream runs on the audio thread are in capture/ring.h.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>

#include "core/device_record.h"

// Start: clear the rings, open the stream on first use, start it, start the
// refresh, update the status bar. Failures go to hata (-27, -28).
void baslat();
// Stop: stop a running stream (not close it), let the refresh end. -29.
void durdur();

void on_Bbasla_clicked(GtkButton* button, gpointer user_data);
void on_Bdur_clicked(GtkButton* button, gpointer user_data);
// Device change: closes a (stopped) open stream, names the device in Laygit.
void on_CBAygitlar_changed(GtkComboBox* combobox, gpointer user_data);

// Start-up step 15: start the sound library and catalogue the input devices
// into psInputDevs, TVAygitlar, CBAygitlar and Laygit. Ends the process with
// status 1 when the catalogue cannot be allocated.
void build_device_catalogue();
// Stops a running stream (setting bDurdur) and closes any open stream,
// ignoring the results. Window close and shut-down.
void close_stream_at_exit();
// Shuts the sound library down. After the main loop, after close_stream_at_exit.
void shutdown_sound_library();
// Frees psInputDevs. After shutdown_sound_library.
void free_device_catalogue();

// Frames the capture stream asks for per callback.
constexpr unsigned long kFramesPerBuffer = 1000;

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
