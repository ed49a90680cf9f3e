// The spectrum view: on each refresh tick, for each trace that is on (C1,
// C2, Cf), the power spectrum of its newest N samples behind the write index
// the tick loaded (frequency_analysis.h), averaged as the settings say, drawn
// on the active background in the trace's colour and points/lines mode, with
// its highest peak in the read-out rows at most four times a second. No
// trigger: the trigger settings stay for the time view.
//
// Settings, from the tick's settings value (display/settings.h), which
// follows the combo boxes in frameSpectrum: CBSpectrumPoints,
// CBSpectrumWindow, CBSpectrumAxis, CBSpectrumAveraging, CBSpectrumTop. A change of the transform size,
// window, averaging, rate, reference or of what a trace is made of starts its average over.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include "display/screen_view.h"

// The spectrum view (its pictures have no trigger: free-running). Its
// Picture carries the spectra, which stay valid until the next tick of the
// view.
ScreenView& spectrum_view();

// The averages start over (the view was chosen again, capture restarted).
void restart_spectrum();

// "changed" of the five settings: the screen follows at once when the
// refresh is not running.
void on_spectrum_setting_changed(GtkComboBox* combobox, gpointer user_data);
