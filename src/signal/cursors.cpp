/*
 * Maps cursor columns and rows to times, volts and dBV on a screen of a given geometry, carries
 * cursors from one screen size to another, and writes readings as text. The caller collects the
 * readings in a CursorValues; cursor_texts formats them with their differences, and cursor_pairs
 * runs cursor_texts itself to label the strings for saving. A time that cannot be computed leaves
 * column_time as an empty optional, and difference passes such a gap on to the formatters. No
 * state is kept between calls.
 */
#include "signal/cursors.h"

#include <algorithm>
#include <cmath>

#include "signal/frequency_analysis.h"
#include "signal/measure.h"
#include "signal/traces.h"

int clip_cursor_column(int column, const ScreenGeometry& g) {
  return std::clamp(column, g.trace_left(), g.trace_right());
}
int clip_cursor_row(int row, const ScreenGeometry& g) { return std::clamp(row, 0, g.bottom()); }

CursorPositions cursor_positions_on(const ScreenGeometry& g) {
  CursorPositions p;
  const int left = g.trace_left(), columns = g.trace_columns();
  p.column[0] = left + columns / 4;
  // Multiplying before dividing rounds down only once: 302 columns give 226, where 302 / 4 * 3
  // would give 225.
  p.column[1] = left + columns * 3 / 4;
  p.row[0] = g.height() / 4;
  p.row[1] = g.height() * 3 / 4;
  return p;
}

CursorPositions move_cursors(const CursorPositions& p, const ScreenGeometry& from, const ScreenGeometry& to) {
  // On an unchanged geometry the positions are returned untouched, without rounding or clipping.
  if (from == to) return p;
  // On the same fraction of the trace area, to the nearest pixel.
  CursorPositions q;
  for (int i = 0; i < 2; ++i) {
    // The offset from the trace's left edge scales with the division size, and the cast keeps the
    // arithmetic out of integer division. From 30 to 45 pixels per division, offset 75 becomes
    // 112.5 and rounds to 113. Rounding can shift a cursor on a round trip: 76 goes to 51 at 20
    // pixels per division and comes back as 77.
    const double c = static_cast<double>(p.column[i] - from.trace_left()) * to.division / from.division;
    q.column[i] = clip_cursor_column(to.trace_left() + static_cast<int>(std::lround(c)), to);
    const double r = static_cast<double>(p.row[i]) * to.division / from.division;
    q.row[i] = clip_cursor_row(static_cast<int>(std::lround(r)), to);
  }
  return q;
}

int nearer_cursor(const int (&at_two)[2], int at) {
  // The strict comparison gives A the tie, and also the case where both cursors share one place.
  return std::abs(at_two[1] - at) < std::abs(at_two[0] - at) ? 1 : 0;
}

double column_sample_offset(int column, int32_t samples_on_screen, const ScreenGeometry& g) {
  const int columns = g.trace_columns();
  const double per_column = static_cast<double>(samples_on_screen) / columns;
  const int c = column - g.trace_left();
  // With 150 samples on 300 columns each column is half a sample, so the column 100 to the right
  // of the edge stands for offset 50.
  if (samples_on_screen <= columns) return c * per_column;
  // The expanded trace shows its first sample on two columns.
  return c <= 0 ? 0 : (c - 1) * per_column;
}

std::optional<double> column_time(int column, int32_t samples_on_screen, int32_t trigger_offset, double rate,
                                  const ScreenGeometry& g) {
  // The negated test also refuses a NaN rate. An empty result keeps "no reading" apart from a true
  // time of 0.
  if (!(rate > 0) || samples_on_screen <= 0) return std::nullopt;
  return (column_sample_offset(column, samples_on_screen, g) - trigger_offset) / rate;
}

int time_column(double seconds, int32_t samples_on_screen, int32_t trigger_offset, double rate,
                const ScreenGeometry& g) {
  // Runs column_time backwards. With 480 samples on 300 columns, a rate of 48000 and a trigger
  // offset of 48, 1.5 ms is sample 72 + 48 = 120, which is 75 columns of 1.6 samples.
  const double offset = seconds * rate + trigger_offset;
  const int columns = g.trace_columns();
  const double per_column = static_cast<double>(samples_on_screen) / columns;
  double c = offset / per_column;
  // Makes up for the doubled first column, as column_sample_offset does with c - 1; the two have
  // to change together.
  if (samples_on_screen > columns) c += 1;
  return g.trace_left() + static_cast<int>(std::lround(c));
}

// Rows and columns of another size stand for pixels of the 300 screen
// divided by its scale; at 300 the scale is 1 and changes no bit.
double row_volts(int row, const RowScale& scale, const ScreenGeometry& g) {
  // Position and pixels per volt are both multiplied by the scale. With 30 pixels per volt and
  // position 0, a level 75 rows above zero at scale 1 lies 150 rows above it at scale 2, and both
  // read 2.5 V.
  const double k = g.scale();
  return (g.zero_row() - static_cast<double>(scale.position) * k - row) / (scale.pixels_per_volt * k);
}

int volts_row(double volts, const RowScale& scale, const ScreenGeometry& g) {
  const double k = g.scale();
  return static_cast<int>(std::lround(g.zero_row() - volts * scale.pixels_per_volt * k - scale.position * k));
}

double xy_column_volts(int column, const XYScale& scale, const ScreenGeometry& g) {
  const double k = g.scale();
  // The column comes first because volts rise to the right; xy_row_volts subtracts the row because
  // rows count downwards.
  return (column - g.centre_column() - static_cast<double>(scale.c1_position) * k) /
         (scale.c1_pixels_per_volt * k);
}

double xy_row_volts(int row, const XYScale& scale, const ScreenGeometry& g) {
  const double k = g.scale();
  return (g.axis_row() - static_cast<double>(scale.c2_position) * k - row) / (scale.c2_pixels_per_volt * k);
}

double row_dbv(int row, double top_dbv, const ScreenGeometry& g) {
  return top_dbv - row * kDbPerDivision / g.division;
}

namespace {

std::optional<double> difference(const std::optional<double> (&v)[2]) {
  // One missing reading leaves the difference missing as well, so no half-known value is shown.
  if (!v[0] || !v[1]) return std::nullopt;
  return *v[1] - *v[0];
}

}  // namespace

CursorTexts cursor_texts(const CursorValues& v, const std::string& point) {
  CursorTexts t;
  if (shows_time_cursors(v.mode)) {
    const std::optional<double> d = difference(v.time);
    for (int i = 0; i < 2; ++i)
      t.time[i] = v.spectrum ? format_frequency(v.time[i], point)
                  : v.xy     ? format_volts(v.time[i], point)
                             : format_seconds(v.time[i], point);
    if (v.spectrum) {
      t.time_delta = format_frequency(d, point);
    } else if (v.xy) {
      t.time_delta = format_volts(d, point);
    } else {
      t.time_delta = format_seconds(d, point);
      std::optional<double> rate;
      // Two cursors at the same time have no period, so the rate stays empty instead of becoming
      // infinite.
      if (d && *d != 0) rate = 1.0 / std::fabs(*d);
      t.rate = format_frequency(rate, point);
    }
  }
  if (shows_level_cursors(v.mode)) {
    const std::optional<double> d = difference(v.level);
    for (int i = 0; i < 2; ++i)
      t.level[i] = v.spectrum ? format_dbv(v.level[i], point) : format_volts(v.level[i], point);
    t.level_delta = v.spectrum ? format_db(d, point) : format_volts(d, point);
  }
  return t;
}

std::vector<std::pair<std::string, std::string>> cursor_pairs(const CursorValues& v) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (v.mode == CursorMode::Off) return pairs;
  // The fixed point makes saved values independent of the locale's decimal mark.
  const CursorTexts t = cursor_texts(v, ".");
  // The mode's number is the index into kCursorChoices, so the table and the enum must keep the
  // same order. N_ only marks the text for translation, so the untranslated word is saved.
  pairs.emplace_back("Ondulo:Cursors", kCursorChoices[static_cast<int>(v.mode)].text);
  if (shows_time_cursors(v.mode)) {
    // Spectrum is tested before X-Y, in the same order as for the time texts in cursor_texts, so
    // key and unit match.
    const char* what = v.spectrum ? "Frequency" : v.xy ? "C1" : "Time";
    pairs.emplace_back(std::string("Ondulo:Cursor") + what + "A", t.time[0]);
    pairs.emplace_back(std::string("Ondulo:Cursor") + what + "B", t.time[1]);
    pairs.emplace_back(v.spectrum ? "Ondulo:CursorDeltaF"
                       : v.xy     ? "Ondulo:CursorDeltaC1"
                                  : "Ondulo:CursorDeltaT",
                       t.time_delta);
    // This key without A or B holds the inverse of the time difference, which cursor_texts fills
    // only in the time view.
    if (!v.spectrum && !v.xy) pairs.emplace_back("Ondulo:CursorFrequency", t.rate);
  }
  if (shows_level_cursors(v.mode) && v.xy) {
    pairs.emplace_back("Ondulo:CursorC2A", t.level[0]);
    pairs.emplace_back("Ondulo:CursorC2B", t.level[1]);
    pairs.emplace_back("Ondulo:CursorDeltaC2", t.level_delta);
  } else if (shows_level_cursors(v.mode)) {
    // level_trace is a direct index into kTraceNames and has to be one of the trace constants.
    pairs.emplace_back("Ondulo:CursorTrace", kTraceNames[v.level_trace]);
    pairs.emplace_back("Ondulo:CursorLevelA", t.level[0]);
    pairs.emplace_back("Ondulo:CursorLevelB", t.level[1]);
    pairs.emplace_back("Ondulo:CursorDeltaLevel", t.level_delta);
  }
  return pairs;
}
