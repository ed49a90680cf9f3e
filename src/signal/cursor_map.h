// Screen cursors as plain computation: where two time cursors (columns) and
// two level cursors (rows) lie, which one a press takes, and what each reads.
//
// A time cursor's column reads the time from the trigger point: the
// picture's first sample is shown in column 21 when more than 300 samples
// span the screen (columns 20 and 21 both show it) and in column 20
// otherwise, the trigger point lies the picture's trigger offset after it,
// and each column is a three-hundredth of the span. A level cursor's row reads the
// level that the row formula 151 - level * pixels per volt - position puts
// on that row exactly: the inverse of the trace's row mapping. In the X-Y
// view the columns read channel 1's level and the rows channel 2's (the
// inverses of xy_map.h's mapping); in the spectrum view the columns read the
// frequency of the axis and the rows the level in dBV (spectrum_analysis.h).
//
// No GTK here: thread-agnostic; tests call it directly. cursors.h draws them
// and works the controls.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "signal/geometry.h"
#include "signal/spectrum_analysis.h"
#include "signal/view.h"

// The "Cursors" choice, in the order of its entries.
enum class CursorMode { Off = 0, Time = 1, Level = 2, Both = 3 };
constexpr CursorMode cursor_mode_from_index(int index) {
  return index == 1   ? CursorMode::Time
         : index == 2 ? CursorMode::Level
         : index == 3 ? CursorMode::Both
                      : CursorMode::Off;
}
constexpr bool time_cursors_on(CursorMode m) { return m == CursorMode::Time || m == CursorMode::Both; }
constexpr bool level_cursors_on(CursorMode m) { return m == CursorMode::Level || m == CursorMode::Both; }

// Time cursors are columns, level cursors rows.
enum class CursorAxis { Time, Level };
struct CursorRef {
  CursorAxis axis;
  int index;  // 0: A, 1: B
};

// Where the cursors lie on the screen; they stay there when the picture
// changes. Columns within 20..319, rows within 0..300.
// At first 2.5 divisions either side of the screen's middle, which reads
// 2.500 and 7.500 ms from the trigger point at 1ms/Div and +/-2.50 V at
// 1 V/Div.
struct CursorPlaces {
  int column[2] = {kTraceLeft + 1 + 75, kTraceLeft + 1 + 225};
  int row[2] = {kZeroRow - 75, kZeroRow + 75};
  int last_time = 0;   // the time cursor last placed or moved
  int last_level = 0;  // the level cursor last placed or moved
};

// The cursor of the kinds `mode` shows that lies nearest to (x, y): a time
// cursor by its column's distance, a level cursor by its row's; A on a tie.
CursorRef nearest_cursor(const CursorPlaces& places, CursorMode mode, int x, int y);
// Puts the cursor at (x, y) (its column or its row), held to the trace area,
// and makes it the last one of its kind.
void place_cursor(CursorPlaces* places, CursorRef cursor, int x, int y);
// Moves the last cursor of that kind by `pixels`, held to the trace area.
void nudge_cursor(CursorPlaces* places, CursorAxis axis, int pixels);

// What turns a column into a time: the samples across the screen and the
// sample rate (the span is samples / rate).
struct TimeScale {
  int32_t samples;             // iOrnSayisi
  double rate;                 // dSampleRate
  int32_t trigger_offset = 0;  // samples of the picture before its trigger point
};
// The column that shows the picture's first sample.
int trigger_column(int32_t samples);
// Seconds from the trigger point at column x; 0 without a rate.
double time_at_column(int x, const TimeScale& s);
// The column nearest to a time from the trigger point (not held to the
// screen).
int column_at_time(double seconds, const TimeScale& s);

// Volts that row y stands for on a trace of `pixels_per_volt` and `position`.
double level_at_row(int y, float pixels_per_volt, int16_t position);
// The row nearest to a level.
int row_at_level(double volts, float pixels_per_volt, int16_t position);
// The X-Y view: channel 1's volts at column x, channel 2's at row y.
double xy_level_at_column(int x, float pixels_per_volt, int16_t position);
double xy_level_at_row(int y, float pixels_per_volt, int16_t position);

// What the cursors read, as the read-out shows it and a saved file keeps it.
struct CursorScales {
  View view = View::Time;
  TimeScale time{0, 0};
  const char* level_trace = "C1";  // the trace the level cursors read
  float level_pixels_per_volt = 30;
  int16_t level_position = 0;
  // X-Y: channel 1 across, channel 2 up.
  float c1_pixels_per_volt = 30, c2_pixels_per_volt = 30;
  int16_t c1_position = 0, c2_position = 0;
  // The spectrum: its frequency axis and the level of its top line.
  FrequencyAxis spectrum_axis{true, kLogAxisLowHz, 24000};
  double spectrum_top_dbv = kDefaultTopDbv;
};
// The spectrum view: the frequency at column x, the level in dBV at row y.
double spectrum_frequency_at_column(int x, const FrequencyAxis& axis);
double spectrum_level_at_row(int y, double top_dbv);
struct CursorReading {
  std::string time_line;   // "A 2.500 ms  B 3.500 ms  Δt 1.000 ms  1/Δt 1.000 kHz", or ""
  std::string level_line;  // "C1  A 1.50 V  B -1.50 V  ΔV -3.00 V", or ""
  // Key (without the "Ondulo:" prefix) and value of each reading, for the
  // picture's text chunks and the samples file's header.
  std::vector<std::pair<std::string, std::string>> values;
};
// Δt and ΔV are B minus A; 1/Δt is the frequency of one period of Δt ("—"
// when the two lie on one column).
CursorReading read_cursors(const CursorPlaces& places, CursorMode mode, const CursorScales& scales,
                           const std::string& decimal_point);
