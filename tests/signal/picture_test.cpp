// The pure functions of a Picture: what its columns and rows read, its
// caption, its trigger label, its cursors' values and the texts a save
// writes, over pictures of each view and state.
#include "signal/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "signal/geometry.h"
#include "signal/taken_with.h"

namespace {

// Builds small pictures by hand and checks what is read from them: axis values, captions, trigger
// labels, cursor values and the texts of a save. time_picture() gives the base picture, in_view()
// turns it into one of another view, and the tests change single fields from there. Several facts
// are held twice, in the picture and in its settings, and the helpers mostly set both. Measured
// values enter a picture through take_readout, which has to run before a save can name them.
const char* const kPrefixes[kTraceCount] = {"K1:", "K2:", "Kf:"};

// A 1ms/Div picture at 48000/s (480 samples), 1 V/Div on C1 (30 pixels a
// volt at the 3 V reference), C1 on, its trigger point at the left edge.
Picture time_picture() {
  Picture p;
  p.valid = true;
  p.view = View::Time;
  p.state = TriggerState::triggered;
  p.rate = 48000;
  p.count = 480;
  p.on[kTraceC1] = true;
  ScopeSettings& s = p.settings;
  s.view = View::Time;
  s.time_per_div = "1ms/Div";
  s.volts_per_div[kTraceC1] = "1 V/Div";
  s.volts_per_div[kTraceC2] = "0.5 V/Div";
  s.volts_per_div[kTraceMath] = "2 V/Div";
  s.reference_volts = 3;
  // 480 samples at 48000/s are 10 ms, ten divisions of 1 ms.
  s.samples_on_screen = 480;
  s.pixels_per_volt[kTraceC1] = 30;
  // A division is 30 pixels high, so 0.5 V/Div gives 60 pixels a volt. C2 is off here but has its
  // scale ready.
  s.pixels_per_volt[kTraceC2] = 60;
  s.rate = 48000;
  s.on[kTraceC1] = true;
  return p;
}

Picture in_view(View view) {
  Picture p = time_picture();
  // The view is set in the picture and in its settings, so the two agree.
  p.view = p.settings.view = view;
  if (view != View::Time) p.state = TriggerState::free_running;
  // X-Y draws C1 against C2 and so needs both traces.
  if (view == View::XY) p.on[kTraceC2] = true;
  return p;
}

TEST(PictureAxes, ColumnsAndRowsReadInTheViewsUnits) {
  struct Case {
    const char* what;
    View view;
    int column, row;
    double column_reads, row_reads;
  };
  // Rows count downwards, so 30 rows above kZeroRow is +1 V at 30 pixels a volt. A column spans
  // 1.6 samples, and 30 columns are 48 samples, or 1 ms.
  const Case cases[] = {
      // 480 samples over 300 columns: column 51 is 1 ms after the trigger point.
      {"time: the trigger point and 1 V up", View::Time, kTraceLeft, kZeroRow - 30, 0.0, 1.0},
      {"time: 1 ms on and 1 V down", View::Time, 51, kZeroRow + 30, 0.001, -1.0},
      {"spectrum: the log axis' low end, the top line", View::Spectrum, kTraceLeft, 0, 10.0, 20.0},
      {"X-Y: C1 across, C2 up, at the centre", View::XY, 170, 150, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture p = in_view(c.view);
    const std::optional<double> across = column_value(p, c.column);
    ASSERT_TRUE(across);
    // The fixed part leaves room where the expected value is 0 and 5 % of it would be nothing.
    EXPECT_NEAR(*across, c.column_reads, 0.05 * std::abs(c.column_reads) + 1e-3);
    EXPECT_NEAR(row_value(p, kTraceC1, c.row), c.row_reads, 0.06);
  }
  Picture no_rate = time_picture();
  // Cleared in both places, so no rate is left to take a time from.
  no_rate.rate = no_rate.settings.rate = 0;
  EXPECT_FALSE(column_value(no_rate, 51)) << "no time without a rate";
}

TEST(PictureFunctions, TriggerLabelAndCaptionFollowThePicture) {
  struct Case {
    View view;
    TriggerState state;
    const char* label;
  };
  // Labels belong to the time view: free_running reads Auto there and nothing in the other two.
  // Armed and triggered stay blank even in the time view.
  const Case cases[] = {
      {View::Time, TriggerState::armed, ""},
      {View::Time, TriggerState::triggered, ""},
      {View::Time, TriggerState::waiting, "Waiting for trigger"},
      {View::Time, TriggerState::free_running, "Auto"},
      {View::Time, TriggerState::captured, "Captured"},
      {View::XY, TriggerState::free_running, ""},
      {View::Spectrum, TriggerState::free_running, ""},
  };
  // Compares the characters; EXPECT_EQ on C strings would compare their addresses.
  for (const Case& c : cases) EXPECT_STREQ(trigger_state_text(c.state, c.view), c.label);

  // All three traces get their text, though only C1 is on.
  const CaptionTexts time = caption_texts(time_picture(), kPrefixes);
  EXPECT_FALSE(time.spectrum);
  EXPECT_EQ(time.trace[kTraceC1], "K1:1 V/Div");
  EXPECT_EQ(time.trace[kTraceC2], "K2:0.5 V/Div");
  EXPECT_EQ(time.trace[kTraceMath], "Kf:2 V/Div");
  EXPECT_EQ(time.time, "Zmn:1ms/Div");
  EXPECT_EQ(caption_texts(in_view(View::XY), kPrefixes).time, "X-Y") << "no time axis";
  const CaptionTexts spectrum = caption_texts(in_view(View::Spectrum), kPrefixes);
  EXPECT_TRUE(spectrum.spectrum);
  // The picture's spectrum settings were never touched, so the caption must be that of default
  // settings at its rate.
  EXPECT_EQ(spectrum.spectrum_texts[0], spectrum_caption(SpectrumSettings{}, 48000).texts[0]);
}

TEST(PictureFunctions, CursorsReadOverThePictureAndOnlyWhenOn) {
  Picture p = time_picture();
  EXPECT_EQ(picture_cursor_values(p).mode, CursorMode::Off);
  EXPECT_FALSE(picture_cursor_values(p).time[0]);
  p.settings.cursor_mode = CursorMode::Both;
  // Two columns 1 ms apart, and a row 30 pixels above zero, which is 1 V.
  p.settings.cursors.column[0] = kTraceLeft;
  p.settings.cursors.column[1] = 51;
  p.settings.cursors.row[0] = kZeroRow - 30;
  const CursorValues v = picture_cursor_values(p);
  ASSERT_TRUE(v.time[0] && v.time[1] && v.level[0]);
  EXPECT_NEAR(*v.time[1] - *v.time[0], 0.001, 5e-5);
  EXPECT_NEAR(*v.level[0], 1.0, 0.05);
  EXPECT_FALSE(v.spectrum || v.xy);
  // Only the picture's own view changes, not the one in its settings, and the cursor values follow
  // it.
  p.view = View::Spectrum;
  EXPECT_TRUE(picture_cursor_values(p).spectrum);
}

// What a save writes comes from the picture alone: its own settings and the
// values measured of it; a picture not yet measured claims no values.
TEST(PictureFunctions, ChunksAndSamplesHeaderDescribeThePicture) {
  Picture p = time_picture();
  p.levels[kTraceC1] = Levels{-0.5, 0.5, 0.0, 0.3535};
  const std::optional<double> frequency[kTraceCount] = {1000.0, std::nullopt, std::nullopt};
  // A copy, so that p stays unmeasured for the check further down.
  Picture measured = p;
  take_readout(measured, frequency);
  ASSERT_TRUE(measured.measured);
  EXPECT_FALSE(measured.readout[kTraceC2].peak_to_peak_volts) << "C2 is off";

  // A key that is not there gives a text of its own, which tells it from a key with an empty
  // value.
  const auto value = [](const TextPairs& texts, const std::string& key) {
    for (const auto& [k, v] : texts)
      if (k == key) return v;
    return std::string("(none)");
  };
  const TextPairs chunks = picture_texts(picture_taken_with(measured, "2026-01-01T00:00:00+00:00"));
  EXPECT_EQ(value(chunks, "Ondulo:TimePerDiv"), "1ms/Div");
  // The levels are shares of the reference: (0.5 - -0.5) * 3 V = 3.00 V.
  EXPECT_EQ(value(chunks, "Ondulo:C1PeakToPeak"), "3.00 V");
  EXPECT_EQ(value(chunks, "Ondulo:C1Frequency"), "1.000 kHz");
  EXPECT_EQ(value(chunks, "Ondulo:Channels"), "C1");
  // p has levels but never went through take_readout, so it names no values.
  EXPECT_EQ(value(picture_texts(picture_taken_with(p, "")), "Ondulo:C1PeakToPeak"), "(none)");

  // The samples are constant while the readout still says 3.00 V, so the header line below shows
  // the values taken earlier and not ones worked out from these samples.
  measured.trace[kTraceC1].assign(480, 0.25f);
  const std::string csv = samples_csv(picture_taken_with(measured, ""), measured);
  EXPECT_NE(csv.find("# Ondulo:C1PeakToPeak: 3.00 V\n"), std::string::npos);
  // The line breaks on both sides make this a whole line, so no column for C2, which is off, can
  // follow.
  EXPECT_NE(csv.find("\ntime_s,C1_V\n"), std::string::npos);

  // A spectrum picture names its view and no time base.
  const TextPairs spectrum = picture_texts(picture_taken_with(in_view(View::Spectrum), ""));
  EXPECT_EQ(value(spectrum, "Ondulo:View"), "Spectrum");
  EXPECT_EQ(value(spectrum, "Ondulo:TimePerDiv"), "(none)");
}

}  // namespace
