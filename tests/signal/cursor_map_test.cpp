// Screen cursors as plain computation: columns to times and rows to levels
// and back, which cursor a press takes, and what they read.
#include "signal/cursor_map.h"

#include <gtest/gtest.h>

#include "signal/measure.h"
#include "signal/trace_map.h"

namespace {

// Times count from the trigger point, and trigger_offset is that point's distance in samples from
// the start of the picture, zero where a row omits it.
struct TimeCase {
  const char* what;
  int32_t samples;
  double rate;
  int column;
  double seconds;
  int32_t trigger_offset = 0;
};

// Above 300 samples the expected time is ((column - 21) * samples / 300 - offset) / rate: column
// 51 gives 30 * 480 / 300 = 48 samples, or 1 ms at 48000. At 300 or fewer the count starts from
// column 20: column 95 gives 75 * 240 / 300 = 60 samples, which an offset of 60 brings to zero.
TEST(CursorMap, ColumnsToTimesFromTheTriggerPointAndBack) {
  const TimeCase cases[] = {
      // More than 300 samples: columns 20 and 21 both show the trigger sample.
      {"1ms/Div at 48000: the trigger column", 480, 48000, 21, 0},
      {"one division on", 480, 48000, 51, 1e-3},
      {"the last column", 480, 48000, 319, 298 * 10e-3 / 300},
      {"the first column, a column before the trigger", 480, 48000, 20, -10e-3 / 300},
      {"50 ms/Div at 192000", 96000, 192000, 171, 250e-3},
      {"1ms/Div at 44100 (N = 441)", 441, 44100, 81, 2e-3},
      // 300 or fewer: every sample drawn, the first one in column 20.
      {"500us/Div at 48000 (N = 240)", 240, 48000, 20, 0},
      {"half the span", 240, 48000, 170, 2.5e-3},
      {"50us/Div at 44100 (N = 22)", 22, 44100, 320, 22 / 44100.0},
      // The trigger point half a screen into the picture (its position).
      {"trigger in the middle: the first column is before it", 480, 48000, 21, -5e-3, 240},
      {"trigger in the middle: its own column", 480, 48000, 171, 0, 240},
      {"trigger a quarter in, Shrink", 240, 48000, 95, 0, 60},
  };
  // The time may differ by a rounding error, but the column must come back exactly, so the way
  // back cannot simply cut off a result such as 80.9999.
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TimeScale s{c.samples, c.rate, c.trigger_offset};
    EXPECT_NEAR(time_at_column(c.column, s), c.seconds, 1e-12);
    EXPECT_EQ(column_at_time(c.seconds, s), c.column);
  }
  // Before the first Start there is no rate: no time, and the trigger column.
  EXPECT_EQ(time_at_column(100, TimeScale{0, 0}), 0);
  EXPECT_EQ(column_at_time(1e-3, TimeScale{0, 0}), kTraceLeft);
}

// The reference voltage is used only for the comparison with trace_row; the conversions between
// rows and levels do not take it.
struct LevelCase {
  const char* what;
  float pixels_per_volt;
  int16_t position;
  float reference_volts;
  int row;
  double volts;
};

// The expected level is (151 - position - row) / pixels_per_volt, so a positive position moves the
// trace up. At 2 V/Div and position 30, row 91 gives (151 - 30 - 91) / 15 = 2 V.
TEST(CursorMap, RowsToLevelsInvertTheRowFormula) {
  const LevelCase cases[] = {
      {"the zero row at 1 V/Div", 30, 0, 3, 151, 0},
      {"a full-scale sample's row at the 3 V reference", 30, 0, 3, 61, 3},
      {"the top row", 30, 0, 3, 0, 151 / 30.0},
      {"the bottom row", 30, 0, 3, 300, -149 / 30.0},
      {"20 V/Div", 1.5f, 0, 3, 121, 20},
      {"2 V/Div, moved a division up", 15, 30, 3, 91, 2},
      {"5 V/Div, moved down, another reference", 6, -45, 12.5f, 196, 0},
      {"10 V/Div, the top row, moved to the bottom", 3, -150, 0.3f, 0, 301 / 3.0},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(level_at_row(c.row, c.pixels_per_volt, c.position), c.volts, 1e-9);
    EXPECT_EQ(row_at_level(c.volts, c.pixels_per_volt, c.position), c.row);
    // The trace of a sample within the row's pixel of that level is drawn
    // on the cursor's row, whatever the reference voltage.
    const RowScale scale{c.reference_volts, c.pixels_per_volt, c.position};
    // Half a pixel below the level avoids the border between two rows, where float rounding could
    // tip the result. For row 61 at 30 pixels per volt, 3 V becomes 2.983 V, which the row formula
    // places at 61.5. Dividing by the reference turns volts into a fraction of full scale.
    const double within = c.volts - 0.5 / c.pixels_per_volt;
    EXPECT_EQ(trace_row(static_cast<float>(within / c.reference_volts), scale), c.row);
  }
}

// In X-Y the zero point is column 170 and row 150, not the 151 of the time view. A positive
// position moves the zero right for columns: (200 - 170 - 30) / 15 = 0.
TEST(CursorMap, XYColumnsReadChannel1AndRowsChannel2) {
  EXPECT_NEAR(xy_level_at_column(170, 30, 0), 0, 1e-12);
  EXPECT_NEAR(xy_level_at_column(215, 30, 0), 1.5, 1e-12);
  EXPECT_NEAR(xy_level_at_column(200, 15, 30), 0, 1e-12);
  EXPECT_NEAR(xy_level_at_row(150, 30, 0), 0, 1e-12);
  EXPECT_NEAR(xy_level_at_row(105, 30, 0), 1.5, 1e-12);
  EXPECT_NEAR(xy_level_at_row(300, 1.5f, -60), -60, 1e-12);
}

TEST(CursorMap, APressTakesTheNearerCursorOfTheKindsShownHeldToTheTraceArea) {
  CursorPlaces p;  // columns 96, 246; rows 76, 226
  EXPECT_EQ(nearest_cursor(p, CursorMode::Time, 100, 0).index, 0);
  EXPECT_EQ(nearest_cursor(p, CursorMode::Time, 200, 0).index, 1);
  EXPECT_EQ(nearest_cursor(p, CursorMode::Time, 171, 0).index, 0) << "a tie goes to A";
  // The pointer is exactly on column 96, yet Level mode looks at the rows alone: 200 is 26 from
  // row 226 and 124 from row 76.
  const CursorRef level = nearest_cursor(p, CursorMode::Level, 96, 200);
  EXPECT_EQ(level.axis, CursorAxis::Level);
  EXPECT_EQ(level.index, 1);
  // Both: the line nearest to the pointer, across or up.
  EXPECT_EQ(nearest_cursor(p, CursorMode::Both, 100, 150).axis, CursorAxis::Time);
  // Row 226 is 6 away, while the columns are 74 and 76 away.
  EXPECT_EQ(nearest_cursor(p, CursorMode::Both, 170, 220).axis, CursorAxis::Level);

  place_cursor(&p, {CursorAxis::Time, 1}, 5, 999);
  EXPECT_EQ(p.column[1], kTraceLeft) << "not into the marker margin";
  EXPECT_EQ(p.last_time, 1);
  place_cursor(&p, {CursorAxis::Level, 0}, 0, -40);
  EXPECT_EQ(p.row[0], 0);
  place_cursor(&p, {CursorAxis::Level, 1}, 0, 400);
  EXPECT_EQ(p.row[1], 300);
  // Besides testing the right limit, this makes time cursor 0 the last one placed, which the
  // nudges below depend on.
  place_cursor(&p, {CursorAxis::Time, 0}, 500, 0);
  EXPECT_EQ(p.column[0], kTraceRight);

  // The keys move the last one placed of their kind, held the same way.
  nudge_cursor(&p, CursorAxis::Time, -1);
  EXPECT_EQ(p.column[0], kTraceRight - 1);
  nudge_cursor(&p, CursorAxis::Time, 10);
  EXPECT_EQ(p.column[0], kTraceRight);
  // A positive step moves a level cursor down the screen, and this one is already on the bottom
  // row.
  nudge_cursor(&p, CursorAxis::Level, 10);
  EXPECT_EQ(p.row[1], 300);
  nudge_cursor(&p, CursorAxis::Level, -10);
  EXPECT_EQ(p.row[1], 290);
  EXPECT_EQ(p.row[0], 0) << "the other one stays";
}

TEST(CursorMap, TheReadingInTheReadoutsUnitsAndDigits) {
  CursorPlaces p;
  // The comments on these four places follow from the formulas above: (51 - 21) * 480 / 300 = 48
  // samples, and (151 - 106) / 30 = 1.5 V with the default level scale.
  p.column[0] = 51;  // 1 ms after the trigger at 1ms/Div
  p.column[1] = 81;  // 2 ms
  p.row[0] = 106;    // 1.5 V at 1 V/Div
  p.row[1] = 196;    // -1.5 V
  CursorScales s;
  s.time = TimeScale{480, 48000};
  const CursorReading both = read_cursors(p, CursorMode::Both, s, ".");
  EXPECT_EQ(both.time_line, "A 1.000 ms  B 2.000 ms  \u0394t 1.000 ms  1/\u0394t 1.000 kHz");
  EXPECT_EQ(both.level_line, "C1  A 1.50 V  B -1.50 V  \u0394V -3.00 V");
  // The vector comparison checks the order as well as the contents, and a later check picks the
  // inverse by its index, 3.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"CursorTimeA", "1.000 ms"},          {"CursorTimeB", "2.000 ms"}, {"CursorDeltaT", "1.000 ms"},
      {"CursorInverseDeltaT", "1.000 kHz"}, {"CursorLevelTrace", "C1"},  {"CursorLevelA", "1.50 V"},
      {"CursorLevelB", "-1.50 V"},          {"CursorDeltaV", "-3.00 V"},
  };
  EXPECT_EQ(both.values, values);

  // One kind only; the user's decimal sign; B before A; both on one column.
  p.column[1] = 21;
  const CursorReading time = read_cursors(p, CursorMode::Time, s, ",");
  // With B before A the difference turns negative, but its inverse is shown without a sign.
  EXPECT_EQ(time.time_line, "A 1,000 ms  B 0,000 ms  \u0394t -1,000 ms  1/\u0394t 1,000 kHz");
  EXPECT_EQ(time.level_line, "");
  p.column[1] = 51;
  // A zero difference has no inverse, so the reading gives the no-value text there.
  EXPECT_EQ(read_cursors(p, CursorMode::Time, s, ".").values[3].second, kNoValue);
  EXPECT_TRUE(read_cursors(p, CursorMode::Off, s, ".").values.empty());

  // Another trace's scale and position.
  s.level_trace = "Cf";
  // Rows 106 and 196 now read (151 + 30 - 106) / 1.5 = 50 V and (151 + 30 - 196) / 1.5 = -10 V.
  s.level_pixels_per_volt = 1.5f;
  s.level_position = -30;
  EXPECT_EQ(read_cursors(p, CursorMode::Level, s, ".").level_line,
            "Cf  A 50.0 V  B -10.0 V  \u0394V -60.0 V");

  // X-Y: the columns read C1, the rows C2, in volts.
  s.view = View::XY;
  p.column[0] = 215;
  p.column[1] = 125;
  p.row[0] = 105;
  p.row[1] = 150;
  const CursorReading xy = read_cursors(p, CursorMode::Both, s, ".");
  EXPECT_EQ(xy.time_line, "C1  A 1.50 V  B -1.50 V  \u0394V -3.00 V");
  EXPECT_EQ(xy.level_line, "C2  A 1.50 V  B 0.00 mV  \u0394V -1.50 V");
}

TEST(CursorMap, TheSpectrumViewReadsFrequenciesAndLevels) {
  EXPECT_DOUBLE_EQ(spectrum_level_at_row(0, 20), 20);
  EXPECT_DOUBLE_EQ(spectrum_level_at_row(30, 20), 10) << "10 dB a division";
  EXPECT_DOUBLE_EQ(spectrum_level_at_row(300, -10), -110);
  // The axis counts its columns from 0 at screen column 20, so screen column 319 is its column
  // 299.
  const FrequencyAxis linear = linear_axis(1000);
  EXPECT_DOUBLE_EQ(spectrum_frequency_at_column(20, linear), column_frequency(linear, 0));
  EXPECT_DOUBLE_EQ(spectrum_frequency_at_column(319, linear), column_frequency(linear, 299));
  EXPECT_LT(spectrum_frequency_at_column(20, linear), spectrum_frequency_at_column(170, linear));

  CursorPlaces p;
  // A is placed to the right of B to make the frequency difference negative; the expected text
  // therefore puts a minus before the formatted fa - fb.
  p.column[0] = 170;
  p.column[1] = 20;
  p.row[0] = 0;
  p.row[1] = 300;
  CursorScales s;
  s.view = View::Spectrum;
  s.spectrum_axis = linear;
  s.spectrum_top_dbv = 20;
  const CursorReading r = read_cursors(p, CursorMode::Both, s, ".");
  const double fa = column_frequency(linear, 150), fb = column_frequency(linear, 0);
  EXPECT_EQ(r.time_line, "A " + format_frequency(fa, ".") + "  B " + format_frequency(fb, ".") +
                             "  \u0394f -" + format_frequency(fa - fb, "."));
  // Row 300 lies 100 dB below the top of 20, hence -80 for B. A difference of two dBV levels is a
  // ratio, so the expected text drops the last character of what format_dbv returns.
  EXPECT_EQ(r.level_line, "A " + format_dbv(20.0, ".") + "  B " + format_dbv(-80.0, ".") + "  \u0394 " +
                              format_dbv(-100.0, ".").substr(0, format_dbv(-100.0, ".").size() - 1));
  EXPECT_EQ(r.values.back().first, "CursorDeltaLevel");
}

// The unit has to suit the rounded value: 0.99996 s is 999.96 ms, which four digits would turn
// into 1000 ms, so seconds are expected. A tiny negative time rounds to zero and loses its sign,
// while an exact zero is shown in ms.
TEST(FormatTime, FourSignificantDigitsInTheUnitThatFits) {
  const std::pair<double, const char*> cases[] = {
      {1e-3, "1.000 ms"},        {-2.5e-3, "-2.500 ms"},  {0.25, "250.0 ms"},        {0.0125, "12.50 ms"},
      {2.5e-4, "250.0 \u00b5s"}, {5e-5, "50.00 \u00b5s"}, {5.2e-6, "5.200 \u00b5s"}, {1.0, "1.000 s"},
      {0.99996, "1.000 s"},      {0, "0.000 ms"},         {-1e-12, "0.000 \u00b5s"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(format_time(seconds, "."), text) << seconds;
  EXPECT_EQ(format_time(std::nullopt, "."), kNoValue);
}

}  // namespace
