// The 40 ms refresh tick: trigger search, background, zero markers and axes,
// traces, one redraw request.
#include "display/refresh.h"

#include "capture/capture.h"
#include "core/channel_table.h"
#include "core/state.h"
#include "display/controls.h"
#include "display/plot.h"
#include "display/readout.h"
#include "display/spectrum.h"
#include "display/view_choice.h"
#include "display/widgets.h"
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
bool draw_time_picture(int32_t write_index, bool tick) {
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

  // Background.
  gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);

  // Marker and axis switches, read once for every channel of this tick.
  const bool markers = toggle_active("CHBsifirisareti");
  const bool axes = toggle_active("CHBsifirekseni");

  // C1, C2, then math on top, each with its marker and axis under its trace.
  bool drawn[kTraceCount] = {false, false, false};
  for (int ch = 0; ch < kTraceCount; ++ch) {
    if (!toggle_active(kChannels[ch].on_toggle)) continue;
    drawn[ch] = true;
    if (markers) draw_marker(ch);
    if (axes) draw_axis(ch);
    if (toggle_active(kChannels[ch].points_radio)) draw_channel_trace(ch, 0, p);
    if (toggle_active(kChannels[ch].lines_radio)) draw_channel_trace(ch, 1, p);
  }

  if (uses_level(trigger.mode)) draw_trigger_markers(trigger, search, triggered);

  // One redraw request for the whole new picture.
  if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);
  last_window = {true, p, trigger_offset, triggered};

  // The picture's samples, and now and then their measurement.
  const PictureLabel label = shows == TickShows::free_run   ? PictureLabel::free_run
                             : shows == TickShows::captured ? PictureLabel::captured
                                                            : PictureLabel::triggered;
  readout_picture(write_index, p, drawn, drawn[kTraceMath] ? GetFuncNo() : MathFunction::c1_plus_c2,
                  trigger_offset, label);
  // Single has its picture: Stop's event to capture control, which stops the
  // capture as Stop does; until then the ticks draw nothing.
  if (tick && shows == TickShows::captured) durdur();
  return true;
}

}  // namespace

// GTK main thread: the 40 ms refresh timeout.
gboolean TimeOutFunc(gpointer) {
  // Capture stopped: returning FALSE makes GLib drop the timeout.
  if (bDurdur != 0) {
    if (dispatching_refresh_timer()) refresh_source = 0;
    readout_stopped();
    return FALSE;
  }

  // The one acquire load of the write index: every sample before it is
  // complete.
  const int32_t write_index = static_cast<int32_t>(ulPointer.load(std::memory_order_acquire));
  if (shown_view() == View::Spectrum)
    refresh_spectrum(write_index);
  else if (!draw_time_picture(write_index, true) && !trigger_run.captured())
    readout_no_picture();
  return TRUE;
}

// GTK main thread.
void redraw_screen_if_stopped() {
  if (refresh_timer_alive() || !Ipixmap || !APaktif) return;
  const int32_t write_index = static_cast<int32_t>(ulPointer.load(std::memory_order_acquire));
  if (shown_view() == View::Spectrum) {
    refresh_spectrum(write_index);
  } else if (!draw_time_picture(write_index, false)) {
    gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);
  }
}
