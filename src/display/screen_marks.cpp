/*
 * Writes the marks with temporary contexts and a copy of the shared text layout, so the program's
 * own drawing state stays as it was. described() picks the view, settings and rate,
 * draw_screen_marks() limits the drawing to the trace columns, and one of two painters then draws.
 * Both painters add (x0, y0) to places counted from the picture's corner.
 */
#include "display/screen_marks.h"

#include <string>
#include <vector>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/backgrounds.h"
#include "display/frame.h"
#include "display/screen_size.h"
#include "display/settings.h"
#include "display/view_choice.h"
#include "signal/background_picture.h"
#include "signal/screen_marks.h"

namespace {

// The settings and view the marks describe.
struct Described {
  View view;
  // Points into the last picture or the shared settings value, so use it before either changes.
  const ScopeSettings* settings;
  double rate;
};

Described described() {
  const Picture& last = last_picture();
  if (last.valid) return {last.view, &last.settings, last.rate};
  const ScopeSettings& s = scope_settings();
  return {shown_view(), &s, s.rate};
}

// The menu choice is read as it is now, not from the picture's settings, so a change also counts
// for a picture already taken.
bool shows_marks(View view) { return view == View::Spectrum || scales_on_screen(); }

// A context drawing in `colour` (0xRRGGBB) on `target`, clipped (caller unrefs).
GdkGC* colour_gc(GdkDrawable* target, uint32_t colour, const GdkRectangle& clip) {
  GdkGC* gc = gdk_gc_new(target);
  // Multiplying by 0x101 widens 8 bits to GDK's 16: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF,
  // full brightness.
  const GdkColor c = {0, static_cast<guint16>((colour >> 16 & 0xFF) * 0x101),
                      static_cast<guint16>((colour >> 8 & 0xFF) * 0x101),
                      static_cast<guint16>((colour & 0xFF) * 0x101)};
  gdk_gc_set_rgb_fg_color(gc, &c);
  gdk_gc_set_clip_rectangle(gc, &clip);
  return gc;
}

// A context in a trace's colour as it is now (its own context's foreground).
GdkGC* trace_gc(GdkDrawable* target, int trace, const GdkRectangle& clip) {
  // A new context, because a clip set on the trace's own one would stay there and cut later
  // drawing.
  GdkGC* gc = gdk_gc_new(target);
  if (GdkGC* own = *kChannels[trace].gc) {
    GdkGCValues v;
    gdk_gc_get_values(own, &v);
    gdk_gc_set_foreground(gc, &v.foreground);
  }
  gdk_gc_set_clip_rectangle(gc, &clip);
  return gc;
}

// Leaves `s` set in `text`: draw_spectrum_axes draws it right after without setting it again.
int text_width(PangoLayout* text, const std::string& s, int* height) {
  pango_layout_set_text(text, s.c_str(), -1);
  int w = 0;
  pango_layout_get_pixel_size(text, &w, height);
  return w;
}

void draw_scales(GdkDrawable* target, int x0, int y0, const GdkRectangle& clip, PangoLayout* text,
                 const Described& d, const ScreenGeometry& g) {
  const ScopeSettings& s = *d.settings;
  const std::vector<ScreenText> texts = scale_texts(d.view, s.on, s.volts_per_div, s.time_per_div);
  std::vector<int> widths;
  int height = 0;
  // place_scale_texts takes all the widths at once, so the texts are measured first. The layout
  // then holds the last one, and the drawing loop has to set each text again.
  for (const ScreenText& t : texts) widths.push_back(text_width(text, t.text, &height));
  const std::vector<TextPlace> places = place_scale_texts(widths, height, g);
  GdkGC* axis = colour_gc(target, scheme_colour(active_scheme(), BackgroundRole::axis), clip);
  for (size_t i = 0; i < texts.size(); ++i) {
    GdkGC* gc = texts[i].trace == kAxisColourText ? axis : trace_gc(target, texts[i].trace, clip);
    pango_layout_set_text(text, texts[i].text.c_str(), -1);
    gdk_draw_layout(target, gc, x0 + places[i].x, y0 + places[i].y, text);
    if (gc != axis) g_object_unref(gc);
  }
  g_object_unref(axis);
}

void draw_spectrum_axes(GdkDrawable* target, int x0, int y0, const GdkRectangle& clip, PangoLayout* text,
                        const Described& d, const ScreenGeometry& g) {
  GdkGC* gc = colour_gc(target, scheme_colour(active_scheme(), BackgroundRole::axis), clip);
  const int tick = mark_tick_length(g), gap = mark_text_gap(g);
  int height = 0;
  // Without a rate there are no frequencies to place; the level marks below are drawn all the
  // same.
  if (d.rate > 0) {
    const FrequencyAxis axis = spectrum_axis(d.settings->spectrum, d.rate);
    for (const FrequencyMark& m : frequency_marks(axis, g)) {
      const int x = x0 + m.column;
      // Written marks reach twice as far into the field as the others.
      const int length = m.text.empty() ? tick : 2 * tick;
      gdk_draw_line(target, gc, x, y0 + g.bottom(), x, y0 + g.bottom() - length);
      gdk_draw_line(target, gc, x, y0, x, y0 + length);
      if (m.text.empty()) continue;
      const int w = text_width(text, m.text, &height);
      // The text stands on the upper end of the bottom line: with bottom 299, tick 4 and height 10
      // its top is at 299 - 8 - 10 = 281.
      gdk_draw_layout(target, gc, x0 + centred_text_left(m.column, w, g), y0 + g.bottom() - length - height,
                      text);
    }
  }
  for (const LevelMark& m : level_marks(d.settings->spectrum.top_dbv, g)) {
    pango_layout_set_text(text, m.text.c_str(), -1);
    gdk_draw_layout(target, gc, x0 + g.trace_left() + gap, y0 + m.row + 1, text);
  }
  g_object_unref(gc);
}

}  // namespace

bool screen_marks_shown() { return shows_marks(described().view); }

// GTK main thread.
void draw_screen_marks(GdkDrawable* target, int x0, int y0, const GdkRectangle* clip) {
  if (!target || !layout) return;
  const Described d = described();
  if (!shows_marks(d.view)) return;
  const ScreenGeometry& g = screen_geometry();
  GdkRectangle area = {x0 + g.trace_left(), y0, g.trace_columns(), g.height()};
  // `clip` is in the target's coordinates, as `area` is once x0 and y0 are added; if the two do
  // not meet, nothing is drawn.
  if (clip) gdk_rectangle_intersect(&area, clip, &area);
  PangoLayout* text = pango_layout_copy(layout);
  if (d.view == View::Spectrum)
    draw_spectrum_axes(target, x0, y0, area, text, d, g);
  else
    draw_scales(target, x0, y0, area, text, d, g);
  g_object_unref(text);
}
