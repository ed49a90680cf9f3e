// Start-up, main loop and shut-down. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// Start-up steps 1 to 16: paths, catalogue binding, GTK, rings, windows,
// drawing resources, initial values, sound devices, scales. Ends the process
// with status 1 when the rings or the device catalogue cannot be allocated.
void ondulo_startup(int* argc, char*** argv);
// Shut-down after the main loop: close any open stream, shut the sound
// library down, free the catalogue, the rings and the paths.
void ondulo_shutdown();
// The whole run: start-up, main loop, shut-down. Returns the exit status.
int ondulo_main(int argc, char** argv);

// Prints "Hafızada yeterli boş alan yok." (in the locale's character set, no
// line end) on standard output and ends the process with status 1.
[[noreturn]] void exit_out_of_memory();

// "delete_event" of MainWin: stops and closes the stream, releases the
// drawing resources, returns FALSE so the window is destroyed.
gboolean on_MainWin_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);

// The installation directory for a program at `exe_path`: the parent of the
// folder that holds it. Newly allocated.
gchar* installation_dir_for(const gchar* exe_path);
// The installation directory of the running process. Newly allocated.
gchar* find_installation_directory();
