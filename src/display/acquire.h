// The time view's acquisition mode: the "Acquire" choice (CBAcquire), its
// Clear (BAcquireClear, and the Delete key), and what the chosen mode holds
// (signal/acquisition.h): the average, the envelope or the persistence
// layer the time view draws in place of the bare picture.
//
// Choosing another mode and Clear empty what is held; the frame driver
// clears it too when a picture comes with other settings than those before
// it, so a picture of mixed settings is never shown. Nothing here draws:
// the frame driver sees acquisition_generation() move and draws the screen
// again.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include "signal/acquisition.h"

// What the time view holds for the chosen mode.
Acquisition& time_acquisition();

// Empties what the mode holds: the next picture starts it anew.
void clear_acquisition();

// Moves on every choice and every clear: a screen drawn at another
// generation shows what is no longer held.
unsigned acquisition_generation();

// "changed" of CBAcquire.
void on_CBAcquire_changed(GtkComboBox* combobox, gpointer user_data);
// "clicked" of BAcquireClear.
void on_BAcquireClear_clicked(GtkButton* button, gpointer user_data);
