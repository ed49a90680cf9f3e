// The acquisition modes on whole refresh ticks: rings whose amplitude
// alternates from one period to the next, so that each tick's picture has the
// other amplitude; the average, the envelope and persistence of those
// pictures, what empties them, and what the read-out and a save then say.
#include "display/acquire.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "display/frame.h"
#include "display/refresh.h"
#include "display/screen.h"
#include "display_fixture.h"
#include "signal/taken_with.h"

namespace {

constexpr unsigned kOrange = 0xFFCC00;  // gck1 at start
constexpr double kPi = 3.14159265358979323846;
constexpr int kAverage2 = 1, kEnvelope = 9, kPersistenceInfinite = 15;

// 500 Hz at 48000 per second, a rising zero crossing every 96 samples, each
// period's amplitude 0.625 or 0.375 in turn (0.5 on the mean): a picture of
// 480 samples from a crossing holds five periods, and the next crossing's
// picture has every period of the other amplitude.
float wobble(int32_t i) {
  const double amplitude = (i / 96) % 2 ? 0.625 : 0.375;
  return static_cast<float>(amplitude * std::sin(2 * kPi * (i % 96) / 96.0));
}

// The rows of the peak (offset 24 of a period, column 16) at 3 V and 1 V/Div.
constexpr int kHighPeakRow = 94;      // 151 - 0.625 * 90 = 94.25
constexpr int kLowPeakRow = 117;      // 151 - 0.375 * 90 = 117.25
constexpr int kMeanPeakRow = 106;     // 151 - 0.5 * 90
constexpr int kPeakColumn = 20 + 16;  // offset 24 = trunc(15 * 1.6)

class AcquireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_test::start_display();
    display_test::use_1ms_per_div_at_48000();
    ASSERT_EQ(iOrnSayisi, 480);
    display_test::fill_rings(wobble, wobble);
    display_test::set_toggle("TBK1ac", true);
    bDurdur = 0;
    pointer = 50000;  // window start 49520, picture from the crossing at 49440
    start_refresh_timer();
  }
  void TearDown() override { bDurdur = 1; }

  // One tick on a picture one period newer than the last.
  void tick() {
    pointer += 96;
    ulPointer.store(pointer, std::memory_order_release);
    captured_frames.store(static_cast<uint64_t>(pointer), std::memory_order_release);
    ASSERT_TRUE(TimeOutFunc(nullptr));
  }
  // Rows of column `x` in the trace's colour.
  static std::vector<int> lit_rows(int x) {
    display_test::Screen s;
    std::vector<int> rows;
    for (int y = 0; y < kScreenHeight; ++y)
      if (s.at(x, y) == kOrange) rows.push_back(y);
    return rows;
  }
  static bool lit(int x, int y) {
    display_test::Screen s;
    return s.at(x, y) == kOrange;
  }

  int32_t pointer = 0;
};

// Average 2 of pictures of either amplitude is the sine of the mean, on the
// screen, in the picture's samples (what a save writes) and in its chunks;
// the read-out's state counts the pictures as they come.
TEST_F(AcquireTest, AverageOfTwoShowsTheMeanAndCountsIt) {
  display_test::set_combo("CBAcquire", kAverage2);
  tick();
  EXPECT_EQ(test::label_text("Ltetik"), "Average 1/2");
  EXPECT_TRUE(lit(kPeakColumn, kLowPeakRow)) << "one picture: itself";
  tick();
  EXPECT_EQ(test::label_text("Ltetik"), "Average 2/2");
  EXPECT_TRUE(lit(kPeakColumn, kMeanPeakRow));
  EXPECT_FALSE(lit(kPeakColumn, kHighPeakRow));
  EXPECT_FALSE(lit(kPeakColumn, kLowPeakRow));

  const Picture& p = last_picture_samples();
  ASSERT_TRUE(p.copied);
  ASSERT_EQ(p.trace[kTraceC1].size(), 480u);
  for (int i = 0; i < 480; ++i)
    ASSERT_NEAR(p.trace[kTraceC1][i], 0.5 * std::sin(2 * kPi * i / 96.0), 1e-6) << "sample " << i;
  EXPECT_EQ(picture_taken_with(p, "now").acquire, "Average 2 of 2");

  // From the Nth on a picture weighs 1/N: the next one, of the low
  // amplitude again, moves the mean half way toward it (0.5 + (0.375 - 0.5) / 2).
  tick();
  EXPECT_EQ(test::label_text("Ltetik"), "Average 2/2");
  EXPECT_NEAR(last_picture_samples().trace[kTraceC1][24], 0.4375, 1e-6);

  // Normal says what the trigger did again.
  display_test::set_combo("CBAcquire", 0);
  tick();
  EXPECT_EQ(test::label_text("Ltetik"), "");
  display_test::set_combo("CBAcquire", kAverage2);
  tick();
  tick();

  // Stopped, the average stays on the screen and the read-out says so.
  bDurdur = 1;
  EXPECT_FALSE(TimeOutFunc(nullptr));
  EXPECT_EQ(test::label_text("Ltetik"), "Average 2/2");
}

// A tick that finds the same trigger point again adds nothing, and Auto's
// free-running pictures never enter the average.
TEST_F(AcquireTest, OnlyNewTriggeredPicturesEnterTheAverage) {
  display_test::set_combo("CBAcquire", kAverage2);
  tick();
  ASSERT_TRUE(TimeOutFunc(nullptr));  // the same window
  EXPECT_EQ(test::label_text("Ltetik"), "Average 1/2");

  display_test::set_combo("CBTkip", 2);  // Auto: a change of trigger, which empties it
  display_test::fill_rings([](int32_t) { return 0.0f; }, [](int32_t) { return 0.0f; });
  start_refresh_timer();
  g_usleep(150000);  // Auto free-runs once nothing triggered for 100 ms
  tick();
  EXPECT_EQ(test::label_text("Ltetik"), "Auto");
  EXPECT_EQ(time_acquisition().pictures(), 0);
  EXPECT_EQ(last_picture().acquire_pictures, 0);
}

// Auto running free with an average held shows the average, its time 0
// still the triggered pictures' trigger point.
TEST_F(AcquireTest, AnAverageUnderAutoKeepsItsTriggerPoint) {
  display_test::set_combo("CBTkip", 2);    // Auto
  display_test::set_combo("CBTkonum", 2);  // the trigger point at 50 %
  display_test::set_combo("CBAcquire", kAverage2);
  start_refresh_timer();
  tick();
  tick();
  ASSERT_EQ(test::label_text("Ltetik"), "Average 2/2");
  ASSERT_EQ(last_picture().trigger_offset, 240);
  display_test::fill_rings([](int32_t) { return 0.0f; }, [](int32_t) { return 0.0f; });
  g_usleep(150000);  // Auto free-runs once nothing triggered for 100 ms
  tick();
  EXPECT_EQ(last_picture().state, TriggerState::free_running);
  EXPECT_EQ(last_picture().acquire_pictures, 2);
  EXPECT_EQ(last_picture().trigger_offset, 240);
}

// Clear, and every change of what a picture is drawn with, empty the
// average: the next picture is the first of a new one.
TEST_F(AcquireTest, ClearAndSettingChangesStartTheAverageAnew) {
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"Clear", [] { gtk_button_clicked(GTK_BUTTON(test::widget("BAcquireClear"))); }},
      {"the Delete key",
       [] {
         GdkEventKey key = {};
         key.type = GDK_KEY_PRESS;
         key.window = MainWin->window;
         key.keyval = GDK_Delete;
         gboolean handled = FALSE;
         g_signal_emit_by_name(MainWin, "key-press-event", &key, &handled);
       }},
      {"C1's volts per division", [] { display_test::set_combo("CBK1olcek", 3); }},
      {"C1's position", [] { gtk_range_set_value(GTK_RANGE(test::widget("HSK1ypoz")), 12); }},
      {"C2 on", [] { display_test::set_toggle("TBK2ac", true); }},
      {"the trigger's edge", [] { display_test::set_toggle("RBTriggerDown", true); }},
      {"the view",
       [] {
         display_test::set_combo("CBView", 2);
         display_test::set_combo("CBView", 0);
       }},
      {"Time/Div", [] { display_test::set_combo("CBZolcek", 6); }},  // 2 ms/Div
  };
  display_test::set_combo("CBAcquire", kAverage2);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    tick();
    tick();
    ASSERT_EQ(test::label_text("Ltetik"), "Average 2/2");
    change.apply();
    tick();
    EXPECT_EQ(test::label_text("Ltetik"), "Average 1/2");
  }
  // The colour is none of them.
  tick();
  GdkColor red = {0, 65535, 0, 0};
  gtk_color_button_set_color(GTK_COLOR_BUTTON(test::widget("CLRBk1")), &red);
  g_signal_emit_by_name(test::widget("CLRBk1"), "color-set");
  tick();
  EXPECT_EQ(test::label_text("Ltetik"), "Average 2/2");
}

// The envelope of pictures of either amplitude is the band between them at
// the peak; Normal after it draws the bare picture again.
TEST_F(AcquireTest, EnvelopeIsTheBandBetweenBothAmplitudes) {
  display_test::set_combo("CBAcquire", kEnvelope);
  tick();
  tick();
  const std::vector<int> rows = lit_rows(kPeakColumn);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.front(), kHighPeakRow);
  EXPECT_GE(rows.back(), kLowPeakRow);
  EXPECT_EQ(rows.back() - rows.front() + 1, static_cast<int>(rows.size())) << "a band without gaps";
  EXPECT_EQ(picture_taken_with(last_picture(), "now").acquire,
            "Envelope of 2 pictures; the samples are the newest picture's");

  display_test::set_combo("CBAcquire", 0);
  tick();
  const std::vector<int> normal = lit_rows(kPeakColumn);
  EXPECT_LE(normal.size(), 2u) << "one trace again";
  EXPECT_EQ(picture_taken_with(last_picture(), "now").acquire, "");
}

// Infinite persistence keeps both amplitudes on the screen, the newest in
// full colour; Clear leaves only the next picture, in one tick.
TEST_F(AcquireTest, InfinitePersistenceKeepsBothAmplitudesUntilCleared) {
  display_test::set_combo("CBAcquire", kPersistenceInfinite);
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_TRUE(lit(kPeakColumn, kHighPeakRow));
  EXPECT_TRUE(lit(kPeakColumn, kLowPeakRow));
  EXPECT_EQ(time_acquisition().pictures(), 4);
  EXPECT_EQ(picture_taken_with(last_picture(), "now").acquire,
            "Persistence infinite of 4 pictures; the samples are the newest picture's");

  gtk_button_clicked(GTK_BUTTON(test::widget("BAcquireClear")));
  tick();
  EXPECT_NE(lit(kPeakColumn, kHighPeakRow), lit(kPeakColumn, kLowPeakRow)) << "only the newest amplitude";
}

// On a 600-pixel screen persistence keeps both amplitudes at that
// resolution: at 1.25 columns a sample, the peak (offset 24) on column
// 40 + 30, the rows 301 - 0.625 * 180 and 301 - 0.375 * 180.
TEST_F(AcquireTest, PersistenceOnALargerScreen) {
  change_screen_size(ScreenGeometry{60});
  display_test::set_combo("CBAcquire", kPersistenceInfinite);
  tick();
  tick();
  const ScreenGeometry g{60};
  GdkPixbuf* screen = test::read_back(Ipixmap, g.width(), g.height());
  EXPECT_EQ(test::pixel(screen, 70, 188), kOrange);
  EXPECT_EQ(test::pixel(screen, 70, 233), kOrange);
  g_object_unref(screen);
  change_screen_size(kStartScreen);
  tick();
  EXPECT_EQ(time_acquisition().pictures(), 1) << "a change of size starts it anew";
}

// A fading persistence: an earlier picture shows blended toward the
// background, neither the trace's colour nor the background's.
TEST_F(AcquireTest, EarlierPicturesFadeTowardTheBackground) {
  display_test::set_combo("CBAcquire", 14);  // Persistence 10 s
  tick();
  const bool newest_high = lit(kPeakColumn, kHighPeakRow);
  const int earlier_row = newest_high ? kHighPeakRow : kLowPeakRow;
  g_usleep(200000);  // a fiftieth of the fade: the earlier picture is older by that much at least
  tick();
  display_test::Screen s;
  const unsigned earlier = s.at(kPeakColumn, earlier_row);
  GdkPixbuf* background = display_test::snapshot(APaktif);
  const unsigned under = test::pixel(background, kPeakColumn, earlier_row);
  g_object_unref(background);
  // Red runs from the background's toward the trace's 0xFF as the weight
  // grows: strictly between, the picture has neither gone nor stayed whole.
  EXPECT_NE(earlier, kOrange);
  EXPECT_GT(earlier >> 16, under >> 16) << std::hex << earlier << " over " << under;
  EXPECT_LT(earlier >> 16, 0xFFu) << std::hex << earlier;
}

}  // namespace
