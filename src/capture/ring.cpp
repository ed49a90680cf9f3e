#include "capture/ring.h"

#include <cstdlib>

void* (*ring_calloc)(size_t count, size_t size) = std::calloc;

static RingCell* new_ring() {
  // calloc gives all-zero bits, which is 0.0f in every cell; std::atomic<float>
  // is trivially default-constructible, so the cells need no other set-up.
  return static_cast<RingCell*>(ring_calloc(kRingSize, sizeof(RingCell)));
}

bool allocate_rings() {
  pfInput1 = new_ring();
  if (pfInput1 == nullptr) return false;
  pfInput2 = new_ring();
  if (pfInput2 == nullptr) {
    std::free(pfInput1);
    pfInput1 = nullptr;
    return false;
  }
  return true;
}

void free_rings() {
  std::free(pfInput1);
  pfInput1 = nullptr;
  std::free(pfInput2);
  pfInput2 = nullptr;
}

void clear_rings() {
  for (int32_t i = 0; i < kRingSize; ++i) {
    ring_set(pfInput1, i, 0.0f);
    ring_set(pfInput2, i, 0.0f);
  }
}

// Audio thread. The index is loaded relaxed (this thread is its only writer)
// and published with release order after each frame's samples.
int paFunc1In(const void* input, void*, unsigned long frameCount,
              const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void*) {
  if (input == nullptr) return paContinue;
  const float* in = static_cast<const float*>(input);
  int32_t p = static_cast<int32_t>(ulPointer.load(std::memory_order_relaxed));
  for (unsigned long f = 0; f < frameCount; ++f) {
    ring_set(pfInput1, p, in[f]);
    p = inc17bit(p);
    ulPointer.store(static_cast<uint32_t>(p), std::memory_order_release);
  }
  return paContinue;
}

int paFunc2In(const void* input, void*, unsigned long frameCount,
              const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void*) {
  if (input == nullptr) return paContinue;
  const float* in = static_cast<const float*>(input);
  int32_t p = static_cast<int32_t>(ulPointer.load(std::memory_order_relaxed));
  for (unsigned long f = 0; f < frameCount; ++f) {
    ring_set(pfInput1, p, in[2 * f]);
    ring_set(pfInput2, p, in[2 * f + 1]);
    p = inc17bit(p);
    ulPointer.store(static_cast<uint32_t>(p), std::memory_order_release);
  }
  return paContinue;
}
