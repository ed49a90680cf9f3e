// Looking back: what the rings still hold once capture has stopped, the span
// of it the screen shows (zoomed by the time base, moved by the Position
// slider), and the last pictures with copies of the samples they drew.
//
// Kept samples. Once no capture callback writes any more, the rings hold the
// newest `count` samples before the write index: every frame captured since
// the rings were last cleared, at most a whole ring. A span is `count`
// samples of them from `first`, counted from the oldest kept sample; the
// functions below hold every span inside what is kept, so a span never
// reaches a cell the capture has not written since the clear.
//
// History. A bounded queue of pictures, newest first: at most
// kHistoryPictures of them and kHistoryBytes of copied samples; a new one
// overwrites the oldest. Each picture keeps its own copy of the samples of
// the channels it was drawn from (the math trace is computed from them
// again), made when it was drawn, so it stays whole after the capture has
// come round the rings onto them. An empty history holds no memory.
//
// Pure: no GTK. Each value belongs to one thread at a time; the program's
// history is the GTK main thread's (display/look_back.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "signal/ring_cell.h"

// ---- kept samples and the span shown ----

struct KeptSamples {
  int32_t write_index = 0;  // the cell after the newest kept sample
  int32_t count = 0;        // 0..kRingSize
};

// What the rings hold when the write index is `write_index` and
// `frames_since_clear` frames have been captured since they were cleared.
KeptSamples kept_samples(int32_t write_index, uint64_t frames_since_clear);

struct SampleSpan {
  int32_t first = 0;  // offset of its first sample from the oldest kept one
  int32_t count = 0;  // samples across the screen (N)
};

// Ring index of the kept sample at `offset` from the oldest one (the ring
// wraps under the kept samples).
int32_t kept_index(const KeptSamples& kept, int32_t offset);
// The offset from the oldest kept sample of ring index `index`.
int32_t kept_offset(const KeptSamples& kept, int32_t index);

// Whether a span of `count` samples lies wholly in what is kept.
bool span_fits(const KeptSamples& kept, int32_t count);
// The largest `first` a span of `count` samples can have: the Position
// slider's range is 0 to this (0 when the span does not fit).
int32_t last_span_first(const KeptSamples& kept, int32_t count);
// `span` moved as little as possible to lie inside what is kept (to the
// oldest samples when it cannot fit at all).
SampleSpan held_span(const KeptSamples& kept, SampleSpan span);

// The span of `count` samples that shows the sample at `anchor_percent` of
// `span` (the trigger position: 0, 10, 50 or 90 % of the screen from the
// left) at the same percentage of the screen: zooming keeps the point the
// user looks at in place, and right after a stop that point is the trigger
// point. Held inside what is kept.
SampleSpan zoom_span(const KeptSamples& kept, const SampleSpan& span, int32_t count, int anchor_percent);
// `span` moved by `samples` (negative: towards older samples), held inside.
SampleSpan pan_span(const KeptSamples& kept, const SampleSpan& span, int64_t samples);
// How far Ctrl+Left/Ctrl+Right move a span: one division (at least a sample).
int32_t pan_step(int32_t count);

// Seconds from the trigger point (ring index `trigger_index`, one of the
// kept samples) to the span's first sample, at `rate` samples per second:
// what keeps the trigger point's marker and the time cursors on their times
// as the span moves. Negative while the trigger point lies right of the
// span's start. 0 without a rate.
double span_start_seconds(const KeptSamples& kept, const SampleSpan& span, int32_t trigger_index,
                          double rate);
// Samples from the span's first sample to the trigger point: the trigger
// offset the time mapping takes (negative when the trigger point lies left
// of the span, beyond `count` when it lies right of it).
int32_t span_trigger_offset(const KeptSamples& kept, const SampleSpan& span, int32_t trigger_index);

// ---- copies of ring samples ----

// `count` samples of `ring` from ring index `start` on (the ring wraps) into
// `out`, which keeps its capacity: a copy into a vector of the same size or
// larger allocates nothing. Main thread, while the capture may write other
// cells.
void copy_ring_samples(const RingCell* ring, int32_t start, int32_t count, std::vector<float>* out);

// ---- the history of pictures ----

constexpr int kHistoryPictures = 64;
constexpr std::size_t kHistoryBytes = std::size_t{8} << 20;
constexpr int kHistoryChannels = 2;  // C1 and C2: the math trace follows from them

// The samples kept of one channel of a picture: the bytes they count for.
constexpr std::size_t history_sample_bytes(int32_t count) {
  return static_cast<std::size_t>(count) * sizeof(float);
}
// The widest picture, a whole ring of both channels, always fits.
static_assert(kHistoryChannels * history_sample_bytes(kRingSize) <= kHistoryBytes, "a picture always fits");

// How many pictures of `count` samples with `channels` channels each the
// history keeps (the figure the README and the read-out give).
int history_capacity(int32_t count, int channels);

// One kept picture. `samples[c]` holds the picture's window of channel c (its
// `count` samples, from the window start on), empty when the picture needed
// nothing of that channel.
template <class Picture>
struct HistoryEntry {
  Picture picture;
  int64_t taken_us = 0;  // wall-clock time it was drawn (g_get_real_time)
  std::vector<float> samples[kHistoryChannels];

  std::size_t bytes() const {
    std::size_t b = 0;
    for (const auto& s : samples) b += history_sample_bytes(static_cast<int32_t>(s.size()));
    return b;
  }
};

template <class Picture>
class PictureHistory {
 public:
  using Entry = HistoryEntry<Picture>;

  // Keeps `picture`, drawn at `taken_us`, with a copy of `count` samples
  // (0..kRingSize) from ring index `start` of each ring in `rings` that is
  // not null (C1, C2). Overwrites the oldest pictures while the history is
  // full or the bytes would pass kHistoryBytes, reusing their memory.
  void keep(const Picture& picture, int64_t taken_us, const RingCell* const (&rings)[kHistoryChannels],
            int32_t start, int32_t count) {
    count = std::clamp(count, 0, kRingSize);
    std::size_t need = 0;
    for (const RingCell* ring : rings)
      if (ring) need += history_sample_bytes(count);
    Entry fresh;
    while (!entries_.empty() &&
           (static_cast<int>(entries_.size()) >= kHistoryPictures || bytes_ + need > kHistoryBytes)) {
      Entry& oldest = entries_.back();
      bytes_ -= oldest.bytes();
      for (int c = 0; c < kHistoryChannels; ++c)
        if (oldest.samples[c].capacity() > fresh.samples[c].capacity())
          fresh.samples[c].swap(oldest.samples[c]);
      entries_.pop_back();
    }
    fresh.picture = picture;
    fresh.taken_us = taken_us;
    for (int c = 0; c < kHistoryChannels; ++c) {
      if (rings[c])
        copy_ring_samples(rings[c], start, count, &fresh.samples[c]);
      else
        fresh.samples[c].clear();
    }
    bytes_ += fresh.bytes();
    entries_.push_front(std::move(fresh));
  }

  // Pictures kept, 0..kHistoryPictures.
  int size() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  // Bytes of samples kept, at most kHistoryBytes.
  std::size_t bytes() const { return bytes_; }
  // The picture `back` steps before the newest (0: the newest), 0..size() - 1.
  const Entry& at(int back) const { return *std::next(entries_.begin(), back); }
  // Forgets every picture and gives back their memory.
  void clear() {
    entries_.clear();
    bytes_ = 0;
  }

 private:
  // Newest first. A list, as an empty one holds no memory (a deque keeps a
  // block even then); 64 entries are few to walk.
  std::list<Entry> entries_;
  std::size_t bytes_ = 0;
};

// The picture `back` steps before the newest after a step of `steps` (positive: older), held inside a history
// of `size` pictures.
int history_step(int back, int steps, int size);

// "-12 of 64, 14:03:21.480": which picture of the history is shown, counted
// back from the newest ("0 of 64"), and the local time it was drawn at
// (`taken_us` microseconds since the epoch), to the millisecond.
std::string history_position_text(int back, int size, int64_t taken_us);
