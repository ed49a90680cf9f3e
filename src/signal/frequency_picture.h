// What a spectrum picture shows, kept for saving it: its settings, each
// trace's averaged power spectrum and its peak. Plain data; no GTK.
#pragma once

#include <optional>

#include "signal/frequency_analysis.h"
#include "signal/math_function.h"
#include "signal/traces.h"

struct SpectrumPicture {
  bool valid = false;  // false until the first spectrum was drawn
  double rate = 0;
  SpectrumSettings settings;
  double reference_volts = 0;
  bool on[kTraceCount] = {false, false, false};
  MathFunction math_function = MathFunction::c1_plus_c2;
  int averaged[kTraceCount] = {0, 0, 0};                          // spectra in each trace's average
  const float* power[kTraceCount] = {nullptr, nullptr, nullptr};  // settings.points / 2 + 1 bins, V²
  std::optional<SpectrumPeak> peak[kTraceCount];
};
