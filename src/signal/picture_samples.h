// The samples of a drawn picture: what the read-out measures and what a save
// writes beside the picture. The read-out (display/readout.h) fills it; the
// saved-file texts (signal/taken_with.h) read it. Plain data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "signal/math_function.h"
#include "signal/measure.h"
#include "signal/traces.h"
#include "signal/trigger.h"
#include "signal/view.h"

// The settings a picture was drawn with, taken by the tick that drew it, so
// that what a save writes beside the picture describes that picture and not
// the controls as they are at save time. Texts as the controls show them.
struct PictureSettings {
  std::string time_per_div;                // CBZolcek
  std::string volts_per_div[kTraceCount];  // CBK1olcek, CBK2olcek, CBKFolcek
  double reference_volts = 0;              // ksayiV
  TriggerSettings trigger;                 // the Trigger frame
  std::string source;                      // the selected device's name
};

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
  uint64_t frames = 0;                                    // the frame count loaded with it
  uint64_t clears = 0;                                    // rings_cleared when it was drawn
  bool copied = false;                                    // trace holds the picture's samples
  bool lost = false;                                      // overwritten or cleared before they were copied
  std::vector<float> trace[kTraceCount];                  // count samples of each trace that was on
  std::optional<Levels> levels[kTraceCount];              // of those samples
  PictureSettings settings;
};
