// The cursors through real pointer and key events on the screen: placed and
// dragged with the left button, moved with the arrow keys, reading the
// 1 kHz test signal of the test command's sound server (1 kHz at amplitude
// 0.5 on the left channel); the right button keeps its screen menu.
#include "display/cursors.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/ring.h"
#include "core/channel_table.h"
#include "core/state.h"
#include "display/frame.h"
#include "signal/geometry.h"
#include "signal/measure.h"
#include "support/gtk_support.h"
#include "ui/x_events.h"

namespace {

void choose(CursorMode mode) {
  for (const CursorChoice& choice : kCursorChoices)
    if (choice.mode == mode)
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(test::widget(choice.menu_item)), TRUE);
  test::pump(20);
}

GtkWidget* screen() { return test::widget("viewport2"); }

// Where pixel (x, y) of the screen pixmap lies in the viewport's window:
// image1 centres the 321 x 301 picture in its allocation.
int window_x(int x) {
  GtkWidget* image = test::widget("image1");
  return image->allocation.x + (image->allocation.width - image->requisition.width) / 2 + x;
}
int window_y(int y) {
  GtkWidget* image = test::widget("image1");
  return image->allocation.y + (image->allocation.height - image->requisition.height) / 2 + y;
}

void click_at(int x, int y) {
  ui_test::press_at(screen(), window_x(x), window_y(y), 1);
  ui_test::release_at(screen(), window_x(x), window_y(y), 1);
}

// The number of a read-out text ("1.000 kHz", "983.6 Hz", "1.50 V",
// "950 mV") in Hz or V.
double value_of(const std::string& text) {
  const double v = std::strtod(text.c_str(), nullptr);
  if (text.find(" kHz") != std::string::npos) return v * 1000;
  if (text.find(" mV") != std::string::npos) return v / 1000;
  return v;
}

unsigned trace_colour(int trace) {
  GdkGCValues v;
  gdk_gc_get_values(*kChannels[trace].gc, &v);
  GdkColor c;
  gdk_colormap_query_color(gdk_gc_get_colormap(*kChannels[trace].gc), v.foreground.pixel, &c);
  return (c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8);
}

TEST(Cursors, StartUpShowsNoCursorAndNoCursorReadout) {
  test::start_ondulo();
  ASSERT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(MainWin); }));
  EXPECT_EQ(cursor_mode(), CursorMode::Off);
  EXPECT_TRUE(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(test::widget("MCursorsOff"))));
  EXPECT_FALSE(gtk_widget_get_visible(test::widget("tableCursors")));
  // Nothing is drawn over the screen: a copy of it stays as it was.
  GdkPixmap* copy = gdk_pixmap_new(Ipixmap, kScreenWidth, kScreenHeight, -1);
  gdk_draw_drawable(copy, gck1, Ipixmap, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  draw_cursors(copy, 0, 0, nullptr);
  GdkPixbuf* before = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
  GdkPixbuf* after = test::read_back(copy, kScreenWidth, kScreenHeight);
  int changed = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) changed += test::pixel(before, x, y) != test::pixel(after, x, y);
  EXPECT_EQ(changed, 0);
  // Turned on, they are drawn in their colour, with black between dashes,
  // and only inside the trace area.
  choose(CursorMode::Time);
  EXPECT_TRUE(gtk_widget_get_visible(test::widget("tableCursors")));
  draw_cursors(copy, 0, 0, nullptr);
  GdkPixbuf* drawn = test::read_back(copy, kScreenWidth, kScreenHeight);
  const int column = cursor_positions().column[0];
  int colour = 0, black = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    colour += test::pixel(drawn, column, y) == kCursorColour;
    black += test::pixel(drawn, column, y) == 0;
  }
  EXPECT_GT(colour, kScreenHeight / 3);
  EXPECT_GT(black, kScreenHeight / 4);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kTraceLeft; ++x) ASSERT_EQ(test::pixel(drawn, x, y), test::pixel(before, x, y));
  for (GdkPixbuf* p : {before, after, drawn}) g_object_unref(p);
  g_object_unref(copy);
}

class CursorsOnTheSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("LC_ALL");
    setenv("LC_NUMERIC", "C", 1);
    test::start_ondulo();
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    // 500 µs/Div: one period of 1 kHz is 60 columns.
    gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBZolcek")), 8);
    test::click_and_settle("Bbasla");
    ASSERT_NE(pStream, nullptr);
    // A picture of the signal itself (a stream begins with silence).
    ASSERT_TRUE(test::pump_until(
        [] {
          const Picture& p = last_picture_samples();
          if (!p.valid || p.lost || p.trace[kTraceC1].empty()) return false;
          return *std::max_element(p.trace[kTraceC1].begin(), p.trace[kTraceC1].end()) > 0.4f;
        },
        15000));
    test::click_and_settle("Bdur");
    test::pump(100);
    ASSERT_TRUE(last_picture_samples().valid);
    // The screen's C1 pixels, column by column.
    GdkPixbuf* shot = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
    const unsigned colour = trace_colour(kTraceC1);
    for (int x = kTraceLeft; x <= kTraceRight; ++x) {
      std::vector<int> rows;
      for (int y = 0; y < kScreenHeight; ++y)
        if (test::pixel(shot, x, y) == colour) rows.push_back(y);
      top.push_back(rows.empty() ? -1 : rows.front());
      middle.push_back(rows.empty() ? -1 : (rows.front() + rows.back()) / 2.0);
    }
    g_object_unref(shot);
  }
  std::vector<int> top;        // the highest C1 pixel of each trace column, -1 for none
  std::vector<double> middle;  // the middle of its pixels
};

TEST_F(CursorsOnTheSignal, TwoTimeCursorsOnConsecutiveRisingCrossingsRead1kHz) {
  const int zero = kZeroRow - k1ypoz;
  std::vector<int> rising;
  for (size_t c = 1; c < middle.size(); ++c)
    if (middle[c - 1] > zero && middle[c] >= 0 && middle[c] <= zero) rising.push_back(kTraceLeft + c);
  ASSERT_GE(rising.size(), 2u);

  choose(CursorMode::Time);
  // A to the first crossing, then B dragged from where it stands to the
  // next one.
  click_at(rising[0], 150);
  const int b = cursor_positions().column[1];
  ui_test::press_at(screen(), window_x(b), window_y(150), 1);
  ui_test::drag_to(screen(), window_x(rising[1]), window_y(150));
  ui_test::release_at(screen(), window_x(rising[1]), window_y(150), 1);
  EXPECT_EQ(cursor_positions().column[0], rising[0]);
  EXPECT_EQ(cursor_positions().column[1], rising[1]);
  const double hz = value_of(test::label_text("LCursorRate"));
  // One column of 500 µs/Div is 1/60 of the period.
  EXPECT_NEAR(hz, 1000, 1000.0 / 59) << test::label_text("LCursorRate") << " from columns " << rising[0]
                                     << " and " << rising[1];
  EXPECT_EQ(test::label_text("LCursorTimeDelta"),
            format_seconds(*cursor_values().time[1] - *cursor_values().time[0], "."));
}

TEST_F(CursorsOnTheSignal, ALevelCursorOnTheCrestReadsThePeak) {
  int crest = kScreenHeight, crest_column = kTraceLeft;
  for (size_t c = 0; c < top.size(); ++c)
    if (top[c] >= 0 && top[c] < crest) {
      crest = top[c];
      crest_column = kTraceLeft + static_cast<int>(c);
    }
  ASSERT_LT(crest, kZeroRow);

  choose(CursorMode::Level);
  click_at(crest_column, crest);
  EXPECT_EQ(cursor_positions().row[0], crest);
  const std::vector<float>& samples = last_picture_samples().trace[kTraceC1];
  const double peak = *std::max_element(samples.begin(), samples.end()) * ksayiV;
  const double read = value_of(test::label_text("LCursorLevelA"));
  // Within one row's volts, and the label's three digits.
  EXPECT_NEAR(read, peak, 1.0 / ksayiD1 + 0.005) << test::label_text("LCursorLevelA");
  EXPECT_NEAR(read, 0.5 * ksayiV, 0.1 * ksayiV);
}

class CursorPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_ondulo();
    ASSERT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(MainWin); }));
  }
  static void key(guint keyval, guint modifiers = 0) { ui_test::press_key(MainWin, keyval, modifiers); }
};

TEST_F(CursorPointer, TheLeftButtonTakesTheNearerCursorAndDragsIt) {
  choose(CursorMode::Time);
  const CursorPositions start;
  click_at(100, 40);  // nearer to A (95) than to B (245)
  EXPECT_EQ(cursor_positions().column[0], 100);
  EXPECT_EQ(cursor_positions().column[1], start.column[1]);
  ui_test::press_at(screen(), window_x(230), window_y(40), 1);
  EXPECT_EQ(cursor_positions().column[1], 230);
  ui_test::drag_to(screen(), window_x(180), window_y(60));
  EXPECT_EQ(cursor_positions().column[1], 180);
  ui_test::drag_to(screen(), window_x(400), window_y(60));  // beyond the screen: held at its edge
  EXPECT_EQ(cursor_positions().column[1], kTraceRight);
  ui_test::release_at(screen(), window_x(400), window_y(60), 1);
  EXPECT_EQ(cursor_positions().column[0], 100);
  // With both kinds the nearer line of the four.
  choose(CursorMode::Both);
  click_at(300, 220);  // level B (225) is nearer than time B (319)
  EXPECT_EQ(cursor_positions().row[1], 220);
  EXPECT_EQ(cursor_positions().column[1], kTraceRight);
  EXPECT_EQ(test::label_text("LCursorLevelB"), format_volts(*cursor_values().level[1], "."));
}

TEST_F(CursorPointer, TheRightButtonStillOpensTheScreenMenu) {
  choose(CursorMode::Both);
  const CursorPositions before = cursor_positions();
  ASSERT_TRUE(ui_test::press_until_open(
      screen(), 3, IContMenu,
      static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(IContMenu), "ICMarkaplan"))));
  gtk_menu_popdown(GTK_MENU(IContMenu));
  EXPECT_EQ(cursor_positions().column[0], before.column[0]);
  EXPECT_EQ(cursor_positions().row[0], before.row[0]);
}

TEST_F(CursorPointer, ArrowKeysMoveTheCursorLastTouchedByOneAndTenPixels) {
  // Off: the arrows are not the window's.
  key(GDK_Right);
  EXPECT_EQ(cursor_positions().column[0], CursorPositions().column[0]);

  choose(CursorMode::Both);
  click_at(240, 20);  // time B
  key(GDK_Right);
  EXPECT_EQ(cursor_positions().column[1], 241);
  key(GDK_Right, GDK_SHIFT_MASK);
  EXPECT_EQ(cursor_positions().column[1], 251);
  key(GDK_Left, GDK_SHIFT_MASK);
  key(GDK_Left);
  EXPECT_EQ(cursor_positions().column[1], 240);
  click_at(30, 80);  // level A
  key(GDK_Up);
  EXPECT_EQ(cursor_positions().row[0], 79);
  key(GDK_Down, GDK_SHIFT_MASK);
  EXPECT_EQ(cursor_positions().row[0], 89);
  EXPECT_EQ(cursor_positions().column[1], 240);
  // Held at the trace area's edges.
  for (int i = 0; i < 22; ++i) key(GDK_Down, GDK_SHIFT_MASK);
  EXPECT_EQ(cursor_positions().row[0], kScreenHeight - 1);
  // In a spin button the arrows step the number, as they did.
  GtkWidget* reference = test::widget("sbRefVolt");
  gtk_widget_grab_focus(reference);
  const double volts = gtk_spin_button_get_value(GTK_SPIN_BUTTON(reference));
  key(GDK_Up);
  EXPECT_EQ(cursor_positions().row[0], kScreenHeight - 1);
  EXPECT_GT(gtk_spin_button_get_value(GTK_SPIN_BUTTON(reference)), volts);
}

}  // namespace
