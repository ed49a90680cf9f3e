#include "display/plot.h"

#include "core/state.h"
#include "display/widgets.h"
#include "signal/math_function.h"

namespace {

RowScale row_scale(float scale, int16_t position) { return RowScale{ksayiV, scale, position}; }

}  // namespace

// GTK main thread.
void draw_trace(const TracePath& path, GdkGC* gc, int mode) {
  if (mode != 0 && mode != 1) return;
  if (path.count <= 0 || !Ipixmap || !gc) return;
  GdkPoint points[kTraceColumns];
  for (int i = 0; i < path.count; ++i) {
    points[i].x = path.points[i].x;
    points[i].y = path.points[i].y;
  }
  if (mode == 0) {
    gdk_draw_points(Ipixmap, gc, points, path.count);
  } else if (path.count >= 2) {
    // One polyline request: the same pixels as count - 1 separate lines.
    gdk_draw_lines(Ipixmap, gc, points, path.count);
  }
}

// All routines below: GTK main thread.
void DrawChByShrink(RingCell* ring, int16_t position, GdkGC* gc, float scale, int mode, int32_t start) {
  if (mode != 0 && mode != 1) return;
  TracePath path;
  map_shrink([ring](int32_t i) { return ring_get(ring, i); }, iOrnSayisi, fPixDivSampleNum,
             row_scale(scale, position), start, &path);
  draw_trace(path, gc, mode);
}

void DrawChByExpand(RingCell* ring, int16_t position, GdkGC* gc, float scale, int mode, int32_t start) {
  if (mode != 0 && mode != 1) return;
  TracePath path;
  map_expand([ring](int32_t i) { return ring_get(ring, i); }, fSampleNumDivPix, row_scale(scale, position),
             start, &path);
  draw_trace(path, gc, mode);
}

void DrawChFByShrink(int16_t position, GdkGC* gc, float scale, int mode, int32_t start, MathFunction f) {
  if (mode != 0 && mode != 1) return;
  TracePath path;
  map_shrink([f](int32_t i) { return GetFunc(f, i); }, iOrnSayisi, fPixDivSampleNum,
             row_scale(scale, position), start, &path);
  draw_trace(path, gc, mode);
}

void DrawChFByExpand(int16_t position, GdkGC* gc, float scale, int mode, int32_t start, MathFunction f) {
  if (mode != 0 && mode != 1) return;
  TracePath path;
  map_expand([f](int32_t i) { return GetFunc(f, i); }, fSampleNumDivPix, row_scale(scale, position), start,
             &path);
  draw_trace(path, gc, mode);
}

MathFunction GetFuncNo() {
  for (const MathFunctionNames& f : kMathFunctions)
    if (toggle_active(f.button)) return f.function;
  return MathFunction::c1_plus_c2;
}

float GetFunc(MathFunction f, int32_t index) {
  return math_sample(f, ring_get(pfInput1, index), ring_get(pfInput2, index));
}
