// The X-Y view as plain computation: channel 1 on the horizontal axis,
// channel 2 on the vertical one, each through the reference voltage, its own
// pixels per volt and its own position, around the grid's centre (column
// 170, row 150). A sample pair becomes the pixel nearest to its place; what
// falls outside the trace area (columns 20..319, rows 0..300) is clipped,
// never wrapped: a point there is left out, a line is cut at the edge. On a
// screen of another size (geometry.h) the centre and the trace area are
// that screen's and the offsets of the 300 screen grow with it.
//
// The figure keeps each lit pixel once: short lines (the usual case, a few
// pixels between neighbouring samples) are set pixel by pixel here, and only
// long ones go to the X server as lines, each once as far as a small table
// of the lines already drawn remembers. So a figure that retraces itself
// (every period of a steady signal) costs the X server one drawing, however
// many samples the time span holds.
//
// No GTK here: thread-agnostic; tests and benchmarks call it directly. xy.h
// draws the figure.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "signal/geometry.h"
#include "signal/ring_cell.h"
#include "signal/trace_map.h"

// The grid's centre, where a pair of zero samples lands at position 0.
constexpr int kXYCentreColumn = kTraceLeft + kTraceColumns / 2;  // 170
constexpr int kXYCentreRow = kAxisRow;                           // 150
constexpr int kTraceTop = 0;
constexpr int kTraceBottom = kScreenHeight - 1;  // 300

// What turns a pair of samples into a place on the screen.
struct XYScale {
  float reference_volts;     // ksayiV
  float c1_pixels_per_volt;  // ksayiD1
  float c2_pixels_per_volt;  // ksayiD2
  int16_t c1_position;       // k1ypoz: positive moves the figure right
  int16_t c2_position;       // k2ypoz: positive moves the figure up
};

// Where a sample lands, in pixels, before rounding: the column of a channel 1
// sample and the row of a channel 2 sample.
inline double xy_x(float v1, const XYScale& s, const ScreenGeometry& g = kStartScreen) {
  const double k = g.scale();
  return g.centre_column() + (static_cast<double>(v1) * s.reference_volts * s.c1_pixels_per_volt) * k +
         s.c1_position * k;
}
inline double xy_y(float v2, const XYScale& s, const ScreenGeometry& g = kStartScreen) {
  const double k = g.scale();
  return g.axis_row() - (static_cast<double>(v2) * s.reference_volts * s.c2_pixels_per_volt) * k -
         s.c2_position * k;
}

// The nearest whole pixel of a place (halves go right and down alike:
// floor(v + 0.5)); places far off the screen, and a NaN, are held at
// +/-16384 first, so nothing overflows.
inline int xy_nearest(double v) {
  if (!(v > -16384.0)) v = -16384.0;
  if (v > 16384.0) v = 16384.0;
  // Positive from here, where truncation is the floor.
  return static_cast<int>(v + 16384.5) - 16384;
}

inline bool in_trace_area(int x, int y, const ScreenGeometry& g = kStartScreen) {
  return x >= g.trace_left() && x <= g.trace_right() && y >= kTraceTop && y <= g.bottom();
}

// Cuts the line from (x0, y0) to (x1, y1) to the trace area's rectangle
// (Liang-Barsky). False when no part of it lies inside, or a coordinate is
// not a number.
bool clip_to_trace_area(double* x0, double* y0, double* x1, double* y1,
                        const ScreenGeometry& g = kStartScreen);

struct XYSegment {
  TracePoint from, to;
};

// One picture's figure: the pixels to set and the lines to draw, each once.
class XYFigure {
 public:
  // A figure on the screen `g` (the start-up one unless said).
  explicit XYFigure(const ScreenGeometry& g = kStartScreen);
  // Forgets the last figure.
  void clear();
  // Forgets the last figure and takes the trace area of screen `g`.
  void set_screen(const ScreenGeometry& g);
  const ScreenGeometry& screen() const { return screen_; }
  // A point at a place (points mode); left out outside the trace area.
  void add_point(double x, double y) {
    const int px = xy_nearest(x), py = xy_nearest(y);
    if (in_trace_area(px, py, screen_)) light(px, py);
  }
  // A line between two places (lines mode), cut to the trace area. A line
  // up to kShortLine pixels long sets its pixels (Bresenham's, both ends
  // included); a longer one is kept as a segment.
  void add_line(double x0, double y0, double x1, double y1) {
    add_line(x0, y0, x1, y1, TracePoint{xy_nearest(x0), xy_nearest(y0)},
             TracePoint{xy_nearest(x1), xy_nearest(y1)});
  }
  // The same with the ends' nearest pixels a and b already known.
  void add_line(double x0, double y0, double x1, double y1, TracePoint a, TracePoint b) {
    // Inside and short, as nearly every line of a figure is: no cutting.
    if (in_trace_area(a.x, a.y, screen_) && in_trace_area(b.x, b.y, screen_) &&
        std::abs(a.x - b.x) <= kShortLine && std::abs(a.y - b.y) <= kShortLine)
      light_line(a, b);
    else
      add_long_line(x0, y0, x1, y1, a, b);
  }
  static constexpr int kShortLine = 8;

  const std::vector<TracePoint>& points() const { return points_; }
  const std::vector<XYSegment>& segments() const { return segments_; }

 private:
  void light(int x, int y) {
    uint8_t& flag =
        lit_[static_cast<size_t>(y - kTraceTop) * screen_.trace_columns() + (x - screen_.trace_left())];
    if (flag) return;
    flag = 1;
    points_.push_back(TracePoint{x, y});
  }
  void light_line(TracePoint a, TracePoint b);
  void add_long_line(double x0, double y0, double x1, double y1, TracePoint a, TracePoint b);
  ScreenGeometry screen_;
  std::vector<uint8_t> lit_;  // one flag per pixel of the trace area
  std::vector<TracePoint> points_;
  std::vector<XYSegment> segments_;
  // Long lines drawn, by a hash of their ends; a line that meets another's
  // slot takes it, and is at worst drawn twice.
  std::vector<uint64_t> drawn_lines_;
};

// The figure of `n` sample pairs from ring index `start` on: mode 0 points,
// mode 1 lines between consecutive pairs (a single pair is a point), any
// other mode nothing. sample1(index) and sample2(index) give the two
// channels' values at a ring index. The figure lies on out's screen.
template <class Sample1, class Sample2>
void map_xy(Sample1&& sample1, Sample2&& sample2, int32_t n, int32_t start, const XYScale& scale, int mode,
            XYFigure* out) {
  out->clear();
  if (n <= 0 || (mode != 0 && mode != 1)) return;
  const ScreenGeometry& g = out->screen();
  double px = xy_x(sample1(start), scale, g), py = xy_y(sample2(start), scale, g);
  TracePoint previous{xy_nearest(px), xy_nearest(py)};
  if (mode == 0 || n == 1) out->add_point(px, py);
  for (int32_t i = 1; i < n; ++i) {
    const int32_t index = add17bit(start, i);
    const double x = xy_x(sample1(index), scale, g), y = xy_y(sample2(index), scale, g);
    const TracePoint here{xy_nearest(x), xy_nearest(y)};
    // A pair on the pixel of the one before adds nothing (outside the trace
    // area, that pixel's square lies wholly outside it too).
    if (here.x == previous.x && here.y == previous.y) continue;
    if (mode == 0)
      out->add_point(x, y);
    else
      out->add_line(px, py, x, y, previous, here);
    px = x;
    py = y;
    previous = here;
  }
}
