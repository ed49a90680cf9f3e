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

// Relaxed whole-cell access, for readers and writers on either thread.
inline float ring_get(const RingCell* ring, int32_t index) {
  return ring[index].load(std::memory_order_relaxed);
}
inline void ring_set(RingCell* ring, int32_t index, float value) {
  ring[index].store(value, std::memory_order_relaxed);
}
