// What the user looks at while looking back: once capture has stopped, the
// list of pictures (the last one, whose samples the rings still hold around
// it, then the older ones of the history, each with its own copy), the one
// chosen, and the span of its samples the screen shows at the time base
// chosen now.
//
// The list: position 0 is the picture on the screen at the stop; 1, 2, ...
// the triggered pictures before it, newest first. While Look back is off
// nothing is kept and nothing is looked at. A span never leaves the samples
// of its source: all that the rings kept for position 0, the picture's own
// copy for the others.
//
// `P` is the program's picture type; this needs of it only where its
// samples lie: `start` (ring index of the first), `count`, `trigger_offset`
// (samples from the first to the trigger point), `write_index` and `frames`
// (where the capture stood when it was drawn) and `clears` (the rings'
// clears by then).
//
// Pure: no GTK. The program's one value is the GTK main thread's
// (display/look_back.h).
#pragma once

#include "signal/history.h"

// The colour (0xRRGGBB) an older picture's trace is drawn in under the one
// shown in the overlay: halfway from `trace` to the screen's `field`, so it
// reads dimmer on every background, light or dark.
constexpr uint32_t overlay_colour(uint32_t trace, uint32_t field) {
  uint32_t mixed = 0;
  for (int shift = 0; shift < 24; shift += 8)
    mixed |= ((((trace >> shift) & 0xFFu) + ((field >> shift) & 0xFFu)) / 2) << shift;
  return mixed;
}

template <class P>
class LookBack {
 public:
  bool on() const { return on_; }
  // Look back switched on or off. Off forgets the history, gives back its
  // memory and ends any looking.
  void set_on(bool on) {
    on_ = on;
    if (!on) {
      history_.clear();
      looking_ = false;
    }
  }

  // A triggered picture drawn while capture runs, with the rings it was
  // drawn from (null where it needs nothing of a channel): its window is
  // copied into the history, unless it is the newest one's again (a tick
  // that found the same trigger point). Nothing while Look back is off.
  void drawn(const P& picture, int64_t taken_us, const RingCell* const (&rings)[kHistoryChannels]) {
    if (!on_ || (!history_.empty() && same_samples(history_.at(0).picture, picture))) return;
    history_.keep(picture, taken_us, rings, picture.start, picture.count);
  }
  // Whether `later` shows the very samples `earlier` showed: the same
  // window, which the capture has not come round onto in between.
  static bool same_samples(const P& earlier, const P& later) {
    return earlier.start == later.start && earlier.count == later.count && earlier.clears == later.clears &&
           picture_still_in_ring(earlier.frames, later.frames, sub17bit(earlier.write_index, earlier.start));
  }

  // Capture stopped (or Look back came on while stopped) with `last` on the
  // screen; the rings hold `kept`, and no callback writes any more.
  void stopped(const P& last, const KeptSamples& kept) {
    if (!on_) return;
    looking_ = true;
    last_ = last;
    kept_ = kept;
    newest_is_last_ = !history_.empty() && same_samples(history_.at(0).picture, last);
    choose(0);
  }
  // Capture runs again: the live picture, at the time base chosen now.
  void started() { looking_ = false; }
  bool looking() const { return on_ && looking_; }

  // Pictures in the list, and the position (0: the last) of the one shown.
  int size() const { return looking() ? history_.size() + (newest_is_last_ ? 0 : 1) : 0; }
  int position() const { return position_; }
  // When the picture at `position` was drawn; false for a last picture that
  // Look back did not see drawn.
  bool taken_at(int position, int64_t* taken_us) const {
    const int index = history_index(position);
    if (index < 0) return false;
    *taken_us = history_.at(index).taken_us;
    return true;
  }

  // Moves `steps` pictures back (positive: older), held inside the list. The
  // trigger point stays on its column and the time base stays when the new
  // picture's samples hold that span; otherwise the picture shows as it was
  // drawn. False when nothing moved.
  bool step(int steps) {
    if (!looking()) return false;
    const int to = history_step(position_, steps, size());
    if (to == position_) return false;
    const int32_t trigger_in_span = span_trigger_offset(source_, span_, trigger_index_);
    const int32_t count = span_.count;
    choose(to);
    SampleSpan same{kept_offset(source_, trigger_index_) - trigger_in_span, count};
    if (span_fits(source_, count)) span_ = held_span(source_, same);
    return true;
  }

  // The time base changed to `count` samples across the screen: the span
  // zooms around `anchor_percent` of the screen (the trigger position). False,
  // and nothing changes, when the shown picture's samples do not hold it.
  bool zoom(int32_t count, int anchor_percent) {
    if (!looking() || !span_fits(source_, count)) return false;
    span_ = zoom_span(source_, span_, count, anchor_percent);
    return true;
  }
  // Moves the span by `samples` (Ctrl+Left/Right: a division); false when it
  // stayed where it was.
  bool pan(int64_t samples) { return move_to(pan_span(source_, span_, samples)); }
  // The Position slider: the span's first sample, 0..last_first().
  bool set_first(int32_t first) { return move_to(held_span(source_, SampleSpan{first, span_.count})); }
  int32_t last_first() const { return last_span_first(source_, span_.count); }

  // What is shown: the picture chosen, with the span's start, count and
  // trigger offset. Its start is a ring index at position 0, an index into
  // `samples()` at the others.
  P shown() const {
    P p = base();
    p.start = kept_index(source_, span_.first);
    p.count = span_.count;
    p.trigger_offset = span_trigger_offset(source_, span_, trigger_index_);
    return p;
  }
  SampleSpan span() const { return span_; }
  const KeptSamples& source() const { return source_; }
  // The copy of each channel the shown picture is drawn from; null at
  // position 0, whose samples are the rings'.
  const std::vector<float>* samples() const {
    const int index = history_index(position_);
    return position_ == 0 || index < 0 ? nullptr : history_.at(index).samples;
  }
  const PictureHistory<P>& history() const { return history_; }

 private:
  // The history's index of list position `position`, -1 for a last
  // picture the history does not hold.
  int history_index(int position) const {
    const int index = newest_is_last_ ? position : position - 1;
    return index < history_.size() ? index : -1;
  }
  const P& base() const { return position_ == 0 ? last_ : history_.at(history_index(position_)).picture; }
  // Shows the picture at `position` as it was drawn.
  void choose(int position) {
    position_ = position;
    if (position == 0) {
      source_ = kept_;
      span_ = held_span(kept_, SampleSpan{kept_offset(kept_, last_.start), last_.count});
      trigger_index_ = add17bit(last_.start, last_.trigger_offset);
    } else {
      const P& p = base();
      // A copy is addressed from 0: as kept samples, its own count of them.
      source_ = KeptSamples{p.count & kRingMask, p.count};
      span_ = SampleSpan{0, p.count};
      trigger_index_ = p.trigger_offset & kRingMask;
    }
  }
  bool move_to(const SampleSpan& span) {
    if (!looking() || span.first == span_.first) return false;
    span_ = span;
    return true;
  }

  bool on_ = false;
  bool looking_ = false;
  PictureHistory<P> history_;
  P last_{};
  KeptSamples kept_;
  bool newest_is_last_ = false;
  int position_ = 0;
  KeptSamples source_;
  SampleSpan span_;
  int32_t trigger_index_ = 0;  // ring index (or copy index) of the shown picture's trigger point
};
