// The about picture: drawn once at start-up into a 470 x 200 pixmap, so the
// program carries no image file for it. GTK main thread only.
#include "ui/about_picture.h"

#include <cmath>

#include "signal/geometry.h"
#include "signal/i18n.h"

namespace {

// Takes 16-bit channels, 0 to 65535, and has GDK find the nearest colour in the context's
// colormap, so the colormap must be set on gc before the first call.
void set_colour(GdkGC* gc, guint16 red, guint16 green, guint16 blue) {
  GdkColor colour = {0, red, green, blue};
  gdk_gc_set_rgb_fg_color(gc, &colour);
}

// Draws one line of text and returns its width in pixels.
int draw_text(GdkPixmap* pixmap, GdkGC* gc, PangoLayout* text, const char* font, const char* content, int x,
              int y) {
  PangoFontDescription* description = pango_font_description_from_string(font);
  pango_layout_set_font_description(text, description);
  // The layout keeps its own copy of the description, so this one is freed at once.
  pango_font_description_free(description);
  pango_layout_set_text(text, content, -1);
  gdk_draw_layout(pixmap, gc, x, y, text);
  int width = 0;
  pango_layout_get_pixel_size(text, &width, nullptr);
  return width;
}

}  // namespace

GdkPixmap* create_about_pixmap(GdkDrawable* drawable) {
  GdkPixmap* pixmap = gdk_pixmap_new(drawable, kAboutWidth, kAboutHeight, -1);
  GdkGC* gc = gdk_gc_new(pixmap);
  GdkColormap* colormap = gdk_drawable_get_colormap(drawable);
  // A drawable may have no colormap of its own, a bare pixmap for one. The screen's system
  // colormap then stands in, since set_colour needs one to look its colours up.
  if (!colormap) colormap = gdk_screen_get_system_colormap(gdk_drawable_get_screen(drawable));
  gdk_gc_set_colormap(gc, colormap);

  // A dark screen with a faint graticule and a trace, like the scope itself.
  set_colour(gc, 4096, 8192, 12288);
  gdk_draw_rectangle(pixmap, gc, TRUE, 0, 0, kAboutWidth, kAboutHeight);
  set_colour(gc, 10240, 18432, 24576);
  for (int x = 10; x < kAboutWidth; x += 30) gdk_draw_line(pixmap, gc, x, 0, x, kAboutHeight - 1);
  for (int y = 10; y < kAboutHeight; y += 30) gdk_draw_line(pixmap, gc, 0, y, kAboutWidth - 1, y);
  set_colour(gc, 0, 40960, 0);
  GdkPoint trace[kAboutWidth];
  for (int x = 0; x < kAboutWidth; ++x) {
    trace[x].x = x;
    // One period is 117 columns, so 470 columns hold just over four. The cast cuts towards zero:
    // at x = 29 the sine term is 17.998 and adds 17, so the trace keeps to rows 65 to 99, above
    // the notes that start at 104.
    trace[x].y = 82 + static_cast<int>(18.0 * std::sin(x * 2.0 * G_PI / 117.0));
  }
  gdk_draw_lines(pixmap, gc, trace, kAboutWidth);

  PangoContext* context = gdk_pango_context_get_for_screen(gdk_drawable_get_screen(drawable));
  PangoLayout* text = pango_layout_new(context);
  set_colour(gc, 65535, 52428, 0);
  // The version is placed by the measured width of the name, whatever font was found: a name 200
  // pixels wide puts it at 230.
  int name_width = draw_text(pixmap, gc, text, "Sans Bold 38", "Ondulo", 16, 6);
  set_colour(gc, 56000, 56000, 56000);
  draw_text(pixmap, gc, text, "Sans Bold 20", "v.1.0.0", 16 + name_width + 14, 26);

  static const char* const kNotes[] = {
      N_("A two-channel oscilloscope on your computer's sound card."),
      N_("It captures the sound card's input (one or two channels)"),
      N_("and draws a triggered picture of it every 40 ms."),
      N_("To start: open the Settings page, pick a card under"),
      N_("\"Use this card :\" and press Start."),
  };
  set_colour(gc, 60000, 60000, 60000);
  int y = 104;
  for (const char* note : kNotes) {
    draw_text(pixmap, gc, text, "Sans 10", _(note), 16, y);
    y += 18;
  }

  // Layout, context and gc belong to this function; the colormap is borrowed and is not released.
  // The pixmap's reference passes to the caller.
  g_object_unref(text);
  g_object_unref(context);
  g_object_unref(gc);
  return pixmap;
}
