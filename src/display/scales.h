// Time base and vertical scaling.
//
// The time-base selector says how many samples span the 300 columns of the
// screen; the volts-per-division selectors give each trace its pixels per
// volt; the reference voltage says how many volts a full-scale sample (1.0)
// stands for. The handlers write the scope state that the next refresh tick
// reads; nothing is redrawn by them.
//
// The pure functions here call no GTK; the handlers run on the GTK main thread.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

constexpr int kTimeBaseEntries = 13;
constexpr int kVoltsEntries = 5;

// Screen span in milliseconds (ten divisions) of time-base entry `index`;
// false for an index outside 0..12.
bool time_base_span_ms(int index, double* span_ms);

struct TimeBase {
  int32_t samples;          // iOrnSayisi: N across the screen
  float pixels_per_sample;  // fPixDivSampleNum: 300 / N (0 while N is 0)
  float samples_per_pixel;  // fSampleNumDivPix: N / 300
};

// The time base of entry `index` at `sample_rate`; false (and *out untouched)
// for an index outside 0..12. N is truncated toward zero from the double
// product; both ratios are formed in double and stored as floats.
bool compute_time_base(double sample_rate, int index, TimeBase* out);

// Pixels per volt of volts-per-division entry `index` (0 "20 V/Div" .. 4
// "1 V/Div"); false for an index outside 0..4.
bool volts_scale(int index, float* pixels_per_volt);

// Start-up: volts/div, reference voltage, time base.
void set_initial_scales();

// Also called by capture's Start (through start-up's link) right after it
// has opened a stream.
void on_CBZolcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_CBK1olcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_CBK2olcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_CBKFolcek_changed(GtkComboBox* combobox, gpointer user_data);
void on_sbRefVolt_value_changed(GtkSpinButton* spinbutton, gpointer user_data);
