// Timing, levels, delay and phase of synthesized signals whose truth is
// known exactly, at 8000 to 192000 samples a second.
#include "signal/measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "signal/test_noise.h"

namespace {

// Feeds signals built from formulas to the measuring functions and compares the results with the
// numbers the formulas were given. A Signal gives the value at a time in seconds, sampled() turns
// it into floats at a chosen rate, and those go to measure_pulses, delay_and_phase or
// levels_over_periods. Results are optionals, so the tests also pin down when a value must be
// missing. The limits are often far below one sample, which holds only if edges are placed between
// samples.
constexpr double kPi = 3.14159265358979323846;

using Signal = std::function<double(double t)>;  // value at time t seconds

// Calls the signal once per sample in rising time, which signals with noise rely on, as each call
// draws a new noise value.
std::vector<float> sampled(const Signal& s, double rate, double seconds) {
  // Rounds, so a product just short of a whole number does not lose a sample: 0.0202 s at 48000/s
  // is 969.6, giving 970. Zero seconds gives an empty vector.
  std::vector<float> out(static_cast<size_t>(std::lround(seconds * rate)));
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(s(i / rate));
  return out;
}

// A pulse train between `low` and `high`: rising at t = start + k / hz, high
// for duty / hz (50 % to 50 %), with straight edges `ramp` long (0 % to
// 100 %), so 10 % to 90 % lasts 0.8 ramp. `overshoot` (share of the step)
// stands on the top for the ramp's length after each rising edge.
Signal pulses(double hz, double duty, double ramp, double low, double high, double overshoot = 0,
              double start = 0.37e-3) {
  // Captures by copy, because the returned function outlives the parameters.
  return [=](double t) {
    const double period = 1 / hz, width = duty * period;
    // Adding ten periods keeps the argument of fmod positive, as t - start is negative at the
    // window's beginning and fmod would keep that sign. At 250 Hz with the default start, t = 0
    // gives 39.63 ms, so u = 3.63 ms.
    const double u = std::fmod(t - start + 10 * period, period);  // since a rising edge's 50 %
    double f = 0;                                                 // share of the way from low to high
    // A rising edge is centred on u = 0, so its lower half lies at the end of the period before
    // and its upper half at the start of this one. With a 4 ms period and a 0.1 ms ramp, f is 0 at
    // u = 3.95 ms, 0.5 at 0 and 1 at 0.05 ms.
    if (u >= period - ramp / 2)
      f = (u - period + ramp / 2) / ramp;
    else if (u < ramp / 2)
      f = (u + ramp / 2) / ramp;
    else if (u < width - ramp / 2)
      f = 1 + (u < 1.5 * ramp ? overshoot : 0);
    else if (u < width + ramp / 2)
      f = 1 - (u - width + ramp / 2) / ramp;
    // An overshoot takes f above 1: a share of 0.15 between -0.4 and 0.4 peaks at 0.52.
    return low + (high - low) * f;
  };
}

// A signal, how to sample it, and the truth it was built from. The duty is a share and the ramp
// runs from 0 % to 100 %, while the overshoot is in percent, unlike the share pulses() takes.
struct PulseCase {
  const char* what;
  Signal signal;
  double rate;
  double seconds;  // window length
  double hz, duty, ramp, top, base;
  double overshoot_percent;
};

TEST(MeasurePulses, PulseTrainsReadTheirTimingAndLevels) {
  // The ramps last about 3 to 8 samples, and the windows hold no whole number of periods: 0.0202 s
  // at 250 Hz is 5.05. The train on a DC level never crosses zero, so its edges must be found from
  // its own levels. In the last case the window opens 0.5 ms into a 1.6 ms pulse, so the first
  // edge it holds is a falling one.
  const PulseCase cases[] = {
      {"250 Hz at 25 % duty, 8000/s", pulses(250, 0.25, 0.4e-3, -0.5, 0.5), 8000, 0.0202, 250, 0.25, 0.4e-3,
       0.5, -0.5, 0},
      {"250 Hz at 25 % duty, 48000/s", pulses(250, 0.25, 0.1e-3, -0.5, 0.5), 48000, 0.0202, 250, 0.25, 0.1e-3,
       0.5, -0.5, 0},
      {"2 kHz at 10 % duty, 192000/s", pulses(2000, 0.1, 15e-6, -0.2, 0.6), 192000, 0.0051, 2000, 0.1, 15e-6,
       0.6, -0.2, 0},
      {"1 kHz at 70 % duty on a DC level, 44100/s", pulses(1000, 0.7, 60e-6, 0.1, 0.4), 44100, 0.0105, 1000,
       0.7, 60e-6, 0.4, 0.1, 0},
      {"overshoot of 15 % does not move the top", pulses(500, 0.5, 80e-6, -0.4, 0.4, 0.15), 96000, 0.0101,
       500, 0.5, 80e-6, 0.4, -0.4, 15},
      {"the window starts inside a pulse", pulses(250, 0.4, 0.1e-3, -0.5, 0.5, 0, -0.5e-3), 48000, 0.0181,
       250, 0.4, 0.1e-3, 0.5, -0.5, 0},
  };
  for (const PulseCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> s = sampled(c.signal, c.rate, c.seconds);
    const PulseMeasurements m = measure_pulses(s.data(), static_cast<int32_t>(s.size()), c.rate);
    ASSERT_TRUE(m.period_s && m.duty_percent && m.rise_s && m.fall_s && m.positive_width_s);
    // One part in 10000 is about 0.02 samples of a 192-sample period, so counting whole samples
    // between edges would not do.
    EXPECT_NEAR(*m.frequency_hz, c.hz, c.hz * 1e-4);
    EXPECT_NEAR(*m.period_s, 1 / c.hz, 1e-4 / c.hz);
    EXPECT_NEAR(*m.duty_percent, c.duty * 100, 0.2);
    // The same limit as the duty's, 0.2 % of a period, written in seconds.
    EXPECT_NEAR(*m.positive_width_s, c.duty / c.hz, 0.002 / c.hz);
    EXPECT_NEAR(*m.negative_width_s, (1 - c.duty) / c.hz, 0.002 / c.hz);
    // A straight edge's 10 % and 90 % fall between samples, one of them
    // maybe on the flat beside the edge: within half a sample.
    EXPECT_NEAR(*m.rise_s, 0.8 * c.ramp, 0.5 / c.rate);
    EXPECT_NEAR(*m.fall_s, 0.8 * c.ramp, 0.5 / c.rate);
    EXPECT_NEAR(*m.top, c.top, 1e-4);
    EXPECT_NEAR(*m.base, c.base, 1e-4);
    // Twice the limit of a single level, since the errors of top and base can add up.
    EXPECT_NEAR(*m.amplitude, c.top - c.base, 2e-4);
    // Overshoot is a share of the amplitude: the peak of 0.52 stands 0.12 above the top of 0.4,
    // and 0.12 / 0.8 is 15 %.
    EXPECT_NEAR(*m.overshoot_percent, c.overshoot_percent, 0.05);
  }
}

// A square through one pole of time constant tau: each edge approaches its
// level as 1 - exp(-t / tau), so 10 % to 90 % lasts tau ln 9 = 2.1972 tau.
Signal low_passed_square(double hz, double tau, double amplitude) {
  return [=](double t) {
    const double half = 0.5 / hz;
    // Each half period starts at -settled and must end at +settled. Solving settled = amplitude -
    // (amplitude + settled) exp(-half / tau) gives this tanh. In the cases below half / (2 tau) is
    // 10 or more, so settled is practically the amplitude.
    const double settled = amplitude * std::tanh(half / (2 * tau));  // the periodic steady state's level
    const double u = std::fmod(t + 10 * half, 2 * half);
    const double since = std::fmod(u, half);
    const double sign = u < half ? 1 : -1;
    // At since = 0 this is -sign * settled, the level the half period before ended on, so the
    // signal has no jump.
    return sign * (amplitude - (amplitude + settled) * std::exp(-since / tau));
  };
}

TEST(MeasurePulses, OnePoleEdgesRiseInTwoPointTwoTimeConstants) {
  struct Case {
    double rate, hz, tau;
  };
  // The time constants are 3.8 to 4.8 samples long, so an edge's 10 % to 90 % covers about 8 to 11
  // samples at each rate.
  const Case cases[] = {{8000, 50, 500e-6}, {48000, 250, 100e-6}, {96000, 400, 50e-6}, {192000, 1000, 20e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    for (double noise_amplitude : {0.0, 0.002}) {
      Signal clean = low_passed_square(c.hz, c.tau, 0.5);
      // A new generator for each run, so no run depends on how many values the one before drew.
      TestNoise noise;
      // Captures by reference; clean and noise live to the end of this pass, and the signal is
      // used only within it.
      Signal signal = [&](double t) { return clean(t) + noise_amplitude * noise.near_gaussian(); };
      const std::vector<float> s = sampled(signal, c.rate, 4.5 / c.hz);
      const PulseMeasurements m = measure_pulses(s.data(), static_cast<int32_t>(s.size()), c.rate);
      ASSERT_TRUE(m.rise_s && m.fall_s);
      // Within 5 %, with or without the noise, whose deviation is 0.2 % of the step.
      EXPECT_NEAR(*m.rise_s, 2.1972 * c.tau, 0.05 * 2.1972 * c.tau);
      EXPECT_NEAR(*m.fall_s, 2.1972 * c.tau, 0.05 * 2.1972 * c.tau);
      EXPECT_NEAR(*m.duty_percent, 50, 0.2);
      EXPECT_NEAR(*m.top, 0.5, 0.003);
    }
  }
}

TEST(MeasurePulses, ClippedAndNoisySignalsKeepTheirLevelsAndDuty) {
  const double rate = 48000;
  // A sine of 3 clipped at +-0.8: flat top and base at the clip level.
  const std::vector<float> clipped = sampled(
      [](double t) { return std::clamp(3 * std::sin(2 * kPi * 300 * t + 0.2), -0.8, 0.8); }, rate, 0.02);
  // The sine passes 0.8 at asin(0.8 / 3) = 0.27 rad, so about five sixths of the samples lie
  // exactly on a clip level. That is why the levels can be held to 1e-6 here.
  const PulseMeasurements c = measure_pulses(clipped.data(), static_cast<int32_t>(clipped.size()), rate);
  ASSERT_TRUE(c.top && c.duty_percent);
  EXPECT_NEAR(*c.top, 0.8, 1e-6);
  EXPECT_NEAR(*c.base, -0.8, 1e-6);
  EXPECT_NEAR(*c.overshoot_percent, 0, 1e-4);
  EXPECT_NEAR(*c.duty_percent, 50, 0.2);
  EXPECT_NEAR(*c.frequency_hz, 300, 0.05);

  // Noise of 3 % of the step (standard deviation) on a 25 % pulse: the
  // histogram's levels stay on the flat parts, where the extremes move by
  // four times the noise.
  const Signal pulse = pulses(250, 0.25, 0.2e-3, -0.5, 0.5);
  TestNoise noise;
  const std::vector<float> noisy =
      sampled([&](double t) { return pulse(t) + 0.03 * noise.near_gaussian(); }, rate, 0.0202);
  const PulseMeasurements n = measure_pulses(noisy.data(), static_cast<int32_t>(noisy.size()), rate);
  ASSERT_TRUE(n.top && n.duty_percent);
  // A sixth of the noise's deviation of 0.03; taking the largest sample as the top would miss this
  // by far.
  EXPECT_NEAR(*n.top, 0.5, 0.005);
  EXPECT_NEAR(*n.base, -0.5, 0.005);
  EXPECT_NEAR(*n.duty_percent, 25, 0.5);
  EXPECT_NEAR(*n.frequency_hz, 250, 0.5);
}

TEST(MeasurePulses, WhatCannotBeMeasuredIsNone) {
  const double rate = 48000;
  struct Case {
    const char* what;
    Signal signal;
    double seconds;
    bool levels, rise, fall, positive_width, period;
  };
  // Levels need only one sample, so even a constant has them. A rise or fall needs its edge, a
  // width needs a rising and a falling one, and a period needs a repeat, which no case here has.
  // The slow sine covers 0.2 of a period and so ends before its peak, yet still counts as an edge.
  const Case cases[] = {
      {"silence", [](double) { return 0.0; }, 0.01, true, false, false, false, false},
      {"a DC level", [](double) { return 0.4; }, 0.01, true, false, false, false, false},
      {"one step up", [](double t) { return t < 0.004 ? -0.5 : 0.5; }, 0.01, true, true, false, false, false},
      {"one pulse", [](double t) { return t > 0.002 && t < 0.005 ? 0.5 : -0.5; }, 0.01, true, true, true,
       true, false},
      {"a fifth of a period of a sine: one slow edge", [](double t) { return std::sin(2 * kPi * 20 * t); },
       0.01, true, true, false, false, false},
      {"nothing", [](double) { return 0.0; }, 0, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For the case of zero seconds this is empty, and measure_pulses gets a count of 0.
    const std::vector<float> s = sampled(c.signal, rate, c.seconds);
    const PulseMeasurements m = measure_pulses(s.data(), static_cast<int32_t>(s.size()), rate);
    EXPECT_EQ(m.top.has_value(), c.levels);
    EXPECT_EQ(m.rise_s.has_value(), c.rise);
    EXPECT_EQ(m.fall_s.has_value(), c.fall);
    EXPECT_EQ(m.positive_width_s.has_value(), c.positive_width);
    EXPECT_EQ(m.period_s.has_value(), c.period);
    EXPECT_EQ(m.frequency_hz.has_value(), c.period);
    // Duty is the width over the period, so the single pulse has a width but no duty.
    EXPECT_EQ(m.duty_percent.has_value(), c.period && c.positive_width);
    // Overshoot is a share of the amplitude and has no meaning when that is zero, as for silence
    // and the DC level.
    if (m.amplitude && *m.amplitude == 0) {
      EXPECT_FALSE(m.overshoot_percent);
    }
  }
}

TEST(DelayAndPhase, SecondTraceAfterTheFirst) {
  struct Case {
    const char* what;
    Signal first, second;
    double rate, seconds;
    double delay_s, phase;
  };
  // Positive degrees put the sine later. The offset moves the whole wave, so edges have to be
  // found at its own middle and not at zero.
  const auto sine = [](double hz, double amplitude, double degrees, double offset = 0) -> Signal {
    return [=](double t) { return offset + amplitude * std::sin(2 * kPi * hz * t - degrees * kPi / 180); };
  };
  // The delay runs from a rising edge of the first trace to the next one of the second, so the
  // phase goes from 0 up to 360: 45 degrees ahead reads as 315, or 875 µs of a 1 ms period. The
  // pulse trains start at 0.37 and 0.67 ms, and 0.3 ms of 4 ms is 27 degrees; their duties and
  // levels differ and must not matter.
  const Case cases[] = {
      {"1 kHz, C2 45 degrees behind", sine(1000, 0.5, 0), sine(1000, 0.5, 45), 48000, 0.01, 125e-6, 45},
      {"1 kHz, C2 45 degrees ahead: its next edge", sine(1000, 0.5, 0), sine(1000, 0.5, -45), 48000, 0.01,
       875e-6, 315},
      {"100 Hz, 90 degrees, other amplitudes and offsets", sine(100, 0.8, 0, 0.1), sine(100, 0.05, 90, -0.2),
       8000, 0.1, 2.5e-3, 90},
      {"5 kHz at 192000/s, 170 degrees", sine(5000, 0.3, 10), sine(5000, 0.3, 180), 192000, 0.002,
       170.0 / 360 / 5000, 170},
      {"pulses 0.3 ms apart", pulses(250, 0.25, 0.1e-3, -0.5, 0.5),
       pulses(250, 0.5, 0.1e-3, 0, 0.3, 0, 0.67e-3), 96000, 0.02, 0.3e-3, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> a = sampled(c.first, c.rate, c.seconds);
    const std::vector<float> b = sampled(c.second, c.rate, c.seconds);
    const DelayPhase d = delay_and_phase(a.data(), b.data(), static_cast<int32_t>(a.size()), c.rate);
    ASSERT_TRUE(d.delay_s && d.phase_degrees);
    EXPECT_NEAR(*d.phase_degrees, c.phase, 0.5);
    // Half a degree in seconds, the same limit as the phase's. At 1 kHz that is 1.4 µs, while a
    // sample at 48000/s lasts 20.8 µs.
    EXPECT_NEAR(*d.delay_s, c.delay_s, c.delay_s * 0.5 / c.phase);
  }
}

TEST(DelayAndPhase, EqualNoisyTracesReadNearZeroNotHalfWayAround) {
  // Noise puts some of C2's edges a hair before C1's: those pair with the
  // next edge, a period later, and must not average with the others to 180.
  const double rate = 48000;
  const std::vector<float> a =
      sampled([](double t) { return 0.5 * std::sin(2 * kPi * 440 * t); }, rate, 0.05);
  std::vector<float> b = a;
  TestNoise noise;
  for (float& v : b) v += static_cast<float>(0.005 * noise.near_gaussian());
  const DelayPhase d = delay_and_phase(a.data(), b.data(), static_cast<int32_t>(a.size()), rate);
  ASSERT_TRUE(d.phase_degrees);
  // The distance from zero round the circle, so 359.8 counts as 0.2 degrees off.
  EXPECT_LT(std::min(*d.phase_degrees, 360 - *d.phase_degrees), 1.0) << *d.phase_degrees;
}

TEST(DelayAndPhase, NoneWithoutEdgesOrPeriod) {
  const double rate = 48000;
  const std::vector<float> sine = sampled([](double t) { return std::sin(2 * kPi * 1000 * t); }, rate, 0.01);
  // As long as the sine, because one count is passed for both traces.
  const std::vector<float> silence(sine.size(), 0.0f);
  const std::vector<float> step = sampled([](double t) { return t < 0.003 ? -0.5 : 0.5; }, rate, 0.01);
  const int32_t n = static_cast<int32_t>(sine.size());
  const DelayPhase quiet = delay_and_phase(sine.data(), silence.data(), n, rate);
  EXPECT_FALSE(quiet.delay_s || quiet.phase_degrees);
  // The other way round: neither trace may lack edges.
  const DelayPhase reversed = delay_and_phase(silence.data(), sine.data(), n, rate);
  EXPECT_FALSE(reversed.delay_s || reversed.phase_degrees);
  // One edge of C1: a delay to C2's next edge, but no period for a phase.
  const DelayPhase once = delay_and_phase(step.data(), sine.data(), n, rate);
  ASSERT_TRUE(once.delay_s);
  EXPECT_FALSE(once.phase_degrees);
  // The step crosses its middle between samples 143 and 144, and the sine starts a new period at
  // sample 144, so the two edges are less than a sample apart.
  EXPECT_NEAR(*once.delay_s, 0, 1 / rate);
}

TEST(LevelsOverPeriods, SymmetricSignalsReadNoMeanOnAnyScreen) {
  struct Case {
    const char* what;
    Signal signal;
    double rate, hz, mean, rms;
  };
  // The expected RMS values follow from the shapes: a square's is its level, a sine's its peak
  // over sqrt(2), a triangle's its peak over sqrt(3). An offset adds in squares: 0.2² + 0.3² / 2 =
  // 0.04 + 0.045. The triangle peaks at 0.4 pi / 2, since asin reaches pi / 2.
  const Case cases[] = {
      {"+-0.9 square at 250 Hz", [](double t) { return std::fmod(t * 250, 1.0) < 0.5 ? 0.9 : -0.9; }, 48000,
       250, 0, 0.9},
      {"0.5 sine at 440 Hz", [](double t) { return 0.5 * std::sin(2 * kPi * 440 * t + 1); }, 44100, 440, 0,
       0.5 / std::sqrt(2)},
      {"0.3 sine at 1 kHz on 0.2 V", [](double t) { return 0.2 + 0.3 * std::sin(2 * kPi * 1000 * t); }, 8000,
       1000, 0.2, std::sqrt(0.04 + 0.045)},
      {"triangle at 3 kHz, 192000/s", [](double t) { return 0.4 * std::asin(std::sin(2 * kPi * 3000 * t)); },
       192000, 3000, 0, 0.4 * kPi / 2 / std::sqrt(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In samples, as levels_over_periods takes it. It need not be whole: 44100 / 440 is 100.2.
    const double period = c.rate / c.hz;
    // Screens of 1.3 to 7.9 periods, each starting at another phase.
    for (double periods = 1.3; periods < 8; periods += 0.6) {
      const double start = periods * 0.37 / c.hz;
      const std::vector<float> s =
          sampled([&](double t) { return c.signal(t + start); }, c.rate, periods / c.hz);
      const std::optional<PeriodLevels> l =
          levels_over_periods(s.data(), static_cast<int32_t>(s.size()), period);
      ASSERT_TRUE(l);
      EXPECT_TRUE(l->whole_periods);
      // The mean over the full screen would fail this. With 1.3 periods the square starts at 0.48
      // of a period, and the 0.3 left over is nearly all low, which pulls that mean down to -0.18.
      EXPECT_NEAR(l->levels.mean, c.mean, 0.01 * 0.5) << periods;
      EXPECT_NEAR(l->levels.rms, c.rms, 0.01 * c.rms) << periods;
      const std::optional<Levels> screen = levels_of(s.data(), static_cast<int32_t>(s.size()));
      // Only mean and RMS are limited to whole periods; the extremes still come from the whole
      // screen.
      EXPECT_EQ(l->levels.min, screen->min);
      EXPECT_EQ(l->levels.max, screen->max);
    }
  }
}

TEST(LevelsOverPeriods, OverTheScreenWithoutAWholePeriod) {
  const double rate = 48000;
  // 0.73 of a 100 Hz period: 350 samples, where a period needs 480.
  const std::vector<float> s =
      sampled([](double t) { return 0.5 * std::sin(2 * kPi * 100 * t); }, rate, 0.0073);
  const int32_t n = static_cast<int32_t>(s.size());
  const std::optional<Levels> screen = levels_of(s.data(), n);
  // No period, one longer than the screen, zero and NaN must all fall back to the levels of the
  // whole screen.
  for (std::optional<double> period : {std::optional<double>(), std::optional<double>(480.0),
                                       std::optional<double>(0.0), std::optional<double>(NAN)}) {
    const std::optional<PeriodLevels> l = levels_over_periods(s.data(), n, period);
    ASSERT_TRUE(l);
    EXPECT_FALSE(l->whole_periods);
    EXPECT_DOUBLE_EQ(l->levels.mean, screen->mean);
    EXPECT_DOUBLE_EQ(l->levels.rms, screen->rms);
  }
  // Without samples there is nothing to fall back to, so the result itself is empty.
  EXPECT_FALSE(levels_over_periods(s.data(), 0, 480.0));
}

}  // namespace
