// Trace plotting: the mapped points of a trace (trace_map.h) drawn into
// Ipixmap. Mode 0 draws points, mode 1 joins them with lines, any other mode
// draws nothing. Everything here runs on the GTK main thread (it reads
// widgets and draws into Ipixmap).
#pragma once

#include <gtk/gtk.h>

#include <cstdint>

#include "signal/math_function.h"
#include "signal/trace_map.h"

// Draws a trace (mode 0 points, 1 lines, else nothing) into Ipixmap with gc.
void draw_trace(const TracePath& path, GdkGC* gc, int mode);
// Draws `n` samples of a copy, N across screen `g` (Expand above its
// columns, as the ring routines map them), with the row scale given.
void draw_sample_trace(const float* samples, int32_t n, const RowScale& scale, const ScreenGeometry& g,
                       GdkGC* gc, int mode);

// The points of a time trace without drawing them: the channel of `ring`,
// or the math trace of function `f` when `ring` is null, on screen `g`,
// Expand or Shrink; `mode` as draw_trace takes it (Shrink's lines may begin
// on the left edge). No points for another mode.
void map_time_trace(RingCell* ring, MathFunction f, int16_t position, float scale, int mode, int32_t start,
                    const ScreenGeometry& g, float shift, bool expand, TracePath* out);

// On screen `g` (the start-up one unless said), Shrink while N <= its columns.
// `shift`: the trace drawn that fraction of a sample later (trace_map.h), so
// that the level's crossing stands at the trigger point; lines then begin on
// the left edge.
void DrawChByShrink(RingCell* ring, int16_t position, GdkGC* gc, float scale, int mode, int32_t start,
                    const ScreenGeometry& g = kStartScreen, float shift = 0);
void DrawChByExpand(RingCell* ring, int16_t position, GdkGC* gc, float scale, int mode, int32_t start,
                    const ScreenGeometry& g = kStartScreen, float shift = 0);
// The function of the first active button of RBfonk1..RBfonk5; "C1+C2" when
// none is active.
MathFunction GetFuncNo();

// The math trace of function `f` (a tick passes the one its settings hold).
void DrawChFByShrink(int16_t position, GdkGC* gc, float scale, int mode, int32_t start,
                     MathFunction f = GetFuncNo(), const ScreenGeometry& g = kStartScreen, float shift = 0);
void DrawChFByExpand(int16_t position, GdkGC* gc, float scale, int mode, int32_t start,
                     MathFunction f = GetFuncNo(), const ScreenGeometry& g = kStartScreen, float shift = 0);
// Math sample of function f at ring index `index` of both rings.
float GetFunc(MathFunction f, int32_t index);
