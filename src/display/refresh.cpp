// The 40 ms refresh tick: trigger search, background, zero markers and axes,
// traces, one copy onto the window.
#include "display/refresh.h"

#include <climits>
#include <cstring>

#include "capture/capture.h"
#include "core/channel_table.h"
#include "core/state.h"
#include "display/controls.h"
#include "display/cursors.h"
#include "display/frequency_view.h"
#include "display/plot.h"
#include "display/readout.h"
#include "display/screen.h"
#include "display/view_choice.h"
#include "display/widgets.h"
#include "display/xy.h"
#include "signal/geometry.h"
#include "signal/trigger.h"

namespace {

// Id of the one live refresh timeout, 0 when none.
guint refresh_source = 0;

// GTK main thread.
void draw_marker(int trace) {
  const Channel& channel = kChannels[trace];
  MarkerPoint v[4];
  int count = 0;
  marker_vertices(trace, *channel.position, v, &count);
  GdkPoint points[4];
  for (int i = 0; i < count; ++i) points[i] = GdkPoint{v[i].x, v[i].y};
  GdkGC* gc = *channel.gc;
  gdk_draw_polygon(Ipixmap, gc, TRUE, points, count);
  if (trace == kTraceMath) {
    const int c = kAxisRow - *channel.position;
    gdk_draw_point(Ipixmap, gc, 18, c);
    gdk_draw_point(Ipixmap, gc, kMarginColumns - 1, c);
  }
}

void draw_axis(int trace) {
  const Channel& channel = kChannels[trace];
  const int y = kAxisRow - *channel.position;
  gdk_draw_line(Ipixmap, *channel.gc, kTraceLeft, y, kTraceRight, y);
}

void draw_channel_trace(int trace, int mode, int32_t start) {
  const Channel& channel = kChannels[trace];
  const bool expand = iOrnSayisi > kTraceColumns;
  const int16_t pos = *channel.position;
  GdkGC* gc = *channel.gc;
  const float scale = *channel.pixels_per_volt;
  if (channel.ring) {
    if (expand)
      DrawChByExpand(*channel.ring, pos, gc, scale, mode, start);
    else
      DrawChByShrink(*channel.ring, pos, gc, scale, mode, start);
  } else if (expand) {
    DrawChFByExpand(pos, gc, scale, mode, start);
  } else {
    DrawChFByShrink(pos, gc, scale, mode, start);
  }
}

// The trigger point and level markers of the modes with a level.
void draw_trigger_markers(const TriggerSettings& trigger, const TriggerSearch& search, bool triggered) {
  const Channel& channel = kChannels[trigger.channel];
  GdkGC* gc = *channel.gc;
  MarkerPoint v[3];
  GdkPoint points[3];
  const auto fill = [&] {
    for (int i = 0; i < 3; ++i) points[i] = GdkPoint{v[i].x, v[i].y};
    gdk_draw_polygon(Ipixmap, gc, TRUE, points, 3);
  };
  if (triggered) {
    trigger_point_marker_vertices(trigger_marker_column(trigger.position_percent), v);
    fill();
  }
  const RowScale scale{ksayiV, *channel.pixels_per_volt, *channel.position};
  level_marker_vertices(trace_row(search.level, scale), v);
  fill();
}

// Everything a time picture is drawn from. The samples are those from
// `start` on: a window of the ring that the capture has finished writing
// does not change until the capture comes round the ring, long after the
// next tick.
struct PictureInputs {
  int32_t start;
  int32_t count;
  float samples_per_pixel;
  float pixels_per_sample;
  float volts;
  int32_t position[kTraceCount];
  float scale[kTraceCount];
  guint32 colour[kTraceCount];
  GdkPixmap* background;
  GdkPixmap* target;
  unsigned switches;  // bits: trace on, points, lines per trace; markers; axes
  int math_function;
  int32_t trigger_channel;
  int32_t level_row;     // INT_MIN: no level marker
  int32_t point_column;  // INT_MIN: no trigger point marker

  bool operator==(const PictureInputs& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

constexpr unsigned kMarkersBit = 1u << (3 * kTraceCount);
constexpr unsigned kAxesBit = kMarkersBit << 1;

guint32 foreground(GdkGC* gc) {
  if (!gc) return 0;
  GdkGCValues v;
  gdk_gc_get_values(gc, &v);  // GDK keeps these on the client side: no round trip
  return v.foreground.pixel;
}

// A time picture found by a tick: where it lies and its trigger markers.
struct TimePicture {
  int32_t start;
  int32_t write_index;
  uint64_t frames;  // captured_frames loaded with the write index
  uint64_t clears;  // rings_cleared when it was found
  TriggerSettings trigger;
  TriggerSearch search;
  bool triggered;
};

PictureInputs current_inputs(const TimePicture& picture) {
  PictureInputs in;
  std::memset(&in, 0, sizeof in);  // the padding too, for the comparison
  in.start = picture.start;
  in.count = iOrnSayisi;
  in.samples_per_pixel = fSampleNumDivPix;
  in.pixels_per_sample = fPixDivSampleNum;
  in.volts = ksayiV;
  for (int t = 0; t < kTraceCount; ++t) {
    const Channel& channel = kChannels[t];
    in.position[t] = *channel.position;
    in.scale[t] = *channel.pixels_per_volt;
    in.colour[t] = foreground(*channel.gc);
    if (toggle_active(channel.on_toggle)) in.switches |= 1u << (3 * t);
    if (toggle_active(channel.points_radio)) in.switches |= 2u << (3 * t);
    if (toggle_active(channel.lines_radio)) in.switches |= 4u << (3 * t);
  }
  if (toggle_active("CHBsifirisareti")) in.switches |= kMarkersBit;
  if (toggle_active("CHBsifirekseni")) in.switches |= kAxesBit;
  in.math_function = (in.switches & (1u << (3 * kTraceMath))) ? static_cast<int>(GetFuncNo()) + 1 : 0;
  in.background = APaktif;
  in.target = Ipixmap;
  in.trigger_channel = picture.trigger.channel;
  in.level_row = INT_MIN;
  in.point_column = INT_MIN;
  if (uses_level(picture.trigger.mode)) {
    const Channel& channel = kChannels[picture.trigger.channel];
    in.level_row =
        trace_row(picture.search.level, RowScale{ksayiV, *channel.pixels_per_volt, *channel.position});
    if (picture.triggered) in.point_column = trigger_marker_column(picture.trigger.position_percent);
  }
  return in;
}

// The inputs of the picture Ipixmap holds, when screen_inputs_valid.
PictureInputs screen_inputs;
bool screen_inputs_valid = false;

// A picture found while nobody could see the screen.
TimePicture pending;
bool picture_pending = false;

// Copies the finished Ipixmap onto the window, where image1 shows it: the
// one copy of the frame. GtkImage paints a state other than the normal one
// differently, so then (and before image1 has a window) the redraw is
// left to GTK.
void show_screen() {
  GtkWidget* image1 = main_widget("image1");
  if (!image1) return;
  if (!gtk_widget_is_drawable(image1) || gtk_widget_get_state(image1) != GTK_STATE_NORMAL) {
    gtk_widget_queue_draw(image1);
    return;
  }
  const GdkRectangle r = screen_picture_rect(image1);
  gdk_draw_drawable(image1->window, image1->style->black_gc, Ipixmap, 0, 0, r.x, r.y, r.width, r.height);
  draw_cursors(image1->window, r.x, r.y, nullptr);
}

// Draws the time picture into Ipixmap and shows it, unless the screen
// already holds exactly that picture.
void draw_picture(const TimePicture& picture) {
  const PictureInputs inputs = current_inputs(picture);
  if (screen_inputs_valid && inputs == screen_inputs) return;
  screen_inputs = inputs;
  screen_inputs_valid = Ipixmap != nullptr;

  // Background.
  gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);

  // C1, C2, then math on top, each with its marker and axis under its trace.
  const bool markers = inputs.switches & kMarkersBit;
  const bool axes = inputs.switches & kAxesBit;
  for (int t = 0; t < kTraceCount; ++t) {
    const unsigned bits = inputs.switches >> (3 * t);
    if (!(bits & 1u)) continue;
    if (markers) draw_marker(t);
    if (axes) draw_axis(t);
    if (bits & 2u) draw_channel_trace(t, 0, picture.start);
    if (bits & 4u) draw_channel_trace(t, 1, picture.start);
  }

  if (uses_level(picture.trigger.mode))
    draw_trigger_markers(picture.trigger, picture.search, picture.triggered);
  show_screen();
}

// While the main window is iconified. (A window that other windows cover
// wholly still draws: the X server would report it, but windows that pile
// onto each other are no sign that nobody looks, least of all on the one
// X server that the tests share.)
bool screen_hidden() {
  GtkWidget* image1 = main_widget("image1");
  GtkWidget* top = image1 ? gtk_widget_get_toplevel(image1) : nullptr;
  if (!top || !top->window) return false;
  return gdk_window_get_state(top->window) & GDK_WINDOW_STATE_ICONIFIED;
}

// True when the running dispatch is our own timeout (not a direct call).
bool dispatching_refresh_timer() {
  GSource* current = g_main_current_source();
  return current && refresh_source != 0 && g_source_get_id(current) == refresh_source;
}

// What the trigger modes remember from tick to tick.
TriggerRun trigger_run;

// Where the last time picture lies, for a redraw while capture is stopped.
struct DrawnWindow {
  bool valid = false;
  int32_t start = 0;
  int32_t trigger_offset = 0;
  bool triggered = false;
};
DrawnWindow last_window;

}  // namespace

// GTK main thread (capture's Start).
void start_refresh_timer() {
  readout_started();
  // Start cleared the rings: the same trigger point no longer means the
  // same samples, and a waiting picture's samples are gone.
  screen_inputs_valid = false;
  picture_pending = false;
  trigger_run.armed(g_get_monotonic_time());
  if (refresh_source != 0) return;
  refresh_source = g_timeout_add(40, TimeOutFunc, nullptr);
}

// GTK main thread.
bool refresh_timer_alive() { return refresh_source != 0; }

namespace {

// One picture of the time view; false when it shows none. `tick`: a tick of
// the running refresh, which moves the trigger modes on; otherwise a redraw
// while capture is stopped, which changes no trigger state and draws Single's
// kept picture again.
// `at` is where the capture stood (ring_position).
bool draw_time_picture(const RingPosition& at, bool tick) {
  const int32_t write_index = at.write_index;
  // Trigger source (channel 1 unless "Channel 2" is the active entry),
  // edge, mode, level and position, then the bounded backward search.
  const TriggerSettings trigger = trigger_settings_now();
  const Channel& source = kChannels[trigger.channel];
  const TriggerSearch search =
      trigger_search_for(trigger, iOrnSayisi, fSampleNumDivPix, *source.pixels_per_volt, ksayiV);
  TriggerOutcome found;
  TickShows shows = TickShows::nothing;
  if (trigger_run.captured() && trigger.mode == TriggerMode::single) {
    // Single keeps its picture: no search, and no tick draws until the
    // capture has stopped.
    if (tick || !last_window.valid) return false;
    found = {last_window.triggered, add17bit(last_window.start, last_window.trigger_offset),
             last_window.start};
    shows = TickShows::captured;
  } else {
    found = search_trigger(*source.ring, write_index, iOrnSayisi, search);
    const double span_s = dSampleRate > 0 ? iOrnSayisi / dSampleRate : 0;
    if (tick)
      shows = trigger_run.tick(trigger.mode, found.triggered, g_get_monotonic_time(), span_s);
    else if (found.triggered)
      shows = TickShows::triggered;
    else if (trigger.mode == TriggerMode::automatic)
      shows = TickShows::free_run;
  }
  // No picture: the screen keeps its last one.
  if (shows == TickShows::nothing) return false;
  // Auto without a trigger: the newest samples, untriggered.
  const bool triggered = shows != TickShows::free_run;
  const int32_t p = triggered ? found.window_start : sub17bit(write_index, iOrnSayisi);
  const int32_t trigger_offset = triggered ? sub17bit(found.trigger_point, found.window_start) : 0;

  bool drawn[kTraceCount];
  for (int ch = 0; ch < kTraceCount; ++ch) drawn[ch] = toggle_active(kChannels[ch].on_toggle);
  const TimePicture picture{p, write_index, at.frames, rings_cleared, trigger, search, triggered};
  if (tick && screen_hidden()) {
    // Nobody can see the screen: the picture waits until somebody can (or
    // a save asks for it).
    pending = picture;
    picture_pending = true;
  } else {
    picture_pending = false;
    draw_picture(picture);
  }
  last_window = {true, p, trigger_offset, triggered};

  // The picture's samples, and now and then their measurement.
  const PictureLabel label = shows == TickShows::free_run   ? PictureLabel::free_run
                             : shows == TickShows::captured ? PictureLabel::captured
                                                            : PictureLabel::triggered;
  readout_picture(at, p, drawn, drawn[kTraceMath] ? GetFuncNo() : MathFunction::c1_plus_c2, trigger_offset,
                  label);
  // Single has its picture: Stop's event to capture control, which stops the
  // capture as Stop does; until then the ticks draw nothing.
  if (tick && shows == TickShows::captured) durdur();
  return true;
}

// The X-Y view needs no trigger and draws every time; without a second
// channel it gives way to the time view. False when it gave way.
bool draw_xy_if_possible(const RingPosition& at) {
  if (two_channels_available()) {
    // The figure draws into Ipixmap: the next time picture is drawn
    // whatever it is.
    forget_drawn_picture();
    draw_xy_picture(at);
    return true;
  }
  leave_xy_view_later();
  return false;
}

}  // namespace

// GTK main thread: the 40 ms refresh timeout.
gboolean TimeOutFunc(gpointer) {
  // Capture stopped: returning FALSE makes GLib drop the timeout. A picture
  // that waited for the window to come back is drawn now, while the rings
  // still hold its samples (the next Start clears them).
  if (bDurdur != 0) {
    if (dispatching_refresh_timer()) refresh_source = 0;
    bring_screen_up_to_date();
    readout_stopped();
    return FALSE;
  }

  // The one acquire load of the write index: every sample before it is
  // complete. The frame count loaded with it tells later whether a
  // picture's samples are still in the rings.
  const RingPosition at = ring_position();
  if (shown_view() == View::Spectrum) {
    // The spectrum draws into Ipixmap too: the next time picture is drawn
    // whatever it is.
    forget_drawn_picture();
    refresh_spectrum(at.write_index);
  } else if (!(shown_view() == View::XY && draw_xy_if_possible(at)) && !draw_time_picture(at, true) &&
             !trigger_run.captured()) {
    readout_no_picture();
  }
  cursors_follow_picture();
  return TRUE;
}

// GTK main thread.
void redraw_screen_if_stopped() {
  if (refresh_timer_alive() || !Ipixmap || !APaktif) return;
  const RingPosition at = ring_position();
  if (shown_view() == View::Spectrum) {
    forget_drawn_picture();
    refresh_spectrum(at.write_index);
  } else if (shown_view() == View::XY && draw_xy_if_possible(at)) {
    // The X-Y figure is on the screen.
  } else if (!draw_time_picture(at, false)) {
    forget_drawn_picture();
    gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);
  }
  cursors_follow_picture();
}

// GTK main thread.
void forget_drawn_picture() { screen_inputs_valid = false; }

// GTK main thread.
void bring_screen_up_to_date() {
  if (!picture_pending) return;
  picture_pending = false;
  // The capture may have come round the ring onto the picture's samples
  // (once or more: counted in frames), or Start cleared the rings; then the
  // screen keeps the picture it has.
  if (pending.clears != rings_cleared ||
      !picture_still_in_ring(pending.frames, captured_frames.load(std::memory_order_acquire),
                             sub17bit(pending.write_index, pending.start)))
    return;
  draw_picture(pending);
}
