/*
 * Cuts lines to the trace area and gathers a figure in which no pixel is lit twice. Lines that
 * add_line finds long or partly outside come to add_long_line, which clips them, rounds the ends
 * again, then either lights pixels or stores a segment. The flags in lit_ mirror points_, and the
 * filled slots of drawn_lines_ mirror entries of segments_, so clear can undo exactly what was
 * set.
 */
#include "signal/xy_map.h"

namespace {

// Liang-Barsky: narrows [t0, t1] of the line's parameter to where
// p * t <= q holds.
bool narrow(double p, double q, double* t0, double* t1) {
  // Parallel to this edge: the whole line is on one side, and dividing by p is impossible.
  if (p == 0) return q >= 0;
  const double r = q / p;
  // Negative p means the line enters across this edge, which can only raise t0; positive p means
  // it leaves, lowering t1.
  if (p < 0) {
    if (r > *t1) return false;
    if (r > *t0) *t0 = r;
  } else {
    if (r < *t0) return false;
    if (r < *t1) *t1 = r;
  }
  return true;
}

constexpr int kDrawnLineBits = 14;
// No stored key equals this: all ones would mean two identical ends, and such a line is lit as
// pixels.
constexpr uint64_t kNoLine = ~uint64_t{0};

uint64_t segment_key(const TracePoint& a, const TracePoint& b) {
  // The same line either way round is one line.
  const bool swap = a.x > b.x || (a.x == b.x && a.y > b.y);
  const TracePoint& p = swap ? b : a;
  const TracePoint& q = swap ? a : b;
  // Sixteen bits per coordinate, so the ends must already be clipped; a negative value would spill
  // into the other fields.
  return (static_cast<uint64_t>(p.x) << 48) | (static_cast<uint64_t>(p.y) << 32) |
         (static_cast<uint64_t>(q.x) << 16) | static_cast<uint64_t>(q.y);
}

// Fibonacci hashing: the top bits of the key times 2^64 / golden ratio.
size_t slot_of(uint64_t key) {
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - kDrawnLineBits));
}

}  // namespace

bool clip_to_trace_area(double* x0, double* y0, double* x1, double* y1, const ScreenGeometry& g) {
  if (std::isnan(*x0) || std::isnan(*y0) || std::isnan(*x1) || std::isnan(*y1)) return false;
  // Places beyond the hold of xy_nearest keep the arithmetic finite.
  for (double* v : {x0, y0, x1, y1}) *v = *v < -16384.0 ? -16384.0 : *v > 16384.0 ? 16384.0 : *v;
  const double dx = *x1 - *x0, dy = *y1 - *y0;
  double t0 = 0, t1 = 1;
  if (!narrow(-dx, *x0 - g.trace_left(), &t0, &t1) || !narrow(dx, g.trace_right() - *x0, &t0, &t1) ||
      !narrow(-dy, *y0 - kTraceTop, &t0, &t1) || !narrow(dy, g.bottom() - *y0, &t0, &t1))
    return false;
  // Both cuts count from the original start. From x = 0 to 40 with the left edge at 20, t0 = 20/40
  // = 0.5 and x0 becomes 20.
  const double sx = *x0, sy = *y0;
  if (t1 < 1) *x1 = sx + t1 * dx, *y1 = sy + t1 * dy;
  if (t0 > 0) *x0 = sx + t0 * dx, *y0 = sy + t0 * dy;
  return true;
}

XYFigure::XYFigure(const ScreenGeometry& g)
    : screen_(g),
      lit_(static_cast<size_t>(g.trace_columns()) * (g.bottom() - kTraceTop + 1), 0),
      drawn_lines_(size_t{1} << kDrawnLineBits, kNoLine) {
  points_.reserve(4096);
  segments_.reserve(4096);
}

void XYFigure::set_screen(const ScreenGeometry& g) {
  // Must precede the change of screen_, whose old width locates the lit flags.
  clear();
  if (g == screen_) return;
  screen_ = g;
  lit_.assign(static_cast<size_t>(g.trace_columns()) * (g.bottom() - kTraceTop + 1), 0);
}

void XYFigure::clear() {
  for (const TracePoint& p : points_)
    lit_[static_cast<size_t>(p.y - kTraceTop) * screen_.trace_columns() + (p.x - screen_.trace_left())] = 0;
  points_.clear();
  for (const XYSegment& s : segments_) drawn_lines_[slot_of(segment_key(s.from, s.to))] = kNoLine;
  segments_.clear();
}

void XYFigure::light_line(TracePoint a, TracePoint b) {
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  for (int err = dx + dy;;) {
    light(a.x, a.y);
    if (a.x == b.x && a.y == b.y) return;
    // Both tests use the same e2, so one pass may step diagonally: (0,0) to (3,1) lights (0,0),
    // (1,0), (2,1), (3,1).
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, a.x += sx;
    if (e2 <= dx) err += dx, a.y += sy;
  }
}

void XYFigure::add_long_line(double x0, double y0, double x1, double y1, TracePoint a, TracePoint b) {
  if (!in_trace_area(a.x, a.y, screen_) || !in_trace_area(b.x, b.y, screen_)) {
    if (!clip_to_trace_area(&x0, &y0, &x1, &y1, screen_)) return;
    a = TracePoint{xy_nearest(x0), xy_nearest(y0)};
    b = TracePoint{xy_nearest(x1), xy_nearest(y1)};
  }
  // Clipping may have left only a short piece.
  if (std::abs(a.x - b.x) <= kShortLine && std::abs(a.y - b.y) <= kShortLine) {
    light_line(a, b);
    return;
  }
  const uint64_t key = segment_key(a, b);
  uint64_t& slot = drawn_lines_[slot_of(key)];
  if (slot == key) return;
  slot = key;
  segments_.push_back(XYSegment{a, b});
}
