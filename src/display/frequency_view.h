// The spectrum view: on each refresh tick, for each trace that is on (C1,
// C2, Cf), the power spectrum of its newest N samples behind the write index
// the tick loaded (frequency_analysis.h), averaged as the settings say, drawn
// on the active background in the trace's colour and points/lines mode, with
// its highest peak in the read-out rows at most four times a second. No
// trigger: the trigger settings stay for the time view.
//
// Settings, read from their combo boxes in frameSpectrum on every tick:
// CBSpectrumPoints, CBSpectrumWindow, CBSpectrumAxis, CBSpectrumAveraging,
// CBSpectrumTop. A change of the transform size, window, averaging, rate,
// reference or of what a trace is made of starts its average over.
//
// GTK main thread only.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>

#include "signal/frequency_picture.h"

// The last spectrum drawn (valid false before the first).
const SpectrumPicture& last_spectrum();

// The settings as the combo boxes hold them.
SpectrumSettings spectrum_settings();

// The tick in the spectrum view: `write_index` is the one acquire load of the
// ring's write index.
void refresh_spectrum(int32_t write_index);
// The averages start over (the view was chosen again, capture restarted).
void restart_spectrum();

// "changed" of the five settings: the screen follows at once when the
// refresh is not running.
void on_spectrum_setting_changed(GtkComboBox* combobox, gpointer user_data);
