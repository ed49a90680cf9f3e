#include "capture/ring.h"

#include <cstdlib>

void* (*ring_calloc)(size_t count, size_t size) = std::calloc;

namespace {

// Audio thread: the buffer of `frames` frames written from index `p` on is
// complete.
void publish(int32_t p, unsigned long frames) {
  ulPointer.store(static_cast<uint32_t>(add17bit(p, static_cast<int32_t>(frames & kRingMask))),
                  std::memory_order_release);
  captured_frames.store(captured_frames.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

}  // namespace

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
  // Counted first: whatever reads the rings from here on knows that the
  // cells no longer hold what they held.
  ++rings_cleared;
  frames_at_clear = captured_frames.load(std::memory_order_acquire);
  for (int32_t i = 0; i < kRingSize; ++i) {
    ring_set(pfInput1, i, 0.0f);
    ring_set(pfInput2, i, 0.0f);
  }
}

// Audio thread. The index is loaded relaxed (this thread is its only writer)
// and published once per buffer with release order, after the samples of
// every frame of the buffer: a reader never sees an index ahead of its
// samples, and the loop stays free of ordered stores. The frame count follows
// the index, also with release order.
void write_frames(const float* in, unsigned long frames, int channels) {
  RingCell* const ring1 = pfInput1;  // in locals: the cell stores could alias the globals
  RingCell* const ring2 = pfInput2;
  const int32_t p = static_cast<int32_t>(ulPointer.load(std::memory_order_relaxed));
  // Cell of frame f is p + f wrapped: no step depends on the one before.
  if (channels == 1) {
    for (unsigned long f = 0; f < frames; ++f) ring_set(ring1, add17bit(p, static_cast<int32_t>(f)), in[f]);
  } else {
    for (unsigned long f = 0; f < frames; ++f) {
      const int32_t cell = add17bit(p, static_cast<int32_t>(f));
      ring_set(ring1, cell, in[2 * f]);
      ring_set(ring2, cell, in[2 * f + 1]);
    }
  }
  publish(p, frames);
}

int paFunc1In(const void* input, void*, unsigned long frameCount, const PaStreamCallbackTimeInfo*,
              PaStreamCallbackFlags, void*) {
  if (input != nullptr) write_frames(static_cast<const float*>(input), frameCount, 1);
  return paContinue;
}

int paFunc2In(const void* input, void*, unsigned long frameCount, const PaStreamCallbackTimeInfo*,
              PaStreamCallbackFlags, void*) {
  if (input != nullptr) write_frames(static_cast<const float*>(input), frameCount, 2);
  return paContinue;
}
