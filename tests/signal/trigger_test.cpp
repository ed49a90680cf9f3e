// The trigger search over a ring, without GTK.
#include "signal/trigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class Ring {
 public:
  Ring() : cells_(new RingCell[kRingSize]) { fill(0.0f); }
  void fill(float v) {
    for (int i = 0; i < kRingSize; ++i) ring_set(cells_.get(), i, v);
  }
  void set(int32_t i, float v) { ring_set(cells_.get(), i & kRingMask, v); }
  const RingCell* get() const { return cells_.get(); }

 private:
  std::unique_ptr<RingCell[]> cells_;
};

struct Outcome {
  bool found;
  int32_t at;
};

Outcome search(const Ring& r, int32_t start, int k, TriggerSlope slope) {
  int32_t at = -1;
  bool found = find_trigger(r.get(), start, k, slope, &at);
  return {found, at};
}

TEST(TriggerSlopeDistance, FromSamplesPerPixel) {
  EXPECT_EQ(trigger_slope_distance(0.0f), 1);
  EXPECT_EQ(trigger_slope_distance(static_cast<float>(22 / 300.0)), 1);
  EXPECT_EQ(trigger_slope_distance(static_cast<float>(299 / 300.0)), 1);
  EXPECT_EQ(trigger_slope_distance(1.0f), 2);                             // N = 300
  EXPECT_EQ(trigger_slope_distance(static_cast<float>(441 / 300.0)), 2);  // 44100, 1ms/Div
  EXPECT_EQ(trigger_slope_distance(320.0f), 321);                         // 96000 samples
}

TEST(TriggerSearch, SignalsThatNeverTrigger) {
  Ring r;
  for (TriggerSlope slope : {TriggerSlope::rising, TriggerSlope::falling}) {
    r.fill(0.0f);  // all zero: inside the band but no slope
    EXPECT_FALSE(search(r, 5000, 1, slope).found);
    r.fill(0.01f);  // steady, inside the band (0.01f < 0.01), no slope
    EXPECT_FALSE(search(r, 5000, 2, slope).found);
    r.fill(-0.5f);
    EXPECT_FALSE(search(r, 5000, 1, slope).found);
  }
  // A slope without entering the band does not trigger either.
  for (int i = 0; i < kRingSize; ++i) r.set(i, 0.02f + (i % 2) * 0.5f);
  EXPECT_FALSE(search(r, 5000, 1, TriggerSlope::rising).found);
  // No slope chosen: nothing is accepted.
  r.fill(0.0f);
  r.set(5000, 0.005f);
  EXPECT_FALSE(search(r, 5000, 1, TriggerSlope::none).found);
}

TEST(TriggerSearch, BandIsStrictAndComparedInDouble) {
  struct Case {
    float candidate;
    bool accepted;
  } cases[] = {
      {0.01f, true},  // nearest float to 0.01 lies below 0.01 in double
      {std::nextafter(0.01f, 1.0f), false},
      {0.0f, true},
      {-0.009f, true},
      {-0.01f, true},
      {std::nextafter(-0.01f, -1.0f), false},
  };
  for (const Case& c : cases) {
    Ring r;
    r.fill(-0.5f);
    r.set(4000, c.candidate);  // the previous sample (-0.5) is lower: rising
    Outcome o = search(r, 4000, 1, TriggerSlope::rising);
    EXPECT_EQ(o.found, c.accepted) << c.candidate;
    if (o.found) {
      EXPECT_EQ(o.at, 4000);
    }
  }
}

TEST(TriggerSearch, FindsTheNewestCrossingBackwards) {
  Ring r;
  r.fill(0.5f);
  // Rising crossings at 9000 and 9500; falling at 9200. The window starts at 9600.
  r.set(8999, -0.2f);
  r.set(9000, 0.001f);
  r.set(9199, 0.2f);
  r.set(9200, 0.001f);
  r.set(9499, -0.2f);
  r.set(9500, 0.001f);
  EXPECT_EQ(search(r, 9600, 1, TriggerSlope::rising).at, 9500);
  EXPECT_EQ(search(r, 9499, 1, TriggerSlope::rising).at, 9000);
  EXPECT_EQ(search(r, 9600, 1, TriggerSlope::falling).at, 9200);
  // The newest window start itself a crossing.
  EXPECT_EQ(search(r, 9500, 1, TriggerSlope::rising).at, 9500);
}

TEST(TriggerSearch, SlopeDistanceLooksKBack) {
  Ring r;
  r.fill(0.5f);
  r.set(7000, -0.3f);
  r.set(7001, 0.005f);
  r.set(7002, 0.005f);  // equals its predecessor: rejected with k = 1
  EXPECT_EQ(search(r, 7002, 1, TriggerSlope::rising).at, 7001);
  EXPECT_EQ(search(r, 7002, 2, TriggerSlope::rising).at, 7002);  // 0.005 > -0.3
}

TEST(TriggerSearch, AtMost3000Candidates) {
  Ring r;
  r.fill(0.5f);
  r.set(20000 - 3000 - 1, -0.3f);
  r.set(20000 - 3000, 0.0f);  // the 3001st candidate
  EXPECT_FALSE(search(r, 20000, 1, TriggerSlope::rising).found);
  r.set(20000 - 3000, 0.5f);
  r.set(20000 - 2999 - 1, -0.3f);
  r.set(20000 - 2999, 0.0f);  // the 3000th
  EXPECT_EQ(search(r, 20000, 1, TriggerSlope::rising).at, 20000 - 2999);
}

TEST(TriggerSearch, WrapsBelowIndexZero) {
  Ring r;
  r.fill(0.5f);
  r.set(131060, -0.2f);
  r.set(131061, 0.0f);
  // Window start just after the index wrapped: candidates 2, 1, 0, 131071, ...
  EXPECT_EQ(search(r, 2, 1, TriggerSlope::rising).at, 131061);
  // The slope sample itself lies across the wrap.
  r.fill(0.5f);
  r.set(131071, -0.2f);
  r.set(0, 0.0f);
  EXPECT_EQ(search(r, 3, 1, TriggerSlope::rising).at, 0);
  r.set(131070, -0.2f);
  r.set(131071, 0.5f);
  EXPECT_EQ(search(r, 0, 2, TriggerSlope::rising).at, 0);
}

TEST(MarkerVertices, ExactShapes) {
  MarkerPoint v[4];
  int n = 0;
  marker_vertices(0, 10, v, &n);
  ASSERT_EQ(n, 3);
  EXPECT_TRUE(v[0].x == 6 && v[0].y == 141 && v[1].x == 20 && v[1].y == 141 && v[2].x == 6 && v[2].y == 126);
  marker_vertices(1, -5, v, &n);
  ASSERT_EQ(n, 3);
  EXPECT_TRUE(v[0].x == 6 && v[0].y == 155 && v[1].x == 20 && v[1].y == 155 && v[2].x == 6 && v[2].y == 169);
  marker_vertices(2, 0, v, &n);
  ASSERT_EQ(n, 4);
  EXPECT_TRUE(v[0].x == 18 && v[0].y == 150 && v[1].x == 11 && v[1].y == 144 && v[2].x == 6 &&
              v[2].y == 150 && v[3].x == 11 && v[3].y == 156);
}

}  // namespace
