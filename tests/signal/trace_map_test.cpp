// Row and column mapping and the math channel, as plain computation.
#include "signal/trace_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "signal/trigger.h"

namespace {

TEST(TraceRow, Table) {
  struct Case {
    float v, ref, scale;
    int16_t pos;
    int row;
  } cases[] = {
      {0.0f, 3.0f, 30.0f, 0, 151},
      {1.0f, 3.0f, 30.0f, 0, 61},  // full scale at 1 V/Div: 90 rows up
      {-1.0f, 3.0f, 30.0f, 0, 241},
      {1.0f, 3.0f, 1.5f, 0, 146},    // 20 V/Div: 4.5 px, 146.5 truncated
      {0.0f, 3.0f, 30.0f, 40, 111},  // positive position moves up
      {0.0f, 3.0f, 30.0f, -149, 300},
      {151.5f / 90.0f, 3.0f, 30.0f, 0, 0},     // -0.5 truncates toward zero
      {-149.9f / 90.0f, 3.0f, 30.0f, 0, 300},  // 300.9 truncates to 300
      {2.0f, 3.0f, 30.0f, 0, -29},             // above the screen, clipped by X
      {0.5f, 3.0f, 30.0f, 150, -44},
  };
  for (const Case& c : cases)
    EXPECT_EQ(trace_row(c.v, RowScale{c.ref, c.scale, c.pos}), c.row)
        << c.v << " " << c.scale << " " << c.pos;
  // Row formula in double: 0.1f * 3 * 30 is 9.0000004 in double but 9 in float.
  EXPECT_EQ(trace_row(0.1f, RowScale{3.0f, 30.0f, 0}), 141);  // 151 - 9.0000004 = 141.99999 -> 141
  // Values far outside stay far outside, and a NaN does not wrap onto the screen.
  EXPECT_LT(trace_row(1e30f, RowScale{50.0f, 30.0f, 0}), -10000);
  EXPECT_GT(trace_row(-1e30f, RowScale{50.0f, 30.0f, 0}), 10000);
  EXPECT_LT(trace_row(std::nanf(""), RowScale{3.0f, 30.0f, 0}), -10000);
}

TEST(ColumnMapping, ShrinkAndExpand) {
  // N = 300: one column per sample.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(shrink_column(i, 1.0f), 20 + i);
  // N = 22: 300/22 pixels per sample.
  const float pps22 = static_cast<float>(300.0 / 22);
  EXPECT_EQ(shrink_column(1, pps22), 33);
  EXPECT_EQ(shrink_column(21, pps22), 20 + 286);
  // Expand: columns 20 and 21 show the first sample; last column offset 298*spp.
  const float spp441 = static_cast<float>(441 / 300.0);
  EXPECT_EQ(expand_offset(0, spp441), 0);
  EXPECT_EQ(expand_offset(1, spp441), 0);
  EXPECT_EQ(expand_offset(2, spp441), 1);
  EXPECT_EQ(expand_offset(299, spp441), static_cast<int>(298 * spp441));
  const float spp301 = static_cast<float>(301 / 300.0);
  EXPECT_EQ(expand_offset(299, spp301), 298);
  const float spp96000 = 320.0f;
  EXPECT_EQ(expand_offset(299, spp96000), 298 * 320);
}

TEST(Mapping, ShrinkPathsVisitEverySample) {
  std::vector<float> ring(kRingSize, 0.0f);
  for (int i = 0; i < kRingSize; ++i) ring[i] = static_cast<float>(i % 7) / 10.0f;
  auto at = [&](int32_t i) { return ring[i]; };
  const RowScale s{3.0f, 30.0f, 0};
  TracePath path;
  map_shrink(at, 0, 0.0f, s, 5, &path);
  EXPECT_EQ(path.count, 0);                     // N = 0 draws nothing
  map_shrink(at, 300, 1.0f, s, 131000, &path);  // window wraps past the end
  ASSERT_EQ(path.count, 300);
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(path.points[i].x, 20 + i);
    ASSERT_EQ(path.points[i].y, trace_row(ring[(131000 + i) % kRingSize], s));
  }
  map_shrink(at, 22, static_cast<float>(300.0 / 22), s, 0, &path);
  EXPECT_EQ(path.count, 22);
  EXPECT_EQ(path.points[0].x, 20);
}

TEST(Mapping, ExpandShowsTheSampleBeforeEachColumn) {
  std::vector<float> ring(kRingSize);
  for (int i = 0; i < kRingSize; ++i) ring[i] = static_cast<float>((i * 37) % 101) / 200.0f;
  auto at = [&](int32_t i) { return ring[i]; };
  const RowScale s{3.0f, 30.0f, 7};
  TracePath path;
  const float spp = static_cast<float>(301 / 300.0);
  map_expand(at, spp, s, 100, &path);
  ASSERT_EQ(path.count, 300);
  EXPECT_EQ(path.points[0].y, path.points[1].y);  // columns 20 and 21
  EXPECT_EQ(path.points[0].y, trace_row(ring[100], s));
  EXPECT_EQ(path.points[2].y, trace_row(ring[101], s));
  for (int c = 0; c < 300; ++c) EXPECT_EQ(path.points[c].x, 20 + c);
}

// Shift 0 is the unshifted mapping, pixel for pixel; a shift moves every
// Shrink sample `shift` of a sample to the right, and Expand columns show
// the sample at or before their own time, the one before the window first.
TEST(Mapping, AShiftOfAFractionOfASample) {
  std::vector<float> ring(kRingSize);
  for (int i = 0; i < kRingSize; ++i) ring[i] = static_cast<float>((i * 37) % 101) / 200.0f;
  auto at = [&](int32_t i) { return ring[i]; };
  const RowScale s{3.0f, 30.0f, 0};
  TracePath plain, shifted;
  const auto same = [](const TracePath& a, const TracePath& b) {
    return a.count == b.count && std::memcmp(a.points, b.points, sizeof(TracePoint) * a.count) == 0;
  };
  for (const int n : {4, 22, 300}) {
    const float pps = static_cast<float>(300.0 / n);
    map_shrink(at, n, pps, s, 500, &plain);
    map_shrink(at, n, pps, s, 500, &shifted, kStartScreen, 0.0f, true);
    ASSERT_TRUE(same(plain, shifted)) << n;
  }
  for (const int n : {301, 441, 96000}) {
    const float spp = static_cast<float>(n / 300.0);
    map_expand(at, spp, s, 500, &plain);
    map_expand(at, spp, s, 500, &shifted, kStartScreen, 0.0f);
    ASSERT_TRUE(same(plain, shifted)) << n;
  }
  // 8000/s at 50us/Div: four samples, 75 columns apart, a quarter sample on.
  map_shrink(at, 4, 75.0f, s, 500, &shifted, kStartScreen, 0.25f, false);
  ASSERT_EQ(shifted.count, 4);
  EXPECT_EQ(shifted.points[0].x, 20 + 18);
  EXPECT_EQ(shifted.points[3].x, 20 + 243);
  EXPECT_EQ(shifted.points[3].y, trace_row(ring[503], s));
  // Joined from the left edge: the line from sample 499 to 500 there.
  map_shrink(at, 4, 75.0f, s, 500, &shifted, kStartScreen, 0.25f, true);
  ASSERT_EQ(shifted.count, 5);
  EXPECT_EQ(shifted.points[0].x, 20);
  EXPECT_EQ(shifted.points[0].y, trace_row(ring[499] + (ring[500] - ring[499]) * 0.75f, s));
  EXPECT_EQ(shifted.points[1].x, 20 + 18);
  // Expand at 441 samples (1.47 per column), half a sample on.
  map_expand(at, 1.47f, s, 500, &shifted, kStartScreen, 0.5f);
  EXPECT_EQ(shifted.points[0].y, trace_row(ring[499], s));
  EXPECT_EQ(shifted.points[1].y, trace_row(ring[499], s));  // time -0.5
  EXPECT_EQ(shifted.points[2].y, trace_row(ring[500], s));  // time 0.97
}

// Where the trace draws the trigger point: Shrink its own column, Expand the
// first column that shows it (one right of the marks' old column).
TEST(Mapping, ColumnOfTheTriggerSample) {
  struct Case {
    int32_t n;
    int percent;
    int column;
  } cases[] = {
      {480, 0, 20},   {480, 10, 51}, {480, 50, 171}, {480, 90, 291}, {441, 50, 171},
      {300, 50, 170}, {22, 10, 47},  {22, 50, 170},  {4, 50, 170},   {96000, 90, 291},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const int32_t pre = pre_trigger_samples(c.n, c.percent);
    EXPECT_EQ(sample_column(pre, c.n, static_cast<float>(c.n / 300.0), static_cast<float>(300.0 / c.n)),
              c.column)
        << c.percent << " %";
  }
}

// At low rates the samples lie many columns apart: drawn shifted by where the
// level was crossed between two of them, the trace passes the level at the
// trigger point's column at every phase of the signal; unshifted it misses
// it by up to a sample's width.
TEST(Mapping, TheLevelIsCrossedAtTheTriggerColumnAtLowRates) {
  struct Case {
    double rate;
    int32_t n;     // 50us/Div, 200us/Div, 1ms/Div
    double hertz;  // a period of a few samples or more
  } cases[] = {{8000, 4, 1000}, {8000, 16, 1000}, {44100, 22, 2000}, {44100, 88, 1000}, {44100, 441, 300}};
  const RowScale scale{3.0f, 30.0f, 0};
  const int level_row = trace_row(0.0f, scale);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const float spp = static_cast<float>(c.n / 300.0), pps = static_cast<float>(300.0 / c.n);
    const int32_t pre = pre_trigger_samples(c.n, 50);
    const int column = sample_column(pre, c.n, spp, pps);
    double worst_shifted = 0, worst_plain = 0;
    for (int phase = 0; phase < 40; ++phase) {
      std::vector<RingCell> ring(kRingSize);
      for (int i = 0; i < kRingSize; ++i)
        ring_set(ring.data(), i,
                 static_cast<float>(0.5 * std::sin(2 * M_PI * c.hertz * (i + phase / 40.0) / c.rate + 0.3)));
      TriggerSearch search;
      search.mode = TriggerMode::normal;
      search.hysteresis = 0.05f;
      search.pre_samples = pre;
      const TriggerOutcome o = search_trigger(ring.data(), 100000, c.n, search);
      ASSERT_TRUE(o.triggered);
      auto at = [&](int32_t i) { return ring_get(ring.data(), i); };
      // Where the path rises through the level nearest the trigger column.
      const auto crossing = [&](float shift) {
        TracePath path;
        if (c.n <= kTraceColumns)
          map_shrink(at, c.n, pps, scale, o.window_start, &path, kStartScreen, shift, true);
        else
          map_expand(at, spp, scale, o.window_start, &path, kStartScreen, shift);
        double best = 1e9;
        for (int k = 1; k < path.count; ++k) {
          const TracePoint a = path.points[k - 1], b = path.points[k];
          if (!(a.y > level_row && b.y <= level_row)) continue;
          const double x = a.x + (b.x - a.x) * static_cast<double>(a.y - level_row) / (a.y - b.y);
          if (std::fabs(x - column) < std::fabs(best - column)) best = x;
        }
        return std::fabs(best - column);
      };
      worst_shifted = std::max(worst_shifted, crossing(o.crossing_before));
      worst_plain = std::max(worst_plain, crossing(0));
    }
    // Rows are whole pixels: on a slope of half a row per column a row is two
    // columns.
    EXPECT_LE(worst_shifted, 3.0) << "the level's crossing stands at the trigger column";
    if (c.n <= 22) {
      EXPECT_GT(worst_plain, 5.0) << "unshifted, it would not";
    }
  }
}

}  // namespace
