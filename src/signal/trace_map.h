// Trace mapping and the math channel, as plain computation.
//
// A window of ring samples becomes the points of a trace: each sample value
// maps to a row through the reference voltage, the trace's pixels per volt
// and its position, and each sample offset to a column through the time base.
//   - Shrink (N <= 300): every sample is drawn, column 20 + trunc(i * 300/N).
//   - Expand (N > 300): one sample per column; column c shows offset
//     trunc((c - 1) * N/300), so columns 20 and 21 both show the first sample.
// On a screen of another size (geometry.h) the same rules hold with its
// trace columns for 300, its left edge for 20 and its zero row for 151; the
// row offsets of the 300 screen (pixels per volt, position) grow with it.
//
// No GTK here: thread-agnostic; tests and benchmarks call it directly.
// plot.h draws the points.
#pragma once

#include <cmath>
#include <cstdint>

#include "signal/geometry.h"
#include "signal/ring_cell.h"

struct TracePoint {
  int x;
  int y;
};

// The points of one trace, in drawing order. In lines mode consecutive points
// are joined, so count points make count - 1 lines. Room for the largest
// screen's columns.
struct TracePath {
  int count = 0;
  TracePoint points[kMaxTraceColumns];
};

// What turns a sample value into a row.
struct RowScale {
  float reference_volts;  // ksayiV
  float pixels_per_volt;  // ksayiD1, ksayiD2 or ksayiDf
  int16_t position;       // k1ypoz, k2ypoz or kfypoz
};

// 151 - (v * ksayiV) * scale - position in double precision, truncated
// toward zero. Rows far outside the screen are held at +/-16384 first so that
// no value (not even a NaN or an infinity) overflows the conversion or the
// X server's 16-bit coordinates; every row outside 0..300 is clipped anyway.
// At another size both offsets are multiplied by the geometry's scale (1 at
// 300, which changes no bit).
inline int trace_row(float v, const RowScale& s, const ScreenGeometry& g = kStartScreen) {
  const double k = g.scale();
  double y = g.zero_row() - ((static_cast<double>(v) * s.reference_volts) * s.pixels_per_volt) * k -
             static_cast<double>(s.position) * k;
  y = std::fmin(std::fmax(y, -16384.0), 16384.0);  // a NaN becomes -16384
  return static_cast<int>(y);
}

// Shrink column of sample offset i: 20 + trunc(i * fPixDivSampleNum).
inline int shrink_column(int i, float pixels_per_sample, const ScreenGeometry& g = kStartScreen) {
  return g.trace_left() + static_cast<int>(static_cast<float>(i) * pixels_per_sample);
}

// Expand sample offset shown in column c (0..299): 0 for c = 0, otherwise
// trunc((c - 1) * fSampleNumDivPix).
inline int expand_offset(int c, float samples_per_pixel) {
  if (c == 0) return 0;
  return static_cast<int>(static_cast<float>(c - 1) * samples_per_pixel);
}

// Shrink mapping of `n` samples from ring index `start` (n above the trace
// columns is held there; the caller uses Shrink only for N <= columns).
// sample(index) gives the value at a ring index. `pixels_per_sample` is the
// one of the screen drawn on (time_base_on_columns, scale_tables.h).
template <class SampleAt>
void map_shrink(SampleAt&& sample, int32_t n, float pixels_per_sample, const RowScale& scale, int32_t start,
                TracePath* out, const ScreenGeometry& g = kStartScreen) {
  if (n < 0) n = 0;
  if (n > g.trace_columns()) n = g.trace_columns();
  for (int i = 0; i < n; ++i) {
    out->points[i].x = shrink_column(i, pixels_per_sample, g);
    out->points[i].y = trace_row(sample(add17bit(start, i)), scale, g);
  }
  out->count = n;
}

// Expand mapping: one point per trace column.
template <class SampleAt>
void map_expand(SampleAt&& sample, float samples_per_pixel, const RowScale& scale, int32_t start,
                TracePath* out, const ScreenGeometry& g = kStartScreen) {
  const int columns = g.trace_columns();
  for (int c = 0; c < columns; ++c) {
    out->points[c].x = g.trace_left() + c;
    out->points[c].y = trace_row(sample(add17bit(start, expand_offset(c, samples_per_pixel))), scale, g);
  }
  out->count = columns;
}
