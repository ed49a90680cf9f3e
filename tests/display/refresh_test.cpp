// Whole refresh ticks on rings filled by the test, and the refresh timer.
#include "display/refresh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "capture/ring.h"
#include "display/frame.h"
#include "display/readout.h"
#include "display_fixture.h"
#include "signal/trace_map.h"
#include "signal/trigger.h"

// For unmapping the window as a window manager does. Xlib defines None,
// which GoogleTest uses as a name.
#include <gdk/gdkx.h>
#undef None

namespace {

constexpr unsigned kOrange = 0xFFCC00;  // gck1 at start
constexpr unsigned kGreen = 0x00FF00;   // gck2
constexpr unsigned kBlue = 0x99AAEE;    // gckf
constexpr double kPi = 3.14159265358979323846;

// 500 Hz at 48000 per second: a rising zero crossing every 96 samples.
float sine1(int32_t i) { return static_cast<float>(0.5 * std::sin(2 * kPi * (i % 96) / 96.0)); }

// Row of a sample by the trace formula, written out.
int row(float v, double scale, int pos) { return static_cast<int>(151.0 - double(v) * 3.0 * scale - pos); }

class TickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_test::start_display();
    display_test::use_1ms_per_div_at_48000();
    ASSERT_EQ(iOrnSayisi, 480);
    display_test::fill_rings(sine1, [](int32_t i) { return -sine1(i); });
    ulPointer.store(50000, std::memory_order_release);
    // Window start 49520; the newest rising crossing at or before it: 49440.
    bDurdur = 0;
  }
  // Expected trace row in column c for a trigger at `start`.
  int expected_row(int c, int32_t start, float (*f)(int32_t), double scale, int pos) {
    const int off = c == 0 ? 0 : static_cast<int>(static_cast<float>(c - 1) * fSampleNumDivPix);
    return row(f(start + off), scale, pos);
  }
  int count_on_row(const display_test::Screen& s, int y, unsigned colour) {
    int n = 0;
    for (int x = 20; x < 320; ++x) n += s.at(x, y) == colour;
    return n;
  }
};

TEST_F(TickTest, NoChannelOnDrawsOnlyTheBackground) {
  gdk_draw_point(Ipixmap, gck1, 100, 100);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  EXPECT_EQ(s.at(100, 100), 0x004000u);  // background copied over the scribble
  EXPECT_EQ(s.at(8, 148), 0x505050u);    // no marker for a channel that is off
}

TEST_F(TickTest, Channel1TraceMarkerAndAxis) {
  k1ypoz = 20;
  display_test::set_toggle("TBK1ac", true);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  {
    display_test::Screen s;
    for (int c = 0; c < 300; ++c)
      ASSERT_EQ(s.at(20 + c, expected_row(c, 49440, sine1, 30.0, 20)), kOrange) << "column " << c;
    EXPECT_EQ(expected_row(0, 49440, sine1, 30.0, 20), 131);
    // Marker: triangle on row 131 rising to 116, tip at column 20.
    EXPECT_EQ(s.at(7, 130), kOrange);
    EXPECT_EQ(s.at(7, 118), kOrange);
    EXPECT_EQ(s.at(18, 130), kOrange);
    EXPECT_EQ(s.at(18, 118), 0x505050u);  // outside the slanted edge
    EXPECT_EQ(s.at(7, 133), 0x505050u);
    // Axes are off at start: the axis row carries only trace crossings.
    EXPECT_LT(count_on_row(s, 130, kOrange), 20);
  }
  display_test::set_toggle("CHBsifirekseni", true);
  display_test::set_toggle("CHBsifirisareti", false);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  {
    display_test::Screen s;
    EXPECT_EQ(count_on_row(s, 130, kOrange), 300);
    EXPECT_EQ(s.at(320, 130), 0x008000u);  // the axis ends at 319, the frame stays
    EXPECT_EQ(s.at(7, 130), 0x505050u);    // marker switched off
  }
  // Turning the channel off removes trace, marker and axis.
  display_test::set_toggle("TBK1ac", false);
  display_test::set_toggle("CHBsifirisareti", true);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  EXPECT_EQ(count_on_row(s, 130, kOrange), 0);
  EXPECT_EQ(s.at(7, 130), 0x505050u);
}

TEST_F(TickTest, Channel2PointsAndMarkerBelowItsAxis) {
  k2ypoz = -30;
  display_test::set_toggle("TBK2ac", true);
  display_test::set_toggle("RBK2nokta", true);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  auto neg = [](int32_t i) { return -sine1(i); };
  int lit = 0;
  for (int y = 0; y < 301; ++y)
    for (int x = 20; x < 320; ++x) lit += s.at(x, y) == kGreen;
  // Points mode: one dot per column, columns 20 and 21 on the same row.
  EXPECT_EQ(lit, 300);
  for (int c = 0; c < 300; c += 7) {
    const int off = c == 0 ? 0 : static_cast<int>(static_cast<float>(c - 1) * fSampleNumDivPix);
    EXPECT_EQ(s.at(20 + c, row(neg(49440 + off), 30.0, -30)), kGreen) << c;
  }
  // Triangle hanging from row 180 down to 194.
  EXPECT_EQ(s.at(7, 181), kGreen);
  EXPECT_EQ(s.at(7, 192), kGreen);
  EXPECT_EQ(s.at(7, 178), 0x505050u);
}

TEST_F(TickTest, MathTraceLiesOnTop) {
  // "- C2" of -C1 is C1 bit for bit, so the math trace covers channel 1's.
  display_test::set_toggle("RBfonk5", true);
  display_test::set_toggle("TBK1ac", true);
  display_test::set_toggle("TBK3ac", true);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  for (int c = 0; c < 300; ++c) ASSERT_EQ(s.at(20 + c, expected_row(c, 49440, sine1, 30.0, 0)), kBlue) << c;
  // Math marker: arrow head centred on row 150, ending at column 19.
  EXPECT_EQ(s.at(19, 150), kBlue);
  EXPECT_EQ(s.at(11, 150), kBlue);
  EXPECT_EQ(s.at(11, 146), kBlue);
  // The channel 1 triangle shows where the arrow head does not cover it.
  EXPECT_EQ(s.at(7, 139), kOrange);
}

TEST_F(TickTest, NewestWindowStartItselfTriggers) {
  ulPointer.store(49440 + 480, std::memory_order_release);  // window start on a crossing
  display_test::set_toggle("TBK1ac", true);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  for (int c = 0; c < 300; c += 3) ASSERT_EQ(s.at(20 + c, expected_row(c, 49440, sine1, 30.0, 0)), kOrange);
}

TEST_F(TickTest, ShrinkTimeBaseDrawsEverySample) {
  display_test::set_combo("CBZolcek", 8);  // 500us/Div: N = 240
  ASSERT_EQ(iOrnSayisi, 240);
  display_test::set_toggle("TBK1ac", true);
  display_test::set_toggle("RBK1nokta", true);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  // Window start 49760; newest rising crossing 49728 (k = 1).
  display_test::Screen s;
  for (int i = 0; i < 240; ++i)
    ASSERT_EQ(s.at(20 + static_cast<int>(i * 1.25f), row(sine1(49728 + i), 30.0, 0)), kOrange) << i;
}

TEST_F(TickTest, ThreeHundredSamplesShrinkThreeHundredAndOneExpand) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_toggle("RBK1nokta", true);
  // Both windows trigger on the crossing at 49632; sample 1 after it is 0.0327.
  const int row0 = row(sine1(49632), 30.0, 0), row1 = row(sine1(49633), 30.0, 0);
  ASSERT_NE(row0, row1);
  iOrnSayisi = 300;
  fPixDivSampleNum = 1.0f;
  fSampleNumDivPix = 1.0f;
  EXPECT_TRUE(TimeOutFunc(nullptr));
  {
    display_test::Screen s;
    EXPECT_EQ(s.at(20, row0), kOrange);
    EXPECT_EQ(s.at(21, row1), kOrange);  // Shrink: X(i) = 20 + i
    EXPECT_EQ(s.at(319, row(sine1(49632 + 299), 30.0, 0)), kOrange);
  }
  iOrnSayisi = 301;
  fPixDivSampleNum = static_cast<float>(300.0 / 301);
  fSampleNumDivPix = static_cast<float>(301 / 300.0);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  EXPECT_EQ(s.at(20, row0), kOrange);
  EXPECT_EQ(s.at(21, row0), kOrange);  // Expand: columns 20 and 21 both show the first sample
  EXPECT_NE(s.at(21, row1), kOrange);
  EXPECT_EQ(s.at(22, row1), kOrange);
}

TEST_F(TickTest, WindowWrapsPastTheRingStart) {
  ulPointer.store(100, std::memory_order_release);  // window start 130692
  display_test::set_toggle("TBK1ac", true);
  display_test::set_toggle("RBK1nokta", true);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  // Newest rising crossing at or before 130692: 130656; the window runs on into 0..
  display_test::Screen s;
  for (int c = 0; c < 300; ++c) {
    const int off = c == 0 ? 0 : static_cast<int>(static_cast<float>(c - 1) * fSampleNumDivPix);
    ASSERT_EQ(s.at(20 + c, row(sine1((130656 + off) & kRingMask), 30.0, 0)), kOrange) << c;
  }
}

TEST_F(TickTest, NothingTriggersKeepsThePicture) {
  display_test::set_toggle("TBK1ac", true);
  gdk_draw_point(Ipixmap, gck2, 100, 100);
  // Trigger on channel 2 while channel 2 is silent.
  for (int32_t i = 0; i < kRingSize; ++i) ring_set(pfInput2, i, 0.0f);
  display_test::set_combo("CBTkanal", 1);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  {
    display_test::Screen s;
    EXPECT_EQ(s.at(100, 100), kGreen);
  }
  // Falling edge on channel 1 triggers again.
  display_test::set_combo("CBTkanal", 0);
  display_test::set_toggle("RBTriggerDown", true);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  EXPECT_NE(s.at(100, 100), kGreen);
  // Falling crossings at 48 + 96m: the newest before 49520 is 49488.
  for (int c = 0; c < 300; c += 5) ASSERT_EQ(s.at(20 + c, expected_row(c, 49488, sine1, 30.0, 0)), kOrange);
}

// ---- the settable trigger ----

// Normal at 0.3 V (0.1 at the 3 V reference), the trigger point at 50 %: the
// window holds 240 samples before it, and the trigger point and the level are
// marked in channel 1's colour. "Zero crossing" on the same rings draws
// neither marker.
TEST_F(TickTest, LevelModeWindowAroundTheTriggerPointWithMarkers) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_combo("CBTkip", 1);
  display_test::set_combo("CBTkonum", 2);
  for (int i = 0; i < 3; ++i) gtk_button_clicked(GTK_BUTTON(test::widget("button9")));
  EXPECT_TRUE(TimeOutFunc(nullptr));
  GdkPixbuf* background = display_test::snapshot(APaktif);
  {
    display_test::Screen s;
    // 0.5 sin reaches 0.1 at the 4th sample of a period (0.0975 at the 3rd).
    // Newest trigger point 50000 - 480 + 240 = 49760: 518 x 96 + 4 = 49732.
    // The crossing lies 0.92 of a sample before it: every column shows the
    // sample at or before its time from the crossing.
    const int32_t start = 49732 - 240;
    const double level = gtk_range_get_value(GTK_RANGE(test::widget("HSTseviye"))) / 3.0;
    const float shift = crossing_fraction(sine1(49731), sine1(49732), static_cast<float>(level));
    EXPECT_NEAR(shift, 0.92, 0.01);
    for (int c = 0; c < 300; c += 7) {
      SCOPED_TRACE(c);
      const int y = row(sine1(start + shifted_expand_offset(c, fSampleNumDivPix, shift)), 30.0, 0);
      if (y > 8 && (c < 290 || std::abs(y - 142) > 6)) {
        ASSERT_EQ(s.at(20 + c, y), kOrange);
      }
    }
    EXPECT_EQ(s.at(170, 2), kOrange) << "trigger point marker at the middle";
    EXPECT_EQ(s.at(317, 142), kOrange) << "level marker at the right edge";
  }
  display_test::set_combo("CBTkip", 0);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  EXPECT_EQ(s.at(170, 2), test::pixel(background, 170, 2));
  EXPECT_EQ(s.at(317, 142), test::pixel(background, 317, 142));
  // Today's trigger point, at the left edge: 49440.
  for (int c = 0; c < 300; c += 7) ASSERT_EQ(s.at(20 + c, expected_row(c, 49440, sine1, 30.0, 0)), kOrange);
  g_object_unref(background);
}

// The trigger point's mark stands over the column where the trace draws the
// trigger point: at 1ms/Div (Expand) the first column showing that sample,
// one right of a tenth of the width.
TEST_F(TickTest, TriggerMarkStandsOverTheTriggerSamplesColumn) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_combo("CBTkip", 1);
  display_test::set_combo("CBTkonum", 1);  // 10 %: 48 samples before it
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  // The mark's lowest rows, its tip.
  std::vector<int> tip;
  for (int x = 20; x < 100; ++x)
    if (s.at(x, 5) == kOrange) tip.push_back(x);
  ASSERT_FALSE(tip.empty());
  EXPECT_EQ((tip.front() + tip.back()) / 2, 51);
  EXPECT_EQ(sample_column(48, 480, fSampleNumDivPix, fPixDivSampleNum), 51);
}

// Auto on silence draws the newest samples as a flat line and says "Auto";
// once the signal triggers again the label goes.
TEST_F(TickTest, AutoDrawsSilenceUntriggered) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_combo("CBTkip", 2);
  display_test::fill_rings([](int32_t) { return 0.0f; }, [](int32_t) { return 0.0f; });
  start_refresh_timer();  // Start: Auto waits 100 ms before it free-runs
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen before;
  EXPECT_NE(before.at(100, 151), kOrange) << "nothing yet";
  g_usleep(150000);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  {
    display_test::Screen s;
    for (int c = 0; c < 280; c += 9) ASSERT_EQ(s.at(20 + c, 151), kOrange) << c;
  }
  EXPECT_EQ(test::label_text("Ltetik"), "Auto");
  display_test::fill_rings(sine1, sine1);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  EXPECT_EQ(test::label_text("Ltetik"), "");
}

// Single keeps its picture: the capturing tick draws it and says "Captured",
// later ticks draw nothing, and a redraw while capture is stopped (a change of
// view) draws that picture again, not the newest samples.
TEST_F(TickTest, SingleKeepsItsPictureThroughLaterTicksAndARedrawWhileStopped) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_combo("CBTkip", 3);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  EXPECT_EQ(test::label_text("Ltetik"), "Captured");
  GdkPixbuf* captured = display_test::snapshot(Ipixmap);
  // Samples that came in before the stop took effect, of another amplitude:
  // a new search would draw them.
  for (int32_t i = 50000; i < 50480; ++i) ring_set(pfInput1, i, 2 * sine1(i));
  ulPointer.store(50480, std::memory_order_release);
  const auto same_as_captured = [&] {
    display_test::Screen s;
    int differences = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) differences += s.at(x, y) != test::pixel(captured, x, y);
    return differences;
  };
  EXPECT_TRUE(TimeOutFunc(nullptr));
  EXPECT_EQ(same_as_captured(), 0) << "a tick after the capture draws nothing";
  EXPECT_EQ(test::label_text("Ltetik"), "Captured");
  redraw_screen_if_stopped();
  EXPECT_EQ(same_as_captured(), 0) << "the redraw shows the kept picture";
  // In Normal the same redraw shows the newest trigger point, in the newer
  // samples.
  display_test::set_combo("CBTkip", 1);
  redraw_screen_if_stopped();
  EXPECT_GT(same_as_captured(), 0);
  g_object_unref(captured);
}

// Single armed by Start on silence: a 1 kHz burst that comes between two
// ticks is kept from its first edge, though the tick that finds it holds
// more than eighty later ones.
TEST_F(TickTest, SingleKeepsTheFirstEdgeOfABurstAfterStart) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_combo("CBTkip", 3);
  display_test::set_combo("CBTkonum", 1);
  for (int i = 0; i < 3; ++i) gtk_button_clicked(GTK_BUTTON(test::widget("button9")));  // 0.3 V
  display_test::fill_rings([](int32_t) { return 0.0f; }, [](int32_t) { return 0.0f; });
  const auto capture = [](const std::vector<float>& frames) {
    for (size_t done = 0; done < frames.size(); done += 1000)
      paFunc1In(frames.data() + done, nullptr, std::min<size_t>(1000, frames.size() - done), nullptr, 0,
                nullptr);
  };
  start_refresh_timer();  // Start arms Single
  const int32_t armed_at = ring_position().write_index;
  capture(std::vector<float>(2000, 0.0f));
  EXPECT_TRUE(TimeOutFunc(nullptr));
  EXPECT_NE(test::label_text("Ltetik"), "Captured") << "silence fires nothing";
  std::vector<float> burst(4000);
  for (size_t k = 0; k < burst.size(); ++k) burst[k] = static_cast<float>(0.5 * std::sin(2 * kPi * k / 48.0));
  capture(burst);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  ASSERT_EQ(test::label_text("Ltetik"), "Captured");
  // 0.5 sin reaches 0.1 (0.3 V at 3 V) at the burst's third sample.
  const Picture& kept = last_picture();
  EXPECT_EQ(add17bit(kept.start, kept.trigger_offset), add17bit(armed_at, 2000 + 2));
  EXPECT_EQ(kept.trigger_offset, 48);
  bDurdur = 1;
  TimeOutFunc(nullptr);
}

// ---- what a tick leaves alone ----

TEST_F(TickTest, SamePictureIsDrawnOnceUntilSomethingItShowsChanges) {
  // A mark down the trace area's first column, where every trace begins: a
  // picture drawn again takes back at least the part its trace crossed.
  const auto mark = [] { gdk_draw_line(Ipixmap, gckf, 20, 0, 20, kScreenHeight - 1); };
  const auto marked = [](const display_test::Screen& s) {
    int rows = 0;
    for (int y = 0; y < kScreenHeight; ++y) rows += s.at(20, y) == kBlue;
    return rows == kScreenHeight;
  };
  display_test::set_toggle("TBK1ac", true);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  // The same crossing and the same settings: the same picture, not drawn
  // again, so the mark made since stays.
  mark();
  EXPECT_TRUE(TimeOutFunc(nullptr));
  {
    display_test::Screen s;
    EXPECT_TRUE(marked(s));
  }
  // A crossing a period later shows other samples of the same look: a
  // picture made, nothing drawn.
  const unsigned long shown = pictures_shown();
  ulPointer.store(50000 + 96, std::memory_order_release);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  {
    display_test::Screen s;
    EXPECT_TRUE(marked(s));
    EXPECT_EQ(pictures_shown(), shown + 1);
  }
  // Whatever the picture is drawn from, changed, draws it again.
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"a new crossing in other samples",
       [] {
         display_test::fill_rings([](int32_t i) { return 0.8f * sine1(i); },
                                  [](int32_t i) { return -sine1(i); });
         ulPointer.store(50000 + 2 * 96, std::memory_order_release);
       }},
      {"the channel's position", [] { k1ypoz = 10; }},
      {"the channel's scale", [] { ksayiD1 = 2 * ksayiD1; }},
      {"the trace colour",
       [] {
         GdkColor red = {0, 0xFFFF, 0, 0};
         gdk_gc_set_rgb_fg_color(gck1, &red);
       }},
      {"the zero axes", [] { display_test::set_toggle("CHBsifirekseni", true); }},
      {"points instead of lines", [] { display_test::set_toggle("RBK1nokta", true); }},
      {"another channel on", [] { display_test::set_toggle("TBK2ac", true); }},
      {"the time base", [] { display_test::set_combo("CBZolcek", 8); }},
  };
  for (const Change& change : changes) {
    mark();
    change.apply();
    EXPECT_TRUE(TimeOutFunc(nullptr));
    display_test::Screen s;
    EXPECT_FALSE(marked(s)) << change.what;
  }
}

// A picture drawn again only where the one before and it drew leaves the
// pixmap as a whole repaint would: the part copied back from the background
// held all that the picture before drew. (The window gets the same parts of
// the pixmap; read back from a window that other tests' windows may cover
// it would not say.)
TEST_F(TickTest, APartRepaintLeavesWhatAWholeOneWould) {
  struct Case {
    const char* what;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"C1 in lines", [] { display_test::set_toggle("TBK1ac", true); }},
      {"three traces, axes and markers",
       [] {
         display_test::set_toggle("TBK2ac", true);
         display_test::set_toggle("TBK3ac", true);
         display_test::set_toggle("CHBsifirekseni", true);
         k2ypoz = -40;
       }},
      {"points", [] { display_test::set_toggle("RBK1nokta", true); }},
      {"a trigger level and its marks",
       [] {
         display_test::set_combo("CBTkip", 1);
         display_test::set_combo("CBTkonum", 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.apply();
    display_test::fill_rings(sine1, [](int32_t i) { return -sine1(i); });
    ulPointer.store(50000, std::memory_order_release);
    mark_screen_stale();
    ASSERT_TRUE(TimeOutFunc(nullptr));
    // A mark far from every trace and marker: a part repaint leaves it.
    gdk_draw_point(Ipixmap, gck2, 250, 295);
    display_test::fill_rings([](int32_t i) { return 0.6f * sine1(i); },
                             [](int32_t i) { return 0.5f * sine1(i); });
    ulPointer.store(50000 + 2 * 96, std::memory_order_release);
    ASSERT_TRUE(TimeOutFunc(nullptr));
    GdkPixbuf* part = display_test::snapshot(Ipixmap);
    ASSERT_EQ(test::pixel(part, 250, 295), kGreen) << "drawn whole";
    mark_screen_stale();
    ASSERT_TRUE(TimeOutFunc(nullptr));
    GdkPixbuf* whole = display_test::snapshot(Ipixmap);
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (x != 250 || y != 295) {
          ASSERT_EQ(test::pixel(part, x, y), test::pixel(whole, x, y)) << x << ", " << y;
        }
    g_object_unref(part);
    g_object_unref(whole);
  }
}

TEST_F(TickTest, IconifiedWindowIsDrawnWhenItShowsAgain) {
  display_test::set_toggle("TBK1ac", true);
  ASSERT_TRUE(gtk_widget_get_mapped(MainWin));
  // Unmapped behind the toolkit's back, as a window manager iconifies.
  GdkWindow* top = MainWin->window;
  XUnmapWindow(GDK_WINDOW_XDISPLAY(top), GDK_WINDOW_XID(top));
  ASSERT_TRUE(
      test::pump_until([&] { return (gdk_window_get_state(top) & GDK_WINDOW_STATE_ICONIFIED) != 0; }, 5000));
  gdk_draw_point(Ipixmap, gck2, 100, 100);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  {
    display_test::Screen s;
    EXPECT_EQ(s.at(100, 100), kGreen) << "drawn while iconified";
  }
  // The read-out goes on: the tick noted its picture.
  EXPECT_EQ(last_picture_samples().start, 49440);
  // Shown again: the waiting picture is drawn before the window is painted.
  XMapWindow(GDK_WINDOW_XDISPLAY(top), GDK_WINDOW_XID(top));
  ASSERT_TRUE(
      test::pump_until([&] { return (gdk_window_get_state(top) & GDK_WINDOW_STATE_ICONIFIED) == 0; }, 5000));
  // The X server asks for a repaint of whatever is not covered (the test
  // windows on this server may lie on top): ask for the whole window.
  gdk_window_invalidate_rect(top, nullptr, TRUE);
  gdk_window_process_updates(top, TRUE);
  test::pump(50);
  display_test::Screen s;
  EXPECT_NE(s.at(100, 100), kGreen);
  for (int c = 0; c < 300; c += 5)
    ASSERT_EQ(s.at(20 + c, expected_row(c, 49440, sine1, 30.0, 0)), kOrange) << c;
}

// ---- the refresh timer ----

// Live GLib sources whose callback is TimeOutFunc.
int refresh_timeouts() {
  const guint last = g_idle_add([](gpointer) -> gboolean { return FALSE; }, nullptr);
  g_source_remove(last);
  int n = 0;
  for (guint id = 1; id < last; ++id) {
    GSource* src = g_main_context_find_source_by_id(nullptr, id);
    if (!src || g_source_is_destroyed(src) || !src->callback_funcs) continue;
    GSourceFunc func = nullptr;
    gpointer data = nullptr;
    src->callback_funcs->get(src->callback_data, src, &func, &data);
    n += func == TimeOutFunc;
  }
  return n;
}

TEST_F(TickTest, StopEndsTheTimerAtItsNextTickWithoutDrawing) {
  display_test::set_toggle("TBK1ac", true);
  start_refresh_timer();
  ASSERT_TRUE(refresh_timer_alive());
  ASSERT_TRUE(test::pump_until([] { return false; }, 100) == false);
  gdk_draw_point(Ipixmap, gck2, 100, 100);
  bDurdur = 1;
  EXPECT_TRUE(test::pump_until([] { return !refresh_timer_alive(); }, 2000));
  test::pump(100);
  EXPECT_EQ(refresh_timeouts(), 0);
  display_test::Screen s;
  EXPECT_EQ(s.at(100, 100), kGreen);
}

gboolean stop_then_start(gpointer) {
  bDurdur = 1;  // Stop
  bDurdur = 0;  // Start, before the timer has seen the stop
  start_refresh_timer();
  return FALSE;
}

TEST_F(TickTest, StopAndStartInOneHandlerRunKeepOneTimer) {
  start_refresh_timer();
  start_refresh_timer();  // a second Start while running
  EXPECT_EQ(refresh_timeouts(), 1);
  test::pump(60);
  for (int cycle = 0; cycle < 5; ++cycle) {
    g_idle_add(stop_then_start, nullptr);
    test::pump(50);
  }
  EXPECT_TRUE(refresh_timer_alive());
  EXPECT_EQ(refresh_timeouts(), 1);
  // Stop still ends it; a later Start adds a fresh one.
  bDurdur = 1;
  EXPECT_TRUE(test::pump_until([] { return !refresh_timer_alive(); }, 2000));
  EXPECT_EQ(refresh_timeouts(), 0);
  bDurdur = 0;
  start_refresh_timer();
  EXPECT_TRUE(refresh_timer_alive());
  EXPECT_EQ(refresh_timeouts(), 1);
  // A direct call that finds the flag set does not disown the live timer.
  bDurdur = 1;
  EXPECT_FALSE(TimeOutFunc(nullptr));
  EXPECT_TRUE(refresh_timer_alive());
  bDurdur = 0;
}

TEST_F(TickTest, TimerRedrawsTheScreen) {
  display_test::set_toggle("TBK1ac", true);
  gdk_draw_point(Ipixmap, gck2, 100, 100);
  start_refresh_timer();
  EXPECT_TRUE(test::pump_until([] {
    display_test::Screen s;
    return s.at(100, 100) != kGreen;
  }));
  bDurdur = 1;
  test::pump_until([] { return !refresh_timer_alive(); }, 2000);
}

}  // namespace
