// Saving an X-Y picture: its caption says "X-Y" where the time base stands,
// its chunks name the view and its samples are the C1 and C2 pairs drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "core/state.h"
#include "display/refresh.h"
#include "export/export_fixture.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

class XYSaveTest : public ExportTest {
 protected:
  // One tick of the view at 1ms/Div and 48000/s on rings of a sine and a
  // cosine of 96 samples.
  void draw(int view) {
    dSampleRate = 48000;
    set_combo("CBZolcek", 8);
    set_combo("CBZolcek", 7);
    for (int32_t i = 0; i < kRingSize; ++i) {
      ring_set(pfInput1, i, static_cast<float>(0.5 * std::sin(2 * M_PI * (i % 96) / 96)));
      ring_set(pfInput2, i, static_cast<float>(0.5 * std::cos(2 * M_PI * (i % 96) / 96)));
    }
    ulPointer.store(50000, std::memory_order_release);
    bDurdur = 0;
    set_combo("CBView", view);
    ASSERT_TRUE(TimeOutFunc(nullptr));
  }
  static int white_in_time_base_place(GdkPixbuf* picture) {
    int n = 0;
    for (int y = 301; y < 321; ++y)
      for (int x = kZmnColumns.begin; x < kZmnColumns.end; ++x) n += test::pixel(picture, x, y) == kWhite;
    return n;
  }
};

TEST_F(XYSaveTest, CaptionChunkAndSamplesSayXY) {
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("CHBornekkaydet")), TRUE);
  draw(0);
  click_save();
  draw(1);
  click_save();
  GdkPixbuf* time = load_picture(path_of("OND-001.png"));
  GdkPixbuf* xy = load_picture(path_of("OND-002.png"));
  ASSERT_TRUE(time && xy);
  // "X-Y" is a third as long as "Zmn:1ms/Div", in the same white.
  const int time_text = white_in_time_base_place(time), xy_text = white_in_time_base_place(xy);
  EXPECT_GT(xy_text, 0);
  EXPECT_LT(xy_text, time_text / 2) << "time view " << time_text;
  EXPECT_TRUE(strip_has(xy, kK1Columns, kOrange)) << "the scales stay";
  EXPECT_TRUE(strip_has(xy, kK2Columns, kGreen));
  EXPECT_STREQ(gdk_pixbuf_get_option(time, "tEXt::Ondulo:View"), "Time");
  EXPECT_STREQ(gdk_pixbuf_get_option(xy, "tEXt::Ondulo:View"), "X-Y");
  g_object_unref(time);
  g_object_unref(xy);

  std::ifstream csv(path_of("OND-002.csv"));
  std::string line;
  while (std::getline(csv, line) && line.rfind("# ", 0) == 0) {
  }
  EXPECT_EQ(line, "time_s,C1_V,C2_V");
  // The newest 480 pairs before the write index: 49520 on.
  ASSERT_TRUE(std::getline(csv, line));
  double t = 1, c1 = 0, c2 = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf", &t, &c1, &c2), 3);
  EXPECT_EQ(t, 0);
  EXPECT_NEAR(c1, 1.5 * std::sin(2 * M_PI * (49520 % 96) / 96), 1e-5);
  EXPECT_NEAR(c2, 1.5 * std::cos(2 * M_PI * (49520 % 96) / 96), 1e-5);
  int rows = 1;
  while (std::getline(csv, line)) ++rows;
  EXPECT_EQ(rows, 480);
}

}  // namespace
}  // namespace export_test
