// A saved picture carries the Measurements window's rows, with their
// statistics, in its text chunks and its samples file's header while the
// window is open, and nothing of them while it is closed.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "capture/ring.h"
#include "core/state.h"
#include "display/measurements_window.h"
#include "display/readout.h"
#include "display/refresh.h"
#include "export/export_fixture.h"
#include "signal/ring_cell.h"

namespace export_test {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string chunk(GdkPixbuf* picture, const std::string& key) {
  const gchar* value = gdk_pixbuf_get_option(picture, ("tEXt::" + key).c_str());
  return value ? value : "(none)";
}

class MeasurementsSave : public ExportTest {
 protected:
  // One tick draws C1: 1 kHz at 48000/s, amplitude 0.5 (1.5 V at the 3 V
  // reference), on the 1ms/Div screen.
  void draw_sine() {
    dSampleRate = 48000;
    set_combo("CBZolcek", 8);
    set_combo("CBZolcek", 7);
    for (int32_t i = 0; i < kRingSize; ++i) {
      ring_set(pfInput1, i, static_cast<float>(0.5 * std::sin(2 * kPi * (i % 48) / 48.0)));
      ring_set(pfInput2, i, 0.0f);
    }
    ulPointer.store(50000, std::memory_order_release);
    bDurdur = 0;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    readout_started();
    ASSERT_TRUE(TimeOutFunc(nullptr));
  }
};

TEST_F(MeasurementsSave, ChunksAndSamplesHeaderCarryTheTableWhileItsWindowIsOpen) {
  gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("MMeasurements")));
  draw_sine();
  ASSERT_EQ(measurements_table().rows().size(), 11u);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("CHBornekkaydet")), TRUE);
  click_save();
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(path_of("OND-001.png").c_str(), nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(chunk(picture, "Ondulo:C1Period"), "1.00 ms; min 1.00 ms; max 1.00 ms; mean 1.00 ms; std dev " +
                                                   std::string("\xE2\x80\x94") + "; count 1");
  const std::string amplitude = chunk(picture, "Ondulo:C1Amplitude");
  EXPECT_EQ(amplitude.substr(amplitude.size() - 9), "; count 1") << amplitude;
  g_object_unref(picture);
  std::ifstream csv(path_of("OND-001.csv"));
  const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\n# Ondulo:C1Duty: 50.0 %; min 50.0 %;"), std::string::npos);

  // Closed: the next save says nothing of the table.
  gtk_widget_hide(measurements_window());
  click_save();
  GdkPixbuf* second = gdk_pixbuf_new_from_file(path_of("OND-002.png").c_str(), nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(chunk(second, "Ondulo:C1Period"), "(none)");
  EXPECT_EQ(chunk(second, "Ondulo:C1Frequency"), "1.000 kHz") << "the read-out's values stay";
  g_object_unref(second);
}

}  // namespace
}  // namespace export_test
