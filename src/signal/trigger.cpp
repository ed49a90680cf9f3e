#include "signal/trigger.h"

#include "signal/geometry.h"

int trigger_slope_distance(float samples_per_pixel) { return static_cast<int>(samples_per_pixel + 1.0f); }

bool find_trigger(const RingCell* ring, int32_t start, int k, TriggerSlope slope, int32_t* found) {
  if (slope == TriggerSlope::none) return false;
  int32_t p = start;
  for (int n = 0; n < kTriggerCandidates; ++n, p = dec17bit(p)) {
    const float s = ring_get(ring, p);
    const double d = s;
    if (!(d < 0.01 && d > -0.01)) continue;
    const float before = ring_get(ring, sub17bit(p, k));
    const bool crossing = slope == TriggerSlope::rising ? s > before : before > s;
    if (crossing) {
      *found = p;
      return true;
    }
  }
  return false;
}

void marker_vertices(int channel, int16_t position, MarkerPoint out[4], int* count) {
  switch (channel) {
    case 0: {  // triangle resting on the zero level, rising 15 rows
      const int y = kZeroRow - position;
      out[0] = {6, y};
      out[1] = {kTraceLeft, y};
      out[2] = {6, y - 15};
      *count = 3;
      break;
    }
    case 1: {  // triangle hanging from the zero axis, dropping 14 rows
      const int y = kAxisRow - position;
      out[0] = {6, y};
      out[1] = {kTraceLeft, y};
      out[2] = {6, y + 14};
      *count = 3;
      break;
    }
    default: {  // arrow head centred on the zero axis
      const int c = kAxisRow - position;
      out[0] = {18, c};
      out[1] = {11, c - 6};
      out[2] = {6, c};
      out[3] = {11, c + 6};
      *count = 4;
      break;
    }
  }
}
