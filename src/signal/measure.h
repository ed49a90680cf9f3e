// Measuring the signal: the numbers of the read-out under the screen and the
// texts that show them.
//
// Pure: no GTK, no PortAudio, no program-wide state, so any thread may call
// these. The ring readers take cells behind a write index that their caller
// loaded once with acquire order (the refresh tick's rule) and read them with
// relaxed loads, walking the ring with the 17-bit index arithmetic, so a
// window may wrap past the end of the ring.
//
// Values are in sample units (full scale 1.0) until the caller multiplies
// them by the reference voltage; "no value" is an empty optional, shown as
// kNoValue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "signal/math_function.h"
#include "signal/ring_cell.h"

// What a trace is made of: the ring `first` alone (no `math`), or the math
// function `math` of the rings `first` (channel 1) and `second` (channel 2),
// sample by sample.
struct RingTrace {
  const RingCell* first;
  const RingCell* second;
  std::optional<MathFunction> math;
};

// The trace's sample at ring index `index` (any int32; masked to the ring).
float trace_sample(const RingTrace& trace, int32_t index);

// Copies `count` samples of the trace from ring index `start` on into `out`,
// wrapping at the end of the ring.
void copy_trace(const RingTrace& trace, int32_t start, int32_t count, float* out);

// Level figures of a window of samples.
struct Levels {
  double min;
  double max;
  double mean;
  double rms;
  double peak_to_peak() const { return max - min; }
};

// Min, max, mean and root mean square of `count` samples; none for an empty
// window. Sums are kept in double precision.
std::optional<Levels> levels_of(const float* samples, int32_t count);

// The traces of one picture in one pass over the rings: out[t] (C1, C2 and
// the math trace of `math`; null for a trace not wanted) gets
// `count` samples from ring index `start` on, and levels[t] their levels
// when `levels` is not null. Each ring is read once, however many traces
// need it.
void copy_traces(const std::atomic<float>* c1, const std::atomic<float>* c2, MathFunction math, int32_t start,
                 int32_t count, float* const out[3], std::optional<Levels>* levels);
// The same levels for the traces that are `on`, straight from the ring
// cells: nothing is copied out, so a measurement costs the loads and the
// sums only.
void trace_levels(const std::atomic<float>* c1, const std::atomic<float>* c2, MathFunction math,
                  int32_t start, int32_t count, const bool on[3], std::optional<Levels>* levels);

// The fewest and the most samples the frequency is measured over. The most
// leaves the capture an eighth of the ring to write into while a tick reads.
constexpr int32_t kFrequencyMinWindow = 2048;
constexpr int32_t kFrequencyMaxWindow = kRingSize - kRingSize / 8;
// Periods the frequency window must hold before it stops growing.
constexpr int kFrequencyPeriods = 10;

// The trace's frequency in Hz: one over its repeat period, measured over the
// newest samples before ring index `end` (the write index the caller
// loaded). The period comes from the signal's rising crossings of its own
// mean level: a crossing counts only once the signal has gone a fifth of its
// way from the mean to its extreme beyond the level and back from the other
// side, so noise on a slow edge does not count twice, and its time is
// interpolated between its two samples. A signal may cross its mean more
// than once a period (two tones, a strong harmonic, a varying envelope): the
// period is the shortest run of 1 to 16 crossing intervals that lasts the
// same everywhere in the window and after which the signal repeats itself to
// within a hundredth of its power (a sampled edge may land a sample off), so
// it is never a fraction of the true period. The window starts at
// kFrequencyMinWindow samples and grows until it holds 33 crossings and
// kFrequencyPeriods periods, or reaches `max_window` (at most
// kFrequencyMaxWindow). None when no period repeats twice in the window
// (silence, a constant, a single step, noise, a signal whose period spans
// more than 16 crossings), or when `rate` is not positive.
std::optional<double> crossing_frequency(const RingTrace& trace, int32_t end, double rate,
                                         int32_t max_window = kFrequencyMaxWindow);

// What the read-out says about one trace, in volts (sample x reference).
struct TraceReadout {
  std::optional<double> frequency_hz;
  std::optional<double> peak_to_peak_volts;
  std::optional<double> rms_volts;
  std::optional<double> mean_volts;
};

// Shown where a value cannot be measured.
extern const char kNoValue[];  // "—"

// Frequency with four significant digits in Hz below 1 kHz, in kHz from
// there on: "250.0 Hz", "1.000 kHz", "19.99 kHz". `decimal_point` is the
// locale's (or "." for files).
std::string format_frequency(std::optional<double> hz, const std::string& decimal_point);

// Volts with three significant digits, in V from 1 V on and in mV below
// (with at most two decimals): "3.00 V", "1.06 V", "500 mV", "0.05 mV",
// "-12.3 mV". A value that rounds to zero carries no minus sign.
std::string format_volts(std::optional<double> volts, const std::string& decimal_point);

// Texts at least as wide as any that format_frequency (`frequency` true) or
// format_volts gives with `decimal_point`, in any font whose widest digit is
// `digit`: a read-out column sized for the widest of them keeps its width as
// the values change.
std::vector<std::string> widest_value_texts(bool frequency, const std::string& decimal_point, char digit);

// Seconds with three significant digits, in s from 1 s on, in ms and in µs
// below (with at most two decimals): "1.00 ms", "-250 µs", "20.8 µs"; "0 s"
// for zero.
std::string format_seconds(std::optional<double> seconds, const std::string& decimal_point);

// When the read-out measures and when it says that nothing triggers. Times
// are monotonic microseconds.
class ReadoutClock {
 public:
  static constexpr int64_t kUpdateInterval = 250000;  // at most four updates a second
  static constexpr int64_t kTriggerPatience = 500000;

  // Capture (re)started at `now`: the wait for a trigger starts over.
  void started(int64_t now);
  // A triggered picture was drawn at `now`. True when the read-out is due
  // for a new measurement (the first picture after construction, or
  // kUpdateInterval after the last measurement); the caller then measures.
  bool triggered(int64_t now);
  // While capture runs: true when no picture has triggered since
  // kTriggerPatience before `now`.
  bool waiting(int64_t now) const;

 private:
  int64_t last_trigger_ = 0;
  int64_t last_measure_ = 0;
  bool measured_ = false;
};
