// The X-Y view's mapping of sample pairs to pixels, as plain computation.
#include "signal/xy_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

// Full double precision keeps the test's own sine and cosine from adding a visible error to the
// pixel checks.
constexpr double kPi = 3.14159265358979323846;

// Reference 3 V: a sample of 1.0 stands for 3 V.
XYScale scale(float c1_ppv, float c2_ppv, int16_t c1_pos = 0, int16_t c2_pos = 0) {
  // A sample is multiplied by the 3 V reference and by the pixels per volt of its axis: 0.5 at 30
  // pixels per volt is 0.5 * 3 * 30 = 45 pixels from the centre.
  return XYScale{3.0f, c1_ppv, c2_ppv, c1_pos, c2_pos};
}

using Pixels = std::set<std::pair<int, int>>;

// The set ignores the order in which pixels were added and also hides duplicates, so a check that
// a pixel is kept once has to look at points().size() as well.
Pixels lit(const XYFigure& f) {
  Pixels p;
  for (const TracePoint& t : f.points()) p.insert({t.x, t.y});
  return p;
}

// One sample pair with its scale and the pixel expected; x and y are not read when shown is false.
struct PointCase {
  const char* what;
  float v1, v2;
  XYScale s;
  bool shown;
  int x, y;
};

TEST(XYMap, VoltsToPixelsOnBothAxes) {
  const float inf = INFINITY;
  // The grid's centre is column 170, row 150, and rows grow downwards, so a positive C2 value or
  // position lowers y. For the halves, 1.0 * 3 * 1.5 = 4.5 gives 174.5 and 145.5, which become 175
  // and 146; the negative pair gives 165.5 and 154.5, which become 166 and 155. The position cases
  // pin the area's edges: columns 20 to 319 and rows 0 to 300, both ends included.
  const PointCase cases[] = {
      {"zero pair on the grid's centre", 0, 0, scale(30, 30), true, 170, 150},
      {"0.5 at 1 V/Div: 45 pixels right and up", 0.5f, 0.5f, scale(30, 30), true, 215, 105},
      {"-0.5: left and down", -0.5f, -0.5f, scale(30, 30), true, 125, 195},
      {"each axis its own V/Div: 2 V/Div across, 1 V/Div up", 1.0f, 0.5f, scale(15, 30), true, 215, 105},
      {"20 V/Div: 4.5 pixels, halves go right and down", 1.0f, 1.0f, scale(1.5f, 1.5f), true, 175, 146},
      {"20 V/Div the other way", -1.0f, -1.0f, scale(1.5f, 1.5f), true, 166, 155},
      {"C1 position moves right, C2 position up", 0, 0, scale(30, 30, 30, 30), true, 200, 120},
      {"negative positions: left and down", 0, 0, scale(30, 30, -60, -90), true, 110, 240},
      {"last column", 0, 0, scale(30, 30, 149, 0), true, 319, 150},
      {"beyond the last column", 0, 0, scale(30, 30, 150, 0), false, 0, 0},
      {"first column of the trace area", 0, 0, scale(30, 30, -150, 0), true, 20, 150},
      {"the marker margin is not the trace area", 0, 0, scale(30, 30, -151, 0), false, 0, 0},
      {"top row", 0, 0, scale(30, 30, 0, 150), true, 170, 0},
      {"above the top", 0, 0, scale(30, 30, 0, 151), false, 0, 0},
      {"bottom row", 0, 0, scale(30, 30, 0, -150), true, 170, 300},
      {"below the bottom", 0, 0, scale(30, 30, 0, -151), false, 0, 0},
      {"far off is clipped, not wrapped", 1e30f, 0, scale(30, 30), false, 0, 0},
      {"infinity", 0, -inf, scale(30, 30), false, 0, 0},
      {"not a number", NAN, 0, scale(30, 30), false, 0, 0},
  };
  XYFigure f;
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One figure serves the whole table, so a pixel left by the previous case would show up in the
    // exact comparison below.
    f.clear();
    f.add_point(xy_x(c.v1, c.s), xy_y(c.v2, c.s));
    if (c.shown)
      EXPECT_EQ(lit(f), (Pixels{{c.x, c.y}}));
    else
      EXPECT_TRUE(f.points().empty());
    EXPECT_TRUE(f.segments().empty());
  }
}

// The ends are doubles because the table holds values such as 1e30 and NaN that no integer pixel
// coordinate can carry.
struct LineCase {
  const char* what;
  double x0, y0, x1, y1;
  bool shown;
  int cx0, cy0, cx1, cy1;  // the line drawn
};

TEST(XYMap, LinesAreCutAtTheTraceAreaNeverWrapped) {
  // The diagonal runs along y = x, so it enters at column 20 (row 20) and leaves at row 300
  // (column 300). The corner case follows x + y = 19: at column 20 it is already at row -1, so it
  // misses the area although its bounding box overlaps it.
  const LineCase cases[] = {
      {"inside: as it is", 100, 100, 200, 250, true, 100, 100, 200, 250},
      {"to the right, cut at the last column", 170, 150, 1000, 150, true, 170, 150, 319, 150},
      {"into the margin, cut at column 20", 100, 150, 0, 150, true, 100, 150, 20, 150},
      {"a diagonal through the whole area", -1000, -1000, 1000, 1000, true, 20, 20, 300, 300},
      {"above the top, cut at row 0", 170, 150, 170, -5000, true, 170, 150, 170, 0},
      {"far beyond 16-bit coordinates", 170, 150, 1e30, 150, true, 170, 150, 319, 150},
      {"wholly in the margin", 0, 0, 19, 300, false, 0, 0, 0, 0},
      {"wholly below", 20, 301, 319, 400, false, 0, 0, 0, 0},
      {"past a corner", 0, 19, 39, -20, false, 0, 0, 0, 0},
      {"not a number", 170, 150, NAN, 150, false, 0, 0, 0, 0},
  };
  XYFigure f;
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    f.clear();
    f.add_line(c.x0, c.y0, c.x1, c.y1);
    EXPECT_TRUE(f.points().empty());
    if (!c.shown) {
      EXPECT_TRUE(f.segments().empty());
      continue;
    }
    // A fatal check, since the next line reads element 0.
    ASSERT_EQ(f.segments().size(), 1u);
    const XYSegment& s = f.segments()[0];
    // The cut line must keep its direction: from belongs to the first end given, to to the second.
    EXPECT_EQ(std::make_pair(s.from.x, s.from.y), std::make_pair(c.cx0, c.cy0));
    EXPECT_EQ(std::make_pair(s.to.x, s.to.y), std::make_pair(c.cx1, c.cy1));
  }
}

TEST(XYMap, AFigureThatRetracesItselfIsKeptOnce) {
  XYFigure f;
  // Neighbouring pixels: a line between them is just the two pixels.
  f.add_line(100, 100, 101, 101);
  f.add_line(101, 101, 100, 100);
  // Both ends round to pixel (100, 100), which is already lit, so nothing is added.
  f.add_line(100.2, 99.8, 100, 100);
  EXPECT_EQ(lit(f), (Pixels{{100, 100}, {101, 101}}));
  EXPECT_TRUE(f.segments().empty());
  // A short line is set pixel by pixel: one pixel a column, end to end.
  f.clear();
  f.add_line(100, 100, 105, 102);
  const Pixels run = lit(f);
  ASSERT_EQ(run.size(), 6u);
  // The set is sorted by column first, so counting x up proves one pixel in each column from 100
  // to 105; a gap or a second pixel in a column breaks the count.
  int x = 100;
  for (const auto& [px, py] : run) {
    EXPECT_EQ(px, x++);
    EXPECT_TRUE(py >= 100 && py <= 102);
  }
  EXPECT_TRUE(run.count({100, 100}) && run.count({105, 102}));
  // Longer lines once, either way round.
  f.add_line(50, 50, 60, 70);
  f.add_line(60, 70, 50, 50);
  f.add_line(50, 50, 60, 70);
  EXPECT_EQ(f.segments().size(), 1u);
  f.add_point(100, 100);
  EXPECT_EQ(f.points().size(), 6u) << "a pixel already lit";
  // clear() forgets everything, the flags too.
  f.clear();
  EXPECT_TRUE(f.points().empty() && f.segments().empty());
  // If clear() left the lit flag of this pixel set, the point would be taken for a duplicate and
  // dropped.
  f.add_point(100, 100);
  EXPECT_EQ(lit(f), (Pixels{{100, 100}}));
}

TEST(XYMap, SineAndCosineMakeACircleRoundTheCentre) {
  const int period = 96;
  // The index is reduced to one period, so there are 96 distinct pairs at most, wherever the ring
  // wraps.
  auto c1 = [&](int32_t i) { return static_cast<float>(0.5 * std::sin(2 * kPi * (i % period) / period)); };
  auto c2 = [&](int32_t i) { return static_cast<float>(0.5 * std::cos(2 * kPi * (i % period) / period)); };
  XYFigure f;
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "points" : "lines");
    // Ten periods from near the end of the ring: the index wraps.
    map_xy(c1, c2, 10 * period, kRingSize - 500, scale(30, 30), mode, &f);
    // Points: one pixel per sample of a period, each kept once.
    if (mode == 0) {
      EXPECT_LE(f.points().size(), static_cast<size_t>(period));
      EXPECT_GE(f.points().size(), static_cast<size_t>(period) - 8);
    }
    // The radius is 0.5 * 3 * 30 = 45. Rounding moves each coordinate by up to half a pixel, about
    // 0.71 along a diagonal, which the tolerance of 0.75 covers.
    for (const TracePoint& p : f.points())
      EXPECT_NEAR(std::hypot(p.x - 170, p.y - 150), 45, 0.75) << p.x << "," << p.y;
  }
  // A pair alone in lines mode is a point; other modes draw nothing.
  map_xy(c1, c2, 1, 0, scale(30, 30), 1, &f);
  // Sample 0 has sine 0 and cosine 0.5, hence column 170 and row 150 - 45 = 105. The exact match
  // also shows that map_xy discards what the figure held before.
  EXPECT_EQ(lit(f), (Pixels{{170, 105}}));
  map_xy(c1, c2, 96, 0, scale(30, 30), 2, &f);
  EXPECT_TRUE(f.points().empty() && f.segments().empty());
}

}  // namespace
