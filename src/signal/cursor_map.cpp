/*
 * Converts between screen positions and readings for two vertical and two horizontal cursors, A
 * and B. nearest_cursor returns the kind of reference that place_cursor takes; place_cursor stores
 * the position held to the trace area and marks that cursor as the last of its kind, which is the
 * one nudge_cursor moves. read_cursors passes the stored places through the conversion function of
 * the current view and builds display lines and key-value pairs from the same strings. The only
 * state is the CursorPlaces the caller owns.
 */
#include "signal/cursor_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "signal/measure.h"
#include "signal/xy_map.h"

namespace {

// Both ends are allowed positions. place_cursor and nudge_cursor store only through these two
// helpers, which keeps the places inside the trace area.
int held_column(int x) { return std::clamp(x, kTraceLeft, kTraceRight); }
int held_row(int y) { return std::clamp(y, kTraceTop, kTraceBottom); }

// "A 1.50 V  B -1.50 V  <delta> -3.00 V" from the two readings.
std::string pair_line(const std::string& a, const std::string& b, const char* delta, const std::string& d) {
  return "A " + a + "  B " + b + "  " + delta + " " + d;
}

}  // namespace

CursorRef nearest_cursor(const CursorPlaces& places, CursorMode mode, int x, int y) {
  // With neither kind shown the loop finds no candidate and this start value is returned: level
  // cursor A.
  CursorRef best{time_cursors_on(mode) ? CursorAxis::Time : CursorAxis::Level, 0};
  // -1 means no candidate yet, as a real distance is never negative. Only a strictly smaller
  // distance replaces the best, so the order of the tests settles ties: 5 columns from time A and
  // 5 rows from level A gives time A.
  int best_distance = -1;
  for (int i = 0; i < 2; ++i) {
    if (time_cursors_on(mode)) {
      const int d = std::abs(places.column[i] - x);
      if (best_distance < 0 || d < best_distance) best = {CursorAxis::Time, i}, best_distance = d;
    }
    if (level_cursors_on(mode)) {
      const int d = std::abs(places.row[i] - y);
      if (best_distance < 0 || d < best_distance) best = {CursorAxis::Level, i}, best_distance = d;
    }
  }
  return best;
}

void place_cursor(CursorPlaces* places, CursorRef cursor, int x, int y) {
  // Any index other than 1 counts as A, so the two-element arrays are not overrun.
  const int i = cursor.index == 1 ? 1 : 0;
  if (cursor.axis == CursorAxis::Time) {
    places->column[i] = held_column(x);
    places->last_time = i;
  } else {
    places->row[i] = held_row(y);
    places->last_level = i;
  }
}

void nudge_cursor(CursorPlaces* places, CursorAxis axis, int pixels) {
  // The remembered index picks the cursor, and the sum is held again, so a nudge past the edge
  // stops on the edge.
  if (axis == CursorAxis::Time)
    places->column[places->last_time] = held_column(places->column[places->last_time] + pixels);
  else
    places->row[places->last_level] = held_row(places->row[places->last_level] + pixels);
}

// Exactly kTraceColumns samples still counts as the unexpanded case. time_at_column and
// column_at_time both count from this column, which keeps them inverse to each other.
int trigger_column(int32_t samples) { return samples > kTraceColumns ? kTraceLeft + 1 : kTraceLeft; }

double time_at_column(int x, const TimeScale& s) {
  // Written as a negation so that a NaN rate is turned away as well.
  if (!(s.rate > 0)) return 0;
  const double span = s.samples / s.rate;
  // 480 samples at 48000 per second span 10 ms. Column 96 is 75 columns after column 21, so it
  // reads 75 * 10 / 300 = 2.5 ms; a trigger offset of 48 samples takes off 1 ms and leaves 1.5 ms.
  return (x - trigger_column(s.samples)) * span / kTraceColumns - s.trigger_offset / s.rate;
}

int column_at_time(double seconds, const TimeScale& s) {
  const double span = s.rate > 0 ? s.samples / s.rate : 0;
  // A span of 0, from no rate or no samples, must not reach the division below.
  if (!(span > 0)) return trigger_column(s.samples);
  return trigger_column(s.samples) + xy_nearest((seconds + s.trigger_offset / s.rate) * kTraceColumns / span);
}

double level_at_row(int y, float pixels_per_volt, int16_t position) {
  // Rows count downwards, so y is subtracted, and a positive position means a trace moved up. At
  // 30 pixels per volt and position 0, 75 rows above kZeroRow reads 2.5 V.
  return (kZeroRow - y - position) / static_cast<double>(pixels_per_volt);
}

int row_at_level(double volts, float pixels_per_volt, int16_t position) {
  return xy_nearest(kZeroRow - volts * pixels_per_volt - position);
}

double xy_level_at_column(int x, float pixels_per_volt, int16_t position) {
  // Volts rise with the column, so x is positive here, while xy_level_at_row subtracts its row.
  return (x - kXYCentreColumn - position) / static_cast<double>(pixels_per_volt);
}

double xy_level_at_row(int y, float pixels_per_volt, int16_t position) {
  return (kXYCentreRow - y - position) / static_cast<double>(pixels_per_volt);
}

double spectrum_frequency_at_column(int x, const FrequencyAxis& axis) {
  return column_frequency(axis, x - kTraceLeft);
}

double spectrum_level_at_row(int y, double top_dbv) { return top_dbv - y * kDbPerDivision / kDivisionPixels; }

CursorReading read_cursors(const CursorPlaces& places, CursorMode mode, const CursorScales& s,
                           const std::string& point) {
  CursorReading r;
  auto add = [&](const char* key, const std::string& text) { r.values.emplace_back(key, text); };
  const bool xy = s.view == View::XY;
  // The spectrum has its own units and keys and returns early, so the code after this block
  // handles only the other views.
  if (s.view == View::Spectrum) {
    if (time_cursors_on(mode)) {
      const double a = spectrum_frequency_at_column(places.column[0], s.spectrum_axis);
      const double b = spectrum_frequency_at_column(places.column[1], s.spectrum_axis);
      const std::string fa = format_frequency(a, point), fb = format_frequency(b, point);
      // The magnitude is formatted and the sign put in front: A at 2 kHz and B at 1 kHz gives a
      // minus before the text for 1 kHz.
      const std::string fd = (b < a ? "-" : "") + format_frequency(std::fabs(b - a), point);
      // The letter f is a hex digit, so in one literal it would be read as part of the escape
      // before it.
      r.time_line = pair_line(fa, fb,
                              "\xCE\x94"
                              "f",
                              fd);
      add("CursorFrequencyA", fa), add("CursorFrequencyB", fb), add("CursorDeltaF", fd);
    }
    if (level_cursors_on(mode)) {
      const double a = spectrum_level_at_row(places.row[0], s.spectrum_top_dbv);
      const double b = spectrum_level_at_row(places.row[1], s.spectrum_top_dbv);
      const std::string la = format_dbv(a, point), lb = format_dbv(b, point);
      // A difference of levels is in dB.
      std::string ld = format_dbv(b - a, point);
      // Only a final V is cut, turning dBV into dB; a text with another ending stays as it is.
      if (ld.size() > 1 && ld.back() == 'V') ld.pop_back();
      r.level_line = pair_line(la, lb, "\xCE\x94", ld);
      add("CursorLevelA", la), add("CursorLevelB", lb), add("CursorDeltaLevel", ld);
    }
    return r;
  }
  if (time_cursors_on(mode)) {
    double a, b;
    std::string ta, tb, td;
    if (xy) {
      a = xy_level_at_column(places.column[0], s.c1_pixels_per_volt, s.c1_position);
      b = xy_level_at_column(places.column[1], s.c1_pixels_per_volt, s.c1_position);
      ta = format_volts(a, point), tb = format_volts(b, point), td = format_volts(b - a, point);
      r.time_line = "C1  " + pair_line(ta, tb, "\xCE\x94V", td);
      add("CursorC1A", ta), add("CursorC1B", tb), add("CursorDeltaC1", td);
    } else {
      a = time_at_column(places.column[0], s.time);
      b = time_at_column(places.column[1], s.time);
      ta = format_time(a, point), tb = format_time(b, point), td = format_time(b - a, point);
      // Equal times give no frequency instead of a division by zero. This also covers a missing
      // rate, where both times are 0. Times of 2.5 and 7.5 ms differ by 5 ms and give 200 Hz.
      const std::string f =
          format_frequency(b != a ? std::optional<double>(1 / std::fabs(b - a)) : std::nullopt, point);
      r.time_line = pair_line(ta, tb, "\xCE\x94t", td) + "  1/\xCE\x94t " + f;
      add("CursorTimeA", ta), add("CursorTimeB", tb), add("CursorDeltaT", td), add("CursorInverseDeltaT", f);
    }
  }
  if (level_cursors_on(mode)) {
    // In the X-Y view the rows belong to channel 2, whatever level_trace names.
    const char* trace = xy ? "C2" : s.level_trace;
    const float ppv = xy ? s.c2_pixels_per_volt : s.level_pixels_per_volt;
    const int16_t pos = xy ? s.c2_position : s.level_position;
    const double a = xy ? xy_level_at_row(places.row[0], ppv, pos) : level_at_row(places.row[0], ppv, pos);
    const double b = xy ? xy_level_at_row(places.row[1], ppv, pos) : level_at_row(places.row[1], ppv, pos);
    const std::string la = format_volts(a, point), lb = format_volts(b, point),
                      ld = format_volts(b - a, point);
    r.level_line = std::string(trace) + "  " + pair_line(la, lb, "\xCE\x94V", ld);
    add("CursorLevelTrace", trace), add("CursorLevelA", la), add("CursorLevelB", lb), add("CursorDeltaV", ld);
  }
  return r;
}
