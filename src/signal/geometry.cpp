#include "signal/geometry.h"

#include <algorithm>

ScreenGeometry screen_for_trace_size(int trace_pixels) {
  return ScreenGeometry{std::clamp(trace_pixels / kDivisions, kMinDivisionPixels, kMaxDivisionPixels)};
}

ScreenGeometry screen_fitting(int width, int height) {
  // The width grows by ten and two thirds a division: count down from the
  // largest division the height allows.
  for (int d = std::min(kMaxDivisionPixels, (height - 1) / kDivisions); d > kMinDivisionPixels; --d) {
    const ScreenGeometry g{d};
    if (g.width() <= width && g.height() <= height) return g;
  }
  return kStartScreen;
}
