#include "signal/cursors.h"

#include <algorithm>
#include <cmath>

#include "signal/frequency_analysis.h"
#include "signal/measure.h"
#include "signal/traces.h"

int clip_cursor_column(int column) { return std::clamp(column, kTraceLeft, kTraceRight); }
int clip_cursor_row(int row) { return std::clamp(row, 0, kScreenHeight - 1); }

int nearer_cursor(const int (&at_two)[2], int at) {
  return std::abs(at_two[1] - at) < std::abs(at_two[0] - at) ? 1 : 0;
}

double column_sample_offset(int column, int32_t samples_on_screen) {
  const double per_column = static_cast<double>(samples_on_screen) / kTraceColumns;
  const int c = column - kTraceLeft;
  if (samples_on_screen <= kTraceColumns) return c * per_column;
  // The expanded trace shows its first sample on two columns.
  return c <= 0 ? 0 : (c - 1) * per_column;
}

std::optional<double> column_time(int column, int32_t samples_on_screen, int32_t trigger_offset,
                                  double rate) {
  if (!(rate > 0) || samples_on_screen <= 0) return std::nullopt;
  return (column_sample_offset(column, samples_on_screen) - trigger_offset) / rate;
}

int time_column(double seconds, int32_t samples_on_screen, int32_t trigger_offset, double rate) {
  const double offset = seconds * rate + trigger_offset;
  const double per_column = static_cast<double>(samples_on_screen) / kTraceColumns;
  double c = offset / per_column;
  if (samples_on_screen > kTraceColumns) c += 1;
  return kTraceLeft + static_cast<int>(std::lround(c));
}

double row_volts(int row, const RowScale& scale) {
  return (kZeroRow - static_cast<double>(scale.position) - row) / scale.pixels_per_volt;
}

int volts_row(double volts, const RowScale& scale) {
  return static_cast<int>(std::lround(kZeroRow - volts * scale.pixels_per_volt - scale.position));
}

double xy_column_volts(int column, const XYScale& scale) {
  return (column - kXYCentreColumn - static_cast<double>(scale.c1_position)) / scale.c1_pixels_per_volt;
}

double xy_row_volts(int row, const XYScale& scale) {
  return (kXYCentreRow - static_cast<double>(scale.c2_position) - row) / scale.c2_pixels_per_volt;
}

double row_dbv(int row, double top_dbv) { return top_dbv - row * kDbPerDivision / kDivisionPixels; }

namespace {

std::optional<double> difference(const std::optional<double> (&v)[2]) {
  if (!v[0] || !v[1]) return std::nullopt;
  return *v[1] - *v[0];
}

// A level difference in dB: format_dbv's text without its "V".
std::string format_db(std::optional<double> db, const std::string& decimal_point) {
  std::string text = format_dbv(db, decimal_point);
  if (text.size() > 1 && text.back() == 'V') text.pop_back();
  return text;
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
  const CursorTexts t = cursor_texts(v, ".");
  pairs.emplace_back("Ondulo:Cursors", kCursorChoices[static_cast<int>(v.mode)].text);
  if (shows_time_cursors(v.mode)) {
    const char* what = v.spectrum ? "Frequency" : v.xy ? "C1" : "Time";
    pairs.emplace_back(std::string("Ondulo:Cursor") + what + "A", t.time[0]);
    pairs.emplace_back(std::string("Ondulo:Cursor") + what + "B", t.time[1]);
    pairs.emplace_back(v.spectrum ? "Ondulo:CursorDeltaF"
                       : v.xy     ? "Ondulo:CursorDeltaC1"
                                  : "Ondulo:CursorDeltaT",
                       t.time_delta);
    if (!v.spectrum && !v.xy) pairs.emplace_back("Ondulo:CursorFrequency", t.rate);
  }
  if (shows_level_cursors(v.mode) && v.xy) {
    pairs.emplace_back("Ondulo:CursorC2A", t.level[0]);
    pairs.emplace_back("Ondulo:CursorC2B", t.level[1]);
    pairs.emplace_back("Ondulo:CursorDeltaC2", t.level_delta);
  } else if (shows_level_cursors(v.mode)) {
    pairs.emplace_back("Ondulo:CursorTrace", kTraceNames[v.level_trace]);
    pairs.emplace_back("Ondulo:CursorLevelA", t.level[0]);
    pairs.emplace_back("Ondulo:CursorLevelB", t.level[1]);
    pairs.emplace_back("Ondulo:CursorDeltaLevel", t.level_delta);
  }
  return pairs;
}
