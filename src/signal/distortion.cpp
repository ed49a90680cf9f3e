#include "signal/distortion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Bins on each side of a tone's nearest bin that hold its main lobe, where
// the tone lies anywhere between two bins.
int tone_bins(SpectrumWindow window) { return main_lobe_bins(window) + 1; }

// Bins on each side of the fundamental beyond which its window leaks less
// than -100 dB of it (with the tone midway between two bins); the flat top
// and the rectangle never get there, and a wider skirt would only cover
// harmonics and noise.
int skirt_bins(SpectrumWindow window) {
  switch (window) {
    case SpectrumWindow::kHann:
      return 40;
    case SpectrumWindow::kBlackmanHarris:
      return 16;
    case SpectrumWindow::kFlatTop:
    case SpectrumWindow::kRectangular:
      return 10;
  }
  return 10;
}

double ratio_db(double a, double b) {
  return a > 0 && b > 0 ? 10 * std::log10(a / b) : std::numeric_limits<double>::quiet_NaN();
}

std::optional<double> if_finite(double v) {
  return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

Distortion measure_distortion(const float* power, int n, double rate, SpectrumWindow window) {
  Distortion d;
  const std::optional<SpectrumPeak> peak = find_peak(power, n, rate, window);
  if (!peak) return d;
  d.fundamental_hz = peak->frequency_hz;
  const int half = n / 2;
  const double bins_per_hz = n / rate;
  const double bandwidth = noise_bandwidth(window);
  const int tone = tone_bins(window);
  const int fundamental = static_cast<int>(std::lround(peak->frequency_hz * bins_per_hz));
  const int skirt = std::max(tone, std::min(skirt_bins(window), fundamental / 2));

  // Bins that are not noise: the DC level, the tones, the fundamental's skirt.
  static thread_local std::vector<char> left_out;
  left_out.assign(half + 1, 0);
  const auto leave_out = [&](int from, int to) {
    for (int k = std::max(0, from); k <= std::min(half, to); ++k) left_out[k] = 1;
  };
  const auto band_power = [&](int centre) {
    double sum = 0;
    for (int k = std::max(0, centre - tone); k <= std::min(half, centre + tone); ++k) sum += power[k];
    return sum / bandwidth;
  };
  leave_out(0, skirt);
  leave_out(half, half);  // the top bin has no mirror image and no neighbour above
  leave_out(fundamental - skirt, fundamental + skirt);
  const double signal = band_power(fundamental);

  double harmonics = 0;
  for (int h = 2; h <= kMaxHarmonic; ++h) {
    const int centre = static_cast<int>(std::lround(h * peak->frequency_hz * bins_per_hz));
    if (centre + tone >= half) break;
    harmonics += band_power(centre);
    leave_out(centre - tone, centre + tone);
    ++d.harmonics;
  }
  if (d.harmonics > 0) d.thd_db = if_finite(ratio_db(harmonics, signal));

  double noise_sum = 0;
  int noise_count = 0;
  for (int k = 0; k <= half; ++k) {
    if (!left_out[k]) {
      noise_sum += power[k];
      ++noise_count;
    }
  }
  if (noise_count == 0) return d;
  // The noise bins' mean over the whole band: noise lies under the tones,
  // the skirts and the DC level as well.
  const double noise = noise_sum / noise_count * half / bandwidth;
  d.noise_floor_dbv = if_finite(power_dbv(noise_sum / noise_count));
  d.thd_n_db = if_finite(ratio_db(harmonics + noise, signal));
  d.sinad_db = if_finite(ratio_db(signal + harmonics + noise, harmonics + noise));
  d.snr_db = if_finite(ratio_db(signal, noise));
  return d;
}
