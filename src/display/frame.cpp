#include "display/frame.h"

#include <gtk/gtk.h>

#include <utility>
#include <vector>

#include "capture/capture.h"
#include "capture/ring.h"
#include "core/state.h"
#include "signal/input_quality.h"
#include "signal/measure.h"
#include "signal/measurements.h"

namespace {

Picture picture;

bool redraw_wanted = false;
FrameDriver driver = {nullptr, nullptr};

// Whether the capture has come `behind` samples back from the picture's
// write index yet, or cleared the rings since it.
bool still_there(int32_t behind) {
  return picture.clears == rings_cleared &&
         picture_still_in_ring(picture.frames, captured_frames.load(std::memory_order_acquire), behind);
}

RingTrace ring_trace(int trace, MathFunction math_function) {
  if (trace == kTraceC1) return RingTrace{pfInput1, nullptr, std::nullopt};
  if (trace == kTraceC2) return RingTrace{pfInput2, nullptr, std::nullopt};
  return RingTrace{pfInput1, pfInput2, math_function};
}

// Copies the picture's samples out of the rings, once per picture. A tick
// only notes where its picture lies: copying 96000 samples of three traces on
// every tick would cost more than the drawing. The check is made again once
// the copy is made: the capture goes on meanwhile, and a copy that it
// overtook holds other samples.
void copy_samples() {
  const int32_t behind = sub17bit(picture.write_index, picture.start);
  if (!still_there(behind)) {
    picture.lost = true;
    return;
  }
  float* out[kTraceCount] = {nullptr, nullptr, nullptr};
  for (int t = 0; t < kTraceCount; ++t) {
    if (!picture.on[t]) continue;
    picture.trace[t].resize(picture.count);
    out[t] = picture.trace[t].data();
  }
  copy_traces(pfInput1, pfInput2, picture.math_function, picture.start, picture.count, out, nullptr);
  if (still_there(behind))
    picture.copied = true;
  else
    picture.lost = true;
}

}  // namespace

const Picture& last_picture() { return picture; }

bool last_picture_in_rings() {
  return picture.valid && still_there(sub17bit(picture.write_index, picture.start));
}

namespace {

// Mean and RMS over the largest whole number of periods the picture holds,
// for each trace whose frequency is known: over a part period they would
// read a DC level the signal does not have. Peak to peak stays the screen's.
void keep_mean_over_whole_periods(const std::optional<double> frequency[kTraceCount]) {
  std::vector<float> scratch;
  for (int t = 0; t < kTraceCount; ++t) {
    if (!picture.on[t] || !frequency[t] || !picture.levels[t]) continue;
    const float* samples = picture.trace[t].data();
    if (!picture.copied) {
      scratch.resize(picture.count);
      copy_trace(ring_trace(t, picture.math_function), picture.start, picture.count, scratch.data());
      if (!last_picture_in_rings()) return;  // overtaken: the screen's levels stay
      samples = scratch.data();
    }
    const std::optional<PeriodLevels> l =
        levels_over_periods(samples, picture.count, picture.rate / *frequency[t]);
    if (l && l->whole_periods) {
      picture.levels[t]->mean = l->levels.mean;
      picture.levels[t]->rms = l->levels.rms;
    }
  }
}

}  // namespace

void measure_last_picture() {
  if (!picture.valid || picture.measured || picture.view == View::Spectrum) return;
  // Levels of the samples themselves once they are copied, else straight
  // from the ring cells; levels the capture overtook are of other samples.
  if (picture.copied) {
    for (int t = 0; t < kTraceCount; ++t)
      if (picture.on[t]) picture.levels[t] = levels_of(picture.trace[t].data(), picture.count);
  } else {
    if (!last_picture_in_rings()) return;
    trace_levels(pfInput1, pfInput2, picture.math_function, picture.start, picture.count, picture.on,
                 picture.levels);
    if (!last_picture_in_rings()) {
      for (std::optional<Levels>& l : picture.levels) l.reset();
      return;
    }
  }
  std::optional<double> frequency[kTraceCount];
  for (int t = 0; t < kTraceCount; ++t) {
    if (!picture.on[t]) continue;
    frequency[t] =
        crossing_frequency(ring_trace(t, picture.math_function), picture.write_index, picture.rate);
    // Measured over samples the capture has since overwritten: no value.
    if (!still_there(kFrequencyMaxWindow)) frequency[t].reset();
    const int32_t window = peak_window(picture.rate);
    picture.trust.peak_dbfs[t] = peak_dbfs(ring_trace(t, picture.math_function), picture.write_index, window);
    if (!still_there(window)) picture.trust.peak_dbfs[t].reset();
  }
  keep_mean_over_whole_periods(frequency);
  take_readout(picture, frequency);
}

const Picture& last_picture_samples() {
  if (picture.valid && picture.view != View::Spectrum && !picture.copied && !picture.lost) copy_samples();
  measure_last_picture();
  return picture;
}

PictureTrust input_trust(const Picture& p, const RingPosition& at) {
  PictureTrust trust;
  trust.clipping[0] = clipping_of(pfInput1, p.start, p.count);
  trust.clipping[1] = clipping_of(pfInput2, p.start, p.count);
  trust.gaps = gap_offsets(at, p.start, p.count, recent_gaps());
  trust.overflows = gaps_since_start();
  trust.server_rate = stream_server_rate();
  trust.stream_rate = p.rate;
  return trust;
}

void keep_picture(Picture p) { picture = std::move(p); }

namespace {
unsigned long shown_count = 0;
}  // namespace

void note_picture_shown() { ++shown_count; }

const unsigned long& pictures_shown() { return shown_count; }

void forget_picture() { picture = Picture{}; }

void mark_screen_stale() { redraw_wanted = true; }

void screen_needs_redrawing() {
  redraw_wanted = true;
  if (driver.redraw_if_stopped) driver.redraw_if_stopped();
}

bool take_redraw_request() { return std::exchange(redraw_wanted, false); }

void bring_screen_up_to_date() {
  if (driver.bring_up_to_date) driver.bring_up_to_date();
}

void set_frame_driver(const FrameDriver& d) { driver = d; }
