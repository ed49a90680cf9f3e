// Trace colours: contexts, colour buttons, the menu items.
#include "display/colours.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/refresh.h"
#include "display/scales.h"
#include "display_fixture.h"

namespace {

// The colour a context draws, read back from the X server.
unsigned drawn_colour(GdkGC* gc) {
  // Depth -1 takes the depth of Ipixmap, which the context must match to draw here. Ipixmap has to
  // exist, so start_display comes before any call.
  GdkPixmap* scratch = gdk_pixmap_new(Ipixmap, 1, 1, -1);
  gdk_draw_point(scratch, gc, 0, 0);
  GdkPixbuf* pb = test::read_back(scratch, 1, 1);
  unsigned c = test::pixel(pb, 0, 0);
  g_object_unref(pb);
  g_object_unref(scratch);
  return c;
}

// Returns what the button holds, 16 bits per channel, which may differ from what the context draws
// until "color_set" has run.
GdkColor button_colour(const char* name) {
  GdkColor c{};
  gtk_color_button_get_color(GTK_COLOR_BUTTON(test::widget(name)), &c);
  return c;
}

// Leaves out the pixel field, which is an allocation detail and not part of the colour.
bool same(const GdkColor& c, guint16 r, guint16 g, guint16 b) {
  return c.red == r && c.green == g && c.blue == b;
}

TEST(TraceColours, StartUpContextsAndButtons) {
  display_test::start_display();
  EXPECT_EQ(drawn_colour(gck1), 0xFFCC00u);
  EXPECT_EQ(drawn_colour(gck2), 0x00FF00u);
  EXPECT_EQ(drawn_colour(gckf), 0x99AAEEu);
  EXPECT_EQ(drawn_colour(gcbeyaz), 0xFFFFFFu);
  // The same colours in 16 bits: a byte is repeated, so 0xCC becomes 0xCCCC = 52428.
  EXPECT_TRUE(same(button_colour("CLRBk1"), 65535, 52428, 0));
  EXPECT_TRUE(same(button_colour("CLRBk2"), 0, 65535, 0));
  EXPECT_TRUE(same(button_colour("CLRBkf"), 39321, 43690, 61166));
  EXPECT_STREQ(gtk_color_button_get_title(GTK_COLOR_BUTTON(test::widget("CLRBk1"))),
               "Kanal 1 icin bir renk seciniz");
  EXPECT_STREQ(gtk_color_button_get_title(GTK_COLOR_BUTTON(test::widget("CLRBk2"))),
               "Kanal 2 icin bir renk seciniz");
  EXPECT_STREQ(gtk_color_button_get_title(GTK_COLOR_BUTTON(test::widget("CLRBkf"))),
               "Fonksiyon kanali icin bir renk seciniz");
}

TEST(TraceColours, MenuItemsSetContextAndButton) {
  display_test::start_display();
  using Handler = void (*)(GtkMenuItem*, gpointer);
  // Holds the address of the global context pointer, so that the loop reads the pointer as it
  // stands after each handler. The order of h must match that of colours below, since one index
  // serves both.
  struct Row {
    GdkGC** gc;
    const char* button;
    Handler h[5];  // _Green, _Orange, _Red, _Blue, B_lack
  } rows[] = {
      {&gck1,
       "CLRBk1",
       {on_ICMk1yesil_activate, on_ICMk1turuncu_activate, on_ICMk1kirmizi_activate, on_ICMk1sari_activate,
        on_ICMk1beyaz_activate}},
      {&gck2,
       "CLRBk2",
       {on_ICMk2yesil_activate, on_ICMk2turuncu_activate, on_ICMk2kirmizi_activate, on_ICMk2sari_activate,
        on_ICMk2beyaz_activate}},
      {&gckf,
       "CLRBkf",
       {on_ICMkfyesil_activate, on_ICMkfturuncu_activate, on_ICMkfkirmizi_activate, on_ICMkfsari_activate,
        on_ICMkfbeyaz_activate}},
  };
  const struct {
    guint16 r, g, b;
    unsigned rgb;
  } colours[5] = {{0, 65535, 0, 0x00FF00},
                  {65535, 52428, 0, 0xFFCC00},
                  {65535, 0, 0, 0xFF0000},
                  {39321, 43690, 61166, 0x99AAEE},
                  {0, 0, 0, 0x000000}};
  int color_set_runs = 0;
  // The swapped connection passes the counter as first argument, so the lambda needs no other. The
  // unary plus turns it into a plain function pointer, which G_CALLBACK can cast.
  for (const Row& row : rows)
    g_signal_connect_swapped(test::widget(row.button), "color_set", G_CALLBACK(+[](int* n) { ++*n; }),
                             &color_set_runs);
  for (const Row& row : rows) {
    for (int i = 0; i < 5; ++i) {
      // Called with null for item and data, so these handlers must not depend on either.
      row.h[i](nullptr, nullptr);
      EXPECT_EQ(drawn_colour(*row.gc), colours[i].rgb) << row.button << " " << i;
      EXPECT_TRUE(same(button_colour(row.button), colours[i].r, colours[i].g, colours[i].b))
          << row.button << " " << i;
    }
  }
  EXPECT_EQ(color_set_runs, 0);  // setting a button from code is not a user's choice
  // The last item of each row made the trace contexts black; gcbeyaz is separate and has to stay
  // white.
  EXPECT_EQ(drawn_colour(gcbeyaz), 0xFFFFFFu);
}

TEST(TraceColours, ColourButtonSetsOnlyItsContext) {
  display_test::start_display();
  GtkColorButton* b = GTK_COLOR_BUTTON(test::widget("CLRBk1"));
  // The first member is the pixel value, the rest red, green and blue. The screen keeps the top
  // byte of each: 0x12, 0x80, 0xFF, hence 0x1280FF below.
  const GdkColor pick{0, 0x1234, 0x8000, 0xFFFF};
  gtk_color_button_set_color(b, &pick);
  EXPECT_EQ(drawn_colour(gck1), 0xFFCC00u);  // not until the user confirms
  // Setting the colour from code does not emit the signal, so the test emits it to stand for the
  // user's confirmation.
  g_signal_emit_by_name(b, "color_set");
  EXPECT_EQ(drawn_colour(gck1), 0x1280FFu);
  EXPECT_EQ(drawn_colour(gck2), 0x00FF00u);
  EXPECT_EQ(drawn_colour(gckf), 0x99AAEEu);
  GtkColorButton* bf = GTK_COLOR_BUTTON(test::widget("CLRBkf"));
  const GdkColor black{0, 0, 0, 0};
  gtk_color_button_set_color(bf, &black);
  g_signal_emit_by_name(bf, "color_set");
  EXPECT_EQ(drawn_colour(gckf), 0x000000u);
  EXPECT_EQ(drawn_colour(gcbeyaz), 0xFFFFFFu);
}

constexpr double kPi = 3.14159265358979323846;

TEST(TraceColours, BlueForChannel2ShowsOnTheNextTick) {
  display_test::start_display();
  on_ICMk2sari_activate(nullptr, nullptr);
  EXPECT_TRUE(same(button_colour("CLRBk2"), 39321, 43690, 61166));
  dSampleRate = 48000;
  // Called directly because the rate changed but the combo's entry did not; choosing the same
  // entry again would emit no "changed".
  on_CBZolcek_changed(GTK_COMBO_BOX(test::widget("CBZolcek")), nullptr);
  // Channel 1 is flat, channel 2 a sine of 96 samples a period, 500 Hz at 48000 per second, so
  // that only channel 2 offers crossings to trigger on.
  display_test::fill_rings(
      [](int32_t) { return 0.0f; },
      [](int32_t i) { return static_cast<float>(0.5 * std::sin(2 * kPi * (i % 96) / 96.0)); });
  // Stored after the rings are filled; release order lets a reader that loads it with acquire see
  // the filled cells.
  ulPointer.store(50000, std::memory_order_release);
  display_test::set_combo("CBTkanal", 1);
  display_test::set_toggle("TBK2ac", true);
  display_test::set_toggle("CHBsifirekseni", true);
  // Marks the capture as running; the direct call below then stands for one timer tick. Its true
  // result is what keeps a GLib timeout installed.
  bDurdur = 0;
  ASSERT_TRUE(TimeOutFunc(nullptr));
  display_test::Screen s;
  EXPECT_EQ(s.at(20, 151), 0x99AAEEu);   // trace starts at the crossing
  EXPECT_EQ(s.at(8, 152), 0x99AAEEu);    // marker
  EXPECT_EQ(s.at(250, 150), 0x99AAEEu);  // axis
  // Searches the whole screen for the former trace colour. Whole values are compared, so darker
  // background greens such as 0x004000 do not count.
  int old_green = 0;
  for (int y = 0; y < 301; ++y)
    for (int x = 0; x < 321; ++x) old_green += s.at(x, y) == 0x00FF00u;
  EXPECT_EQ(old_green, 0);
}

}  // namespace
