// The time-base and volts-per-division tables, as plain computation.
//
// The time-base selector says how many samples span the 300 columns of the
// screen; the volts-per-division selectors give each trace its pixels per
// volt. Any thread; display/scales.h applies them to the scope state.
#pragma once

#include <cstdint>

constexpr int kTimeBaseEntries = 13;
constexpr int kVoltsEntries = 11;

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

// The same N spread over `columns` trace columns (a screen of another size):
// Shrink while N <= columns. The trigger keeps the 300-column time base, so
// every size shows the same samples.
TimeBase time_base_on_columns(int32_t n, int columns);

// Pixels per volt of volts-per-division entry `index` (0 "20 V/Div" .. 4
// "1 V/Div", then 5 "500 mV/Div" .. 10 "10 mV/Div"); false for an index
// outside 0..10.
bool volts_scale(int index, float* pixels_per_volt);
