// The screen analysis of the end-to-end tests, on pictures drawn here with a
// known sine, so that a fault in the analysis cannot pass for a fault (or the
// absence of one) in the program.
#include "trace_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace e2e {
namespace {

constexpr uint32_t kField = 0x004000;
constexpr uint32_t kTraceColour = 0xFFCC00;
constexpr uint32_t kOther = 0x00FF00;

// Row of a sine sample as the program maps it: 151 - height, truncated.
int row_of(double height) { return static_cast<int>(151 - height); }

// Draws amplitude * sin(2 pi (c - 21) / period + phase) over columns 20..319
// the way the line mode joins neighbouring columns: a vertical run in each
// column from the previous column's row to this column's.
Picture draw_sine(double amplitude, double period, double phase_degrees, int shift_rows = 0) {
  Picture p = blank_picture(321, 301, kField);
  int previous = -1;
  for (int c = 20; c <= 319; ++c) {
    const double angle = 2 * M_PI * std::max(0, c - 21) / period + phase_degrees * M_PI / 180;
    const int row = row_of(amplitude * std::sin(angle)) - shift_rows;
    const int from = previous < 0 ? row : previous;
    for (int y = std::min(from, row); y <= std::max(from, row); ++y) p.set(c, y, kTraceColour);
    previous = row;
  }
  return p;
}

TEST(TraceAnalysis, MeasuresPeriodPeaksAndPhaseOfADrawnSine) {
  struct Case {
    double period, phase;
  };
  for (Case k : {Case{30, 0}, Case{30, 180}, Case{120, 90}, Case{120, -90}}) {
    SCOPED_TRACE("period " + std::to_string(k.period) + ", phase " + std::to_string(k.phase));
    Picture p = draw_sine(45, k.period, k.phase);
    Trace t = trace_of(p, kTraceColour);
    EXPECT_EQ(t.columns_present(), 299);
    EXPECT_EQ(t.top(), 106);
    EXPECT_NEAR(t.bottom(), 196, 1);
    EXPECT_NEAR(period_in_columns(zero_crossings(t, 151, 10)), k.period, 0.03 * k.period);
    SineFit fit = fit_sine(t, 151, k.period, 21);
    EXPECT_NEAR(fit.amplitude, 45, 5);
    EXPECT_NEAR(angle_difference(fit.phase, k.phase), 0, 10);
    EXPECT_NEAR(fit.offset, 0, 2);
  }
}

TEST(TraceAnalysis, LeavesTheCaptionStripOfASavedPictureOut) {
  Picture screen = draw_sine(45, 30, 0);
  Picture saved = blank_picture(321, 321, 0x505050);
  std::copy(screen.pixels.begin(), screen.pixels.end(), saved.pixels.begin());
  for (int x = 23; x < 90; ++x) saved.set(x, 310, kTraceColour);  // caption text in the trace colour
  Trace t = trace_of(saved, kTraceColour);
  EXPECT_EQ(t.bottom(), trace_of(screen, kTraceColour).bottom());
  EXPECT_LT(fit_sine(t, 151, 30, 21).rms_error, 2);
}

TEST(TraceAnalysis, ToleratesPixelsCoveredByAnotherTrace) {
  Picture p = draw_sine(45, 30, 0);
  // A later trace crossing the first: a flat band over rows 140..160.
  for (int c = 20; c <= 319; ++c)
    for (int y = 140; y <= 160; ++y) p.set(c, y, kOther);
  Trace t = trace_of(p, kTraceColour);
  EXPECT_NEAR(period_in_columns(zero_crossings(t, 151, 10)), 30, 1);
  EXPECT_NEAR(angle_difference(fit_sine(t, 151, 30, 21).phase, 0), 0, 15);
}

TEST(TraceAnalysis, FindsAxisRowAndMarkerBox) {
  Picture p = draw_sine(45, 30, 0, 30);
  for (int x = 20; x <= 319; ++x) p.set(x, 120, kTraceColour);
  for (int x = 6; x <= 20; ++x) p.set(x, 121, kTraceColour);
  p.set(6, 106, kTraceColour);
  EXPECT_EQ(full_rows(p, kTraceColour, 21, 319, 290), std::vector<int>{120});
  Box b = bounding_box(p, kTraceColour, 0, 19, 0, 300);
  ASSERT_FALSE(b.empty);
  EXPECT_EQ(b.left, 6);
  EXPECT_EQ(b.top, 106);
  EXPECT_EQ(b.bottom, 121);
  EXPECT_TRUE(bounding_box(p, kOther, 0, 320, 0, 300).empty);
}

TEST(TraceAnalysis, TellsAGapInTheInputFromASineCrossingZero) {
  Picture p = draw_sine(45, 30, 0);
  EXPECT_FALSE(lies_flat_on_zero(trace_of(p, kTraceColour), 151));
  EXPECT_FALSE(lies_flat_on_zero(trace_of(draw_sine(45, 120, 0), kTraceColour), 151));
  // Columns 200..230 hold exact zeros, partly hidden by a later trace.
  for (int c = 200; c <= 230; ++c) {
    for (int y = 0; y <= 300; ++y)
      if (p.at(c, y) == kTraceColour) p.set(c, y, kField);
    p.set(c, 151, c % 4 == 0 ? kOther : kTraceColour);
  }
  EXPECT_TRUE(lies_flat_on_zero(trace_of(p, kTraceColour), 151));
  EXPECT_FALSE(lies_flat_on_zero(trace_of(p, kTraceColour), 121)) << "another zero level";
}

TEST(TraceAnalysis, CountsDifferingPixels) {
  Picture a = draw_sine(45, 30, 0), b = a;
  EXPECT_EQ(count_differences(a, b), 0);
  b.set(100, 5, kOther);
  EXPECT_EQ(count_differences(a, b), 1);
  EXPECT_EQ(count_differences(a, top_rows(a, 300)), static_cast<long>(a.pixels.size()));
}

}  // namespace
}  // namespace e2e
