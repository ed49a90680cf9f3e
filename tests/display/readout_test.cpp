// The read-out under the screen, driven by real refresh ticks on rings filled
// by the test.
#include "display/readout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "display/colours.h"
#include "display/frame.h"
#include "display/refresh.h"
#include "display_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kWriteIndex = 50000;
// The window starts at 50000 - 480 = 49520; the newest rising crossing at or
// before it is at 49488 (a multiple of 48).
constexpr int32_t kTriggerPoint = 49488;

// At 48000 per second: 1 kHz (48 samples a period) and 500 Hz, both 0.5,
// rising through zero at ring index 0 and every period after.
float sine_1k(int32_t i) { return static_cast<float>(0.5 * std::sin(2 * kPi * (i % 48) / 48.0)); }
float sine_500(int32_t i) { return static_cast<float>(0.5 * std::sin(2 * kPi * (i % 96) / 96.0)); }
float half_down(int32_t i) { return -0.5f * sine_1k(i); }

std::string text(const char* label) { return gtk_label_get_text(GTK_LABEL(test::widget(label))); }

unsigned label_colour(const char* label) {
  const GdkColor& c = gtk_widget_get_modifier_style(test::widget(label))->fg[GTK_STATE_NORMAL];
  return (c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8);
}

// Long enough for the next tick to measure again.
void after_an_update_interval() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

class ReadoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_test::start_display();
    display_test::use_1ms_per_div_at_48000();
    ASSERT_EQ(iOrnSayisi, 480);
    display_test::fill_rings(sine_1k, half_down);
    ulPointer.store(kWriteIndex, std::memory_order_release);
    bDurdur = 0;
    readout_started();
  }
};

TEST_F(ReadoutTest, TracesThatAreOnShowTheirValuesInTheirColours) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_toggle("TBK3ac", true);  // C1+C2 = half of C1
  ASSERT_TRUE(TimeOutFunc(nullptr));
  EXPECT_EQ(text("LK1ad"), "C1");
  EXPECT_EQ(text("LK1frekans"), "1.000 kHz");
  EXPECT_EQ(text("LK1tt"), "3.00 V");  // 1.0 peak to peak at the 3 V reference
  EXPECT_EQ(text("LK1rms"), "1.06 V");
  EXPECT_EQ(text("LK1ort"), "0.00 mV");
  EXPECT_EQ(text("LKFad"), "Cf");
  EXPECT_EQ(text("LKFfrekans"), "1.000 kHz");
  EXPECT_EQ(text("LKFtt"), "1.50 V");
  for (const char* off : {"LK2ad", "LK2frekans", "LK2tt", "LK2rms", "LK2ort"})
    EXPECT_EQ(text(off), "") << off;
  EXPECT_EQ(label_colour("LK1frekans"), 0xFFCC00u);
  EXPECT_EQ(label_colour("LKFort"), 0x99AAEEu);
  EXPECT_EQ(text("Ltetik"), "");

  // New signal, scale and colour: the next measurement shows them.
  display_test::fill_rings(sine_500, half_down);
  ksayiV = 6.0f;
  on_ICMk1kirmizi_activate(nullptr, nullptr);
  display_test::set_toggle("TBK3ac", false);
  after_an_update_interval();
  ASSERT_TRUE(TimeOutFunc(nullptr));
  EXPECT_EQ(text("LK1frekans"), "500.0 Hz");
  EXPECT_EQ(text("LK1tt"), "6.00 V");
  EXPECT_EQ(label_colour("LK1tt"), 0xFF0000u);
  EXPECT_EQ(text("LKFfrekans"), "");
}

TEST_F(ReadoutTest, KeepsTheSamplesOfTheLastPicture) {
  display_test::set_toggle("TBK1ac", true);
  display_test::set_toggle("TBK3ac", true);
  ASSERT_TRUE(TimeOutFunc(nullptr));
  const Picture& kept = last_picture_samples();
  ASSERT_TRUE(kept.valid);
  EXPECT_EQ(kept.rate, 48000);
  ASSERT_EQ(kept.count, 480);
  EXPECT_TRUE(kept.on[kTraceC1] && !kept.on[kTraceC2] && kept.on[kTraceMath]);
  ASSERT_EQ(kept.trace[kTraceC1].size(), 480u);
  ASSERT_EQ(kept.trace[kTraceMath].size(), 480u);
  for (int i = 0; i < 480; ++i) {
    ASSERT_EQ(kept.trace[kTraceC1][i], sine_1k(kTriggerPoint + i)) << i;
    ASSERT_EQ(kept.trace[kTraceMath][i], sine_1k(kTriggerPoint + i) + half_down(kTriggerPoint + i)) << i;
  }
  // A tick without a trigger keeps the picture, and its samples.
  display_test::fill_rings([](int32_t) { return 0.0f; }, [](int32_t) { return 0.0f; });
  ASSERT_TRUE(TimeOutFunc(nullptr));
  EXPECT_EQ(kept.trace[kTraceC1][12], 0.5f);
}

TEST_F(ReadoutTest, SaysWhenNothingTriggersAndStopKeepsTheValues) {
  display_test::set_toggle("TBK1ac", true);
  ASSERT_TRUE(TimeOutFunc(nullptr));
  ASSERT_EQ(text("LK1frekans"), "1.000 kHz");

  display_test::fill_rings([](int32_t) { return 0.3f; }, [](int32_t) { return 0.0f; });
  ASSERT_TRUE(TimeOutFunc(nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  ASSERT_TRUE(TimeOutFunc(nullptr));
  EXPECT_EQ(text("Ltetik"), "Waiting for trigger");
  EXPECT_EQ(text("LK1frekans"), "1.000 kHz") << "the last picture's values stay";

  display_test::fill_rings(sine_1k, half_down);
  ASSERT_TRUE(TimeOutFunc(nullptr));
  EXPECT_EQ(text("Ltetik"), "") << "a triggered picture ends the wait";

  display_test::fill_rings([](int32_t) { return 0.3f; }, [](int32_t) { return 0.0f; });
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  ASSERT_TRUE(TimeOutFunc(nullptr));
  ASSERT_EQ(text("Ltetik"), "Waiting for trigger");
  bDurdur = 1;
  EXPECT_FALSE(TimeOutFunc(nullptr));
  EXPECT_EQ(text("Ltetik"), "") << "stopped: nothing is awaited";
  EXPECT_EQ(text("LK1frekans"), "1.000 kHz");
  EXPECT_EQ(text("LK1tt"), "3.00 V");
}

}  // namespace
