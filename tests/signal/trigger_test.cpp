// The trigger search over a ring, without GTK.
#include "signal/trigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

class Ring {
 public:
  Ring() : cells_(new RingCell[kRingSize]) { fill(0.0f); }
  void fill(float v) {
    for (int i = 0; i < kRingSize; ++i) ring_set(cells_.get(), i, v);
  }
  void set(int32_t i, float v) { ring_set(cells_.get(), i & kRingMask, v); }
  // The ring as the capture leaves it when it has written sample t of a
  // signal at ring index t (masked) for every t before `written`.
  void record(int64_t written, const std::function<float(int64_t)>& signal) {
    for (int64_t t = written - kRingSize; t < written; ++t)
      set(static_cast<int32_t>(t & kRingMask), signal(t));
  }
  const RingCell* get() const { return cells_.get(); }

 private:
  std::unique_ptr<RingCell[]> cells_;
};

struct Outcome {
  bool found;
  int32_t at;
};

Outcome search(const Ring& r, int32_t start, int k, TriggerSlope slope) {
  int32_t at = -1;
  bool found = find_trigger(r.get(), start, k, slope, &at);
  return {found, at};
}

TEST(TriggerSlopeDistance, FromSamplesPerPixel) {
  EXPECT_EQ(trigger_slope_distance(0.0f), 1);
  EXPECT_EQ(trigger_slope_distance(static_cast<float>(22 / 300.0)), 1);
  EXPECT_EQ(trigger_slope_distance(static_cast<float>(299 / 300.0)), 1);
  EXPECT_EQ(trigger_slope_distance(1.0f), 2);                             // N = 300
  EXPECT_EQ(trigger_slope_distance(static_cast<float>(441 / 300.0)), 2);  // 44100, 1ms/Div
  EXPECT_EQ(trigger_slope_distance(320.0f), 321);                         // 96000 samples
}

TEST(TriggerSearch, SignalsThatNeverTrigger) {
  Ring r;
  for (TriggerSlope slope : {TriggerSlope::rising, TriggerSlope::falling}) {
    r.fill(0.0f);  // all zero: inside the band but no slope
    EXPECT_FALSE(search(r, 5000, 1, slope).found);
    r.fill(0.01f);  // steady, inside the band (0.01f < 0.01), no slope
    EXPECT_FALSE(search(r, 5000, 2, slope).found);
    r.fill(-0.5f);
    EXPECT_FALSE(search(r, 5000, 1, slope).found);
  }
  // A slope without entering the band does not trigger either.
  for (int i = 0; i < kRingSize; ++i) r.set(i, 0.02f + (i % 2) * 0.5f);
  EXPECT_FALSE(search(r, 5000, 1, TriggerSlope::rising).found);
  // No slope chosen: nothing is accepted.
  r.fill(0.0f);
  r.set(5000, 0.005f);
  EXPECT_FALSE(search(r, 5000, 1, TriggerSlope::none).found);
}

TEST(TriggerSearch, BandIsStrictAndComparedInDouble) {
  struct Case {
    float candidate;
    bool accepted;
  } cases[] = {
      {0.01f, true},  // nearest float to 0.01 lies below 0.01 in double
      {std::nextafter(0.01f, 1.0f), false},
      {0.0f, true},
      {-0.009f, true},
      {-0.01f, true},
      {std::nextafter(-0.01f, -1.0f), false},
  };
  for (const Case& c : cases) {
    Ring r;
    r.fill(-0.5f);
    r.set(4000, c.candidate);  // the previous sample (-0.5) is lower: rising
    Outcome o = search(r, 4000, 1, TriggerSlope::rising);
    EXPECT_EQ(o.found, c.accepted) << c.candidate;
    if (o.found) {
      EXPECT_EQ(o.at, 4000);
    }
  }
}

TEST(TriggerSearch, FindsTheNewestCrossingBackwards) {
  Ring r;
  r.fill(0.5f);
  // Rising crossings at 9000 and 9500; falling at 9200. The window starts at 9600.
  r.set(8999, -0.2f);
  r.set(9000, 0.001f);
  r.set(9199, 0.2f);
  r.set(9200, 0.001f);
  r.set(9499, -0.2f);
  r.set(9500, 0.001f);
  EXPECT_EQ(search(r, 9600, 1, TriggerSlope::rising).at, 9500);
  EXPECT_EQ(search(r, 9499, 1, TriggerSlope::rising).at, 9000);
  EXPECT_EQ(search(r, 9600, 1, TriggerSlope::falling).at, 9200);
  // The newest window start itself a crossing.
  EXPECT_EQ(search(r, 9500, 1, TriggerSlope::rising).at, 9500);
}

TEST(TriggerSearch, SlopeDistanceLooksKBack) {
  Ring r;
  r.fill(0.5f);
  r.set(7000, -0.3f);
  r.set(7001, 0.005f);
  r.set(7002, 0.005f);  // equals its predecessor: rejected with k = 1
  EXPECT_EQ(search(r, 7002, 1, TriggerSlope::rising).at, 7001);
  EXPECT_EQ(search(r, 7002, 2, TriggerSlope::rising).at, 7002);  // 0.005 > -0.3
}

TEST(TriggerSearch, AtMost3000Candidates) {
  Ring r;
  r.fill(0.5f);
  r.set(20000 - 3000 - 1, -0.3f);
  r.set(20000 - 3000, 0.0f);  // the 3001st candidate
  EXPECT_FALSE(search(r, 20000, 1, TriggerSlope::rising).found);
  r.set(20000 - 3000, 0.5f);
  r.set(20000 - 2999 - 1, -0.3f);
  r.set(20000 - 2999, 0.0f);  // the 3000th
  EXPECT_EQ(search(r, 20000, 1, TriggerSlope::rising).at, 20000 - 2999);
}

TEST(TriggerSearch, WrapsBelowIndexZero) {
  Ring r;
  r.fill(0.5f);
  r.set(131060, -0.2f);
  r.set(131061, 0.0f);
  // Window start just after the index wrapped: candidates 2, 1, 0, 131071, ...
  EXPECT_EQ(search(r, 2, 1, TriggerSlope::rising).at, 131061);
  // The slope sample itself lies across the wrap.
  r.fill(0.5f);
  r.set(131071, -0.2f);
  r.set(0, 0.0f);
  EXPECT_EQ(search(r, 3, 1, TriggerSlope::rising).at, 0);
  r.set(131070, -0.2f);
  r.set(131071, 0.5f);
  EXPECT_EQ(search(r, 0, 2, TriggerSlope::rising).at, 0);
}

// ---- the settable trigger ----

constexpr double kPi = 3.14159265358979323846;

// A square of `period` samples between -0.5 and 0.5, rising at multiples of
// the period and falling half a period later: no sample comes near any
// level between the two.
float square(int64_t t, int64_t period) { return (t % period) < period / 2 ? 0.5f : -0.5f; }
// A sine of `period` samples around `offset`, half a sample early, so that
// it lies strictly above the offset from t = k * period on (rising) and
// strictly below it from k * period + period / 2 on (falling).
float sine(int64_t t, double period, double amplitude, double offset = 0) {
  return static_cast<float>(offset + amplitude * std::sin(2 * kPi * (static_cast<double>(t) + 0.5) / period));
}
// Noise evenly spread over +/-amplitude, the same for the same t.
float noise(int64_t t, double amplitude) {
  uint64_t x = static_cast<uint64_t>(t) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 32;
  return static_cast<float>(amplitude * (static_cast<double>(x % 20001) / 10000.0 - 1.0));
}

// The newest edge at or before sample `t` of edges every `period` samples
// from `first` on.
int64_t edge_at_or_before(int64_t t, int64_t period, int64_t first) {
  return first + ((t - first) / period) * period - ((t - first) % period < 0 ? period : 0);
}

TriggerSearch level_search(TriggerMode mode, TriggerSlope slope, float level, float hysteresis, int32_t pre) {
  TriggerSearch s;
  s.mode = mode;
  s.slope = slope;
  s.level = level;
  s.hysteresis = hysteresis;
  s.pre_samples = pre;
  return s;
}

TEST(LevelTrigger, TableOfSignals) {
  struct Case {
    const char* what;
    std::function<float(int64_t)> signal;
    TriggerSlope slope;
    float level;
    int64_t written;  // samples the capture has written
    int32_t n;        // samples across the screen
    int percent;      // trigger position
    bool found;
    int64_t period, first_edge;  // the trigger point expected: the newest such edge that fits
    bool zero_crossing_finds;    // what today's search makes of the same signal
  };
  const auto sq = [](int64_t t) { return square(t, 2000); };
  const auto offset_sine = [](int64_t t) { return sine(t, 480, 0.2, 0.3); };
  const Case cases[] = {
      {"square, rising at 0.3", sq, TriggerSlope::rising, 0.3f, 1010000, 480, 0, true, 2000, 0, false},
      {"square, falling at 0.3", sq, TriggerSlope::falling, 0.3f, 1010000, 480, 0, true, 2000, 1000, false},
      {"square, rising at -0.45", sq, TriggerSlope::rising, -0.45f, 1010000, 480, 0, true, 2000, 0, false},
      {"square, rising at 0.3, 10 %", sq, TriggerSlope::rising, 0.3f, 1010000, 480, 10, true, 2000, 0, false},
      {"square, rising at 0.3, 50 %", sq, TriggerSlope::rising, 0.3f, 1010000, 480, 50, true, 2000, 0, false},
      {"square, rising at 0.3, 90 %", sq, TriggerSlope::rising, 0.3f, 1010000, 480, 90, true, 2000, 0, false},
      {"square, wide screen, 90 %", sq, TriggerSlope::rising, 0.3f, 1010999, 24000, 90, true, 2000, 0, false},
      {"sine on 0.3 V, rising at 0.3", offset_sine, TriggerSlope::rising, 0.3f, 1000100, 480, 0, true, 480, 0,
       false},
      {"sine on 0.3 V, falling at 0.3", offset_sine, TriggerSlope::falling, 0.3f, 1000100, 480, 0, true, 480,
       240, false},
      {"sine on 0.3 V, above it", offset_sine, TriggerSlope::rising, 0.6f, 1000100, 480, 0, false, 0, 0,
       false},
      {"sine on 0.3 V, below it", offset_sine, TriggerSlope::rising, 0.0f, 1000100, 480, 0, false, 0, 0,
       false},
      {"sine on 0.3 V, falling below it", offset_sine, TriggerSlope::falling, 0.05f, 1000100, 480, 0, false,
       0, 0, false},
      {"sine round zero, rising at 0", [](int64_t t) { return sine(t, 480, 0.5); }, TriggerSlope::rising,
       0.0f, 1000100, 480, 0, true, 480, 0, true},
      {"ring wraps under the search", sq, TriggerSlope::rising, 0.3f, 8LL * kRingSize + 400, 480, 0, true,
       2000, 0, false},
      {"silence", [](int64_t) { return 0.0f; }, TriggerSlope::rising, 0.0f, 1000000, 480, 0, false, 0, 0,
       false},
  };
  const float h = trigger_hysteresis(1.0, 3.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ring r;
    r.record(c.written, c.signal);
    const int32_t write = static_cast<int32_t>(c.written & kRingMask);
    const int32_t pre = pre_trigger_samples(c.n, c.percent);
    const TriggerOutcome o =
        search_trigger(r.get(), write, c.n, level_search(TriggerMode::normal, c.slope, c.level, h, pre));
    ASSERT_EQ(o.triggered, c.found);
    if (c.found) {
      const int64_t newest = c.written - c.n + pre;
      const int64_t expected = edge_at_or_before(newest, c.period, c.first_edge);
      EXPECT_EQ(o.trigger_point, static_cast<int32_t>(expected & kRingMask));
      EXPECT_EQ(o.window_start, static_cast<int32_t>((expected - pre) & kRingMask));
    }
    // "Zero crossing" is today's search, whatever the level.
    const TriggerSlope slope = c.slope;
    TriggerSearch zero = level_search(TriggerMode::zero_crossing, slope, 0.3f, h, pre);
    zero.slope_distance = trigger_slope_distance(static_cast<float>(c.n / 300.0));
    const TriggerOutcome z = search_trigger(r.get(), write, c.n, zero);
    int32_t today = -1;
    const bool today_found = find_trigger(r.get(), sub17bit(write, c.n), zero.slope_distance, slope, &today);
    EXPECT_EQ(z.triggered, today_found);
    EXPECT_EQ(z.triggered, c.zero_crossing_finds);
    if (today_found) {
      EXPECT_EQ(z.trigger_point, today);
      EXPECT_EQ(z.window_start, today) << "zero crossing keeps the trigger at the left edge";
    }
  }
}

// 20 Hz at 50 ms/Div: the screen shows ten periods, and the search must look
// back far enough to find a rising crossing at every phase of the tick and
// at every trigger position; today's search covers too little of a period.
TEST(LevelTrigger, TwentyHertzAtTheSlowestTimeBaseAtEveryPhase) {
  for (const double rate : {192000.0, 48000.0}) {
    const int32_t n = static_cast<int32_t>(rate * 0.5);
    const double period = rate / 20;
    Ring r;
    const int64_t base = 40LL * kRingSize;
    r.record(base + static_cast<int64_t>(period), [&](int64_t t) { return sine(t, period, 0.5); });
    int zero_crossing_misses = 0;
    for (const int percent : kTriggerPositions) {
      const int32_t pre = pre_trigger_samples(n, percent);
      for (int64_t written = base; written < base + static_cast<int64_t>(period); written += 37) {
        // Only the samples before `written` count: later ones are still to come.
        const int32_t write = static_cast<int32_t>(written & kRingMask);
        const TriggerOutcome o = search_trigger(
            r.get(), write, n,
            level_search(TriggerMode::normal, TriggerSlope::rising, 0, trigger_hysteresis(1, 3), pre));
        ASSERT_TRUE(o.triggered) << rate << " " << percent << " % at " << written;
        const int64_t newest = written - n + pre;
        const int64_t expected = edge_at_or_before(newest, static_cast<int64_t>(period), 0);
        EXPECT_EQ(o.trigger_point, static_cast<int32_t>(expected & kRingMask));
        if (percent == 0) {
          TriggerSearch zero;
          zero.slope_distance = trigger_slope_distance(n / 300.0f);
          if (!search_trigger(r.get(), write, n, zero).triggered) ++zero_crossing_misses;
        }
      }
    }
    // 3000 candidates cover 15.6 ms at 192000/s, 62.5 ms at 48000/s.
    if (rate == 192000.0)
      EXPECT_GT(zero_crossing_misses, 0) << "today's search misses some phases: the README says so";
    else
      EXPECT_EQ(zero_crossing_misses, 0);
  }
}

// A sine with noise: a hysteresis above the noise's peak-to-peak fires only
// near the rising crossings; one below it also fires where noise lifts the
// falling edge back over the level.
TEST(LevelTrigger, HysteresisAgainstNoise) {
  constexpr int64_t kPeriod = 2400;  // within the 3000 samples searched at N = 480
  constexpr double kNoise = 0.02;    // 0.04 peak to peak
  Ring r;
  const int64_t base = 30LL * kRingSize;
  r.record(base + 2 * kPeriod, [](int64_t t) { return sine(t, kPeriod, 0.5) + noise(t, kNoise); });
  // A noisy crossing lies within 0.02 / slope (about 16 samples) of the
  // clean one.
  const auto near_rising = [](int64_t t) {
    const int64_t phase = ((t % kPeriod) + kPeriod) % kPeriod;
    return phase <= 20 || phase >= kPeriod - 20;
  };
  struct Case {
    float hysteresis;
    bool only_rising;
  } cases[] = {{0.05f, true}, {kTriggerBand, false}};
  for (const Case& c : cases) {
    int off_edge = 0;
    for (int64_t written = base; written < base + kPeriod; written += 5) {
      const int32_t write = static_cast<int32_t>(written & kRingMask);
      const TriggerOutcome o = search_trigger(
          r.get(), write, 480, level_search(TriggerMode::normal, TriggerSlope::rising, 0, c.hysteresis, 0));
      ASSERT_TRUE(o.triggered);
      const int64_t back = sub17bit(sub17bit(write, 480), o.trigger_point);
      if (!near_rising(written - 480 - back)) ++off_edge;
    }
    if (c.only_rising)
      EXPECT_EQ(off_edge, 0) << "hysteresis " << c.hysteresis;
    else
      EXPECT_GT(off_edge, 0) << "hysteresis " << c.hysteresis;
  }
}

TEST(LevelTrigger, SettingsFromTheControls) {
  EXPECT_EQ(trigger_mode_of(0), TriggerMode::zero_crossing);
  EXPECT_EQ(trigger_mode_of(1), TriggerMode::normal);
  EXPECT_EQ(trigger_mode_of(2), TriggerMode::automatic);
  EXPECT_EQ(trigger_mode_of(3), TriggerMode::single);
  EXPECT_EQ(trigger_mode_of(-1), TriggerMode::zero_crossing);
  EXPECT_FALSE(uses_level(TriggerMode::zero_crossing));
  EXPECT_TRUE(uses_level(TriggerMode::single));

  EXPECT_FLOAT_EQ(trigger_hysteresis(1, 3), 0.1f / 3);  // a tenth of 1 V/Div at 3 V full scale
  EXPECT_FLOAT_EQ(trigger_hysteresis(20, 3), 2.0f / 3);
  EXPECT_FLOAT_EQ(trigger_hysteresis(0.01, 3), 0.001f / 3) << "10 mV/Div: a millivolt, not the zero band";
  EXPECT_FLOAT_EQ(trigger_hysteresis(0.001, 3), 4.0f / 32768) << "never less than four 16-bit steps";
  EXPECT_FLOAT_EQ(trigger_hysteresis(1, 0), 4.0f / 32768);

  EXPECT_EQ(pre_trigger_samples(480, 0), 0);
  EXPECT_EQ(pre_trigger_samples(480, 10), 48);
  EXPECT_EQ(pre_trigger_samples(96000, 90), 86400);
  EXPECT_EQ(pre_trigger_samples(22, 50), 11);

  // A screen span, at least 3000, within the ring's room.
  EXPECT_EQ(level_search_span(480, 0), kTriggerCandidates);
  EXPECT_EQ(level_search_span(24000, 0), 24000);
  EXPECT_EQ(level_search_span(96000, 0), kRingSize - kRingSize / 8 - 96000);
  EXPECT_EQ(level_search_span(96000, 86400), 96000);

  constexpr int64_t ms = 1000;
  EXPECT_FALSE(auto_free_runs(99 * ms, 0, 0.01));
  EXPECT_TRUE(auto_free_runs(100 * ms, 0, 0.01)) << "100 ms at the fast time bases";
  EXPECT_FALSE(auto_free_runs(499 * ms, 0, 0.5));
  EXPECT_TRUE(auto_free_runs(1500 * ms, 1000 * ms, 0.5)) << "a screen span at 50 ms/Div";
}

// A sine of 40 mV peak to peak at 10 mV/Div (four divisions) with a 3 V
// reference: the search the controls make fires on it in every mode with a
// level, at either edge and at a level inside it, on the edge where the sine
// passes the level. The converter's own rounding (a step either way) fires
// nothing.
TEST(LevelTrigger, MillivoltSignalAtTheMostSensitiveScale) {
  constexpr double kReference = 3.0;
  constexpr float kPixelsPerVolt = 30 / 0.01f;  // 10 mV/Div
  constexpr int32_t kScreen = 480;              // 1 ms/Div at 48000/s
  constexpr double kPeriod = 48;                // 1 kHz
  const auto sine_volts = [](int64_t t) { return sine(t, kPeriod, 0.020 / kReference); };
  struct Case {
    TriggerMode mode;
    TriggerSlope slope;
    double level_volts;
    double phase;  // where in the period the sine passes the level on that edge
  } cases[] = {
      {TriggerMode::normal, TriggerSlope::rising, 0.0, 0.0},
      {TriggerMode::automatic, TriggerSlope::rising, 0.005, std::asin(0.25) / (2 * kPi)},
      {TriggerMode::single, TriggerSlope::falling, 0.005, 0.5 - std::asin(0.25) / (2 * kPi)},
      {TriggerMode::normal, TriggerSlope::falling, -0.005, 0.5 + std::asin(0.25) / (2 * kPi)},
  };
  Ring r;
  const int64_t written = 20LL * kRingSize + 17;
  r.record(written, sine_volts);
  const int32_t write = static_cast<int32_t>(written & kRingMask);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level_volts);
    TriggerSettings settings;
    settings.mode = c.mode;
    settings.slope = c.slope;
    settings.level_volts = c.level_volts;
    const TriggerSearch search = trigger_search_for(settings, kScreen, kScreen / 300.0f, kPixelsPerVolt,
                                                    static_cast<float>(kReference));
    const TriggerOutcome o = search_trigger(r.get(), write, kScreen, search);
    ASSERT_TRUE(o.triggered);
    // The sample that fired lies right after the level's crossing (the
    // sine is drawn half a sample early).
    const int64_t back = sub17bit(write, o.trigger_point);
    const double at = static_cast<double>(written - back) - o.crossing_before;
    const double phase = std::fmod(at + 0.5, kPeriod) / kPeriod;
    EXPECT_NEAR(phase, c.phase, 0.01) << "fired at the wrong edge";
  }
  // Rounding noise of one 16-bit step either way never fires.
  Ring quiet;
  quiet.record(written, [](int64_t t) { return (t % 3 - 1) / 32768.0f; });
  TriggerSettings settings;
  settings.mode = TriggerMode::normal;
  const TriggerSearch search =
      trigger_search_for(settings, kScreen, kScreen / 300.0f, 30 / 0.001f, static_cast<float>(kReference));
  EXPECT_FALSE(search_trigger(quiet.get(), write, kScreen, search).triggered);
}

// Where between two samples the level was passed: on straight pieces of
// signal the crossing found is the exact one, for either edge, at every
// trigger position, and the zero-crossing search keeps its trigger on a
// sample.
TEST(LevelTrigger, CrossingBetweenTwoSamples) {
  struct Case {
    const char* what;
    TriggerSlope slope;
    float level;
    float step;             // per sample along the ramp
    double crossing;        // where the ramp passes the level
    int32_t trigger_point;  // the first sample at or beyond it
  } cases[] = {
      {"rising through 0", TriggerSlope::rising, 0.0f, 0.1f, 10003.25, 10004},
      {"rising through 0.2", TriggerSlope::rising, 0.2f, 0.1f, 10005.25, 10006},
      {"falling through -0.1", TriggerSlope::falling, -0.1f, -0.1f, 10004.25, 10005},
      {"on a sample", TriggerSlope::rising, 0.1875f, 0.25f, 10004.0, 10004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ring r;
    const float start = c.step > 0 ? -0.5f : 0.5f;
    r.fill(start);
    // A ramp through 0 at 10003.25, held once it comes to the other side.
    for (int32_t t = 9990; t < 12000; ++t) {
      const double v = c.step * (t - 10003.25);
      r.set(t, static_cast<float>(c.step > 0 ? std::min(v, 0.5) : std::max(v, -0.5)));
    }
    for (const int percent : kTriggerPositions) {
      const int32_t pre = pre_trigger_samples(480, percent);
      const TriggerOutcome o =
          search_trigger(r.get(), c.trigger_point + 480 - pre, 480,
                         level_search(TriggerMode::normal, c.slope, c.level, 0.05f, pre));
      ASSERT_TRUE(o.triggered);
      EXPECT_EQ(o.trigger_point, c.trigger_point);
      EXPECT_NEAR(o.trigger_point - o.crossing_before, c.crossing, 1e-4);
    }
  }
  // The zero-crossing search: a sample is its trigger point.
  Ring r;
  r.fill(-0.5f);
  r.set(4000, 0.005f);
  TriggerSearch zero;
  EXPECT_EQ(search_trigger(r.get(), 4001, 1, zero).crossing_before, 0.0f);
}

// Armed on silence, then a 1 kHz burst at 48000/s starts between two ticks:
// Single keeps the burst's first edge, however many more the tick that finds
// it holds, also when the edge is split over two ticks or the burst starts
// falling. Normal keeps the newest edge, as before.
TEST(LevelTrigger, SingleKeepsTheFirstEdgeAfterArming) {
  constexpr int32_t kScreen = 480;
  constexpr int32_t kTick = 1920;  // 40 ms
  constexpr int64_t kArmed = 3LL * kRingSize + 100;
  struct Case {
    const char* what;
    int64_t burst;  // first sample of the burst
    TriggerSlope slope;
    float level;
    int percent;
    int64_t first;  // the sample the first edge fires at
  } cases[] = {
      {"rising at 0.1 from silence", kArmed + 5000, TriggerSlope::rising, 0.1f, 10, kArmed + 5002},
      {"just before a tick's end", kArmed + 4 * kTick - kScreen - 1, TriggerSlope::rising, 0.1f, 0,
       kArmed + 4 * kTick - kScreen + 1},
      {"at 0: armed only by the first trough", kArmed + 5000, TriggerSlope::rising, 0.0f, 50, kArmed + 5048},
      {"falling at -0.1", kArmed + 7000, TriggerSlope::falling, -0.1f, 90, kArmed + 7026},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ring r;
    const auto burst = [&](int64_t t) { return t < c.burst ? 0.0f : sine(t - c.burst, 48, 0.5); };
    const int32_t pre = pre_trigger_samples(kScreen, c.percent);
    const TriggerSearch search = level_search(TriggerMode::single, c.slope, c.level, 0.05f, pre);
    FirstTrigger first;
    first.arm(RingPosition{static_cast<uint64_t>(kArmed), static_cast<int32_t>(kArmed & kRingMask)});
    TriggerOutcome kept;
    int64_t written = kArmed;
    for (int tick = 0; tick < 8 && !kept.triggered; ++tick) {
      written += kTick;
      r.record(written, [&](int64_t t) { return t < kArmed ? 0.3f : burst(t); });
      const RingPosition at{static_cast<uint64_t>(written), static_cast<int32_t>(written & kRingMask)};
      kept = first.search(r.get(), at, kScreen, search);
      if (kept.triggered) {
        EXPECT_GT(search_trigger(r.get(), at.write_index, kScreen, search).trigger_point, kept.trigger_point)
            << "the tick holds later edges too";
      }
    }
    ASSERT_TRUE(kept.triggered);
    EXPECT_EQ(kept.trigger_point, static_cast<int32_t>(c.first & kRingMask));
    EXPECT_EQ(kept.window_start, static_cast<int32_t>((c.first - pre) & kRingMask));
    // Once kept, nothing more until armed again.
    written += kTick;
    r.record(written, burst);
    EXPECT_FALSE(first
                     .search(r.get(),
                             {static_cast<uint64_t>(written), static_cast<int32_t>(written & kRingMask)},
                             kScreen, search)
                     .triggered);
  }
}

// A tick missed for longer than the ring holds: the samples overwritten in
// between are skipped, and an edge in what is still there is found.
TEST(LevelTrigger, SingleAfterALongGapSkipsWhatTheRingLost) {
  Ring r;
  FirstTrigger first;
  first.arm(RingPosition{1000, 1000});
  const int64_t written = 1000 + 5LL * kRingSize;
  // Edges in the part of the ring the capture may be writing over (more than
  // seven eighths of it back), silence, then a square.
  r.record(written, [&](int64_t t) {
    return t < written - 120000  ? square(t, 2000)
           : t < written - 10000 ? 0.0f
                                 : square(t - (written - 10000), 2000);
  });
  const TriggerSearch search = level_search(TriggerMode::single, TriggerSlope::rising, 0.3f, 0.05f, 0);
  const TriggerOutcome o = first.search(
      r.get(), {static_cast<uint64_t>(written), static_cast<int32_t>(written & kRingMask)}, 480, search);
  ASSERT_TRUE(o.triggered);
  // Only what the ring still holds safely before the newest trigger point is
  // looked at: not the old edges, the silence, and the square's first rise.
  EXPECT_EQ(o.trigger_point, static_cast<int32_t>((written - 10000 + 0) & kRingMask));
}

// What a run of ticks shows in each mode: one step per tick, 40 ms apart,
// at 1ms/Div (screen span 10 ms: Auto waits 100 ms).
TEST(TriggerRunTest, TicksOfEachMode) {
  struct Step {
    bool triggered;
    TickShows shows;
  };
  using S = TickShows;
  struct Case {
    TriggerMode mode;
    std::vector<Step> steps;
  } cases[] = {
      {TriggerMode::zero_crossing,
       {{true, S::triggered},
        {false, S::nothing},
        {false, S::nothing},
        {false, S::nothing},
        {true, S::triggered}}},
      {TriggerMode::normal,
       {{false, S::nothing},
        {false, S::nothing},
        {false, S::nothing},
        {false, S::nothing},
        {true, S::triggered}}},
      // Auto: free-runs from 100 ms without a trigger, triggers again at once.
      {TriggerMode::automatic,
       {{false, S::nothing},
        {false, S::nothing},
        {false, S::free_run},
        {false, S::free_run},
        {true, S::triggered},
        {false, S::nothing},
        {false, S::nothing},
        {false, S::free_run}}},
      // Single: the first trigger is captured, then nothing until armed.
      {TriggerMode::single,
       {{false, S::nothing},
        {true, S::captured},
        {true, S::nothing},
        {false, S::nothing},
        {true, S::nothing}}},
  };
  constexpr int64_t kTick = 40000;
  for (const Case& c : cases) {
    TriggerRun run;
    run.armed(1000000);
    int64_t now = 1000000;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      now += kTick;
      EXPECT_EQ(run.tick(c.mode, c.steps[i].triggered, now, 0.01), c.steps[i].shows)
          << static_cast<int>(c.mode) << " tick " << i;
    }
  }
  // Start arms Single again; another mode forgets the capture.
  TriggerRun run;
  run.armed(0);
  EXPECT_EQ(run.tick(TriggerMode::single, true, 40000, 0.01), TickShows::captured);
  EXPECT_TRUE(run.captured());
  run.armed(80000);
  EXPECT_FALSE(run.captured());
  EXPECT_EQ(run.tick(TriggerMode::single, true, 120000, 0.01), TickShows::captured);
  EXPECT_EQ(run.tick(TriggerMode::normal, true, 160000, 0.01), TickShows::triggered);
  // Auto at 50 ms/Div waits a screen span, half a second.
  run.armed(0);
  EXPECT_EQ(run.tick(TriggerMode::automatic, false, 480000, 0.5), TickShows::nothing);
  EXPECT_EQ(run.tick(TriggerMode::automatic, false, 520000, 0.5), TickShows::free_run);
}

TEST(MarkerVertices, ExactShapes) {
  MarkerPoint v[4];
  int n = 0;
  marker_vertices(0, 10, v, &n);
  ASSERT_EQ(n, 3);
  EXPECT_TRUE(v[0].x == 6 && v[0].y == 141 && v[1].x == 20 && v[1].y == 141 && v[2].x == 6 && v[2].y == 126);
  marker_vertices(1, -5, v, &n);
  ASSERT_EQ(n, 3);
  EXPECT_TRUE(v[0].x == 6 && v[0].y == 155 && v[1].x == 20 && v[1].y == 155 && v[2].x == 6 && v[2].y == 169);
  marker_vertices(2, 0, v, &n);
  ASSERT_EQ(n, 4);
  EXPECT_TRUE(v[0].x == 18 && v[0].y == 150 && v[1].x == 11 && v[1].y == 144 && v[2].x == 6 &&
              v[2].y == 150 && v[3].x == 11 && v[3].y == 156);
}

}  // namespace
