// Whether a picture's input can be trusted: clipping, peak level, lost
// frames and resampling, without GTK or a sound library.
#include "signal/input_quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A zeroed ring with a few cells set.
struct Ring {
  // The test object owns the cells on the heap, so the pointers that clipping_of and RingTrace get
  // from it are good only while the Ring lives.
  std::unique_ptr<RingCell[]> cells{new RingCell[kRingSize]};
  Ring() {
    // Each cell starts at a known 0, so only the cells a test sets itself can raise a clip flag or
    // a peak.
    for (int32_t i = 0; i < kRingSize; ++i) ring_set(cells.get(), i, 0.0f);
  }
  // The mask wraps indices that run off either end of the ring, negative ones too: -50 lands on
  // cell 131022. Tests can therefore write "so many samples before the end" without wrapping by
  // hand.
  void set(int32_t index, float v) { ring_set(cells.get(), index & kRingMask, v); }
};

// The window covers cells 131070, 131071, 0 and 1, so the cases at 131069 and 2 touch its direct
// neighbours and would show a window one cell too wide on either side.
TEST(Clipping, FullScaleIsReachedAtThreeNinesAndOnlyInsideTheWindow) {
  struct Case {
    const char* what;
    int32_t at;  // the one cell set, of a window of 4 cells from 131070 (it wraps)
    float value;
    bool high, low;
  };
  const Case cases[] = {
      {"just below full scale", 131070, 0.998f, false, false},
      {"at the clip level", 131071, 0.999f, true, false},
      {"negative, across the ring's end", 0, -0.999f, false, true},
      {"beyond full scale (a sum is not a card)", 1, 1.5f, true, false},
      {"just outside the window, after it", 2, 1.0f, false, false},
      {"just outside the window, before it", 131069, -1.0f, false, false},
      {"not a number is no clip", 0, std::nanf(""), false, false},
  };
  for (const Case& c : cases) {
    // A new ring for each case keeps them apart. Left in place, the 0.999 at cell 131071 would
    // still report a high clip in the next case, which expects only a low one.
    Ring ring;
    ring.set(c.at, c.value);
    const Clipping got = clipping_of(ring.cells.get(), 131070, 4);
    EXPECT_EQ(got.high, c.high) << c.what;
    EXPECT_EQ(got.low, c.low) << c.what;
  }
}

// A cut sample reads nearer to zero than the true one, so peak-to-peak and RMS of a single channel
// are lower bounds, while the mean errs towards the side that was not cut. In a sum the other
// channel may add to the missing part or cancel it, so nothing can be said about any of the three
// values.
TEST(Clipping, TellsWhichReadOutValuesAreBoundsOfTheTrueOnes) {
  // The two flags stand in the order high, low.
  const Clipping none{}, high{true, false}, low{false, true}, both{true, true};
  using B = Bound;
  struct Case {
    const char* what;
    int trace;
    MathFunction math;
    Clipping c1, c2;
    bool clipped;
    B pp, rms, mean;
  };
  // The rows for C1 and C2 carry a math function as well, which must not matter to them. The first
  // row also clips C2 on both sides, and C1 still has to come out exact.
  const Case cases[] = {
      {"C1 clean", kTraceC1, MathFunction::c1_plus_c2, none, both, false, B::exact, B::exact, B::exact},
      {"C1 cut at the top: the true mean is higher", kTraceC1, MathFunction::c1_plus_c2, high, none, true,
       B::at_least, B::at_least, B::at_least},
      {"C2 cut at the bottom: the true mean is lower", kTraceC2, MathFunction::c1_plus_c2, none, low, true,
       B::at_least, B::at_least, B::at_most},
      {"both sides cut: the mean may go either way", kTraceC1, MathFunction::c1_plus_c2, both, none, true,
       B::at_least, B::at_least, B::unknown},
      {"-C1 turns C1's top into its bottom", kTraceMath, MathFunction::minus_c1, high, none, true,
       B::at_least, B::at_least, B::at_most},
      {"-C2 ignores C1", kTraceMath, MathFunction::minus_c2, both, none, false, B::exact, B::exact, B::exact},
      {"a sum of a clipped channel has no bound", kTraceMath, MathFunction::c1_plus_c2, none, high, true,
       B::unknown, B::unknown, B::unknown},
      {"a difference of clean channels is clean", kTraceMath, MathFunction::c2_minus_c1, none, none, false,
       B::exact, B::exact, B::exact},
  };
  for (const Case& c : cases) {
    const TraceTrust t = trace_trust(c.trace, c.math, c.c1, c.c2);
    EXPECT_EQ(t.clipped, c.clipped) << c.what;
    EXPECT_EQ(t.peak_to_peak, c.pp) << c.what;
    EXPECT_EQ(t.rms, c.rms) << c.what;
    EXPECT_EQ(t.mean, c.mean) << c.what;
  }
  // Only a one-sided bound puts a sign before the value. An unknown bound leaves the text as it
  // is, and so does a missing value, whatever the bound.
  EXPECT_EQ(bounded_text(Bound::at_least, "6.00 V"), "\xE2\x89\xA5 6.00 V");
  EXPECT_EQ(bounded_text(Bound::at_most, "-500 mV"), "\xE2\x89\xA4 -500 mV");
  EXPECT_EQ(bounded_text(Bound::unknown, "1.00 V"), "1.00 V");
  EXPECT_EQ(bounded_text(Bound::at_least, kNoValue), kNoValue) << "no value is no bound";
}

TEST(PeakLevel, LargestSampleOfTheNewestWindowInDecibelsOfFullScale) {
  // With the end at 100, the 200 samples lie in cells 130972 to 131071 and 0 to 99. The two
  // full-scale cells set at 130971 and 100 lie just outside, so the peak must come from the -0.5
  // at cell 131022: 20 * log10(0.5) = -6.02 dB, taken from the magnitude.
  Ring ring;
  const int32_t end = 100;  // the window of 200 wraps at the ring's end
  ring.set(end - 150, -0.5f);
  ring.set(end - 201, 1.0f);  // one before the window
  ring.set(end, 1.0f);        // the cell the next frame goes to
  const RingTrace c1{ring.cells.get(), nullptr, std::nullopt};
  ASSERT_TRUE(peak_dbfs(c1, end, 200));
  EXPECT_NEAR(*peak_dbfs(c1, end, 200), -6.0206, 1e-3);
  // Cell 99 holds the newest sample, the last one inside the window.
  ring.set(end - 1, 1.0f);
  EXPECT_NEAR(*peak_dbfs(c1, end, 200), 0.0, 1e-9);
  // Both inputs are the same ring, so the sample of 1.0 adds up to 2.0, which is 6.02 dB over full
  // scale.
  const RingTrace sum{ring.cells.get(), ring.cells.get(), MathFunction::c1_plus_c2};
  EXPECT_NEAR(*peak_dbfs(sum, end, 200), 6.0206, 1e-3) << "a sum may exceed full scale";

  Ring silent;
  // The logarithm of zero has no finite value, so silence yields no level instead of a number.
  EXPECT_FALSE(peak_dbfs(RingTrace{silent.cells.get(), nullptr, std::nullopt}, end, 200)) << "silence";
  EXPECT_FALSE(peak_dbfs(c1, end, 0)) << "an empty window";

  // The window is half a second of samples. A rate of 0 gives an empty window, for which peak_dbfs
  // returns no value, as checked above.
  EXPECT_EQ(peak_window(48000), 24000);
  EXPECT_EQ(peak_window(192000), 96000);
  EXPECT_EQ(peak_window(0), 0);

  struct Case {
    std::optional<double> dbfs;
    const char* point;
    const char* text;
  };
  // Zero carries no sign, also when it comes from rounding -0.04; only a positive result gets a
  // plus. The tie -42.25 is exact in binary and must round away from zero to 42,3, where plain
  // printf rounding to even would give 42,2.
  const Case texts[] = {
      {-6.0206, ".", "-6.0 dBFS"}, {0.0, ".", "0.0 dBFS"},      {-0.04, ".", "0.0 dBFS"},
      {0.83, ",", "+0,8 dBFS"},    {-42.25, ",", "-42,3 dBFS"}, {std::nullopt, ".", kNoValue},
  };
  for (const Case& c : texts) EXPECT_EQ(format_dbfs(c.dbfs, c.point), c.text);
}

TEST(LostFrames, BufferClockFindsLateBuffersAndTheLibrarysOverflows) {
  // 1000-frame buffers at 48000/s come 20.8 ms apart.
  constexpr double kRate = 48000, kStep = 1000 / kRate;
  struct Buffer {
    double time;  // capture time of its first frame; 0: none given
    bool overflow;
    bool gap;
    uint32_t lost;
  };
  struct Case {
    const char* what;
    std::vector<Buffer> buffers;
  };
  const Case cases[] = {
      {"on time", {{10, false, false, 0}, {10 + kStep, false, false, 0}, {10 + 2 * kStep, false, false, 0}}},
      {"a stamp 60 ms late is jitter, no gap",
       {{10, false, false, 0}, {10 + kStep + 0.060, false, false, 0}}},
      {"150 ms late: 7200 frames lost", {{10, false, false, 0}, {10 + kStep + 0.150, false, true, 7200}}},
      {"an overflow flag on time: lost, count unknown", {{10, false, false, 0}, {10 + kStep, true, true, 0}}},
      {"the first buffer of a run has nothing before it",
       {{10, true, false, 0}, {10 + kStep, false, false, 0}}},
      {"no time stamps: only the flag tells",
       {{0, false, false, 0}, {0, false, false, 0}, {0, true, true, 0}}},
      {"a clock that went back is no gap", {{10, false, false, 0}, {5, false, false, 0}}},
  };
  for (const Case& c : cases) {
    // The clock carries the previous buffer's state from call to call, so each case needs its own
    // for its first buffer to have no predecessor.
    BufferClock clock;
    // Counting starts away from zero so that a reported gap position has to come from the frame
    // passed in.
    uint64_t frame = 777;
    for (size_t i = 0; i < c.buffers.size(); ++i) {
      const Buffer& b = c.buffers[i];
      const auto gap = check_buffer(clock, frame, 1000, kRate, b.time > 0, b.time, b.overflow);
      EXPECT_EQ(gap.has_value(), b.gap) << c.what << ", buffer " << i;
      if (gap) {
        EXPECT_EQ(gap->frame, frame) << c.what << ": the gap lies before the buffer's first frame";
        EXPECT_EQ(gap->lost, b.lost) << c.what;
      }
      // The count goes on by the frames delivered, also after a gap: lost frames get no numbers of
      // their own, and a gap is a point between two neighbouring frames.
      frame += 1000;
    }
  }
}

// Gap k is logged with frame 1000 * (k + 1), so a frame tells which gap was read back: 7000 is gap
// 6.
TEST(LostFrames, LogKeepsTheNewestGapsInOrder) {
  std::unique_ptr<GapCell[]> log(new GapCell[kGapLogSize]());
  for (uint64_t k = 0; k < 3; ++k)
    log_gap(log.get(), k, CaptureGap{1000 * (k + 1), static_cast<uint32_t>(k)});
  // The range is half open: from gap 1 up to, but not including, gap 3.
  std::vector<CaptureGap> gaps = logged_gaps(log.get(), 1, 3);
  ASSERT_EQ(gaps.size(), 2u) << "from gap 1 on";
  EXPECT_EQ(gaps[0].frame, 2000u);
  EXPECT_EQ(gaps[1].frame, 3000u);
  EXPECT_EQ(gaps[1].lost, 2u);

  // A reader that fell a whole log behind gets the gaps still there.
  for (uint64_t k = 3; k < 70; ++k) log_gap(log.get(), k, CaptureGap{1000 * (k + 1), 0});
  gaps = logged_gaps(log.get(), 0, 70);
  // Of 70 gaps the log still holds the last 64, numbers 6 to 69.
  ASSERT_EQ(gaps.size(), static_cast<size_t>(kGapLogSize));
  EXPECT_EQ(gaps.front().frame, 7000u) << "gap 6, the oldest kept";
  EXPECT_EQ(gaps.back().frame, 70000u);
  // A count the reader loaded before the writer went on: the cells written
  // over since are left out, not taken for older gaps.
  gaps = logged_gaps(log.get(), 0, 5);
  // Gaps 0 to 4 shared their cells with gaps 64 to 68, which have replaced them, so nothing of the
  // requested range is left.
  EXPECT_TRUE(gaps.empty());
}

TEST(LostFrames, GapsLieAtTheirSampleOffsetsInAPicture) {
  // The capture has gone round the ring three times and stands at index 5000;
  // the picture's 2000 samples start at 131000 and wrap at the ring's end.
  const uint64_t now = 3ull * kRingSize + 5000;
  const int32_t start = 131000;
  // The distance back from 5000 to 131000 across the wrap is 5072 cells, so the picture's first
  // sample is frame now - 5072. Its first 72 samples fill the ring up to the end, and offset 144
  // lies in cell 72.
  const uint64_t first = now - static_cast<uint64_t>(sub17bit(5000, start));  // frame of `start`
  struct Case {
    const char* what;
    std::vector<CaptureGap> gaps;
    std::vector<int32_t> offsets;
  };
  // Offsets come out in ascending order whatever the order of the log. A gap at offset 0 is left
  // out because the break lies before the picture, and the case a lap earlier shows that frames
  // must be compared, not cells.
  const Case cases[] = {
      {"after the ring's end", {{first + 144, 10}}, {144}},
      {"two gaps in one picture, logged out of order", {{first + 1999, 0}, {first + 3, 5}}, {3, 1999}},
      {"right before the first sample: nothing spliced", {{first, 50}}, {}},
      {"after the last sample", {{first + 2000, 50}}, {}},
      {"a lap earlier at the same cells", {{first + 144 - kRingSize, 0}}, {}},
      {"before the picture", {{first - 10, 0}}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gap_offsets(RingPosition{now, 5000}, start, 2000, c.gaps), c.offsets) << c.what;
    // A frame count loaded a buffer before the index gives the same places.
    EXPECT_EQ(gap_offsets(RingPosition{now - 1000, 5000}, start, 2000, c.gaps), c.offsets) << c.what;
  }
  EXPECT_EQ(gaps_text({3, 1999}), "3 1999");
  EXPECT_EQ(gaps_text({}), "");
}

TEST(LostFrames, MarkStandsAtTheColumnOfTheFirstSampleAfterTheGap) {
  const ScreenGeometry at600 = screen_for_trace_size(600);
  struct Case {
    int32_t offset, count;
    ScreenGeometry screen;
    int column;
  };
  // Where samples are spread over columns, the column is the left edge plus offset * columns /
  // count: 75 * 300 / 150 = 150, plus 20 is 170. Where several samples share a column, the mark
  // goes to the first column whose sample is not before the gap, so the division rounds up. Sample
  // 2999 would land beyond the right edge that way and is held at the last column, 319.
  const Case cases[] = {
      {150, 300, kStartScreen, 170},    // one sample per column
      {75, 150, kStartScreen, 170},     // two columns per sample
      {1, 100, kStartScreen, 23},       // three columns per sample
      {1500, 3000, kStartScreen, 171},  // column c shows sample (c - 1) * 10: 1500 first shows at c = 151
      {2999, 3000, kStartScreen, 319},  // the last sample's column
      {1, 3000, kStartScreen, 22},      // column 21 shows sample 0, 22 sample 10
      {80, 480, at600, 140},            // 600 columns from 40: 1.25 a sample
      {1500, 3000, at600, 341},         // c shows (c - 1) * 5: 1500 first at c = 301
  };
  for (const Case& c : cases)
    EXPECT_EQ(gap_column(c.offset, c.count, c.screen), c.column)
        << c.offset << " of " << c.count << " at " << c.screen.division;
}

TEST(Resampling, ServerRateIsTheDefaultAndOtherRatesAreMarked) {
  // The rates are listed in descending order, so these cases do not tell "the first" from "the
  // highest".
  const std::vector<double> offered = {192000, 96000, 48000, 44100, 8000};
  struct Case {
    const char* what;
    std::optional<int> server;
    double rate;
    const char* entry;
    std::optional<std::string> readout;
  };
  const Case cases[] = {
      {"the server's own rate", 48000, 48000, "48000", std::nullopt},
      {"above it", 48000, 192000, "192000 (resampled)", "resampled from 48000"},
      {"below it", 48000, 44100, "44100 (resampled)", "resampled from 48000"},
      {"a card: no server", std::nullopt, 192000, "192000", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rate_choice_text(c.rate, c.server), c.entry) << c.what;
    EXPECT_EQ(resampled_text(c.rate, c.server, false), c.readout) << c.what;
  }
  EXPECT_EQ(default_capture_rate(offered, 48000), 48000);
  EXPECT_EQ(default_capture_rate(offered, 44100), 44100);
  EXPECT_EQ(default_capture_rate(offered, std::nullopt), 192000) << "a card opens at its highest rate";
  EXPECT_EQ(default_capture_rate(offered, 22050), 192000) << "a server rate the device does not offer";
  // With nothing offered the result is 0, even though the server's rate is known.
  EXPECT_EQ(default_capture_rate({}, 48000), 0);

  // The checks below build on one another: each changes this one object and leaves the earlier
  // settings in place, so their order matters.
  PictureTrust trust;
  const bool c1_and_cf[kTraceCount] = {true, false, true};
  // The lambda captures by reference and so reads the current state of trust at each call.
  const auto notes = [&] { return input_notes(trust, c1_and_cf, MathFunction::c1_plus_c2); };
  EXPECT_EQ(notes(), "") << "a card at its own rate: nothing to say";
  trust.stream_rate = 192000;
  trust.server_rate = 48000;
  EXPECT_EQ(notes(), "resampled from 48000");
  trust.overflows = 2;
  EXPECT_EQ(notes(), "resampled from 48000  \xC2\xB7  Overflows since Start: 2");
  // Equal stream and server rates drop the resampling note, while the overflow count set before
  // remains.
  trust.server_rate = 192000;
  EXPECT_EQ(notes(), "Overflows since Start: 2");
  trust.clipping[1] = Clipping{false, true};  // C2, which is off, and C1+C2 through it
  // Clipping of a hidden channel is not reported under its own name, but it still marks the sum
  // that uses it. The clip note comes before the overflow note.
  EXPECT_EQ(notes(), "CLIP Cf  \xC2\xB7  Overflows since Start: 2");
  trust.clipping[0] = Clipping{true, false};
  trust.overflows = 0;
  EXPECT_EQ(notes(), "CLIP C1 Cf");

  // The whole name has to match: "sysdefault" contains "default" and must still be refused.
  for (const char* name : {"default", "pulse", "pipewire"}) EXPECT_TRUE(reaches_sound_server(name)) << name;
  for (const char* name : {"sysdefault", "HDA Intel PCH: ALC892 Analog (hw:0,0)", "dmix", ""})
    EXPECT_FALSE(reaches_sound_server(name)) << name;
}

}  // namespace
