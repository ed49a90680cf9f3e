// Distortion and noise read from the spectrum's own transform, over tones of
// known harmonics and noise.
#include "signal/distortion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "signal/measure.h"
#include "signal/test_noise.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Tone {
  double hz;
  double amplitude;
};

// The power spectrum of n samples of the tones plus uniform noise of
// `noise` peak, averaged over `spectra` transforms of successive blocks.
std::vector<float> spectrum_of(const std::vector<Tone>& tones, double noise, double rate, int n,
                               SpectrumWindow window, int spectra = 1) {
  static SpectrumTransform transform;
  TestNoise random(987654321);
  std::vector<float> samples(n), power(n / 2 + 1);
  PowerAverage average;
  average.reset(spectra, n / 2 + 1);
  for (int block = 0; block < spectra; ++block) {
    for (int i = 0; i < n; ++i) {
      const double t = (static_cast<double>(block) * n + i) / rate;
      double v = noise * random.next();
      for (const Tone& tone : tones) v += tone.amplitude * std::sin(2 * kPi * tone.hz * t + 0.7);
      samples[i] = static_cast<float>(v);
    }
    transform.power(samples.data(), n, window, power.data());
    average.add(power.data());
  }
  return std::vector<float>(average.mean(), average.mean() + n / 2 + 1);
}

TEST(Distortion, HarmonicsReadTheirTotalDistortion) {
  struct Case {
    const char* what;
    std::vector<Tone> tones;
    double rate;
    int n;
    SpectrumWindow window;
    double thd_db, tolerance_db;
    int harmonics;
  };
  const Case cases[] = {
      {"1 kHz, second harmonic at -60 dB, Hann",
       {{1000, 0.5}, {2000, 0.0005}},
       48000,
       8192,
       SpectrumWindow::kHann,
       -60,
       0.3,
       9},
      {"1 kHz, second harmonic at -80 dB, Hann",
       {{1000, 0.5}, {2000, 0.00005}},
       48000,
       8192,
       SpectrumWindow::kHann,
       -80,
       1,
       9},
      {"1 kHz, -60 dB, Blackman-Harris at 192000/s",
       {{1000, 0.5}, {2000, 0.0005}},
       192000,
       65536,
       SpectrumWindow::kBlackmanHarris,
       -60,
       0.3,
       9},
      {"1 kHz, -60 dB, flat top at 8000/s",
       {{1000, 0.5}, {2000, 0.0005}},
       8000,
       4096,
       SpectrumWindow::kFlatTop,
       -60,
       0.3,
       2},
      // -60, -66 and -70 dB together: 10 log10(1e-6 + 10^-6.6 + 1e-7).
      {"three harmonics, 440 Hz at 44100/s",
       {{440, 0.3}, {880, 0.0003}, {1320, 0.3 * 0.000501187}, {2200, 0.0000948683}},
       44100,
       16384,
       SpectrumWindow::kHann,
       -58.69,
       0.3,
       9},
      {"7 kHz at 48000/s: only the 2nd and 3rd lie below half the rate",
       {{7000, 0.5}, {14000, 0.0005}},
       48000,
       8192,
       SpectrumWindow::kHann,
       -60,
       0.3,
       2},
      {"a harmonic beyond the 10th does not count",
       {{1000, 0.5}, {11000, 0.005}, {3000, 0.0005}},
       48000,
       8192,
       SpectrumWindow::kBlackmanHarris,
       -60,
       0.3,
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> power = spectrum_of(c.tones, 0, c.rate, c.n, c.window);
    const Distortion d = measure_distortion(power.data(), c.n, c.rate, c.window);
    ASSERT_TRUE(d.thd_db && d.fundamental_hz);
    EXPECT_NEAR(*d.fundamental_hz, c.tones[0].hz, 0.01 * c.rate / c.n);
    EXPECT_NEAR(*d.thd_db, c.thd_db, c.tolerance_db);
    EXPECT_EQ(d.harmonics, c.harmonics);
  }
}

TEST(Distortion, NoiseReadsAsSnrThdPlusNoiseAndFloor) {
  // A sine of 0.5 (power 0.125) and uniform noise of peak a (power a² / 3).
  struct Case {
    const char* what;
    double rate;
    int n;
    SpectrumWindow window;
    double noise;
    int spectra;
    double snr_db;     // 10 log10(0.125 / (a² / 3))
    double floor_dbv;  // the mean noise bin: (a² / 3) ENBW / (n / 2)
  };
  const Case cases[] = {
      {"Hann at 48000/s, a = 0.01", 48000, 8192, SpectrumWindow::kHann, 0.01, 1, 35.740, -79.134},
      {"Blackman-Harris at 96000/s, a = 0.001, four spectra", 96000, 16384, SpectrumWindow::kBlackmanHarris,
       0.001, 4, 55.740, -100.885},
      {"flat top at 8000/s, a = 0.05", 8000, 2048, SpectrumWindow::kFlatTop, 0.05, 4, 21.761, -55.131},
      {"no window at 44100/s, tone on a bin, a = 0.01", 44100, 4096, SpectrumWindow::kRectangular, 0.01, 4,
       35.740, -77.885},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // On a bin for the rectangle, whose leakage would drown the noise.
    const double hz = c.window == SpectrumWindow::kRectangular ? 93 * c.rate / c.n : 1000;
    const std::vector<float> power = spectrum_of({{hz, 0.5}}, c.noise, c.rate, c.n, c.window, c.spectra);
    const Distortion d = measure_distortion(power.data(), c.n, c.rate, c.window);
    ASSERT_TRUE(d.snr_db && d.thd_n_db && d.sinad_db && d.noise_floor_dbv);
    EXPECT_NEAR(*d.snr_db, c.snr_db, 0.3);
    // No harmonics: noise is all of the rest.
    EXPECT_NEAR(*d.thd_n_db, -c.snr_db, 0.3);
    EXPECT_NEAR(*d.sinad_db, 10 * std::log10(1 + std::pow(10, c.snr_db / 10)), 0.3);
    EXPECT_NEAR(*d.noise_floor_dbv, c.floor_dbv, 0.5);
  }
}

TEST(Distortion, HarmonicsAndNoiseTogether) {
  // -50 dB of second harmonic over noise 40 dB below the tone: THD sees the
  // harmonic alone, THD+N both: 10 log10(1e-5 + 1e-4) = -39.59 dB.
  const double rate = 48000;
  const int n = 16384;
  const double a = std::sqrt(3 * 0.125e-4);
  const std::vector<float> power =
      spectrum_of({{1000, 0.5}, {2000, 0.5 * 0.00316228}}, a, rate, n, SpectrumWindow::kBlackmanHarris, 4);
  const Distortion d = measure_distortion(power.data(), n, rate, SpectrumWindow::kBlackmanHarris);
  ASSERT_TRUE(d.thd_db && d.thd_n_db && d.snr_db && d.sinad_db);
  EXPECT_NEAR(*d.thd_db, -50, 0.5);
  EXPECT_NEAR(*d.snr_db, 40, 0.3);
  EXPECT_NEAR(*d.thd_n_db, -39.59, 0.3);
  EXPECT_NEAR(*d.sinad_db, 39.59, 0.3);
}

TEST(Distortion, NoneWithoutATone) {
  const double rate = 48000;
  const int n = 8192;
  const std::vector<float> silence = spectrum_of({}, 0, rate, n, SpectrumWindow::kHann);
  const std::vector<float> noise = spectrum_of({}, 0.1, rate, n, SpectrumWindow::kHann);
  for (const std::vector<float>* power : {&silence, &noise}) {
    const Distortion d = measure_distortion(power->data(), n, rate, SpectrumWindow::kHann);
    EXPECT_FALSE(d.fundamental_hz || d.thd_db || d.thd_n_db || d.sinad_db || d.snr_db || d.noise_floor_dbv);
  }
  // A tone above a quarter of the rate has no harmonic below half of it:
  // no THD, but its noise still reads.
  const std::vector<float> high = spectrum_of({{15000, 0.5}}, 0.01, rate, n, SpectrumWindow::kHann);
  const Distortion d = measure_distortion(high.data(), n, rate, SpectrumWindow::kHann);
  EXPECT_FALSE(d.thd_db);
  EXPECT_EQ(d.harmonics, 0);
  ASSERT_TRUE(d.snr_db);
  EXPECT_NEAR(*d.snr_db, 35.74, 0.3);
}

TEST(Distortion, RatiosFormatInTenthsOfADecibel) {
  EXPECT_EQ(format_db(-60.04, "."), "-60.0 dB");
  EXPECT_EQ(format_db(3.46, ","), "+3,5 dB");
  EXPECT_EQ(format_db(-0.04, "."), "+0.0 dB");
  EXPECT_EQ(format_db(std::nullopt, "."), kNoValue);
  EXPECT_EQ(format_db(-INFINITY, "."), kNoValue);
}

}  // namespace
