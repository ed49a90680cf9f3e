// The trigger search and the zero markers, as plain computation for the
// refresh tick (refresh.h).
//
// No GTK here. find_trigger reads the ring cells with relaxed loads; its
// caller has loaded ulPointer once with acquire order and passes a window
// start behind it.
#pragma once

#include <cstdint>

#include "signal/ring_cell.h"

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
