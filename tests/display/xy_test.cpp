// The X-Y view: whole refresh ticks drawing channel 1 against channel 2 from
// rings filled by the test, and the view choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "capture/capture.h"
#include "display/refresh.h"
#include "display/view_choice.h"
#include "display_fixture.h"

namespace {

// Runs whole refresh ticks on known ring contents and reads the resulting pixels back. The fixture
// loads a sine into channel 1 and a cosine into channel 2, which the X-Y view must turn into a
// circle; other tests replace the rings with constants, switch views or make the device
// one-channel. The view is chosen through the combo or the menu, and TimeOutFunc then draws
// synchronously, so the screen can be examined right after it returns.
constexpr double kPi = 3.14159265358979323846;

constexpr unsigned kOrange = 0xFFCC00;  // gck1 at start
constexpr unsigned kGreen = 0x00FF00;   // gck2
constexpr unsigned kMarginGreyPixel = 0x505050;

// Whole ticks: 1ms/Div at 48000 per second (N = 480, five periods of 96).
class XYTick : public ::testing::Test {
 protected:
  void SetUp() override {
    display_test::start_display();
    display_test::use_1ms_per_div_at_48000();
    // Both signals have amplitude 0.5 and a period of 96 samples, a quarter period apart. At 3 V
    // reference and 30 pixels a volt the radius is 0.5 * 3 * 30 = 45 pixels.
    display_test::fill_rings(
        [](int32_t i) { return static_cast<float>(0.5 * std::sin(2 * kPi * (i % 96) / 96)); },
        [](int32_t i) { return static_cast<float>(0.5 * std::cos(2 * kPi * (i % 96) / 96)); });
    // The release store publishes the ring contents written above to a reader that loads the
    // pointer with acquire.
    ulPointer.store(50000, std::memory_order_release);
    bDurdur = 0;
  }
  // Uses the enum value as the combo index, so the entries must stand in the order of View.
  static void choose(View view) { display_test::set_combo("CBView", static_cast<int>(view)); }
  static std::vector<std::pair<int, int>> pixels_of(const display_test::Screen& s, unsigned colour) {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (s.at(x, y) == colour) found.push_back({x, y});
    return found;
  }
};

TEST_F(XYTick, DrawsChannel1AgainstChannel2InChannel1sColour) {
  display_test::set_toggle("CHBsifirisareti", true);  // no markers in X-Y all the same
  choose(View::XY);
  ASSERT_EQ(shown_view(), View::XY);
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MViewXY"))));
  for (const char* mode : {"RBK1nokta", "RBK1cizgi"}) {
    SCOPED_TRACE(mode);
    display_test::set_toggle(mode, true);
    EXPECT_TRUE(TimeOutFunc(nullptr));
    display_test::Screen s;
    const auto circle = pixels_of(s, kOrange);
    // A period has only 96 different sample pairs, so points mode can colour no more than 96
    // pixels; the bound leaves room for a few that round to the same one.
    ASSERT_GE(circle.size(), 90u);
    // The extremes start beyond the opposite ends, so the first pixel found replaces all four.
    int left = 999, right = 0, top = 999, bottom = 0;
    for (const auto& [x, y] : circle) {
      // The centre is column 170, row 150; one pixel of tolerance covers rounding to whole pixels.
      EXPECT_NEAR(std::hypot(x - 170, y - 150), 45, 1.0) << x << "," << y;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
      bottom = std::max(bottom, y);
    }
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(125, 215));
    EXPECT_EQ(std::make_pair(top, bottom), std::make_pair(105, 195));
    EXPECT_TRUE(pixels_of(s, kGreen).empty()) << "only C1's colour";
    EXPECT_EQ(s.at(8, 148), kMarginGreyPixel) << "no zero marker";
  }
}

TEST_F(XYTick, NeedsNoTriggerAndShowsTheAxesWithThePositions) {
  // A constant never crosses zero: the time view would keep its picture.
  display_test::fill_rings([](int32_t) { return 0.25f; }, [](int32_t) { return -0.25f; });
  // C1's position moves its axis right, to column 170 + 30 = 200. C2's moves its axis up for
  // positive values, and rows count downward, so -60 puts it at row 150 + 60 = 210.
  k1ypoz = 30;
  k2ypoz = -60;
  display_test::set_toggle("CHBsifirekseni", true);
  display_test::set_toggle("RBK1nokta", true);
  choose(View::XY);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  // 0.25 * 3 V * 30 = 22.5 pixels from the moved axes.
  EXPECT_EQ(s.at(170 + 30 + 23, 150 + 60 + 23), kOrange);
  // C1's zero axis is a column, C2's a row.
  int column = 0, row = 0;
  // Counts over the full height and width, so a gap in either axis fails the test, not just a
  // wrong place.
  for (int y = 0; y < kScreenHeight; ++y) column += s.at(200, y) == kOrange;
  for (int x = kTraceLeft; x <= kTraceRight; ++x) row += s.at(x, 210) == kGreen;
  EXPECT_EQ(column, kScreenHeight - 1) << "C2's axis, drawn after it, crosses it";
  EXPECT_EQ(row, kTraceColumns);
}

TEST_F(XYTick, BackToTheTimeViewDrawsTheTimeViewPixelForPixel) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_toggle("TBK2ac", true);
  ASSERT_EQ(shown_view(), View::Time);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  // The rings and ulPointer stay as they are through all three ticks, so any difference comes from
  // the change of view.
  GdkPixbuf* before = display_test::snapshot(Ipixmap);
  choose(View::XY);
  EXPECT_TRUE(TimeOutFunc(nullptr));
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(test::widget("MViewTime")), TRUE);
  EXPECT_EQ(shown_view(), View::Time) << "the menu chooses as the combo does";
  EXPECT_TRUE(TimeOutFunc(nullptr));
  GdkPixbuf* after = display_test::snapshot(Ipixmap);
  ASSERT_TRUE(before && after);
  long differing = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) differing += test::pixel(before, x, y) != test::pixel(after, x, y);
  EXPECT_EQ(differing, 0);
  g_object_unref(before);
  g_object_unref(after);
}

// The selected device made a one-channel one for the rest of the test.
void make_selected_device_mono() {
  const InputDev* selected = selected_device_record();
  ASSERT_NE(selected, nullptr);
  // The record comes back as const, so its distance from the start of psInputDevs gives the index
  // for writing to the same entry.
  psInputDevs[selected - psInputDevs].iChannels = 1;
}

TEST_F(XYTick, AOneChannelDeviceSaysSoAndStaysInTheTimeView) {
  make_selected_device_mono();
  // Must exist before the view is chosen, since the refusal shows its dialog during that call.
  test::DialogCatcher dialogs;
  choose(View::XY);
  ASSERT_EQ(dialogs.dialogs().size(), 1u);
  EXPECT_EQ(dialogs.dialogs()[0].primary, "X-Y needs two channels.");
  EXPECT_EQ(shown_view(), View::Time);
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MViewTime"))));
}

TEST_F(XYTick, ATickThatFindsOneChannelGoesBackToTheTimeView) {
  display_test::set_toggle("TBK1ac", true);
  choose(View::XY);
  // Changed only after X-Y was accepted, so it is the tick, not the choice, that meets the single
  // channel.
  make_selected_device_mono();
  test::DialogCatcher dialogs;
  EXPECT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  // The tick that finds one channel already draws the time view, so no second tick is needed for
  // the trace.
  EXPECT_EQ(s.at(20, 151), kOrange) << "the time view's trace, from its trigger point";
  // The dialog may come up only once the main loop runs again, so the test pumps events until it
  // appears.
  EXPECT_TRUE(test::pump_until([&] { return !dialogs.dialogs().empty(); }));
  EXPECT_EQ(shown_view(), View::Time);
}

}  // namespace
