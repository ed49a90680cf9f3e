// The screen cursors through real pointer and key events on the screen, over
// the known signal that the test command's sound server carries (1 kHz on
// channel 1, amplitude 0.5: 45 rows at the start-up scales, 30 columns a
// period at 1ms/Div).
#include "display/cursors.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/state.h"
#include "signal/geometry.h"
#include "support/gtk_support.h"
#include "support/sound_server.h"
#include "ui/x_events.h"

namespace {

constexpr unsigned kOrange = 0xFFCC00;   // C1 at start
constexpr unsigned kMagenta = 0xFF00FF;  // the cursors

std::string text_of(const char* label) { return gtk_label_get_text(GTK_LABEL(test::widget(label))); }

// The number after `word` in a reading ("1/Δt 1.000 kHz" -> 1.0), with its
// unit's factor to the base unit.
double value_after(const std::string& line, const std::string& word) {
  const size_t at = line.find(word + " ");
  if (at == std::string::npos) return NAN;
  char unit[16] = "";
  double v = NAN;
  if (std::sscanf(line.c_str() + at + word.size() + 1, "%lf %15s", &v, unit) != 2) return NAN;
  const std::string u = unit;
  return u == "kHz" ? v * 1e3 : u == "mV" ? v * 1e-3 : u == "ms" ? v * 1e-3 : v;
}

class Cursors : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_ondulo();
    gtk_widget_show(MainWin);
    ASSERT_TRUE(test::pump_until([] { return gtk_widget_get_mapped(test::widget("image1")); }));
    image_ = test::widget("image1");
    screen_ = test::widget("viewport2");
  }
  void TearDown() override {
    if (running_) gtk_button_clicked(GTK_BUTTON(test::widget("Bdur")));
  }

  // The viewport's window coordinates of a pixel of Ipixmap.
  int window_x(int x) const {
    return image_->allocation.x + (image_->allocation.width - kScreenWidth) / 2 + x;
  }
  int window_y(int y) const {
    return image_->allocation.y + (image_->allocation.height - kScreenHeight) / 2 + y;
  }

  // Presses the left button at one pixel, drags to another, lets go there.
  void drag(int from_x, int from_y, int to_x, int to_y) {
    ui_test::press_at(screen_, window_x(from_x), window_y(from_y), 1);
    ui_test::drag_to(screen_, window_x(to_x), window_y(to_y));
    ui_test::release_at(screen_, window_x(to_x), window_y(to_y), 1);
  }

  static void choose_cursors(CursorMode mode) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBCursors")), static_cast<int>(mode));
  }

  // C1 captured from the server, stopped on a picture that shows the steady
  // sine (a few attempts: a gap of the feeder is no fault of the program).
  // Fills the rows of C1's trace per column and its rising zero crossings.
  void stop_on_steady_sine() {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget("TBK1ac")), TRUE);
    for (int attempt = 1; attempt <= 8; ++attempt) {
      const long underruns = test::feeder_underruns();
      gtk_button_clicked(GTK_BUTTON(test::widget("Bbasla")));
      running_ = true;
      test::pump(600);
      gtk_button_clicked(GTK_BUTTON(test::widget("Bdur")));
      running_ = false;
      test::pump(100);
      read_trace();
      bool steady = crossings_.size() >= 8 && top_ >= 104 && top_ <= 108;
      for (size_t i = 1; steady && i < crossings_.size(); ++i)
        steady = std::abs(crossings_[i] - crossings_[i - 1] - 30) <= 1;
      if (steady) return;
      std::printf("attempt %d: %zu crossings, top row %d (feeder under-runs meanwhile: %ld); again\n",
                  attempt, crossings_.size(), top_, test::feeder_underruns() - underruns);
    }
    ADD_FAILURE() << "no steady picture of the 1 kHz sine";
  }

  void read_trace() {
    GdkPixbuf* p = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
    ASSERT_NE(p, nullptr);
    crossings_.clear();
    top_ = kScreenHeight;
    double previous = NAN;
    for (int x = 22; x <= kTraceRight; ++x) {
      double sum = 0;
      int n = 0;
      for (int y = 0; y < kScreenHeight; ++y)
        if (test::pixel(p, x, y) == kOrange) sum += y, ++n, top_ = std::min(top_, y);
      const double centre = n ? sum / n : NAN;
      // Rising: from below the zero row to on or above it.
      if (previous > kZeroRow && centre <= kZeroRow) crossings_.push_back(x);
      previous = centre;
    }
    g_object_unref(p);
  }

  static int magenta_in_column(int x) {
    GdkPixbuf* p = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
    int n = 0;
    for (int y = 0; y < kScreenHeight; ++y) n += test::pixel(p, x, y) == kMagenta;
    g_object_unref(p);
    return n;
  }

  GtkWidget* image_ = nullptr;
  GtkWidget* screen_ = nullptr;
  bool running_ = false;
  std::vector<int> crossings_;
  int top_ = 0;
};

TEST_F(Cursors, StartUpShowsNoCursorAndNoReading) {
  EXPECT_EQ(chosen_cursor_mode(), CursorMode::Off);
  gchar* text = gtk_combo_box_get_active_text(GTK_COMBO_BOX(test::widget("CBCursors")));
  EXPECT_STREQ(text, "Off");
  g_free(text);
  for (const char* hidden : {"LCursorTime", "LCursorLevel", "CBCursorTrace"})
    EXPECT_FALSE(gtk_widget_get_visible(test::widget(hidden))) << hidden;
  EXPECT_FALSE(gtk_widget_get_can_focus(test::widget("eventbox1")));
  // A left press on the screen is not taken.
  const CursorPlaces before = cursor_places();
  ui_test::press_at(screen_, window_x(200), window_y(150), 1);
  ui_test::release_at(screen_, window_x(200), window_y(150), 1);
  EXPECT_EQ(cursor_places().column[0], before.column[0]);
  EXPECT_EQ(cursor_places().column[1], before.column[1]);
  for (int x = kTraceLeft; x <= kTraceRight; x += 7) ASSERT_EQ(magenta_in_column(x), 0) << x;
}

TEST_F(Cursors, TwoTimeCursorsOnConsecutiveRisingCrossingsReadOneKilohertz) {
  stop_on_steady_sine();
  ASSERT_GE(crossings_.size(), 3u);
  GdkPixbuf* picture = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
  choose_cursors(CursorMode::Time);
  const int a = crossings_[1], b = crossings_[2];
  drag(cursor_places().column[0], 150, a, 150);
  drag(cursor_places().column[1], 150, b, 150);
  EXPECT_EQ(cursor_places().column[0], a);
  EXPECT_EQ(cursor_places().column[1], b);
  const std::string reading = text_of("LCursorTime");
  SCOPED_TRACE(reading);
  EXPECT_TRUE(gtk_widget_get_visible(test::widget("LCursorTime")));
  // One column is a three-hundredth of the 10 ms span.
  const double column_s = 10e-3 / kTraceColumns;
  EXPECT_NEAR(value_after(reading, "\u0394t"), 1e-3, column_s);
  EXPECT_NEAR(value_after(reading, "1/\u0394t"), 1000, 1000 * column_s / 1e-3);
  EXPECT_NEAR(value_after(reading, "A"), (a - 21) * column_s, 1e-6) << "from the trigger point";
  // Drawn over the picture, dashed: part of its column.
  EXPECT_GT(magenta_in_column(a), 50);
  EXPECT_LT(magenta_in_column(a), kScreenHeight);

  // The keys move the cursor last placed: one pixel, ten with Shift.
  ui_test::press_key(MainWin, GDK_Right, 0);
  EXPECT_EQ(cursor_places().column[1], b + 1);
  ui_test::press_key(MainWin, GDK_Left, GDK_SHIFT_MASK);
  EXPECT_EQ(cursor_places().column[1], b - 9);
  EXPECT_NE(text_of("LCursorTime"), reading) << "the reading follows";

  // Off again: the picture as it was drawn, pixel for pixel.
  choose_cursors(CursorMode::Off);
  GdkPixbuf* after = test::read_back(Ipixmap, kScreenWidth, kScreenHeight);
  int differing = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      differing += test::pixel(picture, x, y) != test::pixel(after, x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_FALSE(gtk_widget_get_visible(test::widget("LCursorTime")));
  g_object_unref(picture);
  g_object_unref(after);
}

TEST_F(Cursors, ALevelCursorOnTheCrestReadsThePeak) {
  stop_on_steady_sine();
  choose_cursors(CursorMode::Level);
  EXPECT_TRUE(gtk_widget_get_visible(test::widget("CBCursorTrace")));
  drag(170, cursor_places().row[0], 170, top_);
  EXPECT_EQ(cursor_places().row[0], top_);
  const std::string reading = text_of("LCursorLevel");
  SCOPED_TRACE(reading);
  // 0.5 at the 3 V reference; a pixel is 1/30 V at 1 V/Div.
  EXPECT_NEAR(value_after(reading, "A"), 1.5, 1.0 / 30);
  ui_test::press_key(MainWin, GDK_Up, 0);
  EXPECT_EQ(cursor_places().row[0], top_ - 1);
  ui_test::press_key(MainWin, GDK_Down, GDK_SHIFT_MASK);
  EXPECT_EQ(cursor_places().row[0], top_ + 9);
}

TEST_F(Cursors, TheRightButtonStillOpensTheScreenMenu) {
  choose_cursors(CursorMode::Both);
  const CursorPlaces before = cursor_places();
  GtkWidget* item = nullptr;
  for (GList* l = GTK_MENU_SHELL(IContMenu)->children; l && !item; l = l->next) item = GTK_WIDGET(l->data);
  ASSERT_TRUE(ui_test::press_until_open(screen_, 3, IContMenu, item));
  gtk_menu_popdown(GTK_MENU(IContMenu));
  EXPECT_EQ(cursor_places().column[0], before.column[0]);
  EXPECT_EQ(cursor_places().row[0], before.row[0]);
}

}  // namespace
