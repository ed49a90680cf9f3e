// The samples of a drawn picture: what the read-out measures and what a save
// writes beside the picture. The read-out (display/readout.h) fills it; the
// saved-file texts (signal/taken_with.h) read it. Plain data.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "signal/math_function.h"
#include "signal/measure.h"
#include "signal/traces.h"
#include "signal/view.h"

struct PictureSamples {
  bool valid = false;      // false until the first picture
  View view = View::Time;  // the view that drew it
  double rate = 0;         // dSampleRate when it was drawn
  int32_t count = 0;       // iOrnSayisi when it was drawn
  bool on[kTraceCount] = {false, false, false};
  MathFunction math_function = MathFunction::c1_plus_c2;  // GetFuncNo when it was drawn
  int32_t start = 0;                                      // ring index of its first sample
  int32_t trigger_offset = 0;                             // samples before the trigger point (time 0)
  int32_t write_index = 0;                                // the write index the drawing tick loaded
  bool copied = false;                                    // trace holds the picture's samples
  bool lost = false;                          // overwritten by the capture before they were copied
  std::vector<float> trace[kTraceCount];      // count samples of each trace that was on
  std::optional<Levels> levels[kTraceCount];  // of those samples
};
