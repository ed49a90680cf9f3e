// Screen refresh and trigger.
//
// Every 40 ms TimeOutFunc (callbacks.h) looks for the most recent zero
// crossing of the trigger channel that still has a full screen of captured
// samples after it, and if it finds one repaints Ipixmap: background, zero
// markers, zero axes, the traces C1, C2 and math, then one redraw request.
// Without a crossing the screen keeps its last picture.
//
// At most one refresh timer exists: start_refresh_timer adds the timeout only
// when none is alive, and only the timer's own FALSE return (the first tick
// that finds bDurdur set) marks it gone. A Stop and a Start inside one 40 ms
// period therefore keep the running timer instead of adding a second one.
//
// The pure part (trigger_slope_distance, find_trigger, marker_vertices) needs
// no GTK. find_trigger reads the ring cells with relaxed loads; its caller
// has loaded ulPointer once with acquire order and passes a window start
// behind it. Everything else: GTK main thread.
#pragma once

#include <cstdint>

#include "capture/ring.h"

constexpr int kTriggerCandidates = 3000;

enum class TriggerSlope { rising, falling, none };

// k = trunc(fSampleNumDivPix + 1): how far back the slope comparison looks.
int trigger_slope_distance(float samples_per_pixel);

// Searches backwards from ring index `start`, at most kTriggerCandidates
// candidates, for a sample strictly inside the band +/-0.01 (compared in
// double precision) that is strictly greater (rising) or smaller (falling)
// than the sample k before it. Stores the first accepted index in *found.
// TriggerSlope::none accepts nothing.
bool find_trigger(const RingCell* ring, int32_t start, int k, TriggerSlope slope, int32_t* found);

// The zero marker of a channel (0 = C1, 1 = C2, 2 = math) at `position`:
// the filled polygon's vertices; *count gets 3 or 4.
struct MarkerPoint {
  int x;
  int y;
};
void marker_vertices(int channel, int16_t position, MarkerPoint out[4], int* count);
