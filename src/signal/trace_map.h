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
// screen's columns, and one more: a trace shifted by a fraction of a sample
// (below) may begin with a point on the left edge before its first sample.
struct TracePath {
  int count = 0;
  TracePoint points[kMaxTraceColumns + 1];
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

// A trace shifted by `shift` of a sample (0 <= shift < 1): where the level's
// crossing lies between two samples, the picture's time 0 is the crossing,
// so every sample is drawn that much later than its place in the window.
// Shift 0 gives the unshifted mappings, pixel for pixel.

// Shrink column of sample offset i shifted by `shift`.
inline int shifted_shrink_column(int i, float pixels_per_sample, float shift,
                                 const ScreenGeometry& g = kStartScreen) {
  if (shift == 0) return shrink_column(i, pixels_per_sample, g);
  return g.trace_left() + static_cast<int>((static_cast<float>(i) + shift) * pixels_per_sample);
}

// Expand sample offset shown in column c shifted by `shift`: the sample at or
// before the column's time, -1 (the sample before the window) for the first
// columns of a shifted trace.
inline int shifted_expand_offset(int c, float samples_per_pixel, float shift) {
  if (shift == 0) return expand_offset(c, samples_per_pixel);
  if (c == 0) return -1;
  return static_cast<int>(
      std::floor(static_cast<double>(static_cast<float>(c - 1) * samples_per_pixel) - shift));
}

// Shrink mapping of `n` samples from ring index `start` (n above the trace
// columns is held there; the caller uses Shrink only for N <= columns).
// sample(index) gives the value at a ring index. `pixels_per_sample` is the
// one of the screen drawn on (time_base_on_columns, scale_tables.h). With a
// shift and `from_edge` (lines mode) the path begins on the left edge, where
// the line from the sample before the window to the first sample crosses it.
template <class SampleAt>
void map_shrink(SampleAt&& sample, int32_t n, float pixels_per_sample, const RowScale& scale, int32_t start,
                TracePath* out, const ScreenGeometry& g = kStartScreen, float shift = 0,
                bool from_edge = false) {
  if (n < 0) n = 0;
  if (n > g.trace_columns()) n = g.trace_columns();
  int k = 0;
  if (shift > 0 && from_edge && n > 0) {
    const float before = sample(sub17bit(start, 1));
    const float first = sample(start);
    // The edge lies (1 - shift) of the way from the sample before to the first.
    out->points[k++] = {g.trace_left(), trace_row(before + (first - before) * (1 - shift), scale, g)};
  }
  for (int i = 0; i < n; ++i, ++k) {
    out->points[k].x = shifted_shrink_column(i, pixels_per_sample, shift, g);
    out->points[k].y = trace_row(sample(add17bit(start, i)), scale, g);
  }
  out->count = k;
}

// Expand mapping: one point per trace column.
template <class SampleAt>
void map_expand(SampleAt&& sample, float samples_per_pixel, const RowScale& scale, int32_t start,
                TracePath* out, const ScreenGeometry& g = kStartScreen, float shift = 0) {
  const int columns = g.trace_columns();
  for (int c = 0; c < columns; ++c) {
    out->points[c].x = g.trace_left() + c;
    out->points[c].y =
        trace_row(sample(add17bit(start, shifted_expand_offset(c, samples_per_pixel, shift))), scale, g);
  }
  out->count = columns;
}

// The column where the trace draws the sample `offset` samples into the
// window (the trigger point's, for its mark): Shrink (n up to the trace
// columns) its shrink column, Expand the first column that shows it. A shift
// moves the samples and the crossing alike, so the crossing stands in that
// column too.
inline int sample_column(int32_t offset, int32_t n, float samples_per_pixel, float pixels_per_sample,
                         const ScreenGeometry& g = kStartScreen) {
  if (n <= g.trace_columns()) return shrink_column(offset, pixels_per_sample, g);
  for (int c = 0; c < g.trace_columns(); ++c)
    if (expand_offset(c, samples_per_pixel) >= offset) return g.trace_left() + c;
  return g.trace_left() + g.trace_columns() - 1;
}
