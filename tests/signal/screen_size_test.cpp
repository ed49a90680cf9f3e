// The screen at sizes other than 300: its geometry, the 25 graticules, and
// where a sample, an X-Y pair, a spectrum level, a cursor and a marker land.
// Expected places are written as numbers worked out by hand from the grid
// (ten divisions, margin two thirds of a division), not with the product's
// own formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "signal/background_picture.h"
#include "signal/cursors.h"
#include "signal/frequency_analysis.h"
#include "signal/scale_tables.h"
#include "signal/trace_map.h"
#include "signal/traces.h"
#include "signal/trigger.h"
#include "signal/xy_map.h"

namespace {

// 300 as at start-up, the two menu sizes, a size that rounds down to 45 a
// division and one whose margin truncates (31 * 2/3 = 20.7).
struct Size {
  int asked, division, margin, width, height, right, axis_row, zero_row, centre;
};
constexpr Size kSizes[] = {
    {300, 30, 20, 321, 301, 319, 150, 151, 170},  //
    {600, 60, 40, 641, 601, 639, 300, 301, 340},  //
    {900, 90, 60, 961, 901, 959, 450, 451, 510},  //
    {455, 45, 30, 481, 451, 479, 225, 226, 255},  //
    {318, 31, 20, 331, 311, 329, 155, 156, 175},
};

TEST(ScreenGeometry, WholePixelsPerDivisionAtEverySize) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(s.asked);
    const ScreenGeometry g = screen_for_trace_size(s.asked);
    EXPECT_EQ(g.division, s.division);
    EXPECT_EQ(g.trace_columns(), 10 * s.division);
    EXPECT_EQ(g.trace_left(), s.margin);
    EXPECT_EQ(g.width(), s.width);
    EXPECT_EQ(g.height(), s.height);
    EXPECT_EQ(g.trace_right(), s.right);
    EXPECT_EQ(g.axis_row(), s.axis_row);
    EXPECT_EQ(g.zero_row(), s.zero_row);
    EXPECT_EQ(g.centre_column(), s.centre);
  }
  // Below 300 is the start-up screen; far above, the largest.
  EXPECT_EQ(screen_for_trace_size(0), kStartScreen);
  EXPECT_EQ(screen_for_trace_size(299), kStartScreen);
  EXPECT_EQ(screen_for_trace_size(100000).division, kMaxDivisionPixels);
}

TEST(ScreenGeometry, FitsTheRoomGiven) {
  struct Case {
    int width, height, division;
  } cases[] = {
      {321, 301, 30},     // exactly the start-up screen
      {100, 100, 30},     // no room: the start-up screen all the same
      {1200, 1100, 109},  // 1091 high, 72 + 1090 + 1 = 1163 wide
      {700, 1000, 65},    // the width decides: 43 + 650 + 1 = 694; 66 would be 705
      {640, 601, 59},     // one pixel short of 600 x 600
      {641, 601, 60},
      {1850, 840, 83},  // a maximised window on 1920 x 1080: 830 rows
      {9000, 9000, kMaxDivisionPixels},
  };
  for (const Case& c : cases)
    EXPECT_EQ(screen_fitting(c.width, c.height).division, c.division) << c.width << " x " << c.height;
}

TEST(ScreenGeometry, SavedPictureAndCaptionAtTheScreensWidth) {
  struct Case {
    int division, picture_height, c1, c2, cf, time;
  } cases[] = {
      {30, 321, 23, 96, 169, 240},  // as the saved picture always was
      {60, 621, 46, 192, 338, 479},
      {90, 921, 69, 288, 507, 718},
  };
  for (const Case& c : cases) {
    const ScreenGeometry g{c.division};
    EXPECT_EQ(g.picture_height(), c.picture_height);
    EXPECT_EQ(g.caption_channel_left(kTraceC1), c.c1);
    EXPECT_EQ(g.caption_channel_left(kTraceC2), c.c2);
    EXPECT_EQ(g.caption_channel_left(kTraceMath), c.cf);
    EXPECT_EQ(g.caption_time_left(), c.time);
  }
}

// ---- backgrounds ----

using Roles = std::vector<BackgroundRole>;

Roles roles_of(int style, const ScreenGeometry& g) {
  Roles r(static_cast<size_t>(g.width()) * g.height());
  paint_background_roles(style, r.data(), g);
  return r;
}

BackgroundRole at(const Roles& r, const ScreenGeometry& g, int x, int y) { return r[y * g.width() + x]; }

TEST(ScreenBackgrounds, LinesOnTheDivisionsOfEachSize) {
  using R = BackgroundRole;
  struct Pixel {
    int division, style, x, y;
    R role;
    const char* why;
  } pixels[] = {
      {60, 0, 39, 300, R::margin, "the margin is 40 columns"},
      {60, 0, 40, 300, R::grid, "the frame's left column"},
      {60, 0, 640, 1, R::grid, "the frame's right column"},
      {60, 0, 100, 1, R::field, "style 0 has no division lines"},
      {60, 0, 340, 1, R::field, "nor a centre axis"},
      {60, 2, 100, 1, R::grid, "a division line one division in"},
      {60, 2, 99, 1, R::field, "one pixel wide"},
      {60, 2, 41, 60, R::grid, "the first division row"},
      {60, 2, 340, 1, R::axis, "centre column"},
      {60, 2, 41, 300, R::axis, "centre row"},
      {60, 2, 340, 0, R::axis, "the axis crosses the frame"},
      {60, 2, 336, 12, R::field, "no ticks in style 2"},
      {60, 3, 336, 12, R::axis, "tick m = 1: a fifth of a division down, 9 pixels long"},
      {60, 3, 335, 12, R::field, "left of the tick"},
      {60, 3, 344, 12, R::axis, "its right end"},
      {60, 3, 52, 296, R::axis, "tick across the centre row, 12 columns in"},
      {60, 3, 52, 295, R::field, "above it"},
      {60, 4, 100, 120, R::axis, "the extra line two divisions down"},
      {60, 4, 100, 480, R::axis, "and eight"},
      {60, 4, 52, 116, R::axis, "its tick"},
      {90, 3, 510, 18, R::axis, "at 90 a division the first tick is 18 rows down"},
      {90, 3, 504, 18, R::axis, "13 pixels long"},
      {90, 3, 503, 18, R::field, ""},
      {90, 2, 150, 450, R::axis, "centre row at 450"},
      {90, 2, 150, 449, R::grid, "division column 150 (60 + 90)"},
      {90, 2, 960, 900, R::grid, "the frame's corner"},
      {45, 3, 255, 9, R::axis, "45 a division: ticks 9 apart"},
      {45, 3, 255, 18, R::axis, ""},
      {45, 3, 255, 45, R::axis, "the centre column crosses the division row"},
      {45, 2, 75, 44, R::grid, "division column 30 + 45"},
      {31, 3, 175, 6, R::axis, "31 a division: the first tick at 6 (6.2)"},
      {31, 3, 175, 24, R::axis, "the fourth at 24 (24.8)"},
      {31, 3, 175, 37, R::axis, "the sixth at 37 (37.2), past the division row 31"},
      {31, 2, 51, 31, R::grid, "division row and column 20 + 31"},
  };
  for (const Pixel& p : pixels) {
    const ScreenGeometry g{p.division};
    const Roles r = roles_of(p.style, g);
    EXPECT_EQ(at(r, g, p.x, p.y), p.role)
        << p.division << " a division, style " << p.style << " (" << p.x << ", " << p.y << "): " << p.why;
  }
}

TEST(ScreenBackgrounds, EveryStyleHasItsLinesAndNothingElseAtEverySize) {
  // Counted over whole pictures: the grid's eleven lines each way and the
  // ticks, the same count at every size, so nothing is lost or doubled.
  for (const Size& s : kSizes) {
    const ScreenGeometry g = screen_for_trace_size(s.asked);
    for (int style = 0; style < kGridStyles; ++style) {
      const Roles r = roles_of(style, g);
      int lit_columns = 0;  // columns of the field with grid or axis on row 1
      for (int x = g.trace_left(); x < g.width(); ++x)
        if (at(r, g, x, 1) != BackgroundRole::field) ++lit_columns;
      const int expected = style == 0 ? 2 : style == 1 ? 3 : 11;
      EXPECT_EQ(lit_columns, expected) << s.asked << " style " << style;
      int margin = 0;
      for (int x = 0; x < g.width(); ++x) margin += at(r, g, x, g.bottom()) == BackgroundRole::margin;
      EXPECT_EQ(margin, s.margin);
    }
  }
}

TEST(ScreenBackgrounds, RgbOfAnotherSizeFollowsTheScheme) {
  const ScreenGeometry g{60};
  std::vector<uint8_t> rgb(static_cast<size_t>(g.width()) * 3 * g.height());
  fill_background_rgb(2, Scheme::sari, rgb.data(), g.width() * 3, g);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &rgb[static_cast<size_t>(y) * g.width() * 3 + x * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(pixel(0, 600), 0x505050);
  EXPECT_EQ(pixel(41, 1), 0xFFFFFF);
  EXPECT_EQ(pixel(100, 1), 0x808080);
  EXPECT_EQ(pixel(340, 599), 0x404040);
}

// ---- traces ----

TEST(ScreenTraces, ASampleLandsOnTheSamePlaceOfTheGrid) {
  struct Case {
    int division;
    float v;
    int16_t position;
    int row;
  } cases[] = {
      {60, 0.0f, 0, 301},     // one row under the axis, as at 300
      {60, 1.0f, 0, 121},     // full scale at 1 V/Div: three divisions, 180 rows
      {60, -1.0f, 0, 481},    //
      {60, 0.0f, 40, 221},    // a position of 40 rows at 300 is 80 here
      {90, 1.0f, 0, 181},     // 270 rows up from 451
      {90, 0.0f, -150, 901},  // the lowest position: the bottom row less one, plus one
      {45, 1.0f, 0, 91},      // 135 rows up from 226
      {45, 0.0f, 1, 224},     // 1.5 rows, truncated with the rest
      {45, 0.1f, 0, 212},     // 226 - 13.5000006: truncated
  };
  for (const Case& c : cases)
    EXPECT_EQ(trace_row(c.v, RowScale{3.0f, 30.0f, c.position}, ScreenGeometry{c.division}), c.row)
        << c.division << " a division, " << c.v << " at " << c.position;
  // A NaN stays off the screen at every size.
  EXPECT_LT(trace_row(std::nanf(""), RowScale{3.0f, 30.0f, 0}, ScreenGeometry{90}), -10000);
}

TEST(ScreenTraces, MoreColumnsResolveMoreSamples) {
  // The 1 kHz test sine at 1 ms/Div and 48000/s: 480 samples, 48 a period.
  // On 300 columns they are expanded (one sample a column); on 600 and 900
  // every sample is drawn, a period spanning 60 and 90 columns, so the ten
  // periods fill the trace area.
  struct Case {
    int division;
    bool every_sample;
    float pixels_per_sample;
    int column_of_sample_48, last_column;
  } cases[] = {
      {30, false, 0, 0, 319},
      {60, true, 1.25f, 100, 638},   // 40 + 60; 40 + trunc(479 * 1.25)
      {90, true, 1.875f, 150, 958},  // 60 + 90; 60 + trunc(479 * 1.875)
      {45, false, 0, 0, 479},        // 480 samples are more than 450 columns: expanded
  };
  const auto sample = [](int32_t i) { return std::sin(2 * 3.14159265 * (i % 48) / 48.0f); };
  for (const Case& c : cases) {
    const ScreenGeometry g{c.division};
    const TimeBase t = time_base_on_columns(480, g.trace_columns());
    const RowScale scale{3.0f, 30.0f, 0};
    TracePath path;
    if (480 <= g.trace_columns()) {
      ASSERT_TRUE(c.every_sample) << c.division;
      EXPECT_EQ(t.pixels_per_sample, c.pixels_per_sample);
      map_shrink(sample, 480, t.pixels_per_sample, scale, 0, &path, g);
      ASSERT_EQ(path.count, 480);
      EXPECT_EQ(path.points[0].x, g.trace_left());
      EXPECT_EQ(path.points[48].x, c.column_of_sample_48);
      EXPECT_EQ(path.points[479].x, c.last_column);
    } else {
      map_expand(sample, t.samples_per_pixel, scale, 0, &path, g);
      EXPECT_EQ(path.count, g.trace_columns());
      EXPECT_EQ(path.points[path.count - 1].x, c.last_column);
    }
    for (int i = 0; i < path.count; ++i) {
      ASSERT_GE(path.points[i].x, g.trace_left());
      ASSERT_LE(path.points[i].x, g.trace_right());
    }
  }
  // At 300 the time base is bit for bit the one the selector computes.
  TimeBase selector;
  ASSERT_TRUE(compute_time_base(48000, 7, &selector));
  const TimeBase on300 = time_base_on_columns(480, 300);
  EXPECT_EQ(on300.pixels_per_sample, selector.pixels_per_sample);
  EXPECT_EQ(on300.samples_per_pixel, selector.samples_per_pixel);
}

TEST(ScreenTraces, ExpandFillsEveryColumnOfALargeScreen) {
  // 1800 samples on 600 columns: three a column, the first shown twice.
  const ScreenGeometry g{60};
  const TimeBase t = time_base_on_columns(1800, g.trace_columns());
  EXPECT_EQ(t.samples_per_pixel, 3.0f);
  TracePath path;
  std::vector<int32_t> shown;
  map_expand(
      [&](int32_t i) {
        shown.push_back(i);
        return 0.0f;
      },
      t.samples_per_pixel, RowScale{3.0f, 30.0f, 0}, 100, &path, g);
  ASSERT_EQ(path.count, 600);
  EXPECT_EQ(path.points[599].x, 639);
  EXPECT_EQ(shown[0], 100);
  EXPECT_EQ(shown[1], 100);
  EXPECT_EQ(shown[2], 103);
  EXPECT_EQ(shown[599], 100 + 3 * 598);
}

// ---- X-Y ----

TEST(ScreenXY, PairsLandAroundTheCentreOfEachSize) {
  struct Case {
    int division;
    float v1, v2;
    int16_t p1, p2;
    bool shown;
    int x, y;
  } cases[] = {
      {60, 0, 0, 0, 0, true, 340, 300},
      {60, 0.5f, 0.5f, 0, 0, true, 430, 210},  // 45 pixels at 300 are 90
      {60, 0, 0, 10, 10, true, 360, 280},      // positions grow too
      {60, 0, 0, 149, 0, true, 638, 300},
      {60, 0, 0, 150, 0, false, 0, 0},  // 640 is the frame, past the last column
      {60, 0, 0, 0, -150, true, 340, 600},
      {90, -0.5f, 0.5f, 0, 0, true, 375, 315},
      {45, 0.5f, 0, 0, 0, true, 323, 225},  // 67.5 right: halves go right
  };
  for (const Case& c : cases) {
    const ScreenGeometry g{c.division};
    XYFigure f(g);
    map_xy([&](int32_t) { return c.v1; }, [&](int32_t) { return c.v2; }, 1, 0,
           XYScale{3.0f, 30.0f, 30.0f, c.p1, c.p2}, 0, &f);
    SCOPED_TRACE(testing::Message() << c.division << " " << c.v1 << " " << c.v2 << " " << c.p1 << " "
                                    << c.p2);
    ASSERT_EQ(f.points().size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(f.points()[0].x, c.x);
      EXPECT_EQ(f.points()[0].y, c.y);
    }
  }
}

TEST(ScreenXY, ALongLineIsCutAtTheEdgesOfItsOwnScreen) {
  XYFigure f(ScreenGeometry{60});
  f.add_line(-1000, 300, 5000, 300);
  ASSERT_EQ(f.segments().size(), 1u);
  EXPECT_EQ(f.segments()[0].from.x, 40);
  EXPECT_EQ(f.segments()[0].to.x, 639);
  // Taking another screen forgets the figure and uses the new area.
  f.set_screen(kStartScreen);
  EXPECT_TRUE(f.segments().empty());
  f.add_point(500, 100);
  EXPECT_TRUE(f.points().empty());
  f.add_point(319, 300);
  EXPECT_EQ(f.points().size(), 1u);
}

// ---- spectrum ----

TEST(ScreenSpectrum, AxesSpanTheTraceAreaOfEachSize) {
  const FrequencyAxis log = log_axis(48000);
  EXPECT_DOUBLE_EQ(column_frequency(log, 0, 600), 10);
  EXPECT_NEAR(column_frequency(log, 599, 600), 24000, 1e-6);
  EXPECT_NEAR(column_frequency(linear_axis(6000), 450, 901), 3000, 1e-9);
  struct Case {
    int division;
    double dbv;
    int row;
  } levels[] = {
      {60, 20, 0},     {60, 0, 120},    {60, -80, 600},
      {60, -200, 600}, {90, -10, 270},  {45, 15, 23},  // 22.5 rounds up
      {45, 30, 0},     {60, -NAN, 600},
  };
  for (const Case& c : levels) EXPECT_EQ(level_row(c.dbv, 20, ScreenGeometry{c.division}), c.row) << c.dbv;
  // A spectrum fills its own columns.
  std::vector<float> power(4097, 1e-4f);
  TracePath path;
  map_spectrum(power.data(), 4097, 48000.0 / 8192, linear_axis(24000), 20, &path, ScreenGeometry{90});
  ASSERT_EQ(path.count, 900);
  EXPECT_EQ(path.points[0].x, 60);
  EXPECT_EQ(path.points[899].x, 959);
  EXPECT_EQ(path.points[450].y, 540);  // -40 dBV: six divisions of 90 under +20
}

// ---- cursors and markers ----

TEST(ScreenCursors, StayOnTheSamePlacesWhenTheSizeChanges) {
  const CursorPositions start;  // 95, 245; 75, 225
  struct Case {
    int division;
    int c0, c1, r0, r1;
  } cases[] = {
      {60, 190, 490, 150, 450},
      {90, 285, 735, 225, 675},
      {45, 143, 368, 113, 338},  // 112.5 and 337.5 to the nearest
  };
  for (const Case& c : cases) {
    const ScreenGeometry g{c.division};
    const CursorPositions moved = move_cursors(start, kStartScreen, g);
    EXPECT_EQ(moved.column[0], c.c0) << c.division;
    EXPECT_EQ(moved.column[1], c.c1);
    EXPECT_EQ(moved.row[0], c.r0);
    EXPECT_EQ(moved.row[1], c.r1);
    // And back: where they were.
    const CursorPositions back = move_cursors(moved, g, kStartScreen);
    EXPECT_EQ(back.column[0], start.column[0]);
    EXPECT_EQ(back.column[1], start.column[1]);
    EXPECT_EQ(back.row[0], start.row[0]);
    EXPECT_EQ(back.row[1], start.row[1]);
  }
  const CursorPositions fresh = cursor_positions_on(ScreenGeometry{60});
  EXPECT_EQ(fresh.column[0], 190);
  EXPECT_EQ(fresh.row[1], 450);
  EXPECT_EQ(clip_cursor_column(700, ScreenGeometry{60}), 639);
  EXPECT_EQ(clip_cursor_row(700, ScreenGeometry{60}), 600);
}

TEST(ScreenCursors, ReadTheSameValuesOnTheSamePlaceOfTheGrid) {
  const ScreenGeometry g{60};
  const RowScale c1{3.0f, 30.0f, 20};  // 1 V/Div, 20 rows up at 300
  // Two divisions above the zero level read 2 V at any size.
  EXPECT_DOUBLE_EQ(row_volts(151 - 20 - 60, c1), 2.0);
  EXPECT_DOUBLE_EQ(row_volts(301 - 40 - 120, c1, g), 2.0);
  EXPECT_EQ(volts_row(2.0, c1, g), 141);
  // 480 samples over 600 columns: column 40 + 300 is sample 240.
  EXPECT_DOUBLE_EQ(column_sample_offset(340, 480, g), 240);
  EXPECT_EQ(time_column(0.005, 480, 0, 48000, g), 340);
  // Expanded over 600 columns: column 40 + c shows offset (c - 1) * 3.
  EXPECT_DOUBLE_EQ(column_sample_offset(41 + 10, 1800, g), 30);
  // X-Y: one division right of the centre is 1 V at 1 V/Div.
  const XYScale xy{3.0f, 30.0f, 30.0f, 0, 0};
  EXPECT_DOUBLE_EQ(xy_column_volts(340 + 60, xy, g), 1.0);
  EXPECT_DOUBLE_EQ(xy_row_volts(300 + 120, xy, g), -2.0);
  EXPECT_DOUBLE_EQ(row_dbv(120, 20, g), 0);
}

TEST(ScreenMarkers, GrowWithTheScreen) {
  MarkerPoint p[4];
  int count = 0;
  marker_vertices(0, 0, p, &count, ScreenGeometry{60});
  ASSERT_EQ(count, 3);
  EXPECT_EQ(p[0].x, 12);
  EXPECT_EQ(p[0].y, 301);
  EXPECT_EQ(p[1].x, 40);
  EXPECT_EQ(p[2].y, 271);  // 30 rows tall
  marker_vertices(1, 10, p, &count, ScreenGeometry{45});
  EXPECT_EQ(p[0].x, 9);
  EXPECT_EQ(p[0].y, 210);  // 225 - 15
  EXPECT_EQ(p[1].x, 30);
  EXPECT_EQ(p[2].y, 231);  // 21 rows below
  marker_vertices(2, 0, p, &count, ScreenGeometry{90});
  ASSERT_EQ(count, 4);
  EXPECT_EQ(p[0].x, 54);
  EXPECT_EQ(p[0].y, 450);
  EXPECT_EQ(p[1].x, 33);
  EXPECT_EQ(p[1].y, 432);
  EXPECT_EQ(trigger_marker_column(50, ScreenGeometry{60}), 340);
  EXPECT_EQ(trigger_marker_column(100, ScreenGeometry{60}), 640);
  level_marker_vertices(100, p, ScreenGeometry{60});
  EXPECT_EQ(p[0].x, 639);
  EXPECT_EQ(p[0].y, 92);
  EXPECT_EQ(p[2].x, 627);
}

}  // namespace
