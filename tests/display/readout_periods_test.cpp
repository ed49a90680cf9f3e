// The read-out's mean and RMS over the whole periods a picture holds: a
// symmetric signal on a screen of a part period reads no DC level, picture
// after picture, whatever phase the screen starts at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "display/readout.h"
#include "display/refresh.h"
#include "display_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// +-0.9 at 250 Hz (192 samples a period at 48000/s), edges four samples
// long so that a sample lies on zero for the trigger.
float square_250(int32_t i) {
  const int p = i % 192;
  if (p < 4) return static_cast<float>(-0.9 + 0.45 * p);
  if (p < 96) return 0.9f;
  if (p < 100) return static_cast<float>(0.9 - 0.45 * (p - 96));
  return -0.9f;
}
float sine_440(int32_t i) { return static_cast<float>(0.5 * std::sin(2 * kPi * 440 * i / 48000.0)); }
float silence(int32_t) { return 0; }

// "12.3 mV", "-0.52 mV", "1.06 V" in volts.
double volts_of(const std::string& text) {
  const double v = std::strtod(text.c_str(), nullptr);
  return text.find(" mV") != std::string::npos ? v / 1000 : v;
}

TEST(ReadoutOverWholePeriods, MeanOfASymmetricSignalStaysAtZero) {
  display_test::start_display();
  display_test::use_1ms_per_div_at_48000();  // 480 samples: 2.5 periods of 250 Hz, 4.4 of 440 Hz
  ASSERT_EQ(iOrnSayisi, 480);
  display_test::set_toggle("TBK1ac", true);
  ksayiV = 3.0f;
  struct Case {
    const char* what;
    float (*signal)(int32_t);
    double amplitude_volts, rms_volts;
  };
  // The square's RMS: 184 samples of 0.81 and two edges of 0.81 + 2 x 0.2025
  // in each 192, times 3 V: 3 sqrt(151.47 / 192) = 2.6646 V.
  const Case cases[] = {{"+-0.9 square at 250 Hz", square_250, 2.7, 2.6646},
                        {"0.5 sine at 440 Hz", sine_440, 1.5, 1.5 / std::sqrt(2.0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    display_test::fill_rings(c.signal, silence);
    bDurdur = 0;
    readout_started();
    // Twenty pictures, the newest sample each time 37 samples further on.
    for (int picture = 0; picture < 20; ++picture) {
      ulPointer.store(50000 + 37 * picture, std::memory_order_release);
      readout_measure_next();
      ASSERT_TRUE(TimeOutFunc(nullptr));
      const std::string mean = test::label_text("LK1ort");
      EXPECT_LE(std::fabs(volts_of(mean)), 0.01 * c.amplitude_volts) << picture << ": " << mean;
      EXPECT_NEAR(volts_of(test::label_text("LK1rms")), c.rms_volts, 0.01 * c.rms_volts) << picture;
    }
  }
}

}  // namespace
