// The acquisition modes' arithmetic: the running average over synthesized
// pictures, the envelope per column, the fade and the pixels of persistence,
// the choices and their texts.
#include "signal/acquisition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "signal/measure.h"
#include "signal/ring_cell.h"
#include "signal/taken_with.h"

namespace {

// A picture whose every sample of C1 is `c1` and of C2 is `c2`.
struct FlatPicture {
  float c1;
  float c2;
};

// Each case feeds flat pictures into one average with one span N and gives
// the mean of C1 and C2 and the count k after each, worked out by hand.
// Values are chosen so that every step is exact in float.
struct AverageCase {
  const char* why;
  int limit;
  std::vector<FlatPicture> pictures;
  std::vector<float> c1_after;
  std::vector<float> c2_after;
  std::vector<int> count_after;
};

TEST(RunningAverage, MeansWhileFillingThenWeightOneOverN) {
  const AverageCase cases[] = {
      {"the mean of the pictures so far while k < N",
       4,
       {{1, -8}, {2, -4}, {3, 0}, {4, 4}},
       {1, 1.5f, 2, 2.5f},
       {-8, -6, -4, -2},
       {1, 2, 3, 4}},
      {"from the Nth picture on each new one weighs 1/N",
       2,
       {{0, 0}, {4, 1}, {8, 1}, {0, 1}},
       {0, 2, 5, 2.5f},
       {0, 0.5f, 0.75f, 0.875f},
       {1, 2, 2, 2}},
      {"N = 256 still averages exactly while it fills",
       256,
       {{256, 0}, {0, 0}, {0, 0}, {0, 0}},
       {256, 128, 256.0f / 3, 64},
       {0, 0, 0, 0},
       {1, 2, 3, 4}},
      {"a step settles toward the new level by 1/N a picture",
       4,
       {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {16, 0}},
       {0, 0, 0, 0, 4},
       {0, 0, 0, 0, 0},
       {1, 2, 3, 4, 4}},
  };
  for (const AverageCase& c : cases) {
    SCOPED_TRACE(c.why);
    RunningAverage average;
    for (size_t p = 0; p < c.pictures.size(); ++p) {
      const std::vector<float> c1(7, c.pictures[p].c1), c2(7, c.pictures[p].c2);
      average.add(c1.data(), c2.data(), 7, c.limit);
      ASSERT_EQ(average.pictures(), c.count_after[p]) << "after picture " << p;
      ASSERT_EQ(average.count(), 7);
      for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(average.channel(0)[i], c.c1_after[p]) << "picture " << p << " sample " << i;
        EXPECT_FLOAT_EQ(average.channel(1)[i], c.c2_after[p]) << "picture " << p << " sample " << i;
      }
    }
  }
}

// Sample by sample: each offset averages only its own offset's values.
TEST(RunningAverage, AveragesEachSampleOnItsOwn) {
  RunningAverage average;
  const std::vector<float> a = {1, -1, 0.5f, 0}, b = {3, 1, -0.5f, 2};
  average.add(a.data(), nullptr, 4, 16);
  average.add(b.data(), nullptr, 4, 16);
  const float want[] = {2, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(average.channel(0)[i], want[i]);
    EXPECT_FLOAT_EQ(average.channel(1)[i], 0) << "a missing channel counts as silence";
  }
}

// What empties the average: Clear, a picture of another length (another
// time base or rate), another choice of mode or of N. Choosing the same
// entry again keeps it.
TEST(RunningAverage, ClearsOnClearLengthAndAnotherChoice) {
  const std::vector<float> two(8, 2), six(8, 6);
  Acquisition acq;
  acq.choose(4);  // Average 16
  ASSERT_EQ(acq.choice().pictures, 16);
  acq.average.add(two.data(), two.data(), 8, 16);
  acq.average.add(six.data(), six.data(), 8, 16);
  ASSERT_EQ(acq.pictures(), 2);
  ASSERT_FLOAT_EQ(acq.average.channel(0)[3], 4);

  acq.choose(4);
  EXPECT_EQ(acq.pictures(), 2) << "the same choice again keeps the average";

  acq.average.add(six.data(), six.data(), 5, 16);
  EXPECT_EQ(acq.pictures(), 1) << "a picture of another length starts anew";
  EXPECT_FLOAT_EQ(acq.average.channel(0)[0], 6);

  acq.clear();
  EXPECT_EQ(acq.pictures(), 0);
  EXPECT_TRUE(acq.empty());

  acq.average.add(two.data(), two.data(), 8, 16);
  acq.choose(2);  // Average 4: a change of N
  EXPECT_TRUE(acq.empty()) << "a change of N empties the average";
  acq.average.add(six.data(), six.data(), 8, 4);
  EXPECT_FLOAT_EQ(acq.average.channel(1)[7], 6) << "nothing of the old average is left";
}

// The average takes its pictures out of the rings from the trigger point
// on; a window that runs over the ring's end is one picture all the same.
TEST(RunningAverage, PicturesFromAWindowThatWrapsTheRing) {
  auto c1 = std::make_unique<RingCell[]>(kRingSize);
  auto c2 = std::make_unique<RingCell[]>(kRingSize);
  for (int i = 0; i < kRingSize; ++i) {
    ring_set(c1.get(), i, 0);
    ring_set(c2.get(), i, 0);
  }
  const int32_t start = kRingSize - 3, count = 6;
  RunningAverage average;
  for (int picture = 0; picture < 3; ++picture) {
    // Offset i holds i + 10 * picture on C1 and its negative on C2.
    for (int i = 0; i < count; ++i) {
      ring_set(c1.get(), add17bit(start, i), static_cast<float>(i + 10 * picture));
      ring_set(c2.get(), add17bit(start, i), -static_cast<float>(i + 10 * picture));
    }
    std::vector<float> t1(count), t2(count);
    float* const out[3] = {t1.data(), t2.data(), nullptr};
    copy_traces(c1.get(), c2.get(), MathFunction::c1_plus_c2, start, count, out, nullptr);
    average.add(t1.data(), t2.data(), count, 8);
  }
  for (int i = 0; i < count; ++i) {
    EXPECT_FLOAT_EQ(average.channel(0)[i], i + 10.0f) << i;  // mean of i, i + 10, i + 20
    EXPECT_FLOAT_EQ(average.channel(1)[i], -i - 10.0f) << i;
  }
}

// The noise of averaged pictures: white noise of equal power to a sine falls
// as one over the root of the pictures averaged (4 times at 16, 8 at 64),
// and a running average that goes on past N keeps it there.
TEST(RunningAverage, NoiseFallsWithTheRootOfN) {
  const int32_t n = 480;
  unsigned lcg = 12345;
  const auto noise = [&lcg] {
    // Uniform on [-sqrt(3), sqrt(3)]: variance 1.
    lcg = lcg * 1103515245u + 12345u;
    return (static_cast<float>((lcg >> 8) & 0xFFFF) / 65535.0f * 2 - 1) * 1.7320508f;
  };
  for (const auto& [limit, pictures, least_fall] :
       {std::tuple{16, 16, 3.6}, std::tuple{64, 64, 7.0}, std::tuple{16, 200, 3.2}}) {
    SCOPED_TRACE(testing::Message() << "Average " << limit << " after " << pictures);
    RunningAverage average;
    std::vector<float> c1(n);
    for (int p = 0; p < pictures; ++p) {
      for (int i = 0; i < n; ++i) c1[i] = 0.5f * std::sin(2 * M_PI * i / 48) + 0.3535534f * noise();
      average.add(c1.data(), nullptr, n, limit);
    }
    double residual = 0;
    for (int i = 0; i < n; ++i) {
      const double e = average.channel(0)[i] - 0.5 * std::sin(2 * M_PI * i / 48);
      residual += e * e;
    }
    const double rms = std::sqrt(residual / n);
    EXPECT_GT(0.3535534 / rms, least_fall) << "residual " << rms;
  }
}

// ---- envelope ----

// The slots of every length the time bases give cover every sample of the
// window once, left to right, one slot per column.
TEST(Envelope, SlotsCoverTheWindowOnceInOrder) {
  for (const ScreenGeometry g : {kStartScreen, screen_for_trace_size(600)})
    for (int32_t count : {1, 2, 100, 300, 301, 441, 600, 601, 4800, 96000}) {
      SCOPED_TRACE(testing::Message() << count << " samples on " << g.trace_columns() << " columns");
      const float spp = static_cast<float>(count) / g.trace_columns();
      const int slots = envelope_slots(count, g);
      ASSERT_EQ(slots, std::min(count, g.trace_columns()));
      int32_t next = 0;
      for (int s = 0; s < slots; ++s) {
        int32_t first, last;
        envelope_slot_span(s, count, spp, &first, &last, g);
        ASSERT_LT(first, last) << "slot " << s << " is empty";
        // Expanded, columns 0 and 1 both show the first sample.
        ASSERT_LE(first, next) << "slot " << s << " leaves a gap";
        ASSERT_GE(first, next - 1) << "slot " << s;
        next = last;
      }
      EXPECT_EQ(next, count);
    }
}

// A sine whose amplitude wobbles by 5 % leaves a band 10 % of the amplitude
// wide at its peaks; a glitch in one picture of fifty, narrower than a
// column, stays in its column and nowhere else.
TEST(Envelope, WobbleMakesABandAndAGlitchStays) {
  const int32_t n = 2400;  // 8 samples a column
  const float spp = static_cast<float>(n) / kTraceColumns, pps = kTraceColumns / static_cast<float>(n);
  Envelope envelope;
  std::vector<float> picture(n);
  for (int p = 0; p < 50; ++p) {
    const float amplitude =
        0.5f * (1 + 0.05f * std::sin(static_cast<float>(M_PI) * p / 2));  // 1, 1.05, 1, 0.95
    for (int i = 0; i < n; ++i) picture[i] = amplitude * std::sin(2 * static_cast<float>(M_PI) * i / 480);
    if (p == 31) picture[1195] = 0.875f;  // one sample, in column 150
    envelope.add(kTraceC1, picture.data(), n, spp, pps);
    envelope.picture_added();
  }
  EXPECT_EQ(envelope.pictures(), 50);
  ASSERT_EQ(envelope.slots(kTraceC1).size(), 300u);
  EXPECT_TRUE(envelope.slots(kTraceC2).empty());
  // The peaks lie at offsets 120 + 480 m, in columns 16 + 60 m.
  for (int m = 0; m < 5; ++m) {
    const EnvelopeSlot& peak = envelope.slots(kTraceC1)[16 + 60 * m];
    EXPECT_EQ(peak.x, kTraceLeft + 16 + 60 * m);
    EXPECT_NEAR(peak.high, 0.525, 0.0005) << "peak " << m;
    // Within the column the lowest picture's sine falls a little from its
    // peak: the band is the wobble's 10 % of the amplitude and that fall.
    EXPECT_NEAR(peak.high - peak.low, 0.05, 0.004) << "peak " << m;
  }
  EXPECT_FLOAT_EQ(envelope.slots(kTraceC1)[150].high, 0.875f);
  for (int c : {149, 151}) EXPECT_LT(envelope.slots(kTraceC1)[c].high, 0.6f) << c;

  // Rows: the high on the smaller row.
  const std::vector<EnvelopeSpan> spans = envelope_spans(envelope.slots(kTraceC1), RowScale{1, 100, 0});
  EXPECT_EQ(spans[150].top, 63);  // 151 - 87.5, truncated
  EXPECT_LE(spans[16].top, spans[16].bottom);

  envelope.clear();
  EXPECT_EQ(envelope.pictures(), 0);
  EXPECT_TRUE(envelope.slots(kTraceC1).empty());
}

// With fewer samples than columns each sample is a slot on its own column,
// and a picture of another length starts the trace's envelope anew.
TEST(Envelope, ShrunkWindowsAndAChangeOfLength) {
  Envelope envelope;
  const std::vector<float> low = {-1, 0, 1}, high = {1, 2, 3};
  envelope.add(kTraceMath, low.data(), 3, 0.01f, 100);
  envelope.add(kTraceMath, high.data(), 3, 0.01f, 100);
  const std::vector<EnvelopeSlot>& slots = envelope.slots(kTraceMath);
  ASSERT_EQ(slots.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(slots[i].x, kTraceLeft + 100 * i);
    EXPECT_FLOAT_EQ(slots[i].low, low[i]);
    EXPECT_FLOAT_EQ(slots[i].high, high[i]);
  }
  const std::vector<float> four = {5, 5, 5, 5};
  envelope.add(kTraceMath, four.data(), 4, 0.01f, 75);
  ASSERT_EQ(envelope.slots(kTraceMath).size(), 4u);
  EXPECT_FLOAT_EQ(envelope.slots(kTraceMath)[0].low, 5);
}

// ---- persistence ----

TEST(Persistence, WeightFallsEvenlyOverTheFadeTime) {
  const struct {
    double age, fade, weight;
  } cases[] = {
      {0, 1, 1},       {0.25, 1, 0.75}, {0.5, 2, 0.75},        {1, 1, 0},
      {3, 1, 0},       {-0.1, 1, 1},  // a picture from the same tick
      {0.1, 0.5, 0.8}, {9.9, 10, 0.01}, {1e6, kNeverFades, 1}, {0, kNeverFades, 1},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(persistence_weight(c.age, c.fade), c.weight, 1e-12) << c.age << " s of " << c.fade;
}

TracePath flat_path(int row, int count = kTraceColumns) {
  TracePath path;
  path.count = count;
  for (int c = 0; c < count; ++c) path.points[c] = {kTraceLeft + c, row};
  return path;
}

// Two pictures half a second apart fade each by its own age; C2 over C1;
// a picture older than the fade time has gone; Clear empties the layer.
TEST(Persistence, EarlierPicturesFadeByAgeAndClearEmpties) {
  PersistenceLayer layer;
  layer.mark(kTraceC1, flat_path(100), true, 10.0);
  layer.picture_added();
  layer.mark(kTraceC1, flat_path(200), true, 10.5);
  layer.mark(kTraceC2, flat_path(200, 10), false, 10.5);
  layer.picture_added();
  EXPECT_EQ(layer.pictures(), 2);

  std::vector<unsigned char> rgb(kScreenWidth * kScreenHeight * 3, 0);
  const uint32_t colours[kTraceCount] = {0xFF0000, 0x0000FF, 0x00FF00};
  layer.paint(rgb.data(), colours, 10.75, 1.0);
  const auto pixel = [&](int x, int y) {
    const unsigned char* p = &rgb[(y * kScreenWidth + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(pixel(kTraceLeft + 50, 100), 0x400000) << "0.75 s old: a quarter";
  EXPECT_EQ(pixel(kTraceLeft + 50, 200), 0xBF0000) << "0.25 s old: three quarters";
  EXPECT_EQ(pixel(kTraceLeft + 5, 200), 0x3000BF) << "C2 blended over C1";
  EXPECT_EQ(pixel(kTraceLeft + 50, 150), 0) << "never lit";
  EXPECT_EQ(pixel(kTraceLeft - 1, 100), 0) << "left of the trace";

  EXPECT_FALSE(layer.lit(kTraceC1, kTraceLeft + 50, 100, 11.0, 1.0)) << "faded out after a second";
  EXPECT_TRUE(layer.lit(kTraceC1, kTraceLeft + 50, 200, 11.0, 1.0));
  EXPECT_TRUE(layer.lit(kTraceC1, kTraceLeft + 50, 100, 1e5, kNeverFades)) << "infinite keeps it";

  // Painted after they faded, pixels are forgotten; lit again they are
  // painted once, at their new age (twice would blend them further).
  layer.paint(rgb.data(), colours, 12.0, 1.0);
  layer.mark(kTraceC1, flat_path(100), true, 12.0);
  std::fill(rgb.begin(), rgb.end(), 0);
  layer.paint(rgb.data(), colours, 12.5, 1.0);
  EXPECT_EQ(pixel(kTraceLeft + 50, 100), 0x800000);
  EXPECT_EQ(pixel(kTraceLeft + 50, 200), 0) << "faded out";

  layer.clear();
  EXPECT_EQ(layer.pictures(), 0);
  EXPECT_FALSE(layer.lit(kTraceC1, kTraceLeft + 50, 200, 10.5, kNeverFades));
  std::vector<unsigned char> after(rgb.size(), 7);
  layer.paint(after.data(), colours, 10.5, kNeverFades);
  EXPECT_EQ(after, std::vector<unsigned char>(rgb.size(), 7)) << "an empty layer paints nothing";
}

// Lines mode lights the steep lines between columns, points mode only the
// points; lines running off the screen are cut at its edge.
TEST(Persistence, LinesPointsAndTheScreenEdge) {
  TracePath path;
  path.count = 4;
  path.points[0] = {kTraceLeft, 10};
  path.points[1] = {kTraceLeft + 1, 100};
  path.points[2] = {kTraceLeft + 2, -16384};
  path.points[3] = {kTraceLeft + 3, 16384};
  for (bool lines : {true, false}) {
    SCOPED_TRACE(lines ? "lines" : "points");
    PersistenceLayer layer;
    layer.mark(kTraceC1, path, lines, 0);
    int lit = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) lit += layer.lit(kTraceC1, x, y, 0, kNeverFades);
    if (lines) {
      EXPECT_TRUE(layer.lit(kTraceC1, kTraceLeft, 40, 0, 1));
      EXPECT_TRUE(layer.lit(kTraceC1, kTraceLeft + 1, 99, 0, 1));
      EXPECT_TRUE(layer.lit(kTraceC1, kTraceLeft + 1, 0, 0, 1));
      // The first line steps from column 20 to 21 half-way down, the second
      // runs up column 21 to the top, the third down column 23 (where it
      // crosses the screen's height): about 45 + 101 + 301 pixels.
      EXPECT_TRUE(layer.lit(kTraceC1, kTraceLeft + 3, 0, 0, 1));
      EXPECT_TRUE(layer.lit(kTraceC1, kTraceLeft + 3, kScreenHeight - 1, 0, 1));
      EXPECT_GT(lit, 440);
      EXPECT_LT(lit, 455);
    } else {
      EXPECT_EQ(lit, 2) << "only the two points on the screen";
      EXPECT_TRUE(layer.lit(kTraceC1, kTraceLeft, 10, 0, 1));
      EXPECT_FALSE(layer.lit(kTraceC1, kTraceLeft, 40, 0, 1));
    }
  }
}

// ---- what empties it ----

// Every setting that moves a sample's place on the screen, or which samples
// are drawn, makes a picture that must not join the earlier ones; the
// settings that only colour or annotate it do not.
TEST(AcquireSettings, WhichChangesStartAnew) {
  ScopeSettings base;
  base.samples_on_screen = 480;
  base.samples_per_pixel = 1.6f;
  base.pixels_per_sample = 0.625f;
  base.reference_volts = 3;
  base.rate = 48000;
  base.on[kTraceC1] = base.lines[kTraceC1] = true;
  const struct {
    const char* what;
    void (*change)(ScopeSettings&);
    bool same;
  } cases[] = {
      {"nothing", [](ScopeSettings&) {}, true},
      {"the time base", [](ScopeSettings& s) { s.samples_on_screen = 960, s.samples_per_pixel = 3.2f; },
       false},
      {"the rate", [](ScopeSettings& s) { s.rate = 44100; }, false},
      {"the reference", [](ScopeSettings& s) { s.reference_volts = 2; }, false},
      {"a scale", [](ScopeSettings& s) { s.pixels_per_volt[kTraceC2] = 15; }, false},
      {"a position", [](ScopeSettings& s) { s.position[kTraceMath] = -4; }, false},
      {"a trace on", [](ScopeSettings& s) { s.on[kTraceC2] = true; }, false},
      {"points for lines", [](ScopeSettings& s) { s.points[kTraceC1] = true, s.lines[kTraceC1] = false; },
       false},
      {"the math function", [](ScopeSettings& s) { s.math_function = MathFunction::minus_c2; }, false},
      {"the trigger's mode", [](ScopeSettings& s) { s.trigger.mode = TriggerMode::automatic; }, false},
      {"the trigger's channel", [](ScopeSettings& s) { s.trigger.channel = 1; }, false},
      {"the trigger's edge", [](ScopeSettings& s) { s.trigger.slope = TriggerSlope::falling; }, false},
      {"the trigger's level", [](ScopeSettings& s) { s.trigger.level_volts = 0.1; }, false},
      {"the trigger's position", [](ScopeSettings& s) { s.trigger.position_percent = 50; }, false},
      {"the view", [](ScopeSettings& s) { s.view = View::XY; }, false},
      {"the screen's size", [](ScopeSettings& s) { s.screen = screen_for_trace_size(600); }, false},
      {"the zero markers and axes", [](ScopeSettings& s) { s.zero_markers = s.zero_axes = true; }, true},
      {"the cursors", [](ScopeSettings& s) { s.cursor_mode = CursorMode::Both; }, true},
      {"the spectrum's settings", [](ScopeSettings& s) { s.spectrum.points = 1024; }, true},
      {"the scale's text alone", [](ScopeSettings& s) { s.volts_per_div[kTraceC1] = "1 V/Div"; }, true},
  };
  for (const auto& c : cases) {
    ScopeSettings now = base;
    c.change(now);
    EXPECT_EQ(same_acquisition_settings(base, now), c.same) << c.what;
  }
}

// A saved picture names its mode only in the time view and not in Normal.
TEST(AcquireSettings, SavedPictureNamesItsMode) {
  Picture p;
  p.valid = true;
  p.acquire_choice = 4;
  p.acquire_pictures = 12;
  EXPECT_EQ(picture_taken_with(p, "now").acquire, "Average 12 of 16");
  p.view = View::Spectrum;
  EXPECT_EQ(picture_taken_with(p, "now").acquire, "");
  p.view = View::Time;
  p.acquire_choice = 0;
  EXPECT_EQ(picture_taken_with(p, "now").acquire, "");
}

// A layer of a larger screen covers it; a path on another screen than the
// layer's starts it anew.
TEST(Persistence, TheLayerCoversTheScreenItMarks) {
  const ScreenGeometry big = screen_for_trace_size(600);
  TracePath path;
  path.count = 2;
  path.points[0] = {big.trace_left(), big.bottom()};
  path.points[1] = {big.trace_right(), big.bottom()};
  PersistenceLayer layer;
  layer.mark(kTraceC1, path, true, 0, big);
  EXPECT_EQ(layer.geometry(), big);
  EXPECT_TRUE(layer.lit(kTraceC1, big.trace_right(), big.bottom(), 0, kNeverFades));
  EXPECT_FALSE(layer.lit(kTraceC1, big.trace_right(), big.bottom() + 1, 0, kNeverFades));
  layer.mark(kTraceC2, flat_path(100), true, 0);
  EXPECT_EQ(layer.geometry(), kStartScreen);
  EXPECT_FALSE(layer.lit(kTraceC1, kTraceLeft + 10, kScreenHeight - 1, 0, kNeverFades))
      << "the big screen's gone";
  EXPECT_TRUE(layer.lit(kTraceC2, kTraceLeft + 10, 100, 0, kNeverFades));
}

// ---- choices and texts ----

TEST(AcquireChoices, ListAndTexts) {
  ASSERT_EQ(kAcquireChoiceCount, 16);
  EXPECT_EQ(kAcquireChoices[0].mode, AcquireMode::normal) << "Normal at start-up";
  std::set<std::string> texts;
  for (const AcquireChoice& c : kAcquireChoices) EXPECT_TRUE(texts.insert(c.text).second) << c.text;
  int n = 2;
  for (int i = 1; i <= 8; ++i, n *= 2) {
    EXPECT_EQ(kAcquireChoices[i].mode, AcquireMode::average);
    EXPECT_EQ(kAcquireChoices[i].pictures, n);
    EXPECT_EQ(std::string(kAcquireChoices[i].text), "Average " + std::to_string(n));
  }
  EXPECT_EQ(&acquire_choice(-1), &kAcquireChoices[0]);
  EXPECT_EQ(&acquire_choice(kAcquireChoiceCount), &kAcquireChoices[0]);
  EXPECT_TRUE(std::isinf(acquire_choice(15).fade_s));

  const struct {
    int index, pictures;
    const char *state, *saved;
  } cases[] = {
      {0, 0, "", "Normal"},
      {4, 12, "Average 12/16", "Average 12 of 16"},
      {4, 16, "Average 16/16", "Average 16 of 16"},
      {9, 1, "", "Envelope of 1 picture; the samples are the newest picture's"},
      {9, 37, "", "Envelope of 37 pictures; the samples are the newest picture's"},
      {12, 48, "", "Persistence 2 s of 48 pictures; the samples are the newest picture's"},
      {15, 3, "", "Persistence infinite of 3 pictures; the samples are the newest picture's"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(acquire_state_text(acquire_choice(c.index), c.pictures), c.state);
    EXPECT_EQ(acquire_saved_text(acquire_choice(c.index), c.pictures), c.saved);
  }
}

}  // namespace
