// Capture control and the sound device catalogue (GUI side).
//
// Everything here runs on the GTK main thread. The capture callbacks that a
// started stream runs on the audio thread are in capture/ring.h.
#pragma once

#include <gtk/gtk.h>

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
