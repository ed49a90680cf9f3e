#include "display/cursors.h"

#include <gdk/gdkkeysyms.h>

#include <clocale>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/screen.h"
#include "display/spectrum.h"
#include "display/widgets.h"

namespace {

// Magenta: no trace colour, and it reads on every field colour (dark red,
// dark green, white, dark grey, brown).
const GdkColor kCursorColour = {0, 0xFFFF, 0x0000, 0xFFFF};

CursorPlaces places;
View picture_view = View::Time;  // the view of the picture under the cursors
int32_t picture_trigger_offset = 0;
GdkPixmap* clean = nullptr;  // that picture without cursors, while cursors are on
bool clean_valid = false;
GdkGC* cursor_gc = nullptr;
PangoLayout* label_layout = nullptr;
bool dragging = false;
CursorRef dragged{CursorAxis::Time, 0};

const char* mode_name(CursorMode mode) {
  return mode == CursorMode::Time ? "Time" : mode == CursorMode::Level ? "Level" : "Both";
}

int chosen_trace() {
  GtkWidget* combo = main_widget("CBCursorTrace");
  const int t = combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) : kTraceC1;
  return t == kTraceC2 || t == kTraceMath ? t : kTraceC1;
}

CursorScales scales_now() {
  CursorScales s;
  s.view = picture_view;
  s.time = TimeScale{iOrnSayisi, dSampleRate, picture_trigger_offset};
  const Channel& level = kChannels[chosen_trace()];
  s.level_trace = level.name;
  s.level_pixels_per_volt = *level.pixels_per_volt;
  s.level_position = *level.position;
  s.c1_pixels_per_volt = *kChannels[kTraceC1].pixels_per_volt;
  s.c2_pixels_per_volt = *kChannels[kTraceC2].pixels_per_volt;
  s.c1_position = *kChannels[kTraceC1].position;
  s.c2_position = *kChannels[kTraceC2].position;
  const SpectrumSettings spectrum = spectrum_settings();
  s.spectrum_axis = spectrum_axis(spectrum, dSampleRate);
  s.spectrum_top_dbv = spectrum.top_dbv;
  return s;
}

bool make_resources() {
  if (!Ipixmap) return false;
  if (!clean) clean = gdk_pixmap_new(Ipixmap, kScreenWidth, kScreenHeight, -1);
  if (!cursor_gc) {
    cursor_gc = gdk_gc_new(Ipixmap);
    gdk_gc_set_rgb_fg_color(cursor_gc, &kCursorColour);
    gdk_gc_set_line_attributes(cursor_gc, 0, GDK_LINE_ON_OFF_DASH, GDK_CAP_BUTT, GDK_JOIN_MITER);
    gint8 dashes[] = {4, 3};
    gdk_gc_set_dashes(cursor_gc, 0, dashes, 2);
  }
  if (!label_layout)
    if (GtkWidget* image1 = main_widget("image1")) label_layout = gtk_widget_create_pango_layout(image1, "A");
  return clean && cursor_gc;
}

void draw_label(const char* text, int x, int y) {
  if (!label_layout) return;
  pango_layout_set_text(label_layout, text, -1);
  gdk_draw_layout(Ipixmap, cursor_gc, x, y, label_layout);
}

// The cursors over Ipixmap as it is now.
void draw_cursors(CursorMode mode) {
  static const char* const kNames[] = {"A", "B"};
  for (int i = 0; i < 2; ++i) {
    if (time_cursors_on(mode)) {
      const int x = places.column[i];
      gdk_draw_line(Ipixmap, cursor_gc, x, kTraceTop, x, kTraceBottom);
      // Left of the line near the right edge, so the label stays on screen.
      draw_label(kNames[i], x <= kTraceRight - 10 ? x + 2 : x - 8, 1);
    }
    if (level_cursors_on(mode)) {
      const int y = places.row[i];
      gdk_draw_line(Ipixmap, cursor_gc, kTraceLeft, y, kTraceRight, y);
      draw_label(kNames[i], kTraceLeft + 2, y >= 12 ? y - 12 : y + 1);
    }
  }
}

void set_label(const char* name, const std::string& text) {
  GtkWidget* label = main_widget(name);
  if (!label) return;
  if (text != gtk_label_get_text(GTK_LABEL(label))) gtk_label_set_text(GTK_LABEL(label), text.c_str());
  if (text.empty())
    gtk_widget_hide(label);
  else
    gtk_widget_show(label);
}

void show_reading(CursorMode mode) {
  const CursorReading r = read_cursors(places, mode, scales_now(), std::localeconv()->decimal_point);
  set_label("LCursorTime", r.time_line);
  set_label("LCursorLevel", r.level_line);
  // The trace choice stands at the start of the level row; the X-Y view's
  // rows read C2 whatever it says.
  if (GtkWidget* trace = main_widget("CBCursorTrace")) {
    const bool shown = !r.level_line.empty();
    if (shown != static_cast<bool>(gtk_widget_get_visible(trace))) {
      if (shown)
        gtk_widget_show(trace);
      else
        gtk_widget_hide(trace);
    }
    gtk_widget_set_sensitive(trace, picture_view == View::Time);
  }
}

void queue_screen_redraw() {
  if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);
}

// The kept picture back into Ipixmap, with the cursors over it when on.
void redraw_over_kept_picture() {
  const CursorMode mode = chosen_cursor_mode();
  if (clean_valid && Ipixmap) {
    gdk_draw_drawable(Ipixmap, gck1, clean, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    if (mode != CursorMode::Off) draw_cursors(mode);
    queue_screen_redraw();
  }
  show_reading(mode);
  if (mode == CursorMode::Off) clean_valid = false;
}

void keep_and_draw(CursorMode mode) {
  if (!make_resources()) return;
  gdk_draw_drawable(clean, gck1, Ipixmap, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  clean_valid = true;
  draw_cursors(mode);
  show_reading(mode);
}

// Where on Ipixmap a pointer event lies.
bool event_point(double x_root, double y_root, int* x, int* y) {
  return screen_point_at(x_root, y_root, x, y);
}

}  // namespace

CursorMode chosen_cursor_mode() {
  GtkWidget* combo = main_widget("CBCursors");
  return combo ? cursor_mode_from_index(gtk_combo_box_get_active(GTK_COMBO_BOX(combo))) : CursorMode::Off;
}

const CursorPlaces& cursor_places() { return places; }

void cursors_over_new_picture(View view, int32_t trigger_offset) {
  picture_view = view;
  picture_trigger_offset = trigger_offset;
  const CursorMode mode = chosen_cursor_mode();
  if (mode != CursorMode::Off) keep_and_draw(mode);
}

void cursors_over_repainted_screen() {
  const CursorMode mode = chosen_cursor_mode();
  if (mode != CursorMode::Off) keep_and_draw(mode);
}

std::vector<std::pair<std::string, std::string>> cursor_values() {
  const CursorMode mode = chosen_cursor_mode();
  if (mode == CursorMode::Off) return {};
  std::vector<std::pair<std::string, std::string>> values = {{"Cursors", mode_name(mode)}};
  for (auto& v : read_cursors(places, mode, scales_now(), ".").values) values.push_back(std::move(v));
  return values;
}

bool cursors_take_press(GdkEventButton* event) {
  const CursorMode mode = chosen_cursor_mode();
  if (mode == CursorMode::Off || event->button != 1 || event->type != GDK_BUTTON_PRESS) return false;
  int x = 0, y = 0;
  if (!event_point(event->x_root, event->y_root, &x, &y)) return false;
  dragged = nearest_cursor(places, mode, x, y);
  dragging = true;
  place_cursor(&places, dragged, x, y);
  if (GtkWidget* box = main_widget("eventbox1")) gtk_widget_grab_focus(box);
  redraw_over_kept_picture();
  return true;
}

void on_CBCursors_changed(GtkComboBox*, gpointer) {
  const CursorMode mode = chosen_cursor_mode();
  // The screen takes the keys only while there are cursors to move.
  if (GtkWidget* box = main_widget("eventbox1")) gtk_widget_set_can_focus(box, mode != CursorMode::Off);
  if (mode != CursorMode::Off && !clean_valid) {
    keep_and_draw(mode);
    queue_screen_redraw();
    return;
  }
  redraw_over_kept_picture();
}

void on_CBCursorTrace_changed(GtkComboBox*, gpointer) { show_reading(chosen_cursor_mode()); }

gboolean on_eventbox1_motion_notify_event(GtkWidget*, GdkEventMotion* event, gpointer) {
  if (!dragging || chosen_cursor_mode() == CursorMode::Off) return FALSE;
  int x = 0, y = 0;
  if (!event_point(event->x_root, event->y_root, &x, &y)) return FALSE;
  place_cursor(&places, dragged, x, y);
  redraw_over_kept_picture();
  return TRUE;
}

gboolean on_eventbox1_button_release_event(GtkWidget*, GdkEventButton* event, gpointer) {
  if (event->button != 1 || !dragging) return FALSE;
  dragging = false;
  return TRUE;
}

gboolean on_eventbox1_key_press_event(GtkWidget*, GdkEventKey* event, gpointer) {
  const CursorMode mode = chosen_cursor_mode();
  if (mode == CursorMode::Off) return FALSE;
  const int step = (event->state & GDK_SHIFT_MASK) ? 10 : 1;
  switch (event->keyval) {
    case GDK_Left:
    case GDK_KP_Left:
    case GDK_Right:
    case GDK_KP_Right:
      if (!time_cursors_on(mode)) return FALSE;
      nudge_cursor(&places, CursorAxis::Time,
                   event->keyval == GDK_Left || event->keyval == GDK_KP_Left ? -step : step);
      break;
    case GDK_Up:
    case GDK_KP_Up:
    case GDK_Down:
    case GDK_KP_Down:
      if (!level_cursors_on(mode)) return FALSE;
      nudge_cursor(&places, CursorAxis::Level,
                   event->keyval == GDK_Up || event->keyval == GDK_KP_Up ? -step : step);
      break;
    default:
      return FALSE;
  }
  redraw_over_kept_picture();
  return TRUE;
}

void release_cursor_resources() {
  if (clean) g_object_unref(clean);
  if (cursor_gc) g_object_unref(cursor_gc);
  if (label_layout) g_object_unref(label_layout);
  clean = nullptr;
  cursor_gc = nullptr;
  label_layout = nullptr;
  clean_valid = false;
}
