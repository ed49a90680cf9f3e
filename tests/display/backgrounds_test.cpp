// Background pictures: the painted layers against an independent per-pixel
// model, the 25 pixmaps read back from the X server, and the selection.
#include "display/backgrounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"

namespace {

enum Role { kField, kMargin, kGrid, kAxis };

bool tick_step(int m) { return m >= 1 && m <= 49 && m % 5 != 0; }

// The role of one pixel, decided from the most visible layer downwards.
Role model_role(int style, int x, int y) {
  if (x <= 19) return kMargin;
  if (style == 4) {
    if (y == 60 || y == 240) return kAxis;
    if ((x - 20) % 6 == 0 && tick_step((x - 20) / 6) && ((y >= 58 && y <= 62) || (y >= 238 && y <= 242)))
      return kAxis;
  }
  if (style >= 3) {
    if (x >= 168 && x <= 172 && y % 6 == 0 && tick_step(y / 6)) return kAxis;
    if (y >= 148 && y <= 152 && (x - 20) % 6 == 0 && tick_step((x - 20) / 6)) return kAxis;
  }
  if (style >= 1 && (x == 170 || y == 150)) return kAxis;
  if (style >= 2 && ((x - 20) % 30 == 0 || y % 30 == 0)) return kGrid;
  if (y == 0 || y == 300 || x == 20 || x == 320) return kGrid;
  return kField;
}

struct Colours {
  Scheme scheme;
  const char* word;
  unsigned field, grid, axis, margin;
};
const Colours kColours[] = {
    {Scheme::kirmizi, "kirmizi", 0x400000, 0x800000, 0xC00000, 0x505050},
    {Scheme::yesil, "yesil", 0x004000, 0x008000, 0x00C000, 0x505050},
    {Scheme::sari, "sari", 0xFFFFFF, 0x808080, 0x404040, 0x505050},
    {Scheme::gri, "gri", 0x404040, 0x808080, 0xC0C0C0, 0x505050},
    {Scheme::turuncu, "turuncu", 0x503700, 0x906700, 0xD0A700, 0x505050},
};

unsigned colour_of(const Colours& c, Role r) {
  switch (r) {
    case kField:
      return c.field;
    case kMargin:
      return c.margin;
    case kGrid:
      return c.grid;
    case kAxis:
      return c.axis;
  }
  return 0;
}

TEST(BackgroundRoles, EveryPixelOfEveryStyleMatchesTheModel) {
  std::vector<BackgroundRole> roles(kScreenWidth * kScreenHeight);
  for (int style = 0; style < 5; ++style) {
    paint_background_roles(style, roles.data());
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (static_cast<int>(roles[y * kScreenWidth + x]) != static_cast<int>(model_role(style, x, y))) {
          if (++wrong <= 5) ADD_FAILURE() << "style " << style << " pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0) << "style " << style;
  }
}

TEST(BackgroundRoles, NamedPixels) {
  std::vector<BackgroundRole> roles(kScreenWidth * kScreenHeight);
  auto at = [&](int x, int y) { return roles[y * kScreenWidth + x]; };
  for (int style = 1; style < 5; ++style) {
    paint_background_roles(style, roles.data());
    for (auto xy : {std::pair{170, 0}, {170, 300}, {20, 150}, {320, 150}})
      EXPECT_EQ(at(xy.first, xy.second), BackgroundRole::axis)
          << style << " " << xy.first << "," << xy.second;
  }
  paint_background_roles(0, roles.data());  // frame only, no axes
  EXPECT_EQ(at(170, 0), BackgroundRole::grid);
  EXPECT_EQ(at(170, 150), BackgroundRole::field);
  EXPECT_EQ(at(19, 150), BackgroundRole::margin);

  paint_background_roles(3, roles.data());
  // Ticks every 6 px, five to a division, none on a division line.
  EXPECT_EQ(at(168, 6), BackgroundRole::axis);
  EXPECT_EQ(at(172, 24), BackgroundRole::axis);
  EXPECT_EQ(at(168, 30), BackgroundRole::grid);  // division line, no tick
  EXPECT_EQ(at(167, 6), BackgroundRole::field);
  EXPECT_EQ(at(26, 148), BackgroundRole::axis);
  EXPECT_EQ(at(50, 148), BackgroundRole::grid);
  EXPECT_EQ(at(26, 61), BackgroundRole::field);  // style 3 has no extra lines
  EXPECT_EQ(at(100, 60), BackgroundRole::grid);

  paint_background_roles(4, roles.data());
  EXPECT_EQ(at(100, 60), BackgroundRole::axis);
  EXPECT_EQ(at(20, 60), BackgroundRole::axis);  // over the frame
  EXPECT_EQ(at(320, 240), BackgroundRole::axis);
  EXPECT_EQ(at(26, 58), BackgroundRole::axis);
  EXPECT_EQ(at(26, 242), BackgroundRole::axis);
  EXPECT_EQ(at(26, 61), BackgroundRole::axis);
  EXPECT_EQ(at(26, 57), BackgroundRole::field);
  EXPECT_EQ(at(50, 238), BackgroundRole::grid);  // division column, no tick
}

TEST(Backgrounds, All25PixmapsReadBackPixelForPixel) {
  display_test::start_display();
  for (const Colours& c : kColours) {
    for (int style = 0; style < 5; ++style) {
      GdkPixmap* pixmap = *background_slot(style, c.scheme);
      ASSERT_NE(pixmap, nullptr);
      int w = 0, h = 0;
      gdk_drawable_get_size(pixmap, &w, &h);
      EXPECT_EQ(w, 321);
      EXPECT_EQ(h, 301);
      GdkPixbuf* pb = display_test::snapshot(pixmap);
      ASSERT_NE(pb, nullptr);
      int wrong = 0;
      for (int y = 0; y < 301; ++y)
        for (int x = 0; x < 321; ++x)
          if (test::pixel(pb, x, y) != colour_of(c, model_role(style, x, y)) && ++wrong <= 3)
            ADD_FAILURE() << "API" << style << c.word << " (" << x << ", " << y << ") is " << std::hex
                          << test::pixel(pb, x, y);
      EXPECT_EQ(wrong, 0) << "API" << style << c.word;
      g_object_unref(pb);
    }
  }
  // The white scheme: darkest lines on the lightest field.
  GdkPixbuf* white = display_test::snapshot(API3sari);
  EXPECT_EQ(test::pixel(white, 170, 10), 0x404040u);
  EXPECT_EQ(test::pixel(white, 50, 10), 0x808080u);
  EXPECT_EQ(test::pixel(white, 51, 10), 0xFFFFFFu);
  g_object_unref(white);
}

TEST(Backgrounds, StartShowsGreenGrid3) {
  display_test::start_display();
  EXPECT_EQ(APaktif, API3yesil);
  display_test::Screen screen;
  ASSERT_TRUE(screen.ok());
  for (int y = 0; y < 301; y += 7)
    for (int x = 0; x < 321; x += 3)
      ASSERT_EQ(screen.at(x, y), colour_of(kColours[1], model_role(3, x, y))) << x << "," << y;
  GtkWidget* image1 = test::widget("image1");
  GdkPixmap* shown = nullptr;
  gtk_image_get_pixmap(GTK_IMAGE(image1), &shown, nullptr);
  EXPECT_EQ(shown, Ipixmap);
}

// Records how often the handler of a radio button ran while switched on.
int repaints = 0;
void count_repaint(GtkToggleButton* b, gpointer) {
  if (gtk_toggle_button_get_active(b)) ++repaints;
}

TEST(Backgrounds, SelectionFollowsBothGroups) {
  display_test::start_display();
  // "Red" while "Green" is on: the red picture of the current style, painted.
  display_test::set_toggle("RBGkirmizi", true);
  EXPECT_EQ(APaktif, API3kirmizi);
  {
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
  EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(test::widget("RBGgri"))));
  on_ICMizgarayok_activate(nullptr, nullptr);
  EXPECT_EQ(APaktif, API0gri);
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
  on_ICMyesil_activate(nullptr, nullptr);
  on_ICMizgara3_activate(nullptr, nullptr);
  EXPECT_EQ(repaints, 0);
  display_test::Screen s;
  EXPECT_EQ(s.at(100, 100), 0x00FF00u);
  EXPECT_EQ(APaktif, API3yesil);
}

TEST(Backgrounds, AChangeWhileStoppedClearsTheTraces) {
  display_test::start_display();
  gdk_draw_line(Ipixmap, gck1, 20, 100, 319, 100);
  display_test::set_toggle("RBizgara2", true);
  display_test::Screen s;
  EXPECT_EQ(s.at(101, 100), 0x004000u);
  EXPECT_EQ(s.at(170, 100), 0x00C000u);
}

}  // namespace
