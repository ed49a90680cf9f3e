// The measurements of one picture's traces that a bench scope gives: top and
// base levels, amplitude and overshoot, period, frequency, pulse widths, duty
// cycle, rise and fall times, the delay and phase between two traces, and
// the mean and RMS over whole periods.
//
// Pure: plain arrays of samples in, plain values out; no program-wide state,
// so any thread may call these. Levels are in sample units (full scale 1.0)
// until the caller multiplies them by the reference voltage; times are in
// seconds. A value that cannot be measured (no edge, no whole period, no
// level difference) is an empty optional, shown as kNoValue.
//
// How the levels are found: top and base are the most frequent values of
// the upper and the lower half of the samples' range (a histogram of
// kLevelBins bins from the lowest to the highest sample, averaged over the
// samples within two bins of the fullest), so that overshoot, ringing and
// noise spikes do not move them the way they move the extremes. The 10 %,
// 50 % and 90 % levels lie between base and top. An edge is a passage from
// below the 10 % level to above the 90 % level (rising) or back (falling):
// noise that stays within those two levels never makes an edge. Its times
// are interpolated between samples: the last passage through 10 % before
// it reaches 90 %, the last passage through 50 %, and the passage through
// 90 % (rising; the mirror for falling).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "signal/measure.h"

constexpr int kLevelBins = 256;

// Top and base of a window of samples; none for an empty window. A constant
// window has top and base equal.
struct TopBase {
  double top;
  double base;
  double highest;  // the extremes, for overshoot
  double lowest;
};
std::optional<TopBase> top_and_base(const float* samples, int32_t count);

// One edge, at sample offsets: where it passes 10 %, 50 % and 90 % of the
// way from base to top.
struct Edge {
  bool rising;
  double at10;
  double at50;
  double at90;
};
// The edges of a window, in time order, between the levels `levels`.
std::vector<Edge> edges_of(const float* samples, int32_t count, const TopBase& levels);

// The timing and level measurements of one trace.
struct PulseMeasurements {
  std::optional<double> top, base, amplitude;  // sample units
  std::optional<double> overshoot_percent;     // (highest - top) / amplitude
  std::optional<double> period_s, frequency_hz;
  std::optional<double> positive_width_s, negative_width_s;  // 50 % to 50 %
  std::optional<double> duty_percent;                        // positive width / period
  std::optional<double> rise_s, fall_s;                      // 10 % to 90 %
};

// Measures `count` samples taken at `rate` per second. Period: from the
// first to the last rising edge's 50 % time, over the periods between them
// (the falling edges when fewer than two rise); widths, rise and fall times:
// the mean over every complete one in the window.
// `edges`, when not null, gets the window's edges (for delay_and_phase).
PulseMeasurements measure_pulses(const float* samples, int32_t count, double rate,
                                 std::vector<Edge>* edges = nullptr);

// C2's delay after C1: from each rising edge of `first` to the first rising
// edge of `second` at or after it, at their 50 % levels, averaged (within
// half a period of the first pair, so a delay near a whole period does not
// average with one near zero); the phase is the delay as a share of
// `first`'s period, in degrees from 0 to 360. Both none without a rising
// edge in either; the phase also without a period of `first`, and the delay
// when it is not shorter than that period (no edge of `second` within it).
struct DelayPhase {
  std::optional<double> delay_s;
  std::optional<double> phase_degrees;
};
DelayPhase delay_and_phase(const float* first, const float* second, int32_t count, double rate);
// The same from the two traces' edges (edges_of, measure_pulses).
DelayPhase delay_and_phase(const std::vector<Edge>& first, const std::vector<Edge>& second, double rate);

// Min and max over the window, mean and RMS over the largest whole number of
// periods of `period_samples` it holds (the last period's partial sample
// weighted by its share), from its first rising passage through the middle
// of its range on when they all fit after it, else from its start; over the
// whole window when no period is given or none fits:
// a screen that holds a part period does not read a DC level that the signal
// does not have. `whole_periods` tells which. None for an empty window.
struct PeriodLevels {
  Levels levels;
  bool whole_periods;
};
std::optional<PeriodLevels> levels_over_periods(const float* samples, int32_t count,
                                                std::optional<double> period_samples);
