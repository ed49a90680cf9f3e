// Background pixmaps: the 25 read back from the X server against their
// pictures (tested pixel for pixel in tests/signal), and the selection.
#include "display/backgrounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"

namespace {

// Checks the background pixmaps against pictures computed in memory, then the choice among them.
// Picture renders a style and scheme pair, and the pixmap that background_slot gives for the same
// pair is read back from the X server and compared with it. The later tests work the radio buttons
// and menu handlers and follow APaktif, the background in use, and Ipixmap, the pixmap that image1
// shows. Style and scheme are separate choices, so changing one has to keep the other. Each test
// calls start_display first, because the pixmaps, contexts and widgets it reads come from the
// program's start-up.
struct SchemeWord {
  Scheme scheme;
  const char* word;
};
const SchemeWord kSchemeWords[] = {
    {Scheme::kirmizi, "kirmizi"}, {Scheme::yesil, "yesil"},     {Scheme::sari, "sari"},
    {Scheme::gri, "gri"},         {Scheme::turuncu, "turuncu"},
};

// 0xRRGGBB of every pixel of a background picture.
class Picture {
 public:
  // Rows are packed without padding, so the stride handed on is 3 * kScreenWidth, the same one
  // at() uses to find a pixel.
  Picture(int style, Scheme scheme) : rgb_(static_cast<size_t>(3 * kScreenWidth) * kScreenHeight) {
    fill_background_rgb(style, scheme, rgb_.data(), 3 * kScreenWidth);
  }
  // Bytes lie in the order red, green, blue: 0x40, 0x00, 0x00 gives 0x400000, the form test::pixel
  // returns. x and y must lie inside the picture.
  unsigned at(int x, int y) const {
    const uint8_t* p = &rgb_[static_cast<size_t>(y) * 3 * kScreenWidth + 3 * x];
    return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
  }

 private:
  std::vector<uint8_t> rgb_;
};

TEST(Backgrounds, All25PixmapsReadBackPixelForPixel) {
  display_test::start_display();
  for (const SchemeWord& c : kSchemeWords) {
    for (int style = 0; style < 5; ++style) {
      const Picture picture(style, c.scheme);
      GdkPixmap* pixmap = *background_slot(style, c.scheme);
      ASSERT_NE(pixmap, nullptr);
      int w = 0, h = 0;
      gdk_drawable_get_size(pixmap, &w, &h);
      EXPECT_EQ(w, 321);
      EXPECT_EQ(h, 301);
      GdkPixbuf* pb = display_test::snapshot(pixmap);
      ASSERT_NE(pb, nullptr);
      // Counts all mismatches but reports the first three per picture, so that a wholly different
      // one does not log 96621 messages.
      int wrong = 0;
      for (int y = 0; y < 301; ++y)
        for (int x = 0; x < 321; ++x)
          if (test::pixel(pb, x, y) != picture.at(x, y) && ++wrong <= 3)
            ADD_FAILURE() << "API" << style << c.word << " (" << x << ", " << y << ") is " << std::hex
                          << test::pixel(pb, x, y);
      EXPECT_EQ(wrong, 0) << "API" << style << c.word;
      g_object_unref(pb);
    }
  }
}

TEST(Backgrounds, StartShowsGreenGrid3) {
  display_test::start_display();
  EXPECT_EQ(APaktif, API3yesil);
  display_test::Screen screen;
  ASSERT_TRUE(screen.ok());
  const Picture green3(3, Scheme::yesil);
  // Samples 43 rows by 107 columns and stops at the first difference.
  for (int y = 0; y < 301; y += 7)
    for (int x = 0; x < 321; x += 3) ASSERT_EQ(screen.at(x, y), green3.at(x, y)) << x << "," << y;
  GtkWidget* image1 = test::widget("image1");
  GdkPixmap* shown = nullptr;
  // GTK keeps ownership of the pixmap returned here, so there is no unref.
  gtk_image_get_pixmap(GTK_IMAGE(image1), &shown, nullptr);
  EXPECT_EQ(shown, Ipixmap);
}

// Records how often the handler of a radio button ran while switched on.
int repaints = 0;
// A switch within a radio group emits "toggled" twice, on the button going off and on the one
// coming on; testing the state counts it once.
void count_repaint(GtkToggleButton* b, gpointer) {
  if (gtk_toggle_button_get_active(b)) ++repaints;
}

TEST(Backgrounds, SelectionFollowsBothGroups) {
  display_test::start_display();
  // "Red" while "Green" is on: the red picture of the current style, painted.
  display_test::set_toggle("RBGkirmizi", true);
  EXPECT_EQ(APaktif, API3kirmizi);
  {
    // The snapshot is taken on construction, so it has to follow the toggle.
    display_test::Screen s;
    EXPECT_EQ(s.at(100, 100), 0x400000u);
    EXPECT_EQ(s.at(170, 100), 0xC00000u);
  }
  // Off-going button's handler does nothing, even called directly.
  on_RBGyesil_toggled(GTK_TOGGLE_BUTTON(test::widget("RBGyesil")), nullptr);
  EXPECT_EQ(APaktif, API3kirmizi);

  display_test::set_toggle("RBizgara4", true);
  EXPECT_EQ(APaktif, API4kirmizi);
  // A scheme from the menu keeps style 4, which the menu cannot choose.
  on_ICMgri_activate(nullptr, nullptr);
  EXPECT_EQ(APaktif, API4gri);
  // The menu handler also has to move the radio button, or the two controls would show different
  // schemes.
  EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(test::widget("RBGgri"))));
  on_ICMizgarayok_activate(nullptr, nullptr);
  EXPECT_EQ(APaktif, API0gri);
  // Style first, then scheme; the next pair goes the other way round, so neither order may lose
  // the earlier choice.
  on_ICMizgara2_activate(nullptr, nullptr);
  on_ICMsari_activate(nullptr, nullptr);
  EXPECT_EQ(APaktif, API2sari);
  on_ICMturuncu_activate(nullptr, nullptr);
  on_ICMizgara1_activate(nullptr, nullptr);
  EXPECT_EQ(APaktif, API1turuncu);
  on_ICMyesil_activate(nullptr, nullptr);
  on_ICMizgara3_activate(nullptr, nullptr);
  EXPECT_EQ(APaktif, API3yesil);
  on_ICMkirmizi_activate(nullptr, nullptr);
  EXPECT_EQ(APaktif, API3kirmizi);
}

TEST(Backgrounds, ChoosingTheActiveItemAgainRepaintsNothing) {
  display_test::start_display();
  GtkWidget* green = test::widget("RBGyesil");
  GtkWidget* grid3 = test::widget("RBizgara3");
  g_signal_connect(green, "toggled", G_CALLBACK(count_repaint), nullptr);
  g_signal_connect(grid3, "toggled", G_CALLBACK(count_repaint), nullptr);
  // Scribble on the screen; a repaint would wipe it.
  gdk_draw_point(Ipixmap, gck2, 100, 100);
  // Green and grid 3 are already on, and a toggle button set to the state it has emits no
  // "toggled".
  on_ICMyesil_activate(nullptr, nullptr);
  on_ICMizgara3_activate(nullptr, nullptr);
  EXPECT_EQ(repaints, 0);
  display_test::Screen s;
  EXPECT_EQ(s.at(100, 100), 0x00FF00u);
  EXPECT_EQ(APaktif, API3yesil);
}

TEST(Backgrounds, AChangeWhileStoppedClearsTheTraces) {
  display_test::start_display();
  // Both points read below lie on this line and would still be 0xFFCC00 without a repaint.
  gdk_draw_line(Ipixmap, gck1, 20, 100, 319, 100);
  display_test::set_toggle("RBizgara2", true);
  display_test::Screen s;
  EXPECT_EQ(s.at(101, 100), 0x004000u);
  EXPECT_EQ(s.at(170, 100), 0x00C000u);
}

}  // namespace
