// Start-up, main loop and shut-down. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// Start-up steps 1 to 16: paths, catalogue binding, GTK, rings, windows,
// drawing resources, initial values, sound devices, scales. Ends the process
// with status 1 when the rings or the device catalogue cannot be allocated.
void ondulo_startup(int* argc, char*** argv);
// Shut-down after the main loop: close any open stream, shut the sound
// library down, free the catalogue, the rings and the paths. False when a call
// into the sound library was still pending after the shut-down's bound: the
// rings are then kept (a stream may still write into them) and the process
// must end without its exit handlers.
bool ondulo_shutdown();
// The whole run: start-up, main loop, shut-down. Returns the exit status.
int ondulo_main(int argc, char** argv);
