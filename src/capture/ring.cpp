#include "capture/ring.h"

#include <cstdlib>
#include <vector>

void* (*ring_calloc)(size_t count, size_t size) = std::calloc;

namespace {

// The callback's own clock (BufferClock) and the run it belongs to. Only the
// audio thread uses them; they are relaxed atomics because the audio thread
// of the next stream is another thread, which PortAudio starts without any
// ordering this program can see.
std::atomic<double> clock_next{0};
static_assert(std::atomic<double>::is_always_lock_free, "the callback takes no lock");
std::atomic<bool> clock_running{false};
std::atomic<uint32_t> clock_run{0};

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

// The gap's cell and then the count are stored before the buffer's index, so
// a reader that loaded that index finds the gap (core/state.h).
void note_capture_buffer(unsigned long frames, bool timed, double capture_time, bool frames_lost) {
  const uint64_t settings = capture_clock.load(std::memory_order_acquire);
  const uint32_t run = static_cast<uint32_t>(settings >> 32);
  BufferClock clock{clock_next.load(std::memory_order_relaxed),
                    clock_running.load(std::memory_order_relaxed)};
  if (clock_run.load(std::memory_order_relaxed) != run) {
    clock = BufferClock{};
    clock_run.store(run, std::memory_order_relaxed);
  }
  const auto gap =
      check_buffer(clock, captured_frames.load(std::memory_order_relaxed), frames,
                   static_cast<double>(settings & 0xFFFFFFFFu), timed, capture_time, frames_lost);
  clock_next.store(clock.next, std::memory_order_relaxed);
  clock_running.store(clock.running, std::memory_order_relaxed);
  if (!gap) return;
  const uint64_t number = capture_gaps.load(std::memory_order_relaxed);
  log_gap(capture_gap_log, number, *gap);
  capture_gaps.store(number + 1, std::memory_order_release);
}

namespace {

// PortAudio's word on a buffer: an input overflow lost frames before it; an
// underflow filled some with silence that was never at the input. Either way
// the frames on both sides are not neighbours.
void note_portaudio_buffer(unsigned long frames, const PaStreamCallbackTimeInfo* time,
                           PaStreamCallbackFlags flags) {
  note_capture_buffer(frames, time != nullptr, time ? time->inputBufferAdcTime : 0.0,
                      (flags & (paInputOverflow | paInputUnderflow)) != 0);
}

}  // namespace

void arm_capture_clock(double rate) {
  const uint64_t run = (capture_clock.load(std::memory_order_relaxed) >> 32) + 1;
  const uint64_t whole_rate = rate > 0 && rate < 4294967296.0 ? static_cast<uint64_t>(rate) : 0;
  capture_clock.store((run << 32) | whole_rate, std::memory_order_release);
}

std::vector<CaptureGap> gaps_since(uint64_t first, uint64_t count) {
  return logged_gaps(capture_gap_log, first, count);
}

namespace {

// The gap count when Start last cleared the rings. GUI thread.
uint64_t gaps_at_clear = 0;

}  // namespace

std::vector<CaptureGap> recent_gaps() { return gaps_since(0, capture_gaps.load(std::memory_order_acquire)); }

uint64_t gaps_since_start() { return capture_gaps.load(std::memory_order_acquire) - gaps_at_clear; }

void clear_rings() {
  // Counted first: whatever reads the rings from here on knows that the
  // cells no longer hold what they held.
  ++rings_cleared;
  frames_at_clear = captured_frames.load(std::memory_order_acquire);
  gaps_at_clear = capture_gaps.load(std::memory_order_acquire);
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

int paFunc1In(const void* input, void*, unsigned long frameCount, const PaStreamCallbackTimeInfo* timeInfo,
              PaStreamCallbackFlags statusFlags, void*) {
  if (input == nullptr) return paContinue;
  note_portaudio_buffer(frameCount, timeInfo, statusFlags);
  write_frames(static_cast<const float*>(input), frameCount, 1);
  return paContinue;
}

int paFunc2In(const void* input, void*, unsigned long frameCount, const PaStreamCallbackTimeInfo* timeInfo,
              PaStreamCallbackFlags statusFlags, void*) {
  if (input == nullptr) return paContinue;
  note_portaudio_buffer(frameCount, timeInfo, statusFlags);
  write_frames(static_cast<const float*>(input), frameCount, 2);
  return paContinue;
}
