// The frame driver: the 40 ms refresh tick, and the one module that knows
// every view.
#include "display/refresh.h"

#include "capture/capture.h"
#include "core/state.h"
#include "display/backgrounds.h"
#include "display/cursors.h"
#include "display/frame.h"
#include "display/frequency_view.h"
#include "display/look_back.h"
#include "display/measurements_window.h"
#include "display/readout.h"
#include "display/screen.h"
#include "display/screen_marks.h"
#include "display/screen_size.h"
#include "display/settings.h"
#include "display/time_view.h"
#include "display/view_choice.h"
#include "display/widgets.h"
#include "display/xy.h"
#include "signal/geometry.h"

namespace {

// Id of the one live refresh timeout, 0 when none.
guint refresh_source = 0;

// The view whose picture the screen pixmap holds.
View screen_view = View::Time;
// The last picture was found while nobody could see the screen: it is kept
// but not painted yet.
bool picture_pending = false;

ScreenView& view_for(View view) {
  switch (view) {
    case View::XY:
      return xy_view();
    case View::Spectrum:
      return spectrum_view();
    case View::Time:
      break;
  }
  return time_view();
}

// What the screen pixmap and the window hold beyond the background: the box
// round what the last picture drew (when known), on which pixmap and over
// which background, and whether the window got marks or cursors over it.
struct ScreenContents {
  bool known = false;
  GdkRectangle drawn = {0, 0, 0, 0};  // width 0: nothing
  GdkPixmap* pixmap = nullptr;
  GdkPixmap* background = nullptr;
  bool overlays = true;
} contents;

bool overlays_shown() { return screen_marks_shown() || cursor_mode() != CursorMode::Off; }

// Copies the finished Ipixmap onto the window, where image1 shows it, in
// `part` (null: all of it). GtkImage paints a state other than the normal one
// differently, so then (and before image1 has a window) the redraw is
// left to GTK.
void show_screen(const GdkRectangle* part = nullptr) {
  GtkWidget* image1 = screen_image();
  if (!image1) return;
  contents.overlays = overlays_shown();
  if (!gtk_widget_is_drawable(image1) || gtk_widget_get_state(image1) != GTK_STATE_NORMAL) {
    gtk_widget_queue_draw(image1);
    contents.overlays = true;
    return;
  }
  const GdkRectangle r = screen_picture_rect(image1);
  if (part) {
    if (part->width > 0 && part->height > 0)
      gdk_draw_drawable(image1->window, image1->style->black_gc, Ipixmap, part->x, part->y, r.x + part->x,
                        r.y + part->y, part->width, part->height);
    return;
  }
  gdk_draw_drawable(image1->window, image1->style->black_gc, Ipixmap, 0, 0, r.x, r.y, r.width, r.height);
  draw_screen_marks(image1->window, r.x, r.y, nullptr);
  draw_cursors(image1->window, r.x, r.y, nullptr);
}

// The background into Ipixmap, in `part` (null: all of it).
void copy_background(const GdkRectangle* part = nullptr) {
  const ScreenGeometry& g = screen_geometry();
  const GdkRectangle all = {0, 0, g.width(), g.height()};
  if (!part) part = &all;
  if (part->width > 0 && part->height > 0)
    gdk_draw_drawable(Ipixmap, gck1, screen_background(), part->x, part->y, part->x, part->y, part->width,
                      part->height);
}

// Ipixmap now holds the background and, in `drawn` (null: anywhere), what a
// picture drew over it.
void note_contents(const GdkRectangle* drawn) {
  contents.known = drawn != nullptr;
  if (drawn) contents.drawn = *drawn;
  contents.pixmap = Ipixmap;
  contents.background = screen_background();
}

// Paints `picture` and shows it, unless the screen holds exactly that
// picture already. Where the picture before and this one are both known to
// have drawn only in a part of the screen, only that part is copied: a
// trace a few divisions high leaves most of the screen as it was.
void paint(ScreenView& view, const Picture& picture) {
  if (!Ipixmap || !APaktif) return;
  const bool stale = take_redraw_request() || screen_view != picture.view || contents.pixmap != Ipixmap ||
                     contents.background != screen_background();
  if (!stale && view.painted_already(picture)) return;
  const bool overlays = overlays_shown();
  if (!stale && !overlays && !contents.overlays && view.looks_as_painted(picture)) {
    note_picture_shown();
    return;
  }
  const bool known = !stale && contents.known && !overlays && !contents.overlays;
  copy_background(known ? &contents.drawn : nullptr);
  paint_look_back_overlay(picture);
  view.paint(picture);
  screen_view = picture.view;
  GdkRectangle drawn;
  const bool drawn_known = view.drawn_area(picture, &drawn);
  if (known && drawn_known) {
    GdkRectangle changed = contents.drawn;
    unite(&changed, drawn);
    show_screen(&changed);
  } else {
    show_screen();
  }
  note_contents(drawn_known ? &drawn : nullptr);
  note_picture_shown();
}

// The screen shows no picture (coming back to a view that has none yet, or
// a redraw without a trigger): the bare background, and nothing kept that a
// save could take for it.
void show_empty_screen(View view) {
  picture_pending = false;
  forget_picture();
  screen_view = view;
  mark_screen_stale();
  if (!Ipixmap || !APaktif) return;
  copy_background();
  const GdkRectangle nothing = {0, 0, 0, 0};
  note_contents(&nothing);
  show_screen();
  note_picture_shown();
}

// While the main window is iconified. (A window that other windows cover
// wholly still draws: the X server would report it, but windows that pile
// onto each other are no sign that nobody looks, least of all on the one
// X server that the tests share.)
bool screen_hidden() {
  GtkWidget* top = screen_image() ? MainWin : nullptr;
  if (!top || !top->window) return false;
  return gdk_window_get_state(top->window) & GDK_WINDOW_STATE_ICONIFIED;
}

// True when the running dispatch is our own timeout (not a direct call).
bool dispatching_refresh_timer() {
  GSource* current = g_main_current_source();
  return current && refresh_source != 0 && g_source_get_id(current) == refresh_source;
}

// The settings of this frame: the controls' value, the view and the cursors.
ScopeSettings frame_settings(View view) {
  ScopeSettings s = scope_settings();
  s.view = view;
  s.cursor_mode = cursor_mode();
  s.cursors = cursor_positions();
  s.cursor_trace = cursor_trace();
  return s;
}

// One frame: asks the chosen view for its picture of the rings behind `at`,
// keeps it, paints it (or leaves that for when the window shows again) and
// hands it to the read-out. False when the view found none; the screen then
// keeps its last picture, unless that is another view's. `tick`: a tick of
// the running refresh (see ScreenView::take).
bool draw_frame(const RingPosition& at, bool tick) {
  View chosen = shown_view();
  // X-Y needs a second channel; without one it gives way to the time view.
  if (chosen == View::XY && !two_channels_available()) {
    leave_xy_view_later();
    chosen = View::Time;
  }
  ScreenView& view = view_for(chosen);
  std::optional<Picture> picture = view.take(frame_settings(chosen), at, tick);
  if (!picture) {
    // Coming back to a view shows its own picture or none, never another
    // view's.
    if (screen_view != chosen) show_empty_screen(chosen);
    if (tick && view.waits_for_trigger()) readout_no_picture();
    return false;
  }
  const bool captured = picture->state == TriggerState::captured;
  keep_picture(std::move(*picture));
  if (tick) look_back_drawn(last_picture());
  if (tick && screen_hidden()) {
    // Nobody can see the screen: the picture waits until somebody can (or
    // a save asks for it).
    picture_pending = true;
  } else {
    picture_pending = false;
    paint(view, last_picture());
  }
  readout_show(last_picture());
  measurements_show(last_picture());
  // Single has its picture: Stop's event to capture control, which stops the
  // capture as Stop does; until then the ticks draw nothing.
  if (tick && captured) durdur();
  return true;
}

// The driver's side of bring_screen_up_to_date (frame.h).
void paint_waiting_picture() {
  if (!picture_pending) return;
  picture_pending = false;
  // The capture may have come round the ring onto the picture's samples
  // (once or more: counted in frames), or Start cleared the rings; then the
  // screen keeps the picture it has.
  if (!last_picture_in_rings()) return;
  paint(view_for(last_picture().view), last_picture());
}

const bool driver_installed = (set_frame_driver({redraw_screen_if_stopped, paint_waiting_picture}), true);

}  // namespace

// GTK main thread (capture's Start).
void start_refresh_timer() {
  (void)driver_installed;
  readout_started();
  // Start cleared the rings: the same trigger point no longer means the
  // same samples, and a waiting picture's samples are gone.
  picture_pending = false;
  for (const View view : {View::Time, View::XY, View::Spectrum}) view_for(view).restart();
  look_back_started();
  if (refresh_source != 0) return;
  refresh_source = g_timeout_add(40, TimeOutFunc, nullptr);
}

// GTK main thread.
bool refresh_timer_alive() { return refresh_source != 0; }

// GTK main thread: the 40 ms refresh timeout.
gboolean TimeOutFunc(gpointer) {
  // Capture stopped: returning FALSE makes GLib drop the timeout. A picture
  // that waited for the window to come back is drawn now, while the rings
  // still hold its samples (the next Start clears them).
  if (bDurdur != 0) {
    if (dispatching_refresh_timer()) refresh_source = 0;
    bring_screen_up_to_date();
    // A closed window has released its drawing resources and is going: its
    // labels are no more to be set.
    if (Ipixmap) {
      readout_stopped();
      look_back_stopped();
    }
    return FALSE;
  }
  // The one acquire load of the write index: every sample before it is
  // complete. The frame count loaded with it tells later whether a
  // picture's samples are still in the rings.
  draw_frame(ring_position(), true);
  cursors_follow_picture();
  return TRUE;
}

// GTK main thread.
void redraw_screen_if_stopped() {
  if (refresh_timer_alive() || !Ipixmap || !APaktif) return;
  // Read again here: a control's own handler may ask before the settings
  // value has heard of the change.
  read_setting_controls();
  mark_screen_stale();
  if (shown_view() == View::Time) {
    // Looking back: the picture and span chosen, not a search of the rings.
    if (std::optional<Picture> looked_at = look_back_picture()) {
      keep_picture(std::move(*looked_at));
      paint(time_view(), last_picture());
      readout_show(last_picture());
      cursors_follow_picture();
      return;
    }
  }
  if (!draw_frame(ring_position(), false)) show_empty_screen(shown_view());
  cursors_follow_picture();
}

// GTK main thread.
Picture picture_to_save() {
  // A picture found while the window was hidden is drawn first.
  bring_screen_up_to_date();
  Picture picture = last_picture_samples();
  if (!picture.valid) {
    // Nothing drawn yet: the file says what the controls would draw.
    picture.view = shown_view();
    picture.settings = frame_settings(picture.view);
  }
  picture.settings.cursor_mode = cursor_mode();
  picture.settings.cursors = cursor_positions();
  picture.settings.cursor_trace = cursor_trace();
  return picture;
}
