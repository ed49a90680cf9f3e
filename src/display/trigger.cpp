#include "display/trigger.h"

#include "display/backgrounds.h"
#include "display/callbacks.h"
#include "display/plot.h"
#include "display/widgets.h"
#include "shell/state.h"

int trigger_slope_distance(float samples_per_pixel) { return static_cast<int>(samples_per_pixel + 1.0f); }

bool find_trigger(const RingCell* ring, int32_t start, int k, TriggerSlope slope, int32_t* found) {
  if (slope == TriggerSlope::none) return false;
  int32_t p = start;
  for (int n = 0; n < kTriggerCandidates; ++n, p = dec17bit(p)) {
    const float s = ring_get(ring, p);
    const double d = s;
    if (!(d < 0.01 && d > -0.01)) continue;
    const float before = ring_get(ring, sub17bit(p, k));
    const bool crossing = slope == TriggerSlope::rising ? s > before : before > s;
    if (crossing) {
      *found = p;
      return true;
    }
  }
  return false;
}

void marker_vertices(int channel, int16_t position, MarkerPoint out[4], int* count) {
  switch (channel) {
    case 0: {  // triangle resting on the zero level, rising 15 rows
      const int y = 151 - position;
      out[0] = {6, y};
      out[1] = {20, y};
      out[2] = {6, 136 - position};
      *count = 3;
      break;
    }
    case 1: {  // triangle hanging from the zero axis, dropping 14 rows
      const int y = 150 - position;
      out[0] = {6, y};
      out[1] = {20, y};
      out[2] = {6, 164 - position};
      *count = 3;
      break;
    }
    default: {  // arrow head centred on the zero axis
      const int c = 150 - position;
      out[0] = {18, c};
      out[1] = {11, c - 6};
      out[2] = {6, c};
      out[3] = {11, c + 6};
      *count = 4;
      break;
    }
  }
}

namespace {

// Id of the one live refresh timeout, 0 when none.
guint refresh_source = 0;

struct Channel {
  const char* toggle;
  const char* points_radio;
  const char* lines_radio;
};
const Channel kChannels[3] = {
    {"TBK1ac", "RBK1nokta", "RBK1cizgi"},
    {"TBK2ac", "RBK2nokta", "RBK2cizgi"},
    {"TBK3ac", "RBKfnokta", "RBKfcizgi"},
};

GdkGC* channel_gc(int channel) { return channel == 0 ? gck1 : channel == 1 ? gck2 : gckf; }
int16_t channel_position(int channel) { return channel == 0 ? k1ypoz : channel == 1 ? k2ypoz : kfypoz; }
float channel_scale(int channel) { return channel == 0 ? ksayiD1 : channel == 1 ? ksayiD2 : ksayiDf; }

// GTK main thread.
void draw_marker(int channel) {
  MarkerPoint v[4];
  int count = 0;
  marker_vertices(channel, channel_position(channel), v, &count);
  GdkPoint points[4];
  for (int i = 0; i < count; ++i) points[i] = GdkPoint{v[i].x, v[i].y};
  GdkGC* gc = channel_gc(channel);
  gdk_draw_polygon(Ipixmap, gc, TRUE, points, count);
  if (channel == 2) {
    const int c = 150 - channel_position(channel);
    gdk_draw_point(Ipixmap, gc, 18, c);
    gdk_draw_point(Ipixmap, gc, 19, c);
  }
}

void draw_axis(int channel) {
  const int y = 150 - channel_position(channel);
  gdk_draw_line(Ipixmap, channel_gc(channel), 20, y, 319, y);
}

void draw_channel_trace(int channel, int mode, int32_t start) {
  const bool expand = iOrnSayisi > 300;
  const int16_t pos = channel_position(channel);
  GdkGC* gc = channel_gc(channel);
  const float scale = channel_scale(channel);
  switch (channel) {
    case 0:
      if (expand)
        DrawChByExpand(pfInput1, pos, gc, scale, mode, start);
      else
        DrawChByShrink(pfInput1, pos, gc, scale, mode, start);
      break;
    case 1:
      if (expand)
        DrawChByExpand(pfInput2, pos, gc, scale, mode, start);
      else
        DrawChByShrink(pfInput2, pos, gc, scale, mode, start);
      break;
    default:
      if (expand)
        DrawChFByExpand(pos, gc, scale, mode, start);
      else
        DrawChFByShrink(pos, gc, scale, mode, start);
      break;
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
  if (refresh_source != 0) return;
  refresh_source = g_timeout_add(40, TimeOutFunc, nullptr);
}

// GTK main thread.
bool refresh_timer_alive() { return refresh_source != 0; }

// GTK main thread: the 40 ms refresh timeout.
gboolean TimeOutFunc(gpointer) {
  // 1. Stop check: returning FALSE makes GLib drop the timeout.
  if (bDurdur != 0) {
    if (dispatching_refresh_timer()) refresh_source = 0;
    return FALSE;
  }

  // 2. Window start, from the one acquire load of the write index: every
  // sample before it is complete.
  const int32_t write_index = static_cast<int32_t>(ulPointer.load(std::memory_order_acquire));
  int32_t p = sub17bit(write_index, iOrnSayisi);

  // 3. Trigger source; channel 1 unless "Channel 2" is the active entry.
  RingCell* source = pfInput1;
  if (GtkWidget* w = main_widget("CBTkanal"))
    if (gtk_combo_box_get_active(GTK_COMBO_BOX(w)) == 1) source = pfInput2;

  // 4. and 5. Slope distance and the bounded search.
  const int k = trigger_slope_distance(fSampleNumDivPix);
  TriggerSlope slope = TriggerSlope::none;
  if (toggle_active("RBTriggerUp"))
    slope = TriggerSlope::rising;
  else if (toggle_active("RBTriggerDown"))
    slope = TriggerSlope::falling;
  int32_t trigger_point;
  // 6. No crossing: keep the last picture.
  if (!find_trigger(source, p, k, slope, &trigger_point)) return TRUE;
  p = trigger_point;

  // 7. Background.
  gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);

  // 8. Marker and axis switches, for every channel of this tick.
  const bool markers = toggle_active("CHBsifirisareti");
  const bool axes = toggle_active("CHBsifirekseni");

  // 9. C1, C2, then math on top.
  for (int ch = 0; ch < 3; ++ch) {
    if (!toggle_active(kChannels[ch].toggle)) continue;
    if (markers) draw_marker(ch);
    if (axes) draw_axis(ch);
    if (toggle_active(kChannels[ch].points_radio)) draw_channel_trace(ch, 0, p);
    if (toggle_active(kChannels[ch].lines_radio)) draw_channel_trace(ch, 1, p);
  }

  // 10. One redraw request.
  if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);
  return TRUE;
}
