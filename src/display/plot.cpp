/*
 * Turns samples into screen points and draws them into Ipixmap, as dots in mode 0 or a joined line
 * in mode 1. Ring and math samples pass through map_time_trace into a TracePath, while a plain
 * array is mapped by draw_sample_trace; both end in draw_trace. The paths and the point array are
 * static buffers that later calls overwrite, so each path is drawn before the next is mapped.
 */
#include "display/plot.h"

#include "core/state.h"
#include "display/widgets.h"
#include "signal/math_function.h"
#include "signal/scale_tables.h"

namespace {

RowScale row_scale(float scale, int16_t position) { return RowScale{ksayiV, scale, position}; }

// The time base on the columns of screen `g`: the scope state's own on the
// start-up screen (so a test that sets it directly draws as it says),
// otherwise the same N spread over g's columns.
TimeBase time_base_of(const ScreenGeometry& g) {
  if (g == kStartScreen) return TimeBase{iOrnSayisi, fPixDivSampleNum, fSampleNumDivPix};
  return time_base_on_columns(iOrnSayisi, g.trace_columns());
}

}  // namespace

// GTK main thread.
void draw_trace(const TracePath& path, GdkGC* gc, int mode) {
  if (mode != 0 && mode != 1) return;
  if (path.count <= 0 || !Ipixmap || !gc) return;
  // The copy below relies on path.count being at most kMaxTraceColumns + 1.
  static GdkPoint points[kMaxTraceColumns + 1];
  for (int i = 0; i < path.count; ++i) {
    points[i].x = path.points[i].x;
    points[i].y = path.points[i].y;
  }
  // A line needs two points, so a one-point path shows in mode 0 but draws nothing in mode 1.
  if (mode == 0) {
    gdk_draw_points(Ipixmap, gc, points, path.count);
  } else if (path.count >= 2) {
    // One polyline request: the same pixels as count - 1 separate lines.
    gdk_draw_lines(Ipixmap, gc, points, path.count);
  }
}

// GTK main thread.
void draw_sample_trace(const float* samples, int32_t n, const RowScale& scale, const ScreenGeometry& g,
                       GdkGC* gc, int mode) {
  if ((mode != 0 && mode != 1) || n <= 0) return;
  static TracePath path;
  const auto at = [samples](int32_t i) { return samples[i]; };
  const TimeBase tb = time_base_on_columns(n, g.trace_columns());
  // Expanding is for more samples than columns: with 500 trace columns, 501 samples take
  // map_expand and 500 take map_shrink.
  if (n > g.trace_columns())
    map_expand(at, tb.samples_per_pixel, scale, 0, &path, g);
  else
    map_shrink(at, n, tb.pixels_per_sample, scale, 0, &path, g);
  draw_trace(path, gc, mode);
}

// GTK main thread.
void map_time_trace(RingCell* ring, MathFunction f, int16_t position, float scale, int mode, int32_t start,
                    const ScreenGeometry& g, float shift, bool expand, TracePath* out) {
  // Emptied before the mode check, so an unknown mode leaves nothing to draw instead of the path
  // of an earlier call.
  out->count = 0;
  if (mode != 0 && mode != 1) return;
  const TimeBase tb = time_base_of(g);
  const RowScale rows = row_scale(scale, position);
  const auto map = [&](auto&& at) {
    // The caller chooses the mapping here; unlike draw_sample_trace, nothing compares the sample
    // count with the columns.
    if (expand)
      map_expand(at, tb.samples_per_pixel, rows, start, out, g, shift);
    else
      map_shrink(at, iOrnSayisi, tb.pixels_per_sample, rows, start, out, g, shift, mode == 1);
  };
  // A null ring selects the math trace, computed sample by sample from pfInput1 and pfInput2; with
  // a ring, f is ignored.
  if (ring)
    map([ring](int32_t i) { return ring_get(ring, i); });
  else
    map([f](int32_t i) { return GetFunc(f, i); });
}

namespace {

void map_and_draw(RingCell* ring, MathFunction f, int16_t position, GdkGC* gc, float scale, int mode,
                  int32_t start, const ScreenGeometry& g, float shift, bool expand) {
  static TracePath path;
  map_time_trace(ring, f, position, scale, mode, start, g, shift, expand, &path);
  draw_trace(path, gc, mode);
}

}  // namespace

// All routines below: GTK main thread.
void DrawChByShrink(RingCell* ring, int16_t position, GdkGC* gc, float scale, int mode, int32_t start,
                    const ScreenGeometry& g, float shift) {
  // The function passed is only a filler while ring is non-null; a null ring would draw
  // c1_plus_c2.
  map_and_draw(ring, MathFunction::c1_plus_c2, position, gc, scale, mode, start, g, shift, false);
}

void DrawChByExpand(RingCell* ring, int16_t position, GdkGC* gc, float scale, int mode, int32_t start,
                    const ScreenGeometry& g, float shift) {
  map_and_draw(ring, MathFunction::c1_plus_c2, position, gc, scale, mode, start, g, shift, true);
}

void DrawChFByShrink(int16_t position, GdkGC* gc, float scale, int mode, int32_t start, MathFunction f,
                     const ScreenGeometry& g, float shift) {
  map_and_draw(nullptr, f, position, gc, scale, mode, start, g, shift, false);
}

void DrawChFByExpand(int16_t position, GdkGC* gc, float scale, int mode, int32_t start, MathFunction f,
                     const ScreenGeometry& g, float shift) {
  map_and_draw(nullptr, f, position, gc, scale, mode, start, g, shift, true);
}

MathFunction GetFuncNo() {
  // The first active button in table order wins, and with none active the result is c1_plus_c2.
  for (const MathFunctionNames& f : kMathFunctions)
    if (toggle_active(f.button)) return f.function;
  return MathFunction::c1_plus_c2;
}

float GetFunc(MathFunction f, int32_t index) {
  return math_sample(f, ring_get(pfInput1, index), ring_get(pfInput2, index));
}
