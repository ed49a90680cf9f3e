// Ring cells and the 17-bit ring index: what the capture callbacks write and
// the refresh reads, with nothing but the standard library, so the trigger
// and plotting arithmetic compiles and is tested without GTK or PortAudio.
//
// A cell is a float read and written whole (a relaxed 32-bit atomic); the
// write index that says which cells are complete is ulPointer (core/state.h).
#pragma once

#include <atomic>
#include <cstdint>

// One ring cell: a float read and written whole.
using RingCell = std::atomic<float>;
static_assert(sizeof(RingCell) == sizeof(float), "a ring cell is one 32-bit float");
static_assert(std::atomic<float>::is_always_lock_free, "ring cells must be lock-free");

constexpr int kRingSize = 131072;  // 2^17 samples per channel
constexpr int32_t kRingMask = 0x1FFFF;

// 17-bit ring index arithmetic: the result is always in 0..131071 because the
// mask is applied to the two's-complement value. Any thread.
inline int32_t add17bit(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) + static_cast<uint32_t>(b)) & kRingMask);
}
inline int32_t sub17bit(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) & kRingMask);
}
inline int32_t inc17bit(int32_t a) { return add17bit(a, 1); }
inline int32_t dec17bit(int32_t a) { return sub17bit(a, 1); }

// Where the capture stood when a reader looked: the frames captured so far
// and the write index, the cell the next frame goes to.
struct RingPosition {
  uint64_t frames;
  int32_t write_index;
};

// Frames a capture callback may have written into the rings beyond the frame
// count it last published: one buffer (the stream hands it 1000 frames).
constexpr int32_t kFramesInFlight = 1000;

// Whether the cells of a picture are still as the capture wrote them: when
// `frames_then` frames had been captured, the picture's oldest cell lay
// `behind` frames (1..kRingSize) behind the write index; `frames_now` have
// been captured by now. The capture reaches that cell after kRingSize -
// `behind` more frames, a buffer of which may be in the rings before it is
// counted. Counting frames and not ring positions tells a capture that went
// round the ring once or more from one that did not move. Any thread.
inline bool picture_still_in_ring(uint64_t frames_then, uint64_t frames_now, int32_t behind) {
  if (frames_now < frames_then || behind < 1 || behind > kRingSize) return false;
  const uint64_t room = static_cast<uint64_t>(kRingSize - behind);
  return frames_now - frames_then + kFramesInFlight <= room;
}

// Relaxed whole-cell access, for readers and writers on either thread.
inline float ring_get(const RingCell* ring, int32_t index) {
  return ring[index].load(std::memory_order_relaxed);
}
inline void ring_set(RingCell* ring, int32_t index, float value) {
  ring[index].store(value, std::memory_order_relaxed);
}
