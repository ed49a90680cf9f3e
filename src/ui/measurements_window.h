// Construction of the "Measurements" window (display/measurements_window.h
// drives it): hidden, its handlers connected, its names registered on it,
// and the main window's controls that change what is measured connected to
// the table's reset. Call once MainWin exists. GTK main thread only.
#pragma once

#include <gtk/gtk.h>

GtkWidget* create_MeasurementsWin();
