// The measuring functions of the read-out, over synthesized signals, without
// GTK.
#include "signal/measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "signal/ring_cell.h"
#include "signal/test_noise.h"

namespace {

// Checks frequency, level, copying, formatting and read-out timing code against signals whose
// right answers are known beforehand. A Signal is a function of time; Ring samples it backwards
// from a write index into ring cells, and a RingTrace over one or two rings is what the measuring
// functions read. The level tests on plain arrays sample forwards from time 0 instead. Expected
// values follow from the signal's own parameters, so a changed signal needs its expected numbers
// changed with it.
constexpr double kPi = 3.14159265358979323846;

using Signal = std::function<double(double t)>;  // value at time t seconds

// The parameters are captured by value, so the returned signal stays usable after this call ends.
// The default phase keeps the sine off its mean at time 0; cases that need crossings or peaks on
// exact samples pass 0 instead.
Signal sine(double hz, double amplitude, double offset = 0, double phase = 0.3) {
  return [=](double t) { return offset + amplitude * std::sin(2 * kPi * hz * t + phase); };
}
Signal square(double hz, double amplitude) {
  return [=](double t) { return t * hz - std::floor(t * hz) < 0.5 ? amplitude : -amplitude; };
}
Signal constant(double v) {
  return [=](double) { return v; };
}

using Noise = TestNoise;

// A ring whose newest sample sits just before `end`: the cell k samples
// before `end` holds the signal at time -k / rate.
class Ring {
 public:
  Ring() : cells_(new RingCell[kRingSize]) {}
  // Every cell is written once, since k runs through the whole ring. With end = 3, k = 1 lands in
  // cell 2 and k = 4 wraps to cell 131071; the last k lands on `end` itself, which therefore holds
  // the oldest sample.
  void play(const Signal& s, double rate, int32_t end) {
    for (int32_t k = 1; k <= kRingSize; ++k)
      ring_set(cells_.get(), sub17bit(end, k), static_cast<float>(s(-k / rate)));
  }
  // Lays noise over the signal `under`, or over silence by default. `rate` only sets the times at
  // which `under` is sampled; the noise itself advances by one value per cell, from the newest to
  // the oldest.
  void play_noise(double amplitude, int32_t end, const Signal& under = constant(0), double rate = 48000) {
    Noise noise;
    for (int32_t k = 1; k <= kRingSize; ++k)
      ring_set(cells_.get(), sub17bit(end, k),
               static_cast<float>(under(-k / rate) + amplitude * noise.next()));
  }
  const RingCell* get() const { return cells_.get(); }
  // A view of this ring as a single channel: no second ring and no math function. It only borrows
  // the cells, so the Ring must outlive it.
  RingTrace alone() const { return RingTrace{get(), nullptr, std::nullopt}; }

 private:
  std::unique_ptr<RingCell[]> cells_;
};

// One signal and the reading expected of it. The cases are filled in by position, so the order of
// the fields matters.
struct FrequencyCase {
  const char* what;
  Signal signal;
  double rate;
  int32_t end;  // write index; small values make the window wrap
  double hz;    // 0: no value
};

TEST(CrossingFrequency, SteadySignalsReadWithinATenthOfAPercent) {
  // The 440 Hz square has 109.09 samples a period, but its edges fall on whole samples, so single
  // periods last 109 or 110. One of 110 alone would read 436.4 Hz, far outside the 0.44 Hz
  // allowed; the reading has to rest on many periods.
  const FrequencyCase cases[] = {
      {"1 kHz sine at 48000/s", sine(1000, 0.5), 48000, 70000, 1000},
      {"250 Hz sine at 192000/s", sine(250, 0.5), 192000, 70000, 250},
      {"20 Hz needs more than half the ring at 192000/s", sine(20, 0.5), 192000, 70000, 20},
      {"5 kHz sine, under ten samples a period", sine(5000, 0.2), 48000, 70000, 5000},
      {"quiet 440 Hz sine", sine(440, 0.002), 44100, 70000, 440},
      {"440 Hz square, edges on whole samples", square(440, 0.3), 48000, 70000, 440},
      {"sine on a DC offset that never crosses zero", sine(1000, 0.2, 0.3), 48000, 70000, 1000},
      {"window wrapping past the ring's end", sine(1000, 0.5), 48000, 1000, 1000},
      {"long window wrapping", sine(20, 0.5), 192000, 3, 20},
  };
  for (const FrequencyCase& c : cases) {
    Ring r;
    r.play(c.signal, c.rate, c.end);
    const std::optional<double> hz = crossing_frequency(r.alone(), c.end, c.rate);
    // The value is dereferenced below, so a missing one must end the test here; the cases after it
    // are then not run.
    ASSERT_TRUE(hz.has_value()) << c.what;
    EXPECT_NEAR(*hz, c.hz, c.hz * 0.001) << c.what;
  }
}

// Both signals are copied into the result, so temporaries can be passed in.
Signal sum(Signal a, Signal b) {
  return [=](double t) { return a(t) + b(t); };
}
// High for a tenth of each period, zero otherwise.
Signal pulses(double hz, double amplitude) {
  return [=](double t) { return t * hz - std::floor(t * hz) < 0.1 ? amplitude : 0.0; };
}
// A carrier whose amplitude swings by half around `amplitude` at `envelope_hz`.
Signal modulated(double carrier_hz, double envelope_hz, double amplitude) {
  // With amplitude 0.4 the peaks swing between 0.2 and 0.6. The whole signal repeats with the
  // envelope only because the carrier is a whole multiple of it in the cases used, such as 1000 /
  // 125 = 8 cycles.
  return [=](double t) {
    return amplitude * (1 + 0.5 * std::cos(2 * kPi * envelope_hz * t)) *
           std::sin(2 * kPi * carrier_hz * t + 0.3);
  };
}

// Signals that cross their mean more than once a period, evenly or not: the
// reading is the repeat period, not the spacing of the crossings.
TEST(CrossingFrequency, SignalsCrossingTheirMeanSeveralTimesAPeriodReadTheirRepeat) {
  std::vector<FrequencyCase> cases;
  // The repeat is the greatest common divisor of the two frequencies: 750 and 500 Hz fit three and
  // two whole cycles into 4 ms, which makes 250 Hz, a frequency neither tone has.
  const struct {
    double fast, slow, repeat;
  } tones[] = {
      {500, 250, 250},   // ratio 2
      {750, 250, 250},   // ratio 3
      {1000, 250, 250},  // ratio 4: two crossings a period, evenly spaced, at phase 0
      {750, 500, 250},   // 3:2
  };
  // Four tone pairs, four phases and two rates make 32 cases. The phase moves the crossings within
  // the period and can change how many there are, but never the repeat.
  for (const auto& tone : tones)
    for (double phase : {0.0, 0.7, kPi / 2, 2.5})
      for (double rate : {48000.0, 192000.0})
        cases.push_back({"two tones of equal amplitude",
                         sum(sine(tone.fast, 0.25, 0, 0), sine(tone.slow, 0.25, 0, phase)), rate, 70000,
                         tone.repeat});
  // The weak tone barely shifts the crossings of the 1 kHz one, yet the signal repeats only every
  // fourth cycle, so 1000 Hz would be a wrong reading here.
  cases.push_back(
      {"a tone a tenth of the other", sum(sine(1000, 0.4), sine(250, 0.04, 0, 1.0)), 192000, 70000, 250});
  cases.push_back(
      {"square and its third harmonic", sum(square(250, 0.3), sine(750, 0.2, 0, 0)), 48000, 70000, 250});
  cases.push_back({"strong third harmonic: three crossings a period",
                   sum(sine(250, 0.2, 0, 0), sine(750, 0.3, 0, 0)), 192000, 70000, 250});
  // High for 48 of 480 samples, so the mean is 0.05 and the signal never goes below zero:
  // crossings have to be taken about the mean. They are unevenly spaced, 1 ms and 9 ms apart.
  cases.push_back({"pulse train, a tenth high", pulses(100, 0.5), 48000, 70000, 100});
  cases.push_back({"pulse train at 192000/s", pulses(440, 0.5), 192000, 70000, 440});
  cases.push_back({"carrier with an envelope of an eighth of its frequency", modulated(1000, 125, 0.4), 48000,
                   70000, 125});
  cases.push_back({"the same at 192000/s", modulated(1000, 125, 0.4), 192000, 3, 125});
  cases.push_back({"envelope of a tenth", modulated(2000, 200, 0.4), 48000, 70000, 200});
  for (const FrequencyCase& c : cases) {
    Ring r;
    r.play(c.signal, c.rate, c.end);
    const std::optional<double> hz = crossing_frequency(r.alone(), c.end, c.rate);
    ASSERT_TRUE(hz.has_value()) << c.what << " at " << c.rate << ", " << c.hz << " Hz";
    EXPECT_NEAR(*hz, c.hz, c.hz * 0.001) << c.what << " at " << c.rate;
  }
}

// The demo signal: 1 kHz sine on C1, 250 Hz square on C2. Every math trace
// of the two repeats every 4 ms.
TEST(CrossingFrequency, MathTracesOfTwoFrequenciesReadTheirRepeat) {
  Ring c1, c2;
  c1.play(sine(1000, 0.5), 192000, 70000);
  c2.play(square(250, 0.3), 192000, 70000);
  for (MathFunction f : {MathFunction::c1_plus_c2, MathFunction::c1_minus_c2, MathFunction::c2_minus_c1}) {
    const std::optional<double> hz = crossing_frequency(RingTrace{c1.get(), c2.get(), f}, 70000, 192000);
    ASSERT_TRUE(hz.has_value()) << "math function " << static_cast<int>(f);
    EXPECT_NEAR(*hz, 250, 0.25) << "math function " << static_cast<int>(f);
  }
}

// Near its crossings the sine climbs only about 0.065 from one sample to the next, so noise scaled
// by 0.05 can push the trace back and forth over the mean. Counting such extra crossings would
// raise the reading.
TEST(CrossingFrequency, NoiseOnASineDoesNotCountTwice) {
  Ring r;
  r.play_noise(0.05, 70000, sine(1000, 0.5), 48000);
  const std::optional<double> hz = crossing_frequency(r.alone(), 70000, 48000);
  ASSERT_TRUE(hz.has_value());
  EXPECT_NEAR(*hz, 1000, 1);
}

TEST(CrossingFrequency, NoValueWhereThereIsNoFrequency) {
  // A period needs two crossings in the same direction. The step has a single one, and the pulse
  // rises 25 ms and falls 15 ms before the end without rising again.
  const FrequencyCase cases[] = {
      {"silence", constant(0), 48000, 70000, 0},
      {"a constant", constant(0.4), 48000, 70000, 0},
      {"a single step up", [](double t) { return t < -0.01 ? -0.5 : 0.5; }, 48000, 70000, 0},
      {"one rising crossing, then a falling one",
       [](double t) { return std::fabs(t + 0.02) < 0.005 ? 0.5 : -0.5; }, 48000, 70000, 0},
      {"no rate", sine(1000, 0.5), 0, 70000, 0},
  };
  for (const FrequencyCase& c : cases) {
    Ring r;
    // For the case without a rate the ring is still filled at 48000/s, as dividing by 0 would give
    // infinite times and no usable sine. Only the measuring call sees the rate 0.
    r.play(c.signal, c.rate > 0 ? c.rate : 48000, c.end);
    EXPECT_FALSE(crossing_frequency(r.alone(), c.end, c.rate).has_value()) << c.what;
  }
  Ring noise;
  noise.play_noise(0.5, 70000);
  EXPECT_FALSE(crossing_frequency(noise.alone(), 70000, 48000).has_value()) << "noise alone";
  // A window too short for one period of 20 Hz.
  Ring slow;
  slow.play(sine(20, 0.5), 192000, 70000);
  // One period takes 192000 / 20 = 9600 samples, more than twice this window. The same signal must
  // read 20 Hz in the steady cases, where no such limit is passed.
  EXPECT_FALSE(crossing_frequency(slow.alone(), 70000, 192000, 4096).has_value()) << "20 Hz in 4096 samples";
}

TEST(CrossingFrequency, MathTraceIsMeasuredSampleBySample) {
  Ring c1, c2;
  c1.play(sine(1000, 0.5), 48000, 70000);
  c2.play(sine(1000, 0.5, 0, 0.3 + kPi), 48000, 70000);  // the same sine upside down
  // C1-C2 is a 1 kHz sine of twice the amplitude; C1+C2 cancels to (almost) nothing.
  const std::optional<double> difference =
      crossing_frequency(RingTrace{c1.get(), c2.get(), MathFunction::c1_minus_c2}, 70000, 48000);
  ASSERT_TRUE(difference.has_value());
  EXPECT_NEAR(*difference, 1000, 1);
  // C1 keeps its 1 kHz sine, so a reading of 250 Hz shows that "- C2" takes nothing from C1.
  c2.play(sine(250, 0.25), 48000, 70000);
  const std::optional<double> minus_c2 =
      crossing_frequency(RingTrace{c1.get(), c2.get(), MathFunction::minus_c2}, 70000, 48000);
  ASSERT_TRUE(minus_c2.has_value());
  EXPECT_NEAR(*minus_c2, 250, 0.25);
}

TEST(CopyTrace, WrapsAtTheRingsEndAndAppliesTheMathFunction) {
  Ring c1, c2;
  for (int32_t i = 0; i < kRingSize; ++i) {
    // The cells are set by index, not by time, so that each C1 sample names the cell it came from.
    // Casting const away is allowed because Ring allocated the cells as non-const.
    ring_set(const_cast<RingCell*>(c1.get()), i, static_cast<float>(i));
    ring_set(const_cast<RingCell*>(c2.get()), i, 0.5f);
  }
  float out[6];
  copy_trace(c1.alone(), kRingSize - 3, 6, out);
  // Whole numbers up to 2^24 are exact in a float, so cell indices can be compared with ==.
  const float expected[6] = {131069, 131070, 131071, 0, 1, 2};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  copy_trace(RingTrace{c1.get(), c2.get(), MathFunction::minus_c1}, 0, 2,
             out);  // "- C1": a zero sample becomes -0
  EXPECT_TRUE(std::signbit(out[0]));
  EXPECT_EQ(out[1], -1.0f);
  copy_trace(RingTrace{c1.get(), c2.get(), MathFunction::c2_minus_c1}, 2, 1, out);  // "C2-C1"
  EXPECT_EQ(out[0], -1.5f);

  // All of a picture's traces in one pass, in pieces across the ring's end:
  // the same copies as one by one, and their levels.
  std::vector<float> alone(5000);
  for (int f = 0; f < kMathFunctionCount; ++f) {
    std::vector<float> t1(5000), t2(5000), tf(5000), math(5000);
    // A null entry asks for no copy of that trace and must yield no levels either. At odd f C2 is
    // left out, yet C1-C2 (f = 1) still needs C2's cells for the math trace.
    float* const wanted[3] = {t1.data(), f % 2 ? nullptr : t2.data(), tf.data()};
    std::optional<Levels> levels[3];
    copy_traces(c1.get(), c2.get(), math_function_at(f), kRingSize - 2500, 5000, wanted, levels);
    copy_trace(RingTrace{c1.get(), c2.get(), math_function_at(f)}, kRingSize - 2500, 5000, math.data());
    copy_trace(c1.alone(), kRingSize - 2500, 5000, alone.data());
    EXPECT_TRUE(std::equal(t1.begin(), t1.end(), alone.begin())) << f;
    EXPECT_EQ(tf, math) << f;
    EXPECT_EQ(levels[1].has_value(), f % 2 == 0) << f;
    ASSERT_TRUE(levels[2].has_value());
    EXPECT_EQ(levels[2]->max, levels_of(math.data(), 5000)->max) << f;
    // The maximum is one of the samples and must match exactly; the rms comes from a sum, whose
    // rounding may differ with the order of adding, so it gets a tolerance relative to its size.
    EXPECT_NEAR(levels[2]->rms, levels_of(math.data(), 5000)->rms, 1e-9 * levels[2]->rms) << f;
    // The same levels straight from the cells, nothing copied.
    const bool on[3] = {true, wanted[1] != nullptr, true};
    std::optional<Levels> straight[3];
    trace_levels(c1.get(), c2.get(), math_function_at(f), kRingSize - 2500, 5000, on, straight);
    for (int t = 0; t < 3; ++t) {
      ASSERT_EQ(straight[t].has_value(), levels[t].has_value()) << f << " trace " << t;
      if (!straight[t]) continue;
      // Unlike the comparison with levels_of, these are exact, mean and rms included. A change to
      // how copy_traces or trace_levels adds up its samples has to keep both results identical to
      // the last bit.
      EXPECT_EQ(straight[t]->min, levels[t]->min) << f << " trace " << t;
      EXPECT_EQ(straight[t]->max, levels[t]->max) << f << " trace " << t;
      EXPECT_EQ(straight[t]->mean, levels[t]->mean) << f << " trace " << t;
      EXPECT_EQ(straight[t]->rms, levels[t]->rms) << f << " trace " << t;
    }
  }
  // Cells read two at a time: a run that starts or ends between two pairs
  // still gets every cell once, in order.
  for (int32_t start : {kRingSize - 7, kRingSize - 6, 0, 1}) {
    for (int32_t count : {0, 1, 2, 5, 12}) {
      // One element more than asked for serves as a guard. No cell of C1 holds -1, so a changed
      // guard means a write past the end, also for a count of 0.
      std::vector<float> got(count + 1, -1.0f);
      copy_trace(c1.alone(), start, count, got.data());
      for (int32_t i = 0; i < count; ++i)
        ASSERT_EQ(got[i], static_cast<float>(add17bit(start, i))) << start << " + " << i;
      EXPECT_EQ(got[count], -1.0f) << "written past the end from " << start << ", " << count;
    }
  }
}

struct LevelsCase {
  const char* what;
  Signal signal;
  int count;
  double peak_to_peak, rms, mean;
};

TEST(Levels, PeakToPeakRmsAndMeanToFloatPrecision) {
  // The rms of a pure sine is its amplitude over the square root of 2, here about 0.354. With an
  // offset the squares add: 0.1 and amplitude 0.25 give sqrt(0.01 + 0.03125), about 0.203.
  const double half_root = 0.5 / std::sqrt(2.0);
  const LevelsCase cases[] = {
      // 48 samples a period, 20 whole periods, peaks on samples.
      {"sine 0.5", sine(1000, 0.5, 0, 0), 960, 1.0, half_root, 0},
      {"sine 0.25 on 0.1", sine(1000, 0.25, 0.1, 0), 960, 0.5, std::sqrt(0.01 + 0.25 * 0.25 / 2), 0.1},
      {"square 0.3", square(500, 0.3), 960, 0.6, 0.3, 0},
      {"constant -0.2", constant(-0.2), 1000, 0, 0.2, -0.2},
      {"silence", constant(0), 96000, 0, 0, 0},
      {"one sample", constant(0.7), 1, 0, 0.7, 0.7},
  };
  for (const LevelsCase& c : cases) {
    std::vector<float> s(c.count);
    for (int i = 0; i < c.count; ++i) s[i] = static_cast<float>(c.signal(i / 48000.0));
    const std::optional<Levels> l = levels_of(s.data(), c.count);
    ASSERT_TRUE(l.has_value()) << c.what;
    EXPECT_NEAR(l->peak_to_peak(), c.peak_to_peak, 1e-6) << c.what;
    EXPECT_NEAR(l->rms, c.rms, 1e-6) << c.what;
    EXPECT_NEAR(l->mean, c.mean, 1e-6) << c.what;
  }
  // An empty window has no levels, rather than levels of zero, which is what silence reads.
  EXPECT_FALSE(levels_of(nullptr, 0).has_value());
}

TEST(Levels, LongWindowKeepsItsPrecision) {
  // 131072 samples of 0.1 plus a tiny ripple: a float sum would drift.
  std::vector<float> s(kRingSize);
  // The ripple cancels in pairs, leaving a mean of 0.1. The sum reaches about 13107, where floats
  // lie about 0.001 apart, so each 0.1 added to a float sum would be rounded noticeably.
  for (int i = 0; i < kRingSize; ++i) s[i] = 0.1f + ((i % 2) ? 1e-4f : -1e-4f);
  const std::optional<Levels> l = levels_of(s.data(), kRingSize);
  ASSERT_TRUE(l.has_value());
  EXPECT_NEAR(l->mean, 0.1, 1e-7);
  EXPECT_NEAR(l->peak_to_peak(), 2e-4, 1e-7);
}

TEST(Format, FrequencyWithFourDigitsAndItsUnit) {
  // The unit has to be chosen after rounding: 999.96 becomes 1000.0 at four digits and moves on to
  // kHz, while 999.94 stays at 999.9 Hz. Below 1 Hz the decimals stop at three. A missing value
  // and a NaN share one placeholder.
  const struct {
    std::optional<double> hz;
    const char* dot;
    const char* comma;
  } cases[] = {
      {1000, "1.000 kHz", "1,000 kHz"},
      {250, "250.0 Hz", "250,0 Hz"},
      {999.96, "1.000 kHz", "1,000 kHz"},
      {999.94, "999.9 Hz", "999,9 Hz"},
      {19990, "19.99 kHz", "19,99 kHz"},
      {96000, "96.00 kHz", "96,00 kHz"},
      {150000, "150.0 kHz", "150,0 kHz"},
      {20, "20.00 Hz", "20,00 Hz"},
      {0.25, "0.250 Hz", "0,250 Hz"},
      {std::nullopt, "\xE2\x80\x94", "\xE2\x80\x94"},
      {std::nan(""), "\xE2\x80\x94", "\xE2\x80\x94"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_frequency(c.hz, "."), c.dot);
    EXPECT_EQ(format_frequency(c.hz, ","), c.comma);
  }
}

TEST(Format, VoltsWithThreeDigitsAndItsUnit) {
  // Rounding comes before the unit here too, so 0.9996 reads 1.00 V. Millivolts stop at two
  // decimals, which leaves 0.12 for 0.000123 V, and a negative value that rounds to zero loses its
  // minus sign.
  const struct {
    std::optional<double> volts;
    const char* text;
  } cases[] = {
      {3.0, "3.00 V"},      {1.0606602, "1.06 V"}, {6.0, "6.00 V"},
      {0.5, "500 mV"},      {0.9996, "1.00 V"},    {0.0123, "12.3 mV"},
      {0.00123, "1.23 mV"}, {0.000123, "0.12 mV"}, {0.0, "0.00 mV"},
      {-1e-9, "0.00 mV"},   {-0.0123, "-12.3 mV"}, {-1.5, "-1.50 V"},
      {12.34, "12.3 V"},    {150.2, "150 V"},      {std::nullopt, "\xE2\x80\x94"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_volts(c.volts, "."), c.text);
  EXPECT_EQ(format_volts(1.0606602, ","), "1,06 V");
  // The expected text is split in two because a hex escape takes in every hex digit that follows:
  // joined, the 3 would become part of the escape before it.
  EXPECT_EQ(format_volts(0.0123, "\xD9\xAB"),
            "12\xD9\xAB"
            "3 mV");  // a two-byte decimal sign
}

TEST(ReadoutClock, MeasuresAtMostFourTimesASecondAndWaitsHalfASecondForATrigger) {
  // The clock is given its times in microseconds, 1000 to the millisecond. It carries state from
  // call to call, so the order of the calls below is part of the test.
  constexpr int64_t ms = 1000;
  ReadoutClock clock;
  clock.started(0);
  EXPECT_FALSE(clock.waiting(499 * ms));
  EXPECT_TRUE(clock.waiting(500 * ms)) << "half a second without a trigger after Start";
  EXPECT_TRUE(clock.triggered(600 * ms)) << "the first picture is measured";
  EXPECT_FALSE(clock.waiting(600 * ms)) << "a triggered picture ends the wait";
  EXPECT_FALSE(clock.triggered(640 * ms));
  EXPECT_FALSE(clock.triggered(849 * ms));
  EXPECT_TRUE(clock.triggered(850 * ms)) << "250 ms after the last measurement";
  EXPECT_FALSE(clock.waiting(1349 * ms));
  // The wait now counts from the picture at 850 ms, not from Start: 850 + 500 = 1350, with the
  // limit itself included.
  EXPECT_TRUE(clock.waiting(1350 * ms));
  clock.started(5000 * ms);
  EXPECT_FALSE(clock.waiting(5400 * ms)) << "a new Start waits afresh";
  EXPECT_TRUE(clock.triggered(5400 * ms));
}

}  // namespace
