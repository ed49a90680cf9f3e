// The view choice and the spectrum view on rings filled by the test: the
// menu and CBView agree, the frames swap, the spectrum of a known signal is
// drawn where its tones lie and read in the read-out rows, the settings take
// effect, and the time view comes back as it was.
#include "display/frequency_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/frame.h"
#include "display/refresh.h"
#include "display/settings.h"
#include "display/view_choice.h"
#include "display_fixture.h"
#include "signal/i18n.h"

namespace {

constexpr unsigned kOrange = 0xFFCC00;  // gck1 at start
constexpr unsigned kGreen = 0x00FF00;   // gck2

bool visible(const char* name) { return gtk_widget_get_visible(test::widget(name)); }
bool menu_active(const char* name) {
  return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget(name)));
}

// Topmost row of `colour` in columns x - 1 .. x + 1; -1 when none.
int top_row(const display_test::Screen& s, int x, unsigned colour) {
  for (int y = 0; y <= 300; ++y)
    for (int c = x - 1; c <= x + 1; ++c)
      if (s.at(c, y) == colour) return y;
  return -1;
}

// Column of frequency `hz` on the logarithmic axis at 48000/s.
int log_column(double hz) {
  return kTraceLeft + static_cast<int>(std::lround(299 * std::log(hz / 10) / std::log(2400.0)));
}

class SpectrumView : public ::testing::Test {
 protected:
  void SetUp() override {
    display_test::start_display();
    bDurdur = 1;  // stopped: a change of view draws at once
    dSampleRate = 48000;
  }
  void TearDown() override { display_test::set_combo("CBView", 0); }

  // 1 kHz on channel 1, 250 Hz on channel 2, amplitude 0.5: at the 3 V
  // reference 1.06 V RMS, +0.5 dBV.
  void fill_known_signal() {
    display_test::fill_rings(
        [](int32_t i) { return static_cast<float>(0.5 * std::sin(2 * M_PI * 1000 * i / 48000.0)); },
        [](int32_t i) { return static_cast<float>(0.5 * std::sin(2 * M_PI * 250 * i / 48000.0)); });
    ulPointer.store(50000, std::memory_order_release);
  }
};

TEST_F(SpectrumView, MenuAndComboShowTheSameViewAndTheFramesSwap) {
  EXPECT_EQ(shown_view(), View::Time);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBView"))), 0);
  EXPECT_TRUE(menu_active("MViewTime"));
  EXPECT_TRUE(visible("frame6"));
  EXPECT_FALSE(visible("frameSpectrum"));

  display_test::set_combo("CBView", view_choice_index(View::Spectrum));
  EXPECT_EQ(shown_view(), View::Spectrum);
  EXPECT_TRUE(menu_active("MViewSpectrum"));
  EXPECT_FALSE(menu_active("MViewTime"));
  EXPECT_FALSE(visible("frame6"));
  EXPECT_TRUE(visible("frameSpectrum"));

  gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("MViewTime")));
  EXPECT_EQ(shown_view(), View::Time);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBView"))), 0);
  EXPECT_TRUE(visible("frame6"));
  EXPECT_FALSE(visible("frameSpectrum"));
}

TEST_F(SpectrumView, BackInTheTimeViewTheScreenAndSettingsAreAsAtStartUp) {
  GdkPixbuf* start = display_test::snapshot(Ipixmap);
  const int time_base = gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBZolcek")));
  display_test::set_toggle("TBK1ac", true);
  display_test::set_combo("CBView", view_choice_index(View::Spectrum));
  {
    // Silence lies on the bottom line.
    display_test::Screen s;
    EXPECT_EQ(s.at(100, 300), kOrange);
  }
  display_test::set_combo("CBView", 0);
  display_test::set_toggle("TBK1ac", false);
  GdkPixbuf* back = display_test::snapshot(Ipixmap);
  int differing = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) differing += test::pixel(start, x, y) != test::pixel(back, x, y);
  EXPECT_EQ(differing, 0) << "pixels unlike the start-up screen";
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBZolcek"))), time_base);
  EXPECT_EQ(test::label_text("label121"), _("Peak-peak"));
  g_object_unref(start);
  g_object_unref(back);
}

TEST_F(SpectrumView, KnownSignalIsDrawnAndReadAtItsFrequenciesAndLevels) {
  fill_known_signal();
  display_test::set_toggle("TBK1ac", true);
  display_test::set_toggle("TBK2ac", true);
  display_test::set_combo("CBView", view_choice_index(View::Spectrum));
  {
    display_test::Screen s;
    EXPECT_NEAR(top_row(s, log_column(1000), kOrange), level_row(0.5, 20), 1);
    EXPECT_NEAR(top_row(s, log_column(250), kGreen), level_row(0.5, 20), 1);
  }
  EXPECT_EQ(test::label_text("LK1frekans"), "1.000 kHz");
  EXPECT_EQ(test::label_text("LK1tt"), "+0.5 dBV");
  EXPECT_EQ(test::label_text("LK2frekans"), "250.0 Hz");
  EXPECT_EQ(test::label_text("LK2tt"), "+0.5 dBV");
  EXPECT_EQ(test::label_text("LK1rms"), "");
  EXPECT_EQ(test::label_text("label121"), _("Seviye"));
  EXPECT_EQ(test::label_text("label122"), "");

  // A linear 0 to 2 kHz span puts 1 kHz in the middle.
  display_test::set_combo("CBSpectrumAxis", 2);
  {
    display_test::Screen s;
    EXPECT_NEAR(top_row(s, kTraceLeft + 150, kOrange), level_row(0.5, 20), 1);
  }
  // Points: one point per column.
  display_test::set_toggle("RBK1nokta", true);
  display_test::set_toggle("TBK2ac", false);
  display_test::set_combo("CBSpectrumTop", 2);  // 0 dBV on the top line
  {
    display_test::Screen s;
    for (int x = kTraceLeft; x <= kTraceRight; x += 7) {
      int points = 0;
      for (int y = 0; y <= 300; ++y) points += s.at(x, y) == kOrange;
      EXPECT_EQ(points, 1) << "column " << x;
    }
    EXPECT_EQ(top_row(s, kTraceLeft + 150, kOrange), 0) << "+0.5 dBV is above the top line";
  }

  // A running capture draws the spectrum on every tick, with no trigger.
  bDurdur = 0;
  display_test::fill_rings([](int32_t) { return 0.3f; }, [](int32_t) { return 0.3f; });
  EXPECT_TRUE(TimeOutFunc(nullptr));
  EXPECT_TRUE(last_picture().spectrum.valid);
  EXPECT_FALSE(last_picture().spectrum.peak[kTraceC1]) << "a constant has no peak";
  bDurdur = 1;

  display_test::set_combo("CBView", 0);
  EXPECT_EQ(test::label_text("label121"), _("Peak-peak"));
  EXPECT_EQ(test::label_text("label122"), _("RMS"));
}

TEST_F(SpectrumView, SettingsAsTheirCombosHoldThem) {
  SpectrumSettings s = spectrum_settings();
  EXPECT_EQ(s.points, 8192);
  EXPECT_EQ(s.window, SpectrumWindow::kHann);
  EXPECT_TRUE(s.logarithmic);
  EXPECT_EQ(s.averaging, 1);
  EXPECT_EQ(s.top_dbv, 20);
  display_test::set_combo("CBSpectrumPoints", 6);
  display_test::set_combo("CBSpectrumWindow", 3);
  display_test::set_combo("CBSpectrumAxis", 6);
  display_test::set_combo("CBSpectrumAveraging", 2);
  display_test::set_combo("CBSpectrumTop", 4);
  s = spectrum_settings();
  EXPECT_EQ(s.points, 65536);
  EXPECT_EQ(s.window, SpectrumWindow::kBlackmanHarris);
  EXPECT_FALSE(s.logarithmic);
  EXPECT_EQ(s.span_hz, 0) << "half the rate";
  EXPECT_EQ(s.averaging, 16);
  EXPECT_EQ(s.top_dbv, -20);
  EXPECT_EQ(spectrum_caption(s, 48000).texts[1], "0-24 kHz");
  EXPECT_EQ(spectrum_caption(s, 48000).texts[3], "N=65536");
}

}  // namespace
