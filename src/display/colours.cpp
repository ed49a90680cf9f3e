/*
 * Sets the drawing colours of the two channels and the math trace, and keeps the colour buttons in
 * step with them. Start-up creates one graphics context per trace plus a white one, and gives each
 * trace's button the same colour as its context. After that, a menu item passes a trace index and
 * a MenuColour to one helper that updates both context and button, while a colour picked on a
 * button is copied into the context alone. Contexts and button names are looked up through
 * kChannels, so the start-up step must have run before a colour choice can reach a context.
 */
#include "display/colours.h"

#include "core/channel_table.h"
#include "core/state.h"
#include "display/widgets.h"
#include "signal/i18n.h"

// GdkColor holds pixel, red, green, blue in that order, with 16 bits a channel. The leading 0 is a
// placeholder, since the calls here pass RGB and GDK finds the pixel itself.
GdkColor menu_colour(MenuColour colour) {
  switch (colour) {
    case MenuColour::green:
      return GdkColor{0, 0, 65535, 0};
    case MenuColour::orange:
      return GdkColor{0, 65535, 52428, 0};
    case MenuColour::red:
      return GdkColor{0, 65535, 0, 0};
    case MenuColour::blue:
      // Each component is an 8-bit value times 257: 153, 170 and 238 give 39321, 43690 and 61166.
      return GdkColor{0, 39321, 43690, 61166};
    case MenuColour::black:
      return GdkColor{0, 0, 0, 0};
  }
  // Reached only by a value outside the enumeration; it gives black, so the function has a result
  // on every path.
  return GdkColor{0, 0, 0, 0};
}

namespace {

// The caller owns the returned reference; for the four global contexts release_drawing_resources()
// drops it. A context works only on drawables of the same depth as the one it was made for.
GdkGC* new_context(GdkDrawable* drawable, const GdkColor& colour) {
  GdkGC* gc = gdk_gc_new(drawable);
  gdk_gc_set_rgb_fg_color(gc, &colour);
  return gc;
}

// The title is that of the dialog the button opens. A missing button is skipped, and its trace's
// context is still created.
void dress_colour_button(const char* name, const char* title, const GdkColor& colour) {
  GtkWidget* w = main_widget(name);
  if (!w) return;
  gtk_color_button_set_title(GTK_COLOR_BUTTON(w), title);
  gtk_color_button_set_color(GTK_COLOR_BUTTON(w), &colour);
}

// Setting a button's colour from code emits no "color_set", so the button
// handler does not run again here.
void set_channel_colour(int trace, MenuColour which) {
  const GdkColor colour = menu_colour(which);
  // The context is read through the table on each call, so one created later is picked up. While
  // it is null only the button changes colour.
  if (GdkGC* gc = *kChannels[trace].gc) gdk_gc_set_rgb_fg_color(gc, &colour);
  if (GtkWidget* w = main_widget(kChannels[trace].colour_button))
    gtk_color_button_set_color(GTK_COLOR_BUTTON(w), &colour);
}

void take_button_colour(GtkColorButton* button, GdkGC* gc) {
  GdkColor colour;
  gtk_color_button_get_color(button, &colour);
  // gtk_color_button_get_color fills in red, green and blue, so pixel is given a defined value
  // before the struct is passed on.
  colour.pixel = 0;
  if (gc) gdk_gc_set_rgb_fg_color(gc, &colour);
}

}  // namespace

// GTK main thread, start-up. A label has no window of its own, so label15's
// is the main window's.
void create_graphics_contexts() {
  // The label's window is null until it is realized. Returning then leaves all four contexts unset
  // and the buttons undressed, so this must run after the main window is realized.
  GtkWidget* label15 = main_widget("label15");
  GdkDrawable* drawable = label15 ? label15->window : nullptr;
  if (!drawable) return;
  const GdkColor white{0, 65535, 65535, 65535};
  gck1 = new_context(drawable, menu_colour(MenuColour::orange));
  dress_colour_button("CLRBk1", _("Kanal 1 icin bir renk seciniz"), menu_colour(MenuColour::orange));
  gck2 = new_context(drawable, menu_colour(MenuColour::green));
  dress_colour_button("CLRBk2", _("Kanal 2 icin bir renk seciniz"), menu_colour(MenuColour::green));
  gckf = new_context(drawable, menu_colour(MenuColour::blue));
  dress_colour_button("CLRBkf", _("Fonksiyon kanali icin bir renk seciniz"), menu_colour(MenuColour::blue));
  gcbeyaz = new_context(drawable, white);
}

// GTK main thread.
void on_CLRBk1_color_set(GtkColorButton* b, gpointer) { take_button_colour(b, *kChannels[kTraceC1].gc); }
void on_CLRBk2_color_set(GtkColorButton* b, gpointer) { take_button_colour(b, *kChannels[kTraceC2].gc); }
void on_CLRBkf_color_set(GtkColorButton* b, gpointer) { take_button_colour(b, *kChannels[kTraceMath].gc); }

// Each menu handler fixes one trace and one colour; a new one also needs its declarations in
// colours.h and callbacks.h.
void on_ICMk1yesil_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC1, MenuColour::green); }
void on_ICMk1turuncu_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC1, MenuColour::orange); }
void on_ICMk1kirmizi_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC1, MenuColour::red); }
void on_ICMk1sari_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC1, MenuColour::blue); }
void on_ICMk1beyaz_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC1, MenuColour::black); }
void on_ICMk2yesil_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC2, MenuColour::green); }
void on_ICMk2turuncu_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC2, MenuColour::orange); }
void on_ICMk2kirmizi_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC2, MenuColour::red); }
void on_ICMk2sari_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC2, MenuColour::blue); }
void on_ICMk2beyaz_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceC2, MenuColour::black); }
void on_ICMkfyesil_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceMath, MenuColour::green); }
void on_ICMkfturuncu_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceMath, MenuColour::orange); }
void on_ICMkfkirmizi_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceMath, MenuColour::red); }
void on_ICMkfsari_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceMath, MenuColour::blue); }
void on_ICMkfbeyaz_activate(GtkMenuItem*, gpointer) { set_channel_colour(kTraceMath, MenuColour::black); }
