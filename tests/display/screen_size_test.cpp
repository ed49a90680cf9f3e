// The screen at another size, in the program's own display: the screen
// pixmap and its background follow the size and come back bit for bit, and
// the texts written on the screen (scales, the spectrum's axis marks) lie
// over the picture, never in it.
#include "display/screen_size.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/screen.h"
#include "display/screen_marks.h"
#include "display/view_choice.h"
#include "display_fixture.h"

namespace {

constexpr unsigned kGrid = 0x008000;  // the green scheme at start-up
constexpr unsigned kAxis = 0x00C000;
constexpr unsigned kField = 0x004000;

class ScreenSize : public ::testing::Test {
 protected:
  void SetUp() override {
    display_test::start_display();
    bDurdur = 1;  // stopped: a change draws at once
    dSampleRate = 48000;
  }
  void TearDown() override {
    display_test::set_combo("CBView", 0);
    change_screen_size(kStartScreen);
    set_scales_on_screen_value(false);
  }
};

// Pixels that the texts written over the screen change, counted in a band
// of rows and columns of a copy of Ipixmap.
struct Marked {
  int inside = 0;   // in columns x0..x1, rows y0..y1
  int outside = 0;  // anywhere else
};
Marked marked(int x0, int x1, int y0, int y1) {
  const ScreenGeometry& g = screen_geometry();
  GdkPixmap* copy = gdk_pixmap_new(Ipixmap, g.width(), g.height(), -1);
  gdk_draw_drawable(copy, gck1, Ipixmap, 0, 0, 0, 0, g.width(), g.height());
  draw_screen_marks(copy, 0, 0, nullptr);
  GdkPixbuf* before = test::read_back(Ipixmap, g.width(), g.height());
  GdkPixbuf* after = test::read_back(copy, g.width(), g.height());
  Marked m;
  for (int y = 0; y < g.height(); ++y)
    for (int x = 0; x < g.width(); ++x)
      if (test::pixel(before, x, y) != test::pixel(after, x, y))
        ++(x >= x0 && x <= x1 && y >= y0 && y <= y1 ? m.inside : m.outside);
  g_object_unref(before);
  g_object_unref(after);
  g_object_unref(copy);
  return m;
}

TEST_F(ScreenSize, ThePixmapAndItsBackgroundFollowTheSizeAndComeBackAsTheyWere) {
  GdkPixbuf* start = display_test::snapshot(Ipixmap);
  change_screen_size(ScreenGeometry{60});
  gint width = 0, height = 0;
  gdk_drawable_get_size(Ipixmap, &width, &height);
  EXPECT_EQ(width, 641);
  EXPECT_EQ(height, 601);
  GdkPixbuf* large = test::read_back(Ipixmap, width, height);
  EXPECT_EQ(test::pixel(large, 0, 600), 0x505050u) << "margin";
  EXPECT_EQ(test::pixel(large, 100, 1), kGrid) << "division line 40 + 60";
  EXPECT_EQ(test::pixel(large, 101, 1), kField);
  EXPECT_EQ(test::pixel(large, 340, 1), kAxis) << "centre column";
  EXPECT_EQ(test::pixel(large, 336, 12), kAxis) << "the first tick, 9 pixels long";
  g_object_unref(large);
  // The grid style changed at this size is painted at this size.
  display_test::set_toggle("RBizgarayok", true);
  large = test::read_back(Ipixmap, width, height);
  EXPECT_EQ(test::pixel(large, 100, 1), kField) << "style 0 has no division lines";
  EXPECT_EQ(test::pixel(large, 640, 1), kGrid) << "the frame's right column";
  g_object_unref(large);
  display_test::set_toggle("RBizgara3", true);

  change_screen_size(kStartScreen);
  gdk_drawable_get_size(Ipixmap, &width, &height);
  ASSERT_EQ(width, kScreenWidth);
  ASSERT_EQ(height, kScreenHeight);
  GdkPixbuf* back = display_test::snapshot(Ipixmap);
  int differing = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) differing += test::pixel(start, x, y) != test::pixel(back, x, y);
  EXPECT_EQ(differing, 0) << "pixels unlike the start-up screen";
  g_object_unref(start);
  g_object_unref(back);
}

TEST_F(ScreenSize, ScalesAreWrittenInTheBottomLeftCornerOnlyWhenAskedFor) {
  display_test::set_toggle("TBK1ac", true);
  for (const ScreenGeometry g : {kStartScreen, ScreenGeometry{90}}) {
    change_screen_size(g);
    set_scales_on_screen_value(false);
    const Marked off = marked(0, g.width(), 0, g.height());
    EXPECT_EQ(off.inside + off.outside, 0) << "nothing written with the scales off";
    set_scales_on_screen_value(true);
    // "C1 1 V/Div" and "1ms/Div" on one row above the bottom line.
    const Marked on = marked(g.trace_left(), g.centre_column(), g.bottom() - 30, g.bottom() - 1);
    EXPECT_GT(on.inside, 20) << g.division << " a division";
    EXPECT_EQ(on.outside, 0);
  }
}

TEST_F(ScreenSize, TheSpectrumMarksItsAxesOverThePicture) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_combo("CBView", view_choice_index(View::Spectrum));
  for (const ScreenGeometry g : {kStartScreen, ScreenGeometry{60}}) {
    change_screen_size(g);
    // "1 kHz" centred on its column above the bottom edge, and its ticks.
    const int column =
        g.trace_left() +
        static_cast<int>(std::lround((g.trace_columns() - 1) * std::log(1000 / 10.0) / std::log(2400.0)));
    const Marked at_1k = marked(column - 20, column + 20, g.bottom() - 30, g.bottom());
    EXPECT_GT(at_1k.inside, 20) << g.division << " a division";
    // "+20 dBV" under the top line at the left.
    const Marked top = marked(g.trace_left(), g.trace_left() + 60, 0, 20);
    EXPECT_GT(top.inside, 20);
    // Nothing in the marker margin.
    const Marked margin = marked(g.trace_left(), g.width(), 0, g.height());
    EXPECT_GT(margin.inside, 0);
    EXPECT_EQ(margin.outside, 0);
  }
}

}  // namespace
