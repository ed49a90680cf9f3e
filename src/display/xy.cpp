#include "display/xy.h"

#include <gtk/gtk.h>

#include <vector>

#include "core/channel_table.h"
#include "core/state.h"
#include "display/readout.h"
#include "display/widgets.h"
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

XYScale xy_scale() {
  return XYScale{ksayiV, *c1.pixels_per_volt, *c2.pixels_per_volt, *c1.position, *c2.position};
}

void draw_axes(const XYScale& scale) {
  const int x = xy_nearest(xy_x(0.0f, scale));
  if (x >= kTraceLeft && x <= kTraceRight) gdk_draw_line(Ipixmap, *c1.gc, x, kTraceTop, x, kTraceBottom);
  const int y = xy_nearest(xy_y(0.0f, scale));
  if (y >= kTraceTop && y <= kTraceBottom) gdk_draw_line(Ipixmap, *c2.gc, kTraceLeft, y, kTraceRight, y);
}

void draw_figure(const XYFigure& f) {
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

}  // namespace

void draw_xy_picture(const RingPosition& at) {
  const int32_t write_index = at.write_index;
  const int32_t count = iOrnSayisi < 0 ? 0 : iOrnSayisi > kRingSize ? kRingSize : iOrnSayisi;
  const int32_t start = sub17bit(write_index, count);
  const XYScale scale = xy_scale();

  gdk_draw_drawable(Ipixmap, gck1, APaktif, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  if (toggle_active("CHBsifirekseni")) draw_axes(scale);
  const int mode = toggle_active(c1.points_radio) ? 0 : toggle_active(c1.lines_radio) ? 1 : -1;
  RingCell* const ring1 = *c1.ring;
  RingCell* const ring2 = *c2.ring;
  map_xy([ring1](int32_t i) { return ring_get(ring1, i); }, [ring2](int32_t i) { return ring_get(ring2, i); },
         count, start, scale, mode, &figure());
  draw_figure(figure());

  if (GtkWidget* image1 = main_widget("image1")) gtk_widget_queue_draw(image1);
  const bool drawn[kTraceCount] = {true, true, false};
  readout_picture(at, start, drawn, MathFunction::c1_plus_c2, 0, PictureLabel::triggered, View::XY);
}
