// The 40 ms refresh tick: trigger search, background, zero markers and axes,
// traces, one redraw request.
#include "display/refresh.h"

#include "core/channel_table.h"
#include "core/state.h"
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

// True when the running dispatch is our own timeout (not a direct call).
bool dispatching_refresh_timer() {
  GSource* current = g_main_current_source();
  return current && refresh_source != 0 && g_source_get_id(current) == refresh_source;
}

}  // namespace

// GTK main thread (capture's Start).
void start_refresh_timer() {
  readout_started();
  if (refresh_source != 0) return;
  refresh_source = g_timeout_add(40, TimeOutFunc, nullptr);
}

// GTK main thread.
bool refresh_timer_alive() { return refresh_source != 0; }

namespace {

// One picture of the time view; false when no crossing was found.
bool draw_time_picture(int32_t write_index) {
  // The window start: every sample before the write index is complete.
  int32_t p = sub17bit(write_index, iOrnSayisi);

  // Trigger source: channel 1 unless "Channel 2" is the active entry.
  RingCell* source = pfInput1;
  if (GtkWidget* w = main_widget("CBTkanal"))
    if (gtk_combo_box_get_active(GTK_COMBO_BOX(w)) == 1) source = pfInput2;

  // Slope distance and edge, then the bounded backward search.
  const int k = trigger_slope_distance(fSampleNumDivPix);
  TriggerSlope slope = TriggerSlope::none;
  if (toggle_active("RBTriggerUp"))
    slope = TriggerSlope::rising;
  else if (toggle_active("RBTriggerDown"))
    slope = TriggerSlope::falling;
  int32_t trigger_point;
  // No crossing: the screen keeps its last picture.
  if (!find_trigger(source, p, k, slope, &trigger_point)) return false;
  p = trigger_point;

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

  // One redraw request for the whole new picture.
  if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);

  // The picture's samples, and now and then their measurement.
  readout_picture(write_index, p, drawn, drawn[kTraceMath] ? GetFuncNo() : MathFunction::c1_plus_c2);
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
  else if (!draw_time_picture(write_index))
    readout_no_picture();
  return TRUE;
}

// GTK main thread.
void redraw_screen_if_stopped() {
  if (refresh_timer_alive() || !Ipixmap || !APaktif) return;
  const int32_t write_index = static_cast<int32_t>(ulPointer.load(std::memory_order_acquire));
  if (shown_view() == View::Spectrum) {
    refresh_spectrum(write_index);
  } else if (!draw_time_picture(write_index)) {
    gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);
  }
}
