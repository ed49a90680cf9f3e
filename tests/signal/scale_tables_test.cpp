// The time-base and volts-per-division tables.
#include "signal/scale_tables.h"

#include <gtest/gtest.h>

namespace {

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
  TimeBase untouched{7, 7, 7};
  EXPECT_FALSE(compute_time_base(48000, -1, &untouched));
  EXPECT_FALSE(compute_time_base(48000, 13, &untouched));
  EXPECT_EQ(untouched.samples, 7);
}

TEST(VoltsScale, Entries) {
  const float expected[] = {1.5f, 3.0f, 6.0f, 15.0f, 30.0f};
  for (int i = 0; i < 5; ++i) {
    float s = 0;
    ASSERT_TRUE(volts_scale(i, &s));
    EXPECT_EQ(s, expected[i]);
  }
  float s = 99.0f;
  EXPECT_FALSE(volts_scale(5, &s));
  EXPECT_FALSE(volts_scale(-1, &s));
  EXPECT_EQ(s, 99.0f);
}

}  // namespace
