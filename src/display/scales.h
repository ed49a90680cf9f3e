// Time base and vertical scaling.
//
// The time-base selector says how many samples span the 300 columns of the
// screen; the volts-per-division selectors give each trace its pixels per
// volt; the reference voltage says how many volts a full-scale sample (1.0)
// stands for. The handlers write the scope state that the next refresh tick
// reads; nothing is redrawn by them.
//
// The tables are plain computation (signal/scale_tables.h); the handlers run
// on the GTK main thread.
#pragma once

#include <gtk/gtk.h>

#include "signal/scale_tables.h"

// Start-up: volts/div, reference voltage, time base.
void set_initial_scales();

// Also called by capture's Start (through start-up's link) right after it
// has opened a stream.
void on_CBZolcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_CBK1olcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_CBK2olcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_CBKFolcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_sbRefVolt_value_changed(GtkSpinButton* spinbutton, gpointer user_data);
