// Row and column mapping and the math channel, as plain computation.
#include "signal/trace_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

}  // namespace
