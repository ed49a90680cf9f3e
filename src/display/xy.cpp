/*
 * Draws the newest samples of one channel against those of the other in two steps. take() records
 * the settings, the ring position and the range of samples in a Picture. paint() then reads that
 * range straight from the two rings, maps it into the shared figure and draws axes and figure on
 * Ipixmap. The figure and the drawing buffers outlive each call, so two paints must not overlap.
 */
#include "display/xy.h"

#include <gtk/gtk.h>

#include <vector>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/frame.h"
#include "signal/view.h"
#include "signal/xy_map.h"

namespace {

// The figure is channel 1 against channel 2.
const Channel& c1 = kChannels[kTraceC1];
const Channel& c2 = kChannels[kTraceC2];

// Kept from tick to tick: the figure's flags and lists are allocated once.
XYFigure& figure() {
  static XYFigure* f = new XYFigure();
  return *f;
}

XYScale xy_scale(const ScopeSettings& s) {
  return XYScale{static_cast<float>(s.reference_volts), s.pixels_per_volt[kTraceC1],
                 s.pixels_per_volt[kTraceC2], s.position[kTraceC1], s.position[kTraceC2]};
}

void draw_axes(const XYScale& scale, const ScreenGeometry& g) {
  const int left = g.trace_left(), right = g.trace_right(), bottom = g.bottom();
  // Zero volts is mapped like a sample, so the axis moves with the channel's position; off the
  // trace area it is left out.
  const int x = xy_nearest(xy_x(0.0f, scale, g));
  if (x >= left && x <= right) gdk_draw_line(Ipixmap, *c1.gc, x, kTraceTop, x, bottom);
  const int y = xy_nearest(xy_y(0.0f, scale, g));
  if (y >= kTraceTop && y <= bottom) gdk_draw_line(Ipixmap, *c2.gc, left, y, right, y);
}

void draw_figure(const XYFigure& f) {
  // Static, so that clear() keeps the capacity for the next tick.
  static std::vector<GdkPoint> points;
  static std::vector<GdkSegment> segments;
  points.clear();
  segments.clear();
  for (const TracePoint& p : f.points()) points.push_back(GdkPoint{p.x, p.y});
  for (const XYSegment& s : f.segments()) segments.push_back(GdkSegment{s.from.x, s.from.y, s.to.x, s.to.y});
  if (!segments.empty())
    gdk_draw_segments(Ipixmap, *c1.gc, segments.data(), static_cast<gint>(segments.size()));
  if (!points.empty()) gdk_draw_points(Ipixmap, *c1.gc, points.data(), static_cast<gint>(points.size()));
}

class XYView final : public ScreenView {
 public:
  std::optional<Picture> take(const ScopeSettings& s, const RingPosition& at, bool) override {
    Picture p;
    p.valid = true;
    p.view = View::XY;
    p.state = TriggerState::free_running;
    p.settings = s;
    p.rate = s.rate;
    p.on[kTraceC1] = p.on[kTraceC2] = true;
    // Held within 0..kRingSize: a negative setting gives an empty range, and a longer span is cut
    // to the ring.
    p.count = s.samples_on_screen < 0 ? 0 : s.samples_on_screen > kRingSize ? kRingSize : s.samples_on_screen;
    p.start = sub17bit(at.write_index, p.count);
    p.write_index = at.write_index;
    p.frames = at.frames;
    p.clears = rings_cleared;
    p.trust = input_trust(p, at);
    return p;
  }

  void paint(const Picture& p) override {
    const ScopeSettings& s = p.settings;
    const XYScale scale = xy_scale(s);
    // The axes go first, so that the figure lies over them.
    if (s.zero_axes) draw_axes(scale, s.screen);
    if (figure().screen() != s.screen) figure().set_screen(s.screen);
    // Points win when both are on; with neither the mode is -1.
    const int mode = s.points[kTraceC1] ? 0 : s.lines[kTraceC1] ? 1 : -1;
    RingCell* const ring1 = *c1.ring;
    RingCell* const ring2 = *c2.ring;
    map_xy([ring1](int32_t i) { return ring_get(ring1, i); },
           [ring2](int32_t i) { return ring_get(ring2, i); }, p.count, p.start, scale, mode, &figure());
    draw_figure(figure());
  }
};

}  // namespace

ScreenView& xy_view() {
  static XYView view;
  return view;
}
