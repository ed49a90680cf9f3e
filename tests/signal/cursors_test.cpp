// What a cursor's column and row stand for: time from the trigger point,
// volts on a trace, frequency and dBV in the spectrum view, and the texts
// the read-out and the saved files give them.
#include "signal/cursors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "signal/frequency_analysis.h"
#include "signal/measure.h"
#include "signal/scale_tables.h"
#include "signal/taken_with.h"
#include "signal/trigger.h"

namespace {

// Every time base at the usual rates, the trigger point at each position:
// a column and the time it reads come back to each other, at the screen's
// edges too, and the time of the column a sample is drawn on lies within
// one column of the sample's own time.
TEST(CursorTime, ColumnsAndTimesAreInversesAtEveryTimeBaseAndPosition) {
  for (double rate : {8000.0, 44100.0, 48000.0, 192000.0}) {
    for (int index = 0; index < kTimeBaseEntries; ++index) {
      TimeBase tb;
      ASSERT_TRUE(compute_time_base(rate, index, &tb));
      const int32_t n = tb.samples;
      const double column_s = n / (rate * kTraceColumns);
      for (int percent : kTriggerPositions) {
        SCOPED_TRACE(testing::Message() << rate << " Hz, entry " << index << ", " << percent << " %");
        const int32_t pre = pre_trigger_samples(n, percent);
        for (int column : {kTraceLeft, kTraceLeft + 1, kTraceLeft + 37, trigger_marker_column(percent),
                           kTraceLeft + 150, kTraceRight - 1, kTraceRight}) {
          const std::optional<double> t = column_time(column, n, pre, rate);
          ASSERT_TRUE(t);
          // Expanded, the first column reads as the second, which shows the
          // same sample.
          const int back = n > kTraceColumns && column == kTraceLeft ? kTraceLeft + 1 : column;
          EXPECT_EQ(time_column(*t, n, pre, rate), back);
        }
        // The drawn samples: column_time of a sample's column is its own
        // time within a column.
        for (int i = 0; i < n; i += std::max(1, n / 97)) {
          const double sample_s = (i - pre) / rate;
          int column;
          if (n <= kTraceColumns) {
            column = shrink_column(i, tb.pixels_per_sample);
          } else {
            // The first column whose offset reaches i.
            column = kTraceLeft + 1;
            while (column < kTraceRight && expand_offset(column - kTraceLeft, tb.samples_per_pixel) < i)
              ++column;
            if (expand_offset(column - kTraceLeft, tb.samples_per_pixel) < i) continue;
          }
          EXPECT_NEAR(*column_time(column, n, pre, rate), sample_s, column_s + 1 / rate) << "sample " << i;
        }
        // Across the whole trace area: ten divisions less one column (less
        // two where the first sample takes two columns).
        const double span = *column_time(kTraceRight, n, pre, rate) - *column_time(kTraceLeft, n, pre, rate);
        EXPECT_NEAR(span, (kTraceColumns - (n > kTraceColumns ? 2 : 1)) * column_s, 1e-9);
      }
    }
  }
  EXPECT_FALSE(column_time(kTraceLeft, 480, 0, 0));
  EXPECT_FALSE(column_time(kTraceLeft, 0, 0, 48000));
}

// The trigger point's column reads zero, within the column the picture
// draws it on.
TEST(CursorTime, TheTriggerPointReadsZero) {
  const double rate = 48000;
  for (int32_t n : {120, 300, 480, 2400}) {
    for (int percent : kTriggerPositions) {
      const int32_t pre = pre_trigger_samples(n, percent);
      const double column_s = n / (rate * kTraceColumns);
      const int shown =
          n <= kTraceColumns ? trigger_marker_column(percent) : trigger_marker_column(percent) + 1;
      EXPECT_NEAR(*column_time(shown, n, pre, rate), 0, column_s) << n << " " << percent;
    }
  }
}

// Rows and volts: the inverse of trace_row for every V/Div, several
// positions and reference voltages, over the whole screen.
TEST(CursorLevel, RowsAndVoltsAreInversesOfTheRowFormula) {
  for (int index = 0; index < kVoltsEntries; ++index) {
    float ppv = 0;
    ASSERT_TRUE(volts_scale(index, &ppv));
    for (float reference : {0.3f, 1.0f, 3.0f, 50.0f}) {
      for (int16_t position : {int16_t{0}, int16_t{40}, int16_t{-149}, int16_t{150}}) {
        SCOPED_TRACE(testing::Message()
                     << "V/Div entry " << index << ", ref " << reference << ", pos " << position);
        const RowScale scale{reference, ppv, position};
        for (int row : {0, 1, 75, kZeroRow - position, 150, 299, kScreenHeight - 1}) {
          if (row < 0 || row >= kScreenHeight) continue;
          const double volts = row_volts(row, scale);
          EXPECT_EQ(volts_row(volts, scale), row);
          // A sample a hair below that level is drawn on that very row.
          const float sample = static_cast<float>((volts - 0.25 / ppv) / reference);
          EXPECT_EQ(trace_row(sample, scale), row) << volts << " V";
        }
        EXPECT_DOUBLE_EQ(row_volts(kZeroRow - position, scale), 0.0);  // the zero line reads 0 V
        EXPECT_NEAR(row_volts(0, scale) - row_volts(1, scale), 1.0 / ppv, 1e-9);
      }
    }
  }
}

// The X-Y view: a column reads the channel 1 level and a row the channel 2
// level that the figure puts there.
TEST(CursorXY, ColumnsAndRowsReadTheLevelsTheFigureDrawsThere) {
  for (int index : {0, 4, 10}) {
    float ppv = 0;
    ASSERT_TRUE(volts_scale(index, &ppv));
    for (float reference : {0.3f, 3.0f}) {
      for (int16_t position : {int16_t{0}, int16_t{-60}, int16_t{150}}) {
        const XYScale scale{reference, ppv, ppv / 2, position, static_cast<int16_t>(-position)};
        for (int column : {kTraceLeft, kXYCentreColumn, kTraceRight}) {
          const float v1 = static_cast<float>(xy_column_volts(column, scale) / reference);
          EXPECT_EQ(xy_nearest(xy_x(v1, scale)), column) << index << " " << reference << " " << position;
        }
        for (int row : {0, kXYCentreRow, kScreenHeight - 1}) {
          const float v2 = static_cast<float>(xy_row_volts(row, scale) / reference);
          EXPECT_EQ(xy_nearest(xy_y(v2, scale)), row) << index << " " << reference << " " << position;
        }
      }
    }
  }
  CursorValues v;
  v.mode = CursorMode::Both;
  v.xy = true;
  v.time[0] = -0.5;
  v.time[1] = 0.5;
  v.level[0] = 0.25;
  v.level[1] = 0.25;
  const TextPairs expected = {{"Ondulo:Cursors", "Both"},         {"Ondulo:CursorC1A", "-500 mV"},
                              {"Ondulo:CursorC1B", "500 mV"},     {"Ondulo:CursorDeltaC1", "1.00 V"},
                              {"Ondulo:CursorC2A", "250 mV"},     {"Ondulo:CursorC2B", "250 mV"},
                              {"Ondulo:CursorDeltaC2", "0.00 mV"}};
  EXPECT_EQ(cursor_pairs(v), expected);
}

TEST(CursorSpectrum, RowsReadDbvAsTheLevelRowDrawsThem) {
  for (double top : kSpectrumTopChoices)
    for (int row : {0, 1, 30, 150, 299, kTraceColumns}) EXPECT_EQ(level_row(row_dbv(row, top), top), row);
  EXPECT_DOUBLE_EQ(row_dbv(0, 20), 20);
  EXPECT_DOUBLE_EQ(row_dbv(300, 20), -80);
}

TEST(CursorPlaces, ClippedToTheTraceAreaAndTheNearerIsTaken) {
  EXPECT_EQ(clip_cursor_column(0), kTraceLeft);
  EXPECT_EQ(clip_cursor_column(400), kTraceRight);
  EXPECT_EQ(clip_cursor_column(100), 100);
  EXPECT_EQ(clip_cursor_row(-5), 0);
  EXPECT_EQ(clip_cursor_row(301), kScreenHeight - 1);
  const int at[2] = {95, 245};
  EXPECT_EQ(nearer_cursor(at, 20), 0);
  EXPECT_EQ(nearer_cursor(at, 169), 0);
  EXPECT_EQ(nearer_cursor(at, 170), 0);  // as near as both: A
  EXPECT_EQ(nearer_cursor(at, 171), 1);
  EXPECT_EQ(nearer_cursor(at, 319), 1);
}

TEST(CursorTexts, SecondsWithThreeDigitsAndTheDifferences) {
  struct Case {
    double s;
    const char* text;
  } cases[] = {{0, "0 s"},
               {1e-3, "1.00 ms"},
               {-2.5e-4, "-250 \xC2\xB5s"},
               {2.0833e-5, "20.8 \xC2\xB5s"},
               {0.99949, "999 ms"},
               {0.9996, "1.00 s"},
               {12.345, "12.3 s"},
               {9.9996e-4, "1.00 ms"},
               {-1e-12, "0.00 \xC2\xB5s"}};
  for (const Case& c : cases) EXPECT_EQ(format_seconds(c.s, "."), c.text) << c.s;
  EXPECT_EQ(format_seconds(1.5e-3, ","), "1,50 ms");
  EXPECT_EQ(format_seconds(std::nullopt, "."), kNoValue);

  CursorValues v;
  v.mode = CursorMode::Both;
  v.level_trace = 1;
  v.time[0] = -1e-3;
  v.time[1] = 1e-3;
  v.level[0] = 0.5;
  v.level[1] = -0.25;
  const CursorTexts t = cursor_texts(v, ".");
  EXPECT_EQ(t.time[0], "-1.00 ms");
  EXPECT_EQ(t.time_delta, "2.00 ms");
  EXPECT_EQ(t.rate, "500.0 Hz");
  EXPECT_EQ(t.level_delta, "-750 mV");
  // Both cursors on one column: no 1/Δt.
  v.time[1] = v.time[0];
  EXPECT_EQ(cursor_texts(v, ".").rate, kNoValue);
  // Only the kind shown has texts.
  v.mode = CursorMode::Level;
  EXPECT_EQ(cursor_texts(v, ".").time_delta, "");
  EXPECT_EQ(cursor_texts(v, ".").level[0], "500 mV");
}

TEST(CursorTexts, SavedTextsCarryTheCursorsOnlyWhileOn) {
  TakenWith taken;
  taken.sample_rate = 48000;
  const size_t without = picture_texts(taken).size();
  EXPECT_TRUE(cursor_pairs(taken.cursors).empty());

  taken.cursors.mode = CursorMode::Time;
  taken.cursors.time[0] = 0;
  taken.cursors.time[1] = 1e-3;
  const TextPairs texts = picture_texts(taken);
  ASSERT_EQ(texts.size(), without + 5);
  const TextPairs expected = {{"Ondulo:Cursors", "Time"},
                              {"Ondulo:CursorTimeA", "0 s"},
                              {"Ondulo:CursorTimeB", "1.00 ms"},
                              {"Ondulo:CursorDeltaT", "1.00 ms"},
                              {"Ondulo:CursorFrequency", "1.000 kHz"}};
  EXPECT_EQ(TextPairs(texts.end() - 5, texts.end()), expected);

  taken.view = View::Spectrum;
  taken.cursors.mode = CursorMode::Level;
  taken.cursors.spectrum = true;
  taken.cursors.level_trace = 2;
  taken.cursors.level[0] = -6;
  taken.cursors.level[1] = -66;
  const TextPairs spectrum = cursor_pairs(taken.cursors);
  const TextPairs expected_spectrum = {{"Ondulo:Cursors", "Level"},
                                       {"Ondulo:CursorTrace", "Cf"},
                                       {"Ondulo:CursorLevelA", "-6.0 dBV"},
                                       {"Ondulo:CursorLevelB", "-66.0 dBV"},
                                       {"Ondulo:CursorDeltaLevel", "-60.0 dB"}};
  EXPECT_EQ(spectrum, expected_spectrum);
  // The samples file's header carries them too.
  SpectrumPicture picture;
  EXPECT_NE(spectrum_csv(taken, picture).find("# Ondulo:CursorDeltaLevel: -60.0 dB\n"), std::string::npos);
}

}  // namespace
