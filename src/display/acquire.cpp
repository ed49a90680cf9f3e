#include "display/acquire.h"

#include <vector>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/backgrounds.h"
#include "display/frame.h"
#include "display/plot.h"
#include "display/widgets.h"
#include "signal/measure.h"
#include "signal/scale_tables.h"

namespace {

Acquisition held;

// The settings of the last picture the time view found, against which the
// next is checked.
ScopeSettings settings_then;
bool settings_known = false;

// The window of samples last added, by its ring index and the frame count of
// its first sample: a tick that finds the same trigger point again adds
// nothing.
int32_t added_start = 0;
uint64_t added_first = 0;
uint64_t added_clears = 0;
int32_t added_trigger_offset = 0;
bool added_any = false;

// Seconds (monotonic) of the last tick that found a picture: persistence
// fades to there, so a redraw while capture is stopped shows what the
// screen showed.
double picture_time = 0;

// Samples copied out of the rings for the average and the envelope.
std::vector<float> copied[kTraceCount];

// The background as RGB, for blending persistence into it; read back once
// per background pixmap.
GdkPixmap* background_read = nullptr;  // the choice (APaktif) it was read for
ScreenGeometry background_at;
std::vector<unsigned char> background_rgb;
std::vector<unsigned char> screen_rgb;

double now_s() { return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC; }

uint32_t trace_colour(int trace) {
  GdkColor c = {0, 0, 0, 0};
  if (GtkWidget* button = main_widget(kChannels[trace].colour_button))
    gtk_color_button_get_color(GTK_COLOR_BUTTON(button), &c);
  return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) |
         (c.blue >> 8);
}

RowScale row_scale(const ScopeSettings& s, int trace) {
  return RowScale{static_cast<float>(s.reference_volts), s.pixels_per_volt[trace], s.position[trace]};
}

// The time base on the picture's screen, as the time view draws it: the
// settings' own on the start-up screen, the same N over the columns of
// another.
TimeBase time_base(const ScopeSettings& s) {
  if (s.screen == kStartScreen)
    return TimeBase{s.samples_on_screen, s.pixels_per_sample, s.samples_per_pixel};
  return time_base_on_columns(s.samples_on_screen, s.screen.trace_columns());
}

// The points of a trace as the time view maps them, from sample(index).
template <class SampleAt>
void map_trace(const ScopeSettings& s, int trace, int32_t start, SampleAt&& sample, TracePath* path) {
  const TimeBase tb = time_base(s);
  if (s.samples_on_screen > s.screen.trace_columns())
    map_expand(sample, tb.samples_per_pixel, row_scale(s, trace), start, path, s.screen);
  else
    map_shrink(sample, s.samples_on_screen, tb.pixels_per_sample, row_scale(s, trace), start, path, s.screen);
}

void copy_out(const Picture& p, const bool want[kTraceCount]) {
  float* out[kTraceCount] = {nullptr, nullptr, nullptr};
  for (int t = 0; t < kTraceCount; ++t) {
    if (!want[t]) continue;
    copied[t].resize(p.count);
    out[t] = copied[t].data();
  }
  copy_traces(pfInput1, pfInput2, p.math_function, p.start, p.count, out, nullptr);
}

void add(const Picture& p, const AcquireChoice& choice) {
  const ScopeSettings& s = p.settings;
  switch (choice.mode) {
    case AcquireMode::average: {
      const bool channels[kTraceCount] = {true, true, false};
      copy_out(p, channels);
      held.average.add(copied[kTraceC1].data(), copied[kTraceC2].data(), p.count, choice.pictures);
      break;
    }
    case AcquireMode::envelope: {
      copy_out(p, p.on);
      const TimeBase tb = time_base(s);
      for (int t = 0; t < kTraceCount; ++t)
        if (p.on[t])
          held.envelope.add(t, copied[t].data(), p.count, tb.samples_per_pixel, tb.pixels_per_sample,
                            s.screen);
      held.envelope.picture_added();
      break;
    }
    case AcquireMode::persistence:
      for (int t = 0; t < kTraceCount; ++t) {
        if (!p.on[t] || !(s.points[t] || s.lines[t])) continue;
        TracePath path;
        if (t == kTraceMath)
          map_trace(
              s, t, p.start, [&p](int32_t i) { return GetFunc(p.math_function, i); }, &path);
        else
          map_trace(
              s, t, p.start, [ring = *kChannels[t].ring](int32_t i) { return ring_get(ring, i); }, &path);
        held.persistence.mark(t, path, s.lines[t], picture_time, s.screen);
      }
      held.persistence.picture_added();
      break;
    case AcquireMode::normal:
      break;
  }
}

// An average's samples become the picture's own.
void take_average(Picture& p) {
  const RunningAverage& a = held.average;
  if (a.pictures() == 0 || a.count() != p.count) return;
  const float* c1 = a.channel(0);
  const float* c2 = a.channel(1);
  for (int t = 0; t < kTraceCount; ++t) {
    p.trace[t].clear();
    if (!p.on[t]) continue;
    if (t == kTraceMath) {
      p.trace[t].resize(p.count);
      for (int32_t i = 0; i < p.count; ++i) p.trace[t][i] = math_sample(p.math_function, c1[i], c2[i]);
    } else {
      p.trace[t].assign(a.channel(t), a.channel(t) + p.count);
    }
  }
  p.copied = true;
  p.lost = false;
  // Its time 0 is the triggered pictures' trigger point, also under an
  // untriggered picture of Auto.
  p.trigger_offset = added_trigger_offset;
}

// The background of screen `g` as RGB (kept per background choice and size).
bool read_background(const ScreenGeometry& g) {
  GdkPixmap* background = screen_background();
  if (!background || !APaktif) return false;
  if (background_read == APaktif && background_at == g && !background_rgb.empty()) return true;
  gint width = 0, height = 0;
  gdk_drawable_get_size(background, &width, &height);
  if (width != g.width() || height != g.height()) return false;
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, background, nullptr, 0, 0, 0, 0, width, height);
  if (!pixbuf) return false;
  const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  background_rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        background_rgb[(static_cast<size_t>(y) * width + x) * 3 + c] = pixels[y * stride + x * channels + c];
  g_object_unref(pixbuf);
  background_read = APaktif;
  background_at = g;
  return true;
}

void draw_envelope(const Picture& p, int trace) {
  const ScopeSettings& s = p.settings;
  const std::vector<EnvelopeSpan> spans =
      envelope_spans(held.envelope.slots(trace), row_scale(s, trace), s.screen);
  GdkGC* gc = *kChannels[trace].gc;
  if (s.lines[trace] && spans.size() > 1) {
    // The band: along the highs, back along the lows.
    std::vector<GdkPoint> outline;
    outline.reserve(2 * spans.size());
    for (const EnvelopeSpan& e : spans) outline.push_back(GdkPoint{e.x, e.top});
    for (auto e = spans.rbegin(); e != spans.rend(); ++e) outline.push_back(GdkPoint{e->x, e->bottom});
    gdk_draw_polygon(Ipixmap, gc, TRUE, outline.data(), static_cast<gint>(outline.size()));
  }
  // Each column's span on its own too: the polygon's fill leaves out the
  // edge of a span one column wide.
  std::vector<GdkSegment> segments;
  segments.reserve(spans.size());
  for (const EnvelopeSpan& e : spans) segments.push_back(GdkSegment{e.x, e.top, e.x, e.bottom});
  gdk_draw_segments(Ipixmap, gc, segments.data(), static_cast<gint>(segments.size()));
}

}  // namespace

const Acquisition& time_acquisition() { return held; }

void clear_acquisition() {
  held.clear();
  added_any = false;
}

void acquire_picture(Picture& p, bool tick) {
  if (settings_known && !same_acquisition_settings(settings_then, p.settings)) clear_acquisition();
  settings_then = p.settings;
  settings_known = true;
  p.acquire_choice = held.chosen();
  const AcquireChoice& choice = held.choice();
  if (choice.mode == AcquireMode::normal) return;
  if (tick) picture_time = now_s();
  const uint64_t first = p.frames - static_cast<uint64_t>(sub17bit(p.write_index, p.start));
  const bool fresh = !added_any || p.start != added_start || first != added_first || p.clears != added_clears;
  if (tick && fresh && acquire_takes(choice.mode, p.state != TriggerState::free_running)) {
    add(p, choice);
    added_any = true;
    added_start = p.start;
    added_first = first;
    added_clears = p.clears;
    added_trigger_offset = p.trigger_offset;
  }
  p.acquire_pictures = held.pictures();
  if (choice.mode == AcquireMode::average) take_average(p);
}

bool acquisition_repaints() { return held.choice().mode != AcquireMode::normal; }

void paint_persistence(const Picture& p) {
  if (p.acquire_choice != held.chosen() || held.choice().mode != AcquireMode::persistence ||
      held.persistence.pictures() == 0 || !Ipixmap || !gck1 ||
      held.persistence.geometry() != p.settings.screen || !read_background(p.settings.screen))
    return;
  const ScreenGeometry& g = p.settings.screen;
  screen_rgb = background_rgb;
  const uint32_t colours[kTraceCount] = {trace_colour(kTraceC1), trace_colour(kTraceC2),
                                         trace_colour(kTraceMath)};
  held.persistence.paint(screen_rgb.data(), colours, picture_time, held.choice().fade_s);
  gdk_draw_rgb_image(Ipixmap, gck1, 0, 0, g.width(), g.height(), GDK_RGB_DITHER_NONE, screen_rgb.data(),
                     g.width() * 3);
}

bool paint_acquired_trace(const Picture& p, int trace) {
  if (p.acquire_choice != held.chosen() || p.acquire_pictures == 0) return false;
  const ScopeSettings& s = p.settings;
  switch (held.choice().mode) {
    case AcquireMode::average: {
      if (!p.copied || static_cast<int32_t>(p.trace[trace].size()) != p.count) return false;
      const std::vector<float>& samples = p.trace[trace];
      TracePath path;
      map_trace(
          s, trace, 0, [&samples](int32_t i) { return samples[i]; }, &path);
      if (s.points[trace]) draw_trace(path, *kChannels[trace].gc, 0);
      if (s.lines[trace]) draw_trace(path, *kChannels[trace].gc, 1);
      return true;
    }
    case AcquireMode::envelope:
      if (held.envelope.slots(trace).empty()) return false;
      draw_envelope(p, trace);
      return true;
    case AcquireMode::persistence:
    case AcquireMode::normal:
      break;
  }
  return false;
}

// GTK main thread.
void on_CBAcquire_changed(GtkComboBox* combobox, gpointer) {
  held.choose(gtk_combo_box_get_active(combobox));
  added_any = false;
  screen_needs_redrawing();
}

// GTK main thread.
void on_BAcquireClear_clicked(GtkButton*, gpointer) {
  clear_acquisition();
  screen_needs_redrawing();
}
