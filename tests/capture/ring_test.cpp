// Sample rings: index arithmetic and the two capture callbacks.
#include "capture/ring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

struct RingFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(allocate_rings());
    ulPointer.store(0);
    captured_frames.store(0);
    capture_gaps.store(0);
    arm_capture_clock(48000);
  }
  void TearDown() override { free_rings(); }
};

struct IndexCase {
  const char* what;
  int32_t got;
  int32_t want;
};

TEST(RingIndex, WrapsModulo131072) {
  const IndexCase cases[] = {
      {"add17bit(131071, 2)", add17bit(131071, 2), 1},
      {"sub17bit(0, 1)", sub17bit(0, 1), 131071},
      {"dec17bit(0)", dec17bit(0), 131071},
      {"inc17bit(131071)", inc17bit(131071), 0},
      {"add17bit(5, -7)", add17bit(5, -7), 131070},
      {"sub17bit(3, 131072 + 3)", sub17bit(3, 131072 + 3), 0},
      {"sub17bit(100, 40)", sub17bit(100, 40), 60},
      {"add17bit(-1, 0)", add17bit(-1, 0), 131071},
  };
  for (const IndexCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

struct LapCase {
  const char* what;
  uint64_t frames_then;
  uint64_t frames_now;
  int32_t behind;  // the picture's oldest cell, frames behind the write index then
  bool intact;
};

// The frame counts are 64-bit: a capture that went round the ring once or
// more is told from one that did not move, which ring positions cannot do.
TEST(PictureStillInRing, CountsHowFarTheCaptureWentSinceThePicture) {
  constexpr uint64_t lap = kRingSize;
  constexpr uint64_t t = 5000000000ull;  // past 2^32 frames: no 32-bit count either
  const LapCase cases[] = {
      {"nothing captured since", t, t, 96000, true},
      {"less than a lap, with room for a buffer", t, t + lap - 96000 - kFramesInFlight, 96000, true},
      {"a buffer may be in the cells before it is counted", t, t + lap - 96000 - kFramesInFlight + 1, 96000,
       false},
      {"up to the oldest cell", t, t + lap - 96000, 96000, false},
      {"exactly one lap: the same ring position", t, t + lap, 96000, false},
      {"a lap and a few frames", t, t + lap + 3, 96000, false},
      {"several laps", t, t + 7 * lap + 100, 512, false},
      {"a picture of the newest cell", t, t + lap - 1 - kFramesInFlight, 1, true},
      {"a picture of the whole ring has no room left", t, t, kRingSize, false},
      {"a count that went back (not ours)", t, t - 1, 512, false},
      {"a picture outside the ring", t, t, 0, false},
  };
  for (const LapCase& c : cases)
    EXPECT_EQ(picture_still_in_ring(c.frames_then, c.frames_now, c.behind), c.intact) << c.what;
}

TEST_F(RingFixture, FullLapOfFramesWrapsAndWritesEveryCellOnce) {
  // Frame numbers as samples; 1000-frame buffers like the real stream.
  std::vector<float> buffer(1000);
  uint32_t frame = 0;
  while (frame < static_cast<uint32_t>(kRingSize)) {
    unsigned long n = std::min<uint32_t>(1000, kRingSize - frame);
    for (unsigned long i = 0; i < n; ++i) buffer[i] = static_cast<float>(frame + i + 1);
    EXPECT_EQ(paFunc1In(buffer.data(), nullptr, n, nullptr, 0, nullptr), 0);
    frame += n;
  }
  EXPECT_EQ(ulPointer.load(), 0u);
  EXPECT_EQ(captured_frames.load(), static_cast<uint64_t>(kRingSize)) << "a lap is counted, not lost";
  for (int32_t i = 0; i < kRingSize; ++i) {
    ASSERT_EQ(ring_get(pfInput1, i), static_cast<float>(i + 1)) << "cell " << i;
    ASSERT_EQ(ring_get(pfInput2, i), 0.0f) << "one-channel stream wrote channel 2 at " << i;
  }
}

TEST_F(RingFixture, AbsentInputChangesNothing) {
  ulPointer.store(77);
  ring_set(pfInput1, 77, 0.5f);
  EXPECT_EQ(paFunc1In(nullptr, nullptr, 1000, nullptr, 0, nullptr), 0);
  EXPECT_EQ(paFunc2In(nullptr, nullptr, 1000, nullptr, 0, nullptr), 0);
  EXPECT_EQ(ulPointer.load(), 77u);
  EXPECT_EQ(captured_frames.load(), 0u);
  EXPECT_EQ(ring_get(pfInput1, 77), 0.5f);
  EXPECT_EQ(ring_get(pfInput2, 77), 0.0f);
}

TEST_F(RingFixture, TwoChannelBufferAdvancesOneStepPerFrame) {
  ulPointer.store(131070);  // the buffer wraps at the top of the ring
  const float frames[] = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0.4f, -0.4f};
  EXPECT_EQ(paFunc2In(frames, nullptr, 4, nullptr, 0, nullptr), 0);
  EXPECT_EQ(ulPointer.load(), 2u);
  EXPECT_EQ(captured_frames.load(), 4u) << "frames, not samples";
  const int32_t cells[] = {131070, 131071, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ring_get(pfInput1, cells[i]), frames[2 * i]);
    EXPECT_EQ(ring_get(pfInput2, cells[i]), frames[2 * i + 1]);
  }
}

TEST_F(RingFixture, ClearZeroesBothRingsKeepsIndexAndIsCounted) {
  const float frames[] = {0.5f, 0.25f, 0.75f, 0.125f};
  paFunc2In(frames, nullptr, 2, nullptr, 0, nullptr);
  const uint64_t clears = rings_cleared;
  clear_rings();
  EXPECT_EQ(rings_cleared, clears + 1);
  EXPECT_EQ(ulPointer.load(), 2u);
  EXPECT_EQ(captured_frames.load(), 2u);
  EXPECT_EQ(ring_get(pfInput1, 0), 0.0f);
  EXPECT_EQ(ring_get(pfInput2, 1), 0.0f);
}

// The callback on a second thread while this one loads the index and reads
// behind it: every cell behind a loaded index holds the frame written there.
// Run under ThreadSanitizer by the test command.
TEST_F(RingFixture, ReaderBehindLoadedIndexSeesWrittenFrames) {
  constexpr uint32_t kFrames = 393000;  // three laps and a bit, in whole buffers
  std::atomic<bool> done{false};
  std::atomic<uint32_t> passes{0};
  std::thread writer([&] {
    std::vector<float> buffer(2 * 1000);
    for (uint32_t frame = 0; frame < kFrames; frame += 1000) {
      // Halfway the writer waits for a pass of the reader to begin: on a
      // loaded machine the reader might not run at all before the last frame.
      if (frame == kFrames / 2 / 1000 * 1000) {
        const uint32_t seen = passes.load();
        while (passes.load() == seen) std::this_thread::yield();
      }
      for (uint32_t i = 0; i < 1000; ++i) {
        buffer[2 * i] = static_cast<float>(frame + i + 1);
        buffer[2 * i + 1] = -static_cast<float>(frame + i + 1);
      }
      paFunc2In(buffer.data(), nullptr, 1000, nullptr, 0, nullptr);
      std::this_thread::sleep_for(std::chrono::microseconds(20));  // let the reader interleave
    }
    done.store(true);
  });
  uint32_t checks = 0;
  while (!done.load()) {
    passes.fetch_add(1);
    const int32_t p = static_cast<int32_t>(ulPointer.load(std::memory_order_acquire));
    // Only a few hundred cells back: far fewer than the writer can lap in one read.
    int32_t q = dec17bit(p);
    for (int k = 0; k < 300; ++k, q = dec17bit(q)) {
      float s1 = ring_get(pfInput1, q);
      float s2 = ring_get(pfInput2, q);
      if (s1 == 0.0f) continue;  // not yet reached on the first lap
      // The frame number stored in a cell is congruent to its index + 1.
      ASSERT_EQ((static_cast<uint32_t>(s1) - 1) & kRingMask, static_cast<uint32_t>(q));
      ASSERT_NE(s2, 0.0f) << "channel 2 of a published frame missing at " << q;
      ++checks;
    }
  }
  writer.join();
  EXPECT_GT(checks, 0u);
  EXPECT_EQ(ulPointer.load(), kFrames & kRingMask);
}

// A reader copies cells far behind the index while the callback laps the
// ring on another thread: whenever the check, made again after the copy,
// calls the copy good, every cell of it holds the frame that was there when
// the reader looked. Run under ThreadSanitizer by the test command.
TEST_F(RingFixture, CopyCalledGoodHoldsTheFramesOfItsPosition) {
  constexpr uint32_t kFrames = 1200000;  // nine laps and a bit; exact as floats
  constexpr int32_t kCopied = 2000;
  // Room for one buffer more than may be in flight: the writer often reaches
  // the copy while it is being made.
  constexpr int32_t kBehind = kRingSize - kFramesInFlight - 1000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::vector<float> buffer(1000);
    for (uint32_t frame = 0; frame < kFrames; frame += 1000) {
      for (uint32_t i = 0; i < 1000; ++i) buffer[i] = static_cast<float>(frame + i + 1);
      paFunc1In(buffer.data(), nullptr, 1000, nullptr, 0, nullptr);
      std::this_thread::sleep_for(std::chrono::microseconds(5));
    }
    done.store(true);
  });
  std::vector<float> copy(kCopied);
  uint32_t good = 0;
  for (int round = 0; !done.load(); ++round) {
    const RingPosition at = ring_position();
    // The count that goes with the index loaded: never less than the one loaded first.
    const uint64_t frames =
        at.frames + static_cast<uint64_t>(sub17bit(at.write_index, at.frames & kRingMask));
    if (frames < static_cast<uint64_t>(kBehind)) continue;
    const int32_t start = sub17bit(at.write_index, kBehind);
    for (int32_t k = 0; k < kCopied; ++k) {
      copy[k] = ring_get(pfInput1, add17bit(start, k));
      // Every other copy is put aside halfway for a few buffers' time.
      if (k == kCopied / 2 && round % 2) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    if (!picture_still_in_ring(at.frames, captured_frames.load(std::memory_order_acquire), kBehind)) continue;
    for (int32_t k = 0; k < kCopied; ++k)
      ASSERT_EQ(copy[k], static_cast<float>(frames - kBehind + k + 1)) << "cell " << k << " of a good copy";
    ++good;
  }
  writer.join();
  EXPECT_GT(good, 0u);
}

// Stand-ins for the library's calls of a running stream: buffers of 1000
// frames with the status flags and capture times it gives.
struct StreamCase {
  const char* what;
  std::vector<PaStreamCallbackFlags> flags;  // per buffer
  std::vector<double> times;                 // capture time per buffer; empty: none given
  std::vector<CaptureGap> gaps;              // what the log must hold
};

TEST_F(RingFixture, FlaggedOrLateBuffersAreLoggedAsGapsAndStillWrittenWhole) {
  constexpr double kStep = 1000.0 / 48000;
  const StreamCase cases[] = {
      {"an even stream", {0, 0, 0}, {1, 1 + kStep, 1 + 2 * kStep}, {}},
      {"an overflow before the third buffer", {0, 0, paInputOverflow}, {}, {{2000, 0}}},
      {"an underflow's silence is no signal either", {0, paInputUnderflow, 0}, {}, {{1000, 0}}},
      {"a buffer 0.25 s late: 12000 frames lost",
       {0, 0, 0},
       {1, 1 + kStep, 1 + 2 * kStep + 0.25},
       {{2000, 12000}}},
      {"two gaps", {0, paInputOverflow, 0, paInputOverflow}, {}, {{1000, 0}, {3000, 0}}},
  };
  for (const StreamCase& c : cases) {
    const uint64_t gaps_before = capture_gaps.load();
    const uint64_t frames_before = captured_frames.load();
    arm_capture_clock(48000);  // a fresh run: its first buffer follows nothing
    std::vector<float> buffer(2 * 1000, 0.5f);
    for (size_t b = 0; b < c.flags.size(); ++b) {
      PaStreamCallbackTimeInfo time{};
      if (!c.times.empty()) time.inputBufferAdcTime = c.times[b];
      EXPECT_EQ(
          paFunc2In(buffer.data(), nullptr, 1000, c.times.empty() ? nullptr : &time, c.flags[b], nullptr),
          paContinue)
          << c.what;
    }
    EXPECT_EQ(captured_frames.load() - frames_before, 1000 * c.flags.size())
        << c.what << ": every frame kept";
    const uint64_t count = capture_gaps.load(std::memory_order_acquire);
    const std::vector<CaptureGap> got = gaps_since(gaps_before, count);
    ASSERT_EQ(got.size(), c.gaps.size()) << c.what;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].frame - frames_before, c.gaps[k].frame) << c.what;
      EXPECT_EQ(got[k].lost, c.gaps[k].lost) << c.what;
    }
  }
}

TEST_F(RingFixture, TheFirstBufferAfterAStartFollowsNothing) {
  std::vector<float> buffer(1000, 0.25f);
  PaStreamCallbackTimeInfo time{};
  time.inputBufferAdcTime = 5;
  paFunc1In(buffer.data(), nullptr, 1000, &time, 0, nullptr);
  // Stopped for a minute, started again: the time stamps jump, the flag may
  // be left from the stop.
  arm_capture_clock(48000);
  time.inputBufferAdcTime = 65;
  paFunc1In(buffer.data(), nullptr, 1000, &time, paInputOverflow, nullptr);
  EXPECT_EQ(capture_gaps.load(), 0u);
  // Without a new start the same jump is a gap.
  time.inputBufferAdcTime = 125;
  paFunc1In(buffer.data(), nullptr, 1000, &time, 0, nullptr);
  EXPECT_EQ(capture_gaps.load(), 1u);
}

// The callback flags every seventh buffer on another thread while this one
// loads the frame count and then the gap count: every gap before the frames
// it loaded is already logged. Run under ThreadSanitizer by the test command.
TEST_F(RingFixture, ReaderThatLoadedAnIndexFindsEveryGapBeforeIt) {
  constexpr uint32_t kBuffers = 400;
  std::atomic<bool> done{false};
  std::atomic<uint32_t> passes{0};
  std::thread writer([&] {
    std::vector<float> buffer(2 * 1000, 0.1f);
    for (uint32_t b = 0; b < kBuffers; ++b) {
      // Halfway, with gaps logged, the writer waits for a pass of the reader
      // to begin: on a loaded machine the reader might not run at all before
      // the last buffer.
      if (b == kBuffers / 2) {
        const uint32_t seen = passes.load();
        while (passes.load() == seen) std::this_thread::yield();
      }
      paFunc2In(buffer.data(), nullptr, 1000, nullptr, b % 7 == 3 ? paInputOverflow : 0, nullptr);
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    done.store(true);
  });
  uint32_t checks = 0;
  while (!done.load()) {
    passes.fetch_add(1);
    const RingPosition at = ring_position();
    const uint64_t count = capture_gaps.load(std::memory_order_acquire);
    const uint64_t buffers = at.frames / 1000;  // buffers 0 .. buffers - 1 are in
    const uint64_t flagged = buffers < 4 ? 0 : (buffers - 4) / 7 + 1;
    ASSERT_GE(count, flagged) << "after " << buffers << " buffers";
    for (const CaptureGap& gap : gaps_since(0, count)) {
      ASSERT_EQ(gap.frame % 7000, 3000u) << "a gap's frame is its buffer's first";
      ++checks;
    }
  }
  writer.join();
  EXPECT_GT(checks, 0u);
  EXPECT_EQ(capture_gaps.load(), (kBuffers - 4) / 7 + 1);
}

}  // namespace
