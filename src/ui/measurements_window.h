// Construction of the "Measurements" window (display/measurements_window.h
// drives it): hidden, its handlers connected, its names registered on it,
// and the main window's controls that change what is measured connected to
// the table's reset. The window is built the first time the View menu's
// item opens it: a start-up without it has nothing more than before.
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

// Start-up, once MainWin exists: MMeasurements opens the window.
void connect_measurements_item();
// Builds the window (once; hidden).
GtkWidget* create_MeasurementsWin();
// "activate" of MMeasurements: builds the window if it is not yet, shows it
// and raises it.
void on_MMeasurements_activate(GtkMenuItem* item, gpointer user_data);
