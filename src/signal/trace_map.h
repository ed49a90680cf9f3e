// Trace mapping and the math channel, as plain computation.
//
// A window of ring samples becomes the points of a trace: each sample value
// maps to a row through the reference voltage, the trace's pixels per volt
// and its position, and each sample offset to a column through the time base.
//   - Shrink (N <= 300): every sample is drawn, column 20 + trunc(i * 300/N).
//   - Expand (N > 300): one sample per column; column c shows offset
//     trunc((c - 1) * N/300), so columns 20 and 21 both show the first sample.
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
// are joined, so count points make count - 1 lines.
struct TracePath {
  int count = 0;
  TracePoint points[kTraceColumns];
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
inline int trace_row(float v, const RowScale& s) {
  double y = kZeroRow - (static_cast<double>(v) * s.reference_volts) * s.pixels_per_volt -
             static_cast<double>(s.position);
  y = std::fmin(std::fmax(y, -16384.0), 16384.0);  // a NaN becomes -16384
  return static_cast<int>(y);
}

// Shrink column of sample offset i: 20 + trunc(i * fPixDivSampleNum).
inline int shrink_column(int i, float pixels_per_sample) {
  return kTraceLeft + static_cast<int>(static_cast<float>(i) * pixels_per_sample);
}

// Expand sample offset shown in column c (0..299): 0 for c = 0, otherwise
// trunc((c - 1) * fSampleNumDivPix).
inline int expand_offset(int c, float samples_per_pixel) {
  if (c == 0) return 0;
  return static_cast<int>(static_cast<float>(c - 1) * samples_per_pixel);
}

// Shrink mapping of `n` samples from ring index `start` (n above 300 is held
// at 300; the caller uses Shrink only for N <= 300). sample(index) gives the
// value at a ring index.
template <class SampleAt>
void map_shrink(SampleAt&& sample, int32_t n, float pixels_per_sample, const RowScale& scale, int32_t start,
                TracePath* out) {
  if (n < 0) n = 0;
  if (n > kTraceColumns) n = kTraceColumns;
  for (int i = 0; i < n; ++i) {
    out->points[i].x = shrink_column(i, pixels_per_sample);
    out->points[i].y = trace_row(sample(add17bit(start, i)), scale);
  }
  out->count = n;
}

// Expand mapping: 300 points, one per column.
template <class SampleAt>
void map_expand(SampleAt&& sample, float samples_per_pixel, const RowScale& scale, int32_t start,
                TracePath* out) {
  for (int c = 0; c < kTraceColumns; ++c) {
    out->points[c].x = kTraceLeft + c;
    out->points[c].y = trace_row(sample(add17bit(start, expand_offset(c, samples_per_pixel))), scale);
  }
  out->count = kTraceColumns;
}
