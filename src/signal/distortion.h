// Distortion and noise of a trace's strongest tone, read from the power
// spectrum the spectrum view draws (its own transform, window and average):
// THD, THD+N, SINAD and SNR in dB, and the noise floor in dBV.
//
// A tone's power is the sum of its bins within kToneBins of the bin nearest
// its frequency (main_lobe_bins + 1 on each side), divided by the window's
// noise bandwidth, so that it does not depend on where between two bins the
// tone lies. The fundamental is find_peak's tone; harmonic h lies at h times
// its interpolated frequency, for h = 2 to 10 while the harmonic's bins lie
// below half the rate. Noise is the mean of every other bin, leaving out the
// DC level, the harmonics and the fundamental's skirt (the bins where its
// window still leaks more than -100 dB of it: 40 on each side with Hann, 16
// with Blackman-Harris, 10 with the flat top and without a window, however
// far the window itself leaks; at most half the fundamental's bin, and as
// many bins at 0 Hz), over the whole band: noise lies under the tones too.
//
//   THD    = 10 log10(harmonics / fundamental)
//   THD+N  = 10 log10((harmonics + noise) / fundamental)
//   SINAD  = 10 log10((fundamental + harmonics + noise) / (harmonics + noise))
//   SNR    = 10 log10(fundamental / noise)
//   noise floor: the mean power of the noise bins, in dBV as the spectrum
//   draws them.
//
// Pure: any thread may call it.
#pragma once

#include <optional>

#include "signal/frequency_analysis.h"

constexpr int kMaxHarmonic = 10;

struct Distortion {
  std::optional<double> fundamental_hz;
  std::optional<double> thd_db;    // none when no harmonic lies below half the rate
  std::optional<double> thd_n_db;  // none, like SINAD, SNR and the floor, without noise bins
  std::optional<double> sinad_db;
  std::optional<double> snr_db;
  std::optional<double> noise_floor_dbv;
  int harmonics = 0;  // harmonics counted in THD
};

// `power`: the n/2 + 1 bins of a transform of n samples at `rate` made with
// `window` (SpectrumTransform::power, or a PowerAverage's mean). All none
// when find_peak finds no tone.
Distortion measure_distortion(const float* power, int n, double rate, SpectrumWindow window);
