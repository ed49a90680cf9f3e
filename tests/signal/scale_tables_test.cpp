// The time-base and volts-per-division tables.
#include "signal/scale_tables.h"

#include <gtest/gtest.h>

#include "signal/geometry.h"

namespace {

// The counts cover the whole trace width: index 8 gives 240 samples at 48000, which is 5 ms. At
// 44100 the same 5 ms would be 220.5, and 220 is expected.
TEST(TimeBase, SampleCountsAtCommonRates) {
  struct Case {
    double rate;
    int index;
    int32_t n;
  } cases[] = {
      {44100, 7, 441}, {44100, 8, 220}, {44100, 9, 132}, {44100, 12, 22}, {44100, 0, 22050},
      {48000, 7, 480}, {48000, 8, 240}, {48000, 12, 24}, {48000, 6, 960}, {192000, 0, 96000},
      {0, 7, 0},       {8000, 12, 4},   {44100, 11, 44}, {44100, 10, 88}, {96000, 5, 4800},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that the call fills in the fields even when the rate is 0 and the
    // count is 0.
    TimeBase tb{-1, -1, -1};
    ASSERT_TRUE(compute_time_base(c.rate, c.index, &tb));
    EXPECT_EQ(tb.samples, c.n) << c.rate << " " << c.index;
    EXPECT_EQ(tb.samples_per_pixel, static_cast<float>(c.n / 300.0));
    if (c.n != 0) {
      EXPECT_EQ(tb.pixels_per_sample, static_cast<float>(300.0 / c.n));
    }
  }
  TimeBase tb{};
  compute_time_base(44100, 7, &tb);
  EXPECT_EQ(tb.samples_per_pixel, 1.47f);
  compute_time_base(0, 3, &tb);  // before the first Start
  EXPECT_EQ(tb.samples, 0);
  EXPECT_EQ(tb.samples_per_pixel, 0.0f);
  EXPECT_EQ(tb.pixels_per_sample, 0.0f);
  // Indexes 0 to 12 are valid. Outside them the call returns false and must leave the caller's
  // count alone.
  TimeBase untouched{7, 7, 7};
  EXPECT_FALSE(compute_time_base(48000, -1, &untouched));
  EXPECT_FALSE(compute_time_base(48000, 13, &untouched));
  EXPECT_EQ(untouched.samples, 7);
}

TEST(VoltsScale, EveryEntryDrawsItsVoltsPerDivisionAcrossThirtyRows) {
  // Entry order as the V/Div combos list them: the volt ranges first, then
  // the millivolt ranges for line-level signals.
  const struct {
    double volts_per_div;
    float pixels_per_volt;
  } kEntries[] = {{20, 1.5f},    {10, 3.0f},    {5, 6.0f},      {2, 15.0f},      {1, 30.0f},     {0.5, 60.0f},
                  {0.2, 150.0f}, {0.1, 300.0f}, {0.05, 600.0f}, {0.02, 1500.0f}, {0.01, 3000.0f}};
  // The loop below runs to kVoltsEntries, so a table of another length must not compile.
  static_assert(sizeof kEntries / sizeof kEntries[0] == kVoltsEntries);
  for (int i = 0; i < kVoltsEntries; ++i) {
    float s = 0;
    ASSERT_TRUE(volts_scale(i, &s)) << i;
    EXPECT_EQ(s, kEntries[i].pixels_per_volt) << i;
    // For example, 1.5 pixels per volt times 20 volts is 30 pixels. The tolerance is needed
    // because values such as 0.2 are not exact in binary.
    EXPECT_NEAR(s * kEntries[i].volts_per_div, kDivisionPixels, 1e-3) << i;
  }
  float s = 99.0f;
  EXPECT_FALSE(volts_scale(kVoltsEntries, &s));
  EXPECT_FALSE(volts_scale(-1, &s));
  EXPECT_EQ(s, 99.0f);
}

}  // namespace
