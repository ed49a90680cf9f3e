// A saved picture with the screen cursors on: the cursors are in the picture,
// their reading in its text chunks and in the samples file's header.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "display/cursors.h"
#include "display/refresh.h"
#include "export/export_fixture.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

// Saves one picture with both kinds of screen cursor on and checks them in three places: the drawn
// pixels, the picture's text chunks and the samples file's header. The input, time base and
// cursors are set before a single TimeOutFunc call, and the save follows it. A second save with
// the cursors off must then show no trace of them.
class CursorSaveTest : public ExportTest {};

TEST_F(CursorSaveTest, PictureChunksAndSamplesHeaderCarryTheCursors) {
  dSampleRate = 48000;
  set_combo("CBZolcek", 8);
  set_combo("CBZolcek", 7);  // 1ms/Div: N = 480
  // A 96-sample pattern, 2 ms at 48000 per second: a ramp from 0 to 0.235, then 48 samples at
  // -0.1.
  for (int32_t i = 0; i < kRingSize; ++i) ring_set(pfInput1, i, (i % 96) < 48 ? 0.005f * (i % 96) : -0.1f);
  ulPointer.store(50000, std::memory_order_release);
  bDurdur = 0;
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("CHBornekkaydet")), TRUE);
  set_combo("CBCursors", 3);  // both kinds, at their first places
  ASSERT_TRUE(TimeOutFunc(nullptr));
  click_save();

  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  const CursorPlaces& places = cursor_places();
  // The dashes leave gaps, so the counts need only pass 100 of the 301 rows and 300 columns
  // scanned.
  int on_column = 0, on_row = 0;
  for (int y = 0; y < 301; ++y) on_column += test::pixel(picture, places.column[0], y) == 0xFF00FFu;
  for (int x = 20; x < 320; ++x) on_row += test::pixel(picture, x, places.row[1]) == 0xFF00FFu;
  EXPECT_GT(on_column, 100) << "time cursor A, dashed";
  EXPECT_GT(on_row, 100) << "level cursor B, dashed";
  auto chunk = [&](const char* key) {
    const gchar* v = gdk_pixbuf_get_option(picture, (std::string("tEXt::Ondulo:") + key).c_str());
    return std::string(v ? v : "(none)");
  };
  // Columns 96 and 246 at 1ms/Div, rows 76 and 226 at 1 V/Div.
  EXPECT_EQ(chunk("Cursors"), "Both");
  // 480 samples last 10 ms over 300 columns, so 30 columns make 1 ms: (96 - 21) / 30 = 2.5, and
  // 150 columns between the cursors make 5 ms.
  EXPECT_EQ(chunk("CursorTimeA"), "2.500 ms");
  EXPECT_EQ(chunk("CursorTimeB"), "7.500 ms");
  EXPECT_EQ(chunk("CursorDeltaT"), "5.000 ms");
  EXPECT_EQ(chunk("CursorInverseDeltaT"), "200.0 Hz");
  EXPECT_EQ(chunk("CursorLevelTrace"), "C1");
  EXPECT_EQ(chunk("CursorLevelA"), "2.50 V");
  // Level B minus level A, at 30 rows per volt around row 151: -2.5 - 2.5 = -5.
  EXPECT_EQ(chunk("CursorDeltaV"), "-5.00 V");
  g_object_unref(picture);

  std::ifstream csv(path_of("OND-001.csv"));
  std::vector<std::string> header;
  // Reading stops at the first line without the "# " prefix, so sample rows stay out of header.
  for (std::string line; std::getline(csv, line) && line.rfind("# ", 0) == 0;) header.push_back(line);
  EXPECT_NE(std::find(header.begin(), header.end(), "# Ondulo:CursorDeltaT: 5.000 ms"), header.end());
  EXPECT_NE(std::find(header.begin(), header.end(), "# Ondulo:CursorLevelB: -2.50 V"), header.end());

  // Off: a save says nothing of cursors.
  set_combo("CBCursors", 0);
  click_save();
  picture = load_picture(path_of("OND-002.png"));
  ASSERT_NE(picture, nullptr);
  // A null option means the chunk is absent altogether, not merely empty.
  EXPECT_EQ(gdk_pixbuf_get_option(picture, "tEXt::Ondulo:Cursors"), nullptr);
  int magenta = 0;
  for (int y = 0; y < 301; ++y)
    for (int x = 0; x < 321; ++x) magenta += test::pixel(picture, x, y) == 0xFF00FFu;
  EXPECT_EQ(magenta, 0);
  g_object_unref(picture);
}

}  // namespace
}  // namespace export_test
