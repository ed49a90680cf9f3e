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
  EXPECT_EQ(ring_get(pfInput1, 77), 0.5f);
  EXPECT_EQ(ring_get(pfInput2, 77), 0.0f);
}

TEST_F(RingFixture, TwoChannelBufferAdvancesOneStepPerFrame) {
  ulPointer.store(131070);  // the buffer wraps at the top of the ring
  const float frames[] = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0.4f, -0.4f};
  EXPECT_EQ(paFunc2In(frames, nullptr, 4, nullptr, 0, nullptr), 0);
  EXPECT_EQ(ulPointer.load(), 2u);
  const int32_t cells[] = {131070, 131071, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ring_get(pfInput1, cells[i]), frames[2 * i]);
    EXPECT_EQ(ring_get(pfInput2, cells[i]), frames[2 * i + 1]);
  }
}

TEST_F(RingFixture, ClearZeroesBothRingsAndKeepsIndex) {
  const float frames[] = {0.5f, 0.25f, 0.75f, 0.125f};
  paFunc2In(frames, nullptr, 2, nullptr, 0, nullptr);
  clear_rings();
  EXPECT_EQ(ulPointer.load(), 2u);
  EXPECT_EQ(ring_get(pfInput1, 0), 0.0f);
  EXPECT_EQ(ring_get(pfInput2, 1), 0.0f);
}

// The callback on a second thread while this one loads the index and reads
// behind it: every cell behind a loaded index holds the frame written there.
// Run under ThreadSanitizer by the test command.
TEST_F(RingFixture, ReaderBehindLoadedIndexSeesWrittenFrames) {
  constexpr uint32_t kFrames = 393000;  // three laps and a bit, in whole buffers
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::vector<float> buffer(2 * 1000);
    for (uint32_t frame = 0; frame < kFrames; frame += 1000) {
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

}  // namespace
