// The "Measurements" window: the measurements table (signal/measurement_table.h)
// of the pictures shown since the last reset, one row per value with its
// current value, minimum, maximum, mean, standard deviation and count.
//
// Opened from the View menu's "Measurements" item (MMeasurements, after the
// menu's other items), closed at start-up and built the first time it
// opens (ui/measurements_window.h); closing it hides it and keeps its table. Widgets, registered on
// MeasurementsWin: MeasurementsBox, MeasurementsTraceLabel and CBMeasurementsTrace (the trace whose spectrum
// the distortion rows read: C1, C2 or Cf), MeasurementsScroll,
// MeasurementsView (a tree view of seven text columns) and MeasurementsReset.
//
// While the window is shown the frame driver hands it every picture it
// keeps (25 a second while pictures come; a window that is closed measures
// nothing), and each picture adds one to each row's count: a time or X-Y
// picture its traces' samples, a spectrum picture the chosen trace's bins.
// "Reset", another trace for the spectrum, and a change of what is
// measured (time base, volts per division, reference, view, a trace on or
// off, the math function, the spectrum's size, window or averaging) start
// the statistics over; a picture whose rows differ starts them over too.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "signal/measurement_table.h"
#include "signal/picture.h"

// Construction hands the window over (ui/measurements_window.h).
void attach_measurements_window(GtkWidget* window);
// MeasurementsWin (null before construction).
GtkWidget* measurements_window();

// True while the window is shown: only then are pictures measured, and
// saved files carry the table.
bool measurements_shown();
// The trace CBMeasurementsTrace names (kTraceC1 while nothing is chosen).
int measured_spectrum_trace();

// The frame driver's: `picture` is the last picture now (display/frame.h).
// Measured once while the window is shown.
void measurements_show(const Picture& picture);
// One picture's rows (measure_time_picture, measure_spectrum_picture):
// added to the table, which the window shows at once when its rows
// changed, else within a quarter of a second (four updates a second, as the
// read-out's).
void measurements_add_picture(const std::vector<MeasuredValue>& rows);
// Forgets every value; the window shows an empty table.
void measurements_reset();
const MeasurementTable& measurements_table();

// ---- handlers ----
// "delete_event" of MeasurementsWin: hides it.
gboolean on_MeasurementsWin_delete_event(GtkWidget* widget, GdkEvent* event, gpointer user_data);
// "clicked" of MeasurementsReset.
void on_MeasurementsReset_clicked(GtkButton* button, gpointer user_data);
// "changed" or "toggled" of a control that changes what is measured.
void on_measured_setting_changed(GtkWidget* widget, gpointer user_data);
