// The spectrum of a trace, as plain computation: windows, the transform,
// levels in dBV, the highest peak between bins, power averaging, and the
// mapping of a spectrum onto the trace area (300 x 300 at start-up).
//
// Levels are RMS volts as a sine reads them: a sine of amplitude A volts on
// a bin reads 20 log10(A / sqrt 2) dBV in every window, because each bin is
// divided by the window's coherent gain (the mean of its samples). A sine
// between bins reads lower by the window's scalloping (up to 3.9 dB with no
// window, 1.4 dB with Hann, 0.8 dB with Blackman-Harris, 0.01 dB with the
// flat top); the peak read-out takes that back out (find_peak).
//
// The transform is FFTW's single-precision real transform, planned once per
// size and kept for the life of the process. FFTW's planner is not
// thread-safe: one SpectrumTransform, like every plan, belongs to one thread
// (the GTK main thread in the program); the rest here is thread-agnostic. No
// GTK, no PortAudio.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "signal/trace_map.h"

enum class SpectrumWindow { kRectangular, kHann, kFlatTop, kBlackmanHarris };

// Transform sizes: powers of two from 1024 to 65536.
constexpr int kSpectrumMinPoints = 1024;
constexpr int kSpectrumMaxPoints = 65536;
constexpr int kSpectrumDefaultPoints = 8192;
bool valid_spectrum_points(int n);

// "Rectangular", "Hann", "Flat top", "Blackman-Harris".
const char* window_name(SpectrumWindow window);

// The n samples of the window (periodic: the one for a transform of n).
std::vector<float> window_samples(SpectrumWindow window, int n);
// The mean of the window's samples, by which every bin is divided.
double coherent_gain(SpectrumWindow window, int n);
// The window's equivalent noise bandwidth in bins (n sum w² / (sum w)²):
// the power of a band of noise is the sum of its bins divided by this, since
// every bin is scaled for a sine.
double noise_bandwidth(SpectrumWindow window);
// Bins on each side of a tone that its window's main lobe covers; bins this
// close to 0 Hz belong to the DC level and never count as the peak.
int main_lobe_bins(SpectrumWindow window);
// The window's response to a tone `offset` bins away from a bin's centre,
// relative to a tone on the bin (1 at offset 0).
double window_response(SpectrumWindow window, double offset);

// Power of each bin of a transform of n samples in volts: bins 0..n/2, in V²
// RMS of a sine on that bin.
class SpectrumTransform {
 public:
  SpectrumTransform();
  ~SpectrumTransform();
  SpectrumTransform(const SpectrumTransform&) = delete;
  SpectrumTransform& operator=(const SpectrumTransform&) = delete;

  // `volts` holds n samples (n valid_spectrum_points); `power` gets n/2 + 1
  // values. The first call for a size plans it (FFTW_ESTIMATE: no
  // measuring, so a new size costs microseconds), every later call reuses
  // the plan and its buffers.
  void power(const float* volts, int n, SpectrumWindow window, float* power);

 private:
  struct Plan;
  Plan& plan_for(int n, SpectrumWindow window);
  std::unique_ptr<Plan> plans_[7];  // one per size, 1024 .. 65536
};

// dBV of a bin's power in V² (minus infinity for none).
inline double power_dbv(double power) { return 10.0 * std::log10(power); }

// The lowest level a samples file writes: a bin with no power at all, or
// less than this (far below any sound card's noise), is written as -200 dBV,
// so that every program that reads the file gets a number.
constexpr double kSpectrumFloorDbv = -200;

// The highest peak of a spectrum.
struct SpectrumPeak {
  double frequency_hz;
  double level_dbv;
};

// The highest local maximum of the power spectrum `power` (n/2 + 1 bins of a
// transform of n samples at `rate`), outside the main lobe around 0 Hz and
// below the top bin; its frequency interpolated between bins from the
// window's own response, its level corrected for where between the bins it
// lies. None when nothing stands out: the highest bin is not 20 dB above
// the noise floor around it (the higher of the medians of the 64 bins on
// either side beyond its main lobe: silence, noise, also when resampling
// left the upper bins empty), holds no power, or lies 120 dB or more below
// the highest bin of all (the transform's rounding beside a DC level).
std::optional<SpectrumPeak> find_peak(const float* power, int n, double rate, SpectrumWindow window);

// The mean of the last `count` power spectra (count 1: the newest alone).
class PowerAverage {
 public:
  // Forgets every spectrum; spectra of `bins` values are averaged `count` at
  // a time from here on.
  void reset(int count, int bins);
  // Adds one spectrum (bins values); the oldest of a full set drops out.
  void add(const float* power);
  // The mean of the spectra held (bins values; zeros before the first add).
  const float* mean() const { return mean_.data(); }
  int held() const { return held_; }
  int count() const { return count_; }
  int bins() const { return bins_; }

 private:
  int count_ = 1;
  int bins_ = 0;
  int held_ = 0;
  int next_ = 0;
  std::vector<float> spectra_;  // count_ x bins_
  std::vector<float> mean_;
};

// The frequency axis: logarithmic from `low_hz` to `high_hz`, or linear from
// 0 to `high_hz`.
struct FrequencyAxis {
  bool logarithmic;
  double low_hz;
  double high_hz;
};
constexpr double kLogAxisLowHz = 10;
// 10 Hz to half the rate.
FrequencyAxis log_axis(double rate);
// 0 to `span_hz`.
FrequencyAxis linear_axis(double span_hz);
// Frequency at the centre of trace column c (0..columns - 1): the axis' low
// end at column 0, its high end at the last column.
double column_frequency(const FrequencyAxis& axis, double c, int columns = kTraceColumns);

// Levels: 10 dB per division, `top_dbv` on the top line (row 0), the bottom
// line (row 300, or the bottom of another size) 100 dB lower.
constexpr double kDbPerDivision = 10;
constexpr double kDefaultTopDbv = 20;
// Row of a level, held to 0..300: a level below the bottom (silence is minus
// infinity) lies on the bottom line, one above the top on the top line.
int level_row(double dbv, double top_dbv, const ScreenGeometry& g = kStartScreen);

// The points of the spectrum `power` (bins values, bin i at i * bin_hz) on
// the trace area: one point per column from column 20 on, showing the
// highest bin within the column's span of frequencies, or the level
// interpolated between the two bins around its centre where it spans no bin.
// The path ends at the last column below the top bin's frequency.
void map_spectrum(const float* power, int bins, double bin_hz, const FrequencyAxis& axis, double top_dbv,
                  TracePath* out, const ScreenGeometry& g = kStartScreen);

// "+0.5 dBV", "-60.2 dBV" (one decimal, a sign always; the locale's decimal
// sign), kNoValue for none.
std::string format_dbv(std::optional<double> dbv, const std::string& decimal_point);
// "-60.0 dB", "+3.5 dB": a ratio, in the same form.
std::string format_db(std::optional<double> db, const std::string& decimal_point);

// ---- the spectrum's settings ----

// The choices the settings offer, in the order their combo boxes show them.
inline constexpr int kSpectrumPointChoices[] = {1024, 2048, 4096, 8192, 16384, 32768, 65536};
// Linear spans in Hz; 0 stands for half the rate.
inline constexpr double kSpectrumSpanChoices[] = {1000, 2000, 5000, 10000, 20000, 0};
inline constexpr int kSpectrumAveragingChoices[] = {1, 4, 16};
inline constexpr double kSpectrumTopChoices[] = {20, 10, 0, -10, -20};

struct SpectrumSettings {
  int points = kSpectrumDefaultPoints;
  SpectrumWindow window = SpectrumWindow::kHann;
  bool logarithmic = true;  // 10 Hz to half the rate; else linear from 0 to span_hz
  double span_hz = 0;       // 0: half the rate
  int averaging = 1;        // spectra in the power average; 1 is off
  double top_dbv = kDefaultTopDbv;
};

// The axis the settings give at `rate`.
FrequencyAxis spectrum_axis(const SpectrumSettings& settings, double rate);
// "10 Hz", "250 Hz", "1 kHz", "22.05 kHz", "96 kHz".
std::string short_frequency(double hz);
// The level of the top line in whole dB: "+20 dBV", "0 dBV", "-10 dBV".
std::string top_level_text(double top_dbv);
// "Log 10 Hz-24 kHz", "0-5 kHz".
std::string axis_text(const FrequencyAxis& axis);
// What the caption strip of a saved spectrum says, left to right: the level
// scale ("10 dB/Div"), the axis, the window and the transform size
// ("N=8192"). Symbols, the same in every language.
struct SpectrumCaption {
  std::string texts[4];
};
SpectrumCaption spectrum_caption(const SpectrumSettings& settings, double rate);
