// The spectrum's computation on synthesized signals: tones on and between
// bins through every window, two tones far apart in level, silence and a DC
// level, the window gains, averaging, and the mapping onto the trace area.
#include "signal/frequency_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 48000;
constexpr int kPoints = 8192;
constexpr double kBinHz = kRate / kPoints;

// n samples of sum of sines (amplitude, frequency in Hz, phase) plus `dc`.
struct Tone {
  double amplitude;
  double hz;
  double phase;
};
std::vector<float> signal(const std::vector<Tone>& tones, int n = kPoints, double dc = 0) {
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) {
    double s = dc;
    for (const Tone& t : tones) s += t.amplitude * std::sin(2 * M_PI * t.hz * i / kRate + t.phase);
    v[i] = static_cast<float>(s);
  }
  return v;
}

std::vector<float> spectrum_of(const std::vector<float>& volts, SpectrumWindow window) {
  static SpectrumTransform transform;
  std::vector<float> power(volts.size() / 2 + 1);
  transform.power(volts.data(), static_cast<int>(volts.size()), window, power.data());
  return power;
}

double sine_dbv(double amplitude) { return 20 * std::log10(amplitude / std::sqrt(2.0)); }

const SpectrumWindow kWindows[] = {SpectrumWindow::kRectangular, SpectrumWindow::kHann,
                                   SpectrumWindow::kFlatTop, SpectrumWindow::kBlackmanHarris};

TEST(SpectrumWindows, CoherentGainsAreTheKnownOnes) {
  EXPECT_NEAR(coherent_gain(SpectrumWindow::kRectangular, kPoints), 1.0, 1e-6);
  EXPECT_NEAR(coherent_gain(SpectrumWindow::kHann, kPoints), 0.5, 1e-6);
  EXPECT_NEAR(coherent_gain(SpectrumWindow::kFlatTop, kPoints), 0.21557895, 1e-6);
  EXPECT_NEAR(coherent_gain(SpectrumWindow::kBlackmanHarris, kPoints), 0.35875, 1e-6);
  // Periodic windows: the first sample is the minimum, the middle the top.
  const std::vector<float> hann = window_samples(SpectrumWindow::kHann, kPoints);
  EXPECT_FLOAT_EQ(hann[0], 0.0f);
  EXPECT_FLOAT_EQ(hann[kPoints / 2], 1.0f);
}

TEST(SpectrumWindows, ResponseMatchesTheTransformOfTheWindowItself) {
  // A tone half a bin off reads what the window's response says, measured
  // through the real transform.
  for (SpectrumWindow w : kWindows) {
    const std::vector<float> on = spectrum_of(signal({{1, 100 * kBinHz, 0}}), w);
    const std::vector<float> off = spectrum_of(signal({{1, 100.5 * kBinHz, 0}}), w);
    EXPECT_NEAR(std::sqrt(off[100] / on[100]), window_response(w, 0.5), 2e-3) << window_name(w);
  }
  EXPECT_NEAR(window_response(SpectrumWindow::kHann, 0.5), 0.8488, 1e-4);  // 1.42 dB scalloping
  EXPECT_NEAR(window_response(SpectrumWindow::kRectangular, 0.5), 2 / M_PI, 1e-9);
}

struct SineCase {
  SpectrumWindow window;
  double bin;        // where the tone lies, in bins
  double amplitude;  // volts
  double max_bin_error;
  double max_db_error;
};

class SinePeak : public ::testing::TestWithParam<SineCase> {};

// On a bin, a quarter and half way between, at full level and 40 dB down.
// Hann and Blackman-Harris must find the frequency within 0.05 bin; levels
// within 1.5 dB (Hann), 0.5 dB (flat top) and, corrected for where between
// the bins the tone lies, as close with the others.
TEST_P(SinePeak, FrequencyAndLevelOfTheTone) {
  const SineCase& c = GetParam();
  const std::vector<float> power = spectrum_of(signal({{c.amplitude, c.bin * kBinHz, 0.3}}), c.window);
  const std::optional<SpectrumPeak> peak = find_peak(power.data(), kPoints, kRate, c.window);
  ASSERT_TRUE(peak);
  EXPECT_NEAR(peak->frequency_hz / kBinHz, c.bin, c.max_bin_error);
  EXPECT_NEAR(peak->level_dbv, sine_dbv(c.amplitude), c.max_db_error);
}

std::vector<SineCase> sine_cases() {
  std::vector<SineCase> cases;
  for (double bin : {170.0, 170.25, 170.5, 1001.37})
    for (double amplitude : {1.5, 0.015}) {
      cases.push_back({SpectrumWindow::kHann, bin, amplitude, 0.05, 1.5});
      cases.push_back({SpectrumWindow::kBlackmanHarris, bin, amplitude, 0.05, 0.5});
      cases.push_back({SpectrumWindow::kFlatTop, bin, amplitude, 0.5, 0.5});
      cases.push_back({SpectrumWindow::kRectangular, bin, amplitude, 0.05, 0.5});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, SinePeak, ::testing::ValuesIn(sine_cases()));

TEST(SpectrumPeak, UncorrectedBinOfAToneOnABinReadsItsTrueLevelInEveryWindow) {
  for (SpectrumWindow w : kWindows) {
    const std::vector<float> power = spectrum_of(signal({{1.5, 300 * kBinHz, 1.0}}), w);
    EXPECT_NEAR(power_dbv(power[300]), sine_dbv(1.5), 0.01) << window_name(w);
  }
}

TEST(SpectrumPeak, TwoTonesSixtyDecibelsApartBothStandOutWithBlackmanHarris) {
  // 1 V at bin 400.3 and 1 mV 25 bins higher: the weak tone is 60 dB down,
  // where the rectangle's leakage would bury it.
  const double weak_bin = 425.6;
  const std::vector<float> power = spectrum_of(
      signal({{1, 400.3 * kBinHz, 0}, {0.001, weak_bin * kBinHz, 1}}), SpectrumWindow::kBlackmanHarris);
  const std::optional<SpectrumPeak> peak =
      find_peak(power.data(), kPoints, kRate, SpectrumWindow::kBlackmanHarris);
  ASSERT_TRUE(peak);
  EXPECT_NEAR(peak->frequency_hz / kBinHz, 400.3, 0.05);
  // The weak tone: a maximum of its own at its bin, at its level, far above
  // the bins between the two tones.
  const int k = static_cast<int>(std::lround(weak_bin));
  EXPECT_GT(power[k], power[k - 2]);
  EXPECT_GT(power[k], power[k + 2]);
  EXPECT_NEAR(power_dbv(std::max(power[k], power[k - 1])), sine_dbv(0.001), 1.0);
  EXPECT_LT(power_dbv(power[412]), sine_dbv(0.001) - 30) << "between the tones";
  // Without a window the weak tone drowns in the strong one's leakage.
  const std::vector<float> plain = spectrum_of(
      signal({{1, 400.3 * kBinHz, 0}, {0.001, weak_bin * kBinHz, 1}}), SpectrumWindow::kRectangular);
  EXPECT_GT(power_dbv(plain[412]), sine_dbv(0.001));
}

TEST(SpectrumPeak, SilenceAndNoiseHaveNoPeak) {
  for (SpectrumWindow w : kWindows) {
    const std::vector<float> zeros(kPoints, 0.0f);
    EXPECT_FALSE(find_peak(spectrum_of(zeros, w).data(), kPoints, kRate, w)) << window_name(w);
    const std::vector<float> constant(kPoints, 0.7f);
    EXPECT_FALSE(find_peak(spectrum_of(constant, w).data(), kPoints, kRate, w)) << window_name(w);
  }
  // White noise: its highest bin lies about 11 dB over the median, not 20.
  std::vector<float> noise(kPoints);
  uint32_t state = 12345;
  for (float& v : noise) {
    state = state * 1664525u + 1013904223u;
    v = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
  }
  EXPECT_FALSE(
      find_peak(spectrum_of(noise, SpectrumWindow::kHann).data(), kPoints, kRate, SpectrumWindow::kHann));
}

// Noise as a capture resampled from a quarter of its rate gives it (192000/s
// from a 48000/s sound server): only the lowest quarter of the bins holds
// anything, so every bin of the noise stands far above the spectrum's
// median. Loud noise, the dither of silence and the same with a tone in it.
TEST(SpectrumPeak, NoiseInTheLowerBandOnlyHasNoPeakButAToneInItHas) {
  constexpr double kRate192 = 192000;
  constexpr double kBin = kRate192 / kPoints;
  // Random amplitudes and phases on every bin up to a quarter of the band:
  // noise as the transform sees it.
  std::vector<double> amplitude, phase, offset;
  uint32_t state = 777;
  const auto uniform = [&state] {
    state = state * 1664525u + 1013904223u;
    return (static_cast<double>(state >> 8) + 0.5) / 16777216.0;
  };
  for (int k = 3; k < kPoints / 8; ++k) {
    amplitude.push_back(std::sqrt(-std::log(uniform())));
    phase.push_back(2 * M_PI * uniform());
    offset.push_back(uniform() - 0.5);
  }
  const auto band_noise = [&](double rms_volts, double tone_volts, double tone_hz) {
    std::vector<float> v(kPoints);
    const double scale = rms_volts / std::sqrt(static_cast<double>(amplitude.size()));
    for (int i = 0; i < kPoints; ++i) {
      double s = tone_volts * std::sin(2 * M_PI * tone_hz * i / kRate192);
      for (size_t j = 0; j < amplitude.size(); ++j)
        s += scale * amplitude[j] * std::sin(2 * M_PI * (j + 3 + offset[j]) * i / kPoints + phase[j]);
      v[i] = static_cast<float>(s);
    }
    return v;
  };
  struct Case {
    const char* what;
    double rms_volts, tone_volts, tone_hz;
    bool peak;
  } cases[] = {
      {"noise of 0.1 V", 0.1, 0, 0, false},
      {"dither of silence", 3.0 / 32768, 0, 0, false},
      {"a 1 kHz tone of 50 mV in 5 mV of noise", 0.005, 0.05, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> power =
        spectrum_of(band_noise(c.rms_volts, c.tone_volts, c.tone_hz), SpectrumWindow::kHann);
    const std::optional<SpectrumPeak> peak =
        find_peak(power.data(), kPoints, kRate192, SpectrumWindow::kHann);
    ASSERT_EQ(peak.has_value(), c.peak);
    if (peak) {
      EXPECT_NEAR(peak->frequency_hz, c.tone_hz, kBin / 4);
      EXPECT_NEAR(peak->level_dbv, sine_dbv(c.tone_volts), 1.0);
    }
  }
}

TEST(SpectrumPeak, DcLevelIsNotThePeak) {
  // 2 V of DC beside a 0.1 V tone: the DC bin is far higher, the tone is the
  // peak.
  for (SpectrumWindow w : kWindows) {
    const std::vector<float> power = spectrum_of(signal({{0.1, 57.4 * kBinHz, 0}}, kPoints, 2.0), w);
    ASSERT_GT(power[0], power[57]);
    const std::optional<SpectrumPeak> peak = find_peak(power.data(), kPoints, kRate, w);
    ASSERT_TRUE(peak) << window_name(w);
    EXPECT_NEAR(peak->frequency_hz / kBinHz, 57.4, 0.5) << window_name(w);
  }
}

TEST(SpectrumTransform, EverySizeFromTheSmallestToTheLargest) {
  SpectrumTransform transform;
  for (int n = kSpectrumMinPoints; n <= kSpectrumMaxPoints; n *= 2) {
    ASSERT_TRUE(valid_spectrum_points(n));
    const std::vector<float> volts = signal({{1, 1000, 0}}, n);
    std::vector<float> power(n / 2 + 1);
    transform.power(volts.data(), n, SpectrumWindow::kHann, power.data());
    const std::optional<SpectrumPeak> peak = find_peak(power.data(), n, kRate, SpectrumWindow::kHann);
    ASSERT_TRUE(peak) << n;
    EXPECT_NEAR(peak->frequency_hz, 1000, 0.05 * kRate / n) << n;
    EXPECT_NEAR(peak->level_dbv, sine_dbv(1), 0.1) << n;
  }
  for (int n : {0, 512, 3000, 131072}) EXPECT_FALSE(valid_spectrum_points(n)) << n;
}

TEST(PowerAverage, MeanOfTheLastSpectraHeld) {
  PowerAverage average;
  average.reset(4, 2);
  const float spectra[6][2] = {{4, 0}, {8, 0}, {12, 0}, {16, 4}, {20, 8}, {24, 12}};
  average.add(spectra[0]);
  EXPECT_FLOAT_EQ(average.mean()[0], 4);
  average.add(spectra[1]);
  EXPECT_FLOAT_EQ(average.mean()[0], 6);
  average.add(spectra[2]);
  average.add(spectra[3]);
  EXPECT_FLOAT_EQ(average.mean()[0], 10);
  EXPECT_FLOAT_EQ(average.mean()[1], 1);
  average.add(spectra[4]);  // the first drops out
  EXPECT_FLOAT_EQ(average.mean()[0], 14);
  average.add(spectra[5]);
  EXPECT_FLOAT_EQ(average.mean()[0], 18);
  EXPECT_FLOAT_EQ(average.mean()[1], 6);
  EXPECT_EQ(average.held(), 4);

  average.reset(1, 2);  // off: the newest alone
  average.add(spectra[3]);
  EXPECT_FLOAT_EQ(average.mean()[1], 4);
}

TEST(SpectrumMapping, AxesLevelsAndRows) {
  const FrequencyAxis log = log_axis(48000);
  EXPECT_DOUBLE_EQ(column_frequency(log, 0), 10);
  EXPECT_NEAR(column_frequency(log, 299), 24000, 1e-6);
  EXPECT_NEAR(column_frequency(log, 149.5), std::sqrt(10.0 * 24000), 1e-6);
  const FrequencyAxis linear = linear_axis(5000);
  EXPECT_DOUBLE_EQ(column_frequency(linear, 0), 0);
  EXPECT_DOUBLE_EQ(column_frequency(linear, 299), 5000);

  struct {
    double dbv, top;
    int row;
  } const rows[] = {
      {20, 20, 0},    {0, 20, 60},          {-80, 20, 300}, {0.5, 20, 59}, {30, 20, 0},
      {-95, 20, 300}, {-INFINITY, 20, 300}, {NAN, 20, 300}, {0, 0, 0},     {-40, 0, 120},
  };
  for (const auto& r : rows) EXPECT_EQ(level_row(r.dbv, r.top), r.row) << r.dbv << " dBV, top " << r.top;
}

TEST(SpectrumMapping, ToneLandsInItsColumnAtItsLevelOnBothAxes) {
  const std::vector<float> power = spectrum_of(signal({{1.5, 6000, 0}}), SpectrumWindow::kFlatTop);
  const int bins = kPoints / 2 + 1;
  auto highest = [](const TracePath& path) {
    int best = 0;
    for (int i = 1; i < path.count; ++i)
      if (path.points[i].y < path.points[best].y) best = i;
    return path.points[best];
  };
  TracePath path;
  map_spectrum(power.data(), bins, kBinHz, linear_axis(24000), kDefaultTopDbv, &path);
  ASSERT_EQ(path.count, 300);
  EXPECT_NEAR(highest(path).x, kTraceLeft + 299.0 * 6000 / 24000, 1);
  EXPECT_NEAR(highest(path).y, level_row(sine_dbv(1.5), kDefaultTopDbv), 1);
  EXPECT_EQ(path.points[0].x, kTraceLeft);
  EXPECT_EQ(path.points[299].x, kTraceRight);

  // Logarithmic: many bins to a column at the top end; the tone's bin is
  // never lost between columns.
  map_spectrum(power.data(), bins, kBinHz, log_axis(kRate), kDefaultTopDbv, &path);
  ASSERT_EQ(path.count, 300);
  const double column = 299 * std::log(6000 / 10.0) / std::log(24000 / 10.0);
  EXPECT_NEAR(highest(path).x, kTraceLeft + column, 1);
  EXPECT_NEAR(highest(path).y, level_row(sine_dbv(1.5), kDefaultTopDbv), 1);

  // A span beyond half the rate ends the path at the last bin.
  map_spectrum(power.data(), bins, kBinHz, linear_axis(48000), kDefaultTopDbv, &path);
  EXPECT_NEAR(path.count, 150, 1);
}

TEST(SpectrumText, LevelsInDbv) {
  EXPECT_EQ(format_dbv(0.5, "."), "+0.5 dBV");
  EXPECT_EQ(format_dbv(0.51, ","), "+0,5 dBV");
  EXPECT_EQ(format_dbv(-60.24, "."), "-60.2 dBV");
  EXPECT_EQ(format_dbv(-0.04, "."), "+0.0 dBV");
  EXPECT_EQ(format_dbv(std::nullopt, "."), "—");
  EXPECT_EQ(format_dbv(-INFINITY, "."), "—");
}

}  // namespace
