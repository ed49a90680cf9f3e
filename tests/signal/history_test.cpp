// Looking back: the kept samples and the span shown of them as the time base
// and the position change, and the history of pictures as a bounded queue.
#include "signal/history.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "signal/scale_tables.h"

namespace {

// What the rings hold after a stop: every frame since the clear, at most a
// ring; the oldest kept sample's ring index, also where the kept samples
// wrap under the ring's end.
TEST(KeptSamples, HoldTheFramesSinceTheClearAtMostARing) {
  struct Case {
    const char* why;
    int32_t write_index;
    uint64_t frames;
    int32_t count;   // expected
    int32_t oldest;  // expected ring index of offset 0
  };
  const Case cases[] = {
      {"nothing captured since Start", 500, 0, 0, 500},
      {"a short run: only the frames since the clear", 20000, 20000, 20000, 0},
      {"a short run that wraps under the ring's end", 1000, 5000, 5000, 127072},
      {"exactly a ring", 0, 131072, 131072, 0},
      {"many rings: the oldest is the write index", 77, 10'000'000, 131072, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const KeptSamples kept = kept_samples(c.write_index, c.frames);
    EXPECT_EQ(kept.count, c.count);
    EXPECT_EQ(kept_index(kept, 0), c.oldest);
    if (kept.count == 0) continue;
    // Offsets and ring indices are each other's inverse across the kept
    // samples, and the newest lies just before the write index.
    for (int32_t offset : {0, 1, kept.count / 2, kept.count - 1}) {
      EXPECT_EQ(kept_offset(kept, kept_index(kept, offset)), offset) << offset;
    }
    EXPECT_EQ(kept_index(kept, kept.count - 1), dec17bit(c.write_index));
  }
  // A cell not kept (the next one to be written, of a ring not yet full)
  // has no offset inside the kept samples.
  const KeptSamples short_run = kept_samples(1000, 5000);
  EXPECT_LT(kept_offset(short_run, 1000), 0);
}

// Zooming keeps the sample at the trigger position's percentage of the screen
// where it is, and pans move by whole samples; both stay inside what is kept.
// 48000/s: 1 ms/Div is 480 samples, 100 us/Div 48, 50 ms/Div 24000.
TEST(SampleSpan, ZoomAndPanStayOnTheirPointAndInsideTheKeptSamples) {
  const KeptSamples full = kept_samples(1234, 1'000'000);  // 131072 kept
  const KeptSamples short_run = kept_samples(10000, 10000);
  enum Op { zoom, pan };
  struct Case {
    const char* why;
    KeptSamples kept;
    SampleSpan span;
    Op op;
    int64_t arg;  // zoom: new count; pan: samples
    int percent;  // zoom's anchor
    SampleSpan expected;
  };
  const Case cases[] = {
      {"in, trigger at 10 %: the trigger sample (first + 48) stays at 10 %",
       full,
       {130000, 480},
       zoom,
       48,
       10,
       {130044, 48}},
      {"in, trigger at 50 %", full, {130000, 480}, zoom, 48, 50, {130216, 48}},
      {"in, trigger at 0 %: the left edge stays", full, {130000, 480}, zoom, 48, 0, {130000, 48}},
      {"in, trigger at 90 %", full, {130000, 480}, zoom, 48, 90, {130389, 48}},
      {"out and back in comes back", full, {130044, 48}, zoom, 480, 10, {130000, 480}},
      {"out past the newest sample: held at the newest",
       full,
       {130592, 480},
       zoom,
       24000,
       10,
       {107072, 24000}},
      {"out past the oldest sample: held at the oldest", full, {100, 480}, zoom, 24000, 50, {0, 24000}},
      {"out to a whole ring", full, {5000, 480}, zoom, 131072, 10, {0, 131072}},
      {"out beyond a short run: from its oldest sample", short_run, {9520, 480}, zoom, 24000, 10, {0, 24000}},
      {"pan one division back", full, {130592, 480}, pan, -48, 0, {130544, 480}},
      {"pan past the oldest sample", full, {30, 480}, pan, -48, 0, {0, 480}},
      {"pan past the newest sample", full, {130560, 480}, pan, 48, 0, {130592, 480}},
      {"pan by more than the ring", full, {5000, 480}, pan, -10'000'000, 0, {0, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const SampleSpan got = c.op == zoom ? zoom_span(c.kept, c.span, static_cast<int32_t>(c.arg), c.percent)
                                        : pan_span(c.kept, c.span, c.arg);
    EXPECT_EQ(got.first, c.expected.first);
    EXPECT_EQ(got.count, c.expected.count);
  }
  EXPECT_EQ(pan_step(480), 48);
  EXPECT_EQ(pan_step(22), 2);
  EXPECT_EQ(pan_step(5), 1);
  EXPECT_EQ(held_span(full, {200000, 480}).first, 130592);
  EXPECT_EQ(held_span(full, {-3, 480}).first, 0);
}

// Which time bases a stopped capture can show: at 48000/s a full ring holds
// 2.73 s, so even 50 ms/Div fits; a run of a fifth of a second holds 2 ms/Div
// but not 50 ms/Div.
TEST(SampleSpan, TheTimeBasesThatFitAreThoseTheKeptSamplesHold) {
  struct Case {
    double rate;
    uint64_t frames;
    int index;  // time-base entry
    bool fits;
  };
  const Case cases[] = {
      {48000, 1'000'000, 0, true}, {192000, 1'000'000, 0, true}, {48000, 9600, 0, false},
      {48000, 9600, 6, true},      {48000, 9600, 12, true},      {48000, 0, 12, false},
      {192000, 96000, 0, true},    {192000, 95999, 0, false},
  };
  for (const Case& c : cases) {
    TimeBase tb;
    ASSERT_TRUE(compute_time_base(c.rate, c.index, &tb));
    const KeptSamples kept = kept_samples(0, c.frames);
    EXPECT_EQ(span_fits(kept, tb.samples), c.fits)
        << c.rate << " Hz, " << c.frames << " frames, entry " << c.index;
    EXPECT_EQ(last_span_first(kept, tb.samples), c.fits ? kept.count - tb.samples : 0);
  }
}

// The trigger point keeps its time as the span moves: its offset into the
// span and the span's start time follow from where it lies among the kept
// samples, across the ring's wrap too.
TEST(SampleSpan, TheTriggerPointKeepsItsTimeAsTheSpanMoves) {
  const KeptSamples kept = kept_samples(1000, 1'000'000);  // oldest at 1000, wraps at offset 130072
  const int32_t trigger = kept_index(kept, 130100);        // ring index 28, past the wrap
  ASSERT_EQ(trigger, 28);
  struct Case {
    SampleSpan span;
    int32_t offset;
    double seconds;  // at 48000/s
  };
  const Case cases[] = {
      {{130052, 480}, 48, -0.001},  // as drawn: trigger at 10 % of 1 ms/Div
      {{130100, 48}, 0, 0},         // zoomed in with the trigger at the left edge
      {{129620, 480}, 480, -0.01},  // panned a screen later than the trigger
      {{130148, 480}, -48, 0.001},  // panned so that it lies left of the screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(span_trigger_offset(kept, c.span, trigger), c.offset) << c.span.first;
    EXPECT_DOUBLE_EQ(span_start_seconds(kept, c.span, trigger, 48000), c.seconds) << c.span.first;
  }
  EXPECT_EQ(span_start_seconds(kept, cases[0].span, trigger, 0), 0);
}

// A ring of known values: cell i holds `base` + i.
std::unique_ptr<RingCell[]> numbered_ring(float base) {
  std::unique_ptr<RingCell[]> ring(new RingCell[kRingSize]);
  for (int32_t i = 0; i < kRingSize; ++i) ring_set(ring.get(), i, base + static_cast<float>(i));
  return ring;
}

struct Tag {
  int id = 0;
};

// Newest first, the oldest overwritten once 64 are kept; each picture keeps
// its own copy of its window, across the ring's wrap, whole after the
// capture has written over the rings; a channel it did not need keeps
// nothing.
TEST(PictureHistory, KeepsTheNewestWithWholeCopiesAfterTheRingsLap) {
  auto c1 = numbered_ring(0);
  auto c2 = numbered_ring(1'000'000);
  PictureHistory<Tag> history;
  EXPECT_TRUE(history.empty());
  for (int id = 0; id < 70; ++id) {
    // Windows of 100 samples, the last ones across the ring's end.
    const int32_t start = sub17bit(id * 100, 6550);
    const RingCell* rings[kHistoryChannels] = {c1.get(), id % 2 ? c2.get() : nullptr};
    history.keep(Tag{id}, 1000 + id, rings, start, 100);
  }
  ASSERT_EQ(history.size(), kHistoryPictures);
  EXPECT_EQ(history.bytes(), (64 + 32) * 100 * sizeof(float));
  // The capture goes round the rings once more, onto every kept window.
  for (int32_t i = 0; i < kRingSize; ++i) {
    ring_set(c1.get(), i, -1);
    ring_set(c2.get(), i, -1);
  }
  for (int back = 0; back < history.size(); ++back) {
    const auto& entry = history.at(back);
    const int id = 69 - back;
    SCOPED_TRACE(id);
    ASSERT_EQ(entry.picture.id, id);
    EXPECT_EQ(entry.taken_us, 1000 + id);
    ASSERT_EQ(entry.samples[0].size(), 100u);
    const int32_t start = sub17bit(id * 100, 6550);
    for (int32_t i = 0; i < 100; i += 33)
      EXPECT_EQ(entry.samples[0][i], static_cast<float>(add17bit(start, i)));
    if (id % 2) {
      ASSERT_EQ(entry.samples[1].size(), 100u);
      EXPECT_EQ(entry.samples[1][99], 1'000'000.0f + static_cast<float>(add17bit(start, 99)));
    } else {
      EXPECT_TRUE(entry.samples[1].empty());
    }
  }
  history.clear();
  EXPECT_EQ(history.size(), 0);
  EXPECT_EQ(history.bytes(), 0u);
}

// At most 8 MiB of samples: wide pictures overwrite as many of the oldest
// as they need, and a picture of a whole ring of both channels still fits.
TEST(PictureHistory, KeepsAtMostEightMebibytes) {
  auto ring = numbered_ring(0);
  const RingCell* both[kHistoryChannels] = {ring.get(), ring.get()};
  PictureHistory<Tag> history;
  // 50 ms/Div at 192000/s: 96000 samples, 768000 bytes a picture.
  for (int id = 0; id < 20; ++id) history.keep(Tag{id}, id, both, 0, 96000);
  EXPECT_EQ(history.size(), 10);
  EXPECT_EQ(history.at(9).picture.id, 10);
  EXPECT_LE(history.bytes(), kHistoryBytes);
  // A whole ring of both channels (1 MiB) makes room for itself.
  history.keep(Tag{99}, 99, both, 7, kRingSize);
  EXPECT_EQ(history.at(0).picture.id, 99);
  EXPECT_EQ(history.at(0).samples[1].back(), static_cast<float>(6));
  EXPECT_LE(history.bytes(), kHistoryBytes);
  EXPECT_EQ(history.size(), 10);
  // Narrow pictures fill the count again, not the bytes.
  for (int id = 100; id < 200; ++id) history.keep(Tag{id}, id, both, 0, 1920);
  EXPECT_EQ(history.size(), kHistoryPictures);
  EXPECT_EQ(history.at(kHistoryPictures - 1).picture.id, 136);
}

// How many pictures fit, as the README gives it: all 64 up to 1 ms/Div at
// 192000/s, fewer at the slow time bases.
TEST(PictureHistory, CapacityAtTheTimeBases) {
  struct Case {
    double rate;
    int index;
    int channels;
    int pictures;
  };
  const Case cases[] = {
      {192000, 7, 2, 64},  // 1920 samples: 15 KiB a picture
      {192000, 4, 2, 54},  // 10 ms/Div: 19200 samples
      {192000, 0, 2, 10},  // 50 ms/Div: 96000 samples
      {192000, 0, 1, 21}, {48000, 0, 2, 43}, {48000, 3, 2, 64}, {48000, 7, 0, 64},
  };
  for (const Case& c : cases) {
    TimeBase tb;
    ASSERT_TRUE(compute_time_base(c.rate, c.index, &tb));
    EXPECT_EQ(history_capacity(tb.samples, c.channels), c.pictures) << c.rate << " Hz, entry " << c.index;
  }
  EXPECT_EQ(history_step(0, 1, 64), 1);
  EXPECT_EQ(history_step(63, 1, 64), 63);
  EXPECT_EQ(history_step(0, -1, 64), 0);
  EXPECT_EQ(history_step(5, 100, 10), 9);
  EXPECT_EQ(history_step(0, 1, 0), 0);
}

// The read-out's words for the picture shown: counted back from the newest,
// with the local time to the millisecond.
TEST(HistoryText, SaysWhichPictureAndWhen) {
  setenv("TZ", "UTC", 1);
  tzset();
  // 2026-12-19 14:03:21 UTC.
  constexpr int64_t kAfternoon = int64_t{1797689001} * 1000000;
  struct Case {
    int back;
    int size;
    int64_t taken_us;
    const char* text;
  };
  const Case cases[] = {
      {12, 64, kAfternoon + 480000, "-12 of 64, 14:03:21.480"},
      {0, 1, 0, "0 of 1, 00:00:00.000"},
      {63, 64, kAfternoon + 999, "-63 of 64, 14:03:21.000"},
      {1, 2, -1000, "-1 of 2, 23:59:59.999"},
  };
  for (const Case& c : cases) EXPECT_EQ(history_position_text(c.back, c.size, c.taken_us), c.text);
}

}  // namespace
