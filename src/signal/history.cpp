// Kept samples, the span shown of them, and the history's texts.
#include "signal/history.h"

#include <glib.h>

#include "signal/i18n.h"
#include "signal/trigger.h"

// The minimum is taken in 64 bits before narrowing, so a frame count beyond int32_t still gives a
// full ring instead of wrapping.
KeptSamples kept_samples(int32_t write_index, uint64_t frames_since_clear) {
  KeptSamples kept;
  kept.write_index = write_index & kRingMask;
  kept.count = static_cast<int32_t>(std::min<uint64_t>(frames_since_clear, kRingSize));
  return kept;
}

int32_t kept_index(const KeptSamples& kept, int32_t offset) {
  return add17bit(sub17bit(kept.write_index, kept.count), offset);
}

// Counts back from the write index: with 1000 samples kept, the cell just before it is 1 back,
// offset 999. An index outside a partly filled ring's kept samples gives a negative offset.
int32_t kept_offset(const KeptSamples& kept, int32_t index) {
  // A full ring's oldest sample is the write index itself: offset 0, not a
  // whole ring.
  const int32_t back = sub17bit(kept.write_index, index);
  return kept.count - (back == 0 ? kRingSize : back);
}

bool span_fits(const KeptSamples& kept, int32_t count) { return count >= 1 && count <= kept.count; }

int32_t last_span_first(const KeptSamples& kept, int32_t count) { return std::max(0, kept.count - count); }

// Only a negative count is changed. A span longer than what is kept keeps its count and starts at
// 0, so span_fits has to be asked separately.
SampleSpan held_span(const KeptSamples& kept, SampleSpan span) {
  span.count = std::max(span.count, 0);
  span.first = std::clamp(span.first, 0, last_span_first(kept, span.count));
  return span;
}

// Zooming from first 4000, count 1000 to count 200 at 50 % holds sample 4500 in the middle, so
// first becomes 4400. Near either end the clamp wins and the anchor shifts on the screen.
SampleSpan zoom_span(const KeptSamples& kept, const SampleSpan& span, int32_t count, int anchor_percent) {
  const int64_t anchor = static_cast<int64_t>(span.first) + pre_trigger_samples(span.count, anchor_percent);
  const int64_t first = anchor - pre_trigger_samples(count, anchor_percent);
  const int32_t last = last_span_first(kept, count);
  return SampleSpan{static_cast<int32_t>(std::clamp<int64_t>(first, 0, last)), std::max(count, 0)};
}

SampleSpan pan_span(const KeptSamples& kept, const SampleSpan& span, int64_t samples) {
  // Summed in 64 bits, so a large step cannot overflow before the clamp.
  const int64_t first = static_cast<int64_t>(span.first) + samples;
  const int32_t last = last_span_first(kept, span.count);
  return SampleSpan{static_cast<int32_t>(std::clamp<int64_t>(first, 0, last)), span.count};
}

int32_t pan_step(int32_t count) { return std::max(1, count / 10); }

int32_t span_trigger_offset(const KeptSamples& kept, const SampleSpan& span, int32_t trigger_index) {
  return kept_offset(kept, trigger_index) - span.first;
}

double span_start_seconds(const KeptSamples& kept, const SampleSpan& span, int32_t trigger_index,
                          double rate) {
  // Written as a negation so that a NaN rate returns 0 too.
  if (!(rate > 0)) return 0;
  return -span_trigger_offset(kept, span, trigger_index) / rate;
}

void copy_ring_samples(const RingCell* ring, int32_t start, int32_t count, std::vector<float>* out) {
  count = std::clamp(count, 0, kRingSize);
  out->resize(static_cast<std::size_t>(count));
  float* to = out->data();
  // Two straight runs, up to the ring's end and from its beginning.
  int32_t index = start & kRingMask;
  // With 100 cells left before the ring's end and 300 samples wanted, 100 come from there and 200
  // from cell 0 on. Without a wrap the second loop does not run.
  const int32_t first_run = std::min(count, kRingSize - index);
  for (int32_t i = 0; i < first_run; ++i) to[i] = ring_get(ring, index + i);
  for (int32_t i = first_run; i < count; ++i) to[i] = ring_get(ring, i - first_run);
}

int history_capacity(int32_t count, int channels) {
  const std::size_t per_picture =
      history_sample_bytes(count) * static_cast<std::size_t>(std::max(channels, 0));
  // No samples or no channels cost no bytes: only the picture limit applies, and the division
  // below would be by zero.
  if (per_picture == 0) return kHistoryPictures;
  return static_cast<int>(std::min<std::size_t>(kHistoryPictures, kHistoryBytes / per_picture));
}

int history_step(int back, int steps, int size) {
  // Keeps the clamp's upper bound, size - 1, from falling below its lower one.
  if (size <= 0) return 0;
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(back) + steps, 0, size - 1));
}

std::string history_position_text(int back, int size, int64_t taken_us) {
  // Floor division, so a time before the epoch still gives 0..999 ms.
  int64_t seconds = taken_us / G_USEC_PER_SEC;
  int64_t micro = taken_us % G_USEC_PER_SEC;
  // C++ division truncates towards zero: -1,500,000 µs gives -1 s and -500,000 µs, corrected here
  // to -2 s and 500,000 µs.
  if (micro < 0) {
    micro += G_USEC_PER_SEC;
    --seconds;
  }
  // Stays in the text when GLib cannot make or format the local time.
  std::string clock = "--:--:--.---";
  if (GDateTime* local = g_date_time_new_from_unix_local(seconds)) {
    gchar* hms = g_date_time_format(local, "%H:%M:%S");
    if (hms) {
      gchar* full = g_strdup_printf("%s.%03d", hms, static_cast<int>(micro / 1000));
      // The std::string takes its own copy, so the GLib buffers can be freed right after.
      clock = full;
      g_free(full);
      g_free(hms);
    }
    g_date_time_unref(local);
  }
  // TRANSLATORS: which picture of the history is shown, counted back from the
  // newest (0), of how many, and the time it was drawn at.
  gchar* text = g_strdup_printf(_("%d of %d, %s"), -back, size, clock.c_str());
  std::string result = text;
  g_free(text);
  return result;
}
