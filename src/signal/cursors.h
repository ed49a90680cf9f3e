// The screen's two pairs of cursors: two time cursors (columns A and B) and
// two level cursors (rows A and B), the choice of which are shown, and what a
// cursor's column or row stands for in the time and in the spectrum view.
//
// A cursor stays on its column or row of the screen whatever the picture
// does; only the values it reads follow the time base, the scales and the
// positions. Columns are those of the screen pixmap (the trace area is
// kTraceLeft..kTraceRight), rows 0..kScreenHeight - 1.
//
// Pure: no GTK; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "signal/geometry.h"
#include "signal/i18n.h"
#include "signal/trace_map.h"
#include "signal/xy_map.h"

// 0xRRGGBB of the cursors' dashes; the gaps between them are black, so a
// line reads on every background and across every trace colour.
constexpr uint32_t kCursorColour = 0xFF00FF;

enum class CursorMode { Off, Time, Level, Both };

// The choices of the View menu's "Cursors" radio group, in order.
struct CursorChoice {
  CursorMode mode;
  const char* text;       // as the menu shows it (translated there)
  const char* menu_item;  // name of its radio item
};
inline constexpr CursorChoice kCursorChoices[] = {
    {CursorMode::Off, N_("Off"), "MCursorsOff"},
    {CursorMode::Time, N_("Time"), "MCursorsTime"},
    {CursorMode::Level, N_("Level"), "MCursorsLevel"},
    {CursorMode::Both, N_("Both"), "MCursorsBoth"},
};
inline constexpr int kCursorChoiceCount = 4;

constexpr bool shows_time_cursors(CursorMode m) { return m == CursorMode::Time || m == CursorMode::Both; }
constexpr bool shows_level_cursors(CursorMode m) { return m == CursorMode::Level || m == CursorMode::Both; }

// Where the cursors stand: time cursors on columns, level cursors on rows,
// A first. They start a quarter of the trace area in from either side.
struct CursorPositions {
  int column[2] = {kTraceLeft + kTraceColumns / 4, kTraceLeft + kTraceColumns * 3 / 4};
  int row[2] = {kScreenHeight / 4, kScreenHeight * 3 / 4};
};

// Where they start on a screen of another size.
CursorPositions cursor_positions_on(const ScreenGeometry& g);
// The positions `p` of screen `from` on the same places of screen `to`.
CursorPositions move_cursors(const CursorPositions& p, const ScreenGeometry& from, const ScreenGeometry& to);

// A column or a row held inside the trace area.
int clip_cursor_column(int column, const ScreenGeometry& g = kStartScreen);
int clip_cursor_row(int row, const ScreenGeometry& g = kStartScreen);
// 0 (A) or 1 (B): the one of the two nearer to `at`; A when both are as near.
int nearer_cursor(const int (&at_two)[2], int at);

// ---- time ----
// The sample offset from the picture's first sample that column `column`
// stands for, with `samples_on_screen` (N) across the trace area, as the
// trace mapping draws it: with N <= 300 sample i lies on column
// 20 + i * 300/N; with more, column 20 + c shows offset (c - 1) * N/300
// (columns 20 and 21 both show the first).
// On a screen of another size, its trace columns stand for the 300.
double column_sample_offset(int column, int32_t samples_on_screen, const ScreenGeometry& g = kStartScreen);
// The time of a column from the trigger point (`trigger_offset` samples after
// the first sample), in seconds, at `rate` samples per second; none without
// a rate.
std::optional<double> column_time(int column, int32_t samples_on_screen, int32_t trigger_offset, double rate,
                                  const ScreenGeometry& g = kStartScreen);
// The column that shows the time `seconds` from the trigger point (rounded to
// the nearest; not held inside the trace area).
int time_column(double seconds, int32_t samples_on_screen, int32_t trigger_offset, double rate,
                const ScreenGeometry& g = kStartScreen);

// ---- level ----
// The level in volts that row `row` stands for on a trace drawn with `scale`
// (the inverse of trace_row): the level whose row is exactly `row`, so the
// trace's zero line reads 0 V. A sample drawn on that row lies within one
// row's volts (1 / pixels_per_volt) below it.
double row_volts(int row, const RowScale& scale, const ScreenGeometry& g = kStartScreen);
// The row of a level in volts, rounded to the nearest (not held on the screen).
int volts_row(double volts, const RowScale& scale, const ScreenGeometry& g = kStartScreen);

// ---- X-Y ----
// The channel 1 level in volts of a column and the channel 2 level of a row
// of the X-Y view (the inverses of xy_x and xy_y).
double xy_column_volts(int column, const XYScale& scale, const ScreenGeometry& g = kStartScreen);
double xy_row_volts(int row, const XYScale& scale, const ScreenGeometry& g = kStartScreen);

// ---- spectrum ----
// The level in dBV of a row of the spectrum view with `top_dbv` on row 0
// (the inverse of level_row).
double row_dbv(int row, double top_dbv, const ScreenGeometry& g = kStartScreen);

// What the cursors read, for the read-out and the saved files. In the time
// view: times from the trigger point in seconds and levels in volts on
// `level_trace`; in the spectrum view: frequencies in Hz and levels in dBV;
// in the X-Y view: channel 1 volts across and channel 2 volts up.
struct CursorValues {
  CursorMode mode = CursorMode::Off;
  bool spectrum = false;
  bool xy = false;
  int level_trace = 0;  // kTraceC1, kTraceC2 or kTraceMath
  std::optional<double> time[2];
  std::optional<double> level[2];
};

// The texts of the values, with the locale's `decimal_point` on the screen
// and "." in files: each pair's time (or frequency), level, and for the
// differences B - A also 1/Δt in the time view. Empty where the mode shows
// no such cursor.
struct CursorTexts {
  std::string time[2], time_delta, rate;
  std::string level[2], level_delta;
};
CursorTexts cursor_texts(const CursorValues& values, const std::string& decimal_point);

// Key and value of each text a saved picture carries about the cursors, none
// when they are off: Ondulo:Cursors ("Time", "Level", "Both"), then for time
// cursors Ondulo:CursorTimeA, ...TimeB, ...DeltaT, ...Frequency (1/Δt), or in
// the spectrum view Ondulo:CursorFrequencyA, ...FrequencyB, ...DeltaF, in
// the X-Y view Ondulo:CursorC1A, ...C1B, ...DeltaC1; for level cursors
// (in the X-Y view Ondulo:CursorC2A, ...C2B, ...DeltaC2, no trace) Ondulo:CursorTrace ("C1"),
// Ondulo:CursorLevelA, ...LevelB,
// ...DeltaLevel. Values as the read-out writes them.
std::vector<std::pair<std::string, std::string>> cursor_pairs(const CursorValues& values);
