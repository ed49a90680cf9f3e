#include "display/cursors.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/frame.h"
#include "display/screen_size.h"
#include "display/settings.h"
#include "display/view_choice.h"
#include "display/widgets.h"
#include "signal/frequency_analysis.h"
#include "signal/i18n.h"
#include "signal/trigger.h"

namespace {

CursorMode mode = CursorMode::Off;
CursorPositions positions;
int level_trace = kTraceC1;
// The cursor last touched of each kind (0: A, 1: B), and which kind was
// touched last: the keys move those.
int last_time = 0;
int last_level = 0;
// The cursor the left button holds: none, or a time or level cursor.
enum class Held { none, time, level };
Held held = Held::none;
int held_index = 0;

void set_text(const char* name, const std::string& text) {
  GtkWidget* label = main_widget(name);
  if (label && text != gtk_label_get_text(GTK_LABEL(label)))
    gtk_label_set_text(GTK_LABEL(label), text.c_str());
}

void show_readout() {
  GtkWidget* table = main_widget("tableCursors");
  if (!table) return;
  if (mode == CursorMode::Off) {
    gtk_widget_hide(table);
    return;
  }
  const CursorValues v = cursor_values();
  const CursorTexts t = cursor_texts(v, std::localeconv()->decimal_point);
  const bool time = shows_time_cursors(mode);
  set_text("LCursorTimeHead", !time ? "" : v.spectrum ? _("Frequency") : v.xy ? _("C1") : _("Time"));
  set_text("LCursorTimeA", t.time[0]);
  set_text("LCursorTimeB", t.time[1]);
  set_text("LCursorTimeDelta", t.time_delta);
  set_text("LCursorRateHead", time && !v.spectrum && !v.xy ? _("1/Δt") : "");
  // In the X-Y view the rows read channel 2, whatever trace is chosen.
  if (GtkWidget* trace = main_widget("CBCursorTrace"))
    gtk_widget_set_sensitive(trace, shows_level_cursors(mode) && !v.xy);
  set_text("LCursorRate", t.rate);
  set_text("LCursorLevelA", t.level[0]);
  set_text("LCursorLevelB", t.level[1]);
  set_text("LCursorLevelDelta", t.level_delta);
  gtk_widget_show(table);
}

// The screen shows the cursors' new place.
void cursors_moved() {
  if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);
  show_readout();
}

// The cursor a press at (x, y) takes: the nearer of the kind shown; with
// both kinds, the nearer of the four lines.
void take_nearer(int x, int y) {
  const int t = nearer_cursor(positions.column, x);
  const int l = nearer_cursor(positions.row, y);
  const bool time = shows_time_cursors(mode), level = shows_level_cursors(mode);
  if (time && (!level || std::abs(positions.column[t] - x) <= std::abs(positions.row[l] - y))) {
    held = Held::time;
    held_index = t;
  } else {
    held = Held::level;
    held_index = l;
  }
}

void move_held(int x, int y) {
  if (held == Held::time) {
    positions.column[held_index] = clip_cursor_column(x, screen_geometry());
    last_time = held_index;
  } else if (held == Held::level) {
    positions.row[held_index] = clip_cursor_row(y, screen_geometry());
    last_level = held_index;
  }
  cursors_moved();
}

GdkGC* cursor_gc(GdkDrawable* target) {
  GdkGC* gc = gdk_gc_new(target);
  const GdkColor fg = {0, (kCursorColour >> 16 & 0xFF) * 0x101, (kCursorColour >> 8 & 0xFF) * 0x101,
                       (kCursorColour & 0xFF) * 0x101};
  const GdkColor bg = {0, 0, 0, 0};
  gdk_gc_set_rgb_fg_color(gc, &fg);
  gdk_gc_set_rgb_bg_color(gc, &bg);
  return gc;
}

// A small label on black, left of `x` where it would leave the trace area
// (whose right edge is `right`).
void draw_label(GdkDrawable* target, GdkGC* gc, const GdkRectangle& clip, PangoLayout* text, const char* name,
                int x, int y, int right) {
  pango_layout_set_text(text, name, -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(text, &w, &h);
  if (x + w + 2 > right) x -= w + 6;
  GdkGC* black = gdk_gc_new(target);
  const GdkColor colour = {0, 0, 0, 0};
  gdk_gc_set_rgb_fg_color(black, &colour);
  gdk_gc_set_clip_rectangle(black, &clip);
  gdk_draw_rectangle(target, black, TRUE, x, y, w + 2, h);
  g_object_unref(black);
  gdk_draw_layout(target, gc, x + 1, y, text);
}

}  // namespace

CursorMode cursor_mode() { return mode; }
const CursorPositions& cursor_positions() { return positions; }

void place_time_cursors(const int (&columns)[2]) {
  for (int i = 0; i < 2; ++i) positions.column[i] = clip_cursor_column(columns[i]);
  cursors_moved();
}

int cursor_trace() { return level_trace; }

CursorValues cursor_values() {
  // The picture on the screen, or before the first one what the settings
  // would draw. Only what the axes need is copied, not the samples.
  const Picture& last = last_picture();
  Picture p;
  p.valid = last.valid;
  p.view = last.valid ? last.view : shown_view();
  p.rate = last.rate;
  p.count = last.count;
  p.trigger_offset = last.trigger_offset;
  p.settings = last.valid ? last.settings : scope_settings();
  p.settings.cursor_mode = mode;
  p.settings.cursors = positions;
  p.settings.cursor_trace = level_trace;
  return picture_cursor_values(p);
}

bool cursor_press(int x, int y) {
  if (mode == CursorMode::Off) return false;
  take_nearer(x, y);
  move_held(x, y);
  return true;
}

bool cursor_drag(int x, int y) {
  if (mode == CursorMode::Off || held == Held::none) return false;
  move_held(x, y);
  return true;
}

void cursor_release() { held = Held::none; }

bool cursor_step(int dx, int dy) {
  if (dx != 0 && shows_time_cursors(mode)) {
    positions.column[last_time] = clip_cursor_column(positions.column[last_time] + dx, screen_geometry());
  } else if (dy != 0 && shows_level_cursors(mode)) {
    positions.row[last_level] = clip_cursor_row(positions.row[last_level] + dy, screen_geometry());
  } else {
    return false;
  }
  cursors_moved();
  return true;
}

void draw_cursors(GdkDrawable* target, int x0, int y0, const GdkRectangle* clip) {
  if (mode == CursorMode::Off || !target) return;
  GdkGC* gc = cursor_gc(target);
  const ScreenGeometry& g = screen_geometry();
  const int left = g.trace_left(), right = g.trace_right();
  GdkRectangle area = {x0 + left, y0, g.trace_columns(), g.height()};
  if (clip) gdk_rectangle_intersect(&area, clip, &area);
  gdk_gc_set_clip_rectangle(gc, &area);
  gdk_gc_set_line_attributes(gc, 1, GDK_LINE_DOUBLE_DASH, GDK_CAP_BUTT, GDK_JOIN_MITER);
  const gint8 dashes[] = {4, 3};
  gdk_gc_set_dashes(gc, 0, const_cast<gint8*>(dashes), 2);
  static const char* const kNames[2] = {"A", "B"};
  PangoLayout* text = layout ? pango_layout_copy(layout) : nullptr;
  for (int i = 0; i < 2; ++i) {
    if (shows_time_cursors(mode)) {
      const int x = x0 + positions.column[i];
      gdk_draw_line(target, gc, x, y0, x, y0 + g.height() - 1);
      // Below the trigger point's marker, beside the line.
      if (text) draw_label(target, gc, area, text, kNames[i], x + 2, y0 + g.scaled(8), x0 + right);
    }
    if (shows_level_cursors(mode)) {
      const int y = y0 + positions.row[i];
      gdk_draw_line(target, gc, x0 + left, y, x0 + right, y);
      if (text) draw_label(target, gc, area, text, kNames[i], x0 + left + 2, y + 2, x0 + right);
    }
  }
  if (text) g_object_unref(text);
  g_object_unref(gc);
}

void cursors_change_screen(const ScreenGeometry& from, const ScreenGeometry& to) {
  positions = move_cursors(positions, from, to);
}

void cursors_follow_picture() {
  if (mode != CursorMode::Off) show_readout();
}

void choose_cursors(CursorMode chosen) {
  for (const CursorChoice& choice : kCursorChoices)
    if (choice.mode == chosen)
      if (GtkWidget* item = main_widget(choice.menu_item))
        if (!gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)))
          gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);  // toggles back here
  if (mode == chosen) return;
  mode = chosen;
  held = Held::none;
  cursors_moved();
}

// Both the item turned off and the one turned on report; only the one
// turned on chooses.
void on_cursor_menu_item_toggled(GtkCheckMenuItem* item, gpointer) {
  if (!gtk_check_menu_item_get_active(item)) return;
  for (const CursorChoice& choice : kCursorChoices)
    if (main_widget(choice.menu_item) == GTK_WIDGET(item)) choose_cursors(choice.mode);
}

void on_CBCursorTrace_changed(GtkComboBox* combobox, gpointer) {
  const int active = gtk_combo_box_get_active(combobox);
  level_trace = active >= 0 && active < kTraceCount ? active : kTraceC1;
  show_readout();
}
